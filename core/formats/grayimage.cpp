/*
 * Draws a font's glyphs into a gray bitmap, either all positions on a 16-column sheet or a list of
 * positions in one row. Both renderers work out the size in font pixels, have blankImage() fill it
 * with the unlit shade, and let drawGlyph() set only the lit pixels. The scale is applied last, so
 * layout is reckoned in unscaled pixels.
 */
#include "core/formats/grayimage.h"

namespace quillgrid {

namespace {

// One blank column and row part neighbouring glyphs; the sizes below subtract 1 because nothing
// follows the last glyph.
constexpr int kPitchX = kGlyphColumns + 1;
constexpr int kPitchY = kGlyphRows + 1;
constexpr int kSheetColumns = 16;

GrayImage blankImage(int width, int height)
{
    GrayImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), kUnlitGray);
    return image;
}

/// Draws the glyph with its top-left pixel at (left, top) in unscaled pixels.
void drawGlyph(GrayImage &image, const Glyph &glyph, int left, int top, int scale)
{
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            if (!isLit(glyph, c, r))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                // Offset of the scaled row's first pixel: at scale 2 with top 0, r = 3 covers
                // image rows 6 and 7.
                const std::size_t row =
                    std::size_t((top + r) * scale + dy) * std::size_t(image.width);
                for (int dx = 0; dx < scale; ++dx)
                    image.pixels[row + std::size_t((left + c) * scale + dx)] = kLitGray;
            }
        }
    }
}

} // namespace

GrayImage renderSheet(const FontModel &font, int scale)
{
    const int rows = kGlyphPositions / kSheetColumns;
    GrayImage image =
        blankImage((kSheetColumns * kPitchX - 1) * scale, (rows * kPitchY - 1) * scale);
    for (int p = 0; p < kGlyphPositions; ++p)
        drawGlyph(image, font.glyph(p), p % kSheetColumns * kPitchX, p / kSheetColumns * kPitchY,
                  scale);
    return image;
}

GrayImage renderText(const FontModel &font, const std::vector<int> &positions, int scale)
{
    const int count = int(positions.size());
    GrayImage image = blankImage((count * kPitchX - 1) * scale, kGlyphRows * scale);
    for (int i = 0; i < count; ++i)
        drawGlyph(image, font.glyph(positions[std::size_t(i)]), i * kPitchX, 0, scale);
    return image;
}

} // namespace quillgrid
