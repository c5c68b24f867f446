/*
 * Decides how the flat numbers of a source table are cut into glyphs, and turns them into glyphs
 * of a byte a column with the top row in bit 0. pixelBit() maps a pixel to a number and its bit;
 * the masks in boxBits(), the check for stray bits and the decoding in boxGlyph() rest on it, so
 * they agree. tableReading() settles layout, skip and count without making glyphs, and
 * readingGlyphs() then applies that reading to the same table. No state is kept between calls, and
 * failures go back as text in a Result.
 */
#include "core/formats/sourcetables/tablelayout.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace quillgrid {

namespace {

/// The layouts `auto` chooses among, in the order a message names them.
constexpr std::array<ImportLayout, 4> kLayouts = {ImportLayout::Columns, ImportLayout::Columns6,
                                                  ImportLayout::Rows, ImportLayout::RowsMsb};

std::string glyphWords(ImportLayout layout, const GlyphBox &box = {})
{
    const std::string size = std::to_string(importGlyphSize(layout, box));
    switch (layout) {
    case ImportLayout::Columns:
    case ImportLayout::ColumnsMsb:
    case ImportLayout::Columns6:
        return size + " columns";
    case ImportLayout::RowsMsb:
        return size + " rows from bit " + std::to_string(box.word - 1);
    case ImportLayout::StreamMsb:
    case ImportLayout::StreamLsb:
        return size + " numbers of " + std::to_string(box.width) + " x " +
               std::to_string(box.height) + " pixels";
    default:
        return size + " rows";
    }
}

/// Where pixel (`column`, `row`) of the box is in a glyph of `layout`: the number, and its bit.
std::pair<std::size_t, int> pixelBit(ImportLayout layout, const GlyphBox &box, int column,
                                     int row)
{
    const int top = box.word - 1;
    // Streams count pixels row by row with no gap at a row's end. In a 5 x 8 box of 8-bit numbers,
    // column 2 of row 3 is pixel 17: number 2, at bit 6 for StreamMsb or bit 1 for StreamLsb.
    const int stream = row * box.width + column;
    switch (layout) {
    case ImportLayout::ColumnsMsb:
        return {std::size_t(column), top - row};
    case ImportLayout::Rows:
        return {std::size_t(row), box.width - 1 - column};
    case ImportLayout::RowsMsb:
        return {std::size_t(row), top - column};
    case ImportLayout::RowsLsb:
        return {std::size_t(row), column};
    case ImportLayout::StreamMsb:
        return {std::size_t(stream / box.word), top - stream % box.word};
    case ImportLayout::StreamLsb:
        return {std::size_t(stream / box.word), stream % box.word};
    default:
        return {std::size_t(column), row};
    }
}

/// The bits of number `k` of a glyph that pixels of the box take.
unsigned boxBits(ImportLayout layout, const GlyphBox &box, std::size_t k)
{
    // Asks pixelBit() about every pixel rather than keeping a mask per layout. Rows 5 wide give
    // 0x1F; the last number of a 5 x 7 StreamMsb glyph of 8-bit numbers gives 0xE0, as only 3 of
    // the 35 pixels are left for it. A number without pixels gives 0.
    unsigned bits = 0;
    for (int r = 0; r < box.height; ++r) {
        for (int c = 0; c < box.width; ++c) {
            const auto [number, bit] = pixelBit(layout, box, c, r);
            if (number == k)
                bits |= 1U << bit;
        }
    }
    return bits;
}

/// Why `value` is no number `k` of a glyph: "32 is above 31, wider than a row of 5 pixels".
std::string outsideBoxText(unsigned value, ImportLayout layout, const GlyphBox &box,
                           std::size_t k)
{
    const unsigned bits = boxBits(layout, box, k);
    const std::string number = std::to_string(value);
    const std::string width = std::to_string(box.width);
    const std::string height = std::to_string(box.height);
    const std::string top = std::to_string(box.word - 1);
    // The lowest bit that a pixel uses, for layouts that fill a number from its top: a mask of
    // 0xF8 gives 3. The bound of 16 ends the search when the mask is 0.
    int lowest = 0;
    while (lowest < 16 && !(bits >> lowest & 1U))
        ++lowest;
    const std::string below = number + " has bits below bit " + std::to_string(lowest);
    switch (layout) {
    case ImportLayout::Rows:
    case ImportLayout::RowsLsb:
        return number + " is above " + std::to_string(bits) + ", wider than a row of " + width +
               " pixels";
    case ImportLayout::RowsMsb:
        return below + ", outside a row of " + width + " pixels from bit " + top;
    case ImportLayout::ColumnsMsb:
        return below + ", outside a column of " + height + " pixels from bit " + top;
    case ImportLayout::StreamMsb:
    case ImportLayout::StreamLsb:
        return number + " has bits past the " + width + " x " + height + " pixels of its glyph";
    default:
        return number + " is above " + std::to_string(bits) + ", taller than a column of " +
               height + " pixels";
    }
}

/// The source line of number `at` of the table.
int lineOfNumber(const SourceTable &table, std::size_t at)
{
    // Finds the first line that starts after `at`; the one before it holds the number. With lines
    // starting at 0, 5 and 10, number 7 stops at the third and gives the second. The lines must be
    // in ascending order of `first`. A number before them all, or a table without lines, gets the
    // table's own line.
    const auto after = std::upper_bound(
        table.lines.begin(), table.lines.end(), at,
        [](std::size_t index, const TableLine &line) { return index < line.first; });
    return after == table.lines.begin() ? table.line : std::prev(after)->line;
}

/// A header of six numbers that names width 5, height 7 or 8, the first code and a count of
/// glyphs that the numbers after it hold exactly.
std::optional<TableReading> knownHeader(const SourceTable &table)
{
    const std::vector<std::uint16_t> &v = table.values;
    if (v.size() < 6 || table.total != v.size())
        return std::nullopt;
    const auto tall = [](unsigned height) { return height == 7 || height == 8; };
    // The count must fit the positions from `first` on and account for every number after the
    // header. First code 32 and count 96 end at 128 and need exactly 6 + 5 x 96 = 486 numbers.
    const auto whole = [&](unsigned first, unsigned count) {
        return count > 0 && first + count <= unsigned(kGlyphPositions) &&
               table.total == 6 + std::size_t(kGlyphColumns) * count;
    };
    // One form starts with the table's size as a high and a low byte: 1, 230, 5, 7, 32, 96 gives
    // 256 + 230 = 486. A size of 0 passes too. The other form starts at the width, and its last
    // two numbers are not looked at.
    const unsigned size = unsigned(v[0]) << 8 | v[1];
    std::optional<std::size_t> at; // of the width
    if (v[2] == kGlyphColumns && tall(v[3]) && (size == 0 || size == table.total) &&
        whole(v[4], v[5]))
        at = 2;
    else if (v[0] == kGlyphColumns && tall(v[1]) && whole(v[2], v[3]))
        at = 0;
    if (!at)
        return std::nullopt;
    TableReading reading;
    reading.layout = ImportLayout::Columns;
    reading.skip = 6;
    reading.count = v[*at + 3];
    reading.first = v[*at + 2];
    reading.header = lineText(table.line) + "a header of 6 numbers: 5 x " +
                     std::to_string(v[*at + 1]) + ", first code " + std::to_string(v[*at + 2]) +
                     ", count " + std::to_string(v[*at + 3]);
    return reading;
}

/// What the lines (or brace groups) of a table say of its glyph size: every line from the
/// first glyph on holds `size` numbers; 0 when they say nothing.
struct TableShape
{
    // May be several glyphs' worth, since tableReading() only asks for a multiple of the glyph
    // size.
    std::size_t size = 0;
    int line = 0;
    bool groups = false;
};

// Lines are tried first, brace groups only when the lines give nothing. A lone line counts just
// when it has a comment, as an array written on one line says nothing of its glyphs. A shorter
// last line makes the sizes unequal, so the lines then give no size.
TableShape tableShape(const SourceTable &table, std::size_t skip)
{
    TableShape shape;
    std::size_t lines = 0;
    bool commented = false;
    bool same = true;
    for (const TableLine &line : table.lines) {
        if (line.first + line.count <= skip)
            continue;
        // A line that the skip ends in counts only for what follows the skip: with skip 6, a line
        // of 7 numbers from index 4 gives 4 + 7 - 6 = 5.
        const std::size_t count = line.first >= skip ? line.count : line.first + line.count - skip;
        if (lines == 0) {
            shape.size = count;
            shape.line = line.line;
        }
        same = same && count == shape.size;
        commented = commented || line.commented;
        ++lines;
    }
    // Fewer than five a line is a stream of numbers, not a glyph a line.
    if (same && shape.size >= std::size_t(kGlyphColumns) && (lines >= 2 || commented))
        return shape;
    const std::vector<std::size_t> &groups = table.groups;
    // Groups are bare sizes without positions, so after a skip they could not be matched to the
    // glyphs.
    if (skip == 0 && table.allInGroups && !groups.empty() &&
        groups.front() >= std::size_t(kGlyphColumns) &&
        std::all_of(groups.begin(), groups.end(),
                    [&](std::size_t size) { return size == groups.front(); }))
        return {groups.front(), table.line, true};
    return {};
}

/// Whether every glyph of `size` numbers has a blank first column, or every one a blank last.
bool blankEndColumns(const std::vector<std::uint16_t> &values, std::size_t skip, std::size_t count,
                     std::size_t size)
{
    // The same end must be blank in every glyph: a table with some glyphs blank only first and
    // others only last gives false. A count of 0 gives true, so callers pass at least one glyph.
    bool first = true;
    bool last = true;
    for (std::size_t g = 0; g < count && (first || last); ++g) {
        first = first && values[skip + g * size] == 0;
        last = last && values[skip + g * size + size - 1] == 0;
    }
    return first || last;
}

/// The first number from `skip` on that breaks `test`, as its index.
template<class Test>
std::optional<std::size_t> firstBreaking(const SourceTable &table, std::size_t skip, Test test)
{
    for (std::size_t k = skip; k < table.values.size(); ++k) {
        if (!test(table.values[k]))
            return k;
    }
    return std::nullopt;
}

} // namespace

