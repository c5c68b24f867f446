#pragma once

#include "core/fileio/readfile.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace quillgrid {

/**
 * A draft: what a running editor could lose, kept on disk while its font is unsaved.
 *
 * The file is a few text lines, then the 1280 glyph bytes as they are, then each of the 256
 * descriptions as its length on a line of its own followed by its bytes and a line feed, so
 * that a description may hold any byte but the line feed (carriage return and NUL included):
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
 * Numbers are decimal, without a sign or leading zeros. Nothing may follow "end". A
 * description is one line, as in the font file, and at most kDraftDescriptionLimit bytes.
 *
 * A draft kept of a font that another font replaced is version 2, with one line more after
 * "written", what replaced it (at most kDraftMarkLimit bytes, no control character):
 *
 *   QUILLGRID DRAFT 2
 *   editor 4711 1234567
 *   written 1765823400           when it was replaced
 *   replaced by Import of fonts.h
 *   position 3
 *   ...
 *
 * A draft without that line stays version 1, which editors before the mark read too.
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
    /// What replaced the font in its editor ("Import of fonts.h"), for a draft kept of a
    /// replaced font; empty for the draft of an unsaved font whose editor ended.
    std::string replacedBy;
};

/// The longest "replaced by" mark a draft holds; a longer one is cut when written.
constexpr std::size_t kDraftMarkLimit = 200;

/// The longest description a draft may hold: the longest one a font file of kInputByteLimit
/// bytes holds, so that whatever a draft gives back can be saved and opened again.
constexpr std::size_t kDraftDescriptionLimit =
    kInputByteLimit - kGlyphSectionSize - std::size_t(kFilePositions);

/// What a list shows of a draft: everything but the bytes of its descriptions, so that a list
/// of large drafts holds little.
struct DraftSummary
{
    std::int64_t pid = 0;
    std::int64_t processStart = 0;
    std::int64_t writtenAt = 0;
    std::string replacedBy;
    int glyphCount = 1;
    std::array<std::uint8_t, kGlyphPositions * kGlyphColumns> glyphs{};
    /// The positions whose description is not empty.
    std::bitset<kGlyphPositions> described;

    Glyph glyph(int position) const;
    /// A lit pixel or a description, as isUsed() tells of a font.
    bool isUsed(int position) const;
    int usedCount() const;
};

std::string writeDraft(const Draft &draft);
/// The same for `font` (its SavedFlag aside) and the stamp given, without a copy of the font.
/// A mark with control characters has them written as \xNN, and one longer than
/// kDraftMarkLimit bytes is cut (never inside a UTF-8 character), so that it reads back.
std::string writeDraft(const FontModel &font, std::int64_t pid, std::int64_t processStart,
                       std::int64_t writtenAt, std::string_view replacedBy = {});

/// Reads a draft from its bytes; fails with a one-line reason for anything but a whole,
/// well-formed draft.
Result<Draft> readDraft(std::string_view bytes);
/// The same from a stream that can tell its size (a file or a string stream), read from where
/// it stands to its end; only the descriptions are kept of the bytes.
Result<Draft> readDraft(std::istream &in);

/// Reads a draft as readDraft() does, refusing the same inputs with the same reasons, but
/// keeps no description: each is read through in small pieces.
Result<DraftSummary> readDraftSummary(std::istream &in);

} // namespace quillgrid
