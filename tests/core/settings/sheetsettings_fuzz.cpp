// libFuzzer target for the reader of the font sheet's settings file. Beyond "no crash, no
// undefined behaviour" it checks that settings it accepts are written as a text that reads
// back to the same settings.
#include "core/settings/sheetsettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace quillgrid;

namespace {

bool same(const std::optional<FileChoice> &a, const std::optional<FileChoice> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->format == b->format && a->path == b->path && a->options == b->options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const Result<SheetSettings> settings = parseSettings(text);
    if (!settings)
        return 0;
    const Result<SheetSettings> again = parseSettings(settingsText(settings.value()));
    if (!again || !same(again.value().lastExport, settings.value().lastExport) ||
        !same(again.value().lastImport, settings.value().lastImport)) {
        std::fprintf(stderr, "settings do not read back as they were written\n");
        std::abort();
    }
    return 0;
}
