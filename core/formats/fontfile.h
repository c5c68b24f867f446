#pragma once

#include "core/model/fontmodel.h"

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

/// Far above any real font file, low enough that an endless input cannot exhaust memory.
constexpr std::size_t kFontFileByteLimit = std::size_t(64) << 20;

/// The outcome of reading or writing a font file: on failure, why, in a few English words
/// ("Empty file") to follow the file name in a message.
struct FontFileResult
{
    bool ok = true;
    std::string error;

    static FontFileResult failure(std::string reason) { return {false, std::move(reason)}; }
};

/// Writes glyphs and descriptions 0 .. 254 of `model`. Fails only when `out` does.
FontFileResult writeFontFile(std::ostream &out, const FontModel &model);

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
FontFileResult readFontFile(std::string_view bytes, FontModel &model,
                            std::size_t byteLimit = kFontFileByteLimit);

/// As above, from a stream: takes bytes up to the 255th line feed (at most one beyond
/// `byteLimit`) and leaves later ones in the stream.
FontFileResult readFontFile(std::istream &in, FontModel &model,
                            std::size_t byteLimit = kFontFileByteLimit);

} // namespace quillgrid
