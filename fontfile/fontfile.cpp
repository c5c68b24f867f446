#include "fontfile/fontfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>

namespace quillgrid {

namespace {

constexpr char kLineFeed = '\n';

std::string tooShort(std::size_t size)
{
    if (size == 0)
        return "Empty file";
    return "Too short for a font file: " + std::to_string(size) +
           " bytes, where the glyphs alone take " + std::to_string(kGlyphSectionSize);
}

std::string tooLong(std::size_t byteLimit)
{
    return "Not a font file: its " + std::to_string(kFilePositions) +
           " description lines do not end within the first " + std::to_string(byteLimit) + " bytes";
}

enum class LineEnd { LineFeed, EndOfFile, Limit };

// Byte by byte through the stream buffer, so that the line feed ending the last line is the
// last byte taken, and the bound is checked before each byte, so that an endless source
// stops in time. The line feed is not stored; every other byte is.
LineEnd readLine(std::streambuf &source, std::string &line, std::size_t &consumed,
                 std::size_t byteLimit)
{
    using Traits = std::streambuf::traits_type;
    for (;;) {
        if (Traits::eq_int_type(source.sgetc(), Traits::eof()))
            return LineEnd::EndOfFile;
        if (consumed == byteLimit)
            return LineEnd::Limit;
        const char byte = Traits::to_char_type(source.sbumpc());
        ++consumed;
        if (byte == kLineFeed)
            return LineEnd::LineFeed;
        line.push_back(byte);
    }
}

} // namespace

FontFileResult writeFontFile(std::ostream &out, const FontModel &model)
{
    out.write(reinterpret_cast<const char *>(model.GlyphTable.data()),
              std::streamsize(kGlyphSectionSize));
    for (int p = 0; p < kFilePositions; ++p) {
        const std::string &description = model.Descriptions[std::size_t(p)];
        out.write(description.data(), std::streamsize(description.size()));
        out.put(kLineFeed);
    }
    out.flush();
    if (!out)
        return FontFileResult::failure("Write error");
    return {};
}

FontFileResult readFontFile(std::istream &in, FontModel &model, std::size_t byteLimit)
{
    std::streambuf *source = in.rdbuf();
    if (!source)
        return FontFileResult::failure("Read error");

    // Everything goes into a copy first: a failure must leave the model as it was.
    std::array<std::uint8_t, kGlyphSectionSize> glyphs{};
    std::array<std::string, kFilePositions> descriptions;
    try {
        // The bound applies to the glyph section too, so that a tiny limit still holds.
        const std::size_t glyphBytes = std::min(kGlyphSectionSize, byteLimit);
        const std::size_t got = std::size_t(
            source->sgetn(reinterpret_cast<char *>(glyphs.data()), std::streamsize(glyphBytes)));
        if (got < glyphBytes)
            return FontFileResult::failure(tooShort(got));
        if (got < kGlyphSectionSize)
            return FontFileResult::failure(tooLong(byteLimit));

        std::size_t consumed = got;
        for (std::string &line : descriptions) {
            const LineEnd end = readLine(*source, line, consumed, byteLimit);
            if (end == LineEnd::Limit)
                return FontFileResult::failure(tooLong(byteLimit));
            if (end == LineEnd::EndOfFile)
                break; // later lines stay empty
        }
    } catch (const std::exception &) {
        // A stream buffer may throw on a failing read (libstdc++'s file buffer does).
        return FontFileResult::failure("Read error");
    }
    std::copy(glyphs.begin(), glyphs.end(), model.GlyphTable.begin());
    std::move(descriptions.begin(), descriptions.end(), model.Descriptions.begin());
    return {};
}

} // namespace quillgrid
