/*
 * Exports a font as a C source table for QMK and describes that export as a format. qmkFormat()
 * hands writeQmkText() over as the format's writer; that settles the range and notes used
 * positions left out, then has writeQmkFont() print the array. A refused range returns before
 * anything reaches the stream.
 */
#include "core/formats/displaylibs/qmkfont.h"

#include "core/formats/displaylibs/columnlines.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/model/usage.h"

#include <string>
#include <vector>

namespace quillgrid {

bool writeQmkFont(std::ostream &out, const FontModel &font, PositionRange range)
{
    out << exportBanner("// ") << "#include \"progmem.h\"\n\n"
        << "static const unsigned char font[] PROGMEM = {\n";
    writeColumnLines(out, font, range, 1);
    out << "};\n";
    // A stream's failure state sticks, so this one test covers the writes above too.
    return bool(out);
}

namespace {

Result<void> writeQmkText(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    // Both ends have a default, so a refusal names the end the table has, not a used one.
    OptionValues ends = options;
    // emplace() keeps an entry that is already there, so a given end wins over the default. The
    // defaults go into a copy because `options` itself must still show below whether `last` was
    // given.
    ends.emplace("first", std::to_string(kQmkPositions.first));
    ends.emplace("last", std::to_string(kQmkPositions.last));
    const Result<PositionRange> range = positionRange(ends, kQmkPositions);
    if (!range)
        return failure(range.error());
    // The default end leaves out what a QMK font draws only when told.
    if (options.count("last") == 0) {
        std::vector<int> beyond;
        // Starts at 224, one past the default end of 223, whatever `first` is.
        for (int p = kQmkPositions.last + 1; p < kGlyphPositions; ++p) {
            if (isUsed(font, p))
                beyond.push_back(p);
        }
        const std::string after = " after " + std::to_string(kQmkPositions.last);
        const std::string reason = " not written, as a QMK font ends there unless --last says "
                                   "otherwise";
        addPositionsNote(beyond, "used position" + after + " is" + reason,
                         "used positions" + after + " are" + reason);
    }
    out << generatedByComment(options, "// ");
    writeQmkFont(out, font, range.value());
    return {};
}

} // namespace

FontFormat qmkFormat()
{
    FontFormat format;
    format.name = "qmk";
    format.title = "QMK";
    format.description = "A keyboard firmware's OLED font (glcdfont.c)";
    format.suffixes = {".c"};
    format.fileName = "*_qmk.c";
    format.uses = ExportUse;
    FormatOption first = firstPositionOption("First position to write (OLED_FONT_START)");
    // Taken from the constant that writeQmkText() falls back on, so the default shown and the one
    // applied stay equal.
    first.defaultValue = std::to_string(kQmkPositions.first);
    FormatOption last = lastPositionOption("Last position to write (OLED_FONT_END)");
    last.defaultValue = std::to_string(kQmkPositions.last);
    format.options = {first, last};
    format.writeTo = writeQmkText;
    return format;
}

} // namespace quillgrid
