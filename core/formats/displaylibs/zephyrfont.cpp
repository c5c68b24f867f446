/*
 * Writes a range of glyphs as a C file for Zephyr's character frame buffer and registers that
 * export, which has no import. The format's writer resolves the range and the name from the
 * options, puts the generated-by comment first and hands the rest to the public function, which
 * can also be called alone with values already resolved.
 */
#include "core/formats/displaylibs/zephyrfont.h"

#include "core/formats/displaylibs/columnlines.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcename.h"

#include <utility>

namespace quillgrid {

bool writeZephyrFont(std::ostream &out, const FontModel &font, PositionRange range,
                     const std::string &name)
{
    // The array and the font entry need different C names, so the array's is derived: "font5x8"
    // gives "font5x8_data". The entry below must refer to this same name.
    const std::string data = name + "_data";
    out << exportBanner("// ") << "#include <stdint.h>\n"
        << "#include <zephyr/display/cfb.h>\n\n"
        << "static const uint8_t " << data << "[] = {\n";
    writeColumnLines(out, font, range, 0);
    out << "};\n\n"
        << "FONT_ENTRY_DEFINE(" << name << ", " << kGlyphColumns << ", " << kGlyphRows
        << ", CFB_FONT_MONO_VPACKED, " << data << ", " << range.first << ", " << range.last
        << ");\n";
    return bool(out);
}

namespace {

const char kDefaultName[] = "font5x8";

Result<void> writeZephyrText(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    const Result<PositionRange> range = usedRange(font, options);
    if (!range)
        return failure(range.error());
    // Range and name are both settled before anything goes out, so a refused option leaves the
    // stream untouched.
    const Result<std::string> name = sourceName(options, kDefaultName);
    if (!name)
        return failure(name.error());
    out << generatedByComment(options, "// ");
    writeZephyrFont(out, font, range.value(), name.value());
    return {};
}

} // namespace

FontFormat zephyrFormat()
{
    FontFormat format;
    format.name = "zephyr";
    format.title = "Zephyr";
    format.description = "A font for Zephyr's character frame buffer (FONT_ENTRY_DEFINE)";
    format.suffixes = {".c"};
    format.fileName = "*_zephyr.c";
    format.uses = ExportUse;
    format.options = namedUsedRangeOptions(
        sourceNameOption(kDefaultName, "Font name: NAME, NAME_data", "*_zephyr"));
    format.writeTo = writeZephyrText;
    return format;
}

} // namespace quillgrid
