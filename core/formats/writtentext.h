#pragma once

#include "core/model/fontmodel.h"

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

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

/**
 * Bytes gathered into blocks on their way to a stream, for a writer that makes its output a
 * few bytes at a time (escapes): a stream's own insertions cost far more per call. What is
 * left goes out when it is destroyed.
 */
class BlockOutput
{
public:
    explicit BlockOutput(std::ostream &out) : mOut(out) {}
    ~BlockOutput() { flush(); }
    BlockOutput(const BlockOutput &) = delete;
    BlockOutput &operator=(const BlockOutput &) = delete;

    void put(char byte)
    {
        if (mSize == sizeof mBlock)
            flush();
        mBlock[mSize++] = byte;
    }

    void put(std::string_view bytes)
    {
        if (bytes.size() > sizeof mBlock - mSize) {
            flush();
            if (bytes.size() >= sizeof mBlock) {
                mOut.write(bytes.data(), std::streamsize(bytes.size()));
                return;
            }
        }
        bytes.copy(mBlock + mSize, bytes.size());
        mSize += bytes.size();
    }

    /// `byte` as \xNN, in capital hexadecimal digits.
    void putHexEscape(unsigned char byte)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        const char escape[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        put(std::string_view(escape, sizeof escape));
    }

    void flush()
    {
        mOut.write(mBlock, std::streamsize(mSize));
        mSize = 0;
    }

private:
    std::ostream &mOut;
    char mBlock[4096];
    std::size_t mSize = 0;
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
