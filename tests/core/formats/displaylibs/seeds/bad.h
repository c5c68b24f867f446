// offsets beyond the bitmap, a glyph outside the cell
const unsigned char BBitmaps[] = {0x01, 0x80};
const GFXglyph BGlyphs[] = {{1, 3, 3, 4, -2, -9}, {9, 2, 2, 3, 0, 0}};
const GFXfont B PROGMEM = {(uint8_t *)BBitmaps, (GFXglyph *)BGlyphs, 'A', 0x42, 7};
