#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/tablescanner.h"
#include "core/model/glyph.h"
#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillgrid {

/// How `import` takes the numbers of a table as glyphs.
enum class ImportLayout {
    /// Decided by the table, from evidence tableReading() names.
    Auto,
    /// Five numbers a glyph, one per column from the left; bit 0 the top row.
    Columns,
    /// Six: five columns and a blank one before or after them, which is dropped.
    Columns6,
    /// Eight numbers a glyph, one per row from the top; bit 4 the leftmost pixel (HD44780).
    Rows,
    /// Eight rows with bit 7 the leftmost pixel and bits 2 .. 0 unused.
    RowsMsb,
    /// A number a column, the top row its highest bit (bit 7, or 15 in words of 16 bits).
    ColumnsMsb,
    /// A number a row, bit 0 the leftmost pixel.
    RowsLsb,
    /// The pixels row by row across numbers, each glyph from a number of its own; the first
    /// pixel the highest bit.
    StreamMsb,
    /// The same, the first pixel bit 0.
    StreamLsb,
};

constexpr Named<ImportLayout> kImportLayoutNames[] = {
    {ImportLayout::Auto, "auto"},
    {ImportLayout::Columns, "columns"},
    {ImportLayout::Columns6, "columns6"},
    {ImportLayout::Rows, "rows"},
    {ImportLayout::RowsMsb, "rows-msb"},
    {ImportLayout::ColumnsMsb, "columns-msb"},
    {ImportLayout::RowsLsb, "rows-lsb"},
    {ImportLayout::StreamMsb, "stream-msb"},
    {ImportLayout::StreamLsb, "stream-lsb"},
};

/// The glyph's box as `--width`, `--height` and `--word` give it: `width` x `height` pixels at
/// the top left of the 5 x 8 cell, in numbers of `word` bits.
struct GlyphBox
{
    int width = kGlyphColumns;
    int height = kGlyphRows;
    int word = 8;

    bool operator==(const GlyphBox &other) const
    {
        return width == other.width && height == other.height && word == other.word;
    }
};

// --width, --height and --word of the readers that take --layout.
FormatOption boxWidthOption();
FormatOption boxHeightOption();
FormatOption wordOption();

/// The box `options` give a reading in `layout`; a failure for a value out of range, or for a
/// box other than 5 x 8 of bytes with auto or columns6, which choose their own.
Result<GlyphBox> glyphBoxOf(const OptionValues &options, ImportLayout layout);

/// Numbers a glyph takes in `layout` (not Auto) and `box`.
std::size_t importGlyphSize(ImportLayout layout, const GlyphBox &box = {});

/**
 * The glyph of the numbers at `numbers` (importGlyphSize() of them) in `layout` (not Auto or
 * Columns6) and `box`. A number with a bit outside the box is refused: the message begins with
 * `where(k)` for number k of the glyph ("line 3: ", "byte 12: ").
 */
Result<Glyph> boxGlyph(const std::uint16_t *numbers, ImportLayout layout, const GlyphBox &box,
                       const std::function<std::string(std::size_t)> &where);

/// How one table is read: its numbers from `skip` on, `count` glyphs in `layout`.
struct TableReading
{
    ImportLayout layout = ImportLayout::Columns;
    GlyphBox box;
    std::size_t skip = 0;
    std::size_t count = 0;
    /// The position of the first glyph a header names.
    std::optional<int> first;
    /// What a header said, for the user ("line 1: a header of 6 numbers: 5 x 7, first code 32,
    /// count 97"); empty without one.
    std::string header;
};

/**
 * How `table` is read with `layout` and `skip` (nothing: a header the reader knows, else 0).
 *
 * Auto decides from evidence only, and refuses where that leaves more than one reading:
 *  - a header: 0, 0, 5, 7|8, first, count (openGLCD, SSD1306Ascii; the two sizes may also be
 *    the table's length) or 5, 7|8, first, count, x, y, when 6 + 5 × count numbers follow it:
 *    columns from its first code;
 *  - lines: when every line holds the same L ≥ 5 numbers (two lines or more, or one with a
 *    comment), each holds whole glyphs: only layouts whose size divides L stay (5 columns, 6
 *    columns6, 8 rows), and none staying is a refusal; brace groups { ... } of one size, every
 *    number in one, count as lines;
 *  - the count: the numbers are whole glyphs;
 *  - bits: rows only when no number is above 31, rows-msb only when no number has bits 2 .. 0
 *    (blank rows are rows);
 *  - blank columns: columns6 only when the lines give it or every glyph of six has a blank first
 *    column or every one a blank last column; and when columns and columns6 both stay, the one
 *    whose glyphs have that blank column wins, neither or both is a refusal.
 * A layout given by hand takes glyphs of `box` (see importGlyphSize()).
 * Without `explain` a refusal has no reason, which is quicker to find.
 */
Result<TableReading> tableReading(const SourceTable &table, ImportLayout layout,
                                  std::optional<std::size_t> skip, bool explain = true,
                                  const GlyphBox &box = {});

/**
 * The glyphs of `reading`, the first at `position` (for the position a refusal names). A
 * columns6 glyph loses its blank column: the one blank in every glyph, else its own blank end;
 * one lit at both ends is refused.
 */
Result<std::vector<Glyph>> readingGlyphs(const SourceTable &table, const TableReading &reading,
                                         int position);

/// Whether `row` is a row of 5 pixels in `layout` (Rows: at most 31; RowsMsb: bits 2 .. 0 clear).
bool rowFits(std::uint8_t row, ImportLayout layout);

/// One glyph of rows (Rows or RowsMsb) from `rows` numbers (7 or 8), the others blank.
Result<Glyph> rowsGlyph(const SourceTable &table, std::size_t at, std::size_t rows,
                        ImportLayout layout);

} // namespace quillgrid
