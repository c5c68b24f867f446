#pragma once

#include "core/fileio/readfile.h"
#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace quillgrid {

/**
 * The font file: positions 0 .. 254, no header, no count, no checksum.
 *
 *   offset 0      glyph section, 255 x 5 bytes: GlyphTable[0] .. GlyphTable[1274] as they are
 *   offset 1275   description section, 255 lines: Descriptions[p] bytes, then 0x0A
 *
 *   00 7E 11 11 7E | 00 7F 49 49 36 | ... (255 glyphs) ... | 'A' 0A | 0A | ... (255 lines)
 *
 * Position 255 lives only in memory. A description may hold any byte but the line feed,
 * a carriage return included; nothing is converted. All-empty descriptions give 1530 bytes.
 */
constexpr int kFilePositions = kGlyphPositions - 1;
constexpr std::size_t kGlyphSectionSize = std::size_t(kFilePositions) * kGlyphColumns;

/// Writes glyphs and descriptions 0 .. 254 of `model`. Fails only when `out` does.
Result<void> writeFontFile(std::ostream &out, const FontModel &model);

/**
 * Reads a font file from its bytes into glyphs and descriptions 0 .. 254 of `model`; nothing
 * else of the model changes, and on failure nothing at all. The descriptions are the only
 * copy made of the bytes.
 *
 * Reading stops after the 255th line feed; later bytes are ignored. A file that ends early
 * gives empty descriptions for the lines it lacks, and its last line needs no line feed. It
 * fails when the file holds fewer than 1275 bytes (the glyph section) and when its first
 * `byteLimit` bytes do not reach the 255th line feed but more bytes follow.
 */
Result<void> readFontFile(std::string_view bytes, FontModel &model,
                            std::size_t byteLimit = kInputByteLimit);

/// As above, from a stream: takes bytes up to the 255th line feed (at most one beyond
/// `byteLimit`) and leaves later ones in the stream.
Result<void> readFontFile(std::istream &in, FontModel &model,
                            std::size_t byteLimit = kInputByteLimit);

/**
 * Whether `bytes` have the shape of a font file as its writer makes one: a glyph section that is
 * no text (it holds a control byte other than tab, line feed, vertical tab, form feed, carriage
 * return, 0x1A and escape, as a blank column does), then the 255 description lines, the file
 * ending with the last line feed. Fails with why not. The reader above takes more (a file that
 * ends early, bytes after the lines), as the editor opens a font file; the format of the registry
 * takes only this shape, so that no other file is read as one.
 */
Result<void> checkFontFileShape(std::string_view bytes);

/// The font file as every command reads it and `import` writes it: bytes of the shape above.
FontFormat fontFileFormat();

/**
 * Reads the font file at `path` into glyphs and descriptions 0 .. 254 of `model`, as
 * readFontFile() does; on failure nothing of the model changes. Fails with the system's reason
 * ("Is a directory" for a folder), "Not a regular file" when `kinds` refuses what it is, and
 * "File too large" beyond kInputByteLimit bytes.
 */
Result<void> loadFontFile(const std::string &path, FontModel &model,
                          FileKinds kinds = FileKinds::Regular);

} // namespace quillgrid
