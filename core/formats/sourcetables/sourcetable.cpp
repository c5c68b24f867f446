#include "core/formats/sourcetables/sourcetable.h"

#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <optional>

namespace quillgrid {

namespace {

enum class ImportLayout { Auto, Columns, Rows };

constexpr Named<ImportLayout> kImportLayoutNames[] = {
    {ImportLayout::Auto, "auto"},
    {ImportLayout::Columns, "columns"},
    {ImportLayout::Rows, "rows"},
};

/// Numbers a glyph takes in a layout.
int glyphSize(ByteLayout layout)
{
    return layout == ByteLayout::Columns ? kGlyphColumns : kGlyphRows;
}

/// The layout `auto` gives a table: one glyph per commented line, one per inner brace group,
/// else by the count of numbers.
Result<ByteLayout> automaticLayout(const SourceTable &table)
{
    const auto bySize = [](std::size_t size) {
        return size == std::size_t(kGlyphColumns) ? ByteLayout::Columns : ByteLayout::Rows;
    };
    const auto isGlyphSize = [](std::size_t size) {
        return size == std::size_t(kGlyphColumns) || size == std::size_t(kGlyphRows);
    };
    const std::size_t lineSize = table.lines.front().count;
    const bool sameLines = std::all_of(table.lines.begin(), table.lines.end(),
                                       [&](const TableLine &l) { return l.count == lineSize; });
    const bool commented = std::any_of(table.lines.begin(), table.lines.end(),
                                       [](const TableLine &l) { return l.commented; });
    if (isGlyphSize(lineSize) && sameLines && commented)
        return bySize(lineSize);
    if (table.allInGroups && !table.groups.empty() && isGlyphSize(table.groups.front()) &&
        std::all_of(table.groups.begin(), table.groups.end(),
                    [&](std::size_t size) { return size == table.groups.front(); }))
        return bySize(table.groups.front());

    const bool columns = table.total % kGlyphColumns == 0;
    const bool rows = table.total % kGlyphRows == 0;
    // A row of 5 pixels holds at most 31: a larger number settles it.
    if (columns && (!rows || table.largest > 31))
        return ByteLayout::Columns;
    if (rows && !columns)
        return ByteLayout::Rows;
    const std::string count = std::to_string(table.total) + " numbers";
    if (columns)
        return failure(lineText(table.line) + count +
                       " make glyphs of 5 columns and of 8 rows alike: use --layout");
    return failure(lineText(table.line) + count +
                   " make neither glyphs of 5 columns nor of 8 rows");
}

/// One glyph's numbers, read in `layout`.
Result<Glyph> glyphOf(const SourceTable &table, std::size_t first, ByteLayout layout)
{
    Glyph glyph{};
    if (layout == ByteLayout::Columns) {
        std::copy_n(table.values.begin() + std::ptrdiff_t(first), kGlyphColumns, glyph.begin());
        return glyph;
    }
    for (int r = 0; r < kGlyphRows; ++r) {
        const std::size_t at = first + std::size_t(r);
        const std::uint8_t row = table.values[at];
        if (row > 31) {
            const auto line = std::find_if(table.lines.rbegin(), table.lines.rend(),
                                           [&](const TableLine &l) { return l.first <= at; });
            return failure(lineText(line->line) + std::to_string(row) +
                           " is above 31, wider than a row of 5 pixels");
        }
        for (int c = 0; c < kGlyphColumns; ++c) {
            if (row & (1U << (kGlyphColumns - 1 - c)))
                glyph[std::size_t(c)] |= std::uint8_t(1U << r);
        }
    }
    return glyph;
}

/// A character LCD's custom characters: an array declared `[8]`, or `[N][8]` and `[][8]`
/// of one glyph per row group.
bool isCharacterArray(const SourceTable &table)
{
    const bool rowGroups = table.bounds.size() == 2 && table.bounds[1] == std::size_t(kGlyphRows);
    return table.error.empty() && table.total > 0 &&
           (table.total == std::size_t(kGlyphRows) || (rowGroups && table.total % kGlyphRows == 0));
}

struct PlacedGlyph
{
    Glyph glyph;
    std::string description;
};

/// The glyphs of one table: each line that holds one glyph's numbers and a comment describes
/// it; a table of one glyph without one is described by its name. The comments are moved out
/// of the table.
Result<void> tableGlyphs(SourceTable &table, ByteLayout layout, std::vector<PlacedGlyph> &glyphs)
{
    // The caller has checked that the numbers make whole glyphs, all of them kept.
    const std::size_t size = std::size_t(glyphSize(layout));
    const std::size_t count = table.total / size;
    const std::size_t start = glyphs.size();
    for (std::size_t g = 0; g < count; ++g) {
        Result<Glyph> glyph = glyphOf(table, g * size, layout);
        if (!glyph)
            return failure(glyph.error());
        glyphs.push_back({glyph.value(), {}});
    }
    bool described = false;
    for (TableLine &line : table.lines) {
        if (line.commented && line.count == size && line.first % size == 0) {
            glyphs[start + line.first / size].description = std::move(line.comment);
            described = true;
        }
    }
    if (count == 1 && !described)
        glyphs[start].description = table.name;
    if (table.bounds.size() == 2 && table.bounds[1] == std::size_t(kGlyphRows)) {
        for (std::size_t g = 0; g < count; ++g) {
            if (glyphs[start + g].description.empty())
                glyphs[start + g].description = table.name + "[" + std::to_string(g) + "]";
        }
    }
    return {};
}

/// The tables a read needs, kept while the file is scanned: the chosen one, and the 8-number
/// tables that follow it.
struct ChosenTables
{
    std::optional<SourceTable> chosen;
    std::vector<SourceTable> following;
    std::size_t followingCount = 0;
    std::optional<SourceTable> firstEmpty;
    std::vector<std::string> names;
};

} // namespace

Result<FontModel> readSourceTable(const std::string &bytes, const OptionValues &options,
                                  SourceLanguage language)
{
    const std::string wanted = optionValue(options, "table", {});
    const ImportLayout layoutChoice =
        valueNamed(kImportLayoutNames, optionValue(options, "layout", "auto"), ImportLayout::Auto);
    const std::string firstText = optionValue(options, "first", "0");
    const std::optional<long long> firstValue = optionNumber(firstText);
    if (!firstValue || *firstValue > kLastPosition)
        return failure("The first position must be 0 .. 255, not \"" + quotedToken(firstText) +
                       "\"");
    const int first = int(*firstValue);
    Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    Conditionals conditionals(std::move(macros).value());

    ChosenTables kept;
    const bool multiple = wanted.empty() && layoutChoice != ImportLayout::Columns;
    const Result<void> scanned = scanSourceTables(
        bytes, language,
        [&](SourceTable &&table) {
            if (kept.names.size() < 8)
                kept.names.push_back(table.name.empty() ? "unnamed" : quotedToken(table.name));
            if (!wanted.empty()) {
                if (!kept.chosen && table.name == wanted)
                    kept.chosen = std::move(table);
            } else if (!kept.chosen) {
                if (table.total > 0 || !table.error.empty())
                    kept.chosen = std::move(table);
                // A label without data lines is code, not an empty table.
                else if (!kept.firstEmpty && language == SourceLanguage::C)
                    kept.firstEmpty = std::move(table);
            } else if (multiple && isCharacterArray(table)) {
                kept.followingCount += table.total / kGlyphRows;
                if (kept.following.size() < std::size_t(kGlyphPositions))
                    kept.following.push_back(std::move(table));
            }
        },
        language == SourceLanguage::C ? &conditionals : nullptr);
    if (!scanned)
        return failure(scanned.error());

    const std::string what = language == SourceLanguage::C ? "array" : "table";
    if (!kept.chosen) {
        if (!wanted.empty()) {
            std::string known;
            for (const std::string &name : kept.names)
                known += (known.empty() ? " (" : ", ") + name;
            return failure("No " + what + " named " + quotedToken(wanted) +
                           (known.empty() ? "" : known + ")"));
        }
        if (kept.firstEmpty)
            return failure(lineText(kept.firstEmpty->line) + "the " + what + " " +
                           quotedToken(kept.firstEmpty->name) + " is empty");
        return failure(language == SourceLanguage::C
                           ? "No array initialiser of numbers"
                           : "No data lines of numbers (.db, .byte, db or .data)");
    }
    SourceTable &table = *kept.chosen;
    if (!table.error.empty())
        return failure(table.error);
    if (table.total == 0)
        return failure(lineText(table.line) + "the " + what + " " + quotedToken(table.name) +
                       " is empty");

    const auto fits = [&](std::size_t count) -> Result<void> {
        if (std::size_t(first) + count <= std::size_t(kGlyphPositions))
            return {};
        return failure(std::to_string(count) + " glyphs do not fit from position " +
                       std::to_string(first));
    };
    std::vector<PlacedGlyph> glyphs;
    if (multiple && isCharacterArray(table) &&
        (kept.followingCount > 0 || table.total > std::size_t(kGlyphRows))) {
        if (Result<void> fit = fits(table.total / kGlyphRows + kept.followingCount); !fit)
            return failure(fit.error());
        Result<void> made = tableGlyphs(table, ByteLayout::Rows, glyphs);
        for (std::size_t k = 0; made && k < kept.following.size(); ++k)
            made = tableGlyphs(kept.following[k], ByteLayout::Rows, glyphs);
        if (!made)
            return failure(made.error());
    } else {
        ByteLayout layout =
            layoutChoice == ImportLayout::Rows ? ByteLayout::Rows : ByteLayout::Columns;
        if (layoutChoice == ImportLayout::Auto) {
            const Result<ByteLayout> automatic = automaticLayout(table);
            if (!automatic)
                return failure(automatic.error());
            layout = automatic.value();
        }
        const std::size_t size = std::size_t(glyphSize(layout));
        if (table.total % size != 0)
            return failure(lineText(table.line) + std::to_string(table.total) +
                           " numbers are not whole glyphs of " +
                           (layout == ByteLayout::Columns ? "5 columns" : "8 rows"));
        if (Result<void> fit = fits(table.total / size); !fit)
            return failure(fit.error());
        if (Result<void> made = tableGlyphs(table, layout, glyphs); !made)
            return failure(made.error());
    }

    FontModel font;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        font.setGlyph(first + int(g), glyphs[g].glyph);
        font.Descriptions[std::size_t(first) + g] = std::move(glyphs[g].description);
    }
    return font;
}

FormatOption importLayoutOption()
{
    return {"layout",
            "How numbers make glyphs: columns (5 a glyph), rows (8 a glyph) or auto (by the "
            "table)",
            "auto", namesOf(kImportLayoutNames)};
}

FormatOption firstPositionOption()
{
    FormatOption first{"first", "Position of the table's first glyph", "0", {}};
    first.minimum = 0;
    first.maximum = kLastPosition;
    return first;
}

FormatOption headerSkipOption()
{
    FormatOption skip{"skip",
                      "Numbers (bytes, in a binary) before the first glyph (default: those of "
                      "a header the reader knows, else none)",
                      {},
                      {}};
    skip.minimum = 0;
    skip.maximum = 1 << 26;
    return skip;
}

FormatOption tableChoiceOption()
{
    return {"table", "Array or label of the table to read (default: the first)", {}, {}};
}

std::vector<FormatOption> sourceTableReadOptions()
{
    return {importLayoutOption(), firstPositionOption(), tableChoiceOption()};
}

} // namespace quillgrid
