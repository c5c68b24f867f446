#pragma once

#include "core/formats/fontformat.h"
#include "core/result.h"

#include <optional>
#include <string>

namespace quillgrid {

/// The file, format and options given in one of the font sheet's dialogs.
struct FileChoice
{
    std::string path;
    /// The name of a format of the registry: one that writes for an export; for an import one
    /// that reads, or "auto".
    std::string format;
    OptionValues options;
};

/// The font sheet's last export and last import, kept from one run of the editor to the next.
struct SheetSettings
{
    std::optional<FileChoice> lastExport;
    std::optional<FileChoice> lastImport;
};

/// The most bytes a settings file is read to; a longer one is no file of ours.
constexpr std::size_t kSettingsByteLimit = 64 * 1024;

/// Where they are kept, the one file the editor keeps: `$XDG_CONFIG_HOME/quillgrid/export.conf`,
/// else `$HOME/.config/quillgrid/export.conf`; fails when neither is set.
Result<std::string> settingsFile();

/**
 * The text of a settings file, one `key=value` a line, the import's keys after "import.":
 *
 *     # Quillgrid: the font sheet's last export and import
 *     format=c
 *     path=/home/me/fonts.h
 *     option.name=lcd
 *     import.format=auto
 *     import.path=/usr/share/fonts/X11/misc/5x8.pcf.gz
 *     import.option.charset=cp437
 *
 * A path or value that holds a control character, which no line can hold, is left out.
 */
std::string settingsText(const SheetSettings &settings);

/**
 * The settings a file's text holds, whole or not at all: for each of the export and the import
 * either no key or a format (for the export one of the registry that writes, for the import
 * "auto" or one that reads) and each option one that format takes with a value it allows (one
 * of its choices, a number in its range, given back in decimal, a text its check passes; with
 * "auto", one that some format's import takes so), no key twice and no other key; anything
 * else fails with why, as does a control character anywhere but at a line's end.
 */
Result<SheetSettings> parseSettings(const std::string &text);

/// The settings in `file`; nothing when it is missing, unreadable, larger than
/// kSettingsByteLimit or damaged in any way parseSettings refuses.
std::optional<SheetSettings> loadSettings(const std::string &file);

/// Writes the settings to `file` through the safe writer, first making its missing folders
/// readable by the user alone (0700).
Result<void> saveSettings(const std::string &file, const SheetSettings &settings);

} // namespace quillgrid
