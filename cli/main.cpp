// quillgrid-cli: the font editor's exports, imports and pictures on the command line.
#include "cli/commands.h"
#include "cli/latin1text.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <functional>
#include <vector>

using namespace quillgrid::cli;

namespace {

constexpr int kUsageError = 2;
const char kVersion[] = "quillgrid-cli " QUILLGRID_VERSION;

CLI::App *addCommand(CLI::App &parent, const std::string &name, const std::string &description)
{
    CLI::App *command = parent.add_subcommand(name, description);
    command->set_version_flag("--version", kVersion);
    return command;
}

void addFont(CLI::App *command, std::string &font)
{
    command->add_option("FONT", font, "Quillgrid font file (.qgx)")->required();
}

void addTableOptions(CLI::App *command, ExportOptions &options)
{
    addFont(command, options.font);
    command->add_option("-o,--output", options.output,
                        "File to write (standard output without it, or with -)");
    command->add_option("--name", options.name, "Table name")->capture_default_str();
    command
        ->add_option("--count", options.count,
                     "Glyphs to write (default: up to the last used position)")
        ->check(CLI::Range(1, 256));
    command->add_option("--layout", options.layout, "columns: 5 column bytes; rows: 8 row bytes")
        ->check(CLI::IsMember({"columns", "rows"}))
        ->capture_default_str();
}

/// Checks a --text value the way the render command draws it.
std::string checkText(const std::string &text)
{
    std::vector<int> positions;
    std::string error;
    return latin1Positions(text, positions, error) ? std::string() : error;
}

} // namespace

int main(int argc, char **argv)
{
    // Beyond a file-size limit, or into a pipe whose reader has gone, a write should fail with
    // a reason, not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App app{"Converts Quillgrid fonts: source tables, BDF, imports, pictures and text.",
                 "quillgrid-cli"};
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);
    app.failure_message([](const CLI::App *, const CLI::Error &error) {
        return "quillgrid-cli: " + std::string(error.what()) +
               "\nRun with --help for more information.\n";
    });
    std::function<int()> run;

    CLI::App *exportCommand = addCommand(app, "export", "Write a font as C, assembler or BDF");
    exportCommand->require_subcommand(1);

    ExportOptions exportOptions;
    CLI::App *exportC =
        addCommand(*exportCommand, "c", "C array initialiser, as the editor's C export");
    addTableOptions(exportC, exportOptions);
    exportC->add_option("--type", exportOptions.type, "Table type")->capture_default_str();
    exportC->callback([&] { run = [&] { return quillgrid::cli::exportC(exportOptions); }; });

    CLI::App *exportAsm =
        addCommand(*exportCommand, "asm", "Assembler data table, as the editor's ASM export");
    addTableOptions(exportAsm, exportOptions);
    exportAsm->add_option("--directive", exportOptions.directive, "Data directive")
        ->check(CLI::IsMember({".db", ".data", "DB"}))
        ->capture_default_str();
    exportAsm->add_option("--numbers", exportOptions.numbers, "Number style")
        ->check(CLI::IsMember({"00h", "0x00"}))
        ->capture_default_str();
    exportAsm->callback([&] { run = [&] { return quillgrid::cli::exportAsm(exportOptions); }; });

    CLI::App *exportBdf = addCommand(*exportCommand, "bdf", "BDF 2.1 font of the used positions");
    addFont(exportBdf, exportOptions.font);
    exportBdf->add_option("-o,--output", exportOptions.output,
                          "File to write (standard output without it, or with -)");
    exportBdf->callback([&] { run = [&] { return quillgrid::cli::exportBdf(exportOptions); }; });

    ImportOptions importOptions;
    CLI::App *importCommand =
        addCommand(app, "import", "Make a Quillgrid font of a BDF, PCF or PSF font");
    importCommand->add_option("FONT", importOptions.input, "BDF, PCF or PSF font, gzipped or not")
        ->required();
    importCommand->add_option("-o,--output", importOptions.output, "Quillgrid font to write")
        ->required();
    importCommand->callback([&] { run = [&] { return importFontFile(importOptions); }; });

    RenderOptions renderOptions;
    CLI::App *renderCommand = addCommand(app, "render", "Draw a font as an 8-bit gray PNG");
    addFont(renderCommand, renderOptions.font);
    renderCommand->add_option("-o,--output", renderOptions.output, "PNG file to write")->required();
    CLI::Option_group *picture = renderCommand->add_option_group("picture", "What to draw");
    picture->add_flag("--sheet", renderOptions.sheet, "All 256 positions in a 16 x 16 table");
    picture->add_option("--text", renderOptions.text, "A text in the font (U+0000 .. U+00FF)")
        ->check(CLI::Validator(checkText, "TEXT"));
    picture->require_option(1);
    renderCommand->add_option("--scale", renderOptions.scale, "Screen pixels per font pixel")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    renderCommand->callback([&] { run = [&] { return render(renderOptions); }; });

    std::string showFont;
    CLI::App *showCommand = addCommand(app, "show", "Print the used glyphs as text");
    addFont(showCommand, showFont);
    showCommand->callback([&] { run = [&] { return show(showFont); }; });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // Help and version exit 0; every other parse error is a usage error.
        const int status = app.exit(error);
        return status == 0 ? 0 : kUsageError;
    }
    return run ? run() : kUsageError;
}
