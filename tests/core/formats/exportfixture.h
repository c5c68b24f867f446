#pragma once

#include "core/model/fontmodel.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillgrid::test {

/// Two glyphs: a blank one described "A", then 7E 11 11 11 7E with no description.
inline FontModel twoGlyphFont()
{
    FontModel font;
    font.GlyphCount = 2;
    font.Descriptions[0] = "A";
    font.setGlyph(1, {0x7E, 0x11, 0x11, 0x11, 0x7E});
    return font;
}

/// A file of the expected exports, kept with the tests.
inline std::string expectedText(const std::string &name)
{
    std::ifstream in(std::string(EXPECTED_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The text split at line feeds; a text ending in a line feed ends in an empty piece.
inline std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace quillgrid::test
