#include "core/formats/fontformat.h"

#include "core/formats/writtentext.h"

namespace quillgrid {

Result<std::string> FontFormat::write(const FontModel &font, const OptionValues &options) const
{
    Result<void> written;
    std::string text =
        writtenText(font, [&](std::ostream &out) { written = writeTo(out, font, options); });
    if (!written)
        return failure(written.error());
    return text;
}

} // namespace quillgrid
