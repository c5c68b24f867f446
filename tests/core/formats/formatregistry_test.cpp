// The registry of formats: what the command line offers, and what each format round-trips.
#include "core/formats/formatregistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillgrid;

namespace {

/// A font that each reader gives back as it was written: a glyph at "A", one at "!" and one at
/// "é", each described by its character in UTF-8, as an import describes them.
FontModel smallFont()
{
    // GlyphCount is not set here, so a test that needs the glyph at 0xE9 has to widen the range
    // itself, by an option or by setting the count.
    FontModel font;
    font.setGlyph('A', {0x7E, 0x11, 0x11, 0x11, 0x7E});
    font.Descriptions['A'] = "A";
    font.setGlyph('!', {0x00, 0x00, 0x5F, 0x00, 0x00});
    font.Descriptions['!'] = "!";
    font.setGlyph(0xE9, {0x38, 0x54, 0x56, 0x55, 0x18});
    // The position is the character's code point, 0xE9, but the description is its two-byte UTF-8
    // form.
    font.Descriptions[0xE9] = "\xC3\xA9";
    return font;
}

TEST(FormatRegistry, EveryFormatThatReadsAndWritesRoundTripsASmallFont)
{
    // Collects the names actually tried, so that a format which loses its reader or writer fails
    // the test instead of being skipped unnoticed.
    std::vector<std::string> roundTripped;
    for (const FontFormat &format : fontFormats()) {
        if (!format.canRead() || !format.canWrite())
            continue;
        SCOPED_TRACE(format.name);
        roundTripped.push_back(format.name);
        // The source tables write the font's GlyphCount glyphs, which is 1 here.
        const Result<std::string> written = format.write(smallFont(), {{"count", "256"}});
        // `count` was handed to each format, also to those that list no such option, such as gfx,
        // and the write must still succeed. It is 256 so that the tables reach 0xE9, position 233.
        ASSERT_TRUE(written) << written.error();
        // No options are given, so the reader must find the positions from the written text or
        // bytes alone.
        const Result<FontModel> read = format.read(written.value(), {});
        ASSERT_TRUE(read) << read.error();
        // A GFX, u8g2 or u8x8 font describes each position of its range by its character,
        // blank or not; a font5x8.bin holds no descriptions.
        if (format.name == "gfx" || format.name == "u8g2" || format.name == "u8x8" ||
            format.name == "circuitpython")
            EXPECT_TRUE(read.value().GlyphTable == smallFont().GlyphTable);
        else
            EXPECT_TRUE(read.value() == smallFont());
    }
    // In registry order. Formats that only read, such as pcf, or only write, such as ttf, must not
    // appear.
    EXPECT_EQ(roundTripped, (std::vector<std::string>{"qgx", "c", "asm", "gfx", "u8g2", "u8x8",
                                                      "bdf", "circuitpython", "micropython",
                                                      "text", "png"}));
}

// Spelled out apart from the registry's own type, so a changed default, choice or limit there has
// to be changed here too.
struct ExpectedOption
{
    std::string name;
    // Empty where there is no fixed default to show, as for `count`, `first` and `last` in most
    // formats.
    std::string defaultValue;
    std::vector<std::string> choices;
    // Both limits are 0 for options that take text or one of the choices; only the numeric ones
    // have a range.
    int minimum;
    int maximum;
};

struct ExpectedFormat
{
    std::string name;
    std::vector<std::string> suffixes;
    // Compared with exportFileName(). In each row it ends in the first of the suffixes, so the
    // order of the suffixes matters.
    std::string fileName;
    // Flags for where the format is offered, independent of what it can do: qgx, text and png can
    // write but are listed for import only, and picture writes but has no use set.
    unsigned uses;
    bool reads;
    bool writes;
    std::vector<ExpectedOption> options;
};

TEST(FormatRegistry, ListsEachFormatOnceWithItsDocumentedOptionDefaults)
{
    const ExpectedOption name{"name", "fonts", {}, 0, 0};
    const ExpectedOption count{"count", "", {}, 1, 256};
    // Positions run from 0 to 255, whereas `count` is a number of glyphs and so runs from 1 to
    // 256. qmk does not share these two, as it has fixed defaults of 0 and 223.
    const ExpectedOption first{"first", "", {}, 0, 255};
    const ExpectedOption last{"last", "", {}, 0, 255};
    const ExpectedOption layout{"layout", "columns", {"columns", "rows"}, 0, 0};
    const ExpectedOption scale{"scale", "4", {}, 1, 32};
    const ExpectedOption spacing{"spacing", "fixed", {"fixed", "proportional"}, 0, 0};
    const ExpectedOption u8g2Name{"name", "u8g2_font_quillgrid_tf", {}, 0, 0};
    const ExpectedOption u8x8Name{"name", "u8x8_font_quillgrid_f", {}, 0, 0};
    const ExpectedOption charset{"charset",
                                 "latin1",
                                 {"latin1", "cp437", "cp850", "cp852", "cp866", "cp1250",
                                  "cp1251", "cp1252", "iso8859-1", "iso8859-2", "iso8859-3",
                                  "iso8859-4", "iso8859-5", "iso8859-6", "iso8859-7", "iso8859-8",
                                  "iso8859-9", "iso8859-10", "iso8859-11", "iso8859-13",
                                  "iso8859-14", "iso8859-15", "iso8859-16", "koi8-r", "koi8-u"},
                                 0,
                                 0};
    // Compared by index, so the rows must stand in registry order. A new format needs its row at
    // the same place, and its title in the lists at the end if it has a use.
    const std::vector<ExpectedFormat> expected = {
        {"qgx", {".qgx"}, "fonts.qgx", ImportUse, true, true, {}},
        {"c", {".h", ".c", ".cpp", ".hpp", ".ino", ".pde"}, "fonts.h", ExportUse | ImportUse, true, true,
         {name, count, first, last, layout, {"type", "char", {}, 0, 0}}},
        {"asm", {".asm", ".inc", ".def", ".s", ".S"}, "fonts.asm", ExportUse | ImportUse, true,
         true,
         {name, count, first, last, layout,
          {"directive", ".db", {".db", ".data", "DB"}, 0, 0},
          {"numbers", "00h", {"00h", "0x00"}, 0, 0}}},
        {"gfx", {".h"}, "fonts_gfx.h", ExportUse | ImportUse, true, true, {name, first, last, spacing}},
        {"u8g2", {".h"}, "fonts_u8g2.h", ExportUse | ImportUse, true, true,
         {u8g2Name, first, last, spacing}},
        {"u8x8", {".h"}, "fonts_u8x8.h", ExportUse | ImportUse, true, true,
         {u8x8Name, first, last}},
        {"bdf", {".bdf", ".bdf.gz"}, "fonts.bdf", ExportUse | ImportUse, true, true,
         {charset, first, last, spacing}},
        {"ttf", {".ttf"}, "fonts.ttf", ExportUse, false, true,
         {{"name", "Quillgrid Fonts", {}, 0, 0}, charset, spacing}},
        {"circuitpython", {".bin"}, "fonts.bin", ExportUse | ImportUse, true, true, {}},
        {"micropython", {".py"}, "fonts.py", ExportUse | ImportUse, true, true, {first, last}},
        {"zephyr", {".c"}, "fonts_zephyr.c", ExportUse, false, true,
         {{"name", "font5x8", {}, 0, 0}, first, last}},
        {"qmk", {".c"}, "fonts_qmk.c", ExportUse, false, true,
         {{"first", "0", {}, 0, 255}, {"last", "223", {}, 0, 255}}},
        {"lvgl", {".c"}, "fonts_lvgl.c", ExportUse, false, true,
         {{"name", "quillgrid_5x8", {}, 0, 0}, charset, first, last, spacing}},
        {"embedded-graphics", {".rs"}, "fonts.rs", ExportUse, false, true, {first, last}},
        {"pcf", {".pcf", ".pcf.gz"}, "fonts.pcf", ImportUse, true, false, {}},
        {"psf", {".psf", ".psfu", ".psf.gz", ".psfu.gz"}, "fonts.psf", ImportUse, true, false, {}},
        {"raw", {".bin"}, "fonts.bin", ImportUse, true, false, {}},
        {"text", {".txt"}, "fonts.txt", ImportUse, true, true, {}},
        {"png", {".png"}, "fonts.png", ImportUse, true, true, {scale}},
        {"picture", {".png"}, "fonts.png", 0, false, true,
         {{"text", "", {}, 0, 0}, charset, scale, spacing}},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same `i`.
    ASSERT_EQ(fontFormats().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FontFormat &format = fontFormats()[i];
        const ExpectedFormat &want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(format.name, want.name);
        // Compares addresses: the lookup has to return the registry's own entry, not a copy, and
        // fontFormats() has to give the same list at each call.
        EXPECT_EQ(findFormat(want.name), &format);
        EXPECT_EQ(format.suffixes, want.suffixes);
        EXPECT_EQ(format.exportFileName(), want.fileName);
        EXPECT_EQ(format.uses, want.uses);
        EXPECT_EQ(format.canRead(), want.reads);
        EXPECT_EQ(format.canWrite(), want.writes);
        // Only embedded-graphics writes a second file, its image beside the source.
        EXPECT_EQ(format.companion.suffix, want.name == "embedded-graphics" ? ".raw" : "");
        // An ASSERT again, because the loop below indexes both option lists with `k`.
        ASSERT_EQ(format.options.size(), want.options.size());
        for (std::size_t k = 0; k < want.options.size(); ++k) {
            const FormatOption &option = format.options[k];
            SCOPED_TRACE(want.options[k].name);
            EXPECT_EQ(option.name, want.options[k].name);
            EXPECT_EQ(option.defaultValue, want.options[k].defaultValue);
            EXPECT_EQ(option.choices, want.options[k].choices);
            EXPECT_EQ(option.minimum, want.options[k].minimum);
            EXPECT_EQ(option.maximum, want.options[k].maximum);
        }
    }
    EXPECT_EQ(findFormat("gif"), nullptr);
    // Titles come in registry order, separated by commas, with the given word and no comma before
    // the last. They are not the names used for lookup: "asm" is titled "assembler".
    EXPECT_EQ(titleList(formatsFor(ImportUse), "or"),
              "Quillgrid, C, assembler, GFX, u8g2, u8x8, BDF, CircuitPython, MicroPython, PCF, PSF, "
              "raw binary, Quillgrid text or PNG sheet");
    // Text and PNG are missing although both can write, because the list follows `uses` and not
    // canWrite().
    EXPECT_EQ(titleList(formatsFor(ExportUse), "or"),
              "C, assembler, GFX, u8g2, u8x8, BDF, TrueType, CircuitPython, MicroPython, Zephyr, "
              "QMK, LVGL or embedded-graphics");
}

TEST(FormatRegistry, AnOptionLeftOutWritesAsItsDefaultGiven)
{
    // The writers' typed defaults and the defaults the command line shows are one.
    for (const FontFormat &format : fontFormats()) {
        if (!format.canWrite() || format.name == "picture")
            continue;
        SCOPED_TRACE(format.name);
        OptionValues defaults;
        for (const FormatOption &option : format.options) {
            // An option without a default is left out of both writes, since passing an empty
            // string would be a value given and not the default.
            if (!option.defaultValue.empty())
                defaults[option.name] = option.defaultValue;
        }
        FontModel font = smallFont();
        // One more than 0xE9, so that tables which write GlyphCount glyphs take in the last glyph
        // set, at position 233.
        font.GlyphCount = 0xEA;
        const Result<std::string> leftOut = format.write(font, {});
        const Result<std::string> given = format.write(font, defaults);
        ASSERT_TRUE(leftOut && given);
        // Compares the whole output, so any default that differs between a writer and its listed
        // option shows up if it changes the output for this font.
        EXPECT_EQ(leftOut.value(), given.value());
    }
}

} // namespace
