#include "core/formats/sourcetables/sourcetable.h"

#include "core/formats/firstcode/firstcode.h"
#include "core/formats/firstcode/glyphcomment.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/description.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace quillgrid {

namespace {

/// A leading "0x41" that names the glyph's own position, as the QMK and Zephyr exports write
/// it, is no part of its description.

/// The position a line's comment names by a leading "0x41", as the QMK and Zephyr exports
/// write it.
std::optional<int> commentPosition(const std::string &comment)
{
    if (comment.size() < 4 || comment[0] != '0' || (comment[1] | 0x20) != 'x' ||
        hexDigitValue(comment[2]) < 0 || hexDigitValue(comment[3]) < 0 ||
        (comment.size() > 4 && comment[4] != ' '))
        return std::nullopt;
    return hexDigitValue(comment[2]) * 16 + hexDigitValue(comment[3]);
}

/// The position of the first glyph when every line of the table holds one glyph and a comment
/// that names its position, counting up by one.
std::optional<int> commentedFirst(const SourceTable &table, const TableReading &reading)
{
    const std::size_t size = importGlyphSize(reading.layout, reading.box);
    std::optional<int> first;
    for (const TableLine &line : table.lines) {
        if (line.first < reading.skip)
            continue;
        const std::optional<int> named = commentPosition(line.comment);
        const int g = int((line.first - reading.skip) / size);
        if (!line.commented || line.count != size || !named || *named < g ||
            (first && *first != *named - g))
            return std::nullopt;
        first = *named - g;
    }
    return first;
}

/// The glyph of `reading` that a line holds alone, with a comment that describes it.
std::optional<std::size_t> describedGlyph(const TableLine &line, const TableReading &reading)
{
    const std::size_t size = importGlyphSize(reading.layout, reading.box);
    if (!line.commented || line.count != size || line.first < reading.skip ||
        (line.first - reading.skip) % size != 0)
        return std::nullopt;
    return (line.first - reading.skip) / size;
}

/// The first code that the file's evidence gives the glyphs of `reading`, with a note of it, or
/// `fallback` (see decideFirstCode()).
int evidentFirst(const SourceTable &table, const TableReading &reading, const std::string &bytes,
                 int fallback)
{
    if (reading.count >= std::size_t(kGlyphPositions))
        return fallback;
    const Result<std::vector<Glyph>> glyphs = readingGlyphs(table, reading, fallback);
    if (!glyphs)
        return fallback;
    std::vector<std::string_view> comments(glyphs.value().size());
    for (const TableLine &line : table.lines) {
        if (const std::optional<std::size_t> g = describedGlyph(line, reading);
            g && *g < comments.size())
            comments[*g] = line.comment;
    }
    const FirstCodeDecision decision =
        decideFirstCode(glyphs.value(), comments, namedFirstCodes(bytes), fallback);
    if (!decision.note.empty())
        addImportNote(decision.note);
    return decision.first.value_or(fallback);
}

/// An array of a character LCD's custom characters, `name[N][8]` or `name[][8]`: one glyph
/// per row group.
bool isRowGroupArray(const SourceTable &table)
{
    return table.error.empty() && table.bounds.size() == 2 &&
           table.bounds[1] == std::size_t(kGlyphRows) && table.total > 0 &&
           table.total % kGlyphRows == 0;
}

/// The row groups of such an array as tables of their own, named `name[i]`, each with the
/// lines that hold its numbers.
std::vector<SourceTable> rowGroupsOf(const SourceTable &table)
{
    std::vector<SourceTable> groups;
    const std::size_t size = kGlyphRows;
    for (std::size_t at = 0; at + size <= table.values.size(); at += size) {
        SourceTable group;
        group.name = table.name + "[" + std::to_string(at / size) + "]";
        group.line = table.line;
        group.total = size;
        group.values.assign(table.values.begin() + std::ptrdiff_t(at),
                            table.values.begin() + std::ptrdiff_t(at + size));
        group.largest = *std::max_element(group.values.begin(), group.values.end());
        group.groups = {size};
        group.bounds = {size};
        for (const TableLine &line : table.lines) {
            if (line.first >= at && line.first + line.count <= at + size) {
                TableLine inGroup = line;
                inGroup.first -= at;
                if (group.lines.empty())
                    group.line = line.line;
                group.lines.push_back(std::move(inGroup));
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

struct PlacedGlyph
{
    Glyph glyph;
    std::string description;
};

/// The glyphs of one table as `reading` takes them, the first at `position`: each line that
/// holds one glyph's numbers and a comment describes it; a table of one glyph without one is
/// described by its name. The comments are moved out of the table. With `positionComments`
/// (the QMK and Zephyr exports' tables), a comment starts with its glyph's position, which is
/// no part of the description.
Result<void> tableGlyphs(SourceTable &table, const TableReading &reading, int position,
                         bool positionComments, std::vector<PlacedGlyph> &glyphs)
{
    const Result<std::vector<Glyph>> read = readingGlyphs(table, reading, position);
    if (!read)
        return failure(read.error());
    const std::size_t start = glyphs.size();
    for (const Glyph &glyph : read.value())
        glyphs.push_back({glyph, {}});
    bool described = false;
    for (TableLine &line : table.lines) {
        if (const std::optional<std::size_t> at = describedGlyph(line, reading)) {
            std::string &description = glyphs[start + *at].description;
            description = std::move(line.comment);
            if (positionComments && commentPosition(description) == position + int(*at))
                description.erase(0, std::min<std::size_t>(5, description.size()));
            described = true;
        }
    }
    if (reading.count == 1 && !described)
        glyphs[start].description = table.name;
    if (table.bounds.size() == 2 && table.bounds[1] == std::size_t(kGlyphRows)) {
        for (std::size_t g = 0; g < reading.count; ++g) {
            if (glyphs[start + g].description.empty())
                glyphs[start + g].description = table.name + "[" + std::to_string(g) + "]";
        }
    }
    return {};
}

/// How a message names a table: "array font", "table init", "an unnamed table at line 3".
std::string tableTitle(const SourceTable &table, SourceLanguage language)
{
    if (table.name.empty())
        return "an unnamed table at line " + std::to_string(table.line);
    return (language == SourceLanguage::C ? "array " : "table ") + quotedToken(table.name);
}

/// Where a table of one glyph holds rows: 8 numbers, or in assembler 7 (a label per glyph of
/// 5 x 7, the bottom row blank).
bool oneGlyphOfRows(const SourceTable &table, SourceLanguage language)
{
    return table.error.empty() &&
           (table.total == std::size_t(kGlyphRows) ||
            (language == SourceLanguage::Assembler && table.total == std::size_t(kGlyphRows - 1)));
}

/// The bit order of tables of one glyph each: rows when no number is above 31 (custom
/// characters of a character LCD), else rows-msb when no number has bits 2 .. 0.
Result<ImportLayout> oneGlyphLayout(const std::vector<SourceTable> &tables)
{
    bool rows = true;
    bool msb = true;
    bool lit = false;
    for (const SourceTable &table : tables) {
        for (const std::uint8_t v : table.values) {
            rows = rows && v <= 31;
            msb = msb && (v & 0x07) == 0;
            lit = lit || v != 0;
        }
    }
    if (rows && msb && lit)
        return failure(std::to_string(tables.size()) +
                       " tables of one glyph each make rows from bit 4 and from bit 7 alike: use "
                       "--layout rows or rows-msb");
    return rows || !msb ? ImportLayout::Rows : ImportLayout::RowsMsb;
}

/// The tables a read needs, kept while the file is scanned: the chosen one (--table's, or the
/// first that makes glyphs), the tables of one glyph each, and what the others were.
struct ChosenTables
{
    std::optional<SourceTable> chosen;
    TableReading reading;
    std::vector<std::string> glyphTables;
    std::size_t glyphTableCount = 0;
    std::vector<SourceTable> oneGlyph;
    std::size_t oneGlyphCount = 0;
    /// Notes of the tables of one glyph that make none, for when they are not read together.
    std::vector<std::string> oneGlyphRefusals;
    std::size_t oneGlyphRefusalCount = 0;
    /// Whether the first table that makes glyphs, or holds one glyph's rows, is of one glyph.
    std::optional<bool> firstOneGlyph;
    std::optional<std::string> firstRefusal;
    /// Tables left out, as notes, and the reading of those that would make glyphs.
    std::vector<std::string> leftOut;
    std::size_t leftOutCount = 0;
    std::optional<SourceTable> firstEmpty;
    std::vector<std::string> names;
    /// Whether the scan ended early, at a table after more than 256 of those that decide the
    /// read (tables of one glyph each, or tables that make glyphs), so that the counts stop
    /// there.
    bool endedEarly = false;

    /// Whether the tables so far decide the read, as a refusal, whatever follows them: more
    /// than 256 tables of one glyph each, or more than 256 that make glyphs when the first of
    /// them is not of one glyph.
    bool decided() const
    {
        return firstOneGlyph &&
               (*firstOneGlyph ? oneGlyphCount : glyphTableCount) > std::size_t(kGlyphPositions);
    }
    /// How a message counts `count` tables or glyphs: "more than 256" once the scan has ended
    /// early.
    std::string counted(std::size_t count) const
    {
        return endedEarly ? "more than " + std::to_string(kGlyphPositions) : std::to_string(count);
    }
};

/// `count` glyphs fit from `first` on; a failure counts them as `counted` (see
/// ChosenTables::counted()), else by their number.
Result<void> fits(int first, std::size_t count, std::string counted = {})
{
    if (std::size_t(first) + count <= std::size_t(kGlyphPositions))
        return {};
    return failure((counted.empty() ? std::to_string(count) : counted) +
                   " glyphs do not fit from position " + std::to_string(first));
}

/// Where Zephyr's FONT_ENTRY_DEFINE(name, 5, 8, caps, data, first, last) declares the table
/// `data` as a font: its first and last codes.
std::optional<PositionRange> fontEntryOf(const std::string &bytes, const std::string &data)
{
    if (data.empty() || bytes.find("FONT_ENTRY_DEFINE") == std::string::npos)
        return std::nullopt;
    Lexer lexer(bytes, SourceLanguage::C, [](int, std::string) {});
    std::vector<std::vector<Token>> arguments;
    int state = 0; // 0: looking, 1: after the name, 2: inside the parentheses
    for (Token token = lexer.next(); token.kind != TokenKind::End && token.kind != TokenKind::Error;
         token = lexer.next()) {
        if (token.kind == TokenKind::LineEnd)
            continue;
        const bool punctuation = token.kind == TokenKind::Punctuation;
        if (state == 0) {
            state = token.kind == TokenKind::Identifier && token.text == "FONT_ENTRY_DEFINE";
            if (state == 1)
                arguments.assign(1, {});
        } else if (state == 1) {
            state = punctuation && token.text == "(" ? 2 : 0;
        } else if (punctuation && token.text == ",") {
            arguments.emplace_back();
        } else if (!(punctuation && token.text == ")")) {
            arguments.back().push_back(token);
        } else {
            state = 0;
            const auto number = [&](std::size_t k) -> std::optional<std::uint32_t> {
                if (arguments[k].size() != 1 || arguments[k][0].kind != TokenKind::Number)
                    return std::nullopt;
                return cNumber(arguments[k][0].text);
            };
            if (arguments.size() != 7 || arguments[4].size() != 1 || arguments[4][0].text != data ||
                number(1) != std::uint32_t(kGlyphColumns) || !number(2) ||
                (*number(2) != 7 && *number(2) != 8) || !number(5) || !number(6) ||
                *number(5) > *number(6) || *number(6) > std::uint32_t(kLastPosition))
                continue;
            return PositionRange{int(*number(5)), int(*number(6))};
        }
    }
    return std::nullopt;
}

} // namespace

Result<FontModel> readSourceTable(const std::string &bytes, const OptionValues &options,
                                  SourceLanguage language, const IncludeResolver *includes)
{
    const std::string wanted = optionValue(options, "table", {});
    const ImportLayout layoutChoice =
        valueNamed(kImportLayoutNames, optionValue(options, "layout", "auto"), ImportLayout::Auto);
    const Result<GlyphBox> boxChoice = glyphBoxOf(options, layoutChoice);
    if (!boxChoice)
        return failure(boxChoice.error());
    const GlyphBox &box = boxChoice.value();
    std::optional<int> chosenFirst;
    if (options.count("first")) {
        const std::string firstText = options.at("first");
        const std::optional<long long> firstValue = optionNumber(firstText);
        if (!firstValue || *firstValue > kLastPosition)
            return failure("The first position must be 0 .. 255, not \"" + quotedToken(firstText) +
                           "\"");
        chosenFirst = int(*firstValue);
    }
    std::optional<std::size_t> skip;
    if (options.count("skip")) {
        const std::optional<long long> skipValue = optionNumber(options.at("skip"));
        if (!skipValue || *skipValue > headerSkipOption().maximum)
            return failure("--skip must be 0 .. " + std::to_string(headerSkipOption().maximum) +
                           ", not \"" + quotedToken(options.at("skip")) + "\"");
        skip = std::size_t(*skipValue);
    }
    Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    Conditionals conditionals(std::move(macros).value());

    ChosenTables kept;
    const bool multiple = wanted.empty() && !skip && box == GlyphBox{} &&
                          (layoutChoice == ImportLayout::Auto ||
                           layoutChoice == ImportLayout::Rows ||
                           layoutChoice == ImportLayout::RowsMsb);
    const auto leaveOut = [&](const SourceTable &table, const std::string &why) {
        if (kept.leftOut.size() < 8)
            kept.leftOut.push_back(tableTitle(table, language) + " not read: " + why);
        ++kept.leftOutCount;
    };
    const auto take = [&](SourceTable &&table) {
        if (kept.names.size() < 8)
            kept.names.push_back(table.name.empty() ? "unnamed" : quotedToken(table.name));
        if (!wanted.empty()) {
            if (!kept.chosen && table.name == wanted)
                kept.chosen = std::move(table);
            return;
        }
        if (table.total == 0 && table.error.empty()) {
            // A label without data lines is code, not an empty table.
            if (!kept.firstEmpty && language == SourceLanguage::C)
                kept.firstEmpty = std::move(table);
            return;
        }
        // A reason is wanted for the first refusal and for the notes.
        const bool oneGlyph = multiple && oneGlyphOfRows(table, language);
        const bool explain =
            !kept.firstRefusal || (oneGlyph ? kept.oneGlyphRefusals : kept.leftOut).size() < 8;
        Result<TableReading> reading = table.error.empty()
                                           ? tableReading(table, layoutChoice, skip, explain, box)
                                           : Result<TableReading>(failure(table.error));
        if (!kept.firstOneGlyph && (reading || oneGlyph))
            kept.firstOneGlyph = oneGlyph;
        if (oneGlyph) {
            if (kept.oneGlyph.size() < std::size_t(kGlyphPositions))
                kept.oneGlyph.push_back(table);
            ++kept.oneGlyphCount;
        }
        if (!reading) {
            if (!kept.firstRefusal)
                kept.firstRefusal = reading.error();
            // One of a table per glyph is read with the others, when there are others.
            if (oneGlyph) {
                if (kept.oneGlyphRefusals.size() < 8)
                    kept.oneGlyphRefusals.push_back(tableTitle(table, language) +
                                                    " not read: " + reading.error());
                ++kept.oneGlyphRefusalCount;
            } else {
                leaveOut(table, reading.error());
            }
            return;
        }
        if (kept.glyphTables.size() < 8)
            kept.glyphTables.push_back(quotedToken(table.name.empty() ? "unnamed" : table.name) +
                                       " (line " + std::to_string(table.line) + ")");
        if (++kept.glyphTableCount == 1) {
            kept.reading = reading.value();
            kept.chosen = std::move(table);
        } else if (!oneGlyph) {
            leaveOut(table, std::to_string(reading.value().count) + " glyphs of " +
                                nameOf(kImportLayoutNames, reading.value().layout));
        }
    };
    const Result<void> scanned = scanSourceTables(
        bytes, language,
        [&](SourceTable &&wide) {
            // Words of 16 bits are for --word 16: a table of bytes has none.
            SourceTable table = box.word == 16 ? std::move(wide) : byteTable(std::move(wide));
            // Nothing after them changes a refusal: the scan ends at the next table.
            if (kept.decided()) {
                kept.endedEarly = true;
                return false;
            }
            // Custom characters as `name[N][8]` or `name[][8]` are tables of one glyph each,
            // all counted, though only those of 256 glyphs are kept.
            if (multiple && isRowGroupArray(table)) {
                std::vector<SourceTable> groups = rowGroupsOf(table);
                for (SourceTable &group : groups)
                    take(std::move(group));
                kept.oneGlyphCount += table.total / std::size_t(kGlyphRows) - groups.size();
            } else {
                take(std::move(table));
            }
            return true;
        },
        language == SourceLanguage::C ? &conditionals : nullptr, includes);
    if (!scanned)
        return failure(scanned.error());

    const std::string what = language == SourceLanguage::C ? "array" : "table";
    std::vector<PlacedGlyph> glyphs;
    int first = chosenFirst.value_or(0);
    if (kept.oneGlyphCount >= 2 && kept.firstOneGlyph.value_or(false)) {
        // A table per glyph: custom characters of a character LCD, or a label per glyph.
        if (kept.chosen && !oneGlyphOfRows(*kept.chosen, language))
            leaveOut(*kept.chosen, std::to_string(kept.reading.count) + " glyphs of " +
                                       nameOf(kImportLayoutNames, kept.reading.layout));
        if (Result<void> fit = fits(first, kept.oneGlyphCount, kept.counted(kept.oneGlyphCount));
            !fit)
            return failure(fit.error());
        ImportLayout layout = layoutChoice;
        if (layout == ImportLayout::Auto) {
            const Result<ImportLayout> automatic = oneGlyphLayout(kept.oneGlyph);
            if (!automatic)
                return failure(automatic.error());
            layout = automatic.value();
        }
        for (SourceTable &table : kept.oneGlyph) {
            Result<Glyph> glyph = rowsGlyph(table, 0, table.total, layout);
            if (!glyph)
                return failure(glyph.error());
            std::string description = table.name;
            for (TableLine &line : table.lines) {
                if (line.commented && line.count == table.total)
                    description = std::move(line.comment);
            }
            glyphs.push_back({glyph.value(), std::move(description)});
        }
    } else {
        for (std::string &note : kept.oneGlyphRefusals) {
            if (kept.leftOut.size() < 8)
                kept.leftOut.push_back(std::move(note));
        }
        kept.leftOutCount += kept.oneGlyphRefusalCount;
        if (!kept.chosen) {
            if (!wanted.empty()) {
                std::string known;
                for (const std::string &name : kept.names)
                    known += (known.empty() ? " (" : ", ") + name;
                return failure("No " + what + " named " + quotedToken(wanted) +
                               (known.empty() ? "" : known + ")"));
            }
            if (kept.firstRefusal)
                return failure(*kept.firstRefusal);
            if (kept.firstEmpty)
                return failure(lineText(kept.firstEmpty->line) + "the " + what + " " +
                               quotedToken(kept.firstEmpty->name) + " is empty");
            return failure(language == SourceLanguage::C
                               ? "No array initialiser of numbers"
                               : "No data lines of numbers (.db, .byte, db, .data, dt or retlw)");
        }
        if (kept.glyphTableCount > 1) {
            std::string names;
            for (const std::string &name : kept.glyphTables)
                names += (names.empty() ? "" : ", ") + name;
            if (kept.glyphTableCount > kept.glyphTables.size())
                names += ", ...";
            return failure(kept.counted(kept.glyphTableCount) + " " + what +
                           "s make glyphs: " + names + ": use --table");
        }
        SourceTable &table = *kept.chosen;
        if (!wanted.empty()) {
            if (!table.error.empty())
                return failure(table.error);
            if (table.total == 0)
                return failure(lineText(table.line) + "the " + what + " " +
                               quotedToken(table.name) + " is empty");
            Result<TableReading> reading = tableReading(table, layoutChoice, skip, true, box);
            if (!reading)
                return failure(reading.error());
            kept.reading = reading.value();
        }
        const TableReading &reading = kept.reading;
        if (!chosenFirst && reading.first)
            first = *reading.first;
        const std::optional<PositionRange> entry =
            language == SourceLanguage::C ? fontEntryOf(bytes, table.name) : std::nullopt;
        if (!chosenFirst && entry && std::size_t(entry->size()) == reading.count)
            first = entry->first;
        else if (!chosenFirst && !reading.first) {
            const std::optional<int> commented = commentedFirst(table, reading);
            first = commented ? *commented : evidentFirst(table, reading, bytes, first);
        }
        if (Result<void> fit = fits(first, reading.count); !fit)
            return failure(fit.error());
        // A C export writes a description as it is, "0x41 A" too; only the tables of six a
        // line and of a Zephyr font entry begin each comment with the glyph's position.
        const bool positionComments = entry || reading.layout == ImportLayout::Columns6;
        if (Result<void> made = tableGlyphs(table, reading, first, positionComments, glyphs);
            !made)
            return failure(made.error());
        if (!reading.header.empty())
            addImportNote(reading.header);
    }

    for (std::string &note : kept.leftOut)
        addImportNote(std::move(note));
    if (kept.leftOutCount > kept.leftOut.size())
        addImportNote("and " + std::to_string(kept.leftOutCount - kept.leftOut.size()) + " more " +
                      what + "s not read");
    FontModel font;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        font.setGlyph(first + int(g), glyphs[g].glyph);
        font.Descriptions[std::size_t(first) + g] =
            unquotedDescription(oneLineDescription(std::move(glyphs[g].description)));
    }
    return font;
}

FormatOption importLayoutOption()
{
    return {"layout",
            "How numbers make glyphs: columns (a number a column, bit 0 the top), columns-msb (bit "
            "7 the top), columns6 (6, one column blank), rows (a number a row, bit width - 1 "
            "leftmost), rows-msb (bit 7 leftmost), rows-lsb (bit 0 leftmost), stream-msb or "
            "stream-lsb (pixels row by row across numbers, high or low bit first) or auto (by "
            "the table)",
            "auto", namesOf(kImportLayoutNames)};
}

FormatOption firstPositionOption()
{
    FormatOption first{"first",
                       "Position of the table's first glyph (default: the first code its header "
                       "names, else the one its constants, comments and shapes agree on, else 0)",
                       {},
                       {}};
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
    return {importLayoutOption(), boxWidthOption(),   boxHeightOption(), wordOption(),
            firstPositionOption(), headerSkipOption(), tableChoiceOption()};
}

} // namespace quillgrid
