#pragma once

#include "core/settings/sheetsettings.h"
#include "ui/sheet/formatdialog.h"

#include <optional>

namespace quillgrid {

/// The font sheet's last import or export as the settings file keeps it from one run to the
/// next; nothing when there is none, or the file is damaged or names what the registry does
/// not know.
std::optional<FileChoice> rememberedChoice(FormatDialog::Use use);

/// Keeps `choice` in the settings file for the next run, beside the other dialog's. A file that
/// cannot be written is passed over: the import or export itself is told about on its own, and
/// nothing of the font is lost.
void rememberChoice(FormatDialog::Use use, const FileChoice &choice);

} // namespace quillgrid
