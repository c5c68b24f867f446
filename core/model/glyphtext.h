#pragma once

#include "core/model/glyph.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillgrid {

/// Text longer than this is no glyph, whatever it holds: a copied readout or exported line
/// with its description is far shorter, and a huge clipboard is not read through.
constexpr std::size_t kGlyphTextLimit = 4096;

/**
 * Reads a glyph from text copied out of a readout or out of source code: five byte values
 * separated by commas or blanks, each written as 0x7E, 7Eh, 0ABh or 126 (letters in either
 * case). A whole exported line is taken too: a leading directive (.db, .data, DB), a trailing
 * "," or "};" and a "//" or ";" comment are ignored, as are blanks and one line end around it.
 *
 * Anything else gives no glyph: a count other than five, a value above 255, a decimal with a
 * leading zero (C would read it as octal), a bare hexadecimal digit group without 0x or h,
 * an empty field between two commas, text over more than one line, or text longer than
 * kGlyphTextLimit bytes.
 */
std::optional<Glyph> parseGlyphText(std::string_view text);

} // namespace quillgrid
