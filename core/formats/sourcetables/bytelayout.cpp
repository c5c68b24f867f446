/*
 * Turns glyphs into the bytes of an exported table and settles which glyphs that table holds.
 * glyphBytes() hands the columns through or regroups them into rows. The option builders describe
 * what the command line accepts, and tableRange() later turns the parsed values into positions,
 * with tableCount() and tableGlyphCount() filling in what was left out.
 */
#include "core/formats/sourcetables/bytelayout.h"

#include "core/formats/sourcetables/sourcename.h"

#include <algorithm>

namespace quillgrid {

std::vector<std::uint8_t> glyphBytes(const Glyph &glyph, ByteLayout layout)
{
    if (layout == ByteLayout::Columns)
        return {glyph.begin(), glyph.end()};

    std::vector<std::uint8_t> rows(kGlyphRows, 0);
    for (int r = 0; r < kGlyphRows; ++r) {
        for (int c = 0; c < kGlyphColumns; ++c) {
            // Column 0 lands in bit 4: the shift is 4 - c, so a row with columns 0 and 4 lit
            // becomes 0x11.
            if (isLit(glyph, c, r))
                rows[std::size_t(r)] |= std::uint8_t(1U << (kGlyphColumns - 1 - c));
        }
    }
    return rows;
}

std::string tableFileName(const std::string &suffix)
{
    return "fonts" + suffix;
}

int tableGlyphCount(const FontModel &font, int count)
{
    // The lower bound makes a font without used positions still give a table of one glyph.
    return std::clamp(count > 0 ? count : font.GlyphCount, 1, kGlyphPositions);
}

FormatOption tableNameOption(const std::string &defaultName, const std::string &afterFont)
{
    return sourceNameOption(defaultName, "Table name", afterFont);
}

FormatOption tableCountOption()
{
    FormatOption count{"count", "Glyphs to write (default: up to the last used position)", {}, {}};
    count.minimum = 1;
    count.maximum = kGlyphPositions;
    return count;
}

FormatOption tableLayoutOption(ByteLayout defaultLayout)
{
    return {"layout", "columns: 5 column bytes; rows: 8 row bytes",
            nameOf(kByteLayoutNames, defaultLayout), namesOf(kByteLayoutNames)};
}

int tableCount(const OptionValues &values)
{
    // The command line has checked it; anything else counts as left out.
    const long long count = optionNumber(optionValue(values, "count", "0")).value_or(0);
    return count <= kGlyphPositions ? int(count) : 0;
}

Result<PositionRange> tableRange(const FontModel &font, const OptionValues &values)
{
    const Result<PositionRange> start = positionRange(values, {0, kLastPosition});
    if (!start)
        return failure(start.error());
    const int first = start.value().first;
    // An explicit `last` wins over `count`.
    if (values.count("last"))
        return start;
    const int count = tableCount(values);
    // The end stops at the last position: first 250 with count 10 gives min(260, 256) - 1 = 255.
    if (count > 0)
        return PositionRange{first, std::min(first + count, kGlyphPositions) - 1};
    // Read again, now with the end of the used glyphs as the default for `last`.
    return positionRange(values, {0, tableGlyphCount(font, 0) - 1});
}

FormatOption tableFirstOption()
{
    return firstPositionOption("First position to write (default: 0)");
}

FormatOption tableLastOption()
{
    return lastPositionOption("Last position to write (default: the last used position)");
}

} // namespace quillgrid
