/* Three glyphs for codes 0xFE to 0x100, the last beyond position 255. */
const uint8_t HBitmaps[] = { 0xFF, 0xC0 };
const GFXglyph HGlyphs[] = {
  { 0, 2, 5, 3, 1, -5 }, { 0, 0, 0, 3, 0, 0 }, { 1, 1, 2, 2, 0, -2 } };
const GFXfont H = { &HBitmaps[0], (GFXglyph *)HGlyphs, 0xFE, 0x100, 8 };
