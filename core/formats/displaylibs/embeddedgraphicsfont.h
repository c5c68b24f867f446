#pragma once

#include "core/formats/fontformat.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/fontmodel.h"

#include <ostream>
#include <string>

namespace quillgrid {

/// How many glyphs a row of the embedded-graphics image holds: 80 pixels, ten bytes a row.
constexpr int kMonoFontGlyphsPerRow = 16;

/**
 * Positions range.first .. range.last as the raw image of an embedded-graphics `MonoFont`:
 * the glyphs 5 x 8 in a grid of kMonoFontGlyphsPerRow a row with no gaps, glyph i at column
 * i % 16, row i / 16, the rows of the grid left blank after the last glyph. Each image row is
 * 80 pixels, one bit a pixel, the leftmost in the most significant bit of its first byte (1 is
 * lit): `ImageRaw::new(data, 80)` of BinaryColor.
 */
bool writeMonoFontImage(std::ostream &out, const FontModel &font, PositionRange range);

/**
 * The Rust source that declares `pub const NAME: MonoFont` of the image `imageFile`, after the
 * export banner: the image by `include_bytes!`, a StrGlyphMapping of one range (position p is
 * character U+00p, written "\0" + first + last), the replacement glyph '?' when the range holds
 * it (else the first glyph), character size 5 x 8, spacing 1, baseline 6, the underline under the
 * cell and the strikethrough at row 4, as embedded-graphics' own fonts place them.
 */
bool writeMonoFontSource(std::ostream &out, PositionRange range, const std::string &name,
                         const std::string &imageFile);

/// Whether `stem` may name the Rust module and, in capitals, its constant: a Rust identifier
/// (letters, digits and _, not starting with a digit, not "_" alone) and no keyword of Rust.
Result<void> checkMonoFontStem(const std::string &stem);

/// embedded-graphics: NAME.rs and its image NAME.raw beside it, options first and last (default
/// the first and the last used position).
FontFormat embeddedGraphicsFormat();

} // namespace quillgrid
