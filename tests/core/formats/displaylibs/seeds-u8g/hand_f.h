/* Codes 65 to 67, each an 8-byte tile with three blank columns. */
const uint8_t u8x8_font_hand_f[] U8X8_FONT_SECTION("u8x8_font_hand_f") = {
  65, 67, 1, 1, 126, 17, 17, 17, 126, 0, 0, 0, 127, 73, 73, 73, 54, 0, 0, 0, 62, 65, 65, 65, 34, 0, 0, 0 };
