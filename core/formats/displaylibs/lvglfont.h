#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/formats/spacingoption.h"
#include "core/model/charset.h"
#include "core/model/fontmodel.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/**
 * One glyph of an LVGL font: the fields of an `lv_font_fmt_txt_glyph_dsc_t`, and the character
 * and position it is drawn for.
 *
 *     line_height 8 ------------------- top of the line, above row 0
 *         row top = 8 - 1 - box_h - ofs_y
 *     base_line 1 -------------------- baseline, under row 6
 *                                      row 7 (descent)
 *
 * Its box_w x box_h pixels are bits of the font's bitmap from bitmap_index on, most significant
 * bit first, row after row with no padding between rows, the glyph padded to a whole byte.
 */
struct LvglGlyph
{
    char32_t codePoint = 0;
    int position = 0;
    int bitmapIndex = 0;
    /// The advance in 1/16 pixel.
    int advance = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    /// From the cursor (on the baseline) to the box's left column and its bottom row, y up.
    int offsetX = 0;
    int offsetY = 0;
};

/**
 * One cmap of format LV_FONT_FMT_TXT_CMAP_SPARSE_TINY: characters from `start` on, each kept
 * as its distance from `start`, whose glyphs follow each other from `firstGlyphId` on. Its
 * range_length is the last distance + 1.
 *
 * LVGL 8.3 and 8.4 take a character one past a cmap's range as its own (their range test is
 * `rcp > range_length`); a sparse cmap finds no such distance in its list and gives "no
 * glyph", where one of consecutive glyphs (FORMAT0_TINY) would give the next cmap's first
 * glyph, or one beyond the glyph table after the last cmap. So no cmap starts right after
 * the one before it.
 */
struct LvglCmap
{
    char32_t start = 0;
    std::vector<std::uint16_t> offsets;
    /// The glyph id of `start`; ids count from 1, as id 0 stands for no glyph.
    int firstGlyphId = 0;
};

struct LvglFont
{
    /// In the order of their characters: glyph i has id i + 1.
    std::vector<LvglGlyph> glyphs;
    std::vector<LvglCmap> cmaps;
    std::vector<std::uint8_t> bitmap;
};

/**
 * The used positions in `range` as an LVGL font of 1 bit a pixel, each glyph at the character
 * its description names (describedCharacter()), else at the one its position holds in
 * `charset`; a position with neither is left out. Where two positions come to one character,
 * the described one has it, then the first: the glyph `lcd` takes for that character. Each
 * glyph is cropped to the box of its lit pixels (a blank one has an empty box and no bytes),
 * advance and the shift of ofs_x by glyphSpacing() (fixed: 6 pixels, no shift). The cmaps are
 * sparse (LvglCmap), as few as their 16-bit distances allow.
 */
LvglFont lvglFontOf(const FontModel &font, const Charset &charset, PositionRange range,
                    Spacing spacing = Spacing::Fixed);

/**
 * Writes lvglFontOf() as a C file for LVGL 8 declaring `const lv_font_t NAME`, after the
 * export banner: NAME_bitmap, one glyph's bytes a line; NAME_glyph_dsc, one glyph a line (id 0
 * reserved); NAME_unicode_list_N, the distances of cmap N; NAME_cmaps, one SPARSE_TINY cmap
 * each; the glyph cache LVGL 8 asks for, and
 * the font with line_height 8 and base_line 1. Lines of glyphs end in a comment of the
 * character, the position and its description (as commentText() gives it). Returns false when
 * the stream failed.
 */
bool writeLvglFont(std::ostream &out, const FontModel &font, const Charset &charset,
                   PositionRange range, const std::string &name, Spacing spacing = Spacing::Fixed);

/// True when the first MiB of a C text declares an object of LVGL's font type or of its glyph
/// descriptions' (`const lv_font_t font = {`, `lv_font_fmt_txt_glyph_dsc_t glyph_dsc[]`),
/// comments, strings and directive lines aside.
bool recognisesLvglFont(std::string_view text);

/// The LVGL export: options name, charset, first and last (default the first and the last
/// used position), and spacing. Import refuses an LVGL font (recognisesLvglFont()) by name.
FontFormat lvglFormat();

} // namespace quillgrid
