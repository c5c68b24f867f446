/*
 * Writes a font as the source text of a Python module and sets up the format entry that offers it
 * for export and import. writeMicroPythonText() settles the range from the options, then
 * writeMicroPythonFont() emits the constants and one bytes literal a glyph, with the description
 * as a trailing comment. writePythonComment() escapes that description straight into the stream,
 * and pythonCommentText() runs the same routine over a string buffer, so both give the same text.
 * Reading is left to readPythonFont() and recognisesPythonFont(), which microPythonFormat() hooks
 * in.
 */
#include "core/formats/displaylibs/micropythonfont.h"

#include "core/formats/displaylibs/pythonfont.h"
#include "core/formats/sourcetables/sourcetable.h"

#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/writtentext.h"
#include "core/model/texts.h"
#include "core/model/utf8.h"
#include "core/model/visibletext.h"

#include <optional>

namespace quillgrid {

namespace {

void putEscaped(BlockOutput &out, std::string_view bytes)
{
    for (const char byte : bytes)
        out.putHexEscape(static_cast<unsigned char>(byte));
}

/// Characters that would show the comment otherwise than Python reads it, or that some
/// editors take as the end of a line: those a message quotes, and the byte order mark.
bool isHidden(char32_t character)
{
    return isHiddenCharacter(character) || character == 0xFEFF;
}

/// Writes the comment text of `description` (see pythonCommentText()) as it goes: a
/// description may be tens of megabytes, its escapes four times that.
void writePythonComment(std::ostream &stream, const std::string &description)
{
    BlockOutput out(stream);
    for (std::size_t i = 0; i < description.size();) {
        const auto byte = static_cast<unsigned char>(description[i]);
        // ASCII is settled without decoding. The doubled backslash keeps a literal `\x41` in a
        // description apart from an escaped byte, and a newline is escaped like the other
        // controls, so the text cannot leave its comment line.
        if (byte < 0x80) {
            if (byte == '\\')
                out.put("\\\\");
            else if (byte >= 0x20 && byte < 0x7F)
                out.put(char(byte));
            else
                out.putHexEscape(byte);
            ++i;
            continue;
        }
        std::size_t end = i;
        const std::optional<char32_t> character = decodeUtf8(description, end);
        // decodeUtf8() has moved `end` past the character when it succeeds. When it fails, one
        // byte alone is escaped and decoding starts again at the next, so a valid character after
        // a stray byte is still written as it is.
        if (!character) {
            out.putHexEscape(byte);
            ++i;
        } else {
            const std::string_view bytes = std::string_view(description).substr(i, end - i);
            if (isHidden(*character))
                putEscaped(out, bytes);
            else
                out.put(bytes);
            i = end;
        }
    }
}

} // namespace

std::string pythonCommentText(const std::string &description)
{
    std::string text;
    StringOutput buffer(text);
    std::ostream out(&buffer);
    writePythonComment(out, description);
    return text;
}

bool writeMicroPythonFont(std::ostream &out, const FontModel &font, PositionRange range)
{
    out << exportBanner("# ")
        << "# For MicroPython's framebuf: glyph FIRST + i is FONT[5 * i:5 * i + 5], a 5 x 8\n"
        << "# framebuf.MONO_VLSB buffer (a column a byte, bit 0 the top row).\n"
        << "WIDTH = " << kGlyphColumns << '\n'
        << "HEIGHT = " << kGlyphRows << '\n'
        << "FIRST = " << range.first << '\n'
        << "LAST = " << range.last << '\n'
        << "FONT = (\n";
    // `p` is an int so that a range ending at 255 ends the loop; a byte counter would wrap to 0
    // and go on.
    for (int p = range.first; p <= range.last; ++p) {
        out << "    b'";
        for (const std::uint8_t column : font.glyph(p))
            out << "\\x" << hexDigits(column);
        out << "'  # 0x" << hexDigits(std::uint8_t(p));
        const std::string &description = font.Descriptions[std::size_t(p)];
        // Without a description the line ends in the bare code, as in `# 0x20`, which
        // commentDescription() reads back as an empty text.
        if (!description.empty()) {
            out << ' ';
            writePythonComment(out, description);
        }
        out << '\n';
    }
    out << ")\n";
    return bool(out);
}

namespace {

Result<void> writeMicroPythonText(std::ostream &out, const FontModel &font,
                                  const OptionValues &options)
{
    // The range is settled before the first write, so a refused range leaves the stream untouched.
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    out << generatedByComment(options, "# ");
    writeMicroPythonFont(out, font, range.value());
    return {};
}

} // namespace

FontFormat microPythonFormat()
{
    FontFormat format;
    format.name = "micropython";
    format.title = "MicroPython";
    format.description = "A Python module of the font for MicroPython's framebuf (MONO_VLSB)";
    format.suffixes = {".py"};
    format.uses = ExportUse | ImportUse;
    format.options = usedRangeOptions();
    format.writeTo = writeMicroPythonText;
    // Left out, the module's FIRST places a flat table, so the first has no default here.
    FormatOption first = firstPositionOption();
    first.defaultValue.clear();
    first.help = "Position of the first glyph of a list or bytes (default: the module's FIRST, "
                 "else 0)";
    format.readOptions = {first, headerSkipOption(), tableChoiceOption()};
    format.read = readPythonFont;
    format.recognises = recognisesPythonFont;
    return format;
}

} // namespace quillgrid
