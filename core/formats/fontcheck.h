#pragma once

#include "core/formats/characterlcd/lcdrom.h"
#include "core/formats/fontformat.h"
#include "core/formats/importnotes.h"
#include "core/formats/pictures/lcdpanel.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <optional>
#include <string>
#include <vector>

namespace quillgrid {

/// A glyph a font must hold: at a position, or for a character (a `U+` code point).
struct RequiredGlyph
{
    bool isCharacter = false;
    /// The position (0 .. 255), or the code point.
    char32_t value = 0;
};

/**
 * The glyphs a list requires: items separated by commas, each a position (decimal, or
 * hexadecimal after "0x"), a code point "U+20AC", or a range of either ("0x20-0x7E",
 * "U+0410-U+044F"), both ends included. Fails, in words that follow the option's name, for an
 * item that is none of these, a position above 255, a code point above U+10FFFF, a range
 * whose first comes after its last or whose ends are of two kinds.
 */
Result<std::vector<RequiredGlyph>> requiredGlyphs(const std::string &list);

/// What a font is checked against; everything left empty is not checked.
struct FontCheck
{
    std::vector<RequiredGlyph> required;
    /// Texts whose every character must be drawable (lcdFontPosition()); on an LCD module, a
    /// screen each.
    std::vector<std::string> texts;
    /// The character set of the font's positions: "latin1" and the others of Charset::names().
    std::string charset = "latin1";
    /// The export whose notes and refusal are the font's problems, with its options.
    const FontFormat *target = nullptr;
    OptionValues targetOptions;
    /// The character ROM of the module the texts are shown on (as the lcd command plans them),
    /// and the module (as render --lcd shows them), if one.
    std::optional<LcdRom> rom;
    const LcdModule *module = nullptr;
};

enum class CheckSeverity {
    /// Something the font or the export leaves out: a failure only when warnings are.
    Warning,
    /// Something required that the font or the export cannot give.
    Error,
};

struct CheckProblem
{
    CheckSeverity severity = CheckSeverity::Error;
    /// The position it is about, or kNoNotePosition.
    int position = kNoNotePosition;
    std::string text;
};

/**
 * What writing `font` as `format` with `options` says (its notes, addExportNote()), the bytes
 * thrown away; a failure when the writer refuses the font. For a format with a companion file,
 * both of its writers, as an export to its usual file name plans them.
 */
Result<std::vector<FontNote>> exportNotes(const FontFormat &format, const FontModel &font,
                                          const OptionValues &options);

/**
 * The problems of `font` against `check`, in this order: each required glyph it lacks (a
 * position blank and undescribed, lacksGlyph(); a character lcdFontPosition() finds no glyph
 * for), each character of the texts it cannot draw, the target's notes (warnings) or refusal
 * (an error), and on a module with a ROM what the texts need beyond its ROM and its eight
 * custom characters (errors, in the words of the lcd command or of render --lcd --rom).
 * Fails for a character set or a target option that is not one, and a text that is not UTF-8.
 */
Result<std::vector<CheckProblem>> checkFont(const FontModel &font, const FontCheck &check);

} // namespace quillgrid
