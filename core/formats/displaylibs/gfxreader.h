#pragma once

#include "core/formats/displaylibs/gfxfont.h"
#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <string_view>

namespace quillgrid {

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
 * The glyphs of codes 0 .. 255 into the font's positions of the same number, each drawn with
 * the cursor at the cell's left edge and the cursor's row (the first under the baseline) at
 * cell row `baselineRow`: pixel (x, y) lands in column xOffset + x, row baselineRow + yOffset
 * + y. Codes above 255 are left out, as no position holds them. A glyph with a lit pixel
 * outside the 5 x 8 cell is refused with its code and box.
 */
Result<FontModel> gfxFontModel(const GfxFont &font, int baselineRow = kGfxBaselineRow);

/**
 * The baseline row gfxFontModel() should take when none is chosen: 7 (the export's) when the
 * lit pixels of codes 0 .. 255 fit there or fit no row at all (wider than the cell, or more
 * than 8 rows from top to bottom); else the row nearest 7 at which they all fit.
 */
int gfxBaselineRow(const GfxFont &font);

/**
 * parseGfxFont() under the macros of option "define", then gfxFontModel() at the row of
 * option "baseline", or at gfxBaselineRow(), which addImportNote() tells when it is not 7.
 * The codes above 255 are told as noteCodesLeftOut() tells them, and refused when they leave
 * no glyph that a font file holds.
 */
Result<FontModel> readGfxFont(const std::string &bytes, const OptionValues &options);

/// `--baseline ROW`: the cell row of the cursor's row, 0 .. 15.
FormatOption gfxBaselineOption();

} // namespace quillgrid
