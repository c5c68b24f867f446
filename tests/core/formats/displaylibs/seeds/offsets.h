/* Both font pointers start one element in, skipping 0x55 and the first glyph. */
const uint8_t OBitmaps[] = { 0x55, 0xFF, \
  0xC0 };
const GFXglyph OGlyphs[] = {
  { 0, 8, 8, 6, 0, -7 },
  { 0, 2, 5, 3, 1, -5 }, { 0, 0, 0, 3, 0, 0 } };
const GFXfont O = { &OBitmaps[1], &OGlyphs[1], 0x41, 0x42, 8 };
