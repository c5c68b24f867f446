#pragma once

#include "core/model/fontmodel.h"
#include "core/model/glyph.h"

#include <array>

namespace quillgrid {

/// One code of a character ROM: its glyph and the character it draws (UTF-8, "" for none).
struct LcdRomCode
{
    Glyph glyph;
    const char *description;
};

using LcdRomTable = std::array<LcdRomCode, kGlyphPositions>;

/// The HD44780 ROMs as lcdromdata.cpp holds them (made by scripts/generate-lcd-roms).
extern const LcdRomTable kLcdRomA00;
extern const LcdRomTable kLcdRomA02;

} // namespace quillgrid
