/*
 * Moves and mirrors glyphs, leaving the one passed in unchanged: vertical operations change the
 * bits inside each column byte, horizontal ones the order of the bytes.
 */
#include "core/model/glyphtransform.h"

#include <algorithm>

namespace quillgrid {

namespace {

template<typename Operation>
Glyph eachColumn(const Glyph &glyph, Operation operation)
{
    Glyph result{};
    std::transform(glyph.begin(), glyph.end(), result.begin(), operation);
    return result;
}

// Row r is bit r, so moving up is a right rotation of every column byte.
std::uint8_t rotateRight(std::uint8_t byte)
{
    // The shifts work on an int, and the cast drops what lies above bit 7: 0x01, the top row
    // alone, becomes 0x80, the bottom row.
    return static_cast<std::uint8_t>((byte >> 1) | (byte << 7));
}

std::uint8_t rotateLeft(std::uint8_t byte)
{
    // Undoes rotateRight(): 0x80 becomes 0x01.
    return static_cast<std::uint8_t>((byte << 1) | (byte >> 7));
}

std::uint8_t reverseBits(std::uint8_t byte)
{
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < kGlyphRows; ++bit) {
        // Bit 0 goes to bit 7 and bit 1 to bit 6, so 0x03 becomes 0xC0.
        if (byte & (1U << bit))
            reversed |= static_cast<std::uint8_t>(1U << (kGlyphRows - 1 - bit));
    }
    return reversed;
}

} // namespace

Glyph shiftUp(const Glyph &glyph)
{
    return eachColumn(glyph, rotateRight);
}

Glyph shiftDown(const Glyph &glyph)
{
    return eachColumn(glyph, rotateLeft);
}

Glyph shiftLeft(const Glyph &glyph)
{
    Glyph result = glyph;
    std::rotate(result.begin(), result.begin() + 1, result.end());
    return result;
}

Glyph shiftRight(const Glyph &glyph)
{
    Glyph result = glyph;
    // Rotating through reverse iterators brings the last column to the front: 1 2 3 4 5 becomes 5
    // 1 2 3 4.
    std::rotate(result.rbegin(), result.rbegin() + 1, result.rend());
    return result;
}

Glyph flipHorizontally(const Glyph &glyph)
{
    Glyph result = glyph;
    std::reverse(result.begin(), result.end());
    return result;
}

Glyph flipVertically(const Glyph &glyph)
{
    return eachColumn(glyph, reverseBits);
}

} // namespace quillgrid
