/*
 * Holds the program's formats in one list, built on first use, and answers questions about it by
 * name or by use. The lookups scan that list from the front and return pointers into it rather
 * than copies, so a result keeps the registry's order. The list is const once built and lives in a
 * static, so those pointers stay valid until the program ends. The text helpers join names or
 * titles into a phrase for messages.
 */
#include "core/formats/formatregistry.h"

#include "core/formats/displaylibs/circuitpythonfont.h"
#include "core/formats/displaylibs/embeddedgraphicsfont.h"
#include "core/formats/displaylibs/gfxfont.h"
#include "core/formats/displaylibs/lvglfont.h"
#include "core/formats/displaylibs/micropythonfont.h"
#include "core/formats/displaylibs/qmkfont.h"
#include "core/formats/displaylibs/u8g2font.h"
#include "core/formats/displaylibs/u8x8font.h"
#include "core/formats/displaylibs/zephyrfont.h"
#include "core/formats/fontfiles/bdffont.h"
#include "core/formats/fontfiles/freetypefont.h"
#include "core/formats/fontfiles/psffont.h"
#include "core/formats/fontfiles/rawfont.h"
#include "core/formats/fontfiles/ttffont.h"
#include "core/formats/pictures/pngpicture.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/quillgrid/fonttext.h"
#include "core/formats/sourcetables/asmsource.h"
#include "core/formats/sourcetables/csource.h"

namespace quillgrid {

const std::vector<FontFormat> &fontFormats()
{
    // The order is the command line's: in the lists of its help, and `import` tries the
    // formats that recognise their bytes in this order.
    static const std::vector<FontFormat> formats = [] {
        using MakeFormat = FontFormat (*)();
        // The first match wins in the import code, also when a file is chosen by suffix or by
        // shape, so moving an entry can change which reader gets a file.
        const MakeFormat makers[] = {
            fontFileFormat,      cSourceFormat,
            asmSourceFormat,     gfxFormat,
            u8g2Format,          u8x8Format,
            bdfFormat,           ttfFormat,
            circuitPythonFormat, microPythonFormat,
            zephyrFormat,        qmkFormat,
            lvglFormat,          embeddedGraphicsFormat,
            pcfFormat,           psfFormat,
            rawFormat,           fontTextFormat,
            sheetPictureFormat,  textPictureFormat,
        };
        // Moved in, not copied from an initialiser list: every run of the command line builds
        // the list.
        std::vector<FontFormat> list;
        // Without the reserve the vector would grow as it fills and relocate the formats already
        // in it.
        list.reserve(std::size(makers));
        for (const MakeFormat make : makers)
            list.push_back(make());
        return list;
    }();
    return formats;
}

// The name must match exactly, case included. "auto" is the importer's word and is handled before
// it calls this.
const FontFormat *findFormat(const std::string &name)
{
    for (const FontFormat &format : fontFormats()) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

std::vector<const FontFormat *> formatsFor(FormatUse use)
{
    std::vector<const FontFormat *> list;
    for (const FontFormat &format : fontFormats()) {
        if (format.isFor(use))
            list.push_back(&format);
    }
    return list;
}

std::string wordList(const std::vector<std::string> &words, const std::string &last)
{
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // With "a", "b", "c" and "or", i = 1 puts ", " and i = 2, the last, puts " or ": "a, b or
        // c". One word stands alone, and no words give an empty text.
        if (i > 0)
            text += i + 1 == words.size() ? ' ' + last + ' ' : std::string(", ");
        text += words[i];
    }
    return text;
}

std::string titleList(const std::vector<const FontFormat *> &formats, const std::string &last)
{
    std::vector<std::string> titles;
    titles.reserve(formats.size());
    for (const FontFormat *format : formats)
        titles.push_back(format->title);
    return wordList(titles, last);
}

} // namespace quillgrid