bool rowFits(std::uint8_t row, ImportLayout layout)
{
    // Number 0 stands for any row, because in a row layout each row has the same mask.
    return (row & ~boxBits(layout, {}, 0)) == 0;
}

FormatOption boxWidthOption()
{
    FormatOption width{"width", "Glyph width in pixels, with --layout (default: 5)", {}, {}};
    width.minimum = 3;
    width.maximum = kGlyphColumns;
    return width;
}

FormatOption boxHeightOption()
{
    FormatOption height{"height", "Glyph height in pixels, with --layout (default: 8)", {}, {}};
    height.minimum = 5;
    height.maximum = kGlyphRows;
    return height;
}

FormatOption wordOption()
{
    return {"word", "Bits of a number, with --layout: 8 or 16 (default: 8)", "8", {"8", "16"}};
}

// Starts from the default box and changes only the sizes given. Another box is refused for Auto,
// whose candidates tableReading() measures by the default box, and for Columns6, whose size is
// fixed.
Result<GlyphBox> glyphBoxOf(const OptionValues &options, ImportLayout layout)
{
    GlyphBox box;
    // `sizes` and `choices` run in step: the value of choice k is stored through pointer k, so
    // both need the same order.
    int *const sizes[] = {&box.width, &box.height, &box.word};
    const FormatOption choices[] = {boxWidthOption(), boxHeightOption(), wordOption()};
    for (std::size_t k = 0; k < std::size(choices); ++k) {
        const auto value = options.find(choices[k].name);
        if (value == options.end())
            continue;
        // boxGlyph() indexes the glyph by width and shifts into a byte by height, so it relies on
        // the limits checked here.
        const Result<std::string> allowed = allowedOptionValue(choices[k], value->second);
        if (!allowed)
            return failure("--" + choices[k].name + ": " + allowed.error());
        *sizes[k] = int(optionNumber(allowed.value()).value_or(0));
    }
    // The Import dialog gives every option, the default box too.
    if (!(box == GlyphBox{}) && (layout == ImportLayout::Auto || layout == ImportLayout::Columns6))
        return failure("--width, --height and --word choose the box of a --layout other than " +
                       nameOf(kImportLayoutNames, layout));
    return box;
}

