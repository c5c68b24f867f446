/*
 * Writes the used glyphs of a font as readable text and reads such text back. Each glyph is a
 * block, a line with position and description followed by eight rows of five characters, and a
 * count line closes the text. The writer escapes the description bytes that would not survive or
 * show plainly, and headerPosition() undoes this. The reader works through TextLines, whose line
 * number goes into its messages, and refuses malformed blocks, repeated positions and a wrong
 * count. A missing count line only leaves an import note.
 */
#include "core/formats/quillgrid/fonttext.h"

#include "core/formats/importnotes.h"
#include "core/formats/writtentext.h"
#include "core/model/description.h"
#include "core/model/usage.h"
#include "core/model/utf8.h"
#include "core/model/visibletext.h"

#include <optional>

namespace quillgrid {

namespace {

/// Blank characters that editors trim from the end of a line: the space, and the other
/// Unicode spaces and the byte order mark that a "\s" of their patterns takes.
bool isTrimmedBlank(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

/// Where the blanks that end `text` begin; its size when it ends in none.
std::size_t trailingBlanks(const std::string &text)
{
    // The end of the last character that is no blank. "A" and two spaces give 1; a lone space
    // gives 0, so that all of it is escaped; "a b" gives its size, 3.
    std::size_t blanks = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const std::optional<char32_t> character = decodeUtf8(text, i);
        // A byte that is not valid UTF-8 is stepped over alone and counts as no blank, whatever
        // decodeUtf8() did to the index.
        if (!character)
            i = at + 1;
        if (!character || !isTrimmedBlank(*character))
            blanks = i;
    }
    return blanks;
}

/// Writes `description` with the characters that would reach a terminal as commands, or show
/// it otherwise than its bytes, as \xNN a byte, as visibleText() has them; a backslash before
/// an x too, so that the text reads back as it was, and the blanks at its end, so that an
/// editor that trims them cannot take them (the space glyph's " " among them).
void writeDescription(BlockOutput &out, const std::string &description)
{
    const std::size_t blanks = trailingBlanks(description);
    for (std::size_t i = 0; i < description.size();) {
        const VisibleCharacter character = visibleCharacterAt(description, i);
        // A description that holds the four characters \x41 is written as \x5Cx41, or it would
        // read back as "A". A backslash before anything but an x stays plain, since the reader
        // leaves it alone.
        const bool escaped =
            character.hidden || i >= blanks ||
            (description[i] == '\\' && i + 1 < description.size() && description[i + 1] == 'x');
        // All bytes of a character are treated alike, so that no multi-byte character is left half
        // escaped.
        for (const std::size_t end = i + character.size; i < end; ++i) {
            if (escaped)
                out.putHexEscape(static_cast<unsigned char>(description[i]));
            else
                out.put(description[i]);
        }
    }
}

/// The line that ends the text, "# 42 glyphs": what a text cut short lacks.
std::string countLine(int glyphs)
{
    return "# " + std::to_string(glyphs) + (glyphs == 1 ? " glyph" : " glyphs");
}

} // namespace

void writeFontText(std::ostream &stream, const FontModel &font)
{
    BlockOutput out(stream);
    int glyphs = 0;
    for (int p = 0; p < kGlyphPositions; ++p) {
        if (!isUsed(font, p))
            continue;
        // The blank line goes before each block except the first, and once more before the count
        // line. A font without used glyphs gives just "# 0 glyphs", which readFontText() refuses
        // for holding no glyph.
        if (glyphs++ > 0)
            out.put('\n');
        out.put(std::to_string(p));
        out.put(' ');
        writeDescription(out, font.Descriptions[std::size_t(p)]);
        out.put('\n');
        const Glyph glyph = font.glyph(p);
        for (int r = 0; r < kGlyphRows; ++r) {
            for (int c = 0; c < kGlyphColumns; ++c)
                out.put(isLit(glyph, c, r) ? '#' : '.');
            out.put('\n');
        }
    }
    if (glyphs > 0)
        out.put('\n');
    out.put(countLine(glyphs));
    out.put('\n');
}

std::string fontText(const FontModel &font)
{
    std::string text;
    StringOutput buffer(text);
    std::ostream out(&buffer);
    writeFontText(out, font);
    return text;
}

namespace {

constexpr char kRowsReason[] = "8 lines of 5 characters # (lit) and . (unlit)";

/// Splits the text into lines, each without its LF or CR LF.
class TextLines
{
public:
    // Keeps a view only, so the text must outlive this object and the lines it gives.
    explicit TextLines(std::string_view text) : mText(text) {}

    bool next(std::string_view &line)
    {
        if (mAt >= mText.size())
            return false;
        std::size_t end = mText.find('\n', mAt);
        if (end == std::string_view::npos)
            end = mText.size();
        line = mText.substr(mAt, end - mAt);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Steps past the line feed. A text that ends in one gives no extra empty line, and a last
        // line without one puts this beyond the size, which ends the next call.
        mAt = end + 1;
        ++mLine;
        return true;
    }

