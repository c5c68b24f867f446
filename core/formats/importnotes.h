#pragma once

#include "core/model/charset.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <array>
#include <string>
#include <vector>

namespace quillgrid {

/// The position of a note that is about no one position.
constexpr int kNoNotePosition = -1;

/// One note: its line, and the position it is about, if one.
struct FontNote
{
    int position = kNoNotePosition;
    std::string line;
};

/**
 * What a reader says of a font it read whole but not all of, and what a writer says of a font
 * it wrote but not all of: a part it left out, one line each ("3 glyphs of codes above 255 are
 * left out (U+0100 .. U+0102)"). A reader adds a note with addImportNote() once its font is
 * read, a writer with addExportNote() as it writes; the note goes to the innermost ImportNotes
 * alive on the thread, or nowhere when there is none. So a reader still gives a font or a
 * reason, and only a front end that shows notes collects them (the command line on standard
 * error, `check` as warnings).
 */
class ImportNotes
{
public:
    ImportNotes();
    ~ImportNotes();
    ImportNotes(const ImportNotes &) = delete;
    ImportNotes &operator=(const ImportNotes &) = delete;

    const std::vector<FontNote> &notes() const { return mNotes; }
    std::vector<std::string> lines() const;
    /// The line of the input on which the glyph at `position` begins, as a reader of a text
    /// told it (noteGlyphLine()); 0 when none did.
    int glyphLine(int position) const;

private:
    friend void addExportNote(int position, std::string line);
    friend void noteGlyphLine(int position, int line);

    std::vector<FontNote> mNotes;
    std::array<int, kGlyphPositions> mGlyphLines{};
    ImportNotes *mOuter;
};

/// What a reader of a text with a line for each glyph tells: the glyph at `position` begins
/// on `line` (from 1), so that a front end can point there.
void noteGlyphLine(int position, int line);

void addImportNote(std::string line);
/// A writer's note, about `position` or kNoNotePosition.
void addExportNote(int position, std::string line);

/**
 * A writer's note about `positions`, when there are any, as a note about the first: their
 * number, `one` or `many` as it is one or more, and the list, as listText() cuts it:
 * "2 used positions are not written: 224 and 230".
 */
void addPositionsNote(const std::vector<int> &positions, const std::string &one,
                      const std::string &many);

/**
 * What the writer of a format that finds glyphs by character says of the used positions
 * `first` .. `last` of `font` that hold no character in `charset`: "2 used positions have no
 * character in iso8859-11 and are " followed by `fate` ("not written"), and the list.
 */
void noteUncodedPositions(const FontModel &font, int first, int last, const Charset &charset,
                          const std::string &fate);

/**
 * What the writer of a format that writes no descriptions (`title`: "u8g2") says of the
 * positions `first` .. `last` of `font` whose descriptions say more than their character in
 * `charset`, which the glyph's code carries: "2 descriptions are not written, as the u8g2
 * format has no place for them: 1 and 176".
 */
void noteDescriptionsLeftOut(const FontModel &font, int first, int last, const Charset &charset,
                             const std::string &title);

/// The same for a format whose glyph at position p has code point p (Latin-1, which needs no
/// conversion loaded to tell).
void noteDescriptionsLeftOut(const FontModel &font, int first, int last, const std::string &title);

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