std::size_t importGlyphSize(ImportLayout layout, const GlyphBox &box)
{
    switch (layout) {
    case ImportLayout::Columns6:
        return 6;
    case ImportLayout::Rows:
    case ImportLayout::RowsMsb:
    case ImportLayout::RowsLsb:
        return std::size_t(box.height);
    case ImportLayout::StreamMsb:
    case ImportLayout::StreamLsb:
        // Rounds up, as the last number may be partly used: 5 x 7 is 35 pixels, so (35 + 7) / 8 =
        // 5 numbers of 8 bits, or (35 + 15) / 16 = 3 of 16.
        return std::size_t((box.width * box.height + box.word - 1) / box.word);
    default:
        return std::size_t(box.width);
    }
}

// `numbers` must point at importGlyphSize() readable numbers. `where` gets the index within the
// glyph and is called only for a failure, so a good glyph costs no search for its line.
Result<Glyph> boxGlyph(const std::uint16_t *numbers, ImportLayout layout, const GlyphBox &box,
                       const std::function<std::string(std::size_t)> &where)
{
    // All numbers are checked first, since the loop below reads only the bits that pixels use and
    // would silently drop a stray one.
    for (std::size_t k = 0; k < importGlyphSize(layout, box); ++k) {
        if (numbers[k] & ~boxBits(layout, box, k))
            return failure(where(k) + outsideBoxText(numbers[k], layout, box, k));
    }
    Glyph glyph{};
    for (int r = 0; r < box.height; ++r) {
        for (int c = 0; c < box.width; ++c) {
            const auto [number, bit] = pixelBit(layout, box, c, r);
            // For Rows 5 wide, a 16 in number 0 has bit 4 set, which is column 0 of row 0, and so
            // sets bit 0 of the first column.
            if (numbers[number] >> bit & 1U)
                glyph[std::size_t(c)] |= std::uint8_t(1U << r);
        }
    }
    return glyph;
}

