#pragma once

#include "core/model/charset.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <string>

namespace quillgrid {

/**
 * A glyph of another font as rows of bytes, top row first: row y starts at
 * `top + y * pitch` (a negative pitch walks up through memory).
 *
 *   mono   one bit a pixel, the leftmost pixel in bit 7 of a row's first byte
 *   gray   one byte a pixel, lit from 128 on
 *
 * Bits beyond `width` in a row's last byte are padding and never read.
 */
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    const unsigned char *top = nullptr;
    std::ptrdiff_t pitch = 0;
    bool gray = false;
};

/// The widest and tallest glyph bitmap looked at: far beyond any glyph that fits a 5 x 8 cell
/// with blank margins, and small enough that testing it costs nothing.
constexpr int kLargestGlyphSide = 256;

/**
 * Puts glyphs of another font into the 5 x 8 cells of a font model, one position at a time.
 *
 * A source glyph's top-left pixel lands on column `left`, row `top` of the cell (row 0 is the
 * top of the cell). Lit pixels must land inside the cell; blank ones may lie anywhere, but a
 * glyph wider or taller than kLargestGlyphSide is refused as not fitting.
 */
class GlyphPlacer
{
public:
    /// The source font's cell size is named in messages, as "6 x 13". A glyph placed at
    /// position p is described by the character p holds in `charset`.
    GlyphPlacer(FontModel &font, const Charset &charset, int cellWidth, int cellHeight);

    /// Fails when a glyph of this size is refused before its bits are read.
    Result<void> checkSize(int position, int width, int height) const;

    /// Places a glyph at `position` and describes it; fails when it does not fit.
    Result<void> place(int position, const GlyphBitmap &bitmap, int left, int top);

private:
    Failure refuse(int position, const std::string &what) const;
    Failure doesNotFit(int position) const;

    FontModel &mFont;
    const Charset &mCharset;
    std::string mCellSize;
};

/// "Glyph U+0041 does not fit a 5 x 8 cell (<why>)": how an import refuses a glyph too large.
std::string doesNotFitReason(int position, const std::string &why);

/// The character at Latin-1 code point `position` in UTF-8, or "" when it is not printable.
inline std::string describePosition(int position)
{
    return describeCharacter(char32_t(position));
}

} // namespace quillgrid
