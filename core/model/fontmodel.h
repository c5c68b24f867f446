#pragma once

#include "core/model/glyph.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillgrid {

constexpr int kGlyphPositions = 256;
constexpr int kLastPosition = kGlyphPositions - 1;

/**
 * The font being edited and the editing state that goes with it.
 *
 * GlyphTable is one run of 1280 bytes: glyph p at bytes 5p .. 5p + 4, column c at 5p + c.
 * Descriptions are 8-bit byte strings, one per position; they are never converted.
 */
struct FontModel
{
    std::array<std::uint8_t, kGlyphPositions * kGlyphColumns> GlyphTable{};
    std::array<std::string, kGlyphPositions> Descriptions;
    /// The position whose glyph is on the grid.
    int CurrentPosition = 0;
    /// Positions 0 .. GlyphCount - 1 are exported.
    int GlyphCount = 1;
    /// 1 while the main window may close; cleared by drawing, set by saving or a C export.
    int SavedFlag = 1;

    Glyph glyph(int position) const;
    void setGlyph(int position, const Glyph &glyph);

    /// One step back, stopping at position 0.
    void stepDown();
    /// One step forward, stopping at the last position; counts the glyph when it is new.
    void stepUp();
};

/// The same font and the same editing state.
inline bool operator==(const FontModel &a, const FontModel &b)
{
    return a.GlyphTable == b.GlyphTable && a.Descriptions == b.Descriptions &&
           a.CurrentPosition == b.CurrentPosition && a.GlyphCount == b.GlyphCount &&
           a.SavedFlag == b.SavedFlag;
}

} // namespace quillgrid
