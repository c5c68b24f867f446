/*
 * Draws a text on a picture of a character LCD module or an OLED and encodes it as a PNG. The
 * option values are first resolved into one set of choices, which the writer and the note about
 * the result both start from. The writer then takes one of three paths: lines of pixels for a
 * graphic display, a screen made with a character ROM, or the font's own glyphs laid out cell by
 * cell. Modules and looks live in static tables that serve the look-ups, the defaults and the
 * option lists alike.
 */
#include "core/formats/pictures/lcdpanel.h"

#include "core/formats/characterlcd/lcdscreen.h"
#include "core/formats/charsetoption.h"
#include "core/formats/pictures/graphicpanel.h"
#include "core/formats/pictures/pngpicture.h"
#include "core/formats/pictures/pngwriter.h"
#include "core/model/usage.h"

#include <optional>

namespace quillgrid {

namespace {

constexpr char kDefaultModule[] = "16x2";

// The options once resolved. Both pointers lead into the static tables, so nothing here owns them,
// and neither is null once lcdPictureChoices() succeeds.
struct LcdPictureChoices
{
    const LcdModule *module = nullptr;
    const LcdLook *look = nullptr;
    Charset charset;
    /// Nothing when no ROM is chosen.
    std::optional<LcdRom> rom;
};

// Resolves the options in a fixed order and returns the first failure. The module comes first
// because the default look and the check on the ROM both depend on it.
Result<LcdPictureChoices> lcdPictureChoices(const OptionValues &values)
{
    LcdPictureChoices choices;
    const std::string moduleName = optionValue(values, "lcd", kDefaultModule);
    choices.module = findLcdModule(moduleName);
    if (!choices.module)
        return failure("No LCD module " + moduleName);
    // The default is worked out even when a look is named, so the module must already be known to
    // exist here.
    const std::string lookName = optionValue(values, "look", defaultLcdLook(*choices.module).name);
    choices.look = findLcdLook(lookName);
    if (!choices.look)
        return failure("No LCD look " + lookName);
    const Result<Charset> charset = charsetOf(values);
    if (!charset)
        return failure(charset.error());
    choices.charset = charset.value();
    const auto rom = values.find("rom");
    // Looked up directly rather than with a default: leaving the option out is a choice of its
    // own, which draws the text in the font's glyphs.
    if (rom != values.end()) {
        const Result<LcdRom> named = lcdRomOfInput(kLcdRomPrefix + rom->second);
        if (!named)
            return failure(named.error());
        // After this check a ROM in the choices implies a character module, which lets the callers
        // test the ROM alone.
        if (choices.module->kind == LcdKind::Graphic)
            return failure("An OLED draws every character from the font; a character ROM is a "
                           "character module's");
        choices.rom = named.value();
    }
    return choices;
}

// Every path converts the text before it draws, so a text that cannot be converted fails without a
// picture being made.
Result<std::string> writeLcdPicture(const FontModel &font, const OptionValues &values)
{
    const Result<LcdPictureChoices> choices = lcdPictureChoices(values);
    if (!choices)
        return failure(choices.error());
    const LcdPictureChoices &chosen = choices.value();
    const std::string text = optionValue(values, "text", {});
    if (chosen.module->kind == LcdKind::Graphic) {
        // Only this path splits the text into lines; the character paths run it on from cell to
        // cell.
        const Result<std::vector<std::vector<int>>> lines = textLinePositions(text, chosen.charset);
        if (!lines)
            return failure(lines.error());
        return encodePng(renderGraphicLcd(font, lines.value(), *chosen.module, *chosen.look,
                                          pictureScaleOf(values)));
    }
    if (chosen.rom) {
        // The text itself is passed on, not font positions, since the ROM has a part in how each
        // character is shown.
        const Result<LcdScreen> screen =
            showLcdScreen(*chosen.rom, *chosen.module, font, chosen.charset, text);
        if (!screen)
            return failure(screen.error());
        return encodePng(renderLcdScreen(screen.value(), *chosen.look, pictureScaleOf(values)));
    }
    const Result<std::vector<int>> positions = textPositions(text, chosen.charset);
    if (!positions)
        return failure(positions.error());
    return encodePng(
        renderLcd(font, positions.value(), *chosen.module, *chosen.look, pictureScaleOf(values)));
}

std::vector<std::string> romNames()
{
    std::vector<std::string> names;
    for (const LcdRom rom : {LcdRom::A00, LcdRom::A02})
        names.push_back(lcdRomName(rom));
    return names;
}

std::vector<std::string> moduleNames()
{
    std::vector<std::string> names;
    for (const LcdModule &module : lcdModules())
        names.emplace_back(module.name);
    return names;
}

std::vector<std::string> lookNames()
{
    std::vector<std::string> names;
    for (const LcdLook &look : lcdLooks())
        names.emplace_back(look.name);
    return names;
}

} // namespace

const std::vector<LcdModule> &lcdModules()
{
    // Built on the first call and unchanged afterwards, so pointers from findLcdModule() stay
    // valid. Rows without a kind are character modules; in the graphic rows the two numbers count
    // pixels, not cells.
    static const std::vector<LcdModule> modules = {
        {"8x1", 8, 1},
        {"16x2", 16, 2},
        {"20x4", 20, 4},
        {"40x2", 40, 2},
        {"128x64", 128, 64, LcdKind::Graphic},
        {"128x32", 128, 32, LcdKind::Graphic},
    };
    return modules;
}

// The order and the names matter to defaultLcdLook(): the first row is the default for character
// modules, and the row named "oled" is the default for graphic displays.
const std::vector<LcdLook> &lcdLooks()
{
    // An OLED's dark dot gives no light at all: nothing sets it apart from the glass.
    static const std::vector<LcdLook> looks = {
        {"green", "Yellow-green", {150, 180, 40}, {138, 168, 34}, {36, 52, 18}},
        {"blue", "Blue-white", {20, 52, 190}, {32, 68, 208}, {230, 238, 255}},
        {"oled", "White on black (OLED)", {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
    };
    return looks;
}

// Compares the whole name, case included. The pointer leads into the static table and must not be
// deleted.
const LcdModule *findLcdModule(const std::string &name)
{
    for (const LcdModule &module : lcdModules()) {
        if (name == module.name)
            return &module;
    }
    return nullptr;
}

const LcdLook *findLcdLook(const std::string &name)
{
    for (const LcdLook &look : lcdLooks()) {
        if (name == look.name)
            return &look;
    }
    return nullptr;
}

const LcdLook &defaultLcdLook(const LcdModule &module)
{
    // The result of the look-up is dereferenced unchecked, so the table must keep a row of that
    // name.
    return module.kind == LcdKind::Graphic ? *findLcdLook("oled") : lcdLooks().front();
}

LcdCell fontCell(const FontModel &font, int position)
{
    return lacksGlyph(font, position) ? LcdCell{kMissingGlyphBox, true}
                                      : LcdCell{font.glyph(position), false};
}

// Positions are multiplied by the scale here and nowhere before, so callers pass unscaled ones.
// Dots that are off are painted too, because their colour can differ from the glass.
void drawLcdCell(RgbImage &image, const LcdCell &cell, int left, int top, const LcdLook &look,
                 int scale)
{
    const Rgb lit = cell.missing ? kLcdMissingDot : look.lit;
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            image.fill((left + c) * scale, (top + r) * scale, scale, scale,
                       isLit(cell.glyph, c, r) ? lit : look.unlit);
        }
    }
}

RgbImage renderLcdCells(const std::vector<LcdCell> &cells, const LcdModule &module,
                        const LcdLook &look, int scale)
{
    RgbImage image(lcdWidth(module) * scale, lcdHeight(module) * scale, look.glass);
    const int count = module.columns * module.lines;
    for (int cell = 0; cell < count; ++cell) {
        // A default cell has an empty glyph and is not missing, so the cells after the text show
        // their dots switched off instead of bare glass.
        drawLcdCell(image, std::size_t(cell) < cells.size() ? cells[std::size_t(cell)] : LcdCell{},
                    kLcdMargin + cell % module.columns * kLcdPitchX,
                    kLcdMargin + cell / module.columns * kLcdPitchY, look, scale);
    }
    return image;
}

RgbImage renderLcd(const FontModel &font, const std::vector<int> &positions,
                   const LcdModule &module, const LcdLook &look, int scale)
{
    // Must come before the count below: for a graphic display, columns times lines is a number of
    // pixels (8192 for 128x64), not of cells.
    if (module.kind == LcdKind::Graphic)
        return renderGraphicLcd(font, {positions}, module, look, scale);
    std::vector<LcdCell> cells;
    const std::size_t count = std::size_t(module.columns * module.lines);
    // Stops at whichever ends first, the text or the module: ten positions on an 8x1 module give
    // eight cells.
    for (std::size_t i = 0; i < positions.size() && i < count; ++i)
        cells.push_back(fontCell(font, positions[i]));
    return renderLcdCells(cells, module, look, scale);
}

FontFormat lcdPictureFormat()
{
    FontFormat format;
    format.name = "lcd";
    format.title = "PNG of an LCD module";
    format.description = "A text on a character LCD module or an OLED, wrapped to its lines";
    format.suffixes = {".png"};
    // The names offered for modules and looks come from the tables the look-ups search, so a new
    // row is offered and accepted together. romNames() has a list of its own to extend.
    format.options = {
        {"lcd", "Character LCD module (columns x lines) or OLED (pixels)", {}, moduleNames()},
        {"look",
         "Colours of the module; green, or oled on an OLED, when left out",
         {},
         lookNames()},
        {"rom",
         "Character ROM of the module, to show the text as that module does",
         {},
         romNames()},
        {"text", "A text in the font, in UTF-8 through its character set", {}, {}},
        charsetOption(),
        pictureScaleOption(),
    };
    format.writeTo = writeMade<writeLcdPicture>;
    return format;
}

// Builds the screen from the same choices and text as writeLcdPicture(), so the note describes the
// picture that one draws. An empty string means there is nothing to report, not a failure.
Result<std::string> lcdPictureNote(const FontModel &font, const OptionValues &values)
{
    const Result<LcdPictureChoices> choices = lcdPictureChoices(values);
    if (!choices)
        return failure(choices.error());
    const LcdPictureChoices &chosen = choices.value();
    if (!chosen.rom)
        return std::string();
    const Result<LcdScreen> screen = showLcdScreen(*chosen.rom, *chosen.module, font,
                                                   chosen.charset, optionValue(values, "text", {}));
    if (!screen)
        return failure(screen.error());
    if (screen.value().customCharacters == 0 && screen.value().missing.empty())
        return std::string();
    return lcdScreenSummary(screen.value());
}

} // namespace quillgrid
