// Where the font sheet's settings file lives, and its text. What the reader refuses is a table
// in tests/ui/sheet/tst_fontsheet.cpp, through the real Export dialog.
#include "core/settings/exportsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillgrid;

namespace {

struct PlaceCase
{
    const char *name;
    // Null and the empty string are separate cases: one removes the variable, the other sets it to
    // nothing.
    const char *configHome; // nullptr: unset
    const char *home;
    const char *file; // nullptr: a failure
};

class SettingsPlace : public testing::TestWithParam<PlaceCase>
{
};

// The 1 passed to setenv replaces a value already present, so the case decides even when the
// variable was set before.
void setOrUnset(const char *variable, const char *value)
{
    if (value)
        ::setenv(variable, value, 1);
    else
        ::unsetenv(variable);
}

TEST_P(SettingsPlace, FollowsTheXdgConfigHome)
{
    const PlaceCase &place = GetParam();
    // Both variables are set or removed in every case, so none depends on the environment of the
    // run or on an earlier case.
    setOrUnset("XDG_CONFIG_HOME", place.configHome);
    setOrUnset("HOME", place.home);
    const Result<std::string> file = exportSettingsFile();
    if (place.file) {
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file.value(), place.file);
    } else {
        EXPECT_FALSE(file);
    }
}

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
    // The file holds one setting a line, so a value with a line feed or carriage return would
    // break it. The path and the type are dropped whole, not shortened, and the name stays.
    const ExportSettings settings{"/tmp/a\nb.h", "c", {{"name", "lcd"}, {"type", "un\rsigned"}}};
    EXPECT_EQ(exportSettingsText(settings), "# Quillgrid: the font sheet's last export\n"
                                            "format=c\n"
                                            "option.name=lcd\n");
}

TEST(SettingsText, ReadsBackWithNumbersInDecimal)
{
    // Comments and blank lines are skipped, and only the first = of a line separates, so the path
    // keeps its own. The number 0x20 comes back as 32, while the word rows is kept as it stands.
    const Result<ExportSettings> read = parseExportSettings(
        "# a comment\n\nformat=c\npath=/x/fonts=1.h\noption.first=0x20\noption.layout=rows\n");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().format, "c");
    EXPECT_EQ(read.value().path, "/x/fonts=1.h");
    EXPECT_EQ(read.value().options, (OptionValues{{"first", "32"}, {"layout", "rows"}}));
}

} // namespace
