/*
 * Carries the export dialog's choice from one run to the next, converting the path between Qt text
 * and bytes; both directions give up quietly when the settings file cannot be determined.
 */
#include "ui/sheet/exportmemory.h"

#include "core/settings/exportsettings.h"
#include "ui/qtcompat.h"

namespace quillgrid {

std::optional<FormatDialog::Choice> rememberedExport()
{
    const Result<std::string> file = exportSettingsFile();
    if (!file)
        return std::nullopt;
    const std::optional<ExportSettings> settings = loadExportSettings(file.value());
    if (!settings)
        return std::nullopt;
    return FormatDialog::Choice{qt::toQString(settings->path), settings->format, settings->options};
}

void rememberExport(const FormatDialog::Choice &choice)
{
    const Result<std::string> file = exportSettingsFile();
    // The cast drops the result of saving on purpose.
    if (file)
        (void)saveExportSettings(file.value(),
                                 {qt::toBytes(choice.path), choice.format, choice.options});
}

} // namespace quillgrid
