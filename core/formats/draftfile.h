#pragma once

#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillgrid {

/**
 * A draft: what a running editor could lose, kept on disk while its font is unsaved.
 *
 * The file is a few text lines, then the 1280 glyph bytes as they are, then each of the 256
 * descriptions as its length on a line of its own followed by its bytes and a line feed, so
 * that a description may hold any byte (line feed, carriage return and NUL included):
 *
 *   QUILLGRID DRAFT 1
 *   editor 4711 1234567          the writer's process id and its start time since boot
 *   written 1765823400           seconds since the Unix epoch
 *   position 3                   CurrentPosition, 0 .. 255
 *   count 4                      GlyphCount, 1 .. 256, above the position
 *   glyphs
 *   <1280 bytes>
 *   descriptions
 *   5
 *   Arrow
 *   0
 *                                (an empty description: no bytes, then its line feed)
 *   ... (256 in all)
 *   end
 *
 * Numbers are decimal, without a sign or leading zeros. Nothing may follow "end".
 */
struct Draft
{
    /// Glyphs, descriptions, CurrentPosition and GlyphCount; SavedFlag is always 0 (a draft
    /// exists only for an unsaved font).
    FontModel font;
    /// The editor that wrote it: its process id and the start time of that process in clock
    /// ticks since boot, which together tell it from a later process of the same id.
    std::int64_t pid = 0;
    std::int64_t processStart = 0;
    /// When it was written, in seconds since the Unix epoch.
    std::int64_t writtenAt = 0;
};

std::string writeDraft(const Draft &draft);

/// Reads a draft from its bytes; fails with a one-line reason for anything but a whole,
/// well-formed draft.
Result<Draft> readDraft(std::string_view bytes);

} // namespace quillgrid
