// quillgrid-cli: the font editor's exports, imports and pictures on the command line.
#include "cli/argumentfiles.h"
#include "cli/commands.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/characterlcd/lcdtext.h"
#include "core/formats/charsetoption.h"
#include "core/formats/fontcheck.h"
#include "core/formats/formatregistry.h"
#include "core/formats/pictures/graphicpanel.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/formats/pictures/pngpicture.h"
#include "core/formats/sourcetables/positionrange.h"
#include "core/model/visibletext.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <list>

using namespace quillgrid;
using namespace quillgrid::cli;

namespace {

// The status of a command line that cannot be run, apart from the 1 a command returns when its
// input or output fails.
constexpr int kUsageError = 2;
const char kVersion[] = "quillgrid-cli " QUILLGRID_VERSION;

// Gives the new subcommand a --version flag of its own, so that the flag also works after the
// command's name. The pointer returned stays owned by the parent.
CLI::App *addCommand(CLI::App &parent, const std::string &name, const std::string &description)
{
    CLI::App *command = parent.add_subcommand(name, description);
    command->set_version_flag("--version", kVersion);
    return command;
}

const char kFontHelp[] =
    "Quillgrid font file (.qgx), or a font of any format import reads; - for standard input";

// `what` begins the help sentence: "What the reader notes" becomes "What the reader notes fails
// the command, and nothing is written". CLI11 writes to `werror` while it parses, so the variable
// must still be alive then.
void addWerror(CLI::App *command, bool &werror, const std::string &what)
{
    command->add_flag("--werror", werror, what + " fails the command, and nothing is written");
}

void addFont(CLI::App *command, std::string &font)
{
    command->add_option("FONT", font, kFontHelp)->required();
}

/// Takes an integer option's value in decimal (a leading zero too) or in hexadecimal after
/// "0x", within the option's range, and hands it on in decimal.
CLI::Validator integerValidator(const FormatOption &option)
{
    // Shown as the validator's description in the help, such as "in [0 - 255]" for an option with
    // those limits.
    const std::string range =
        "in [" + std::to_string(option.minimum) + " - " + std::to_string(option.maximum) + "]";
    // The option is captured by value, as the validator runs at parse time, when the caller's
    // FormatOption may be gone: the check command declares from a loop's own copy.
    return CLI::Validator(
        [option](std::string &text) {
            // A CLI11 validator returns an empty string to accept and the reason to refuse.
            const Result<int> value = integerOptionValue(option, text);
            if (!value)
                return value.error();
            // Used through transform(), the validator may rewrite the argument: "0x10" is stored
            // as "16", so that later code meets one spelling of a number.
            text = std::to_string(value.value());
            return std::string();
        },
        range);
}

/// A format's options on a command, declared from the registry, and the values given to them.
class FormatArguments
{
public:
    // Declares one option and binds it to an entry in mBound. The option is returned so that the
    // caller can add needs() and excludes() rules. Call it before the parse, and keep this object
    // alive and in place until the values are read, since CLI11 writes into the entry.
    CLI::Option *addOption(CLI::App *command, const FormatOption &option)
    {
        Bound &bound = mBound.emplace_back();
        bound.name = option.name;
        // The default has to be in the bound text before capture_default_str() below reads it for
        // the help.
        bound.text = option.defaultValue;
        // An option with the letter 'x' and the name "size" is declared as "-x,--size"; without a
        // letter it is "--size" alone.
        const std::string letter =
            option.letter != '\0' ? std::string{'-', option.letter, ','} : std::string();
        // The value is bound as text whatever the option's type is; the validators below decide
        // what text is let through.
        bound.option = command->add_option(letter + "--" + option.name, bound.text, option.help);
        // Repeated values are joined into the one bound string, with the separator between them,
        // in the order given.
        if (option.repeatable)
            bound.option->join(kRepeatedOptionSeparator);
        // An integer option is checked by its range and its choices, if it has some, are not
        // consulted; transform() is needed rather than check() because the text is rewritten.
        if (option.isInteger())
            bound.option->type_name("INT")->transform(integerValidator(option));
        else if (!option.choices.empty())
            bound.option->check(CLI::IsMember(option.choices));
        // The option's own check comes on top of the range or the choices. It is copied into the
        // validator, which outlives this call, and its empty description adds nothing to the help.
        if (const FormatOption::Check check = option.check) {
            bound.option->check(CLI::Validator(
                [check](std::string &value) {
                    const Result<void> checked = check(value);
                    return checked ? std::string() : checked.error();
                },
                ""));
        }
        if (!option.defaultValue.empty())
            bound.option->capture_default_str();
        return bound.option;
    }

