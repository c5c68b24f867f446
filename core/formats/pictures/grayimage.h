#pragma once

#include "core/formats/spacingoption.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillgrid {

/// An 8-bit gray picture, rows from the top: 0 is black, 255 white.
struct GrayImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t at(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

constexpr std::uint8_t kLitGray = 0;
constexpr std::uint8_t kUnlitGray = 255;
/// The box drawn for a character that lacks its glyph: never a gray of the font's own pixels.
constexpr std::uint8_t kMissingGray = 128;

/**
 * All 256 positions as a 16 x 16 table: position p in cell column p % 16, cell row p / 16,
 * cells at a pitch of 6 x 9 pixels (one blank column and row between glyphs, no margin),
 * every pixel drawn as a `scale` x `scale` square.
 */
GrayImage renderSheet(const FontModel &font, int scale);

/// The size of a sheet at scale 1; renderSheet() multiplies both by its scale.
constexpr int kSheetWidth = 16 * (kGlyphColumns + 1) - 1;
constexpr int kSheetHeight = 16 * (kGlyphRows + 1) - 1;

/**
 * The glyphs of a sheet as renderSheet() draws it at `scale`, into positions 0 .. 254 of a new
 * font (no font file holds the last cell); each glyph that is not blank is described by its
 * position's character. A font pixel is lit when its whole `scale` x `scale` block is dark
 * (below 128). A block partly dark, or a dark pixel between the cells, is refused: the
 * picture is not such a sheet.
 */
Result<FontModel> sheetFont(const GrayImage &image, int scale);

/// The width renderText() gives the glyphs at `positions` at scale 1: their advances by
/// glyphSpacing(), less the blank column after the last.
long long textWidth(const FontModel &font, const std::vector<int> &positions, Spacing spacing);

/// The glyphs at `positions` side by side, each drawn and advanced as glyphSpacing() says
/// (fixed: one blank column between them), scaled; a position that lacks its glyph is drawn
/// as kMissingGlyphBox in kMissingGray.
GrayImage renderText(const FontModel &font, const std::vector<int> &positions, int scale,
                     Spacing spacing = Spacing::Fixed);

} // namespace quillgrid
