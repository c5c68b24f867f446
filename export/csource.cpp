#include "export/csource.h"

#include "export/sourcecomment.h"
#include "model/texts.h"

#include <algorithm>

namespace quillgrid {

std::string cSourceFileName(const std::string &extension)
{
    return "fonts." + extension;
}

bool writeCSource(std::ostream &out, const FontModel &font, const std::string &tableName,
                  const std::string &tableType)
{
    out << exportBanner("// ");
    out << tableType << ' ' << tableName << " [] = {\n";

    const int count = std::clamp(font.GlyphCount, 1, kGlyphPositions);
    const int last = count * kGlyphColumns - 1;
    for (int g = 0; g < count; ++g) {
        for (int c = 0; c < kGlyphColumns; ++c) {
            const int k = g * kGlyphColumns + c;
            out << "0x" << hexDigits(font.GlyphTable[std::size_t(k)]) << (k < last ? ", " : "};");
        }
        // With -std=c99 and the like "??/" is a backslash too.
        out << "// "
            << commentText(font.Descriptions[std::size_t(g)], SpliceRules::BackslashOrTrigraph)
            << '\n';
    }
    return bool(out);
}

} // namespace quillgrid
