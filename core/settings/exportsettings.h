#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <optional>
#include <string>

namespace quillgrid {

/// The font sheet's last export, kept from one run of the editor to the next.
struct ExportSettings
{
    std::string path;
    /// The name of a format of the registry that writes.
    std::string format;
    OptionValues options;
};

/// The most bytes a settings file is read to; a longer one is no file of ours.
constexpr std::size_t kSettingsByteLimit = 64 * 1024;

/// Where they are kept: `$XDG_CONFIG_HOME/quillgrid/export.conf`, else
/// `$HOME/.config/quillgrid/export.conf`; fails when neither is set.
Result<std::string> exportSettingsFile();

/**
 * The text of a settings file, one `key=value` a line:
 *
 *     # Quillgrid: the font sheet's last export
 *     format=c
 *     path=/home/me/fonts.h
 *     option.name=lcd
 *
 * A path or value that holds a control character, which no line can hold, is left out.
 */
std::string exportSettingsText(const ExportSettings &settings);

/**
 * The settings a file's text holds, whole or not at all: a format of the registry that writes,
 * each option one that format's writer takes with a value it allows (one of its choices, a
 * number in its range, given back in decimal, a text its check passes), no key twice and no
 * other key; anything else fails with why, as does a control character anywhere but at a
 * line's end.
 */
Result<ExportSettings> parseExportSettings(const std::string &text);

/// The settings in `file`; nothing when it is missing, unreadable, larger than
/// kSettingsByteLimit or damaged in any way parseExportSettings refuses.
std::optional<ExportSettings> loadExportSettings(const std::string &file);

/// Writes the settings to `file` through the safe writer, first making its missing folders
/// readable by the user alone (0700).
Result<void> saveExportSettings(const std::string &file, const ExportSettings &settings);

} // namespace quillgrid
