#pragma once

#include "core/model/glyph.h"

#include <string>

namespace quillgrid::test {

/// The glyph drawn as 8 rows of 5 characters, '#' lit, top row first, rows apart by a space.
inline std::string picture(const Glyph &glyph)
{
    std::string text;
    for (int r = 0; r < kGlyphRows; ++r) {
        for (int c = 0; c < kGlyphColumns; ++c)
            text += isLit(glyph, c, r) ? '#' : '.';
        text += r < kGlyphRows - 1 ? " " : "";
    }
    return text;
}

} // namespace quillgrid::test
