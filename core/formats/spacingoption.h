#pragma once

#include "core/formats/fontformat.h"
#include "core/model/glyph.h"

namespace quillgrid {

/// How far a font's glyphs advance: every one by the cell and a blank column, or each by its
/// own lit width and a blank column.
enum class Spacing { Fixed, Proportional };

/// The advance of a blank glyph (a space) in proportional spacing, in pixels.
constexpr int kProportionalBlankAdvance = 3;

/// Where a glyph is drawn from and how far the cursor then moves, in pixels.
struct GlyphSpacing
{
    /// The cell column drawn at the cursor: the first lit one when proportional, else 0.
    int left = 0;
    int advance = 0;
};

/**
 * Fixed: the whole cell from column 0, advance 6 (five columns and a blank one).
 * Proportional: the glyph shifted left to its first lit column, advance its lit width (last
 * lit column - first lit column + 1) and a blank column; a blank glyph advances
 * kProportionalBlankAdvance.
 */
GlyphSpacing glyphSpacing(const Glyph &glyph, Spacing spacing);

/// `--spacing fixed|proportional`, fixed the default.
FormatOption spacingOption();

/// The spacing option "spacing" names, fixed when it was left out.
Result<Spacing> spacingOf(const OptionValues &values);

} // namespace quillgrid
