#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <optional>
#include <string>
#include <vector>

namespace quillgrid {

/// One character of a screen's text and where it stands (1-based line and column).
struct LcdTextCharacter
{
    char32_t codePoint = 0;
    int line = 1;
    int column = 1;
};

/**
 * The characters of a screen's UTF-8 text, line by line: a newline, or a backslash followed by
 * "n" as a shell argument gives it, starts the next line. Fails for text that is not UTF-8.
 */
Result<std::vector<std::vector<LcdTextCharacter>>> lcdTextLines(const std::string &text);

/// The code of the ROM glyph that draws `codePoint` (the character its table describes the
/// glyph with), or nothing when the ROM lacks it.
std::optional<int> lcdRomCode(LcdRom rom, char32_t codePoint);

/**
 * The position of the font's glyph for `codePoint`: the first glyph described by that very
 * character, else the glyph at the character's position in `charset` when that glyph is drawn
 * or described; nothing when the font has neither.
 */
std::optional<int> lcdFontPosition(const FontModel &font, const Charset &charset,
                                   char32_t codePoint);

/// "U+00C4 Ä", or "U+0007" for a character that shows nothing or that a message quotes
/// (see isHiddenCharacter()).
std::string lcdCharacterName(char32_t codePoint);

} // namespace quillgrid
