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
 * The description comes back byte for byte, except when it would end its line in a line
 * splice: when, ignoring trailing blanks (space, tab, CR, FF, VT), it ends in a backslash
 * (or "??/" under BackslashOrTrigraph), a "." is appended so that the next line is not joined
 * to the comment and lost.
 */
std::string commentText(const std::string &description, SpliceRules rules);

} // namespace quillgrid
