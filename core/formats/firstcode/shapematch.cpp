#include "core/formats/firstcode/shapematch.h"

#include "core/formats/characterlcd/lcdromdata.h"
#include "core/formats/firstcode/letterformdata.h"
#include "core/model/fontmodel.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <map>

namespace quillgrid {

namespace {

/// A glyph's 40 pixels: bit 8 × column + row.
using Mask = std::uint64_t;

Mask maskOf(const Glyph &glyph)
{
    Mask mask = 0;
    for (std::size_t c = 0; c < glyph.size(); ++c)
        mask |= Mask(glyph[c]) << (8 * c);
    return mask;
}

int pixels(Mask mask)
{
    // By halves, quarters ... in place: no popcount instruction is assumed.
    mask -= (mask >> 1) & 0x5555555555555555U;
    mask = (mask & 0x3333333333333333U) + ((mask >> 2) & 0x3333333333333333U);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FU;
    return int((mask * 0x0101010101010101U) >> 56);
}

struct Reference
{
    int code;
    Mask mask;
    int lit = 0;
    /// The fewest pixels in which it differs from another character of its font, up to 2: how
    /// much nearer to it than to any other a glyph must be. (The 4 x 6 font's A and m differ in
    /// one.)
    int gap = 2;
};

/// One reference font at one placement in the cell.
using Placement = std::vector<Reference>;

/// Every placement of `font` that keeps all its characters in the cell: shifted right and
/// down, or left and up, as far as the box of all their pixels allows.
void addPlacements(const std::vector<Reference> &font, std::vector<Placement> &placements)
{
    Glyph all{};
    for (const Reference &reference : font) {
        for (int c = 0; c < kGlyphColumns; ++c)
            all[std::size_t(c)] |= std::uint8_t(reference.mask >> (8 * c));
    }
    const LitBox box = litBox(all);
    for (int dx = -box.left; dx <= kGlyphColumns - box.left - box.width; ++dx) {
        for (int dy = -box.top; dy <= kGlyphRows - box.top - box.height; ++dy) {
            // The box keeps every pixel in its column byte, so one shift moves them all.
            const int shift = 8 * dx + dy;
            Placement placement;
            for (const Reference &reference : font)
                placement.push_back(
                    {reference.code,
                     shift >= 0 ? reference.mask << shift : reference.mask >> -shift,
                     reference.lit, reference.gap});
            placements.push_back(std::move(placement));
        }
    }
}

/// Counts each reference's pixels and finds its gap.
void setGaps(std::vector<Reference> &font)
{
    for (Reference &reference : font) {
        reference.lit = pixels(reference.mask);
        for (const Reference &other : font) {
            if (other.code != reference.code)
                reference.gap = std::min(reference.gap, pixels(reference.mask ^ other.mask));
        }
    }
}

std::vector<Reference> referencesOf(const Letterform (&font)[kLetterformCount])
{
    std::vector<Reference> references;
    for (const Letterform &letter : font)
        references.push_back({letter.character, maskOf(letter.glyph)});
    setGaps(references);
    return references;
}

const std::vector<Placement> &placements()
{
    static const std::vector<Placement> all = [] {
        std::vector<Placement> made;
        std::vector<Reference> rom;
        for (int code = 0x21; code < 0x7F; ++code) {
            // The ROM's own symbols at two ASCII codes (¥, →) are no references.
            const LcdRomCode &entry = kLcdRomA00[std::size_t(code)];
            if (entry.description[0] == char(code) && entry.description[1] == '\0')
                rom.push_back({code, maskOf(entry.glyph)});
        }
        setGaps(rom);
        addPlacements(rom, made);
        addPlacements(referencesOf(kMiscFixed5x7), made);
        addPlacements(referencesOf(kMiscFixed4x6), made);
        return made;
    }();
    return all;
}

/// The character that `mask` is at one placement, or 0.
int matchOf(Mask mask, const Placement &placement)
{
    const int lit = pixels(mask);
    const int within = std::max(2, lit / 5);
    int best = 64;
    int second = 64;
    const Reference *nearest = nullptr;
    for (const Reference &reference : placement) {
        // One that differs in more than within + 2 pixels is neither the match nor one that
        // comes too near it, and its lit pixels alone may show that it does.
        if (std::abs(reference.lit - lit) > within + 2)
            continue;
        const int distance = pixels(mask ^ reference.mask);
        if (distance < best) {
            second = best;
            best = distance;
            nearest = &reference;
        } else if (distance < second) {
            second = distance;
        }
    }
    return nearest && best <= within && second >= best + std::max(1, nearest->gap)
               ? nearest->code
               : 0;
}

} // namespace

bool ShapeEvidence::strong() const
{
    const int inRange = capitals + smalls + digits;
    const int recognised = capitalsRecognised + smallsRecognised + digitsRecognised;
    return votes >= 2 * runnerUp && recognised >= 8 &&
           recognised * 5 >= std::min(20 * 5, inRange * 3);
}

std::string ShapeEvidence::text() const
{
    std::vector<std::string> parts;
    const auto part = [&](int recognised, int count, const char *what) {
        if (count > 0)
            parts.push_back(std::to_string(recognised) + " of " + std::to_string(count) + " " +
                            what);
    };
    part(capitalsRecognised, capitals, "capitals");
    part(smallsRecognised, smalls, "small letters");
    part(digitsRecognised, digits, "digits");
    std::string text;
    for (std::size_t p = 0; p < parts.size(); ++p)
        text += (p == 0 ? "" : p + 1 == parts.size() ? " and " : ", ") + parts[p];
    return text.empty() ? "no letter or digit looks right" : text + " look right";
}

std::optional<ShapeEvidence> shapeEvidence(const std::vector<Glyph> &glyphs)
{
    if (glyphs.size() > std::size_t(kGlyphPositions))
        return std::nullopt;
    std::vector<Mask> masks;
    for (const Glyph &glyph : glyphs)
        masks.push_back(maskOf(glyph));
    std::optional<ShapeEvidence> best;
    std::vector<int> bestMatches;
    // The votes for each first code, at the placement where it has the most.
    std::map<int, int> mostVotes;
    for (const Placement &placement : placements()) {
        std::vector<int> matches(masks.size(), 0);
        std::map<int, int> votes;
        for (std::size_t g = 0; g < masks.size(); ++g) {
            if (masks[g] == 0)
                continue;
            matches[g] = matchOf(masks[g], placement);
            const int first = matches[g] - int(g);
            if (matches[g] != 0 && first >= 0 &&
                std::size_t(first) + masks.size() <= std::size_t(kGlyphPositions))
                ++votes[first];
        }
        for (const auto &[first, count] : votes) {
            mostVotes[first] = std::max(mostVotes[first], count);
            if (!best || count > best->votes) {
                best = ShapeEvidence{};
                best->first = first;
                best->votes = count;
                bestMatches = matches;
            }
        }
    }
    if (!best)
        return std::nullopt;
    for (const auto &[first, count] : mostVotes) {
        if (first != best->first)
            best->runnerUp = std::max(best->runnerUp, count);
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const int code = best->first + int(g);
        const bool recognised = bestMatches[g] == code;
        if (code >= 'A' && code <= 'Z') {
            ++best->capitals;
            best->capitalsRecognised += recognised;
        } else if (code >= 'a' && code <= 'z') {
            ++best->smalls;
            best->smallsRecognised += recognised;
        } else if (code >= '0' && code <= '9') {
            ++best->digits;
            best->digitsRecognised += recognised;
        }
    }
    return best;
}

} // namespace quillgrid
