#pragma once

// Fonts whose descriptions break naive exports, shared by the toolchain and import tests.
#include "cleanline.h"

#include "core/model/fontmodel.h"

#include <string>
#include <vector>

namespace quillgrid::test {

/// Every byte value, five times over, and descriptions that break naive exports: a trailing
/// backslash (with and without blanks after it) would swallow the next glyph's line, as would
/// "?\?/" once trigraphs are on; a CR, NUL, FF or 0x1A ends a line for one of the tools, so
/// what follows it would be read as code. A dot after such a splice must survive an import,
/// which takes the export's guard off again.
inline FontModel hostileFont()
{
    using namespace std::string_literals;
    FontModel font;
    font.GlyphCount = kGlyphPositions;
    for (std::size_t k = 0; k < font.GlyphTable.size(); ++k)
        font.GlyphTable[k] = std::uint8_t(k * 97 + 13);
    for (int g = 0; g < kGlyphPositions; ++g)
        font.Descriptions[std::size_t(g)] = "glyph " + std::to_string(g);
    const std::string hostile[] = {
        "",
        "\\",
        "back\\ \t",
        "?\?/",
        "?\?/  ",
        "*/",
        "/* open",
        "\xE9\xFF\x80\xA0",
        "ends \\\r",
        "; \\",
        "%define x \\",
        "\"unclosed",
        "'",
        "?\?=?\?(?\?)?\?'",
        "a\r0x41,",
        "a\rDB 41h",
        "a\r.db 0x41",
        "abc\\\0"s,
        "?\?/\r",
        "\\\r\r",
        "\0\\"s,
        "x\x1A DB 41h",
        "x\f.db 0x41",
        "x\0DB 41h"s,
        "\xE2\x80\xAE"
        "reversed",
        "isolated \xE2\x81\xA6"
        "text",
        "dot after \\.",
        "?\?/. \t",
    };
    int g = 0;
    for (const std::string &text : hostile)
        font.Descriptions[std::size_t(g++)] = text;
    font.Descriptions[92] = "\\";  // the backslash glyph
    font.Descriptions[254] = "\\"; // the last line but one
    return font;
}

enum class BytePlace { Start, Middle, End };

/// Glyph g is described by a text that holds the byte value g at `place`.
inline FontModel everyByteFont(BytePlace place)
{
    FontModel font = hostileFont();
    for (int g = 0; g < kGlyphPositions; ++g) {
        const std::string byte(1, char(g));
        font.Descriptions[std::size_t(g)] = place == BytePlace::Start    ? byte + "x 0x41,"
                                            : place == BytePlace::Middle ? "x" + byte + "DB 41h"
                                                                         : "x" + byte;
    }
    return font;
}

/// Every font the tools must build into exactly its glyph bytes.
inline std::vector<FontModel> fontsToProve()
{
    return {hostileFont(), everyByteFont(BytePlace::Start), everyByteFont(BytePlace::Middle),
            everyByteFont(BytePlace::End)};
}

/// The description as an import makes it one line of a font file: each character that
/// breaksLine() holds true for, in UTF-8, a space; every other byte as it was.
inline std::string oneLine(const std::string &description, bool bidiToo = false)
{
    std::string text;
    for (std::size_t i = 0; i < description.size();) {
        const std::size_t at = i;
        const std::optional<char32_t> c = decodeUtf8(description, i);
        if (!c) {
            text += description[at];
            i = at + 1;
        } else if (breaksLine(*c) || (bidiToo && ((*c >= 0x202A && *c <= 0x202E) ||
                                                  (*c >= 0x2066 && *c <= 0x2069)))) {
            text += ' ';
        } else {
            text.append(description, at, i - at);
        }
    }
    return text;
}

/// The description as the C and assembler exports leave it and their import reads it back:
/// the bytes that end a line for a compiler or an assembler (CR, LF, NUL, FF, 0x1A) and the
/// bidirectional controls become spaces in the export, every other control and the line and
/// paragraph separators in the import.
inline std::string importedDescription(const std::string &description)
{
    return oneLine(description, true);
}

} // namespace quillgrid::test
