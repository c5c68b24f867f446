#include "core/formats/csource.h"

#include "core/formats/sourcecomment.h"
#include "core/model/texts.h"

#include <algorithm>

namespace quillgrid {

std::string cSourceFileName(const std::string &extension)
{
    return "fonts." + extension;
}

bool writeCSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                  const std::string &tableType, ByteLayout layout)
{
    out << exportBanner("// ");
    out << tableType << ' ' << tableName << " [] = {\n";

    const int count = std::clamp(font.GlyphCount, 1, kGlyphPositions);
    for (int g = 0; g < count; ++g) {
        const std::vector<std::uint8_t> bytes = glyphBytes(font.glyph(g), layout);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool last = g == count - 1 && i == bytes.size() - 1;
            out << "0x" << hexDigits(bytes[i]) << (last ? "};" : ", ");
        }
        // With -std=c99 and the like "??/" is a backslash too.
        out << "// "
            << commentText(font.Descriptions[std::size_t(g)], SpliceRules::BackslashOrTrigraph)
            << '\n';
    }
    return bool(out);
}

} // namespace quillgrid
