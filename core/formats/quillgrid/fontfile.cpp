/*
 * Converts between a FontModel and the raw bytes of a font file, with two degrees of strictness.
 * Reading through the format object passes checkFontFileShape() first, which refuses an early end
 * and trailing bytes; loadFontFile() goes straight to readFontFile(), which accepts both. The
 * stream and path readers only gather bytes and hand them to the overload for a string_view, the
 * one place that changes the model, and only after its last check. What is lost without a failure
 * is told through import and export notes.
 */
#include "core/formats/quillgrid/fontfile.h"

#include "core/formats/importnotes.h"
#include "core/model/usage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <streambuf>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace quillgrid {

namespace {

constexpr char kLineFeed = '\n';

// An empty file gets a reason of its own; 900 bytes are told against the 1275 that the glyphs take
// (255 positions of 5 columns).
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

Result<FontModel> readFontFileBytes(const std::string &bytes, const OptionValues &)
{
    // The shape comes first because readFontFile() alone would take a file that ends early or goes
    // on after its lines. The check knows no byte limit, so the read can still fail when the 255th
    // line feed lies beyond kInputByteLimit.
    if (const Result<void> shape = checkFontFileShape(bytes); !shape)
        return failure(shape.error());
    FontModel font;
    if (Result<void> read = readFontFile(std::string_view(bytes), font); !read)
        return failure(read.error());
    return font;
}

Result<void> writeFontFileTo(std::ostream &out, const FontModel &font, const OptionValues &)
{
    // A table from --first 255, or of all 256 positions, reaches the last one.
    if (isUsed(font, kLastPosition))
        addExportNote(kLastPosition,
                      "position 255 is not written: a font file holds positions 0 to 254 only");
    // A stream that fails is its owner's to report.
    static_cast<void>(writeFontFile(out, font));
    return {};
}

bool hasFontFileShape(std::string_view bytes)
{
    return checkFontFileShape(bytes).ok();
}

} // namespace

Result<void> checkFontFileShape(std::string_view bytes)
{
    if (bytes.size() < kGlyphSectionSize)
        return failure(tooShort(bytes.size()));
    constexpr std::string_view textControls = "\t\n\v\f\r\x1A\x1B";
    const std::string_view glyphs = bytes.substr(0, kGlyphSectionSize);
    // The bytes are compared as unsigned: where char is signed, 0x80 and above would be negative
    // and pass for control bytes. A single 0x00 or 0x11 is enough to tell glyphs from text.
    if (std::none_of(glyphs.begin(), glyphs.end(), [&](char c) {
            return static_cast<unsigned char>(c) < 0x20 &&
                   textControls.find(c) == std::string_view::npos;
        }))
        return failure("Not a font file: its " + std::to_string(kGlyphSectionSize) +
                       " bytes of glyphs are text");
    // The start of the next line. With 255 empty descriptions it moves from 1275 to 1530, one byte
    // for each line feed, and must then equal the size.
    std::size_t end = kGlyphSectionSize;
    for (int line = 0; line < kFilePositions; ++line) {
        end = bytes.find(kLineFeed, end);
        if (end == std::string_view::npos)
            return failure("Not a font file: it ends after " + std::to_string(line) + " of its " +
                           std::to_string(kFilePositions) + " description lines");
        ++end;
    }
    if (end != bytes.size())
        return failure("Not a font file: bytes follow its " + std::to_string(kFilePositions) +
                       " description lines");
    return {};
}

FontFormat fontFileFormat()
{
    FontFormat format;
    format.name = "qgx";
    format.title = "Quillgrid";
    format.description = "Quillgrid font file";
    format.suffixes = {".qgx"};
    format.uses = ImportUse;
    format.read = readFontFileBytes;
    format.writeTo = writeFontFileTo;
    format.hasShape = hasFontFileShape;
    return format;
}

