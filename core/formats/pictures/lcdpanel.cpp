#include "core/formats/pictures/lcdpanel.h"

#include "core/formats/charsetoption.h"
#include "core/formats/pictures/graphicpanel.h"
#include "core/formats/pictures/pngpicture.h"
#include "core/formats/pictures/pngwriter.h"
#include "core/model/usage.h"

namespace quillgrid {

namespace {

constexpr char kDefaultModule[] = "16x2";

Result<std::string> writeLcdPicture(const FontModel &font, const OptionValues &values)
{
    const std::string moduleName = optionValue(values, "lcd", kDefaultModule);
    const LcdModule *module = findLcdModule(moduleName);
    if (!module)
        return failure("No LCD module " + moduleName);
    const std::string lookName = optionValue(values, "look", defaultLcdLook(*module).name);
    const LcdLook *look = findLcdLook(lookName);
    if (!look)
        return failure("No LCD look " + lookName);
    const Result<Charset> charset = charsetOf(values);
    if (!charset)
        return failure(charset.error());
    if (module->kind == LcdKind::Graphic) {
        const Result<std::vector<std::vector<int>>> lines =
            textLinePositions(optionValue(values, "text", {}), charset.value());
        if (!lines)
            return failure(lines.error());
        return encodePng(
            renderGraphicLcd(font, lines.value(), *module, *look, pictureScaleOf(values)));
    }
    const Result<std::vector<int>> positions =
        textPositions(optionValue(values, "text", {}), charset.value());
    if (!positions)
        return failure(positions.error());
    return encodePng(renderLcd(font, positions.value(), *module, *look, pictureScaleOf(values)));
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
    return module.kind == LcdKind::Graphic ? *findLcdLook("oled") : lcdLooks().front();
}

RgbImage renderLcd(const FontModel &font, const std::vector<int> &positions,
                   const LcdModule &module, const LcdLook &look, int scale)
{
    if (module.kind == LcdKind::Graphic)
        return renderGraphicLcd(font, {positions}, module, look, scale);
    RgbImage image(lcdWidth(module) * scale, lcdHeight(module) * scale, look.glass);
    const int cells = module.columns * module.lines;
    for (int cell = 0; cell < cells; ++cell) {
        const int left = kLcdMargin + cell % module.columns * kLcdPitchX;
        const int top = kLcdMargin + cell / module.columns * kLcdPitchY;
        const bool inText = std::size_t(cell) < positions.size();
        const bool missing = inText && lacksGlyph(font, positions[std::size_t(cell)]);
        const Glyph glyph = !inText   ? Glyph{}
                            : missing ? kMissingGlyphBox
                                      : font.glyph(positions[std::size_t(cell)]);
        const Rgb lit = missing ? kLcdMissingDot : look.lit;
        for (int c = 0; c < kGlyphColumns; ++c) {
            for (int r = 0; r < kGlyphRows; ++r) {
                image.fill((left + c) * scale, (top + r) * scale, scale, scale,
                           isLit(glyph, c, r) ? lit : look.unlit);
            }
        }
    }
    return image;
}

FontFormat lcdPictureFormat()
{
    FontFormat format;
    format.name = "lcd";
    format.title = "PNG of an LCD module";
    format.description = "A text on a character LCD module or an OLED, wrapped to its lines";
    format.suffixes = {".png"};
    format.options = {
        {"lcd", "Character LCD module (columns x lines) or OLED (pixels)", {}, moduleNames()},
        {"look",
         "Colours of the module; green, or oled on an OLED, when left out",
         {},
         lookNames()},
        {"text", "A text in the font, in UTF-8 through its character set", {}, {}},
        charsetOption(),
        pictureScaleOption(),
    };
    format.writeTo = writeMade<writeLcdPicture>;
    return format;
}

} // namespace quillgrid
