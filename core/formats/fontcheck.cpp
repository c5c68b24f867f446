/*
 * Turns a list of required glyphs into entries, and checks a font against a set of demands,
 * gathering what is wrong in one vector of problems. checkFont() drives the helpers in a fixed
 * order (required glyphs, texts, target export, LCD module), and each appends to that vector, so
 * the order of the calls is the order of the report. A shortcoming of the font becomes a problem;
 * input that cannot be used, such as an unknown character set, ends the check with a failure, and
 * the problems gathered until then are dropped. exportNotes() runs an export's real writers into a
 * stream that keeps nothing.
 */
#include "core/formats/fontcheck.h"

#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdscreen.h"
#include "core/formats/characterlcd/lcdtext.h"
#include "core/formats/writtentext.h"
#include "core/model/charset.h"
#include "core/model/texts.h"
#include "core/model/usage.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace quillgrid {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

/// A stream buffer that takes every byte and keeps none.
class DiscardOutput : public std::streambuf
{
protected:
    // No buffer is ever set, so single characters arrive here. Returning anything but eof means
    // success; not_eof() keeps that true even when ch is eof itself.
    int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
    // Claims the whole block as written; a smaller count would set the stream's badbit and look
    // like a failed export.
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

// Strips spaces only, so a tab stays in the item and reaches the number parser.
std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Reads one end of a range, or a lone item. "U+20AC" is handed on as "0x20AC", so both kinds share
// one number parser. A bare "U+" is too short to count as a code point and is tried as a position.
Result<RequiredGlyph> requiredEnd(const std::string &text)
{
    const bool isCharacter =
        text.size() > 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+';
    const std::optional<long long> number =
        isCharacter ? optionNumber("0x" + text.substr(2)) : optionNumber(text);
    if (!number)
        return failure('"' + quotedToken(text) + '"' +
                       " is not a position (decimal, or hexadecimal after 0x) nor a code point "
                       "(U+ and hexadecimal)");
    // The limit depends on the kind: "256" is beyond the last position, while "U+0100", the same
    // number, is a valid code point.
    if (isCharacter ? *number > kLastCodePoint : *number > kLastPosition)
        return failure('"' + quotedToken(text) + "\" is beyond " +
                       (isCharacter ? "U+10FFFF" : "position 255"));
    return RequiredGlyph{isCharacter, char32_t(*number)};
}

std::string positionName(int position)
{
    return "position " + std::to_string(position) + " (0x" + hexDigits(std::uint8_t(position)) +
           ")";
}

/// Why a code point that no glyph is described by has no glyph, its place in `charset` being
/// `place`.
std::string undrawableReason(char32_t codePoint, std::optional<int> place, const Charset &charset)
{
    return lcdCharacterName(codePoint) + " has no glyph: none is described by it, and " +
           (place ? positionName(*place) + ", its place in " + charset.name() + ", holds none"
                  : charset.name() + " has no place for it");
}

/// Why `font` cannot draw `codePoint`, or nothing when it can.
std::optional<std::string> undrawable(const FontModel &font, const Charset &charset,
                                      char32_t codePoint)
{
    // A glyph found by either route, its description or its place in the set, is enough; the
    // reason is put together only when there is none.
    if (lcdFontPosition(font, charset, codePoint))
        return std::nullopt;
    return undrawableReason(codePoint, charset.position(codePoint), charset);
}

int placeOf(const Charset &charset, char32_t codePoint)
{
    return charset.position(codePoint).value_or(kNoNotePosition);
}

/// A run of required code points that the set has no place for and no glyph describes, as
/// one problem: a range of Unicode is mostly such code points.
void addUnplaced(char32_t first, char32_t last, const Charset &charset,
                 std::vector<CheckProblem> &problems)
{
    // An unplaced run has no position to point at, so the problem carries kNoNotePosition and the
    // text alone names the code points.
    const std::string text = first == last ? undrawableReason(first, std::nullopt, charset)
                                           : codePointName(first) + " .. " + codePointName(last) +
                                                 " have no glyph: none is described by them, and " +
                                                 charset.name() + " has no place for them";
    problems.push_back({CheckSeverity::Error, kNoNotePosition, "required: " + text});
}

// Reports in the order of the list, but folds neighbouring unplaced code points into one problem.
// With a set that has no Cyrillic, and no glyph described by it, U+0410-U+044F opens a run at
// U+0410, extends it 63 times and gives one line instead of 64.
void checkRequired(const FontModel &font, const Charset &charset,
                   const std::vector<RequiredGlyph> &required, std::vector<CheckProblem> &problems)
{
    // The open run, first and last code point included; empty when nothing is waiting to be
    // reported.
    std::optional<std::pair<char32_t, char32_t>> unplaced;
    const auto flush = [&] {
        if (unplaced)
            addUnplaced(unplaced->first, unplaced->second, charset, problems);
        unplaced.reset();
    };
    for (const RequiredGlyph &glyph : required) {
        if (!glyph.isCharacter) {
            // The waiting run came earlier in the list, so it has to be written before a problem
            // of this position.
            flush();
            const int position = int(glyph.value);
            if (lacksGlyph(font, position))
                problems.push_back({CheckSeverity::Error, position,
                                    positionName(position) + " is required and holds no glyph"});
            continue;
        }
        // A drawable code point adds no problem and so leaves the run open.
        if (lcdFontPosition(font, charset, glyph.value))
            continue;
        const std::optional<int> place = charset.position(glyph.value);
        // Only the direct successor extends the run. A repeated code point or a gap fails this
        // test and starts a new run after the flush below.
        if (!place && unplaced && unplaced->second + 1 == glyph.value) {
            unplaced->second = glyph.value;
            continue;
        }
        flush();
        if (!place)
            unplaced = std::make_pair(glyph.value, glyph.value);
        else
            problems.push_back({CheckSeverity::Error, *place,
                                "required: " + undrawableReason(glyph.value, place, charset)});
    }
    // A run that reaches the end of the list has nothing after it to flush it, and would be lost
    // without this call.
    flush();
}

Result<void> checkTexts(const FontModel &font, const Charset &charset,
                        const std::vector<std::string> &texts, std::vector<CheckProblem> &problems)
{
    // Shared by all the texts: a character is looked up once, and a missing one is reported where
    // it first occurs, not again in later lines or texts.
    std::unordered_set<char32_t> seen;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const Result<std::vector<std::vector<LcdTextCharacter>>> lines = lcdTextLines(texts[t]);
        // Texts are counted from 1 in messages, here and in the problems below.
        if (!lines)
            return failure("text " + std::to_string(t + 1) + ": " + lines.error());
        for (const std::vector<LcdTextCharacter> &line : lines.value()) {
            for (const LcdTextCharacter &character : line) {
                if (!seen.insert(character.codePoint).second)
                    continue;
                const std::optional<std::string> why =
                    undrawable(font, charset, character.codePoint);
                if (!why)
                    continue;
                problems.push_back({CheckSeverity::Error, placeOf(charset, character.codePoint),
                                    "text " + std::to_string(t + 1) + " line " +
                                        std::to_string(character.line) + " column " +
                                        std::to_string(character.column) + ": " + *why});
            }
        }
    }
    return {};
}

