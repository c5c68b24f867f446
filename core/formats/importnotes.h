#pragma once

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

} // namespace quillgrid
