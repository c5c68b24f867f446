#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/glyph.h"
#include "core/result.h"

#include <cstdint>
#include <vector>

namespace quillgrid {

/// How a glyph is laid out as bytes in an exported table.
enum class ByteLayout {
    /// Five bytes, one per column from the left; bit r is row r (bit 0 the top row).
    Columns,
    /**
     * Eight bytes, one per row from the top; bit 4 is the leftmost pixel and bit 0 the
     * rightmost, as HD44780-style character-generator RAM takes them:
     *
     *            bit 4  bit 3  bit 2  bit 1  bit 0
     *   byte 0   col 0  col 1  col 2  col 3  col 4    (row 0, top)
     *   ...
     *   byte 7   col 0  col 1  col 2  col 3  col 4    (row 7, bottom)
     */
    Rows,
};

constexpr Named<ByteLayout> kByteLayoutNames[] = {
    {ByteLayout::Columns, "columns"},
    {ByteLayout::Rows, "rows"},
};

/// The glyph's bytes in `layout`, in the order they are written.
std::vector<std::uint8_t> glyphBytes(const Glyph &glyph, ByteLayout layout);

/// The export file name of a table: "fonts" and the suffix with its dot ("fonts.h").
std::string tableFileName(const std::string &suffix);

/// The glyphs a table holds: `count` when it is given (not 0), else the font's GlyphCount;
/// always 1 .. 256.
int tableGlyphCount(const FontModel &font, int count);

// The options every table format has, in the command line's order: name, count, layout.
FormatOption tableNameOption(const std::string &defaultName, const std::string &afterFont = "*");
FormatOption tableCountOption();
FormatOption tableLayoutOption(ByteLayout defaultLayout);

/// Option "count" as a number; 0 when left out.
int tableCount(const OptionValues &values);

/**
 * The positions a C or assembler table of `font` holds: from `first` (default 0) to `last`,
 * or `count` glyphs from `first`, or else to the end of the font's GlyphCount. A failure when
 * `first` comes after that end.
 */
Result<PositionRange> tableRange(const FontModel &font, const OptionValues &values);

// `--first` and `--last` of the table formats.
FormatOption tableFirstOption();
FormatOption tableLastOption();

} // namespace quillgrid
