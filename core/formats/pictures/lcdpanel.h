#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/pictures/rgbimage.h"
#include "core/model/fontmodel.h"

#include <string>
#include <vector>

namespace quillgrid {

/// What a module shows its text on.
enum class LcdKind {
    /// Cells of 5 x 8 dots with glass between them (an HD44780 module).
    Character,
    /// A field of pixels (an SSD1306 OLED): see graphicpanel.h.
    Graphic,
};

/// A character LCD module of so many cells a line and lines, or a graphic display of so many
/// pixels across and down.
struct LcdModule
{
    /// As the command line names it: "16x2", "128x64".
    const char *name;
    int columns;
    int lines;
    LcdKind kind = LcdKind::Character;
};

/// The colours of a kind of module: its glass, a dot that is off, a dot that is on.
struct LcdLook
{
    /// As the command line names it: "blue".
    const char *name;
    /// As a window names it: "Blue-white".
    const char *title;
    Rgb glass;
    Rgb unlit;
    Rgb lit;
};

/// The modules offered, character modules smallest first (8x1, 16x2, 20x4, 40x2), then the
/// graphic displays 128x64 and 128x32.
const std::vector<LcdModule> &lcdModules();
/// The looks offered, the usual one first: green (yellow-green), blue (blue-white), oled
/// (white on black).
const std::vector<LcdLook> &lcdLooks();

/// The module or look called `name`, or nullptr.
const LcdModule *findLcdModule(const std::string &name);
const LcdLook *findLcdLook(const std::string &name);
/// The look a module is drawn in unless another is chosen: green, oled for a graphic display.
const LcdLook &defaultLcdLook(const LcdModule &module);

/**
 * The picture of a module, in unscaled pixels (one a dot):
 *
 *     glass margin of kLcdMargin all round
 *     +-----+ +-----+ +---     cells of 5 x 8 dots, one pixel of glass between
 *     |cell0| |cell1| |        neighbouring cells and between lines, so a cell
 *     +-----+ +-----+ +---     begins every kLcdPitchX pixels across and every
 *                              kLcdPitchY pixels down
 *     +-----+ +-----+ +---
 *     |cellC| ...              the text runs on from the end of a line to the
 *                              start of the next
 */
constexpr int kLcdMargin = 2;
constexpr int kLcdPitchX = kGlyphColumns + 1;
constexpr int kLcdPitchY = kGlyphRows + 1;

constexpr int lcdWidth(const LcdModule &module)
{
    return module.kind == LcdKind::Graphic ? 2 * kLcdMargin + module.columns
                                           : 2 * kLcdMargin + module.columns * kLcdPitchX - 1;
}

constexpr int lcdHeight(const LcdModule &module)
{
    return module.kind == LcdKind::Graphic ? 2 * kLcdMargin + module.lines
                                           : 2 * kLcdMargin + module.lines * kLcdPitchY - 1;
}

/// The dots of kMissingGlyphBox, whatever the look: no module lights a dot in this colour.
constexpr Rgb kLcdMissingDot{230, 40, 40};

/// What a character cell shows: a glyph, or kMissingGlyphBox marked as missing.
struct LcdCell
{
    Glyph glyph{};
    /// Drawn in kLcdMissingDot, whatever the look.
    bool missing = false;
};

/// The cell that shows the font's glyph at `position`: kMissingGlyphBox, marked missing, where
/// the font lacks it (lacksGlyph).
LcdCell fontCell(const FontModel &font, int position);

/// Draws the 5 x 8 dots of `cell` with their top left at (`left`, `top`) in unscaled pixels.
void drawLcdCell(RgbImage &image, const LcdCell &cell, int left, int top, const LcdLook &look,
                 int scale);

/**
 * The module showing `cells`, line after line, `module.columns` a line; what does not fit is
 * left out, and cells beyond them show every dot off. Each dot is a `scale` x `scale` square.
 */
RgbImage renderLcdCells(const std::vector<LcdCell> &cells, const LcdModule &module,
                        const LcdLook &look, int scale);

/**
 * The module showing the glyphs at `positions`, cell after cell, wrapped from the end of one
 * line to the start of the next; what does not fit is left out, and cells beyond the text
 * show every dot off. A position that lacks its glyph (lacksGlyph) shows kMissingGlyphBox in
 * kLcdMissingDot. Each dot is a `scale` x `scale` square. A graphic display draws the
 * positions as one line of text, as renderGraphicLcd() does.
 */
RgbImage renderLcd(const FontModel &font, const std::vector<int> &positions,
                   const LcdModule &module, const LcdLook &look, int scale);

/**
 * A text in the font on a character LCD module or a graphic display, as an RGB PNG; options
 * "lcd", "look", "rom", "text", "charset" and "scale". On a graphic display a newline in the
 * text (or a backslash and "n") begins a line. On a character module without "rom" the text
 * runs cell after cell in the font's glyphs (renderLcd()); with it, the module of that ROM shows
 * it (showLcdScreen()).
 */
FontFormat lcdPictureFormat();

/// With a "rom" option, the summary line of what the module shows (lcdScreenSummary()) when
/// the text needs custom characters or has characters the module cannot show; else empty.
Result<std::string> lcdPictureNote(const FontModel &font, const OptionValues &values);

} // namespace quillgrid
