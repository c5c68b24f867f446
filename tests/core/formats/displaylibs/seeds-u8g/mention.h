// u8g2_font_ u8x8_font_ u8g2_font_x[] U8X8_FONT_SECTION(
a[]={1};
a[]={1};
a[]={1};
a[]={1};
a[]={1};
a[]={1};
a[]={1};
a[]={1};
const char *s = "u8x8_font_y[] = {";
int y = u8g2_font_z[1];
