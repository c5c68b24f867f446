/*
 * Turns the text of several screens into character codes for an HD44780-style module, and lists
 * the glyphs to load into its eight custom slots. planCgramLeniently() does the work in three
 * passes: it classes each character as a ROM code, a font position or missing, gathers the font
 * positions each screen needs, then gives out slots and writes the codes. cgramProblems() turns
 * what could not be shown into sentences, and planCgram() accepts the plan only when there are
 * none. No state outlives a call.
 */
#include "core/formats/characterlcd/cgramplan.h"

#include "core/formats/characterlcd/lcdtext.h"
#include "core/model/texts.h"

#include <algorithm>
#include <map>

namespace quillgrid {

namespace {

/// A character on a screen: the ROM code, or the font position of a custom one.
struct Cell
{
    bool custom = false;
    // Also kLcdNoCode, with custom false, for a character found in neither place, so that it
    // passes to the codes unchanged and takes no slot.
    int value = 0;
};

/// "screen 1 line 1 column 2 and screen 2 line 1 column 1", as listText() lists them.
std::string placesText(const std::vector<LcdTextPlace> &places)
{
    return listText(places.size(), [&](std::size_t i) {
        return "screen " + std::to_string(places[i].screen) + " line " +
               std::to_string(places[i].line) + " column " + std::to_string(places[i].column);
    });
}

/// What the problems beyond the listed ones come to: "1 more character is", "3 more
/// characters are".
std::string restText(std::size_t rest, const char *one, const char *many)
{
    return std::to_string(rest) + ' ' + (rest == 1 ? one : many);
}

/// The font positions a screen needs in slots, in the order they first appear.
std::vector<int> customPositions(const std::vector<std::vector<Cell>> &lines)
{
    // A repeated character is listed once and so needs one slot. The order matters to the caller,
    // which keeps the first kCgramSlots of an overfull screen.
    std::vector<int> positions;
    for (const std::vector<Cell> &line : lines) {
        for (const Cell &cell : line) {
            if (cell.custom &&
                std::find(positions.begin(), positions.end(), cell.value) == positions.end())
                positions.push_back(cell.value);
        }
    }
    return positions;
}

/// Slots for `positions`: the slot each had in `previous` where it had one, the lowest free
/// slot for the others.
std::map<int, int> assignSlots(const std::vector<int> &positions,
                               const std::map<int, int> &previous)
{
    // Takes at most kCgramSlots distinct positions: with more, the search for a free slot would
    // run off the end of the array. Slots in the previous map must differ from one another, as
    // they do in a map returned from here.
    std::map<int, int> slots;
    std::array<bool, kCgramSlots> taken{};
    // Kept slots are claimed before any new one is given out, or a newcomer could take the slot of
    // a character later in the list. With 12 in slot 0 and 40 in slot 1 before, the list 7, 40
    // keeps 40 in slot 1 and puts 7 in slot 0.
    for (const int position : positions) {
        const auto kept = previous.find(position);
        if (kept != previous.end()) {
            slots[position] = kept->second;
            taken[kept->second] = true;
        }
    }
    for (const int position : positions) {
        if (slots.count(position) != 0)
            continue;
        const int slot = int(std::find(taken.begin(), taken.end(), false) - taken.begin());
        slots[position] = slot;
        taken[slot] = true;
    }
    return slots;
}

} // namespace

CgramRows cgramRows(const Glyph &glyph)
{
    CgramRows rows{};
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kGlyphColumns; ++column) {
            // Column 0 sets 0x10 and column 4 sets 0x01, so a row with only its two outer pixels
            // lit becomes 0x11.
            if (isLit(glyph, column, row))
                rows[row] |= std::uint8_t(0x10 >> column);
        }
    }
    return rows;
}

