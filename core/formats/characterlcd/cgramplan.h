#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillgrid {

/// The eight user-defined characters of an HD44780 module (codes 0 to 7, also 8 to 15).
constexpr int kCgramSlots = 8;

/// Eight CGRAM bytes, top row first, bit 4 the leftmost pixel.
using CgramRows = std::array<std::uint8_t, 8>;

CgramRows cgramRows(const Glyph &glyph);

/// A font glyph loaded into a CGRAM slot.
struct CgramDefinition
{
    int slot = 0;
    /// The character it stands for, UTF-8.
    std::string character;
    /// Its position in the font.
    int position = 0;
    CgramRows rows{};
};

/// What one screen sends to the module.
struct LcdScreenPlan
{
    /// The text as given.
    std::string text;
    /// Per line, the codes to write: ROM codes, and a slot as its code 0 to 7.
    std::vector<std::vector<int>> lines;
    /// The definitions (indices into CgramPlan::definitions) the screen's lines use, by slot.
    std::vector<int> definitions;
};

/**
 * The custom characters of one or several screens and the codes that show them.
 *
 * When all the screens together need at most eight custom characters, they share the slots:
 * each character has one slot for every screen (`sharedSlots`). Otherwise each screen has its
 * slots to itself (at most eight), and a character keeps the slot it had on the screen before
 * whenever it can, so that showing the screens in order redefines as little as it can.
 * Each (slot, character) pair is one definition, listed once, in the order first needed.
 */
struct CgramPlan
{
    LcdRom rom = LcdRom::A00;
    bool sharedSlots = true;
    std::vector<CgramDefinition> definitions;
    std::vector<LcdScreenPlan> screens;
};

/// Where a character stands in the screens planned (1-based).
struct LcdTextPlace
{
    int screen = 1;
    int line = 1;
    int column = 1;
};

/// A character found neither in the ROM nor in the font, and everywhere it stands.
struct LcdMissingCharacter
{
    char32_t codePoint = 0;
    std::vector<LcdTextPlace> places;
};

/// A screen that needs more custom characters than there are slots: all of them, in the
/// order first needed; the first kCgramSlots have slots.
struct LcdOverfullScreen
{
    int screen = 1;
    std::vector<char32_t> characters;
};

/// In a lenient plan's lines, a character that has no code: the module cannot show it.
constexpr int kLcdNoCode = -1;

/// A plan that shows what it can, and what it cannot.
struct LenientCgramPlan
{
    /// Lines hold kLcdNoCode for the characters of `missing` and for those beyond the eighth
    /// of an overfull screen.
    CgramPlan plan;
    /// In the order first met.
    std::vector<LcdMissingCharacter> missing;
    std::vector<LcdOverfullScreen> overfull;
};

/**
 * Plans `screens` (each a text as lcdTextLines() reads it) on a module of `rom`, the characters
 * the ROM lacks from `font` (lcdFontPosition() with `charset`), as planCgram() does; but a
 * character found neither in the ROM nor in the font, and the custom characters of a screen
 * beyond its eighth, are left without a code and listed. Fails only for text that is not UTF-8.
 */
Result<LenientCgramPlan> planCgramLeniently(LcdRom rom, const FontModel &font,
                                            const Charset &charset,
                                            const std::vector<std::string> &screens);

/**
 * Why a lenient plan on a module of `rom` cannot show its screens, one line a problem: each
 * character found neither in the ROM nor in the font with where it stands, each screen that
 * needs more than eight custom characters with those; empty when it shows them all.
 */
std::vector<std::string> cgramProblems(LcdRom rom, const LenientCgramPlan &lenient);

/**
 * The plan of planCgramLeniently() when it has a code for every character. Fails for
 * characters found neither in the ROM nor in the font, naming each with where it stands, and
 * for screens that need more than eight custom characters, naming those; every list is cut
 * as listText() cuts it, so the reason stays one short line:
 *
 *     U+20AC € is in neither ROM A00 nor the font (screen 1 line 1 column 1 and screen 2
 *     line 2 column 2); screen 1 needs 9 custom characters, 8 fit: U+00C0 À, U+00C1 Á,
 *     U+00C2 Â, U+00C3 Ã, U+00C5 Å and 4 more
 */
Result<CgramPlan> planCgram(LcdRom rom, const FontModel &font, const Charset &charset,
                            const std::vector<std::string> &screens);

} // namespace quillgrid
