#pragma once

#include "core/model/glyph.h"

#include <optional>
#include <string>
#include <vector>

namespace quillgrid {

/**
 * What the shapes of a table's glyphs say of the code of its first glyph.
 *
 * Each glyph is compared, as its 40 pixels, with the printable ASCII characters of reference
 * fonts of three sizes (the HD44780 ROM's 5 x 8 cells, misc-fixed 5 x 7 and 4 x 6), each
 * reference font at every placement in the cell that keeps its letters whole; one placement
 * for the whole table. A glyph is the character c when it differs from c's reference in at
 * most max(2, 20 % of its lit pixels) pixels and in at least 2 fewer than from any other
 * character's; each such glyph votes for c's code less its index as the first code.
 */
struct ShapeEvidence
{
    int first = 0;
    /// The votes for `first`, and the most any other first code has at any placement.
    int votes = 0;
    int runnerUp = 0;
    /// Of the capitals, small letters and digits at the codes from `first` on: how many the
    /// table holds, and how many of those look like their character.
    int capitals = 0;
    int capitalsRecognised = 0;
    int smalls = 0;
    int smallsRecognised = 0;
    int digits = 0;
    int digitsRecognised = 0;

    /// Whether it decides the first code: twice the votes of any other first code, at least 8
    /// letters and digits recognised, and at least min(20, 60 % of those in range).
    bool strong() const;
    /// "24 of 26 capitals and 9 of 10 digits look right".
    std::string text() const;
};

/// The first code the shapes of `glyphs` (a table's, from its first on) vote for most; nothing
/// when no glyph looks like a character.
std::optional<ShapeEvidence> shapeEvidence(const std::vector<Glyph> &glyphs);

} // namespace quillgrid
