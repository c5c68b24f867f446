#include "cli/commands.h"

#include "core/drafts/draftfolder.h"
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/charsetoption.h"
#include "core/formats/fontimport.h"
#include "core/formats/formatregistry.h"
#include "core/formats/importnotes.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/formats/quillgrid/fontfile.h"
#include "core/formats/quillgrid/fonttext.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace quillgrid::cli {

namespace {

/// "quillgrid-cli: FILE: text" on standard error, one line whatever bytes the two hold.
void say(const std::string &file, const std::string &text)
{
    const std::string line =
        "quillgrid-cli: " + visibleText(file) + ": " + visibleText(text) + '\n';
    std::fputs(line.c_str(), stderr);
}

int fail(const std::string &file, const std::string &reason)
{
    say(file, reason);
    return 1;
}

/// A usage error found once the input is read: as the command line's own, exit status 2.
int usageError(const std::string &text)
{
    const std::string line =
        "quillgrid-cli: " + visibleText(text) + "\nRun with --help for more information.\n";
    std::fputs(line.c_str(), stderr);
    return 2;
}

/// The file a font named on the command line is read from: "-" is standard input.
std::string inputPath(const std::string &font)
{
    return font == "-" ? "/dev/stdin" : font;
}

/// What messages call a font named on the command line.
std::string inputName(const std::string &font)
{
    return font == "-" ? "standard input" : font;
}

/// The font named `font` on the command line, of any format `import` reads, counted up to its
/// last used position as a table of the whole font counts it; what its reader noted goes to
/// the ImportNotes alive. Pipes and devices are read too.
Result<FontModel> loadCommandFont(const std::string &font)
{
    Result<FontModel> loaded = loadAnyFont(inputPath(font));
    if (loaded)
        loaded.value().GlyphCount = usedGlyphCount(loaded.value());
    return loaded;
}

void sayNotes(const std::string &font, const std::vector<std::string> &notes)
{
    for (const std::string &note : notes)
        say(inputName(font), note);
}

/// The lines of what writing `font` as `format` notes; none when the writer refuses it (the
/// export itself then says why).
std::vector<std::string> writerNoteLines(const FontFormat &format, const FontModel &font,
                                         const OptionValues &values)
{
    std::vector<std::string> lines;
    if (const Result<std::vector<FontNote>> notes = exportNotes(format, font, values); notes) {
        for (const FontNote &note : notes.value())
            lines.push_back(note.line);
    }
    return lines;
}

/// With --werror: what the reader noted and then the writer, a line each, and a failure when
/// there is any; else 0.
int refuseNotes(const std::string &font, const std::vector<std::string> &reader,
                const std::vector<std::string> &writer)
{
    std::vector<std::string> notes = reader;
    notes.insert(notes.end(), writer.begin(), writer.end());
    if (notes.empty())
        return 0;
    sayNotes(font, notes);
    return fail(inputName(font), "nothing written: --werror makes the notes above failures");
}

/// What --werror asks of a font before it is written: the notes its writer gives of it.
using WriterNotes = std::function<std::vector<std::string>(const FontModel &font)>;

/**
 * Runs `use` on the font named `font` (see loadCommandFont()); once `use` has succeeded, says
 * what the reader noted. With `writerNotes` (--werror), the reader's notes and those the
 * writer gives of the font fail the command before `use` runs.
 */
int withFont(const std::string &font, const std::function<int(const FontModel &font)> &use,
             const WriterNotes &writerNotes = {})
{
    const ImportNotes notes;
    const Result<FontModel> loaded = loadCommandFont(font);
    if (!loaded)
        return fail(inputName(font), loaded.error());
    if (writerNotes) {
        if (const int status = refuseNotes(font, notes.lines(), writerNotes(loaded.value()));
            status != 0)
            return status;
    }
    const int status = use(loaded.value());
    if (status == 0)
        sayNotes(font, notes.lines());
    return status;
}

bool namesStandardOutput(const std::string &output)
{
    return output.empty() || output == "-";
}

/// True when `output` is the very file `input` is (the same inode, through any link), standard
/// output included: a shell may have opened it on the input without truncating it (`1<>`).
bool isSameFile(const std::string &input, const std::string &output)
{
    struct stat in;
    struct stat out;
    if (::stat(input.c_str(), &in) != 0 || !S_ISREG(in.st_mode))
        return false;
    const int found =
        namesStandardOutput(output) ? ::fstat(STDOUT_FILENO, &out) : ::stat(output.c_str(), &out);
    return found == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

/// Writes an output to a stream as it makes it; fails before it writes a byte.
using Maker = std::function<Result<void>(std::ostream &out)>;

/**
 * What `make` makes of the font named `input`, to `output` through the safe writer or to
 * standard output, as it is made; never over `input` itself. A failure of `make` is reported
 * against `makerFile`, one of the output against the output.
 */
int emit(const std::string &input, const std::string &output, const Maker &make,
         const std::string &makerFile)
{
    const std::string outputName = namesStandardOutput(output) ? "standard output" : output;
    if (isSameFile(inputPath(input), output))
        return fail(outputName, "Output and input are the same file");
    Result<void> made;
    const ByteWriter write = [&](std::ostream &out) {
        made = make(out);
        return made.ok();
    };
    const Result<void> written = namesStandardOutput(output)
                                     ? writeToDescriptor(STDOUT_FILENO, write)
                                     : writeFileSafely(output, write, SameBytes::Keep);
    if (!made)
        return fail(makerFile, made.error());
    return written ? 0 : fail(outputName, written.error());
}

/// What `format` writes of `font`, which must outlive the maker, as emit() makes it.
Maker formatMaker(const FontFormat &format, const FontModel &font, OptionValues values)
{
    return
        [&format, &font, values](std::ostream &out) { return format.writeTo(out, font, values); };
}

std::string localTime(std::int64_t seconds)
{
    const std::time_t time = std::time_t(seconds);
    std::tm parts{};
    char text[32] = "?";
    if (::localtime_r(&time, &parts))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

/// One font's export to files: the font named `input` on the command line, and its plan.
struct PlannedExport
{
    std::string input;
    FontModel font;
    ExportPlan plan;
};

/// What the writers of each plan make of its font, into all their files together, whole or
/// not at all; never over an input.
int emitFiles(const std::vector<PlannedExport> &exports)
{
    for (const PlannedExport &each : exports) {
        for (const ExportFile &file : each.plan.files) {
            for (const PlannedExport &other : exports) {
                if (isSameFile(inputPath(other.input), file.path))
                    return fail(file.path, "Output and input are the same file");
            }
        }
    }
    Result<void> made;
    std::string maker;
    std::vector<FileOutput> outputs;
    for (const PlannedExport &each : exports) {
        for (const ExportFile &file : each.plan.files) {
            outputs.push_back({file.path, [&, writeTo = file.writeTo](std::ostream &out) {
                                   made = writeTo(out, each.font, each.plan.options);
                                   maker = each.input;
                                   return made.ok();
                               }});
        }
    }
    const Result<void> written = writeFilesSafely(outputs, SameBytes::Keep);
    if (!made)
        return fail(inputName(maker), made.error());
    return written ? 0 : fail(outputs.front().path, written.error());
}

} // namespace

Result<void> checkExportOutput(const FontFormat &format, const std::string &output)
{
    if (!format.hasCompanion())
        return {};
    if (namesStandardOutput(output))
        return failure("the " + format.title + " export writes two files (NAME" +
                       format.suffixes.front() + " and NAME" + format.companion.suffix +
                       "): name the first, as standard output cannot take them");
    const Result<ExportPlan> plan = planExport(format, output, {});
    if (!plan)
        return failure(plan.error());
    return {};
}

namespace {

/// Where --output-dir puts the export of the font named `font`.
std::string outputInFolder(const FontFormat &format, const ExportOptions &options,
                           const std::string &font)
{
    const std::string &folder = options.outputDir;
    return folder + (folder.back() == '/' ? "" : "/") + format.exportFileNameFor(font);
}

/// The line that opens an output of the font named `font`, made with the `given` values of
/// `options`: this program, the font's name (none for standard input) and the options.
std::string generatedBy(const std::string &font, const std::vector<FormatOption> &options,
                        const OptionValues &given)
{
    return generatedByText("quillgrid-cli " QUILLGRID_VERSION, font == "-" ? "" : font, options,
                           given);
}

/// The options the writers of `format` take for the font named `font`: those given, and the
/// generated-by line that opens the output.
OptionValues writerOptions(const FontFormat &format, const std::string &font,
                           const OptionValues &given)
{
    OptionValues values = given;
    values[kGeneratedByOption] = generatedBy(font, format.options, given);
    return values;
}

/// Every font read, then all their files written together, each font's to the file that
/// `outputOf` names.
int exportToFiles(const FontFormat &format, const ExportOptions &options,
                  const std::function<std::string(const std::string &font)> &outputOf)
{
    std::vector<PlannedExport> exports;
    std::vector<std::vector<std::string>> notes;
    for (const std::string &font : options.fonts) {
        const ImportNotes noted;
        Result<FontModel> loaded = loadCommandFont(font);
        if (!loaded)
            return fail(inputName(font), loaded.error());
        if (options.werror) {
            if (const int status = refuseNotes(
                    font, noted.lines(), writerNoteLines(format, loaded.value(), options.values));
                status != 0)
                return status;
        }
        const std::string output = outputOf(font);
        Result<ExportPlan> plan =
            planExport(format, output, writerOptions(format, font, options.values));
        if (!plan)
            return fail(output, plan.error());
        exports.push_back({font, std::move(loaded).value(), std::move(plan).value()});
        notes.push_back(noted.lines());
    }
    if (const int status = emitFiles(exports); status != 0)
        return status;
    for (std::size_t i = 0; i < notes.size(); ++i)
        sayNotes(options.fonts[i], notes[i]);
    return 0;
}

} // namespace

Result<void> checkExportFonts(const FontFormat &format, const ExportOptions &options)
{
    if (options.outputDir.empty()) {
        if (options.fonts.size() > 1)
            return failure("several fonts are written with --output-dir, each to a file named "
                           "after it");
        return {};
    }
    std::vector<std::string> outputs;
    for (const std::string &font : options.fonts) {
        if (font == "-")
            return failure("--output-dir names each file after its font, and standard input "
                           "has no name: give it with --output");
        const std::string output = outputInFolder(format, options, font);
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            if (outputs[k] == output)
                return failure(options.fonts[k] + " and " + font + " would both be written to " +
                               output);
        }
        outputs.push_back(output);
    }
    return {};
}

int exportFont(const FontFormat &format, const ExportOptions &options)
{
    if (!options.outputDir.empty()) {
        return exportToFiles(format, options, [&](const std::string &font) {
            return outputInFolder(format, options, font);
        });
    }
    if (format.hasCompanion())
        return exportToFiles(format, options, [&](const std::string &) { return options.output; });
    WriterNotes strict;
    if (options.werror)
        strict = [&](const FontModel &font) {
            return writerNoteLines(format, font, options.values);
        };
    const std::string &input = options.fonts.front();
    return withFont(
        input,
        [&](const FontModel &font) {
            return emit(input, options.output,
                        formatMaker(format, font, writerOptions(format, input, options.values)),
                        inputName(input));
        },
        strict);
}

namespace {

/// The font of the input file, or the exit status of why there is none; the file's bytes are
/// let go before the font file is made.
std::variant<FontModel, int> importInputFont(const ImportOptions &options)
{
    // "rom:a00" names a built-in font, never a file (./rom:a00 is the file).
    if (isLcdRomInput(options.input)) {
        const Result<LcdRom> rom = lcdRomOfInput(options.input);
        if (!rom)
            return fail(options.input, rom.error());
        return lcdRomFont(rom.value());
    }
    const std::string name = inputName(options.input);
    const Result<std::string> file = readFileBytes(inputPath(options.input), kInputByteLimit);
    if (!file)
        return fail(name, file.error());
    const Result<ImportInput> input =
        importInput(file.value(), inputPath(options.input), options.values);
    if (!input)
        return fail(name, input.error());
    // The options are those of the reader the bytes chose: which it is, only reading tells.
    if (const Result<void> taken = checkReadOptions(input.value().format(), options.values); !taken)
        return usageError(taken.error());
    Result<FontModel> font = input.value().read(options.values);
    if (!font)
        return fail(name, font.error());
    return std::move(font).value();
}

} // namespace

int importFontFile(const ImportOptions &options)
{
    const ImportNotes notes;
    std::variant<FontModel, int> read = importInputFont(options);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const FontModel &imported = std::get<FontModel>(read);
    const FontFormat &fontFile = *findFormat("qgx");
    if (options.werror) {
        if (const int status =
                refuseNotes(options.input, notes.lines(), writerNoteLines(fontFile, imported, {}));
            status != 0)
            return status;
    }
    // The font file's writer notes position 255, which it does not hold, to the notes above.
    if (const int status = emit(options.input, options.output, formatMaker(fontFile, imported, {}),
                                inputName(options.input));
        status != 0)
        return status;
    sayNotes(options.input, notes.lines());
    return 0;
}

int render(const RenderOptions &options)
{
    return withFont(options.font, [&](const FontModel &font) {
        if (const int status =
                emit(options.font, options.output,
                     formatMaker(*options.picture, font, options.values), options.output);
            status != 0 || options.picture->name != "lcd")
            return status;
        // The picture is made: the note cannot fail where it did not.
        const Result<std::string> note = lcdPictureNote(font, options.values);
        if (note && !note.value().empty())
            say(inputName(options.font), note.value());
        return 0;
    });
}

int show(const std::string &fontPath)
{
    return withFont(fontPath, [&](const FontModel &font) {
        return emit(fontPath, {}, formatMaker(*findFormat("text"), font, {}), inputName(fontPath));
    });
}

int lcdCode(const LcdOptions &options)
{
    return withFont(options.font, [&](const FontModel &font) {
        const Result<LcdRom> rom = lcdRomOfInput(kLcdRomPrefix + options.rom);
        const Result<Charset> charset = Charset::named(options.charset);
        const Result<LcdCodeKind> kind = lcdCodeKindNamed(options.emit);
        const std::string name = inputName(options.font);
        if (!rom || !charset || !kind)
            return fail(name, !rom ? rom.error() : !charset ? charset.error() : kind.error());
        const Result<CgramPlan> plan = planCgram(rom.value(), font, charset.value(), options.texts);
        if (!plan)
            return fail(name, plan.error());
        const std::vector<FormatOption> lcdOptions = {
            {"rom", ""}, {"text", ""}, {"emit", ""}, charsetOption()};
        OptionValues given = {
            {"rom", options.rom}, {"emit", options.emit}, {"charset", options.charset}};
        for (const std::string &text : options.texts)
            given["text"] += (given["text"].empty() ? "" : "\n") + text;
        const std::string line = generatedBy(options.font, lcdOptions, given);
        const Maker make = [&](std::ostream &out) {
            return writeLcdCode(out, plan.value(), kind.value(), line);
        };
        return emit(options.font, options.output, make, name);
    });
}

namespace {

/// `text` on standard output.
int printText(const std::string &text)
{
    return emit({}, {},
                [&text](std::ostream &out) {
                    out << text;
                    return Result<void>();
                },
                {});
}

const char *severityName(CheckSeverity severity)
{
    return severity == CheckSeverity::Error ? "error" : "warning";
}

/// A problem, and the line of the font's text on which its position's glyph begins, if any.
struct PlacedProblem
{
    CheckProblem problem;
    int line = 0;
};

/// "FONT:POSITION: error: text" ("FONT:LINE: ..." in a text form where the glyph has a line),
/// or "FONT: warning: text" for no one position.
std::string problemLine(const std::string &font, const PlacedProblem &placed)
{
    const CheckProblem &problem = placed.problem;
    std::string line = visibleText(font);
    if (placed.line > 0)
        line += ':' + std::to_string(placed.line);
    else if (problem.position != kNoNotePosition)
        line += ':' + std::to_string(problem.position);
    return line + ": " + severityName(problem.severity) + ": " + visibleText(problem.text) + '\n';
}

std::string jsonNumber(int number, bool given)
{
    return given ? std::to_string(number) : "null";
}

std::string problemsJson(const std::string &font, const std::vector<PlacedProblem> &problems,
                         bool failed)
{
    // Through visibleText() first: bytes that are not UTF-8 would make no JSON.
    std::string text = "{\"font\": " + jsonString(visibleText(font)) +
                       ", \"failed\": " + (failed ? "true" : "false") + ", \"problems\": [";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const CheckProblem &problem = problems[i].problem;
        text += std::string(i == 0 ? "" : ", ") + "{\"severity\": \"" +
                severityName(problem.severity) + "\", \"position\": " +
                jsonNumber(problem.position, problem.position != kNoNotePosition) +
                ", \"line\": " + jsonNumber(problems[i].line, problems[i].line > 0) +
                ", \"message\": " + jsonString(visibleText(problem.text)) + "}";
    }
    return text + "]}\n";
}

} // namespace

