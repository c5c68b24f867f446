// Where the font sheet's settings file lives, and its text. What the reader refuses is a table
// in tests/ui/sheet/tst_fontsheet.cpp, through the real Export dialog.
#include "core/settings/sheetsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillgrid;

namespace {

// One environment and the settings path it must lead to.
struct PlaceCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char *name;
    const char *configHome; // nullptr: unset
    const char *home;
    const char *file; // nullptr: a failure
};

// Empty because it only ties the parameter type to the tests; the environment is set in the test
// body.
class SettingsPlace : public testing::TestWithParam<PlaceCase>
{
};

// Changes the environment of the whole process and does not restore it, so each case has to set
// both variables itself.
void setOrUnset(const char *variable, const char *value)
{
    // An empty string is not a null pointer, so it sets the variable to nothing instead of
    // removing it; the cases tell the two apart.
    if (value)
        ::setenv(variable, value, 1);
    else
        ::unsetenv(variable);
}

TEST_P(SettingsPlace, FollowsTheXdgConfigHome)
{
    const PlaceCase &place = GetParam();
    setOrUnset("XDG_CONFIG_HOME", place.configHome);
    setOrUnset("HOME", place.home);
    // Takes no argument, so both variables must be in place before this call.
    const Result<std::string> file = settingsFile();
    if (place.file) {
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file.value(), place.file);
    } else {
        EXPECT_FALSE(file);
    }
}

// An absolute XDG_CONFIG_HOME is used as it stands, while the fallback puts .config under HOME:
// "/c" gives /c/quillgrid/export.conf, "/h" gives /h/.config/quillgrid/export.conf. In EmptyHome
// the relative directory is ignored first and the empty HOME then leaves no place at all, hence a
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlace,
    testing::Values(PlaceCase{"ConfigHome", "/c", "/h", "/c/quillgrid/export.conf"},
                    PlaceCase{"NoConfigHome", nullptr, "/h", "/h/.config/quillgrid/export.conf"},
                    PlaceCase{"EmptyConfigHome", "", "/h", "/h/.config/quillgrid/export.conf"},
                    // A relative one is invalid and ignored, as the XDG base directories say.
                    PlaceCase{"RelativeConfigHome", "c", "/h", "/h/.config/quillgrid/export.conf"},
                    PlaceCase{"Neither", nullptr, nullptr, nullptr},
                    PlaceCase{"EmptyHome", "relative", "", nullptr}),
    [](const testing::TestParamInfo<PlaceCase> &info) { return info.param.name; });

TEST(SettingsText, LeavesOutWhatNoLineCanHold)
{
    SheetSettings settings;
    // The path holds a line feed and the type a carriage return, either of which would break the
    // one-line-per-setting text. Just those two entries are dropped; the format and the name
    // beside them are still written.
    settings.lastExport = FileChoice{"/tmp/a\nb.h", "c", {{"name", "lcd"}, {"type", "un\rsigned"}}};
    settings.lastImport = FileChoice{"/tmp/font.bdf", "auto", {{"charset", "cp437"}}};
    EXPECT_EQ(settingsText(settings), "# Quillgrid: the font sheet's last export and import\n"
                                      "format=c\n"
                                      "option.name=lcd\n"
                                      "import.format=auto\n"
                                      "import.path=/tmp/font.bdf\n"
                                      "import.option.charset=cp437\n");
    // With neither an export nor an import, the heading line is all that remains.
    EXPECT_EQ(settingsText({}), "# Quillgrid: the font sheet's last export and import\n");
}

TEST(SettingsText, ReadsBackWithNumbersInDecimal)
{
    // The comment and the blank line are skipped, and a line is split at its first equals sign, so
    // the path keeps the second one in "fonts=1.h".
    const Result<SheetSettings> read = parseSettings(
        "# a comment\n\nformat=c\npath=/x/fonts=1.h\noption.first=0x20\noption.layout=rows\n");
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(read.value().lastExport);
    EXPECT_EQ(read.value().lastExport->format, "c");
    EXPECT_EQ(read.value().lastExport->path, "/x/fonts=1.h");
    // The number is stored in decimal whatever its spelling in the file: 0x20 becomes "32". The
    // layout is a word and stays as written.
    EXPECT_EQ(read.value().lastExport->options,
              (OptionValues{{"first", "32"}, {"layout", "rows"}}));
    // Without import keys the import stays empty rather than becoming a choice with blank fields.
    EXPECT_FALSE(read.value().lastImport);
}

// One settings text and the import it must give, or its refusal.
struct ImportCase
{
    const char *name;
    const char *text;
    const char *format; // nullptr: refused
    // The default lets refused cases leave the options out, since they are not compared.
    OptionValues options = {};
};

class SettingsImport : public testing::TestWithParam<ImportCase>
{
};

TEST_P(SettingsImport, TakesAFormatThatReadsAndItsOptions)
{
    const ImportCase &c = GetParam();
    const Result<SheetSettings> read = parseSettings(c.text);
    // A refused text has no settings to look into, so the test ends here.
    if (!c.format) {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(read.value().lastImport);
    EXPECT_EQ(read.value().lastImport->format, c.format);
    // Accepted cases must all use this path in their text, because the table has no field for it.
    EXPECT_EQ(read.value().lastImport->path, "/f");
    // The import's numbers are turned into decimal too: first=0x41 must come back as "65".
    EXPECT_EQ(read.value().lastImport->options, c.options);
    // Keys with the import prefix must not bring an export into being.
    EXPECT_FALSE(read.value().lastExport);
}

// The import's memory beside none of the export; what damages it refuses the whole file, as
// the table of damaged files in tests/ui/sheet/tst_fontsheet.cpp shows for the export.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsImport,
    testing::Values(
        ImportCase{"ItsFormatsOptions",
                   "import.format=c\nimport.path=/f\nimport.option.first=0x41\n"
                   "import.option.layout=rows\n",
                   "c",
                   {{"first", "65"}, {"layout", "rows"}}},
        ImportCase{"AutoWithAnyReadersOption",
                   "import.format=auto\nimport.path=/f\nimport.option.charset=cp437\n",
                   "auto",
                   {{"charset", "cp437"}}},
        ImportCase{"AFormatThatOnlyWrites", "import.format=lvgl\nimport.path=/f\n", nullptr},
        ImportCase{"AnOptionOfItsExport", "import.format=c\nimport.path=/f\nimport.option.name=x\n",
                   nullptr},
        ImportCase{"AutoWithAnOptionNoReaderTakes",
                   "import.format=auto\nimport.path=/f\nimport.option.name=x\n", nullptr},
        ImportCase{"AutoWithAValueNoReaderAllows",
                   "import.format=auto\nimport.path=/f\nimport.option.charset=ebcdic\n", nullptr},
        ImportCase{"NoFormat", "import.path=/f\n", nullptr},
        ImportCase{"AKeyOfNeither", "import.colour=red\nimport.format=auto\n", nullptr}),
    [](const testing::TestParamInfo<ImportCase> &info) { return info.param.name; });

} // namespace
