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

/// The words of a name, in lower case: FONT_FIRST and fontFirst are "font", "first".
std::vector<std::string> wordsOf(std::string_view name)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = std::isupper(static_cast<unsigned char>(c));
        if (c == '_' || (upper && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1])))) {
            if (!words.back().empty())
                words.emplace_back();
        }
        if (c != '_')
            words.back() += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return words;
}

bool containsWord(std::string_view name, std::string_view word)
{
    const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t at = 0; at + word.size() <= name.size(); ++at) {
        std::size_t k = 0;
        while (k < word.size() && lower(name[at + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

bool namesFirstCode(std::string_view name)
{
    // Most names of a large file are passed over here, without splitting them into words.
    if (name.size() > 40 ||
        !(containsWord(name, "first") || containsWord(name, "start") ||
          containsWord(name, "begin") || containsWord(name, "min") ||
          containsWord(name, "offset")))
        return false;
    const std::vector<std::string> words = wordsOf(name);
    const auto has = [&](std::initializer_list<const char *> any) {
        return std::any_of(words.begin(), words.end(), [&](const std::string &word) {
            return std::any_of(any.begin(), any.end(), [&](const char *w) { return word == w; });
        });
    };
    if (has({"line", "lines", "row", "rows", "col", "column", "columns", "page", "byte", "bytes",
             "bit", "bits", "addr", "address", "pos", "x", "y", "width", "height", "size", "last",
             "pixel", "pixels", "index"}))
        return false;
    return has({"first"}) ||
           (has({"start", "begin", "min", "offset"}) && has({"char", "chr", "ascii", "code", "glyph"}));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The word before `at` on its line, with a leading '.' (".equ", "define").
std::string_view wordBefore(std::string_view text, std::size_t at)
{
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    std::size_t start = at;
    while (start > 0 && (isNameChar(text[start - 1]) || text[start - 1] == '.'))
        --start;
    return text.substr(start, at - start);
}

/// The constant's value after its name ends at `at`, as NamedFirstCodes() takes it.
std::optional<NamedFirstCode> valueAfter(std::string_view text, std::size_t nameStart,
                                         std::size_t at)
{
    const auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    skipBlanks();
    if (at < text.size() && text[at] == '=' && (at + 1 == text.size() || text[at + 1] != '=')) {
        ++at;
    } else if (text.compare(at, 2, ":=") == 0) {
        at += 2;
    } else if ((text.compare(at, 3, "equ") == 0 || text.compare(at, 3, "EQU") == 0) &&
               at + 3 < text.size() && isBlank(text[at + 3])) {
        at += 3;
    } else {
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
    if (text.compare(at, 1, "'") == 0 && at + 2 < text.size() && text[at + 2] == '\'' &&
        text[at + 1] != '\\' && text[at + 1] >= 0x20 && text[at + 1] < 0x7F) {
        value = std::uint32_t(static_cast<unsigned char>(text[at + 1]));
        at += 3;
    } else {
        while (at < text.size() && (isNameChar(text[at]) || text[at] == '$' || text[at] == '%'))
            ++at;
        const std::string_view token = text.substr(start, at - start);
        if (token.empty() || token.size() > 12 ||
            !(std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '$' ||
              token[0] == '%'))
            return std::nullopt;
        value = cNumber(token);
        if (!value)
            value = asmNumberValue(token);
    }
    const std::string_view written = text.substr(start, at - start);
    for (skipBlanks(); parentheses > 0 && at < text.size() && text[at] == ')'; skipBlanks()) {
        ++at;
        --parentheses;
    }
    if (!value || *value > std::uint32_t(kLastPosition) || parentheses != 0)
        return std::nullopt;
    if (at < text.size() && std::string_view("\r\n;,}/").find(text[at]) == std::string_view::npos)
        return std::nullopt;
    return NamedFirstCode{{}, std::string(written), int(*value)};
}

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
            ++characters[*character - int(g)];
            ++named;
        }
        if (const std::optional<int> number = commentNumber(comments[g]))
            numbers.emplace_back(int(g), *number);
    }
    const auto [first, agreeing] = mostNamed(characters);
    if (agreeing >= 3 && agreeing * 10 >= named * 9)
        return Claim{first, "the comments name " + std::to_string(agreeing) + " glyphs' characters"};
    if (numbers.size() < 3)
        return std::nullopt;
    std::size_t rising = 0;
    std::map<int, int> starts;
    for (std::size_t n = 0; n < numbers.size(); ++n) {
        ++starts[numbers[n].second - numbers[n].first];
        if (n > 0 && numbers[n].second - numbers[n - 1].second ==
                         numbers[n].first - numbers[n - 1].first)
            ++rising;
    }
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
        while (at < text.size() && isNameChar(text[at]))
            ++at;
        const std::string_view name = text.substr(start, at - start);
        if (std::isdigit(static_cast<unsigned char>(name[0])) || !namesFirstCode(name))
            continue;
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
    const auto fits = [&](int first) {
        return first >= 0 && std::size_t(first) + glyphs.size() <= std::size_t(kGlyphPositions);
    };
    std::vector<Claim> claims;
    for (const NamedFirstCode &name : names) {
        if (fits(name.value))
            claims.push_back({name.value, name.name + " is " + name.written});
    }
    if (std::optional<Claim> comment = commentClaim(comments); comment && fits(comment->first))
        claims.push_back(std::move(*comment));
    if (const std::optional<ShapeEvidence> shapes = shapeEvidence(glyphs); shapes && shapes->strong())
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
        for (std::size_t c = 0; c < claims.size(); ++c)
            reasons[c] += " (from " + std::to_string(claims[c].first) + ")";
        return {std::nullopt, "glyphs left from " + std::to_string(fallback) +
                                  ", as the evidence disagrees: " + joined(reasons)};
    }
    const int first = claims[0].first;
    if (first == 32 && (glyphs.size() == 95 || glyphs.size() == 96))
        reasons.push_back(std::to_string(glyphs.size()) + " glyphs, as many as from 32 to " +
                          std::to_string(31 + int(glyphs.size())));
    return {first, "glyphs from " + std::to_string(first) + ": " + joined(reasons)};
}

} // namespace quillgrid