int checkFontFile(const CheckOptions &options)
{
    const ImportNotes notes;
    const Result<FontModel> font = loadCommandFont(options.font);
    if (!font)
        return fail(inputName(options.font), font.error());
    std::vector<PlacedProblem> problems;
    const auto place = [&](CheckProblem problem) {
        const int line = notes.glyphLine(problem.position);
        problems.push_back({std::move(problem), line});
    };
    for (const FontNote &note : notes.notes())
        place({CheckSeverity::Warning, note.position, note.line});
    Result<std::vector<CheckProblem>> found = checkFont(font.value(), options.check);
    if (!found)
        return fail(inputName(options.font), found.error());
    for (CheckProblem &problem : found.value())
        place(std::move(problem));
    const bool failed =
        std::any_of(problems.begin(), problems.end(), [&](const PlacedProblem &placed) {
            return placed.problem.severity == CheckSeverity::Error || options.werror;
        });
    std::string text;
    if (options.json) {
        text = problemsJson(inputName(options.font), problems, failed);
    } else {
        for (const PlacedProblem &problem : problems)
            text += problemLine(inputName(options.font), problem);
    }
    const int written = printText(text);
    return written != 0 ? written : failed ? 1 : 0;
}

int listDraftFiles()
{
    const Result<std::string> folder = draftFolder();
    if (!folder)
        return fail("drafts", folder.error());
    const Result<std::vector<DraftListing>> drafts = listDrafts(folder.value());
    if (!drafts)
        return fail(folder.value(), drafts.error());
    std::string text;
    for (const DraftListing &listing : drafts.value()) {
        text += visibleText(listing.path) + "  ";
        if (!listing.error.empty()) {
            text += "unreadable: " + visibleText(listing.error) + '\n';
            continue;
        }
        text += localTime(listing.writtenAt) + "  " + usedPositionsText(listing.usedPositions);
        if (!listing.replacedBy.empty())
            text += "  replaced by " + visibleText(listing.replacedBy);
        text += listing.inUse ? "  (its editor is running)\n" : "\n";
    }
    return printText(text);
}

int restoreDraft(const std::string &draft, const std::string &output)
{
    std::string path = draft;
    DraftPlace place = DraftPlace::Named;
    // A bare name, as the editor's folder holds it, is found there.
    const Result<std::string> folder = draftFolder();
    if (path.find('/') == std::string::npos && ::access(path.c_str(), F_OK) != 0 && folder) {
        path = folder.value() + '/' + path;
        place = DraftPlace::DraftFolder;
    }
    const Result<Draft> read = loadDraft(path, place);
    if (!read)
        return fail(path, read.error());
    const ImportNotes notes;
    const Maker file = formatMaker(*findFormat("qgx"), read.value().font, {});
    if (const int status = emit(path, output, file, path); status != 0)
        return status;
    for (const std::string &note : notes.lines())
        say(path, note);
    return 0;
}

} // namespace quillgrid::cli
