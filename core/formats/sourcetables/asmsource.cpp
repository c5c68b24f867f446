/*
 * Writes a range of glyphs as an assembler data table, one directive line per glyph with its
 * description as the comment, and passes reading on to the shared source table reader. For an
 * export, writeAsmSourceText() settles range and name first, so a bad option fails before any
 * output, then fills the options for writeAsmSource(). That builds each data line and tells
 * writeAsmComment() its length, which decides where a long description is broken.
 */
#include "core/formats/sourcetables/asmsource.h"

#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/sourcetables/sourcetable.h"
#include "core/model/texts.h"

#include <algorithm>

namespace quillgrid {

namespace {

// Fills directive, numbers and layout only; the table name, first position and count stay at their
// defaults until the caller sets them.
AsmSourceOptions asmSourceOptions(const OptionValues &values)
{
    const AsmSourceOptions defaults;
    AsmSourceOptions options;
    options.directive =
        valueNamed(kAsmDirectiveNames, optionValue(values, "directive", {}), defaults.directive);
    options.numbers =
        valueNamed(kAsmNumbersNames, optionValue(values, "numbers", {}), defaults.numbers);
    options.layout =
        valueNamed(kByteLayoutNames, optionValue(values, "layout", {}), defaults.layout);
    return options;
}

Result<void> writeAsmSourceText(std::ostream &out, const FontModel &font,
                                const OptionValues &values)
{
    const Result<PositionRange> range = tableRange(font, values);
    if (!range)
        return failure(range.error());
    const Result<std::string> name = sourceName(values, AsmSourceOptions().tableName);
    if (!name)
        return failure(name.error());
    AsmSourceOptions options = asmSourceOptions(values);
    options.tableName = name.value();
    options.first = range.value().first;
    options.count = range.value().size();
    writeAsmSource(out, font, options);
    return {};
}

Result<FontModel> readAsmSourceText(const std::string &bytes, const OptionValues &values)
{
    return readSourceTable(bytes, values, SourceLanguage::Assembler);
}

/// The longest line avra takes: it refuses one of 4096 bytes or more ("Line too long").
constexpr std::size_t kLongestLine = 4095;
/// A comment line of its own: its start, then the text.
const char kCommentLine[] = "\n; ";

// UTF-8 continuation bytes have the form 10xxxxxx. Of the two bytes C3 A9, A9 masks to 0x80 and is
// one, while C3 masks to 0xC0 and starts the character.
bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/**
 * Writes `description` as the comment of a line that already holds `used` bytes. What does not
 * fit goes on comment lines of their own after it, each piece cut between UTF-8 characters and
 * guarded as commentText() guards a whole comment, so that no line splices into the next.
 */
void writeAsmComment(std::ostream &out, const std::string &description, std::size_t used)
{
    std::size_t start = 0;
    // One byte is kept for the guard commentText() may add.
    std::size_t room = kLongestLine - used - 1;
    for (;;) {
        std::size_t end = std::min(description.size(), start + room);
        // description[end] would open the next piece; while it is a continuation byte, the cut
        // lies inside a character and moves back. Three steps are enough, as a UTF-8 character has
        // at most three such bytes. Keeping end above start + 1 leaves at least one byte in the
        // piece, so the loop advances even through malformed text.
        for (int back = 0; back < 3 && end < description.size() && end > start + 1 &&
                           isUtf8Continuation(description[end]);
             ++back)
            --end;
        out << commentText(description.substr(start, end - start), SpliceRules::Backslash);
        if (end == description.size())
            return;
        out << kCommentLine;
        start = end;
        // The size of kCommentLine includes the line feed, which ends the previous line, and the
        // terminating zero. Without these two, "; " takes 2 bytes, leaving 4092 for each further
        // piece.
        room = kLongestLine - (sizeof kCommentLine - 2) - 1;
    }
}

} // namespace

std::string asmNumber(std::uint8_t byte, AsmNumbers numbers)
{
    const std::string digits = hexDigits(byte);
    if (numbers == AsmNumbers::HexPrefix)
        return "0x" + digits;
    // Letters of either case sort after '9' in ASCII, so this one comparison finds a leading A to
    // F.
    return (digits[0] > '9' ? "0" : "") + digits + 'h';
}

bool writeAsmSource(std::ostream &out, const FontModel &font, const AsmSourceOptions &options)
{
    out << exportBanner("; ");
    out << options.tableName << ":\n";

    const std::string directive = nameOf(kAsmDirectiveNames, options.directive);
    const int first = std::clamp(options.first, 0, kLastPosition);
    // The count is cut to what remains after `first`: from 250 with a count of 20, min(20, 6)
    // gives an end of 256, one past the last glyph.
    const int end = first + std::min(tableGlyphCount(font, options.count), kGlyphPositions - first);
    for (int g = first; g < end; ++g) {
        if (g > first)
            out << '\n';
        std::string line = directive + ' ';
        const std::vector<std::uint8_t> bytes = glyphBytes(font.glyph(g), options.layout);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            line += asmNumber(bytes[i], options.numbers) + (i < bytes.size() - 1 ? ", " : "  ");
        line += "; ";
        out << line;
        writeAsmComment(out, font.Descriptions[std::size_t(g)], line.size());
    }
    // A stream that has failed stays failed, so one test here covers the writes above.
    return bool(out);
}

FontFormat asmSourceFormat()
{
    const AsmSourceOptions defaults;
    FontFormat format;
    format.name = "asm";
    format.title = "assembler";
    format.description = "Assembler data table, as the editor's ASM export";
    format.suffixes = {".asm", ".inc", ".def", ".s", ".S"};
    format.uses = ExportUse | ImportUse;
    format.options = {
        tableNameOption(defaults.tableName),
        tableCountOption(),
        tableFirstOption(),
        tableLastOption(),
        tableLayoutOption(defaults.layout),
        {"directive", "Data directive", nameOf(kAsmDirectiveNames, defaults.directive),
         namesOf(kAsmDirectiveNames)},
        {"numbers", "Number style", nameOf(kAsmNumbersNames, defaults.numbers),
         namesOf(kAsmNumbersNames)},
    };
    format.readOptions = sourceTableReadOptions();
    format.read = readAsmSourceText;
    format.writeTo = writeAsmSourceText;
    return format;
}

} // namespace quillgrid
