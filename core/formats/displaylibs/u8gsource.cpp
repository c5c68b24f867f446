/*
 * Finds font arrays in C text and returns their bytes as a compiler would lay them out.
 * DeclarationScanner steps from one initialised array to the next, and findDeclaration() has the
 * chosen one read and the others skipped. u8gFontBytes() decides which one to ask for: the named
 * table, else the first of the family, else the first array at all. declaresU8gFont() answers the
 * cheaper question of whether such a font is there, with a plain text search before its own pass
 * of the lexer, and reads no bytes.
 */
#include "core/formats/displaylibs/u8gsource.h"

#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/sourcetables/sourcelexer.h"
#include "core/model/visibletext.h"

#include <optional>

namespace quillgrid {

namespace {

// These three tables and Declared::marked share one index, the one indexOf() gives. A new family
// needs an entry in each, and the loops that run to 2 need the new count.
constexpr std::string_view kFontPrefixes[] = {"u8g2_font_", "u8x8_font_"};
constexpr std::string_view kSections[] = {"U8G2_FONT_SECTION", "U8X8_FONT_SECTION"};
constexpr std::string_view kFamilyNames[] = {"u8g2", "u8x8"};

std::size_t indexOf(U8gFamily family)
{
    return family == U8gFamily::U8g2 ? 0 : 1;
}

/// An array declared with an initialiser, met before the initialiser is read.
struct Declared
{
    // A view that owns no characters, so the text must outlive it. It stays empty when a section
    // macro marks a declaration that has no `[`.
    std::string_view name;
    int line = 0;
    /// By family: its name or its section macro marks it as a font of that family.
    bool marked[2] = {false, false};
    /// The declared size, when it is a number.
    std::optional<std::uint32_t> size;
};

bool isPunctuation(const Token &token, char c)
{
    return token.kind == TokenKind::Punctuation && token.text[0] == c;
}

// Text tokens that open with another character, such as a single quote, do not count as array
// initialisers.
bool isString(const Token &token)
{
    return token.kind == TokenKind::Text && token.text[0] == '"';
}

/// Appends the bytes of a string literal token (quotes included), escapes undone.
Result<void> appendString(std::string_view literal, int line, std::vector<std::uint8_t> &bytes)
{
    const auto fault = [line](const std::string &what) { return failure(lineText(line) + what); };
    std::size_t i = 1;
    while (i < literal.size()) {
        const char c = literal[i];
        // A closing quote is accepted as the token's last character alone. A quote that belongs to
        // the string comes behind a backslash and is consumed in the escape branch.
        if (c == '"')
            return i + 1 == literal.size() ? Result<void>() : fault("a string that does not end");
        if (c != '\\') {
            bytes.push_back(static_cast<std::uint8_t>(c));
            ++i;
            continue;
        }
        const std::size_t start = i++;
        if (i == literal.size())
            break;
        const char kind = literal[i];
        unsigned value = 0;
        if (kind >= '0' && kind <= '7') {
            // At most three octal digits belong to an escape: \1012 is the byte 65 followed by the
            // character '2'.
            for (int digits = 0;
                 digits < 3 && i < literal.size() && literal[i] >= '0' && literal[i] <= '7';
                 ++digits, ++i)
                value = value * 8 + unsigned(literal[i] - '0');
        } else if (kind == 'x') {
            ++i;
            const std::size_t first = i;
            // Hexadecimal digits have no limit in C. The value stops growing once it passes 255,
            // so a long run cannot overflow and wrap to a small number: \x1234 stays at 0x123 and
            // is refused below.
            for (; i < literal.size() && hexDigitValue(literal[i]) >= 0; ++i)
                value = value < 0x100 ? value * 16 + unsigned(hexDigitValue(literal[i])) : value;
            if (i == first)
                return fault("\\x without hexadecimal digits");
        } else {
            // Both strings list the escapes in the same order, as the position found in the first
            // picks the byte from the second.
            static constexpr std::string_view kSingles = "abfnrtv\\'\"?";
            static constexpr char kValues[] = "\a\b\f\n\r\t\v\\'\"?";
            const std::size_t at = kSingles.find(kind);
            if (at == std::string_view::npos)
                return fault("\\" + quotedToken(literal.substr(i, 1)) + " is no C escape");
            value = static_cast<unsigned char>(kValues[at]);
            ++i;
        }
        if (value > 0xFF)
            return fault(quotedToken(literal.substr(start, i - start)) + " is above 255");
        bytes.push_back(std::uint8_t(value));
    }
    return fault("a string that does not end");
}

/// The next token of `lexer` but line ends.
Token nextToken(Lexer &lexer)
{
    Token token = lexer.next();
    while (token.kind == TokenKind::LineEnd)
        token = lexer.next();
    return token;
}

/// The declarations of a C text with a string or brace initialiser, one after the other, in
/// the lines compiled under `macros`.
class DeclarationScanner
{
public:
    // The lexer gets a pointer to mConditionals, which is therefore declared, and so built, before
    // mLexer.
    DeclarationScanner(std::string_view text, MacroTable macros)
        : mConditionals(std::move(macros)), mLexer(text, SourceLanguage::C, {}, &mConditionals)
    {
    }

