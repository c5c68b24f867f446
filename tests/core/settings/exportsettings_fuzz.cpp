// libFuzzer target for the reader of the font sheet's settings file. Beyond "no crash, no
// undefined behaviour" it checks that settings it accepts are written as a text that reads
// back to the same settings.
#include "core/settings/exportsettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quillgrid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const Result<ExportSettings> settings = parseExportSettings(text);
    if (!settings)
        return 0;
    const Result<ExportSettings> again = parseExportSettings(exportSettingsText(settings.value()));
    if (!again || again.value().format != settings.value().format ||
        again.value().path != settings.value().path ||
        again.value().options != settings.value().options) {
        std::fprintf(stderr, "settings do not read back as they were written\n");
        std::abort();
    }
    return 0;
}
