#pragma once

#include "core/model/fontmodel.h"
#include "core/result.h"

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillgrid {

/**
 * One option of a format, as the command line offers it (`--name` there, `NAME` in CMake).
 *
 * A text option takes any text unless `choices` lists the values it allows or `check` refuses
 * it; an integer option (`maximum` > 0) takes minimum .. maximum. `defaultValue` is what an
 * option left out means, as it is written on the command line; empty when leaving it out means
 * something else, which `help` then says.
 */
struct FormatOption
{
    /// Whether a text value is allowed: success, or why not, in words that follow the option's
    /// name ("must be a C identifier").
    using Check = Result<void> (*)(const std::string &value);

    std::string name;
    std::string help;
    std::string defaultValue;
    std::vector<std::string> choices;
    int minimum = 0;
    int maximum = 0;
    Check check = nullptr;
    /// A one-letter name as well (`-D` beside `--define`), or none.
    char letter = '\0';
    /// Given more than once, its values travel as one, joined by kRepeatedOptionSeparator.
    bool repeatable = false;
    /// For an option that names what the output declares: its value in a table named after
    /// its font file, `*` standing for the file's name made a C identifier ("u8g2_font_*_tf"),
    /// as the CMake function names them; empty for an option that takes no such name.
    std::string afterFont = {};

    bool isInteger() const { return maximum > 0; }
};

/// What joins the values of a repeatable option given more than once.
constexpr char kRepeatedOptionSeparator = '\n';

/// Option values by option name, as given on the command line; a value left out is missing.
using OptionValues = std::map<std::string, std::string>;

/**
 * The number an integer option's text gives: decimal digits ("032" is 32, never octal), or
 * "0x" and hexadecimal digits; nothing for anything else (signs, blanks, an empty text).
 * Saturates far above any option's range.
 */
std::optional<long long> optionNumber(std::string_view text);

/// The value of an integer option's text, within its minimum .. maximum; a failure in the
/// command line's words ("Value 256 not in range 0 to 255") otherwise.
Result<int> integerOptionValue(const FormatOption &option, std::string_view text);

/// `value` if `option` allows it, as the command line takes it: one of its choices, a number in
/// its range (given back in decimal), a text its check passes; else why not, in words that
/// follow the option's name.
Result<std::string> allowedOptionValue(const FormatOption &option, const std::string &value);

/// The value of option `name`, or `fallback` when it was left out.
inline std::string optionValue(const OptionValues &values, const std::string &name,
                               const std::string &fallback)
{
    const auto found = values.find(name);
    return found == values.end() ? fallback : found->second;
}

/// An enum value with the name the command line gives it.
template<class Enum>
struct Named
{
    Enum value;
    const char *name;
};

template<class Enum, std::size_t N>
std::string nameOf(const Named<Enum> (&names)[N], Enum value)
{
    for (const Named<Enum> &named : names) {
        if (named.value == value)
            return named.name;
    }
    return {};
}

/// The value named `name`, or `fallback` for a name not in the list.
template<class Enum, std::size_t N>
Enum valueNamed(const Named<Enum> (&names)[N], const std::string &name, Enum fallback)
{
    for (const Named<Enum> &named : names) {
        if (name == named.name)
            return named.value;
    }
    return fallback;
}

template<class Enum, std::size_t N>
std::vector<std::string> namesOf(const Named<Enum> (&names)[N])
{
    std::vector<std::string> list;
    for (const Named<Enum> &named : names)
        list.emplace_back(named.name);
    return list;
}

/// What a format is offered for on the command line.
enum FormatUse : unsigned {
    /// A command of its own under `export`.
    ExportUse = 1,
    /// Read by `import`, which tells the formats apart by their bytes.
    ImportUse = 2,
};

/**
 * The option through which an export tells the writers of a format with a companion file the
 * name of the file it writes, without its folder ("font.rs"): the main file names its
 * companion by it. No command line option has a blank in its name, so no user sets it.
 */
inline const std::string kExportFileOption = "export file";

/**
 * The option through which a front end gives the writers the line that says where their
 * output comes from (generatedByText()). Each writer of a text output other than C and
 * assembler, whose banner is the editor's alone, writes it first in a comment of its own, once
 * its options are checked; without it, nothing.
 */
inline const std::string kGeneratedByOption = "generated by";

/// The generated-by line that `options` carry, as a comment from `commentStart` on ("// "),
/// ended by a line feed; empty when they carry none.
std::string generatedByComment(const OptionValues &options, const std::string &commentStart);

/**
 * The option through which an import tells a reader the path of the file it reads, so that
 * the reader finds the files that file includes. As with kExportFileOption, no user sets it.
 */
inline const std::string kImportFileOption = "import file";

/**
 * A font format: what reads it, what writes it, and what it is called.
 *
 * A reader takes a whole byte string and fills glyphs and descriptions of positions 0 .. 254 of
 * a new font. A writer writes what the options ask of a font whose GlyphCount is the number of
 * glyphs a table of it holds to a stream, as it makes the bytes, so that a large output is
 * never held whole; it fails (an option the font cannot fill) before it writes a byte.
 */
struct FontFormat
{
    using Reader = Result<FontModel> (*)(const std::string &bytes, const OptionValues &options);
    using Writer = Result<void> (*)(std::ostream &out, const FontModel &font,
                                    const OptionValues &options);
    using Recogniser = bool (*)(std::string_view bytes);

    /// The command and option value that name it: "c", "asm", "bdf".
    std::string name;
    /// What it is called in a sentence: "C", "assembler", "BDF".
    std::string title;
    /// One line for the command line's help.
    std::string description;
    /// File name suffixes with their dot, the usual one first.
    std::vector<std::string> suffixes;
    /// The file an export of a font is written to when none is named (the CMake function's
    /// default output), `*` standing for the font file's name ("*_gfx.h"); empty for `*` and
    /// the usual suffix.
    std::string fileName;
    unsigned uses = 0;
    /// What the writer takes, in the order the command line lists them.
    std::vector<FormatOption> options;
    /// What the reader takes; `import` offers the options of every format it reads.
    std::vector<FormatOption> readOptions;
    Reader read = nullptr;
    Writer writeTo = nullptr;
    /// For `import`: true when bytes are in this format. Bytes that no format recognises go
    /// to the first format (in the registry's order) whose suffixes end the file's name.
    Recogniser recognises = nullptr;
    /// For a format that `import` recognises but does not read: why it refuses those bytes,
    /// which no other reader should take for its own ("an LVGL font: not read").
    std::string refusal;
    /// For `import`: true when bytes that no format recognises or claims by suffix have this
    /// format's shape, for a format with no sign of its own (the font file); tried before
    /// the reader of unclaimed bytes.
    Recogniser hasShape = nullptr;
    /// For `import`: this reader is tried on bytes that no format claims by content, suffix or
    /// shape.
    bool readsUnclaimed = false;

    /**
     * A second file that an export writes beside the main one, for a format whose main file
     * names another (a source file and the image it includes): "NAME.raw" beside "NAME.rs".
     * Both are written together, whole or not at all, and never to standard output.
     */
    struct Companion
    {
        /// Takes the place of the main file's last suffix.
        std::string suffix;
        Writer writeTo = nullptr;
        /// Whether the main file's name without its suffix suits the format (it names
        /// something in the source); nullptr takes any name.
        FormatOption::Check checkStem = nullptr;
    };
    Companion companion;

    /// fileName for the font named `stem`: "icons_gfx.h".
    std::string exportFileName(const std::string &stem = "fonts") const;
    /**
     * The file an export of the font at `fontPath` is named after it, as `--output-dir` names
     * it: exportFileName() of the font's name without its folder and its suffix (a ".gz"
     * first): "icons.qgx" gives "icons.h", "icons_gfx.h".
     */
    std::string exportFileNameFor(const std::string &fontPath) const;
    /// What writeTo() writes, held as one string.
    Result<std::string> write(const FontModel &font, const OptionValues &options) const;
    bool canRead() const { return read != nullptr; }
    bool canWrite() const { return writeTo != nullptr; }
    bool hasCompanion() const { return companion.writeTo != nullptr; }
    bool isFor(FormatUse use) const { return (uses & use) != 0; }
};

/// The name of the file at `path` without its folder and its last suffix: "out/font.rs" gives
/// "font", ".rs" and "font" stay as they are.
std::string fileStem(const std::string &path);

/**
 * What an export says of where it comes from, without a time or a folder, so that builds stay
 * the same: "Generated by quillgrid-cli 1.0.0 from icons.qgx with --name icons --first 32; do
 * not edit by hand". `program` is the program and its version, `fontPath` the font's file
 * (only its name is given; none when empty), `given` the options given, of which only those
 * of `options` that differ from their defaults are named. Every byte that could end the comment
 * or reach a terminal as a command is quoted as visibleText() quotes it.
 */
std::string generatedByText(const std::string &program, const std::string &fontPath,
                            const std::vector<FormatOption> &options, const OptionValues &given);

/// One file that an export writes.
struct ExportFile
{
    std::string path;
    FontFormat::Writer writeTo = nullptr;
};

/// What an export of a format to a file writes: its files, the main one first, and the options
/// their writers take.
struct ExportPlan
{
    std::vector<ExportFile> files;
    OptionValues options;
};

/**
 * The files an export of `format` to `path` writes: `path`, and for a format with a companion
 * the companion beside it (the stem of `path` and the companion's suffix), its writers told the
 * main file's name through kExportFileOption. Fails, in words that follow "--output: ", when
 * the companion would be `path` itself or the companion's check refuses the stem.
 */
Result<ExportPlan> planExport(const FontFormat &format, const std::string &path,
                              OptionValues options);

/// A writer for a format whose output is small and made whole at once (a picture): `Make`'s
/// bytes, written to the stream.
template<Result<std::string> (*Make)(const FontModel &, const OptionValues &)>
Result<void> writeMade(std::ostream &out, const FontModel &font, const OptionValues &options)
{
    const Result<std::string> made = Make(font, options);
    if (!made)
        return failure(made.error());
    out.write(made.value().data(), std::streamsize(made.value().size()));
    return {};
}

} // namespace quillgrid
