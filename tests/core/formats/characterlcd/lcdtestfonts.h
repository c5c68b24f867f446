#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/model/charset.h"

namespace quillgrid::test {

inline Charset latin1()
{
    return Charset::named("latin1").value();
}

/// ROM A02's glyphs as the user's font, each described by its character.
inline const FontModel &userFont()
{
    static const FontModel font = lcdRomFont(LcdRom::A02);
    return font;
}

} // namespace quillgrid::test
