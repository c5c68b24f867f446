#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/spacingoption.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quillgrid {

/// The cell row of the cursor's row (the first under the baseline) that the export draws for
/// and the reader takes unless told or the font fits elsewhere: the BDF export's ascent.
constexpr int kGfxBaselineRow = 7;

/// One glyph of an Adafruit GFX font: the fields of a `GFXglyph`, in their order.
struct GfxGlyph
{
    /// Index of the glyph's first byte in the font's bitmap.
    long bitmapOffset = 0;
    int width = 0;
    int height = 0;
    /// How far the cursor moves after the glyph.
    int xAdvance = 0;
    /// From the cursor (on the baseline) to the glyph's top-left pixel: -128 .. 127 each.
    int xOffset = 0;
    int yOffset = 0;
};

/**
 * An Adafruit GFX font as its C header declares it:
 *
 *     const uint8_t NameBitmaps[] PROGMEM = { 0xF8, 0x80, ... };
 *     const GFXglyph NameGlyphs[] PROGMEM = {
 *       { 0, 1, 5, 2, 0, -5 },   // bitmapOffset, width, height, xAdvance, xOffset, yOffset
 *       ... };
 *     const GFXfont Name PROGMEM = { (uint8_t *)NameBitmaps, (GFXglyph *)NameGlyphs,
 *                                    0x20, 0x7E, 7 };   // first, last, yAdvance
 *
 * Glyph i is character code first + i. Its width x height pixels are bits of the bitmap read
 * from bitmap[bitmapOffset] on, most significant bit first, row after row with no padding
 * between rows; pixel (x, y) is drawn at (cursor x + xOffset + x, baseline + yOffset + y).
 */
struct GfxFont
{
    std::string name;
    std::string bitmapName;
    std::string glyphsName;
    std::vector<std::uint8_t> bitmap;
    std::vector<GfxGlyph> glyphs;
    int first = 0;
    int last = 0;
    int yAdvance = 0;

    /// True when pixel (x, y) of `glyph` is set; y = 0 is its top row. The glyph's bytes must
    /// lie inside the bitmap.
    bool isLit(const GfxGlyph &glyph, int x, int y) const;
};

/**
 * Positions range.first .. range.last of `font` as a GFX font called `name`, drawn where
 * gfxFontModel() reads them back: each glyph cropped to the box of its lit pixels, packed as
 * GfxFont describes (the last byte padded with zero bits), xOffset the box's left column and
 * yOffset its top row - 7; xAdvance and the shift of xOffset by glyphSpacing() (fixed: 6, no
 * shift), yAdvance 8. A blank glyph has width and height 0, both offsets 0, and no bytes.
 */
GfxFont gfxFontOf(const FontModel &font, PositionRange range, const std::string &name,
                  Spacing spacing = Spacing::Fixed);

/**
 * Writes gfxFontOf() as a C header laid out as Adafruit's converter lays one out, after the
 * export banner: the bitmap 12 bytes a line, one GFXglyph a line with a comment of its code,
 * its character for 0x20 .. 0x7E and its description (as commentText() gives it), the
 * GFXfont, and the size estimate. A range of blank glyphs gets a bitmap of one zero byte, as
 * C has no empty initialiser. Returns false when the stream failed.
 */
bool writeGfxFont(std::ostream &out, const FontModel &font, PositionRange range,
                  const std::string &name = "fonts", Spacing spacing = Spacing::Fixed);

/// Adafruit GFX font headers: read by import; written by export of options name, first, last
/// (default the first and the last used position) and spacing.
FontFormat gfxFormat();

} // namespace quillgrid
