#include "core/formats/displaylibs/circuitpythonfont.h"

namespace quillgrid {

std::string circuitPythonFont(const FontModel &font)
{
    std::string bytes{char(kGlyphColumns), char(kGlyphRows)};
    bytes.append(font.GlyphTable.begin(), font.GlyphTable.end() - kGlyphColumns);
    bytes.append(std::size_t(kGlyphColumns), '\0');
    return bytes;
}

namespace {

Result<std::string> writeCircuitPythonFont(const FontModel &font, const OptionValues &)
{
    return circuitPythonFont(font);
}

} // namespace

FontFormat circuitPythonFormat()
{
    FontFormat format;
    format.name = "circuitpython";
    format.title = "CircuitPython";
    format.description = "The font5x8.bin of CircuitPython's adafruit_framebuf (256 glyphs)";
    format.suffixes = {".bin"};
    format.fileName = "font5x8.bin";
    format.uses = ExportUse;
    format.writeTo = writeMade<writeCircuitPythonFont>;
    return format;
}

} // namespace quillgrid
