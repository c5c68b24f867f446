#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/spacingoption.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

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

/// True when the text declares a GFXfont with an initialiser (comments and strings aside).
bool recognisesGfxFont(std::string_view text);

/**
 * Reads the first GFXfont of a C text, and the bitmap and glyph arrays it names, from the lines
 * compiled under `macros` (see Conditionals). Numbers may be written in hexadecimal, decimal,
 * octal or binary, with casts and integer suffixes; comments, directive lines and qualifiers
 * such as PROGMEM are skipped. Refuses, with a line number where there is one: no GFXfont, an
 * array it names that is not there, a number out of its field's range, a glyph count other
 * than last - first + 1, a glyph whose bytes lie beyond the bitmap, and what Conditionals
 * refuses.
 */
Result<GfxFont> parseGfxFont(std::string_view text, const MacroTable &macros = {});

/**
 * The glyphs of codes 0 .. 254 into the font's positions of the same number, each drawn with
 * the cursor at the cell's left edge and the cursor's row (the first under the baseline) at
 * cell row `baselineRow`: pixel (x, y) lands in column xOffset + x, row baselineRow + yOffset
 * + y. Codes from 255 on are left out, as no font file holds them. A glyph with a lit pixel
 * outside the 5 x 8 cell is refused with its code and box.
 */
Result<FontModel> gfxFontModel(const GfxFont &font, int baselineRow = 7);

/**
 * The baseline row gfxFontModel() should take when none is chosen: 7 (the export's) when the
 * lit pixels of codes 0 .. 254 fit there or fit no row at all (wider than the cell, or more
 * than 8 rows from top to bottom); else the row nearest 7 at which they all fit.
 */
int gfxBaselineRow(const GfxFont &font);

/**
 * parseGfxFont() under the macros of option "define", then gfxFontModel() at the row of
 * option "baseline", or at gfxBaselineRow(), which addImportNote() tells when it is not 7.
 */
Result<FontModel> readGfxFont(const std::string &bytes, const OptionValues &options);

/// `--baseline ROW`: the cell row of the cursor's row, 0 .. 15.
FormatOption gfxBaselineOption();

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
