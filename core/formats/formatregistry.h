#pragma once

#include "core/formats/fontformat.h"

#include <string>
#include <vector>

namespace quillgrid {

/// Every format the program reads or writes, each listed once.
const std::vector<FontFormat> &fontFormats();

/// The format called `name`, or nullptr.
const FontFormat *findFormat(const std::string &name);

/// The formats offered for `use`, in the registry's order.
std::vector<const FontFormat *> formatsFor(FormatUse use);

/// Words as a list in a sentence, `last` before the last one: "columns, rows or rows-msb".
std::string wordList(const std::vector<std::string> &words, const std::string &last);

/// Their titles as a list in a sentence: "BDF, PCF or PSF".
std::string titleList(const std::vector<const FontFormat *> &formats, const std::string &last);

} // namespace quillgrid