    /// The next declaration, stopped before its initialiser; nothing at the end of the text.
    Result<std::optional<Declared>> next()
    {
        // Collects marks, name and size until an `=` with a string or brace follows. After a
        // result, the caller must call read() or skip() once before the next call, since the
        // initialiser's first token is already taken.
        Declared current;
        bool named = false;
        std::optional<Token> identifier;
        for (;;) {
            const Token token = take();
            if (token.kind == TokenKind::End)
                return std::optional<Declared>();
            if (token.kind == TokenKind::Error)
                return failure(mLexer.error());
            if (token.kind == TokenKind::Identifier) {
                for (std::size_t f = 0; f < 2; ++f)
                    current.marked[f] = current.marked[f] || token.text == kSections[f];
                // Holds an identifier just until the next token of another kind, so that a `[`
                // finds the word directly before it: in `const uint8_t name[9]` that is `name`,
                // not the type.
                identifier = token;
                continue;
            }
            if (isPunctuation(token, '[') && !named && identifier) {
                // The first `[` settles the name. Further dimensions and brackets in macro
                // arguments leave it alone.
                named = true;
                current.name = identifier->text;
                current.line = identifier->line;
                const Token size = take();
                // The size counts when it is a lone number. For `[]`, `[SIZE]` or `[8 + 1]` it
                // stays unset, and the token that did not fit goes back to be read as usual.
                if (size.kind != TokenKind::Number) {
                    push(size);
                } else if (const Token after = take(); isPunctuation(after, ']')) {
                    current.size = cNumber(size.text);
                } else {
                    push(after);
                }
            } else if (isPunctuation(token, '=') &&
                       (named || current.marked[0] || current.marked[1])) {
                // An `=` gets here with a name or a section mark, so plain variables such as `int
                // n = 5` are passed over.
                const Token start = take();
                if (isString(start) || isPunctuation(start, '{')) {
                    mInitialiser = start;
                    // The name's prefix adds to what the section macro may have marked already.
                    // Either is enough.
                    for (std::size_t f = 0; f < 2; ++f)
                        current.marked[f] =
                            current.marked[f] ||
                            current.name.substr(0, kFontPrefixes[f].size()) == kFontPrefixes[f];
                    return std::optional<Declared>(current);
                }
                // Any other initialiser, for instance another variable's name, drops the
                // declaration. The token goes back because it may begin something of its own.
                push(start);
                current = Declared();
                named = false;
            } else if (isPunctuation(token, ';') || isPunctuation(token, '{') ||
                       isPunctuation(token, '}')) {
                // A statement or block boundary clears name and marks, so that they cannot stick
                // to a later declaration.
                current = Declared();
                named = false;
            }
            identifier.reset();
        }
    }

    /// The bytes of the initialiser next() stopped before, as a compiler builds the array.
    Result<std::vector<std::uint8_t>> read(const Declared &declared)
    {
        // Adjacent string literals are joined, as C does. Call this right after next(), which has
        // left the first token in mInitialiser.
        std::vector<std::uint8_t> bytes;
        bool strings = isString(mInitialiser);
        if (strings) {
            Token token = mInitialiser;
            for (; isString(token); token = take()) {
                if (Result<void> added = appendString(token.text, token.line, bytes); !added)
                    return failure(added.error());
            }
            // The token after the strings goes back, as the caller may go on.
            push(token);
        } else {
            Result<void> listed = readNumbers(bytes);
            if (!listed)
                return failure(listed.error());
        }
        if (declared.size) {
            if (bytes.size() > *declared.size)
                return failure(lineText(declared.line) + "the initialiser holds " +
                               std::to_string(bytes.size()) + " bytes, more than " +
                               quotedToken(declared.name) + "'s " + std::to_string(*declared.size));
            // The rest of a larger array is zero: a string of 4 bytes in an array of 5 gets one
            // zero byte, its terminator. In an array of 4 it gets none, which C allows.
            bytes.resize(*declared.size);
        } else if (strings) {
            // Without a declared size, a string brings its terminating zero along. A list in
            // braces does not.
            bytes.push_back(0);
        }
        return bytes;
    }

