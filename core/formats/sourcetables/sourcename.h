#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/**
 * Refuses a name that a C or C++ compiler would not take as the name of a table: one that is
 * no C identifier (letters, digits and _, not starting with a digit: no space, line feed or
 * punctuation to end the declaration early), a keyword of C or C++, a name <stdint.h> or
 * <stddef.h> declares (uint8_t, size_t, INT8_MAX, NULL ...), GFXfont or GFXglyph, or one that
 * starts with lv_ or LV_ (LVGL's); and one longer than 255 bytes. The reason follows the name of
 * the option: "must be a C identifier (...)".
 */
Result<void> checkSourceName(const std::string &name);

/**
 * Refuses a table type that is not 1 to 8 words separated by single spaces, each a C keyword or
 * identifier ("unsigned char", "const uint8_t PROGMEM"): no punctuation, comment or line end
 * to change the declaration. The reason follows the name of the option.
 */
Result<void> checkCType(const std::string &type);

/// The option "name" of an export that declares a table or font under it, checked by
/// checkSourceName(); `afterFont` is its FormatOption::afterFont.
FormatOption sourceNameOption(const std::string &defaultName, const std::string &help,
                              const std::string &afterFont = "*");

/// The value of option "name", or `fallback` when it was left out; a failure when
/// checkSourceName() refuses it.
Result<std::string> sourceName(const OptionValues &options, const std::string &fallback);

} // namespace quillgrid
