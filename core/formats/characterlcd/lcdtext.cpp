/*
 * Connects the characters of a text with the glyphs that can draw them. lcdTextLines() splits the
 * text into positioned code points, which can then be looked up with lcdRomCode() in the
 * controller's ROM and with lcdFontPosition() in the font. Both look-ups answer with no value, not
 * an error, when nothing fits, and lcdCharacterName() spells out a character for display.
 */
#include "core/formats/characterlcd/lcdtext.h"

#include "core/formats/characterlcd/lcdromdata.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "core/model/utf8.h"
#include "core/model/visibletext.h"

#include <unordered_map>

namespace quillgrid {

namespace {

using RomCodes = std::unordered_map<char32_t, int>;

RomCodes romCodesOf(const LcdRomTable &table)
{
    RomCodes codes;
    for (int code = 0; code < kGlyphPositions; ++code) {
        const std::string description = table[code].description;
        std::size_t offset = 0;
        if (description.empty())
            continue;
        // Decoding moves offset on, so offset reaching the end below means that the description is
        // exactly one character; longer ones get no entry.
        const std::optional<char32_t> codePoint = decodeUtf8(description, offset);
        // Each ROM describes a code by one character; the first code wins if one repeats.
        if (codePoint && offset == description.size())
            codes.emplace(*codePoint, code);
    }
    return codes;
}

} // namespace

Result<std::vector<std::vector<LcdTextCharacter>>> lcdTextLines(const std::string &text)
{
    // Starts with one line, so an empty text gives one empty line, not none.
    std::vector<std::vector<LcdTextCharacter>> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        // compare() stops at the end of the text, so a lone backslash there is an ordinary
        // character.
        if (text[i] == '\n' || text.compare(i, 2, "\\n") == 0) {
            i += text[i] == '\n' ? 1 : 2;
            lines.emplace_back();
            continue;
        }
        const std::optional<char32_t> codePoint = decodeUtf8(text, i);
        if (!codePoint)
            return failure("the text is not valid UTF-8 (byte " + std::to_string(i + 1) + ")");
        const int line = int(lines.size());
        const int column = int(lines.back().size()) + 1;
        lines.back().push_back({*codePoint, line, column});
    }
    return lines;
}

std::optional<int> lcdRomCode(LcdRom rom, char32_t codePoint)
{
    // Both maps are built on the first call, whichever ROM is asked for, and only read afterwards.
    static const RomCodes a00 = romCodesOf(kLcdRomA00);
    static const RomCodes a02 = romCodesOf(kLcdRomA02);
    const RomCodes &codes = rom == LcdRom::A00 ? a00 : a02;
    const auto found = codes.find(codePoint);
    if (found == codes.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> lcdFontPosition(const FontModel &font, const Charset &charset,
                                   char32_t codePoint)
{
    const std::string character = describeCharacter(codePoint);
    if (!character.empty()) {
        // A description wins over the charset, so a glyph placed away from its character's usual
        // position is still found.
        for (int position = 0; position < kGlyphPositions; ++position) {
            if (font.Descriptions[position] == character)
                return position;
        }
    }
    const std::optional<int> position = charset.position(codePoint);
    if (position && isUsed(font, *position))
        return position;
    return std::nullopt;
}

std::string lcdCharacterName(char32_t codePoint)
{
    const std::string code = codePointName(codePoint);
    const std::string character = describeCharacter(codePoint);
    return character.empty() || character == " " || isHiddenCharacter(codePoint)
               ? code
               : code + ' ' + character;
}

} // namespace quillgrid
