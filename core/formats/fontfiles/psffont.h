#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillgrid {

/**
 * A PC Screen Font (the Linux console's format), version 1 or 2, as read from its bytes.
 *
 *   PSF 1   36 04 | mode | height          width 8, 256 glyphs (512 with mode bit 0)
 *   PSF 2   72 B5 4A 86 | version | header size | flags | glyphs | bytes per glyph
 *           | height | width              little-endian 32-bit numbers
 *
 * Then the glyphs, each `height` rows of (width + 7) / 8 bytes, the leftmost pixel in bit 7
 * of a row's first byte. An optional Unicode table follows (PSF 1: mode bits 1 or 2, 16-bit
 * code points; PSF 2: flag bit 0, UTF-8), one entry per glyph: its code points, then
 * sequences of several code points that this reader skips.
 */
struct PsfFont
{
    int width = 0;
    int height = 0;
    int glyphCount = 0;
    bool hasUnicodeTable = false;
    /// Code point to glyph index, from the Unicode table; the first glyph wins.
    std::map<char32_t, int> glyphOfCodePoint;
    /// Glyph bits, glyph after glyph as in the file.
    std::vector<std::uint8_t> bitmaps;

    /// True when pixel (x, y) of glyph `index` is set; y = 0 is the top row.
    bool isLit(int index, int x, int y) const;
};

/// True when `bytes` begin with the magic number of PSF 1 or PSF 2.
bool isPsf(const std::string &bytes);

/// Reads a PSF 1 or PSF 2 font; refuses a truncated or inconsistent one with a reason.
Result<PsfFont> readPsf(const std::string &bytes);

/**
 * Reads a PSF font into positions 0 .. 254 of a new font: position p gets the glyph of code
 * point p from the Unicode table, or glyph p without one. Every lit pixel must fall into the
 * 5 x 8 cell, or the font is refused with its cell size named.
 */
Result<FontModel> readPsfFont(const std::string &bytes, const OptionValues &options);

/// PSF, read as import reads it.
FontFormat psfFormat();

} // namespace quillgrid
