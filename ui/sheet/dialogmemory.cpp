/*
 * Keeps the last import and the last export in one settings file, found anew on each call; without
 * a file location, reading gives nothing and writing does nothing.
 */
#include "ui/sheet/dialogmemory.h"

namespace quillgrid {

std::optional<FileChoice> rememberedChoice(FormatDialog::Use use)
{
    const Result<std::string> file = settingsFile();
    if (!file)
        return std::nullopt;
    const std::optional<SheetSettings> settings = loadSettings(file.value());
    if (!settings)
        return std::nullopt;
    return use == FormatDialog::Import ? settings->lastImport : settings->lastExport;
}

void rememberChoice(FormatDialog::Use use, const FileChoice &choice)
{
    const Result<std::string> file = settingsFile();
    if (!file)
        return;
    // Loads before writing, so storing one dialog's choice keeps the other's; defaults stand in
    // where nothing could be loaded.
    SheetSettings settings = loadSettings(file.value()).value_or(SheetSettings());
    (use == FormatDialog::Import ? settings.lastImport : settings.lastExport) = choice;
    (void)saveSettings(file.value(), settings);
}

} // namespace quillgrid
