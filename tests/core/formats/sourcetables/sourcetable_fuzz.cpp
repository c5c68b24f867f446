// libFuzzer target for the C and assembler source-table readers. Beyond "no crash, no leak, no
// undefined behaviour, no input that takes seconds" it checks, for every input:
//  - a refused input gives a reason of one clean line (see isCleanLine), and so does each note
//    of an accepted one;
//  - an accepted font has only descriptions of one line (see isOneLineDescription), as a font
//    file holds them;
//  - the C export of an accepted font reads back to it, up to the bytes the export writes as
//    spaces.
// The first byte chooses the language and the options, a second one above 127 (where a source
// has text) a form and a box: --layout, --width, --height and --word; the rest is the source. It may include
// "a.h", which is the source itself, and "b.h", its second half.
#include "core/formats/formatregistry.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/includeresolver.h"
#include "core/formats/sourcetables/sourcetable.h"

#include "cleanline.h"
#include "hostilefonts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "Source table property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const std::size_t boxed = size > 1 && data[1] >= 128 ? 1 : 0;
    const std::string source(reinterpret_cast<const char *>(data) + 1 + boxed, size - 1 - boxed);
    const SourceLanguage language = choice & 1 ? SourceLanguage::Assembler : SourceLanguage::C;
    OptionValues options;
    const char *layouts[] = {"auto",     "columns",  "rows", "auto",
                             "columns6", "rows-msb", "auto", "auto"};
    options["layout"] = layouts[((choice >> 1) & 3) | ((choice >> 5) & 4)];
    if (boxed) {
        const unsigned box = data[1] & 127U;
        const char *forms[] = {"columns",  "columns-msb", "rows",      "rows-msb",
                               "rows-lsb", "stream-msb",  "stream-lsb"};
        options["layout"] = forms[box % 7];
        options["width"] = std::to_string(3 + box / 7 % 3);
        options["height"] = std::to_string(5 + box / 21 % 4);
        if (box >= 84)
            options["word"] = "16";
    }
    if (choice & 8)
        options["first"] = std::to_string(choice * 3 % 256);
    if (choice & 16)
        options["table"] = choice & 32 ? "fonts" : "smiley";
    if (choice & 64)
        options["skip"] = std::to_string(choice % 7);

    const ImportNotes notes;
    const MemoryIncludes files({{"a.h", source}, {"b.h", source.substr(source.size() / 2)}});
    const Result<FontModel> read = readSourceTable(source, options, language, &files);
    for (const std::string &note : notes.lines())
        check(test::isCleanLine(note), "a note that is not one clean line");
    if (!read.ok()) {
        check(test::isCleanLine(read.error()), "a reason that is not one clean line");
        return 0;
    }
    FontModel expected = read.value();
    for (std::string &description : expected.Descriptions) {
        check(quillgrid::test::isOneLineDescription(description),
              "a description that is not one line");
        description = quillgrid::test::importedDescription(description);
    }
    const FontFormat &c = *findFormat("c");
    const Result<std::string> exported = c.write(read.value(), {{"count", "256"}});
    check(exported.ok(), "an export that failed");
    const Result<FontModel> back = c.read(exported.value(), {});
    check(back.ok(), "an export that does not read back");
    check(back.value().GlyphTable == expected.GlyphTable, "glyphs changed through the C export");
    check(back.value().Descriptions == expected.Descriptions,
          "descriptions changed through the C export");
    return 0;
}
