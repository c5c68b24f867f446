/* Checks the tables quillgrid_add_font_table made of icons.qgx and big-digits.txt, in three
 * formats each, against the glyphs drawn in the two fonts. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <zephyr/display/cfb.h>

#define U8G2_FONT_SECTION(name)

#include "big_digits.h"
#include "big_digits_u8g2.h"
#include "icons.h"
#include "icons_u8g2.h"

/* The function's TYPE, where the command line's is char. */
_Static_assert(_Generic(&icons[0], const unsigned char *: 1, default: 0), "icons' type");
_Static_assert(_Generic(&big_digits[0], const unsigned char *: 1, default: 0), "digits' type");

static const unsigned char iconColumns[] = {
    0x10, 0x22, 0x20, 0x22, 0x10, /* smiley */
    0x30, 0x3E, 0x7F, 0x3E, 0x30, /* bell */
    0x06, 0x09, 0x09, 0x06, 0x00, /* degree */
};

static const unsigned char digitColumns[] = {
    0x3E, 0x51, 0x49, 0x45, 0x3E, /* 0 */
    0x00, 0x42, 0x7F, 0x40, 0x00, /* 1 */
    0x42, 0x61, 0x51, 0x49, 0x46, /* 2 */
};

int main(void)
{
    const struct cfb_font *font;
    int failed = 0;

    /* The C tables hold positions 0 to the last used one. */
    if (sizeof icons != 15 || memcmp(icons, iconColumns, 15) != 0) {
        printf("icons differ from icons.qgx\n");
        failed = 1;
    }
    if (sizeof big_digits != 51 * 5 || memcmp(big_digits + 48 * 5, digitColumns, 15) != 0) {
        printf("big_digits differ from big-digits.txt\n");
        failed = 1;
    }
    /* A u8g2 font starts with its number of glyphs. */
    printf("u8g2: %d and %d glyphs\n", u8g2_font_icons_tf[0], u8g2_font_big_digits_tf[0]);

    printf("zephyr: %d fonts\n", (int)(__stop_cfb_font_entries - __start_cfb_font_entries));
    for (font = __start_cfb_font_entries; font < __stop_cfb_font_entries; ++font) {
        const unsigned char *expected = font->first_char == 0 ? iconColumns : digitColumns;
        printf("zephyr: %dx%d, %d to %d\n", font->width, font->height, font->first_char,
               font->last_char);
        if (font->caps != CFB_FONT_MONO_VPACKED || memcmp(font->data, expected, 15) != 0) {
            printf("a Zephyr font differs from its font\n");
            failed = 1;
        }
    }
    return failed;
}
