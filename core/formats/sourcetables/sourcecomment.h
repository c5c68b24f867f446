#pragma once

#include <string>

namespace quillgrid {

/// Which line splices a compiler or assembler makes before it strips a comment.
enum class SpliceRules {
    Backslash,           ///< a backslash at the end of a line joins the next one (NASM)
    BackslashOrTrigraph, ///< the same, and "??/" counts as a backslash (C with trigraphs on)
};

/**
 * The three comment lines that open every export, each ended by a line feed:
 *
 *     <commentStart>Fonts designed with
 *     <commentStart>Tolvek! Quillgrid
 *     <commentStart><the maker's web address>
 */
std::string exportBanner(const std::string &commentStart);

/**
 * A description as the comment text at the end of an exported line.
 *
 * Only the comment changes, never the table: every byte that gcc, nasm or avra reads as the
 * end of a line (CR, LF, NUL, form feed, 0x1A) becomes a space, so that no part of the
 * description lands on a line of its own as code, and so does each bidirectional control
 * character in UTF-8 (U+202A .. U+202E, U+2066 .. U+2069), which GCC warns about. A description
 * that would then end its line in a line splice (a backslash, or "??/" under BackslashOrTrigraph,
 * followed by nothing but blanks) gets a "." right after that backslash, before the blanks; so
 * does one that ends in such a splice and dots ("\\." gets "\\.."). Every other byte is kept.
 */
std::string commentText(const std::string &description, SpliceRules rules);

/**
 * The description that commentText() wrote as `comment`: the guard "." after a splice taken off
 * again. The bytes it wrote as spaces stay spaces.
 */
std::string descriptionOfComment(std::string comment, SpliceRules rules);

} // namespace quillgrid
