/*
 * Works out what a character module shows for one text by playing through the controller's memory.
 * showLcdScreen() plans the glyphs, writes the planned codes into a model of DDRAM, then reads
 * back the addresses that the module displays and looks up their codes in CGRAM or the ROM font.
 * The resulting LcdScreen stands alone: the summary and the picture are made from it without going
 * back to the plan.
 */
#include "core/formats/characterlcd/lcdscreen.h"

#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdtext.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <array>

namespace quillgrid {

namespace {

/// The DDRAM address of each line's first column in 2-line addressing.
constexpr int kLineStarts[] = {0x00, 0x40, 0x14, 0x54};
constexpr int kDdramSize = 0x80;

// On a 20x4 the character after column 20 of the first line goes from 0x13 to 0x14, the start of
// the third line.
int nextAddress(int address)
{
    return address == 0x27 ? 0x40 : address == 0x67 ? 0x00 : address + 1;
}

// Turns rows into columns: bit 4 of a CGRAM row is the leftmost pixel, bit 0 of a Glyph column the
// top one. So 0x10 in row 0 sets bit 0 of column 0, and 0x01 in row 7 sets bit 7 of column 4.
Glyph cgramGlyph(const CgramRows &rows)
{
    Glyph glyph{};
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
            if (rows[std::size_t(row)] & (0x10 >> column))
                glyph[std::size_t(column)] |= std::uint8_t(1 << row);
        }
    }
    return glyph;
}

/// "€", or "U+0009" for a character that shows nothing or that a message quotes.
std::string summaryName(char32_t codePoint)
{
    const std::string character = describeCharacter(codePoint);
    if (!character.empty() && character != " " && !isHiddenCharacter(codePoint))
        return character;
    return codePointName(codePoint);
}

/// "€", "€ and ✓", "€, ✓ and ✗"; "€, ✓, ✗, Ж, Щ and 2 more" past kListedItems.
std::string namesText(const std::vector<char32_t> &characters)
{
    return listText(characters.size(), [&](std::size_t i) { return summaryName(characters[i]); });
}

} // namespace

Result<LcdScreen> showLcdScreen(LcdRom rom, const LcdModule &module, const FontModel &font,
                                const Charset &charset, const std::string &text)
{
    // An HD44780 drives at most four lines of 40 characters, 80 in all.
    if (module.kind != LcdKind::Character || module.lines > int(std::size(kLineStarts)) ||
        module.columns > 40 || module.columns * module.lines > 80)
        return failure(std::string("The ") + module.name +
                       " display has no character ROM: it draws every character from the font");
    // Read just for its error; the lines shown come from the plan.
    if (const auto lines = lcdTextLines(text); !lines)
        return failure(lines.error());
    const Result<LenientCgramPlan> lenient = planCgramLeniently(rom, font, charset, {text});
    if (!lenient)
        return failure(lenient.error());
    const CgramPlan &plan = lenient.value().plan;
    // One text went in, so there is one screen. Both references point into lenient, which must
    // outlive them.
    const LcdScreenPlan &planned = plan.screens.front();

    // Starts as spaces, as a cleared display does, so cells that no line reaches are blank.
    std::array<int, kDdramSize> ddram;
    ddram.fill(0x20);
    const std::size_t shownLines = std::min(planned.lines.size(), std::size_t(module.lines));
    for (std::size_t line = 0; line < shownLines; ++line) {
        int address = kLineStarts[line];
        for (const int code : planned.lines[line]) {
            // The line starts and nextAddress() stay within 0x00 to 0x27 and 0x40 to 0x67, so the
            // index needs no check.
            ddram[std::size_t(address)] = code;
            address = nextAddress(address);
        }
    }

    std::array<Glyph, kCgramSlots> cgram{};
    // The entries are indexes into the plan's definitions; the slot comes from the definition.
    // Slots not loaded stay blank.
    for (const int definition : planned.definitions) {
        const CgramDefinition &defined = plan.definitions[std::size_t(definition)];
        cgram[std::size_t(defined.slot)] = cgramGlyph(defined.rows);
    }
    const FontModel romFont = lcdRomFont(rom);

    LcdScreen screen;
    screen.rom = rom;
    screen.module = module;
    for (int line = 0; line < module.lines; ++line) {
        for (int column = 0; column < module.columns; ++column) {
            const int code = ddram[std::size_t(kLineStarts[line] + column)];
            // kLcdNoCode is tested first, before the code is taken for a slot or a ROM code. The
            // mask folds 8 to 15 onto the slots 0 to 7, as the controller does: 11 gives slot 3.
            screen.cells.push_back(code == kLcdNoCode ? LcdCell{kMissingGlyphBox, true}
                                   : code < 0x10      ? LcdCell{cgram[std::size_t(code & 7)], false}
                                                      : LcdCell{romFont.glyph(code), false});
        }
    }
    const std::vector<LcdOverfullScreen> &overfull = lenient.value().overfull;
    // For an overfull screen the count comes from its full character list: nine needed characters
    // count as 9, with one of them in unfitting.
    screen.customCharacters = overfull.empty() ? int(planned.definitions.size())
                                               : int(overfull.front().characters.size());
    if (!overfull.empty()) {
        screen.unfitting.assign(overfull.front().characters.begin() + kCgramSlots,
                                overfull.front().characters.end());
    }
    for (const LcdMissingCharacter &missing : lenient.value().missing)
        screen.missing.push_back(missing.codePoint);
    return screen;
}

std::string lcdScreenSummary(const LcdScreen &screen)
{
    std::string summary;
    if (screen.unfitting.empty()) {
        summary = std::to_string(screen.customCharacters) + " of " + std::to_string(kCgramSlots) +
                  " custom characters";
    } else {
        summary = std::to_string(screen.customCharacters) + " custom characters, " +
                  std::to_string(kCgramSlots) + " fit: " + namesText(screen.unfitting) +
                  (screen.unfitting.size() == 1 ? " is drawn as a box" : " are drawn as boxes");
    }
    // Independent of the part above: a screen can have too many custom characters and missing ones
    // as well.
    if (!screen.missing.empty()) {
        summary += "; " + namesText(screen.missing) +
                   (screen.missing.size() == 1 ? " is" : " are") + " in neither ROM " +
                   (screen.rom == LcdRom::A00 ? "A00" : "A02") + " nor the font";
    }
    return summary;
}

RgbImage renderLcdScreen(const LcdScreen &screen, const LcdLook &look, int scale)
{
    return renderLcdCells(screen.cells, screen.module, look, scale);
}

} // namespace quillgrid
