/*
 * Gathers remarks about what a font reader or writer left out, without passing a collector through
 * every call. Each collector alive on a thread links to the one before it, and the free functions
 * add to the newest or drop the remark when there is none. The helpers further down scan a font
 * for positions that lose something and word one note for all of them, which ends up in the same
 * place.
 */
#include "core/formats/importnotes.h"

#include "core/formats/quillgrid/fontfile.h"
#include "core/model/texts.h"
#include "core/model/usage.h"

#include <algorithm>
#include <utility>

namespace quillgrid {

namespace {

// The newest collector of this thread, nullptr when none is alive. Work handed to another thread
// does not report here.
thread_local ImportNotes *tCollecting = nullptr;

} // namespace

ImportNotes::ImportNotes() : mOuter(tCollecting)
{
    tCollecting = this;
}

ImportNotes::~ImportNotes()
{
    // Collectors must end in the reverse order of their making and on the same thread, as local
    // variables do; otherwise this would bring back a pointer to one already gone.
    tCollecting = mOuter;
}

std::vector<std::string> ImportNotes::lines() const
{
    std::vector<std::string> lines;
    for (const FontNote &note : mNotes)
        lines.push_back(note.line);
    return lines;
}

int ImportNotes::glyphLine(int position) const
{
    return position >= 0 && position < kGlyphPositions ? mGlyphLines[std::size_t(position)] : 0;
}

void noteGlyphLine(int position, int line)
{
    // A second call for the same position replaces the first line.
    if (tCollecting && position >= 0 && position < kGlyphPositions)
        tCollecting->mGlyphLines[std::size_t(position)] = line;
}

void addImportNote(std::string line)
{
    addExportNote(kNoNotePosition, std::move(line));
}

void addExportNote(int position, std::string line)
{
    if (tCollecting)
        tCollecting->mNotes.push_back({position, std::move(line)});
}

void addPositionsNote(const std::vector<int> &positions, const std::string &one,
                      const std::string &many)
{
    // front() below needs at least one position.
    if (positions.empty())
        return;
    addExportNote(positions.front(), std::to_string(positions.size()) + ' ' +
                                         (positions.size() == 1 ? one : many) + ": " +
                                         listText(positions.size(), [&](std::size_t i) {
                                             return std::to_string(positions[i]);
                                         }));
}

void noteUncodedPositions(const FontModel &font, int first, int last, const Charset &charset,
                          const std::string &fate)
{
    std::vector<int> uncoded;
    for (int position = first; position <= last; ++position) {
        if (isUsed(font, position) && !charset.codePoint(position))
            uncoded.push_back(position);
    }
    const std::string noCharacter = " no character in " + charset.name() + " and ";
    addPositionsNote(uncoded, "used position has" + noCharacter + "is " + fate,
                     "used positions have" + noCharacter + "are " + fate);
}

namespace {

template<class CharacterAt>
void noteDescriptionsBeyond(const FontModel &font, int first, int last,
                            const CharacterAt &characterAt, const std::string &title)
{
    std::vector<int> leftOut;
    for (int position = first; position <= last; ++position) {
        // The index is not checked, so `first` and `last`, both included, must be positions of the
        // font.
        const std::string &description = font.Descriptions[std::size_t(position)];
        const std::optional<char32_t> character = characterAt(position);
        // A description equal to the one made from the character can be made again from the
        // glyph's code, so nothing is lost. Where the position has no character, any description
        // counts as lost.
        if (!description.empty() && (!character || description != describeCharacter(*character)))
            leftOut.push_back(position);
    }
    const std::string reason = " not written, as the " + title + " format has no place for ";
    addPositionsNote(leftOut, "description is" + reason + "it",
                     "descriptions are" + reason + "them");
}

} // namespace

void noteDescriptionsLeftOut(const FontModel &font, int first, int last, const Charset &charset,
                             const std::string &title)
{
    noteDescriptionsBeyond(
        font, first, last, [&charset](int position) { return charset.codePoint(position); }, title);
}

void noteDescriptionsLeftOut(const FontModel &font, int first, int last, const std::string &title)
{
    noteDescriptionsBeyond(
        font, first, last, [](int position) { return std::optional<char32_t>(char32_t(position)); },
        title);
}

void CodesLeftOut::add(char32_t code)
{
    // The initial 0 would win every min(), so the first code replaces it; `highest` can start at
    // 0. U+20AC then U+0100 gives lowest U+0100, highest U+20AC, count 2.
    lowest = count == 0 ? code : std::min(lowest, code);
    highest = std::max(highest, code);
    ++count;
}

Result<void> noteCodesLeftOut(const CodesLeftOut &leftOut, const FontModel &font)
{
    if (leftOut.count == 0)
        return {};
    const std::string note =
        leftOut.count == 1
            ? "1 glyph above code 255 is left out (" + codePointName(leftOut.lowest) + ")"
            : std::to_string(leftOut.count) + " glyphs above code 255 are left out (" +
                  codePointName(leftOut.lowest) + " .. " + codePointName(leftOut.highest) + ")";
    // One used position is enough to keep the font. The note is added only then; otherwise its
    // words go into the failure instead, so they are not reported twice.
    for (int position = 0; position < kFilePositions; ++position) {
        if (isUsed(font, position)) {
            addImportNote(note);
            return {};
        }
    }
    return failure("No glyph in positions 0 to 254, which a font file holds: " + note);
}

} // namespace quillgrid