Result<TableReading> tableReading(const SourceTable &table, ImportLayout layout,
                                  std::optional<std::size_t> skip, bool explain,
                                  const GlyphBox &box)
{
    const std::string at = explain ? lineText(table.line) : std::string();
    // Any skip given, even 0, turns header recognition off: the caller has then said where the
    // glyphs start.
    if (!skip && (layout == ImportLayout::Auto || layout == ImportLayout::Columns) &&
        box == GlyphBox{}) {
        if (std::optional<TableReading> header = knownHeader(table))
            return *header;
    }
    TableReading reading;
    reading.skip = skip.value_or(0);
    // Past this check at least one number is left, so the subtraction below cannot wrap and an
    // accepted reading has at least one glyph.
    if (reading.skip >= table.total)
        return failure(at + "--skip " + std::to_string(reading.skip) + " leaves none of its " +
                       std::to_string(table.total) + " numbers");
    // Only the numbers of 256 glyphs are kept: a longer table is none of ours.
    if (table.total > table.values.size())
        return failure(at + std::to_string(table.total) +
                       " numbers are more than 256 glyphs of any layout hold");
    const std::size_t numbers = table.total - reading.skip;
    const std::string counted = explain ? std::to_string(numbers) + " numbers" : std::string();

    // A named layout is tested only for whole glyphs. Bits outside the box come to light later, in
    // boxGlyph().
    if (layout != ImportLayout::Auto) {
        const std::size_t size = importGlyphSize(layout, box);
        if (numbers % size != 0)
            return failure(at + counted + " are not whole glyphs of " + glyphWords(layout, box));
        reading.layout = layout;
        reading.box = box;
        reading.count = numbers / size;
        return reading;
    }

    // Runs in step with kLayouts, whose indexes the tests below use directly: 0 Columns, 1
    // Columns6, 2 Rows, 3 RowsMsb. Reordering kLayouts would put the tests on the wrong layouts.
    // Both the table and its lines must divide into glyphs: 240 numbers divide by 5, 6 and 8, but
    // lines of 8 leave only the two row layouts.
    std::array<bool, kLayouts.size()> possible{};
    const TableShape shape = tableShape(table, reading.skip);
    for (std::size_t k = 0; k < kLayouts.size(); ++k)
        possible[k] = numbers % importGlyphSize(kLayouts[k]) == 0 &&
                      (shape.size == 0 || shape.size % importGlyphSize(kLayouts[k]) == 0);
    if (shape.size != 0 && std::none_of(kLayouts.begin(), kLayouts.end(), [&](ImportLayout l) {
            return shape.size % importGlyphSize(l) == 0;
        }))
        return failure(lineText(shape.line) + "every " + (shape.groups ? "{ } group" : "line") +
                       " holds " + std::to_string(shape.size) +
                       " numbers, which are no whole glyphs of 5 or 6 columns or of 8 rows");
    // Taken before the tests of the values, so that the last messages can tell a count that fits
    // no layout from numbers that ruled the layouts out.
    const bool anyByCount = std::find(possible.begin(), possible.end(), true) != possible.end();

    std::string excluded;
    // The reason is made only when it is asked for: most tables of a file are no font.
    const auto exclude = [&](std::size_t k, const auto &why) {
        if (!possible[k])
            return;
        possible[k] = false;
        if (explain)
            excluded += (excluded.empty() ? "of " : ", nor of ") + glyphWords(kLayouts[k]) + " (" +
                        why() + ")";
    };
    // Only the bits tell the row layouts apart: 1 leaves Rows, 128 leaves RowsMsb, and 16 fits
    // both.
    for (const std::size_t k : {std::size_t(2), std::size_t(3)}) {
        if (const auto wide = firstBreaking(
                table, reading.skip, [&](std::uint8_t v) { return rowFits(v, kLayouts[k]); }))
            exclude(k, [&] {
                return lineText(lineOfNumber(table, *wide)) + std::to_string(table.values[*wide]) +
                       (k == 2 ? " is above 31" : " has bits below bit 3");
            });
    }
    // Blank rows are the same glyphs from either end.
    if (possible[2] && possible[3] &&
        !firstBreaking(table, reading.skip, [](std::uint8_t v) { return v == 0; }))
        possible[3] = false;
    // readingGlyphs() has to drop one column of six, so a blank end column speaks for Columns6.
    // Lines or groups of a multiple of 6 also keep it possible without one.
    const bool blank6 = possible[1] && blankEndColumns(table.values, reading.skip, numbers / 6, 6);
    if (possible[1] && (shape.size == 0 || shape.size % 6 != 0) && !blank6)
        exclude(1, [] { return "not every glyph has its first or its last column blank"; });
    // Both can be left only when the numbers divide by 30. A blank end column under just one of
    // the two cuts decides for that cut; under both or neither, the table is refused as ambiguous.
    if (possible[0] && possible[1]) {
        const bool blank5 = blankEndColumns(table.values, reading.skip, numbers / 5, 5);
        if (blank6 && !blank5)
            exclude(0, [] { return "every glyph of six has a blank end column"; });
        else if (blank5 && !blank6)
            exclude(1, [] { return "every glyph of five has a blank end column"; });
    }

    std::string names;
    std::string words;
    std::size_t left = 0;
    for (std::size_t k = 0; k < kLayouts.size(); ++k) {
        if (!possible[k])
            continue;
        // Each layout still possible overwrites the one before, so this value counts only when
        // exactly one is left.
        reading.layout = kLayouts[k];
        if (explain) {
            names += (left == 0 ? "" : " or ") + nameOf(kImportLayoutNames, kLayouts[k]);
            words += (left == 0 ? "of " : " and of ") + glyphWords(kLayouts[k]);
        }
        ++left;
    }
    if (left == 1) {
        reading.count = numbers / importGlyphSize(reading.layout);
        return reading;
    }
    if (left > 1)
        return failure(at + counted + " make glyphs " + words + " alike: use --layout " + names);
    if (!anyByCount)
        return failure(at + counted +
                       " make no whole glyphs of 5 or 6 columns or of 8 rows (--skip N: a header "
                       "of N numbers)");
    return failure(at + counted + " make no glyphs " + excluded);
}

