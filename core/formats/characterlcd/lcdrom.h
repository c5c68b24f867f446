#pragma once

#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>

namespace quillgrid {

/// The two character ROMs of HD44780 controllers.
enum class LcdRom {
    A00, ///< English and Japanese (katakana)
    A02, ///< English and European; its letters sit one row lower, the top row for accents
};

/// "a00" or "a02".
std::string lcdRomName(LcdRom rom);

/// What `quillgrid-cli import` takes in place of a file for a ROM font: "rom:a00", "rom:a02".
constexpr const char *kLcdRomPrefix = "rom:";

/// The ROM named in an import input such as "rom:a02"; an unknown name is a failure.
/// Only for inputs that start with kLcdRomPrefix.
Result<LcdRom> lcdRomOfInput(const std::string &input);

/// True when `input` names a ROM font rather than a file.
bool isLcdRomInput(const std::string &input);

/**
 * The ROM's 5 x 8 font: codes 0x10 to 0xFF as the controller draws them, each described by the
 * character it draws. Codes 0x00 to 0x0F (the CGRAM codes) and codes the ROM leaves empty are
 * blank. GlyphCount is 256, CurrentPosition 0, SavedFlag 0.
 */
FontModel lcdRomFont(LcdRom rom);

} // namespace quillgrid
