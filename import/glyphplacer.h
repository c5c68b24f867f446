#pragma once

#include "model/fontmodel.h"

#include <functional>
#include <string>

namespace quillgrid {

/**
 * Puts glyphs of another font into the 5 x 8 cells of a font model, one position at a time.
 *
 * A source glyph is a bitmap of `width` x `height` pixels whose top-left pixel lands on
 * column `left`, row `top` of the cell (row 0 is the top of the cell). Lit pixels must land
 * inside the cell; blank ones may lie anywhere.
 */
class GlyphPlacer
{
public:
    using PixelTest = std::function<bool(int x, int y)>;

    /// `cellSize` names the source font's cell in messages, as "6 x 13".
    GlyphPlacer(FontModel &font, std::string cellSize);

    /// Places a glyph at `position` and describes it; false, with error(), when it does not fit.
    bool place(int position, int width, int height, int left, int top, const PixelTest &isLit);

    const std::string &error() const { return mError; }

private:
    FontModel &mFont;
    std::string mCellSize;
    std::string mError;
};

/// The character at Latin-1 code point `position` in UTF-8, or "" when it is not printable.
std::string describePosition(int position);

} // namespace quillgrid
