/*
 * Turns text into font positions and draws them on a graphic display's panel. textLinePositions()
 * splits and maps the text, stopping at the first character that fails; renderGraphicLcd() takes
 * such lists, wraps them to the display's width and draws cell by cell over the unlit area laid on
 * the glass.
 */
#include "core/formats/pictures/graphicpanel.h"

#include "core/formats/characterlcd/lcdtext.h"
#include "core/formats/pictures/pngpicture.h"

#include <algorithm>

namespace quillgrid {

Result<std::vector<std::vector<int>>> textLinePositions(const std::string &utf8,
                                                        const Charset &charset)
{
    const Result<std::vector<std::vector<LcdTextCharacter>>> lines = lcdTextLines(utf8);
    if (!lines)
        return failure(lines.error());
    std::vector<std::vector<int>> positions;
    bool empty = true;
    for (const std::vector<LcdTextCharacter> &line : lines.value()) {
        std::vector<int> &linePositions = positions.emplace_back();
        for (const LcdTextCharacter &character : line) {
            const Result<int> position = textPosition(character.codePoint, charset);
            if (!position)
                return failure(position.error());
            linePositions.push_back(position.value());
            empty = false;
        }
    }
    // Counted by characters, not lines, so a text of nothing but newlines fails too.
    if (empty)
        return failure("the text is empty");
    return positions;
}

RgbImage renderGraphicLcd(const FontModel &font, const std::vector<std::vector<int>> &lines,
                          const LcdModule &display, const LcdLook &look, int scale)
{
    RgbImage image(lcdWidth(display) * scale, lcdHeight(display) * scale, look.glass);
    image.fill(kLcdMargin * scale, kLcdMargin * scale, display.columns * scale,
               display.lines * scale, look.unlit);
    const std::size_t columns = std::size_t(graphicTextColumns(display));
    int row = 0;
    for (const std::vector<int> &line : lines) {
        // An empty line still takes its row.
        std::size_t start = 0;
        // At 21 columns a line of 50 positions takes three rows, starting at 0, 21 and 42. One of
        // exactly 42 takes two, as the test after the second row ends the loop without adding a
        // blank one.
        do {
            // Tested before each row is drawn, so text beyond the last row never reaches
            // drawLcdCell().
            if (row == graphicTextLines(display))
                return image;
            const std::size_t end = std::min(start + columns, line.size());
            for (std::size_t i = start; i < end; ++i) {
                drawLcdCell(image, fontCell(font, line[i]),
                            kLcdMargin + int(i - start) * kGraphicPitchX,
                            kLcdMargin + row * kGlyphRows, look, scale);
            }
            start += columns;
            ++row;
        } while (start < line.size());
    }
    return image;
}

} // namespace quillgrid