Result<LenientCgramPlan> planCgramLeniently(LcdRom rom, const FontModel &font,
                                            const Charset &charset,
                                            const std::vector<std::string> &screens)
{
    LenientCgramPlan lenient;
    std::vector<std::vector<std::vector<Cell>>> cells;
    std::map<char32_t, std::size_t> missingIndex;
    // Keeps the first code point met for each font position, since emplace() leaves an existing
    // entry alone. Every custom cell enters its position here, so the later lookups find one.
    std::map<int, char32_t> characterAt;
    for (std::size_t s = 0; s < screens.size(); ++s) {
        const auto lines = lcdTextLines(screens[s]);
        // Unreadable text in one screen fails the whole call, and no partial plan is returned.
        if (!lines)
            return failure("screen " + std::to_string(s + 1) + ": " + lines.error());
        std::vector<std::vector<Cell>> &screenCells = cells.emplace_back();
        for (const std::vector<LcdTextCharacter> &line : lines.value()) {
            std::vector<Cell> &lineCells = screenCells.emplace_back();
            for (const LcdTextCharacter &character : line) {
                // The ROM is asked first, so a character it has never uses up a slot, even when
                // the font has it too.
                if (const std::optional<int> code = lcdRomCode(rom, character.codePoint)) {
                    lineCells.push_back({false, *code});
                } else if (const std::optional<int> position =
                               lcdFontPosition(font, charset, character.codePoint)) {
                    lineCells.push_back({true, *position});
                    characterAt.emplace(*position, character.codePoint);
                } else {
                    // A character missing in several places has one entry that gathers them all;
                    // the map holds its index in the list, which stays valid as the list grows.
                    if (missingIndex.count(character.codePoint) == 0) {
                        missingIndex[character.codePoint] = lenient.missing.size();
                        lenient.missing.push_back({character.codePoint, {}});
                    }
                    lenient.missing[missingIndex[character.codePoint]].places.push_back(
                        {int(s) + 1, character.line, character.column});
                    lineCells.push_back({false, kLcdNoCode});
                }
            }
        }
    }

    std::vector<std::vector<int>> screenPositions;
    std::vector<int> allPositions;
    for (std::size_t s = 0; s < cells.size(); ++s) {
        std::vector<int> positions = customPositions(cells[s]);
        // Runs before the screen is cut to its slots, so the total includes the characters that
        // will not fit.
        for (const int position : positions) {
            if (std::find(allPositions.begin(), allPositions.end(), position) == allPositions.end())
                allPositions.push_back(position);
        }
        // The report takes the full list before the cut; only the first kCgramSlots positions go
        // on to get slots.
        if (int(positions.size()) > kCgramSlots) {
            LcdOverfullScreen &overfull = lenient.overfull.emplace_back();
            overfull.screen = int(s) + 1;
            for (const int position : positions)
                overfull.characters.push_back(characterAt[position]);
            positions.resize(kCgramSlots);
        }
        screenPositions.push_back(positions);
    }

    CgramPlan &plan = lenient.plan;
    plan.rom = rom;
    // One overfull screen is enough to make this false. Two screens needing five characters each
    // share slots if two or more are common to both, as that makes eight at most.
    plan.sharedSlots = int(allPositions.size()) <= kCgramSlots;
    const std::map<int, int> shared =
        plan.sharedSlots ? assignSlots(allPositions, {}) : std::map<int, int>();
    // Holds the slots of the screen just before, not of all earlier ones: a character absent from
    // one screen loses its claim to its old slot.
    std::map<int, int> previous;
    std::map<std::pair<int, int>, int> definitionOf;
    for (std::size_t s = 0; s < cells.size(); ++s) {
        const std::map<int, int> slots =
            plan.sharedSlots ? shared : assignSlots(screenPositions[s], previous);
        previous = slots;
        LcdScreenPlan &screen = plan.screens.emplace_back();
        screen.text = screens[s];
        for (const int position : screenPositions[s]) {
            const int slot = slots.at(position);
            const auto key = std::make_pair(slot, position);
            // A character that moves to another slot gets a second definition, because the glyph
            // must be loaded there as well. Screens that use the same pair refer to one entry by
            // index.
            if (definitionOf.count(key) == 0) {
                definitionOf[key] = int(plan.definitions.size());
                plan.definitions.push_back({slot, describeCharacter(characterAt[position]),
                                            position, cgramRows(font.glyph(position))});
            }
            screen.definitions.push_back(definitionOf[key]);
        }
        // Positions come in order of appearance, which differs from slot order once slots are kept
        // from the previous screen. No two definitions of a screen share a slot, so the order has
        // no ties.
        std::sort(screen.definitions.begin(), screen.definitions.end(), [&](int a, int b) {
            return plan.definitions[a].slot < plan.definitions[b].slot;
        });
        for (const std::vector<Cell> &line : cells[s]) {
            std::vector<int> &codes = screen.lines.emplace_back();
            for (const Cell &cell : line) {
                // The lookup finds nothing for a custom character cut from an overfull screen, and
                // each of its cells then gets kLcdNoCode.
                const auto slot = cell.custom ? slots.find(cell.value) : slots.end();
                codes.push_back(!cell.custom          ? cell.value
                                : slot != slots.end() ? slot->second
                                                      : kLcdNoCode);
            }
        }
    }
    return lenient;
}