// Needs check.rom to be set, as it is dereferenced unchecked; checkFont() calls this only then.
// With a module, each text is shown by itself and gives at most one problem; without one, the
// texts are planned together.
Result<void> checkLcd(const FontModel &font, const Charset &charset, const FontCheck &check,
                      std::vector<CheckProblem> &problems)
{
    if (check.module) {
        // As render --lcd --rom shows each text.
        for (const std::string &text : check.texts) {
            const Result<LcdScreen> screen =
                showLcdScreen(*check.rom, *check.module, font, charset, text);
            if (!screen)
                return failure(screen.error());
            // Either list alone makes the text a problem: characters that are missing, or text
            // that does not fit. The summary words both.
            if (!screen.value().missing.empty() || !screen.value().unfitting.empty())
                problems.push_back({CheckSeverity::Error, kNoNotePosition,
                                    std::string(check.module->name) +
                                        " module: " + lcdScreenSummary(screen.value())});
        }
        return {};
    }
    // As the lcd command plans the texts, a screen each.
    const Result<LenientCgramPlan> plan =
        planCgramLeniently(*check.rom, font, charset, check.texts);
    if (!plan)
        return failure(plan.error());
    for (std::string &problem : cgramProblems(*check.rom, plan.value()))
        problems.push_back({CheckSeverity::Error, kNoNotePosition, std::move(problem)});
    return {};
}

} // namespace

