#pragma once

#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/**
 * What a reader says of a font it read whole but not all of: a part it left out, one line each
 * ("3 glyphs of codes above 255 are left out (U+0100 .. U+0102)"). A reader adds a note with
 * addImportNote() once its font is read; the note goes to the innermost ImportNotes alive on
 * the thread, or nowhere when there is none. So a reader still gives a font or a reason, and
 * only a front end that shows notes collects them (the command line on standard error).
 */
class ImportNotes
{
public:
    ImportNotes();
    ~ImportNotes();
    ImportNotes(const ImportNotes &) = delete;
    ImportNotes &operator=(const ImportNotes &) = delete;

    const std::vector<std::string> &lines() const { return mLines; }

private:
    friend void addImportNote(std::string line);

    std::vector<std::string> mLines;
    ImportNotes *mOuter;
};

void addImportNote(std::string line);

/// The glyphs of codes above 255 that a reader of a font by character code leaves out, as no
/// position holds them: how many, and the lowest and the highest code.
struct CodesLeftOut
{
    int count = 0;
    char32_t lowest = 0;
    char32_t highest = 0;

    void add(char32_t code);
};

/**
 * What a reader of a font by character code says of the codes above 255 it left out: a note
 * ("1 glyph above code 255 is left out (U+0100)", "2 glyphs above code 255 are left out
 * (U+0100 .. U+20AC)"), or, when `font` is left with no glyph in the positions a font file
 * holds (0 .. 254), a failure that says so with the same words.
 */
Result<void> noteCodesLeftOut(const CodesLeftOut &leftOut, const FontModel &font);

} // namespace quillgrid