std::vector<std::string> cgramProblems(LcdRom rom, const LenientCgramPlan &lenient)
{
    // Each list is cut as listText() cuts it, so that texts of any length give a short line.
    const std::string nowhere =
        std::string(" in neither ROM ") + (rom == LcdRom::A00 ? "A00" : "A02") + " nor the font";
    std::vector<std::string> problems;
    const std::vector<LcdMissingCharacter> &missing = lenient.missing;
    for (std::size_t i = 0; i < missing.size() && i < kListedItems; ++i) {
        problems.push_back(lcdCharacterName(missing[i].codePoint) + " is" + nowhere + " (" +
                           placesText(missing[i].places) + ")");
    }
    // The entries past the cut are counted in one line, so a list that is not empty always gives
    // at least one problem, which planCgram() relies on.
    if (missing.size() > kListedItems)
        problems.push_back(
            restText(missing.size() - kListedItems, "more character is", "more characters are") +
            nowhere);
    const std::vector<LcdOverfullScreen> &overfull = lenient.overfull;
    for (std::size_t i = 0; i < overfull.size() && i < kListedItems; ++i) {
        // Includes the characters that did get slots, so the count is the screen's whole need:
        // nine characters read as "needs 9 custom characters, 8 fit".
        const std::vector<char32_t> &characters = overfull[i].characters;
        problems.push_back("screen " + std::to_string(overfull[i].screen) + " needs " +
                           std::to_string(characters.size()) + " custom characters, " +
                           std::to_string(kCgramSlots) +
                           " fit: " + listText(characters.size(), [&](std::size_t c) {
                               return lcdCharacterName(characters[c]);
                           }));
    }
    if (overfull.size() > kListedItems)
        problems.push_back(
            restText(overfull.size() - kListedItems, "more screen needs", "more screens need") +
            " more than " + std::to_string(kCgramSlots) + " custom characters");
    return problems;
}

Result<CgramPlan> planCgram(LcdRom rom, const FontModel &font, const Charset &charset,
                            const std::vector<std::string> &screens)
{
    const Result<LenientCgramPlan> lenient = planCgramLeniently(rom, font, charset, screens);
    if (!lenient)
        return failure(lenient.error());
    // Each kLcdNoCode the planner writes comes with an entry in the missing or overfull list, so
    // an empty result means that every character has a code.
    const std::vector<std::string> problems = cgramProblems(rom, lenient.value());
    if (!problems.empty()) {
        std::string text;
        for (const std::string &problem : problems)
            text += (text.empty() ? "" : "; ") + problem;
        return failure(text);
    }
    return lenient.value().plan;
}

} // namespace quillgrid
