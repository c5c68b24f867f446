#pragma once

// What proportional spacing makes of a glyph, worked out here from the pixels, apart from the
// writers: the consumer proofs expect these of a proportional export.
#include "core/model/fontmodel.h"

namespace quillgrid::test {

/// The glyph moved left until its first lit column is column 0.
inline Glyph leftAligned(Glyph glyph)
{
    while (glyph != Glyph{} && glyph[0] == 0) {
        for (std::size_t c = 0; c + 1 < glyph.size(); ++c)
            glyph[c] = glyph[c + 1];
        glyph[glyph.size() - 1] = 0;
    }
    return glyph;
}

/// Its lit columns from the first to the last, and one blank column; 3 for a blank glyph.
inline int proportionalAdvance(const Glyph &glyph)
{
    int first = -1;
    int last = -1;
    for (int c = 0; c < int(glyph.size()); ++c) {
        if (glyph[std::size_t(c)] != 0) {
            first = first < 0 ? c : first;
            last = c;
        }
    }
    return first < 0 ? 3 : last - first + 2;
}

} // namespace quillgrid::test