    // The number of the line last given, counted from 1; a call of next() that finds no line
    // leaves it as it is.
    int line() const { return mLine; }

private:
    std::string_view mText;
    std::size_t mAt = 0;
    int mLine = 0;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// A block's first line, "65 A": the position, and the description with its \xNN undone.
std::optional<int> headerPosition(std::string_view line, std::string &description)
{
    std::size_t digits = 0;
    int position = 0;
    // At most three digits are taken, so the number cannot overflow before it is compared with the
    // last position. In "0065 A" the fourth digit stands where the space must be, and the line is
    // refused; "065 A" is position 65.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 3) {
        position = position * 10 + (line[digits] - '0');
        ++digits;
    }
    if (digits == 0 || position > kLastPosition || (digits < line.size() && line[digits] != ' '))
        return std::nullopt;
    // The minimum keeps substr() within the line when it is only "65", which gives an empty
    // description. Just one space is dropped, so a second one belongs to the description.
    const std::string_view text = line.substr(std::min(line.size(), digits + 1));
    description.clear();
    description.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs both hex digits; an incomplete one is kept as the characters it has.
        // Decoded bytes are not looked at again, so \x5Cx41 becomes the text \x41 and not "A".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0) {
            description += char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            description += text[i];
        }
    }
    return position;
}

/// The number a count line gives, "# 42 glyphs" (or "# 1 glyph"); nothing for any other line.
std::optional<int> countOfLine(std::string_view line)
{
    if (line.substr(0, 2) != "# ")
        return std::nullopt;
    std::size_t digits = 2;
    int count = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 5) {
        count = count * 10 + (line[digits] - '0');
        ++digits;
    }
    // The ending must agree with the number: "# 2 glyph" is no count line, and the caller then
    // refuses it as a glyph's first line.
    if (digits == 2 || line.substr(digits) != (count == 1 ? " glyph" : " glyphs"))
        return std::nullopt;
    return count;
}

bool isRow(std::string_view line)
{
    return line.size() == std::size_t(kGlyphColumns) &&
           line.find_first_not_of("#.") == std::string_view::npos;
}

} // namespace

Result<FontModel> readFontText(const std::string &text, const OptionValues &)
{
    FontModel font;
    TextLines lines(text);
    std::string_view line;
    bool read[kGlyphPositions] = {};
    int glyphs = 0;
    std::optional<int> counted;
    while (lines.next(line)) {
        // Blank lines are skipped between blocks and after the count line, but not inside a block,
        // where isRow() refuses them.
        if (line.empty())
            continue;
        const std::string at = "line " + std::to_string(lines.line()) + ": ";
        if (counted)
            return failure(at + "the text goes on after its count line (" + countLine(*counted) +
                           "), which ends it");
        // Tried before the glyph header, since a count line would fail as one. The count is
        // compared with the blocks read so far, so a text that lost a whole block is refused
        // although each remaining block is well formed.
        if ((counted = countOfLine(line))) {
            if (*counted != glyphs)
                return failure(at + "the text counts " + std::to_string(*counted) +
                               (*counted == 1 ? " glyph" : " glyphs") + " but holds " +
                               std::to_string(glyphs) + ": a part of it is lost or was added");
            continue;
        }
        std::string description;
        const std::optional<int> position = headerPosition(line, description);
        if (!position)
            return failure(at + quotedToken(line) +
                           " is not a glyph's first line: its position 0 .. 255, a space and "
                           "its description");
        if (read[*position])
            return failure(at + "position " + std::to_string(*position) + " comes twice");
        read[*position] = true;
        ++glyphs;
        // Must come before the rows are read, while line() is still the number of the header.
        noteGlyphLine(*position, lines.line());
        Glyph glyph{};
        for (int r = 0; r < kGlyphRows; ++r) {
            // A failed next() does not advance the number, so one more names the line that is
            // missing.
            if (!lines.next(line))
                return failure("line " + std::to_string(lines.line() + 1) +
                               ": the text ends before " + kRowsReason + " of position " +
                               std::to_string(*position));
            if (!isRow(line))
                return failure("line " + std::to_string(lines.line()) + ": " + quotedToken(line) +
                               " is not a row of 5 characters # (lit) and . (unlit)");
            for (int c = 0; c < kGlyphColumns; ++c) {
                // Row r is bit r of the column's byte. "..##." as row 0 sets 0x01 in columns 2 and
                // 3, and the same line as row 4 makes them 0x11.
                if (line[std::size_t(c)] == '#')
                    glyph[std::size_t(c)] |= std::uint8_t(1U << r);
            }
        }
        font.setGlyph(*position, glyph);
        // An escape such as \x0A can put a line feed into the description, which a font file
        // cannot hold, so it goes through oneLineDescription() before it is stored.
        font.Descriptions[std::size_t(*position)] = oneLineDescription(std::move(description));
    }
    if (glyphs == 0)
        return failure("No glyph in the text: a position and a description, then " +
                       std::string(kRowsReason));
    if (!counted)
        addImportNote("the text has no count line (" + countLine(glyphs) +
                      ") at its end: it may have been cut short");
    return font;
}

// Looks at the first two lines only, such as "65 A" and "..##.", and skips no blank line before
// them. A text recognised here can still fail in readFontText().
bool recognisesFontText(std::string_view text)
{
    TextLines lines(text);
    std::string_view header;
    std::string_view row;
    std::string description;
    return lines.next(header) && headerPosition(header, description) && lines.next(row) &&
           isRow(row);
}

namespace {

Result<void> writeFontTextTo(std::ostream &out, const FontModel &font, const OptionValues &)
{
    writeFontText(out, font);
    return {};
}

} // namespace

FontFormat fontTextFormat()
{
    FontFormat format;
    format.name = "text";
    format.title = "Quillgrid text";
    format.description = "Print the used glyphs as text";
    format.suffixes = {".txt"};
    format.uses = ImportUse;
    format.writeTo = writeFontTextTo;
    format.read = readFontText;
    format.recognises = recognisesFontText;
    return format;
}

} // namespace quillgrid
