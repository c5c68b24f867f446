/*
 * Maps ROM names to LcdRom values and copies the matching ROM table into a FontModel;
 * isLcdRomInput() has to hold for an input before lcdRomOfInput() is called with it.
 */
#include "core/formats/characterlcd/lcdrom.h"

#include "core/formats/characterlcd/lcdromdata.h"
#include "core/model/visibletext.h"

#include <cstring>

namespace quillgrid {

std::string lcdRomName(LcdRom rom)
{
    return rom == LcdRom::A00 ? "a00" : "a02";
}

bool isLcdRomInput(const std::string &input)
{
    // Only the prefix counts: "rom:xyz" is true as well and fails later, in lcdRomOfInput().
    return input.compare(0, std::strlen(kLcdRomPrefix), kLcdRomPrefix) == 0;
}

Result<LcdRom> lcdRomOfInput(const std::string &input)
{
    // substr() throws for an input shorter than the prefix; "rom:" alone gives an empty name and
    // the failure below.
    const std::string name = input.substr(std::strlen(kLcdRomPrefix));
    for (const LcdRom rom : {LcdRom::A00, LcdRom::A02}) {
        if (name == lcdRomName(rom))
            return rom;
    }
    return failure("no LCD ROM is called \"" + visibleText(name) + "\" (a00 or a02)");
}

FontModel lcdRomFont(LcdRom rom)
{
    const LcdRomTable &table = rom == LcdRom::A00 ? kLcdRomA00 : kLcdRomA02;
    FontModel font;
    for (int code = 0; code < kGlyphPositions; ++code) {
        font.setGlyph(code, table[code].glyph);
        font.Descriptions[code] = table[code].description;
    }
    font.GlyphCount = kGlyphPositions;
    font.SavedFlag = 0;
    return font;
}

} // namespace quillgrid
