#include <Adafruit_GFX.h>
/* not this one: const GFXfont Fake PROGMEM = { */
const uint8_t TinyBitmaps[] PROGMEM = {
  252, 0143, 0x18, 0xC6u, 077,
  0x80, 0b10001011, 0x80 };

const GFXglyph TinyGlyphs[] PROGMEM = {
  {     0,   0,   0,   6,    0,    1 },   // 0x40 '@'
  {     0,   5,   8,   6,    0,   -7 },   // 0x41 'A'
  {     5,   1,   1,   6,    4,    0 },   // 0x42 'B'
  {     6,   3,   3,   6,    1,   -4 } }; // 0x43 'C'

const GFXfont Tiny PROGMEM = {
  (uint8_t  *)TinyBitmaps,
  (GFXglyph *)TinyGlyphs,
  0x40, 0x43, 9 };