    void addOptions(CLI::App *command, const std::vector<FormatOption> &options)
    {
        for (const FormatOption &option : options)
            addOption(command, option);
    }

    /// The options given; those left out take the format's defaults.
    OptionValues given() const
    {
        // Leaving out what was not given matters to the callers: import refuses a ROM font when
        // this is not empty, and checkTargetOptions() refuses each name the target does not take.
        OptionValues values;
        for (const Bound &bound : mBound) {
            // Counting the uses, not comparing texts, tells a default typed by the user from one
            // left alone.
            if (bound.option->count() > 0)
                values[bound.name] = bound.text;
        }
        return values;
    }

private:
    // What one option is bound to: `text` receives the value, and `option` is asked after the
    // parse whether it was given. CLI11 owns the option.
    struct Bound
    {
        std::string name;
        /// An integer option's value is held as the decimal text of its number.
        std::string text;
        CLI::Option *option = nullptr;
    };
    // A list, because CLI11 holds references to the `text` of earlier entries while more are
    // added; a vector would move them as it grows.
    std::list<Bound> mBound;
};

// Finds an option that the code itself names, so a miss is an error in the program and not in the
// command line. The exception is thrown while commands are declared, before main's try block, and
// nothing there catches it. The reference returned points into `format`, which must outlive it.
const FormatOption &optionNamed(const FontFormat &format, const std::string &name)
{
    for (const FormatOption &option : format.options) {
        if (option.name == name)
            return option;
    }
    throw std::logic_error("no option " + name + " in format " + format.name);
}

/// --format: "auto", or one of the formats `import` reads.
FormatOption formatChoice(const std::vector<const FontFormat *> &formats)
{
    // "auto" is both the default and the first choice; the readers' names follow in the order of
    // `formats`.
    FormatOption option{
        "format", "Format of the font (auto: by its bytes, then its name)", "auto", {"auto"}};
    for (const FontFormat *format : formats)
        option.choices.push_back(format->name);
    return option;
}

/// The options `list` gives of every format among `formats` (their readers' or their writers'),
/// each name once, the first one's help.
std::vector<FormatOption> optionsOf(const std::vector<const FontFormat *> &formats,
                                    std::vector<FormatOption> FontFormat::*list)
{
    // `list` is a pointer to a member, so one function serves both FontFormat::options and
    // FontFormat::readOptions. Names must be unique because CLI11 throws when one command is given
    // the same option twice. The order is that in which each name is first met.
    std::vector<FormatOption> options;
    for (const FontFormat *format : formats) {
        for (const FormatOption &option : format->*list) {
            const auto same = [&](const FormatOption &known) { return known.name == option.name; };
            if (std::none_of(options.begin(), options.end(), same))
                options.push_back(option);
        }
    }
    return options;
}

/// Refuses a --text value, as a usage error, that the render command cannot draw through
/// the character set given (on a graphic display, line by line).
void checkText(const std::string &option, const std::string &text, const OptionValues &values)
{
    // The character set is looked at before anything else, so a bad one is reported against
    // --charset and not as a fault of the text.
    const Result<Charset> charset = charsetOf(values);
    if (!charset)
        throw CLI::ValidationError("--charset", charset.error());
    const auto lcd = values.find("lcd");
    // Null when no --lcd was given; `graphic` is then false and the text is taken as one for a
    // plain picture.
    const LcdModule *module = lcd != values.end() ? findLcdModule(lcd->second) : nullptr;
    const bool graphic = module && module->kind == LcdKind::Graphic;
    if (values.count("rom") != 0) {
        if (graphic)
            throw CLI::ValidationError("--rom", "an OLED draws every character from the font; "
                                                "a character ROM is a character module's");
        // A module with a ROM shows any character, those it cannot as boxes.
        const Result<std::vector<std::vector<LcdTextCharacter>>> lines = lcdTextLines(text);
        // With a ROM only the text's own form can be refused here, which is why the character
        // set's positions are not asked for.
        if (!lines)
            throw CLI::ValidationError(option, lines.error());
        return;
    }
    if (graphic) {
        const Result<std::vector<std::vector<int>>> lines =
            textLinePositions(text, charset.value());
        if (!lines)
            throw CLI::ValidationError(option, lines.error());
        return;
    }
    // Reached for a plain text picture and also for a character module without --rom: in both,
    // each character needs a position in the character set.
    const Result<std::vector<int>> positions = textPositions(text, charset.value());
    if (!positions)
        throw CLI::ValidationError(option, positions.error());
}

/**
 * Which commands a run declares. Declaring every command and the options of every format costs
 * more than most commands take to run, so when the command line names a command (and, for
 * `export`, a format) only that one is declared. A command line that names none declares
 * everything, so that help and errors are those of the whole program.
 */
class DeclaredCommands
{
public:
    // Looks only at the first two arguments, before CLI11 parses anything. `commands` must hold
    // the names that main declares: one left out of it makes a run of that command declare
    // everything, and one that main does not declare leaves the run without any command.
    DeclaredCommands(int argc, char **argv, const std::vector<std::string> &commands,
                     const std::vector<const FontFormat *> &exports)
    {
        // Without arguments there is no argv[1] to compare, so the count is tested first. "--help"
        // is not a command's name either, and leaves both members empty.
        if (argc < 2 || std::find(commands.begin(), commands.end(), argv[1]) == commands.end())
            return;
        mCommand = argv[1];
        const auto named = [&](const FontFormat *format) {
            return argc > 2 && format->name == argv[2];
        };
        // After "export --help" or an unknown format, mFormat stays empty, so every format is
        // declared and the help or the error can list them all.
        if (mCommand == "export" && std::any_of(exports.begin(), exports.end(), named))
            mFormat = argv[2];
    }

