/*
 * Reads a file of bare column bytes into a font model. The format record names readRawFont as its
 * reader; that function turns the option texts into two integers and hands them to
 * readColumnBytes. There the length checks all come before the first glyph is stored, so a refused
 * file yields a message and no partial font.
 */
#include "core/formats/fontfiles/rawfont.h"

#include "core/formats/sourcetables/sourcetable.h"

namespace quillgrid {

Result<FontModel> readColumnBytes(std::string_view bytes, std::size_t skip, int first)
{
    const std::string size = std::to_string(bytes.size());
    const std::string skipped = "--skip " + std::to_string(skip);
    // Must come before the subtraction below: both sizes are unsigned, so a larger skip would wrap
    // round to a huge glyph count.
    if (skip > bytes.size())
        return failure(skipped + " is beyond the file's " + size + " bytes");
    const std::size_t glyphBytes = bytes.size() - skip;
    if (glyphBytes == 0)
        return failure("No bytes after " + skipped + " (the file holds " + size + ")");
    if (glyphBytes % kGlyphColumns != 0)
        return failure(std::to_string(glyphBytes) + " bytes after " + skipped +
                       " are not whole glyphs of 5 column bytes: set --skip to the header's size");
    const std::size_t count = glyphBytes / kGlyphColumns;
    // `first` must not be negative, as the cast to an unsigned type would wrap it.
    if (std::size_t(first) + count > std::size_t(kGlyphPositions))
        return failure(std::to_string(count) + " glyphs do not fit from position " +
                       std::to_string(first));
    FontModel font;
    for (std::size_t g = 0; g < count; ++g) {
        Glyph glyph{};
        // With skip 2, column 3 of the second glyph (g = 1) is byte 2 + 1 * 5 + 3 = 10.
        for (std::size_t c = 0; c < glyph.size(); ++c)
            glyph[c] = std::uint8_t(bytes[skip + g * kGlyphColumns + c]);
        font.setGlyph(first + int(g), glyph);
    }
    return font;
}

Result<FontModel> readRawFont(const std::string &bytes, const OptionValues &options)
{
    // Same order as `choices`: the skip, then the first position. An option that is not given
    // keeps its 0 here.
    int values[2] = {0, 0};
    const FormatOption choices[2] = {headerSkipOption(), firstPositionOption()};
    for (int k = 0; k < 2; ++k) {
        const auto given = options.find(choices[k].name);
        if (given == options.end())
            continue;
        const Result<int> value = integerOptionValue(choices[k], given->second);
        if (!value)
            return failure("--" + choices[k].name + ": " + value.error());
        values[k] = value.value();
    }
    return readColumnBytes(bytes, std::size_t(values[0]), values[1]);
}

FontFormat rawFormat()
{
    FontFormat format;
    format.name = "raw";
    format.title = "raw binary";
    format.description = "Five column bytes a glyph, bit 0 the top row, after --skip bytes";
    // The suffix a raw font usually has; the CircuitPython font, ahead in the registry, takes
    // .bin files chosen by their name, so that only --format raw reads one as raw.
    format.suffixes = {".bin"};
    format.uses = ImportUse;
    format.readOptions = {headerSkipOption(), firstPositionOption()};
    format.read = readRawFont;
    return format;
}

} // namespace quillgrid