    /// Steps over the initialiser next() stopped before.
    Result<void> skip()
    {
        // The contents are not checked, so an unrelated array with names or nested lists does not
        // stop the search for the font.
        if (isString(mInitialiser)) {
            Token token = mInitialiser;
            while (isString(token))
                token = take();
            push(token);
            return {};
        }
        // Starts at 1 because next() has already taken the opening brace. Nested ones are counted,
        // and the loop ends behind the matching one.
        for (int depth = 1; depth > 0;) {
            const Token token = take();
            if (token.kind == TokenKind::End)
                return {};
            if (token.kind == TokenKind::Error)
                return failure(mLexer.error());
            depth += isPunctuation(token, '{') ? 1 : isPunctuation(token, '}') ? -1 : 0;
        }
        return {};
    }

private:
    /// The next token but line ends.
    Token take()
    {
        if (mHasPushed) {
            mHasPushed = false;
            return mPushed;
        }
        return nextToken(mLexer);
    }

    /// Gives `token` back, for take() to give again.
    void push(const Token &token)
    {
        // There is room for one token, so a second push() before a take() would lose the first.
        mPushed = token;
        mHasPushed = true;
    }

    // Reads up to the closing brace, with the opening one already taken. Each element must be a
    // single number from 0 to 255, so nested braces and names are refused with their line.
    Result<void> readNumbers(std::vector<std::uint8_t> &bytes)
    {
        for (;;) {
            const Token token = take();
            if (token.kind == TokenKind::Error)
                return failure(mLexer.error());
            // Met here for an empty list and after a trailing comma, both of which are accepted.
            if (isPunctuation(token, '}'))
                return {};
            if (token.kind != TokenKind::Number) {
                if (token.kind == TokenKind::End)
                    return failure(lineText(token.line) + "the array's list does not end");
                return failure(lineText(token.line) + quotedToken(token.text) + " is not a number");
            }
            const std::optional<std::uint32_t> value = cNumber(token.text);
            if (!value)
                return failure(lineText(token.line) + quotedToken(token.text) + " is not a number");
            if (*value > 0xFF)
                return failure(lineText(token.line) + quotedToken(token.text) + " is above 255");
            bytes.push_back(std::uint8_t(*value));
            const Token after = take();
            if (isPunctuation(after, '}'))
                return {};
            if (!isPunctuation(after, ','))
                return failure(lineText(after.line) + "\"" + quotedToken(after.text) +
                               "\" where a comma should be");
        }
    }

    Conditionals mConditionals;
    Lexer mLexer;
    Token mPushed;
    bool mHasPushed = false;
    Token mInitialiser;
};

/// Which declaration a read takes.
struct Choice
{
    /// By name, when not empty.
    std::string name;
    /// Else the first marked for this family (as an index), or any when there is none.
    std::optional<std::size_t> family;
};

struct Found
{
    // Unset when no declaration matched, which differs from a match with zero bytes.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::vector<std::string> names;
};

// Takes the first declaration that fits and stops, so text behind it is not looked at. A text
// without a fitting one is no failure: `bytes` stays unset and the caller decides.
Result<Found> findDeclaration(std::string_view text, const Choice &choice,
                              const MacroTable &macros)
{
    DeclarationScanner scanner(text, macros);
    Found found;
    for (;;) {
        Result<std::optional<Declared>> next = scanner.next();
        if (!next)
            return failure(next.error());
        if (!next.value())
            return found;
        const Declared &declared = *next.value();
        // The names serve the error message, and eight keep it short.
        if (found.names.size() < 8)
            found.names.push_back(quotedToken(declared.name));
        // A name wins over the family, so a table asked for by name needs no font prefix or
        // section macro.
        const bool chosen = !choice.name.empty() ? declared.name == choice.name
                            : choice.family      ? declared.marked[*choice.family]
                                                 : true;
        if (chosen) {
            Result<std::vector<std::uint8_t>> bytes = scanner.read(declared);
            if (!bytes)
                return failure(bytes.error());
            found.bytes = std::move(bytes).value();
            return found;
        }
        if (Result<void> skipped = scanner.skip(); !skipped)
            return failure(skipped.error());
    }
}

/// Whether `word` is written in `text` as the start of a name that `opener` follows, blanks
/// and line ends between: as a font's name before its `[` or a section macro before its `(`.
bool writtenBefore(std::string_view text, std::string_view word, char opener)
{
    const auto isNamePart = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    };
    // On from where the last look ended, so that each byte is looked at once.
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at)) {
        // The word may be a mere prefix: for `u8g2_font_` in `u8g2_font_5x8 [`, the rest of the
        // name and the blank are stepped over before the bracket is compared. A backslash counts
        // as blank because it can continue a line.
        at += word.size();
        while (at < text.size() && isNamePart(text[at]))
            ++at;
        while (at < text.size() && std::string_view(" \t\v\f\r\n\\").find(text[at]) !=
                                       std::string_view::npos)
            ++at;
        if (at < text.size() && text[at] == opener)
            return true;
    }
    return false;
}

} // namespace