    // Without `format` this asks about the command itself. For "check FONT", declares("check") is
    // true and declares("export") false. When export and one of its formats were named, the other
    // formats are false.
    bool declares(const std::string &command, const std::string &format = {}) const
    {
        if (mCommand.empty())
            return true;
        if (command != mCommand)
            return false;
        return format.empty() || mFormat.empty() || format == mFormat;
    }

private:
    // Empty when the command line names no known command, which declares them all.
    std::string mCommand;
    // Set only together with mCommand "export"; empty means every format of it.
    std::string mFormat;
};

/// Refuses the options given for the target `format` as a usage error that names the option
/// where the format does not take it or the value it was given.
void checkTargetOptions(const FontFormat &format, const OptionValues &given)
{
    // The check command declares the options of all exports as plain text, so neither the name nor
    // the value has been held against this one target before.
    for (const auto &[name, value] : given) {
        // A structured binding cannot be captured directly by a lambda before C++20, hence the
        // renaming capture.
        const auto taken = std::find_if(
            format.options.begin(), format.options.end(),
            [&name = name](const FormatOption &option) { return option.name == name; });
        if (taken == format.options.end())
            throw CLI::ValidationError("--" + name,
                                       "not an option of the " + format.title + " export");
        if (const Result<std::string> allowed = allowedOptionValue(*taken, value); !allowed)
            throw CLI::ValidationError("--" + name, allowed.error());
    }
    // Comes last, when each option has been found good by itself; the message stands without an
    // option's name.
    if (const Result<void> positions = checkPositionOptions(given); !positions)
        throw CLI::ValidationError(positions.error());
}

// Prints for other programs to read: the fields are separated by single spaces, so their order is
// part of the format.
int listExportFormats(const std::vector<const FontFormat *> &formats)
{
    for (const FontFormat *format : formats) {
        std::string line = format->name + ' ' + format->exportFileName("*");
        if (format->hasCompanion())
            line += ' ' + format->companion.suffix;
        for (const FormatOption &option : format->options) {
            line += ' ' + option.name;
            if (!option.afterFont.empty())
                line += '=' + option.afterFont;
        }
        std::printf("%s\n", line.c_str());
    }
    // printf() may only fill a buffer, so a full disk or a closed pipe can show up as late as this
    // flush; it then gives exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

// Works in three steps: it expands the argument files, declares the commands, and parses. The
// callback of the command that was given checks its options and stores the work in `run`, which is
// called after the parse has succeeded. What is refused before that call exits with 2; afterwards
// the command's own status is returned.
int main(int argc, char **commandLine)
{
    // Beyond a file-size limit, or into a pipe whose reader has gone, a write should fail with
    // a reason, not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    // @FILE stands for the arguments in FILE: CLI11 has no such files of its own.
    const Result<std::vector<std::string>> arguments =
        expandArgumentFiles({commandLine, commandLine + argc});
    if (!arguments) {
        // The parser does not exist yet, so the message is put together here, in the same two
        // lines as its failure_message() below gives.
        const std::string line = "quillgrid-cli: " + visibleText(arguments.error()) +
                                 "\nRun with --help for more information.\n";
        std::fputs(line.c_str(), stderr);
        return kUsageError;
    }
    // These pointers lead into the strings of `arguments`, which must stay alive and unchanged for
    // as long as argv is used.
    std::vector<char *> expanded;
    for (const std::string &argument : arguments.value())
        expanded.push_back(const_cast<char *>(argument.c_str()));
    // Ends the array as the argv of main ends; argc, taken from `arguments`, does not count it.
    expanded.push_back(nullptr);
    argc = int(arguments.value().size());
    char **argv = expanded.data();

    CLI::App app{"Converts Quillgrid fonts: source tables, BDF, imports, pictures and text.",
                 "quillgrid-cli"};
    // The figures come from the constants that expandArgumentFiles() uses: 1 << 20 bytes shifted
    // back by 20 is shown as 1 MiB, and the depth as 8.
    app.footer("An argument @FILE stands for the arguments in FILE, one a line, which may be "
               "@FILE again (up to " +
               std::to_string(kArgumentFileDepth) + " deep, " +
               std::to_string(kArgumentFileByteLimit >> 20) +
               " MiB in all); write ./@name for a file whose name begins with @, and --text=@... "
               "for a text.\n");
    app.set_version_flag("--version", kVersion);
    // Exactly one command is required; a command line with none is a parse error.
    app.require_subcommand(1);
    // The error may quote an argument: its controls are written as \xNN, as in every message.
    app.failure_message([](const CLI::App *, const CLI::Error &error) {
        return "quillgrid-cli: " + visibleText(error.what()) +
               "\nRun with --help for more information.\n";
    });
    // A CLI11 callback returns nothing, so it cannot hand back an exit status. It stores the
    // command here instead, and no font is read before the whole command line has been accepted.
    std::function<int()> run;

    const std::vector<const FontFormat *> exports = formatsFor(ExportUse);
    // Built from the expanded arguments, so a command or format named inside an argument file is
    // recognized as well.
    const DeclaredCommands declared(
        argc, argv, {"export", "import", "render", "lcd", "show", "check", "drafts", "formats"},
        exports);

    // What the commands' options are read into; it lives until the command has run.
    ExportOptions exportOptions;
    // One set for each export format, since formats may share option names. The callbacks keep
    // references to the elements, which a list leaves in place as it grows.
    std::list<FormatArguments> exportArguments;
    ImportOptions importOptions;
    FormatArguments importArguments;
    RenderOptions renderOptions;
    // Held here by value because renderOptions.picture may point to it, and render() follows that
    // pointer only after the parse.
    FontFormat lcdPicture;
    bool drawSheet = false;
    std::string pictureText;
    FormatArguments renderArguments;
    LcdOptions lcdOptions;
    CheckOptions checkOptions;
    FormatArguments targetArguments;
    std::string showFont;
    std::string restoreFrom;
    std::string restoreTo;

    if (declared.declares("export")) {
        CLI::App *exportCommand =
            addCommand(app, "export", "Write a font as " + titleList(exports, "or"));
        // The format is itself a subcommand, so "export" without one is an error.
        exportCommand->require_subcommand(1);
        for (const FontFormat *format : exports) {
            if (!declared.declares("export", format->name))
                continue;
            CLI::App *command = addCommand(*exportCommand, format->name, format->description);
            // The commands of all formats are bound to the same exportOptions; that works because
            // a run can use only one of them.
            command
                ->add_option("FONT", exportOptions.fonts,
                             std::string(kFontHelp) + " (several with --output-dir)")
                ->required();
            CLI::Option *output =
                command->add_option("-o,--output", exportOptions.output,
                                    "File to write (standard output without it, or with -)");
            // Since --output is excluded, exportOptions.output is still empty whenever a folder is
            // given.
            command
                ->add_option("--output-dir", exportOptions.outputDir,
                             "Folder to write each font's file to, named after the font: "
                             "icons.qgx gives " +
                                 format->exportFileNameFor("icons.qgx") +
                                 "; all of them or, should one fail, none")
                ->type_name("DIR")
                ->check(CLI::ExistingDirectory)
                ->excludes(output);
            addWerror(command, exportOptions.werror, "What the reader or the writer notes");
            FormatArguments &arguments = exportArguments.emplace_back();
            arguments.addOptions(command, format->options);
            // `format` is captured by value, as the loop variable is gone when the callback runs.
            // `arguments` is a reference, so capturing it leads to the list's element, which lives
            // on.
            command->callback([&, format] {
                exportOptions.values = arguments.given();
                if (const Result<void> positions = checkPositionOptions(exportOptions.values);
                    !positions)
                    throw CLI::ValidationError(positions.error());
                if (const Result<void> fonts = checkExportFonts(*format, exportOptions); !fonts)
                    throw CLI::ValidationError(fonts.error());
                // Matters only without --output-dir. With a folder the output is empty, which a
                // format that writes two files would refuse as standard output although each font
                // gets its own file name.
                if (const Result<void> output = checkExportOutput(*format, exportOptions.output);
                    exportOptions.outputDir.empty() && !output)
                    throw CLI::ValidationError("--output", output.error());
                run = [&, format] { return exportFont(*format, exportOptions); };
            });
        }
    }

    if (declared.declares("import")) {
        // Needed only while declaring; the callback below does not use it, as importFontFile()
        // finds the reader by itself.
        const std::vector<const FontFormat *> readers = formatsFor(ImportUse);
        const std::string imports = titleList(readers, "or");
        CLI::App *importCommand =
            addCommand(app, "import", "Make a Quillgrid font of a " + imports + " font");
        importCommand
            ->add_option("FONT", importOptions.input,
                         imports + " font, gzipped or not; - for standard input; or rom:a00 or "
                                   "rom:a02, the character ROMs of HD44780 LCD controllers "
                                   "(./rom:a00 is a file)")
            ->required();
        importCommand->add_option("-o,--output", importOptions.output, "Quillgrid font to write")
            ->required();
        addWerror(importCommand, importOptions.werror, "What the reader notes");
        importArguments.addOption(importCommand, formatChoice(readers));
        // The options of all readers are accepted here. Whether the reader that is chosen takes
        // them is settled in importInputFont(), once the bytes are read, and a refusal there also
        // exits with 2.
        importArguments.addOptions(importCommand, optionsOf(readers, &FontFormat::readOptions));
        importCommand->callback([&] {
            importOptions.values = importArguments.given();
            // The path for built-in ROM fonts never looks at these values, so they are refused
            // here and not silently dropped.
            if (isLcdRomInput(importOptions.input) && !importOptions.values.empty())
                throw CLI::ValidationError(importOptions.input +
                                           ": a ROM font takes no --format or reading options");
            run = [&] { return importFontFile(importOptions); };
        });
    }

    if (declared.declares("render")) {
        const FontFormat &sheet = *findFormat("png");
        const FontFormat &textPicture = *findFormat("picture");
        // Must be filled before optionNamed() is asked for its options below, as references into
        // it are taken from there.
        lcdPicture = lcdPictureFormat();
        CLI::App *renderCommand = addCommand(
            app, "render",
            "Draw a font as a PNG: gray glyphs, or a text on a character LCD module or an OLED");
        addFont(renderCommand, renderOptions.font);
        renderCommand->add_option("-o,--output", renderOptions.output, "PNG file to write")
            ->required();
        CLI::Option_group *picture = renderCommand->add_option_group("picture", "What to draw");
        CLI::Option *sheetFlag = picture->add_flag("--sheet", drawSheet, sheet.description);
        const FormatOption &text = optionNamed(textPicture, "text");
        // Bound to a variable of its own and not through renderArguments, so the callback has to
        // add it to the values itself.
        CLI::Option *textOption =
            picture->add_option("--" + text.name, pictureText, text.help)->type_name("TEXT");
        // Exactly one of the group's two options: neither --sheet nor --text, or both, is an
        // error.
        picture->require_option(1);
        renderArguments.addOption(renderCommand, optionNamed(textPicture, "charset"));
        // Taken from the sheet's format but declared once for all three kinds of picture, whose
        // values come from the same renderArguments.
        renderArguments.addOption(renderCommand, optionNamed(sheet, "scale"));
        CLI::Option *spacingChoice =
            renderArguments.addOption(renderCommand, optionNamed(textPicture, "spacing"));
        CLI::Option *lcdOption =
            renderArguments.addOption(renderCommand, optionNamed(lcdPicture, "lcd"));
        CLI::Option *lookOption =
            renderArguments.addOption(renderCommand, optionNamed(lcdPicture, "look"));
        // A display shows a text, so --lcd without --text is refused, as is --lcd with --sheet.
        lcdOption->needs(textOption)->excludes(sheetFlag);
        // A display gives each character the same width.
        spacingChoice->excludes(sheetFlag)->excludes(lcdOption);
        lookOption->needs(lcdOption);
        renderArguments.addOption(renderCommand, optionNamed(lcdPicture, "rom"))->needs(lcdOption);
        // The names `sheet`, `textPicture` and `text` end with this block while the callback runs
        // later, so it holds pointers to the formats and a copy of the option's name.
        renderCommand->callback([&, lcdOption, sheetPicture = &sheet, textPictures = &textPicture,
                                 textName = text.name] {
            // --sheet wins, then --lcd, and a --text alone is left to the plain text picture. The
            // rules above already keep the first two apart.
            renderOptions.picture = drawSheet                ? sheetPicture
                                    : lcdOption->count() > 0 ? &lcdPicture
                                                             : textPictures;
            renderOptions.values = renderArguments.given();
            if (!drawSheet) {
                // Put in before checkText() and even when the text is empty; a sheet gets no such
                // entry.
                renderOptions.values[textName] = pictureText;
                // Checked during the parse, so that a text that cannot be drawn exits with 2
                // before the font is opened.
                checkText("--" + textName, pictureText, renderOptions.values);
            }
            run = [&] { return render(renderOptions); };
        });
    }

    if (declared.declares("lcd")) {
        CLI::App *lcdCommand = addCommand(
            app, "lcd",
            "Write the code that shows texts on a character LCD module: the ROM's characters, "
            "the others from the font in up to eight custom characters");
        addFont(lcdCommand, lcdOptions.font);
        lcdCommand->add_option("--rom", lcdOptions.rom, "Character ROM of the module")
            ->required()
            ->check(CLI::IsMember({"a00", "a02"}));
        // Without allow_extra_args(false) an option bound to a vector takes all the arguments that
        // follow it: in "--text Hello icons.qgx" the font would become a second screen.
        lcdCommand
            ->add_option("--text", lcdOptions.texts,
                         "A screen's text, UTF-8; \\n or a newline starts its next line "
                         "(repeat for more screens)")
            ->required()
            ->allow_extra_args(false)
            ->type_name("TEXT");
        lcdCommand->add_option("--emit", lcdOptions.emit, "Code to write")
            ->required()
            ->check(CLI::IsMember(lcdCodeKindNames()));
        lcdCommand->add_option("-o,--output", lcdOptions.output,
                               "File to write (standard output without it, or with -)");
        const FormatOption charset = charsetOption();
        // Set before the option is declared, so that the help shows the default and lcdCode() has
        // a character set to look up when none is given.
        lcdOptions.charset = charset.defaultValue;
        lcdCommand
            ->add_option("--" + charset.name, lcdOptions.charset,
                         charset.help + "; where the font's glyphs lack descriptions")
            ->check(CLI::IsMember(charset.choices))
            ->capture_default_str();
        lcdCommand->callback([&] {
            // A text that is not UTF-8 is a usage error, as render has it.
            for (std::size_t s = 0; s < lcdOptions.texts.size(); ++s) {
                // Screens are counted from 1 in the message. Only the form of the text is checked
                // here; whether its characters can be planned depends on the font, so that refusal
                // comes from lcdCode() with exit status 1.
                if (const auto lines = lcdTextLines(lcdOptions.texts[s]); !lines)
                    throw CLI::ValidationError("--text", "screen " + std::to_string(s + 1) + ": " +
                                                             lines.error());
            }
            run = [&] { return lcdCode(lcdOptions); };
        });
    }

    if (declared.declares("show")) {
        CLI::App *showCommand = addCommand(app, "show", findFormat("text")->description);
        addFont(showCommand, showFont);
        // There is nothing to check beyond FONT being given, so the callback only stores the
        // command.
        showCommand->callback([&] { run = [&] { return show(showFont); }; });
    }

    if (declared.declares("check")) {
        CLI::App *checkCommand = addCommand(
            app, "check",
            "Check a font against the glyphs and texts required and what an export drops; "
            "exit 1 on an error");
        addFont(checkCommand, checkOptions.font);
        // Another name for checkOptions.check, into which some of the options below are bound
        // directly; it leads to main's own object, so the callback can use it later.
        FontCheck &check = checkOptions.check;
        checkCommand
            ->add_option("--require", checkOptions.requiredLists,
                         "Positions or U+ code points that must hold a glyph: a list such as "
                         "0x20-0x7E,U+00E9 (repeat for more)")
            ->allow_extra_args(false)
            ->type_name("LIST")
            ->check(CLI::Validator(
                [](std::string &list) {
                    // The list is parsed here only to refuse a bad one; the result is dropped and
                    // made again in the callback.
                    const auto required = requiredGlyphs(list);
                    return required ? std::string() : required.error();
                },
                ""));
        checkCommand
            ->add_option("--require-text", check.texts,
                         "A text, UTF-8, whose every character must be drawable: by a glyph "
                         "described by it, else at its place in --charset (repeat for more; "
                         "with --rom a screen each)")
            ->allow_extra_args(false)
            ->type_name("TEXT");
        const FormatOption charset = charsetOption();
        checkCommand
            ->add_option("--" + charset.name, check.charset,
                         charset.help + "; of the texts and of the target")
            ->check(CLI::IsMember(charset.choices))
            ->capture_default_str();
        std::vector<const FontFormat *> targets = exports;
        // The font file's format is added as a target by name only; the options declared below are
        // collected from `exports` alone.
        targets.push_back(findFormat("qgx"));
        std::vector<std::string> targetNames;
        for (const FontFormat *format : targets)
            targetNames.push_back(format->name);
        CLI::Option *targetOption =
            checkCommand
                ->add_option("--target", checkOptions.target,
                             "Export whose drops (warnings) and refusal (an error) to report, "
                             "with its options below")
                ->check(CLI::IsMember(targetNames));
        // The targets' options as plain text: each value is the target's to allow.
        for (FormatOption option : optionsOf(exports, &FontFormat::options)) {
            // --charset has been declared above, and CLI11 would throw at a second one.
            if (option.name == charset.name)
                continue;
            // optionsOf() keeps the first format's version of an option, whose limits may not be
            // those of the target. They are cleared so that the value passes as typed, and
            // checkTargetOptions() then judges it by the target's own rules. The default goes too,
            // since it would be the first format's.
            option.choices.clear();
            option.check = nullptr;
            option.maximum = 0;
            option.defaultValue.clear();
            option.help = "The --target export's --" + option.name + ", as export takes it";
            targetArguments.addOption(checkCommand, option)->needs(targetOption);
        }
        CLI::Option *romOption =
            checkCommand
                ->add_option("--rom", checkOptions.rom,
                             "Character ROM of an LCD module the texts are shown on: what they "
                             "need beyond it and its eight custom characters, as lcd plans them")
                ->check(CLI::IsMember({"a00", "a02"}));
        // Graphic modules are left out, as a character ROM belongs to character modules only.
        std::vector<std::string> characterModules;
        for (const LcdModule &module : lcdModules()) {
            if (module.kind == LcdKind::Character)
                characterModules.push_back(module.name);
        }
        checkCommand
            ->add_option("--lcd", checkOptions.module,
                         "The module of --rom (columns x lines): the texts as render --lcd "
                         "shows them")
            ->check(CLI::IsMember(characterModules))
            ->needs(romOption);
        checkCommand->add_flag("--werror", checkOptions.werror, "Warnings fail the check too");
        checkCommand->add_flag("--json", checkOptions.json,
                               "Write the problems as one JSON object");
        checkCommand->callback([&] {
            for (const std::string &list : checkOptions.requiredLists) {
                // The value() relies on the validator of --require, which has already accepted
                // each list. The result is copied, as the object it comes from ends with this
                // statement.
                const auto required = requiredGlyphs(list).value();
                // The lists are strung together as given; a position named in two of them is there
                // twice.
                check.required.insert(check.required.end(), required.begin(), required.end());
            }
            for (std::size_t t = 0; t < check.texts.size(); ++t) {
                if (const auto lines = lcdTextLines(check.texts[t]); !lines)
                    throw CLI::ValidationError("--require-text", "text " + std::to_string(t + 1) +
                                                                     ": " + lines.error());
            }
            // The ROM is used to check the texts shown, so without any text there would be nothing
            // to ask of it.
            if (!checkOptions.rom.empty()) {
                if (check.texts.empty())
                    throw CLI::ValidationError("--rom", "needs --require-text, the texts shown");
                // The option takes only "a00" and "a02", so the lookup is expected to succeed and
                // its error is not handled.
                check.rom = lcdRomOfInput(kLcdRomPrefix + checkOptions.rom).value();
                check.module = findLcdModule(checkOptions.module);
            }
            if (!checkOptions.target.empty()) {
                check.target = findFormat(checkOptions.target);
                // Only what was given, so an option the user never typed is not held against the
                // target.
                check.targetOptions = targetArguments.given();
                checkTargetOptions(*check.target, check.targetOptions);
            }
            run = [&] { return checkFontFile(checkOptions); };
        });
    }

    if (declared.declares("drafts")) {
        CLI::App *draftsCommand = addCommand(
            app, "drafts",
            "List the drafts the editor keeps of unsaved fonts, or write one as a font file");
        CLI::Option *restoreOption =
            draftsCommand->add_option("--restore", restoreFrom, "Draft to write as a font file")
                ->type_name("FILE");
        // The rule is needed in both directions: this one refuses --output without --restore, and
        // the callback refuses --restore without --output.
        draftsCommand
            ->add_option("-o,--output", restoreTo, "Quillgrid font to write (with --restore)")
            ->needs(restoreOption);
        draftsCommand->callback([&, restoreOption] {
            if (restoreOption->count() > 0 && restoreTo.empty())
                throw CLI::RequiredError("--output");
            // `restoreOption` is captured by value because this block has ended by the time `run`
            // is called; the option itself belongs to the app, which still exists.
            run = [&, restoreOption] {
                // An empty name after --restore still counts as given, so it goes to
                // restoreDraft() and does not turn into a listing.
                return restoreFrom.empty() && restoreOption->count() == 0
                           ? listDraftFiles()
                           : restoreDraft(restoreFrom, restoreTo);
            };
        });
    }

    // One line per export format, as the CMake function reads it: its name, the file it
    // writes by default (`*` the font file's name), the suffix of the second file it writes
    // beside it (".raw") if any, and its options, those it names after the font with the
    // value it gives them ("name=u8g2_font_*_tf").
    if (declared.declares("formats")) {
        CLI::App *formatsCommand = addCommand(
            app, "formats",
            "List the export formats, one a line: name, file written (* the font's name), "
            "second file's suffix, options (name=VALUE: its value after the font's name)");
        // `exports` is main's own list, so the reference is still good when `run` is called.
        formatsCommand->callback([&] { run = [&] { return listExportFormats(exports); }; });
    }

    try {
        // The callbacks run inside this call, so the validation errors they throw are caught below
        // together with the parser's own.
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // Help and version exit 0; every other parse error is a usage error.
        const int status = app.exit(error);
        // exit() has printed the help, the version or the message by now. CLI11 has a separate
        // code for each kind of error, from 100 up; they are all turned into 2.
        return status == 0 ? 0 : kUsageError;
    }
    // Calling an empty std::function would throw, so a parse that stored no command ends as a
    // usage error.
    return run ? run() : kUsageError;
}
