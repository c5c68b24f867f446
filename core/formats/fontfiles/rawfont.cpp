/*
 * Turns a headerless block of glyph bytes into a font model. The format object returned at the end
 * hands its reader to the import code; that reader resolves the option texts into a skip count, a
 * first position, a layout and a glyph box, in that order, and stops at the first bad one. The
 * byte reader then checks the length against these values before it cuts the data into equal
 * glyphs and stores them at consecutive positions. Nothing is shared between calls, and a failure
 * at any step returns a message instead of a partly filled font.
 */
#include "core/formats/fontfiles/rawfont.h"

#include "core/formats/formatregistry.h"
#include "core/formats/sourcetables/sourcetable.h"

#include <algorithm>

namespace quillgrid {

namespace {

// The choices serve both as the option's declaration and as the list that readRawFont checks
// against, so a layout added here must also be one that readGlyphBytes can size and decode.
FormatOption rawLayoutOption()
{
    return {"layout",
            "How bytes make glyphs: columns (a byte a column, bit 0 the top row), columns-msb "
            "(bit 7 the top), rows (a byte a row, bit width - 1 leftmost), rows-msb (bit 7 "
            "leftmost), rows-lsb (bit 0 leftmost), stream-msb or stream-lsb (pixels row by row "
            "across bytes, high or low bit first)",
            "columns",
            {"columns", "columns-msb", "rows", "rows-msb", "rows-lsb", "stream-msb",
             "stream-lsb"}};
}

} // namespace

// Expects `first` to be non-negative, since it is converted to an unsigned type below.
Result<FontModel> readGlyphBytes(std::string_view bytes, std::size_t skip, int first,
                                 ImportLayout layout, const GlyphBox &box)
{
    const std::string size = std::to_string(bytes.size());
    const std::string skipped = "--skip " + std::to_string(skip);
    // Must come before the subtraction, which is unsigned and would wrap to a huge length.
    if (skip > bytes.size())
        return failure(skipped + " is beyond the file's " + size + " bytes");
    const std::size_t glyphBytes = bytes.size() - skip;
    if (glyphBytes == 0)
        return failure("No bytes after " + skipped + " (the file holds " + size + ")");
    // Has to lie between 1 and kGlyphRows: it divides the length and is the number of entries
    // copied into `numbers`.
    const std::size_t glyphSize = importGlyphSize(layout, box);
    const bool columns = layout == ImportLayout::Columns || layout == ImportLayout::ColumnsMsb;
    const bool stream = layout == ImportLayout::StreamMsb || layout == ImportLayout::StreamLsb;
    // With 5-byte glyphs, 1284 bytes and no skip leave a remainder of 4 and are refused; skipping
    // 4 gives 256 glyphs. A header that is itself a multiple of the glyph size passes unnoticed.
    if (glyphBytes % glyphSize != 0)
        return failure(std::to_string(glyphBytes) + " bytes after " + skipped +
                       " are not whole glyphs of " + std::to_string(glyphSize) +
                       (stream ? " bytes" : columns ? " column bytes" : " row bytes") +
                       ": set --skip to the header's size");
    const std::size_t count = glyphBytes / glyphSize;
    if (std::size_t(first) + count > std::size_t(kGlyphPositions))
        return failure(std::to_string(count) + " glyphs do not fit from position " +
                       std::to_string(first));
    const auto *glyphData = reinterpret_cast<const std::uint8_t *>(bytes.data() + skip);
    FontModel font;
    for (std::size_t g = 0; g < count; ++g) {
        // Zeroed for each glyph, so entries past `glyphSize` stay 0; the copy widens each byte to
        // 16 bits.
        std::uint16_t numbers[kGlyphRows] = {};
        std::copy_n(glyphData + g * glyphSize, glyphSize, numbers);
        // Errors name the offset in the whole file, counted from 0: skip 4, glyph 2 of 5 bytes and
        // k = 3 give byte 17.
        const Result<Glyph> glyph = boxGlyph(numbers, layout, box, [&](std::size_t k) {
            return "byte " + std::to_string(skip + g * glyphSize + k) + ": ";
        });
        if (!glyph)
            return failure(glyph.error());
        font.setGlyph(first + int(g), glyph.value());
    }
    return font;
}

Result<FontModel> readRawFont(const std::string &bytes, const OptionValues &options)
{
    // Both arrays share an index: 0 is the skip, 1 the first position. An option not given keeps
    // its 0.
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
    const FormatOption layoutOption = rawLayoutOption();
    const std::string layout = optionValue(options, layoutOption.name, layoutOption.defaultValue);
    if (!allowedOptionValue(layoutOption, layout))
        return failure("--layout: a raw binary is read as " + wordList(layoutOption.choices, "or"));
    // The box is looked up for a particular layout, so the name has to be resolved first.
    const ImportLayout chosen = valueNamed(kImportLayoutNames, layout, ImportLayout::Columns);
    const Result<GlyphBox> box = glyphBoxOf(options, chosen);
    if (!box)
        return failure(box.error());
    return readGlyphBytes(bytes, std::size_t(values[0]), values[1], chosen, box.value());
}

FontFormat rawFormat()
{
    FontFormat format;
    format.name = "raw";
    format.title = "raw binary";
    format.description =
        "Glyph bytes after --skip bytes: five columns (bit 0 the top row), or eight rows";
    // The suffix a raw font usually has; the CircuitPython font, ahead in the registry, takes
    // .bin files chosen by their name, so that only --format raw reads one as raw.
    format.suffixes = {".bin"};
    format.uses = ImportUse;
    // Lists the options readRawFont looks up; keep the two in step.
    format.readOptions = {headerSkipOption(), firstPositionOption(), rawLayoutOption(),
                          boxWidthOption(), boxHeightOption()};
    format.read = readRawFont;
    return format;
}

} // namespace quillgrid