bool declaresU8gFont(std::string_view text, U8gFamily family)
{
    const std::size_t f = indexOf(family);
    const std::string_view prefix = kFontPrefixes[f];
    const std::string_view section = kSections[f];
    // Mentions in comments, strings and other names cost no pass of the lexer.
    if (!writtenBefore(text, prefix, '[') && !writtenBefore(text, section, '('))
        return false;
    // From each name of the family's fonts, or its section macro, in the lines compiled, on to
    // the `=` of the declaration and its initialiser.
    Conditionals conditionals;
    // The conditionals start without the macros of any options, as there are none here.
    // u8gFontBytes() takes its macros from the options, so the two can see different lines of the
    // same text.
    Lexer lexer(text, SourceLanguage::C, {}, &conditionals);
    const auto isCandidate = [&](const Token &token) {
        return token.kind == TokenKind::Identifier &&
               (token.text.substr(0, prefix.size()) == prefix || token.text == section);
    };
    Token token = lexer.nextIdentifierStarting({prefix, section});
    for (;;) {
        if (token.kind == TokenKind::End || token.kind == TokenKind::Error)
            return false;
        if (!isCandidate(token)) {
            token = lexer.nextIdentifierStarting({prefix, section});
            continue;
        }
        const bool isSection = token.text == section;
        token = nextToken(lexer);
        // A font's name without a `[`, as in a call or an assignment, is no declaration. The token
        // read after it is not dropped but examined by the next round, since it can be a candidate
        // itself.
        if (!isSection && !isPunctuation(token, '['))
            continue;
        // Stops at `;` and braces as well as at `=`, so that an `extern` declaration is not tied
        // to the initialiser of a later one.
        while (token.kind != TokenKind::End && token.kind != TokenKind::Error &&
               !isPunctuation(token, '=') && !isPunctuation(token, ';') &&
               !isPunctuation(token, '{') && !isPunctuation(token, '}'))
            token = nextToken(lexer);
        if (!isPunctuation(token, '='))
            continue;
        // The `=` alone is not enough. With another value, the loop goes on from that value's
        // token.
        token = nextToken(lexer);
        if (isString(token) || isPunctuation(token, '{'))
            return true;
    }
}

Result<std::vector<std::uint8_t>> u8gFontBytes(std::string_view text, U8gFamily family,
                                               const OptionValues &options)
{
    const std::string table = optionValue(options, "table", {});
    const Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    const std::size_t f = indexOf(family);
    Result<Found> found =
        findDeclaration(text, {table, table.empty() ? std::optional(f) : std::nullopt},
                        macros.value());
    if (!found)
        return failure(found.error());
    // Second pass from the top of the text, for a font under a name of its own: the empty choice
    // takes the first array. A table asked for by name gets no such substitute.
    if (table.empty() && !found.value().bytes)
        found = findDeclaration(text, {}, macros.value());
    if (!found)
        return failure(found.error());
    if (found.value().bytes)
        return std::move(*found.value().bytes);
    // Builds a list such as ` (a, b)` for the message, or nothing when no array was met.
    std::string known;
    for (const std::string &name : found.value().names)
        known += (known.empty() ? " (" : ", ") + name;
    if (!known.empty())
        known += ")";
    if (!table.empty())
        return failure("No array named " + quotedToken(table) + known);
    // Reached when the second pass found nothing either, and as that pass accepts any array, the
    // text has none at all.
    return failure("No " + std::string(kFamilyNames[f]) +
                   " font: no array initialised by a string or numbers");
}

} // namespace quillgrid
