/*
 * Draws glyphs as gray pictures and reads a glyph sheet back into a font. renderSheet() and
 * sheetFont() share the pitch constants, so a change to the layout has to suit both. Reading goes
 * in two passes: dark picture pixels are first counted per font pixel, then each count is checked
 * and turned into a glyph bit. For text, textWidth() and renderText() walk the positions with the
 * same glyph and spacing choices, so that the image fits what is drawn.
 */
#include "core/formats/pictures/grayimage.h"

#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/model/usage.h"

#include <string>

namespace quillgrid {

namespace {

constexpr int kPitchX = kGlyphColumns + 1;
constexpr int kPitchY = kGlyphRows + 1;
constexpr int kSheetColumns = 16;
// Ties the published sheet size to the layout here: 16 cells of 6 pixels less the last gap make a
// width of 95.
static_assert(kSheetWidth == kSheetColumns * kPitchX - 1 &&
              kSheetHeight == kGlyphPositions / kSheetColumns * kPitchY - 1);

GrayImage blankImage(int width, int height)
{
    GrayImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * std::size_t(height), kUnlitGray);
    return image;
}

/// Draws the glyph with its top-left pixel at (left, top) in unscaled pixels.
void drawGlyph(GrayImage &image, const Glyph &glyph, int left, int top, int scale,
               std::uint8_t shade = kLitGray)
{
    // Unlit pixels are skipped, not painted, so `left` may be negative as long as the columns that
    // fall outside the image are unlit.
    for (int c = 0; c < kGlyphColumns; ++c) {
        for (int r = 0; r < kGlyphRows; ++r) {
            if (!isLit(glyph, c, r))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                const std::size_t row =
                    std::size_t((top + r) * scale + dy) * std::size_t(image.width);
                for (int dx = 0; dx < scale; ++dx)
                    image.pixels[row + std::size_t((left + c) * scale + dx)] = shade;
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

Result<FontModel> sheetFont(const GrayImage &image, int scale)
{
    if (scale <= 0 || image.width != kSheetWidth * scale || image.height != kSheetHeight * scale)
        return failure("Not a sheet at scale " + std::to_string(scale));
    // Dark pixels counted per font pixel, one row of the picture at a time.
    std::vector<int> dark(std::size_t(kSheetWidth) * kSheetHeight);
    // Each count ends between 0 and scale * scale. At scale 3, picture column 20 adds to font
    // pixel 6, the first column of the second cell. The rows are read by offset, so `pixels` must
    // hold width * height values.
    for (int y = 0; y < image.height; ++y) {
        int *counts = dark.data() + std::size_t(y / scale) * kSheetWidth;
        const std::uint8_t *row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        for (int x = 0; x < image.width; ++x) {
            if (row[x] < 128)
                ++counts[x / scale];
        }
    }
    const std::string notASheet = "Not a sheet at scale " + std::to_string(scale) + ": ";
    const auto at = [scale](int x, int y) {
        return " at pixel " + std::to_string(x * scale) + ", " + std::to_string(y * scale);
    };
    FontModel font;
    for (int y = 0; y < kSheetHeight; ++y) {
        for (int x = 0; x < kSheetWidth; ++x) {
            const int count = dark[std::size_t(y) * kSheetWidth + std::size_t(x)];
            if (count == 0)
                continue;
            // The gaps are checked before the position is worked out, so a mark there fails even
            // beside a cell that is ignored below.
            if (x % kPitchX == kGlyphColumns || y % kPitchY == kGlyphRows)
                return failure(notASheet + "a dark pixel between the cells" + at(x, y));
            // A font pixel is wholly dark or wholly light; at scale 3 any count from 1 to 8 is
            // refused.
            if (count != scale * scale)
                return failure(notASheet + "the block of " + std::to_string(scale) + " x " +
                               std::to_string(scale) + " pixels" + at(x, y) + " is partly dark");
            // Font pixel (13, 20) lies in cell column 2 and cell row 2, hence position 34; its
            // column 1 and row 2 set bit 2 of GlyphTable[171].
            const int position = y / kPitchY * kSheetColumns + x / kPitchX;
            // Cells past the last position a font file holds are dropped without an error.
            if (position >= kFilePositions)
                continue;
            const int column = x % kPitchX;
            font.GlyphTable[std::size_t(position * kGlyphColumns + column)] |=
                std::uint8_t(1U << (y % kPitchY));
        }
    }
    // Only positions that received a lit pixel are described; a blank cell looks the same as an
    // absent glyph and stays without a description.
    for (int p = 0; p < kFilePositions; ++p) {
        if (font.glyph(p) != Glyph{})
            font.Descriptions[std::size_t(p)] = describePosition(p);
    }
    return font;
}

// Width in unscaled pixels. A missing glyph is measured as its box, just as renderText() draws it;
// three glyphs that each advance 6 give 17.
long long textWidth(const FontModel &font, const std::vector<int> &positions, Spacing spacing)
{
    long long width = 0;
    for (int position : positions) {
        const Glyph &glyph = lacksGlyph(font, position) ? kMissingGlyphBox : font.glyph(position);
        width += glyphSpacing(glyph, spacing).advance;
    }
    // No blank column after the last glyph.
    return width - 1;
}

GrayImage renderText(const FontModel &font, const std::vector<int> &positions, int scale,
                     Spacing spacing)
{
    GrayImage image =
        blankImage(int(textWidth(font, positions, spacing)) * scale, kGlyphRows * scale);
    int cursor = 0;
    for (int position : positions) {
        const bool missing = lacksGlyph(font, position);
        const Glyph glyph = missing ? kMissingGlyphBox : font.glyph(position);
        const GlyphSpacing spaced = glyphSpacing(glyph, spacing);
        // Subtracting spaced.left puts that column of the glyph at the cursor, so columns before
        // it take no room in the line.
        drawGlyph(image, glyph, cursor - spaced.left, 0, scale, missing ? kMissingGray : kLitGray);
        cursor += spaced.advance;
    }
    return image;
}

} // namespace quillgrid
