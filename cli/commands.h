#pragma once

#include "core/formats/fontcheck.h"
#include "core/formats/fontformat.h"

#include <string>
#include <vector>

namespace quillgrid::cli {

struct ExportOptions
{
    /// One, or several with `outputDir`; "-" is standard input.
    std::vector<std::string> fonts;
    /// Standard output when empty or "-".
    std::string output;
    /// Where each font's file goes, named after it, when not empty.
    std::string outputDir;
    /// The format's own options, as given; those left out take the format's defaults.
    OptionValues values;
    /// What the reader or the writer notes fails the export, and nothing is written.
    bool werror = false;
};

struct ImportOptions
{
    std::string input;
    std::string output;
    /// --format and the readers' options, as given.
    OptionValues values;
    /// What the reader or the font file's writer notes fails the import, and nothing is
    /// written.
    bool werror = false;
};

struct CheckOptions
{
    std::string font;
    /// --require, --target, --rom and --lcd as given; the rest go straight into `check`.
    std::vector<std::string> requiredLists;
    std::string target;
    std::string rom;
    std::string module;
    FontCheck check;
    /// Warnings fail the check too.
    bool werror = false;
    /// The problems as a JSON object on standard output, not lines.
    bool json = false;
};

struct RenderOptions
{
    std::string font;
    std::string output;
    /// "png" (the sheet) or "picture", with its options.
    const FontFormat *picture = nullptr;
    OptionValues values;
};

struct LcdOptions
{
    std::string font;
    std::string output;
    std::string rom;
    /// One text per screen.
    std::vector<std::string> texts;
    std::string emit;
    std::string charset;
};

/// Refuses, as a usage error in words that follow "--output: ", an output `format` cannot be
/// written to: standard output, or a file name its companion file rules out.
Result<void> checkExportOutput(const FontFormat &format, const std::string &output);

/// Refuses, as a usage error, fonts that `--output-dir` cannot name files after: standard
/// input, two fonts whose files would have one name, several fonts without --output-dir.
Result<void> checkExportFonts(const FontFormat &format, const ExportOptions &options);

// Each command returns the exit status: 0 done, 1 an input or output failed (reported on
// standard error as "quillgrid-cli: FILE: reason"). A font "-" is standard input.

/// Exports one font, or with --output-dir each font into its own file, all or none of them:
/// a font that fails to read or write leaves every output as it was.
int exportFont(const FontFormat &format, const ExportOptions &options);
int importFontFile(const ImportOptions &options);
int render(const RenderOptions &options);
int show(const std::string &font);
/// The code that shows the texts on a character LCD module, its custom characters planned.
int lcdCode(const LcdOptions &options);
/**
 * Checks the font against what `options` asks, one problem a line on standard output
 * ("FONT:POSITION: error: ...", "FONT: warning: ..."), the reader's notes as warnings;
 * 0 when no error (and, with --werror, no warning) was found, else 1.
 */
int checkFontFile(const CheckOptions &options);
/// Lists the drafts of the editor's draft folder, newest first.
int listDraftFiles();
/// Writes the draft at `draft` (a path, or a name in the draft folder) as a font file.
int restoreDraft(const std::string &draft, const std::string &output);

} // namespace quillgrid::cli
