/* A stand-in for Zephyr's <zephyr/display/cfb.h>: the font registration of its character frame
 * buffer as Zephyr documents it. FONT_ENTRY_DEFINE puts each font into one linker section, as
 * Zephyr's iterable sections do, so a font is found only when its file was compiled and linked. */
#ifndef ZEPHYR_INCLUDE_DISPLAY_CFB_H_
#define ZEPHYR_INCLUDE_DISPLAY_CFB_H_

#include <stdint.h>

enum cfb_font_caps {
    CFB_FONT_MONO_VPACKED = 1 << 0,
    CFB_FONT_MONO_HPACKED = 1 << 1,
    CFB_FONT_MSB_FIRST = 1 << 2,
};

struct cfb_font {
    const void *data;
    enum cfb_font_caps caps;
    uint8_t width;
    uint8_t height;
    uint8_t first_char;
    uint8_t last_char;
};

#define FONT_ENTRY_DEFINE(_name, _width, _height, _caps, _data, _fc, _lc)                         \
    static const struct cfb_font _name __attribute__((section("cfb_font_entries"), used)) = {    \
        .data = _data,                                                                          \
        .caps = _caps,                                                                          \
        .width = _width,                                                                        \
        .height = _height,                                                                      \
        .first_char = _fc,                                                                      \
        .last_char = _lc,                                                                       \
    }

/* The linker's bounds of the section: every font linked, as cfb_get_numof_fonts() counts them. */
extern const struct cfb_font __start_cfb_font_entries[];
extern const struct cfb_font __stop_cfb_font_entries[];

#endif
