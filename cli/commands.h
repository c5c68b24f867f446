#pragma once

#include <string>

namespace quillgrid::cli {

/// What `export c`, `export asm` and `export bdf` take; the defaults are the dialogs'.
struct ExportOptions
{
    std::string font;
    /// Standard output when empty.
    std::string output;
    std::string name = "fonts";
    std::string type = "char";
    std::string directive = ".db";
    std::string numbers = "00h";
    std::string layout = "columns";
    /// 0: up to the last used position.
    int count = 0;
};

struct ImportOptions
{
    std::string input;
    std::string output;
};

struct RenderOptions
{
    std::string font;
    std::string output;
    bool sheet = false;
    std::string text;
    int scale = 4;
};

// Each command returns the exit status: 0 done, 1 an input or output failed (reported on
// standard error as "quillgrid-cli: FILE: reason").
int exportC(const ExportOptions &options);
int exportAsm(const ExportOptions &options);
int exportBdf(const ExportOptions &options);
int importFontFile(const ImportOptions &options);
int render(const RenderOptions &options);
int show(const std::string &font);

} // namespace quillgrid::cli
