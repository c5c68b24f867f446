#pragma once

// A stand-in of LVGL's text font format, built with gcc around a C font file (ours or
// lv_font_conv's), that looks glyphs up as LVGL 8.3 and 8.4 do or as LVGL 9 does, and draws
// them as LVGL draws text.
#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quillgrid::test {

/// The LVGL declarations a font file uses, as lv_font.h and lv_font_fmt_txt.h give them, for
/// LVGL_VERSION_MAJOR 8 (8.3; the default) or 9, where the glyph cache is gone. The bit-fields
/// are unsigned int, which ISO C allows, so that -pedantic holds the font file to ISO C (an
/// empty initialiser is an error there).
inline const char kLvglHeader[] = R"(#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#ifndef LVGL_VERSION_MAJOR
#define LVGL_VERSION_MAJOR 8
#endif
#if LVGL_VERSION_MAJOR == 8
#define LVGL_VERSION_MINOR 3
#else
#define LVGL_VERSION_MINOR 0
#endif
#define LVGL_VERSION_PATCH 0
#define LV_VERSION_CHECK(x, y, z) (x == LVGL_VERSION_MAJOR && (y < LVGL_VERSION_MINOR || \
    (y == LVGL_VERSION_MINOR && z <= LVGL_VERSION_PATCH)))
#define LV_ATTRIBUTE_LARGE_CONST
typedef int16_t lv_coord_t;
typedef struct {
    uint16_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint8_t bpp;
} lv_font_glyph_dsc_t;
enum { LV_FONT_SUBPX_NONE, LV_FONT_SUBPX_HOR, LV_FONT_SUBPX_VER, LV_FONT_SUBPX_BOTH };
typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter,
                          uint32_t letter_next);
    const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t letter);
    lv_coord_t line_height;
    lv_coord_t base_line;
    unsigned subpx : 2;
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc;
    const struct _lv_font_t *fallback;
    void *user_data;
} lv_font_t;
#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;
typedef struct {
    unsigned bitmap_index : 20;
    unsigned adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;
typedef enum {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,
} lv_font_fmt_txt_cmap_type_t;
typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    const uint16_t *unicode_list;
    const void *glyph_id_ofs_list;
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;
typedef struct {
    uint32_t last_letter;
    uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;
typedef struct {
    const uint8_t *glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
    const lv_font_fmt_txt_cmap_t *cmaps;
    const void *kern_dsc;
    uint16_t kern_scale;
    unsigned cmap_num : 9;
    unsigned bpp : 4;
    unsigned kern_classes : 1;
    unsigned bitmap_format : 2;
#if LVGL_VERSION_MAJOR == 8
    lv_font_fmt_txt_glyph_cache_t *cache;
#endif
} lv_font_fmt_txt_dsc_t;
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc,
                                   uint32_t letter, uint32_t letter_next);
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter);
)";

/**
 * The two functions of LVGL's text font format, and a program that draws each letter of
 * letters.h with them as LVGL draws text: the glyph's box at ofs_x from the pen and its top
 * line_height - base_line - box_h - ofs_y rows under the line's top, its pixels bits from
 * bitmap_index on, most significant first, row after row. For each letter it prints 'N' when
 * the font has no glyph, else 'Y', the advance in whole pixels and the five columns of the
 * 5 x 8 cell drawn (bit 0 the top row); 'X' when a pixel falls outside the cell.
 *
 * glyph_id() is LVGL's get_glyph_dsc_id() as its sources have it (tabs and kerning left out):
 * no glyph for 0; the cmaps tried in order, the first whose range takes the letter giving its
 * answer, "no glyph" included; in LVGL 8 the range test is `rcp > range_length`, which also
 * takes the letter one past the range, and the last answer is cached; in LVGL 9 it is
 * `rcp >= range_length`. A glyph id beyond the glyph table reads past it, which the address
 * sanitizer the program is built with stops.
 */
