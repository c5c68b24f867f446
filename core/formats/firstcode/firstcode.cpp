/*
 * Works out which character code the first glyph of an imported table stands for. One function
 * scans the source text for constants whose name and value suggest a first code; its result is
 * then passed to the other, which weighs it against the glyphs' comments and shapes. Each piece of
 * evidence becomes a claim of one code with a reason. Claims that agree give the code, while a
 * disagreement leaves it undecided and lists every reason. No state is kept between calls.
 */
#include "core/formats/firstcode/firstcode.h"

#include "core/formats/firstcode/glyphcomment.h"
#include "core/formats/firstcode/shapematch.h"
#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/fontmodel.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace quillgrid {

namespace {

constexpr std::size_t kNamedLimit = 16;

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Splits the name into words at underscores and at a capital after a small letter, then judges the
// words. "ASCII_OFFSET" counts, having both a start and a character word; "kFirstRow" does not,
// because "row" rules it out whatever else is there.
bool namesFirstCode(std::string_view name)
{
    // Bounds the buffer on the stack below; a longer name is never taken.
    constexpr std::size_t kLongest = 40;
    if (name.size() > kLongest)
        return false;
    char lowered[kLongest];
    for (std::size_t k = 0; k < name.size(); ++k)
        lowered[k] = char(std::tolower(static_cast<unsigned char>(name[k])));
    const std::string_view lower(lowered, name.size());
    // Most names of a large file are passed over here, before they are split into words.
    if (lower.find("first") == lower.npos && lower.find("start") == lower.npos &&
        lower.find("begin") == lower.npos && lower.find("min") == lower.npos &&
        lower.find("offset") == lower.npos)
        return false;
    bool first = false;
    bool start = false;
    bool character = false;
    // The words of the name: FONT_FIRST and fontFirst are "font", "first".
    for (std::size_t at = 0; at < name.size();) {
        // Starting one past `at` gives each word at least one character, so the loop always moves
        // on.
        std::size_t end = at + 1;
        while (end < name.size() && name[end] != '_' &&
               !(std::isupper(static_cast<unsigned char>(name[end])) &&
                 std::islower(static_cast<unsigned char>(name[end - 1]))))
            ++end;
        const std::string_view word = lower.substr(at, end - at);
        at = end < name.size() && name[end] == '_' ? end + 1 : end;
        if (isOneOf(word,
                    {"line", "lines", "row",    "rows", "col",  "column",  "columns", "page",
                     "byte", "bytes", "bit",    "bits", "addr", "address", "pos",     "x",
                     "y",    "width", "height", "size", "last", "pixel",   "pixels",  "index"}))
            return false;
        first = first || word == "first";
        start = start || isOneOf(word, {"start", "begin", "min", "offset"});
        character = character || isOneOf(word, {"char", "chr", "ascii", "code", "glyph"});
    }
    return first || (start && character);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The word before `at` on its line, with a leading '.' (".equ", "define").
std::string_view wordBefore(std::string_view text, std::size_t at)
{
    // A line feed is no blank here, which keeps the search on the name's own line.
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    std::size_t start = at;
    while (start > 0 && (isNameChar(text[start - 1]) || text[start - 1] == '.'))
        --start;
    return text.substr(start, at - start);
}

/// The constant's value after its name ends at `at`, as namedFirstCodes() takes it.
std::optional<NamedFirstCode> valueAfter(std::string_view text, std::size_t nameStart,
                                         std::size_t at)
{
    const auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks();
    // A doubled `==` is a comparison, not a definition, and must not match.
    if (at < text.size() && text[at] == '=' && (at + 1 == text.size() || text[at + 1] != '=')) {
        ++at;
    } else if (text.compare(at, 2, ":=") == 0) {
        at += 2;
    } else if ((text.compare(at, 3, "equ") == 0 || text.compare(at, 3, "EQU") == 0) &&
               at + 3 < text.size() && isBlank(text[at + 3])) {
        at += 3;
    } else {
        // With no sign after the name, only a directive before it makes this a definition, as in
        // `#define FONT_FIRST 0x20`. The comma is that of `.equ NAME, 32`.
        const std::string_view before = wordBefore(text, nameStart);
        if (before != "define" && before != ".define" && before != ".equ" && before != ".set")
            return std::nullopt;
        if (at < text.size() && text[at] == ',')
            ++at;
    }
    skipBlanks();
    int parentheses = 0;
    while (at < text.size() && text[at] == '(') {
        ++at;
        ++parentheses;
        skipBlanks();
    }
    const std::size_t start = at;
    std::optional<std::uint32_t> value;
    // Takes one printable character between quotes. An escape such as '\n' falls to the other
    // branch, where the empty token refuses it.
    if (text.compare(at, 1, "'") == 0 && at + 2 < text.size() && text[at + 2] == '\'' &&
        text[at + 1] != '\\' && text[at + 1] >= 0x20 && text[at + 1] < 0x7F) {
        value = std::uint32_t(static_cast<unsigned char>(text[at + 1]));
        at += 3;
    } else {
        while (at < text.size() && (isNameChar(text[at]) || text[at] == '$' || text[at] == '%'))
            ++at;
        const std::string_view token = text.substr(start, at - start);
        // The value has to start like a number, so a constant defined by another constant's name
        // is passed over.
        if (token.empty() || token.size() > 12 ||
            !(std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '$' ||
              token[0] == '%'))
            return std::nullopt;
        // The assembler reading gets only what the C reading refuses.
        value = cNumber(token);
        if (!value)
            value = asmNumberValue(token);
    }
    // Cut before the closing parentheses are skipped, so `(0x20)` is quoted in the note as 0x20.
    const std::string_view written = text.substr(start, at - start);
    for (skipBlanks(); parentheses > 0 && at < text.size() && text[at] == ')'; skipBlanks()) {
        ++at;
        --parentheses;
    }
    if (!value || *value > std::uint32_t(kLastPosition) || parentheses != 0)
        return std::nullopt;
    // Anything else after the number means that it is only part of the value: `32 + BASE` is not
    // 32.
    if (at < text.size() && std::string_view("\r\n;,}/").find(text[at]) == std::string_view::npos)
        return std::nullopt;
    // The name stays empty here; namedFirstCodes() fills it in.
    return NamedFirstCode{{}, std::string(written), int(*value)};
}

// One piece of evidence: the first code it points to, and the words for it in the note.
struct Claim
{
    int first;
    std::string reason;
};

/// The reasons one after another; each may be a list of its own.
std::string joined(const std::vector<std::string> &parts)
{
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

/// The first code most of `votes` name, and how many name it.
std::pair<int, int> mostNamed(const std::map<int, int> &votes)
{
    std::pair<int, int> best{0, 0};
    for (const auto &[first, count] : votes) {
        // The map runs upwards and only a larger count replaces the best, so a tie goes to the
        // lowest code. With no votes the result is {0, 0}.
        if (count > best.second)
            best = {first, count};
    }
    return best;
}

/// What the comments say: the characters they name, else the numbers they count up by.
std::optional<Claim> commentClaim(const std::vector<std::string_view> &comments)
{
    std::map<int, int> characters;
    int named = 0;
    std::vector<std::pair<int, int>> numbers; // glyph, number
    for (std::size_t g = 0; g < comments.size(); ++g) {
        if (const std::optional<int> character = commentCharacter(comments[g])) {
            // Each named glyph votes for the code the table would then start at: glyph 2 called
            // 'C' (67) votes for 65.
            ++characters[*character - int(g)];
            ++named;
        }
        if (const std::optional<int> number = commentNumber(comments[g]))
            numbers.emplace_back(int(g), *number);
    }
    const auto [first, agreeing] = mostNamed(characters);
    // The 90 % is of the comments that name a character, not of all glyphs, and is kept in whole
    // numbers: 18 of 20 pass (180 >= 180), 17 do not.
    if (agreeing >= 3 && agreeing * 10 >= named * 9)
        return Claim{first,
                     "the comments name " + std::to_string(agreeing) + " glyphs' characters"};
    if (numbers.size() < 3)
        return std::nullopt;
    std::size_t rising = 0;
    std::map<int, int> starts;
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        ++starts[numbers[n].second - numbers[n].first];
        // Compares the step in number with the step in glyph, so glyphs without a number do not
        // break the run: glyph 3 with 35 and glyph 5 with 37 still rise together.
        if (n > 0 &&
            numbers[n].second - numbers[n - 1].second == numbers[n].first - numbers[n - 1].first)
            ++rising;
    }
    // Counts neighbouring pairs, one fewer than the numbers. A stray number in the middle spoils
    // two pairs: among 21 numbers 18 of 20 pairs remain and pass, among 11 only 8 of 10, which
    // fail.
    if (rising * 10 < (numbers.size() - 1) * 9)
        return std::nullopt;
    const int start = mostNamed(starts).first;
    return Claim{start, "the comments number the glyphs from " + std::to_string(start)};
}

} // namespace

std::vector<NamedFirstCode> namedFirstCodes(std::string_view text)
{
    std::vector<NamedFirstCode> named;
    std::size_t at = 0;
    while (at < text.size() && named.size() < kNamedLimit) {
        if (!isNameChar(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        // The whole name is passed before any test, so each `continue` below makes progress.
        while (at < text.size() && isNameChar(text[at]))
            ++at;
        const std::string_view name = text.substr(start, at - start);
        std::size_t next = at;
        while (next < text.size() && isBlank(text[next]))
            ++next;
        // A value follows: `= 32`, `equ 32`, `, 32`, `32`, `(32)`, `' '`.
        if (std::isdigit(static_cast<unsigned char>(name[0])) || next == text.size() ||
            std::string_view("=:,$%'(eE0123456789").find(text[next]) == std::string_view::npos ||
            !namesFirstCode(name))
            continue;
        // valueAfter() moves its own copy of `at`; the scan goes on right after the name.
        if (std::optional<NamedFirstCode> found = valueAfter(text, start, at)) {
            found->name = std::string(name);
            named.push_back(std::move(*found));
        }
    }
    return named;
}

FirstCodeDecision decideFirstCode(const std::vector<Glyph> &glyphs,
                                  const std::vector<std::string_view> &comments,
                                  const std::vector<NamedFirstCode> &names, int fallback)
{
    // A claim that would push the last glyph past the table is dropped and so cannot cause a
    // disagreement: 96 glyphs fit from 32 (128 <= 256), not from 200 (296).
    const auto fits = [&](int first) {
        return first >= 0 && std::size_t(first) + glyphs.size() <= std::size_t(kGlyphPositions);
    };
    // 256 glyphs fit from 0 only: there is nothing to decide.
    if (glyphs.size() >= std::size_t(kGlyphPositions))
        return {};
    std::vector<Claim> claims;
    // Each constant claims on its own, so two with different values disagree.
    for (const NamedFirstCode &name : names) {
        if (fits(name.value))
            claims.push_back({name.value, name.name + " is " + name.written});
    }
    if (std::optional<Claim> comment = commentClaim(comments); comment && fits(comment->first))
        claims.push_back(std::move(*comment));
    if (const std::optional<ShapeEvidence> shapes = shapeEvidence(glyphs);
        shapes && shapes->strong())
        claims.push_back({shapes->first, shapes->text()});
    if (claims.empty())
        return {};
    std::vector<std::string> reasons;
    bool agree = true;
    for (const Claim &claim : claims) {
        agree = agree && claim.first == claims[0].first;
        reasons.push_back(claim.reason);
    }
    if (!agree) {
        // `reasons` was filled in the order of `claims`, so one index serves both.
        for (std::size_t c = 0; c < claims.size(); ++c)
            reasons[c] += " (from " + std::to_string(claims[c].first) + ")";
        return {std::nullopt, "glyphs left from " + std::to_string(fallback) +
                                  ", as the evidence disagrees: " + joined(reasons)};
    }
    const int first = claims[0].first;
    // Evidence that the glyphs stand where they would stand anyway moves nothing: no note.
    if (first == fallback)
        return {first, {}};
    // Reached only when other evidence already gave 32. 95 glyphs end at 31 + 95 = 126, 96 at 127.
    if (first == 32 && (glyphs.size() == 95 || glyphs.size() == 96))
        reasons.push_back(std::to_string(glyphs.size()) + " glyphs, as many as from 32 to " +
                          std::to_string(31 + int(glyphs.size())));
    return {first, "glyphs from " + std::to_string(first) + ": " + joined(reasons)};
}

} // namespace quillgrid
