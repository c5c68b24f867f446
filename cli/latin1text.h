#pragma once

#include <string>
#include <vector>

namespace quillgrid::cli {

/**
 * The positions that draw a UTF-8 text: each character's code point, which must be at most
 * U+00FF. False, with the reason in `error`, for a larger code point or malformed UTF-8.
 */
bool latin1Positions(const std::string &utf8, std::vector<int> &positions, std::string &error);

} // namespace quillgrid::cli
