#pragma once

#include "ui/sheet/formatdialog.h"

#include <optional>

namespace quillgrid {

/// The font sheet's last export as the settings file keeps it from one run to the next;
/// nothing when there is none, or it is damaged or names what the registry does not know.
std::optional<FormatDialog::Choice> rememberedExport();

/// Keeps `choice` in the settings file for the next run. A file that cannot be written is
/// passed over: the export itself is told about on its own, and nothing of the font is lost.
void rememberExport(const FormatDialog::Choice &choice);

} // namespace quillgrid