inline const char kLvglRenderer[] = R"(#include "lvgl.h"
#include <stdio.h>
#include <stdlib.h>
#include "letters.h"
LV_FONT_DECLARE(font5x8)
static int distance_order(const void *key, const void *element)
{
    return (int)*(const uint16_t *)key - (int)*(const uint16_t *)element;
}
static uint32_t glyph_id(const lv_font_t *font, uint32_t letter)
{
    const lv_font_fmt_txt_dsc_t *fdsc = font->dsc;
    uint16_t i;
    if (letter == 0)
        return 0;
#if LVGL_VERSION_MAJOR == 8
    if (fdsc->cache && letter == fdsc->cache->last_letter)
        return fdsc->cache->last_glyph_id;
#endif
    for (i = 0; i < fdsc->cmap_num; i++) {
        const lv_font_fmt_txt_cmap_t *cmap = &fdsc->cmaps[i];
        uint32_t rcp = letter - cmap->range_start;
        uint32_t id = 0;
        uint16_t key = (uint16_t)rcp;
        const uint16_t *found;
#if LVGL_VERSION_MAJOR == 8
        if (rcp > cmap->range_length)
            continue;
#else
        if (rcp >= cmap->range_length)
            continue;
#endif
        switch (cmap->type) {
        case LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY:
            id = cmap->glyph_id_start + rcp;
            break;
        case LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL:
            id = cmap->glyph_id_start + ((const uint8_t *)cmap->glyph_id_ofs_list)[rcp];
            break;
        case LV_FONT_FMT_TXT_CMAP_SPARSE_TINY:
        case LV_FONT_FMT_TXT_CMAP_SPARSE_FULL:
            found = bsearch(&key, cmap->unicode_list, cmap->list_length, sizeof *found,
                            distance_order);
            if (found && cmap->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY)
                id = cmap->glyph_id_start + (uint32_t)(found - cmap->unicode_list);
            else if (found)
                id = cmap->glyph_id_start + ((const uint16_t *)
                         cmap->glyph_id_ofs_list)[found - cmap->unicode_list];
            break;
        }
#if LVGL_VERSION_MAJOR == 8
        if (fdsc->cache) {
            fdsc->cache->last_letter = letter;
            fdsc->cache->last_glyph_id = id;
        }
#endif
        return id;
    }
    return 0;
}
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc,
                                   uint32_t letter, uint32_t letter_next)
{
    const lv_font_fmt_txt_dsc_t *fdsc = font->dsc;
    uint32_t id = glyph_id(font, letter);
    const lv_font_fmt_txt_glyph_dsc_t *g = &fdsc->glyph_dsc[id];
    (void)letter_next;
    if (!id || fdsc->bpp != 1 || fdsc->bitmap_format != 0)
        return false;
    dsc->adv_w = (uint16_t)((g->adv_w + 8) >> 4);
    dsc->box_w = g->box_w;
    dsc->box_h = g->box_h;
    dsc->ofs_x = g->ofs_x;
    dsc->ofs_y = g->ofs_y;
    dsc->bpp = 1;
    return true;
}
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter)
{
    const lv_font_fmt_txt_dsc_t *fdsc = font->dsc;
    uint32_t id = glyph_id(font, letter);
    return id ? &fdsc->glyph_bitmap[fdsc->glyph_dsc[id].bitmap_index] : NULL;
}
int main(void)
{
    const lv_font_t *font = &font5x8;
    size_t i;
    if (font->line_height != 8 || font->base_line != 1)
        return 1;
    for (i = 0; i < sizeof letters / sizeof letters[0]; i++) {
        lv_font_glyph_dsc_t g;
        unsigned char columns[5] = {0};
        const uint8_t *bits;
        int x, y, top, bit = 0;
        if (!font->get_glyph_dsc(font, &g, letters[i], 0)) {
            putchar('N');
            continue;
        }
        bits = font->get_glyph_bitmap(font, letters[i]);
        top = font->line_height - font->base_line - g.box_h - g.ofs_y;
        for (y = 0; y < g.box_h; y++) {
            for (x = 0; x < g.box_w; x++, bit++) {
                int column = g.ofs_x + x, row = top + y;
                if (!((bits[bit / 8] >> (7 - bit % 8)) & 1))
                    continue;
                if (column < 0 || column >= 5 || row < 0 || row >= 8) {
                    putchar('X');
                    return 0;
                }
                columns[column] |= (unsigned char)(1u << row);
            }
        }
        printf("Y%c", g.adv_w);
        fwrite(columns, 1, 5, stdout);
    }
    return 0;
}
)";

/// The LVGL versions whose lookups the stand-in has: 8 for 8.3 and 8.4, and 9.
inline const int kLvglVersions[] = {8, 9};

/**
 * Builds the C font file `font`, which declares `font5x8`, with the stand-in of LVGL
 * `version` in `folder`, under gcc and its address sanitizer in `mode` (such as "-x c
 * -std=c99 -pedantic"), and draws `letters` with it: what the program printed, or a test
 * failure and an empty text.
 */
inline std::string lvglDrawn(const TemporaryFolder &folder, const std::string &font,
                             const std::vector<char32_t> &letters, int version,
                             const std::string &mode)
{
    writeFile(folder / "lvgl.h", kLvglHeader);
    writeFile(folder / "read.c", kLvglRenderer);
    writeFile(folder / "font.c", font);
    std::string list = "static const uint32_t letters[] = {";
    for (const char32_t letter : letters)
        list += std::to_string(letter) + ", ";
    writeFile(folder / "letters.h", list + "};\n");
    const std::string in = "cd " + shellQuoted(folder.path()) + " && ";
    const std::string build =
        in + shellQuoted(GCC_PATH) + " " + mode +
        " -DLV_LVGL_H_INCLUDE_SIMPLE -DLVGL_VERSION_MAJOR=" + std::to_string(version) +
        " -fsanitize=address -I. -Wall -Wextra -Werror "
        "-Werror=bidi-chars font.c read.c -o read >build.log 2>&1";
    if (std::string(GCC_PATH).empty() || std::system(build.c_str()) != 0) {
        ADD_FAILURE() << "gcc " << mode << " for LVGL " << version << " failed:\n"
                      << readFile(folder / "build.log");
        return {};
    }
    const std::string draw = in + "ASAN_OPTIONS=detect_leaks=0 ./read >out.bin 2>err.txt";
    if (std::system(draw.c_str()) != 0) {
        ADD_FAILURE() << "LVGL " << version << " stand-in failed:\n"
                      << readFile(folder / "err.txt");
        return {};
    }
    return readFile(folder / "out.bin");
}

} // namespace quillgrid::test
