/*
 * Converts between the font model and a two-byte header followed by five column bytes a position.
 * The export copies the model's glyph table as it stands, so nothing is re-encoded; the import
 * checks header and size, then leaves the bytes after the header to readGlyphBytes().
 * circuitPythonFormat() ties export, import and recognition together in one FontFormat.
 */
#include "core/formats/displaylibs/circuitpythonfont.h"

#include "core/formats/fontfiles/rawfont.h"
#include "core/formats/importnotes.h"

namespace quillgrid {

std::string circuitPythonFont(const FontModel &font)
{
    std::string bytes{char(kGlyphColumns), char(kGlyphRows)};
    // Stops five bytes short of the table's end, which drops position 255; the zeros appended next
    // take its place, so the size stays the same.
    bytes.append(font.GlyphTable.begin(), font.GlyphTable.end() - kGlyphColumns);
    bytes.append(std::size_t(kGlyphColumns), '\0');
    return bytes;
}

namespace {

Result<std::string> writeCircuitPythonFont(const FontModel &font, const OptionValues &)
{
    noteDescriptionsLeftOut(font, 0, kLastPosition, "CircuitPython");
    return circuitPythonFont(font);
}

constexpr std::size_t kHeaderSize = 2;
constexpr std::size_t kFileSize = kHeaderSize + std::size_t(kGlyphPositions) * kGlyphColumns;

} // namespace

bool recognisesCircuitPythonFont(std::string_view bytes)
{
    // The size test comes first so that both header bytes exist. The length of the glyph data is
    // judged only on reading.
    return bytes.size() >= kHeaderSize && bytes[0] == char(kGlyphColumns) &&
           bytes[1] == char(kGlyphRows);
}

Result<FontModel> readCircuitPythonFont(const std::string &bytes, const OptionValues &)
{
    const std::string size = std::to_string(bytes.size()) + " bytes";
    if (bytes.size() < kHeaderSize)
        return failure(size + ", shorter than a font5x8.bin's header of width and height");
    const int width = static_cast<unsigned char>(bytes[0]);
    const int height = static_cast<unsigned char>(bytes[1]);
    if (width != kGlyphColumns || height != kGlyphRows)
        return failure("The header says glyphs of " + std::to_string(width) + " x " +
                       std::to_string(height) +
                       " pixels: only 5 x 8 are read (for a raw binary: --format raw)");
    const std::size_t glyphBytes = bytes.size() - kHeaderSize;
    // 482 bytes pass as 96 glyphs (480 / 5). 1287 bytes would be whole glyphs too, but 257 of
    // them.
    if (glyphBytes == 0 || glyphBytes % kGlyphColumns != 0 || bytes.size() > kFileSize)
        return failure(size + ": a font5x8.bin is its 2-byte header and up to 256 glyphs of 5 "
                              "bytes (1282 bytes in all)");
    return readGlyphBytes(bytes, kHeaderSize, 0);
}

FontFormat circuitPythonFormat()
{
    FontFormat format;
    format.name = "circuitpython";
    format.title = "CircuitPython";
    format.description = "The font5x8.bin of CircuitPython's adafruit_framebuf (256 glyphs)";
    format.suffixes = {".bin"};
    format.uses = ExportUse | ImportUse;
    format.writeTo = writeMade<writeCircuitPythonFont>;
    format.read = readCircuitPythonFont;
    format.recognises = recognisesCircuitPythonFont;
    return format;
}

} // namespace quillgrid
