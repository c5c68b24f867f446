#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/**
 * Refuses a name that a C or C++ compiler would not take as the name of a table: one that is
 * no C identifier (letters, digits and _, not starting with a digit: no space, line feed or
 * punctuation to end the declaration early) or one that is a keyword of C or C++. The reason
 * follows the name of the option: "must be a C identifier (...)".
 */
Result<void> checkSourceName(const std::string &name);

/// The option "name" of an export that declares a table or font under it, checked by
/// checkSourceName().
FormatOption sourceNameOption(const std::string &defaultName, const std::string &help);

/// The value of option "name", or `fallback` when it was left out; a failure when
/// checkSourceName() refuses it.
Result<std::string> sourceName(const OptionValues &options, const std::string &fallback);

} // namespace quillgrid
