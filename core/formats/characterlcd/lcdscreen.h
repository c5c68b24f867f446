#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/formats/pictures/rgbimage.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/// What a character module with a ROM shows for one screen's text.
struct LcdScreen
{
    LcdRom rom = LcdRom::A00;
    LcdModule module{"16x2", 16, 2};
    /// module.lines x module.columns cells, line after line.
    std::vector<LcdCell> cells;
    /// How many custom characters (glyphs of the font, through CGRAM) the text needs, shown
    /// or not.
    int customCharacters = 0;
    /// The custom characters beyond the eighth, drawn as boxes, in the order first needed.
    std::vector<char32_t> unfitting;
    /// The characters in neither the ROM nor the font, drawn as boxes, in the order first met.
    std::vector<char32_t> missing;

    const LcdCell &cell(int line, int column) const
    {
        return cells[std::size_t(line * module.columns + column)];
    }
};

/**
 * What `module` with ROM `rom` shows for `text` (a screen as lcdTextLines() reads it), the
 * characters the ROM lacks from `font` through the slots planCgramLeniently() gives them.
 *
 * Each line is written as the lcd command's code writes it: the cursor set to the line's
 * first column, then the characters, the address counter running on as the controller's
 * (lines at DDRAM 0x00, 0x40, 0x14, 0x54; 0x27 runs on to 0x40 and 0x67 to 0x00). So a line
 * longer than the module goes where the controller puts it: into addresses the module does
 * not show, or on a 20x4 on into the line below the next, and on to another line after 40
 * characters; a later line writes over it. Lines beyond the module's are not shown. A character
 * that has no code is kMissingGlyphBox, marked missing. Fails for text that is not UTF-8 and for
 * a display that is not a character module (an OLED).
 */
Result<LcdScreen> showLcdScreen(LcdRom rom, const LcdModule &module, const FontModel &font,
                                const Charset &charset, const std::string &text);

/**
 * The line under the module's picture, such as "3 of 8 custom characters; € is in neither
 * ROM A00 nor the font", or "9 custom characters, 8 fit: Ж is drawn as a box".
 */
std::string lcdScreenSummary(const LcdScreen &screen);

/// The screen in `look` (renderLcdCells()).
RgbImage renderLcdScreen(const LcdScreen &screen, const LcdLook &look, int scale);

} // namespace quillgrid