// The caller must make sure that `rows` numbers follow from `at`. With 7 rows the box is 7 high,
// so bit 7 of each column stays 0 and the bottom row is blank.
Result<Glyph> rowsGlyph(const SourceTable &table, std::size_t at, std::size_t rows,
                        ImportLayout layout)
{
    GlyphBox box;
    box.height = int(rows);
    return boxGlyph(table.values.data() + at, layout, box, [&](std::size_t k) {
        return lineText(lineOfNumber(table, at + k));
    });
}

// `reading` must come from this same table, as its skip and count index the numbers unchecked.
// `position` only numbers the glyphs in messages. One bad glyph fails the whole table.
Result<std::vector<Glyph>> readingGlyphs(const SourceTable &table, const TableReading &reading,
                                         int position)
{
    const std::size_t size = importGlyphSize(reading.layout, reading.box);
    const std::vector<std::uint16_t> &values = table.values;
    std::vector<Glyph> glyphs;
    glyphs.reserve(reading.count);
    // A columns6 table drops the column blank in all its glyphs; else each glyph its own.
    bool dropFirst = false;
    bool dropLast = false;
    if (reading.layout == ImportLayout::Columns6) {
        dropLast = true;
        dropFirst = true;
        for (std::size_t g = 0; g < reading.count; ++g) {
            dropFirst = dropFirst && values[reading.skip + g * 6] == 0;
            dropLast = dropLast && values[reading.skip + g * 6 + 5] == 0;
        }
        // When both ends are blank throughout, the last column is the one dropped.
        dropFirst = dropFirst && !dropLast;
    }
    for (std::size_t g = 0; g < reading.count; ++g) {
        const std::size_t at = reading.skip + g * size;
        std::size_t from = at;
        ImportLayout layout = reading.layout;
        if (layout == ImportLayout::Columns6) {
            const bool firstBlank = values[at] == 0;
            const bool lastBlank = values[at + 5] == 0;
            if (!firstBlank && !lastBlank)
                return failure(lineText(lineOfNumber(table, at)) + "the glyph at position " +
                               std::to_string(position + int(g)) +
                               " has both end columns lit, no blank column to drop");
            // A choice for the whole table keeps its glyphs aligned: if every first column is
            // blank but not every last, 0, 4, 4, 4, 4, 0 gives 4, 4, 4, 4, 0 like its neighbours.
            // Without a common blank end, a glyph loses its last column if that is blank, else its
            // first.
            if (dropFirst || (!dropLast && !lastBlank))
                from = at + 1;
            // The five numbers left are plain columns. As Columns6, boxGlyph() would check a sixth
            // from `from` on, which lies past this glyph when the first was dropped.
            layout = ImportLayout::Columns;
        }
        Result<Glyph> glyph =
            boxGlyph(values.data() + from, layout, reading.box,
                     [&](std::size_t k) { return lineText(lineOfNumber(table, from + k)); });
        if (!glyph)
            return failure(glyph.error());
        glyphs.push_back(glyph.value());
    }
    return glyphs;
}

} // namespace quillgrid
