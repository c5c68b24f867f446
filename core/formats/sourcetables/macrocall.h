#pragma once

#include "core/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillgrid {

/// The parameters of a function-like macro, `NAME(a, b)`, and the replacement after them.
struct MacroParameters
{
    std::vector<std::string> names;
    std::string_view replacement;
};

/// The parameters of `text`, what follows a function-like macro's name in its #define (it
/// starts with "("); a failure names what is wrong, without a line.
Result<MacroParameters> macroParameters(std::string_view text);

/**
 * The replacement of a function-like macro called with `arguments` (each the text of one):
 * each parameter's name replaced by its argument, and `##` joining what stands either side of
 * it into one token (`0x##n##LU` with n = 01010 is `0x01010LU`). Literals are copied as they
 * are. Fails when the number of arguments is not that of the parameters.
 */
Result<std::string> macroCallText(std::string_view macro,
                                  const std::vector<std::string> &parameters,
                                  std::string_view replacement,
                                  const std::vector<std::string> &arguments);

} // namespace quillgrid