Result<std::vector<RequiredGlyph>> requiredGlyphs(const std::string &list)
{
    std::vector<RequiredGlyph> required;
    std::size_t start = 0;
    // The bound is inclusive so that the text after the last comma is read too. An empty list, or
    // one ending in a comma, therefore still passes an empty item to requiredEnd() rather than
    // skipping it.
    while (start <= list.size()) {
        // Without another comma, find() gives npos; the minimum turns that into the end of the
        // list, so that comma + 1 cannot wrap round to 0 and loop for ever.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = trimmed(std::string_view(list).substr(start, comma - start));
        start = comma + 1;
        // The search starts at the second character, so a leading minus sign is not taken for a
        // range: "-5" goes to requiredEnd() whole. In "0x20-0x7E" the dash is at 4, which leaves
        // "0x20" and "0x7E" and adds 95 entries.
        const std::size_t dash = item.find('-', 1);
        const Result<RequiredGlyph> first = requiredEnd(trimmed(item.substr(0, dash)));
        if (!first)
            return failure(first.error());
        if (dash == std::string::npos) {
            required.push_back(first.value());
            continue;
        }
        const Result<RequiredGlyph> last = requiredEnd(trimmed(item.substr(dash + 1)));
        if (!last)
            return failure(last.error());
        if (first.value().isCharacter != last.value().isCharacter)
            return failure('"' + quotedToken(item) + '"' +
                           " runs from a position to a code point: give both ends alike");
        if (first.value().value > last.value().value)
            return failure('"' + quotedToken(item) + "\" runs backwards");
        // The end is at most U+10FFFF, so the increment cannot overflow char32_t. Ranges are
        // written out in full and duplicates are kept.
        for (char32_t value = first.value().value; value <= last.value().value; ++value)
            required.push_back({first.value().isCharacter, value});
    }
    return required;
}

Result<std::vector<FontNote>> exportNotes(const FontFormat &format, const FontModel &font,
                                          const OptionValues &options)
{
    const Result<ExportPlan> plan = planExport(format, format.exportFileName(), options);
    if (!plan)
        return failure(plan.error());
    // Has to exist before the writers run: it is not passed to them, yet the notes they leave are
    // read from it afterwards.
    const ImportNotes notes;
    DiscardOutput discard;
    std::ostream out(&discard);
    // A format with a companion file has several writers here; they share the discarding stream
    // and the options as planned, and the first refusal ends the run.
    for (const ExportFile &file : plan.value().files) {
        if (const Result<void> written = file.writeTo(out, font, plan.value().options); !written)
            return failure(written.error());
    }
    return notes.notes();
}

Result<std::vector<CheckProblem>> checkFont(const FontModel &font, const FontCheck &check)
{
    const Result<Charset> charset = Charset::named(check.charset);
    if (!charset)
        return failure(charset.error());
    std::vector<CheckProblem> problems;
    checkRequired(font, charset.value(), check.required, problems);
    // With a ROM, the texts are left to checkLcd(), which also counts what the ROM itself can
    // show; this simpler test looks at the font alone.
    if (!check.rom) {
        if (const Result<void> texts = checkTexts(font, charset.value(), check.texts, problems);
            !texts)
            return failure(texts.error());
    }
    if (check.target) {
        // One character set for the texts and for the export that takes one.
        OptionValues options = check.targetOptions;
        const std::vector<FormatOption> &taken = check.target->options;
        // The set is added only for a format that takes such an option. emplace() does not
        // replace, so a charset already among the target's own options stays.
        if (std::any_of(taken.begin(), taken.end(),
                        [](const FormatOption &option) { return option.name == "charset"; }))
            options.emplace("charset", check.charset);
        const Result<std::vector<FontNote>> notes = exportNotes(*check.target, font, options);
        // A refusal is a finding, not the end of the check: it is recorded as an error and the LCD
        // part still runs.
        if (!notes) {
            problems.push_back(
                {CheckSeverity::Error, kNoNotePosition,
                 "the " + check.target->title + " export refuses the font: " + notes.error()});
        } else {
            for (const FontNote &note : notes.value())
                problems.push_back({CheckSeverity::Warning, note.position,
                                    check.target->title + " export: " + note.line});
        }
    }
    if (check.rom) {
        if (const Result<void> lcd = checkLcd(font, charset.value(), check, problems); !lcd)
            return failure(lcd.error());
    }
    return problems;
}

} // namespace quillgrid
