#include "core/formats/importnotes.h"

#include "core/formats/quillgrid/fontfile.h"
#include "core/model/texts.h"
#include "core/model/usage.h"

#include <algorithm>
#include <utility>

namespace quillgrid {

namespace {

thread_local ImportNotes *tCollecting = nullptr;

} // namespace

ImportNotes::ImportNotes() : mOuter(tCollecting)
{
    tCollecting = this;
}

ImportNotes::~ImportNotes()
{
    tCollecting = mOuter;
}

void addImportNote(std::string line)
{
    if (tCollecting)
        tCollecting->mLines.push_back(std::move(line));
}

void CodesLeftOut::add(char32_t code)
{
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
    for (int position = 0; position < kFilePositions; ++position) {
        if (isUsed(font, position)) {
            addImportNote(note);
            return {};
        }
    }
    return failure("No glyph in positions 0 to 254, which a font file holds: " + note);
}

} // namespace quillgrid
