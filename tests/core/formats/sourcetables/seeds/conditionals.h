#define EXTENDED_GLYPHS 1
#if EXTENDED_GLYPHS && (A * 2 > 3 || !defined(SMALL))
const uint8_t f[] PROGMEM = {
#elif defined SMALL
const uint8_t f[] = {
#else
#error "no font"
#endif
  0x3E, 0x51, 0x49, 0x45, 0x3E, // 0
#ifdef EXTENDED
  0x08, 0x1C, 0x2A, 0x08, 0x08, // arrow
#endif
};
