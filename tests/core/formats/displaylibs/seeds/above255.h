/* A GFX font whose two glyphs, codes 0xFF and 0x100, straddle the last position, 255. */
const uint8_t B[] PROGMEM = { 0xF8 };
const GFXglyph G[] PROGMEM = {
  { 0, 5, 1, 6, 0, -5 },
  { 0, 5, 1, 6, 0, -5 } };
const GFXfont F PROGMEM = { (uint8_t *)B, (GFXglyph *)G, 0xFF, 0x100, 8 };
