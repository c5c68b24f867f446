#pragma once

#include "core/model/glyph.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// A constant of a source file that names the code of a table's first glyph.
struct NamedFirstCode
{
    std::string name;
    /// The value as the file writes it ("0x20", "' '") and as a number.
    std::string written;
    int value = 0;
};

/**
 * The constants of `text` that name a first code: `#define FONT_FIRST 0x20`,
 * `const uint8_t first = 32;`, `FIRST_CHAR equ ' '`, `.equ ASCII_OFFSET, 32`. A name counts
 * when it has the word "first", or "start", "begin", "min" or "offset" with "char", "ascii",
 * "code" or "glyph", and no word of a row, column, line, address or size; the value is one
 * number or character constant, 0 .. 255, with nothing after it but the line's end, a `;`,
 * a `,` or a comment. At most 16 are kept.
 */
std::vector<NamedFirstCode> namedFirstCodes(std::string_view text);

/// The first code a table's glyphs take, when the evidence decides it, and what the import
/// notes say of it (empty when there is nothing to say).
struct FirstCodeDecision
{
    std::optional<int> first;
    std::string note;
};

/**
 * The code of the first of `glyphs` from what the file says of it: the constants `names`,
 * the glyphs' `comments` (one a glyph, empty for none; they decide when at least 3 name a
 * character, or hold numbers rising by one a glyph, and 90 % of them agree) and the glyphs'
 * shapes (see ShapeEvidence). Each of these that is strong names a first code; when they name
 * one, it is taken, with a note of the evidence ("glyphs from 32: FONT_FIRST is 0x20;
 * 24 of 26 capitals look right") unless it is `fallback`; when they name several, none is
 * taken, and the note says why, the glyphs left from `fallback`. 95 or 96 glyphs, the printable ASCII characters,
 * support 32 in the note but decide nothing alone.
 */
FirstCodeDecision decideFirstCode(const std::vector<Glyph> &glyphs,
                                  const std::vector<std::string_view> &comments,
                                  const std::vector<NamedFirstCode> &names, int fallback);

} // namespace quillgrid
