/*
 * Builds the bytes of a u8x8 tile font from a range of positions, wraps them as C source, and
 * registers that export together with its import. The text writer settles the array name, then the
 * range, and stops at the first refusal, so no text is made before both are known. The byte
 * builder sees no options and takes its range as given. Reading is left to the functions of
 * u8x8reader.h, which expect the layout built here.
 */
#include "core/formats/displaylibs/u8x8font.h"

#include "core/formats/displaylibs/u8g2font.h"
#include "core/formats/displaylibs/u8x8reader.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/bytelayout.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/sourcetables/sourcetable.h"

#include <utility>

namespace quillgrid {

namespace {

const char kDefaultName[] = "u8x8_font_quillgrid_f";
constexpr int kTileColumns = 8;

Result<std::string> writeU8x8Text(const FontModel &font, const OptionValues &options)
{
    const Result<std::string> name = sourceName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    noteDescriptionsLeftOut(font, range.value().first, range.value().last, "u8x8");
    return generatedByComment(options, "// ") +
           u8g2FontSource(u8x8FontData(font, range.value()), name.value(), "U8X8_FONT_SECTION");
}

} // namespace

std::vector<std::uint8_t> u8x8FontData(const FontModel &font, PositionRange range)
{
    // First and last get one byte each, so the range must lie within 0 .. 255 or the casts would
    // wrap.
    std::vector<std::uint8_t> data = {std::uint8_t(range.first), std::uint8_t(range.last), 1, 1};
    data.reserve(data.size() + std::size_t(range.size()) * kTileColumns);
    for (int p = range.first; p <= range.last; ++p) {
        const Glyph glyph = font.glyph(p);
        data.insert(data.end(), glyph.begin(), glyph.end());
        // Fills the tile to eight bytes; without these three zeros the next glyph would start
        // early. Positions 65 .. 66 give 4 + 2 * 8 = 20 bytes.
        data.insert(data.end(), kTileColumns - kGlyphColumns, 0);
    }
    return data;
}

FontFormat u8x8Format()
{
    FontFormat format;
    format.name = "u8x8";
    format.title = "u8x8";
    format.description = "A u8x8 font of 8 x 8 tiles (U8X8_FONT_SECTION string)";
    format.suffixes = {".h"};
    format.fileName = "*_u8x8.h";
    format.uses = ExportUse | ImportUse;
    format.options = namedUsedRangeOptions(tableNameOption(kDefaultName, "u8x8_font_*_f"));
    format.readOptions = {tableChoiceOption(), macroDefinitionOption()};
    format.read = readU8x8Font;
    format.recognises = recognisesU8x8Font;
    format.writeTo = writeMade<writeU8x8Text>;
    return format;
}

} // namespace quillgrid
