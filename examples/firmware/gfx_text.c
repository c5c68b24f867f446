/* Draws the generated Adafruit GFX font the way Adafruit_GFX::drawChar draws a custom font and
 * checks each glyph against symbols.qgx. On a board: display.setFont(&symbols_gfx). */
#include <stdio.h>
#include <string.h>

#include "gfxfont.h"
#include "symbols_gfx.h"

static const unsigned char expectedColumns[] = {
    0x10, 0x22, 0x20, 0x22, 0x10, /* smiley */
    0x30, 0x3E, 0x7F, 0x3E, 0x30, /* bell */
    0x06, 0x09, 0x09, 0x06, 0x00, /* degree */
};

/* One line of text: a cell of 6 x 8 pixels per glyph, the baseline under row 6. */
enum { Glyphs = sizeof expectedColumns / 5, Width = 6 * Glyphs, Height = 8, Baseline = 7 };
static char canvas[Height][Width + 1];

/* The glyph's bits, most significant first, run on from row to row; its top-left pixel is
 * xOffset, yOffset from the cursor. False when a pixel lands outside the line. */
static int drawChar(int x, int y, unsigned c)
{
    const GFXglyph *glyph = &symbols_gfx.glyph[c - symbols_gfx.first];
    const uint8_t *bitmap = symbols_gfx.bitmap + glyph->bitmapOffset;
    uint8_t bits = 0, bit = 0;
    int xx, yy;
    for (yy = 0; yy < glyph->height; ++yy) {
        for (xx = 0; xx < glyph->width; ++xx) {
            if (!(bit++ & 7))
                bits = *bitmap++;
            if (bits & 0x80) {
                const int px = x + glyph->xOffset + xx, py = y + glyph->yOffset + yy;
                if (px < 0 || px >= Width || py < 0 || py >= Height)
                    return 0;
                canvas[py][px] = '#';
            }
            bits <<= 1;
        }
    }
    return 1;
}

int main(void)
{
    int x = 0, row, column;
    unsigned c;
    for (row = 0; row < Height; ++row) {
        memset(canvas[row], '.', Width);
        canvas[row][Width] = '\0';
    }
    for (c = symbols_gfx.first; c <= symbols_gfx.last; ++c) {
        if (!drawChar(x, Baseline, c)) {
            printf("glyph %u leaves its cell\n", c);
            return 1;
        }
        x += symbols_gfx.glyph[c - symbols_gfx.first].xAdvance;
    }
    for (row = 0; row < Height; ++row)
        printf("%s\n", canvas[row]);
    for (column = 0; column < Width; ++column) {
        for (row = 0; row < Height; ++row) {
            const int lit = column % 6 < 5 && (expectedColumns[column / 6 * 5 + column % 6] >> row) & 1;
            if (lit != (canvas[row][column] == '#') || symbols_gfx.last - symbols_gfx.first + 1 != Glyphs) {
                printf("the GFX font differs from the font\n");
                return 1;
            }
        }
    }
    printf("the GFX font matches the font\n");
    return 0;
}