Result<void> writeFontFile(std::ostream &out, const FontModel &model)
{
    out.write(reinterpret_cast<const char *>(model.GlyphTable.data()),
              std::streamsize(kGlyphSectionSize));
    for (int p = 0; p < kFilePositions; ++p) {
        const std::string &description = model.Descriptions[std::size_t(p)];
        out.write(description.data(), std::streamsize(description.size()));
        out.put(kLineFeed);
    }
    // Buffered bytes may fail only on their way out, so the flush comes before the one test of the
    // stream. A stream that failed earlier ignores the later writes and is still caught here.
    out.flush();
    if (!out)
        return failure("Write error");
    return {};
}

Result<void> readFontFile(std::string_view bytes, FontModel &model, std::size_t byteLimit)
{
    // A limit below the glyph section leaves no room for a font: with a limit of 1000, 900 bytes
    // are reported as too short and 1100 as too long.
    const std::size_t glyphBytes = std::min(kGlyphSectionSize, byteLimit);
    if (bytes.size() < glyphBytes)
        return failure(tooShort(bytes.size()));
    if (glyphBytes < kGlyphSectionSize)
        return failure(tooLong(byteLimit));

    // Everything goes into a copy first: a failure must leave the model as it was.
    std::array<std::string, kFilePositions> descriptions;
    const std::string_view within = bytes.substr(0, byteLimit);
    std::size_t start = kGlyphSectionSize;
    int lines = 0;
    for (std::string &line : descriptions) {
        const std::size_t end = within.find(kLineFeed, start);
        if (end == std::string_view::npos) {
            // Without a line feed, bytes beyond the limit mean that the limit cut the line, which
            // is a failure. Otherwise the file itself ends here and the rest is its last line:
            // after three line feeds, a final "Z" becomes description 3 while lines stays 3.
            if (bytes.size() > byteLimit)
                return failure(tooLong(byteLimit));
            line.assign(within.substr(std::min(start, within.size())));
            break; // later lines stay empty
        }
        line.assign(within.substr(start, end - start));
        start = end + 1;
        ++lines;
    }
    if (lines < kFilePositions)
        addImportNote("the file ends after " + std::to_string(lines) + " of its " +
                      std::to_string(kFilePositions) +
                      " description lines: the later descriptions are empty");
    // Nothing can be refused from here on. Only positions 0 to 254 are overwritten, so position
    // 255 keeps its glyph and description.
    std::copy_n(bytes.data(), kGlyphSectionSize, reinterpret_cast<char *>(model.GlyphTable.data()));
    std::move(descriptions.begin(), descriptions.end(), model.Descriptions.begin());
    return {};
}

Result<void> readFontFile(std::istream &in, FontModel &model, std::size_t byteLimit)
{
    using Traits = std::streambuf::traits_type;
    std::streambuf *source = in.rdbuf();
    if (!source)
        return failure("Read error");
    std::string bytes;
    try {
        int lineFeeds = 0;
        // The loop may take one byte more than byteLimit, so that the overload called below sees a
        // size above the limit and can tell a cut file from one that ends there.
        while (bytes.size() <= byteLimit && lineFeeds < kFilePositions) {
            const Traits::int_type next = source->sbumpc();
            if (Traits::eq_int_type(next, Traits::eof()))
                break;
            bytes.push_back(Traits::to_char_type(next));
            // A glyph column may hold 0x0A as data, so the 1276th byte is the first that can count
            // as a line end.
            if (bytes.size() > kGlyphSectionSize && bytes.back() == kLineFeed)
                ++lineFeeds;
        }
    } catch (const std::exception &) {
        // A stream buffer may throw on a failing read (libstdc++'s file buffer does).
        return failure("Read error");
    }
    return readFontFile(std::string_view(bytes), model, byteLimit);
}

Result<void> loadFontFile(const std::string &path, FontModel &model, FileKinds kinds)
{
    const Result<std::string> bytes = readInputFile(path, kinds);
    if (!bytes)
        return failure(bytes.error());
    return readFontFile(std::string_view(bytes.value()), model);
}

} // namespace quillgrid
