#pragma once

#include "core/model/fontmodel.h"

#include <ostream>
#include <streambuf>
#include <string>

namespace quillgrid {

/// A stream buffer that appends to a string of the caller's, which may be reserved ahead.
class StringOutput : public std::streambuf
{
public:
    explicit StringOutput(std::string &text) : mText(text) {}

protected:
    int_type overflow(int_type ch) override
    {
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            mText.push_back(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char *bytes, std::streamsize count) override
    {
        mText.append(bytes, std::size_t(count));
        return count;
    }

private:
    std::string &mText;
};

/// What `write` writes of `font` to a stream, held once: the descriptions of a large font are
/// most of it, and a string stream would hold them twice over on the way out.
template<typename Write>
std::string writtenText(const FontModel &font, Write write)
{
    std::size_t size = std::size_t(kGlyphPositions) * 64;
    for (const std::string &description : font.Descriptions)
        size += description.size();
    std::string text;
    text.reserve(size);
    StringOutput buffer(text);
    std::ostream out(&buffer);
    write(out);
    return text;
}

} // namespace quillgrid
