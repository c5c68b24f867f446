#pragma once

#include "core/formats/pictures/lcdpanel.h"
#include "core/model/charset.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/**
 * A graphic display (LcdKind::Graphic, an SSD1306 module) draws text as its libraries do, in
 * unscaled pixels (one a font pixel):
 *
 *     glass margin of kLcdMargin all round
 *     AAAAA.BBBBB.CCCCC. ...   a character every kGraphicPitchX pixels across: its glyph's
 *     AAAAA.BBBBB.CCCCC.       5 columns and one blank, no glass between; a line every
 *     ...                      kGlyphRows pixels down; the pixels right of the last whole
 *     DDDDD.EEEEE.             character stay dark
 */
constexpr int kGraphicPitchX = kGlyphColumns + 1;

/// Characters a line and lines of text on a graphic display: 21 x 8 on a 128 x 64 one.
constexpr int graphicTextColumns(const LcdModule &display)
{
    return display.columns / kGraphicPitchX;
}

constexpr int graphicTextLines(const LcdModule &display)
{
    return display.lines / kGlyphRows;
}

/**
 * The positions of a UTF-8 text's characters line by line, as lcdTextLines() splits it (a
 * newline or a backslash and "n" begins a line), each where `charset` holds it. Fails for a
 * text of no character, a character the set lacks or malformed UTF-8.
 */
Result<std::vector<std::vector<int>>> textLinePositions(const std::string &utf8,
                                                        const Charset &charset);

/**
 * A graphic display showing `lines` of positions: a line longer than the display's wraps to
 * the next, as a terminal wraps it, and each of `lines` begins a new one; what does not fit
 * below is left out. A position that lacks its glyph shows kMissingGlyphBox in
 * kLcdMissingDot. Each pixel is a `scale` x `scale` square.
 */
RgbImage renderGraphicLcd(const FontModel &font, const std::vector<std::vector<int>> &lines,
                          const LcdModule &display, const LcdLook &look, int scale);

} // namespace quillgrid
