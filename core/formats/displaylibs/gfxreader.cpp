#include "core/formats/displaylibs/gfxreader.h"

#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/importnotes.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/model/visibletext.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace quillgrid {

namespace {

enum class TokenKind { End, Identifier, Number, Literal, Punctuator };

struct Token
{
    TokenKind kind = TokenKind::End;
    std::string_view text;
    std::size_t offset = 0;
    int line = 1;
};

bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/**
 * The tokens of a C text, one at a time: identifiers, numbers (as the preprocessor reads them,
 * suffixes and all), string and character literals, and single punctuation characters, of the
 * lines that are compiled under the macros it is given. Comments and directive lines are
 * skipped; an unclosed comment ends the text, and so does a directive the conditionals refuse
 * or a #if without #endif, which error() then tells.
 */
class TokenStream
{
public:
    TokenStream(std::string_view text, MacroTable macros)
        : mText(text), mConditionals(std::move(macros))
    {
        advance();
    }

    const Token &current() const { return mCurrent; }
    bool atEnd() const { return mCurrent.kind == TokenKind::End; }
    bool is(char punctuator) const
    {
        return mCurrent.kind == TokenKind::Punctuator && mCurrent.text[0] == punctuator;
    }
    bool isIdentifier(std::string_view name) const
    {
        return mCurrent.kind == TokenKind::Identifier && mCurrent.text == name;
    }
    /// Why the text ended early; empty when it did not.
    const std::string &error() const { return mError; }

    void advance()
    {
        do
            advanceAny();
        while (!mConditionals.active() && !atEnd());
        if (atEnd() && !mFinished && mError.empty()) {
            mFinished = true;
            if (const Result<void> finished = mConditionals.finish(); !finished)
                mError = finished.error();
        }
    }

private:
    void advanceAny()
    {
        skipBlanks();
        mCurrent.offset = mPosition;
        mCurrent.line = mLine;
        if (mPosition >= mText.size()) {
            mCurrent.kind = TokenKind::End;
            mCurrent.text = {};
            return;
        }
        const char c = mText[mPosition];
        std::size_t end = mPosition + 1;
        if (isIdentifierStart(c)) {
            mCurrent.kind = TokenKind::Identifier;
            while (end < mText.size() && isIdentifierPart(mText[end]))
                ++end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            mCurrent.kind = TokenKind::Number;
            while (end < mText.size() &&
                   (isIdentifierPart(mText[end]) || mText[end] == '.' ||
                    ((mText[end] == '+' || mText[end] == '-') &&
                     std::string_view("eEpP").find(mText[end - 1]) != std::string_view::npos)))
                ++end;
        } else if (c == '"' || c == '\'') {
            mCurrent.kind = TokenKind::Literal;
            while (end < mText.size() && mText[end] != c && !isLineEnd(mText[end]))
                end += mText[end] == '\\' && end + 1 < mText.size() && !isLineEnd(mText[end + 1])
                           ? 2
                           : 1;
            end = std::min(end + 1, mText.size());
        } else {
            mCurrent.kind = TokenKind::Punctuator;
        }
        mCurrent.text = mText.substr(mPosition, end - mPosition);
        mPosition = end;
        mLineStart = false;
    }

    void newLine()
    {
        ++mLine;
        mLineStart = true;
    }

    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    /// The size of the line end at `at`: LF, CR LF or a lone CR, as compilers take them; 0
    /// where there is none.
    std::size_t lineEndAt(std::size_t at) const
    {
        if (at >= mText.size() || !isLineEnd(mText[at]))
            return 0;
        return mText.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }

    void skipBlanks()
    {
        while (mPosition < mText.size()) {
            const char c = mText[mPosition];
            if (const std::size_t lineEnd = lineEndAt(mPosition)) {
                mPosition += lineEnd;
                newLine();
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++mPosition;
            } else if (const std::size_t splice = c == '\\' ? spliceAfter(mPosition + 1) : 0) {
                // A backslash at the end of a line joins the next one to it, as a compiler
                // takes it: nothing of the text.
                mPosition = splice;
                ++mLine;
            } else if (c == '#' && mLineStart) {
                directive();
            } else if (mText.compare(mPosition, 2, "//") == 0) {
                while (mPosition < mText.size() && !isLineEnd(mText[mPosition]))
                    ++mPosition;
            } else if (mText.compare(mPosition, 2, "/*") == 0) {
                const std::size_t end = mText.find("*/", mPosition + 2);
                const std::size_t stop = end == std::string_view::npos ? mText.size() : end + 2;
                while (mPosition < stop) {
                    const std::size_t lineEnd = lineEndAt(mPosition);
                    mLine += lineEnd > 0 ? 1 : 0;
                    mPosition += std::max<std::size_t>(lineEnd, 1);
                }
            } else {
                return;
            }
        }
    }

    /// Where the line after `at` starts when only blanks lie between `at` and a line end, so a
    /// backslash before `at` splices; 0 otherwise.
    std::size_t spliceAfter(std::size_t at) const
    {
        while (at < mText.size() &&
               (mText[at] == ' ' || mText[at] == '\t' || mText[at] == '\f' || mText[at] == '\v'))
            ++at;
        const std::size_t lineEnd = lineEndAt(at);
        return lineEnd > 0 ? at + lineEnd : 0;
    }

    /// A preprocessor line, with the lines that a backslash at its end joins to it, for the
    /// conditionals; one they refuse ends the text.
    void directive()
    {
        const Result<DirectiveLine> found = directiveAt(mText, mPosition, mLine);
        Result<void> taken =
            found ? mConditionals.directive(found.value().text, mLine, found.value().whole)
                  : Result<void>(failure(found.error()));
        if (!taken) {
            mError = taken.error();
            mPosition = mText.size();
            return;
        }
        mPosition = found.value().end;
        mLine += found.value().lineEnds;
    }

    std::string_view mText;
    Conditionals mConditionals;
    std::string mError;
    bool mFinished = false;
    std::size_t mPosition = 0;
    int mLine = 1;
    bool mLineStart = true;
    Token mCurrent;
};

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

/// Skips a parenthesised group; false when the text ends inside it.
bool skipParentheses(TokenStream &tokens)
{
    int depth = 0;
    do {
        if (tokens.is('('))
            ++depth;
        else if (tokens.is(')'))
            --depth;
        tokens.advance();
    } while (depth > 0 && !tokens.atEnd());
    return depth == 0;
}

/// After a declared name: qualifiers, attributes and array bounds up to "= {". The opening
/// brace, or nothing when the declaration has no initialiser.
std::optional<Token> initialiserStart(TokenStream &tokens)
{
    while (!tokens.atEnd()) {
        if (tokens.current().kind == TokenKind::Identifier ||
            tokens.current().kind == TokenKind::Number) {
            tokens.advance();
        } else if (tokens.is('(')) {
            if (!skipParentheses(tokens))
                return std::nullopt;
        } else if (tokens.is('[') || tokens.is(']')) {
            tokens.advance();
        } else {
            break;
        }
    }
    if (!tokens.is('='))
        return std::nullopt;
    tokens.advance();
    return tokens.is('{') ? std::optional<Token>(tokens.current()) : std::nullopt;
}

/// A declaration's name, and its tokens from the opening brace of its initialiser on.
struct Declaration
{
    std::string name;
    TokenStream tokens;
};

/// The first "GFXfont name ... = {", or nothing; a failure when a directive ends the text.
Result<std::optional<Declaration>> findFontDeclaration(std::string_view text,
                                                       const MacroTable &macros)
{
    TokenStream tokens(text, macros);
    while (!tokens.atEnd()) {
        if (!tokens.isIdentifier("GFXfont")) {
            tokens.advance();
            continue;
        }
        tokens.advance();
        if (tokens.current().kind != TokenKind::Identifier)
            continue;
        std::string name(tokens.current().text);
        tokens.advance();
        if (initialiserStart(tokens))
            return std::optional<Declaration>(Declaration{std::move(name), std::move(tokens)});
    }
    if (!tokens.error().empty())
        return failure(tokens.error());
    return std::optional<Declaration>();
}

/// The tokens from the opening brace of the initialiser of the array `name` ("name[...] ... =
/// {") on, or nothing; a failure when a directive ends the text.
Result<std::optional<TokenStream>> findArray(std::string_view text, const MacroTable &macros,
                                             const std::string &name)
{
    TokenStream tokens(text, macros);
    while (!tokens.atEnd()) {
        if (!tokens.isIdentifier(name)) {
            tokens.advance();
            continue;
        }
        tokens.advance();
        if (!tokens.is('['))
            continue;
        if (initialiserStart(tokens))
            return std::optional<TokenStream>(std::move(tokens));
    }
    if (!tokens.error().empty())
        return failure(tokens.error());
    return std::optional<TokenStream>();
}

/// A C integer literal: 0x1F, 31, 037, 0b11111, with any u and l suffixes. Values beyond
/// 32 bits are all the same to the callers, which refuse them.
std::optional<long long> numberValue(std::string_view text)
{
    while (!text.empty() && std::string_view("uUlL").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        if (digit >= base)
            return std::nullopt;
        value = std::min(value * base + digit, 1LL << 40);
    }
    return value;
}

/// Where a pointer of the GFXfont points: an array, and the element it starts at.
struct ArrayStart
{
    std::string name;
    long long index = 0;
};

/// Reads values and punctuation of one initialiser, keeping the first failure.
class InitialiserReader
{
public:
    explicit InitialiserReader(TokenStream &tokens) : mTokens(tokens) {}

    bool failed() const { return mFailure.has_value(); }
    Failure takeFailure() { return std::move(*mFailure); }
    int line() const { return mTokens.current().line; }

    /// A number of `field`, cast or signed, within minimum .. maximum.
    long long value(const std::string &field, long long minimum, long long maximum)
    {
        if (failed())
            return 0;
        while (mTokens.is('(')) {
            // A cast: only type names and stars between the parentheses.
            mTokens.advance();
            while (mTokens.current().kind == TokenKind::Identifier || mTokens.is('*'))
                mTokens.advance();
            if (!expect(')'))
                return 0;
        }
        const int valueLine = line();
        bool negative = false;
        if (mTokens.is('-') || mTokens.is('+')) {
            negative = mTokens.is('-');
            mTokens.advance();
        }
        const std::optional<long long> number = mTokens.current().kind == TokenKind::Number
                                                    ? numberValue(mTokens.current().text)
                                                    : std::nullopt;
        if (!number) {
            fail(valueLine, "expected a number for " + field + ", not " + shown());
            return 0;
        }
        const long long signedValue = negative ? -*number : *number;
        if (signedValue < minimum || signedValue > maximum) {
            fail(valueLine, field + " " + (negative ? "-" : "") +
                                quotedToken(mTokens.current().text) + " is outside " +
                                std::to_string(minimum) + " .. " + std::to_string(maximum));
            return 0;
        }
        mTokens.advance();
        return signedValue;
    }

    /// The array an element points to, and the index of the element: "(uint8_t *)name" and
    /// "name" point to element 0, "&name[5]" to element 5.
    ArrayStart arrayStart(const std::string &field)
    {
        if (failed())
            return {};
        const int nameLine = line();
        while (mTokens.is('(') || mTokens.is('&')) {
            if (mTokens.is('&'))
                mTokens.advance();
            else if (!skipParentheses(mTokens))
                break;
        }
        if (mTokens.current().kind != TokenKind::Identifier) {
            fail(nameLine, "expected the name of the " + field + " array, not " + shown());
            return {};
        }
        ArrayStart start{std::string(mTokens.current().text), 0};
        mTokens.advance();
        if (mTokens.is('[')) {
            mTokens.advance();
            start.index = value("the index into " + quotedToken(start.name), 0, 0xFFFFFFFFLL);
            expect(']');
        }
        return start;
    }

    bool expect(char punctuator)
    {
        if (failed())
            return false;
        if (!mTokens.is(punctuator)) {
            fail(line(), "expected '" + std::string(1, punctuator) + "', not " + shown());
            return false;
        }
        mTokens.advance();
        return true;
    }

    /// After an element: true when the list goes on, false at its closing brace (taken).
    bool next()
    {
        if (failed())
            return false;
        if (mTokens.is('}')) {
            mTokens.advance();
            return false;
        }
        if (!expect(','))
            return false;
        if (mTokens.is('}')) {
            mTokens.advance();
            return false;
        }
        return true;
    }

    /// True at the closing brace of an empty list, which is taken.
    bool emptyList()
    {
        if (failed() || !mTokens.is('}'))
            return false;
        mTokens.advance();
        return true;
    }

    void fail(int atLine, const std::string &reason)
    {
        // A text cut short by a directive fails for that directive.
        if (!mFailure)
            mFailure =
                failure(mTokens.error().empty() ? lineText(atLine) + reason : mTokens.error());
    }

private:
    std::string shown() const
    {
        if (mTokens.atEnd())
            return "the end of the text";
        return "'" + quotedToken(mTokens.current().text) + "'";
    }

    TokenStream &mTokens;
    std::optional<Failure> mFailure;
};

Result<std::vector<std::uint8_t>> readBitmap(TokenStream &tokens)
{
    InitialiserReader reader(tokens);
    reader.expect('{');
    std::vector<std::uint8_t> bitmap;
    if (!reader.emptyList()) {
        do
            bitmap.push_back(std::uint8_t(reader.value("a bitmap byte", 0, 255)));
        while (reader.next());
    }
    if (reader.failed())
        return reader.takeFailure();
    return bitmap;
}

struct ReadGlyphs
{
    std::vector<GfxGlyph> glyphs;
    std::vector<int> lines;
    /// The line of the glyph after the last one wanted, when the array holds one.
    std::optional<int> beyond;
};

/// The glyphs of the array that opens at `brace`, from glyph `skip` on; reading stops at the
/// first glyph after `wanted` of them, so an array far too long is not held.
Result<ReadGlyphs> readGlyphs(TokenStream &tokens, long long skip, std::size_t wanted)
{
    // Their C types' ranges; some forks widen bitmapOffset to 32 bits.
    static const struct
    {
        const char *name;
        long long minimum;
        long long maximum;
    } fields[] = {
        {"bitmapOffset", 0, 0xFFFFFFFFLL},
        {"width", 0, 255},
        {"height", 0, 255},
        {"xAdvance", 0, 255},
        {"xOffset", -128, 127},
        {"yOffset", -128, 127},
    };
    InitialiserReader reader(tokens);
    reader.expect('{');
    ReadGlyphs read;
    long long index = 0;
    if (!reader.emptyList()) {
        do {
            const int line = reader.line();
            if (index >= skip && read.glyphs.size() == wanted) {
                read.beyond = line;
                break;
            }
            reader.expect('{');
            long long values[6] = {};
            int count = 0;
            if (!reader.emptyList()) {
                do {
                    if (count == 6) {
                        reader.fail(line, "a GFXglyph has more than 6 numbers");
                        break;
                    }
                    values[count] = reader.value(fields[count].name, fields[count].minimum,
                                                 fields[count].maximum);
                    ++count;
                } while (reader.next());
            }
            if (!reader.failed() && count < 6)
                reader.fail(line, "a GFXglyph has " + std::to_string(count) + " numbers, not 6");
            if (index++ < skip)
                continue;
            read.glyphs.push_back(GfxGlyph{long(values[0]), int(values[1]), int(values[2]),
                                           int(values[3]), int(values[4]), int(values[5])});
            read.lines.push_back(line);
        } while (reader.next());
    }
    if (reader.failed())
        return reader.takeFailure();
    return read;
}

std::string hexCode(int code)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = code > 0xFF ? 12 : 4; shift >= 0; shift -= 4)
        text += digits[(code >> shift) & 0xF];
    return text;
}

} // namespace

bool recognisesGfxFont(std::string_view text)
{
    if (text.find("GFXfont") == std::string_view::npos)
        return false;
    // A directive that stops the search is the GFX reader's to tell.
    const Result<std::optional<Declaration>> declaration = findFontDeclaration(text, {});
    return !declaration || declaration.value();
}

Result<GfxFont> parseGfxFont(std::string_view text, const MacroTable &macros)
{
    if (text.find("GFXfont") == std::string_view::npos)
        return failure("No GFXfont with an initialiser in the text");
    Result<std::optional<Declaration>> declaration = findFontDeclaration(text, macros);
    if (!declaration)
        return failure(declaration.error());
    if (!declaration.value())
        return failure("No GFXfont with an initialiser in the text");
    GfxFont font;
    font.name = declaration.value()->name;
    TokenStream &fontTokens = declaration.value()->tokens;
    const int fontLine = fontTokens.current().line;
    ArrayStart bitmapStart;
    ArrayStart glyphsStart;
    {
        InitialiserReader reader(fontTokens);
        reader.expect('{');
        bitmapStart = reader.arrayStart("bitmap");
        reader.expect(',');
        glyphsStart = reader.arrayStart("GFXglyph");
        reader.expect(',');
        font.first = int(reader.value("first", 0, 0xFFFF));
        reader.expect(',');
        font.last = int(reader.value("last", 0, 0xFFFF));
        reader.expect(',');
        font.yAdvance = int(reader.value("yAdvance", 0, 255));
        reader.next();
        if (reader.failed())
            return reader.takeFailure();
    }
    // A directive after the GFXfont counts too, as a compiler reads on to the end.
    while (!fontTokens.atEnd())
        fontTokens.advance();
    if (!fontTokens.error().empty())
        return failure(fontTokens.error());
    font.bitmapName = bitmapStart.name;
    font.glyphsName = glyphsStart.name;
    if (font.last < font.first)
        return failure(lineText(fontLine) + "the GFXfont's last code " + hexCode(font.last) +
                       " is below its first " + hexCode(font.first));

    Result<std::optional<TokenStream>> bitmapTokens = findArray(text, macros, font.bitmapName);
    if (!bitmapTokens)
        return failure(bitmapTokens.error());
    if (!bitmapTokens.value())
        return failure(lineText(fontLine) + "the GFXfont names the bitmap " +
                       quotedToken(font.bitmapName) + ", an array the text does not hold");
    Result<std::optional<TokenStream>> glyphTokens = findArray(text, macros, font.glyphsName);
    if (!glyphTokens)
        return failure(glyphTokens.error());
    if (!glyphTokens.value())
        return failure(lineText(fontLine) + "the GFXfont names the glyphs " +
                       quotedToken(font.glyphsName) + ", an array the text does not hold");
    const int glyphsLine = glyphTokens.value()->current().line;
    Result<std::vector<std::uint8_t>> bitmap = readBitmap(*bitmapTokens.value());
    if (!bitmap)
        return failure(bitmap.error());
    font.bitmap = std::move(bitmap).value();
    // The bitmap pointer may point into the array: its bytes start there.
    if (std::size_t(bitmapStart.index) > font.bitmap.size())
        return failure(lineText(fontLine) + "the GFXfont's bitmap starts at byte " +
                       std::to_string(bitmapStart.index) + " of " + quotedToken(font.bitmapName) +
                       ", beyond its " + std::to_string(font.bitmap.size()) + " bytes");
    font.bitmap.erase(font.bitmap.begin(), font.bitmap.begin() + std::ptrdiff_t(bitmapStart.index));

    const std::size_t expected = std::size_t(font.last - font.first) + 1;
    Result<ReadGlyphs> glyphs = readGlyphs(*glyphTokens.value(), glyphsStart.index, expected);
    if (!glyphs)
        return failure(glyphs.error());
    font.glyphs = std::move(glyphs.value().glyphs);
    const std::string codes =
        "the GFXfont's codes " + hexCode(font.first) + " .. " + hexCode(font.last);
    const std::string from =
        glyphsStart.index > 0 ? " from its glyph " + std::to_string(glyphsStart.index) : "";
    if (glyphs.value().beyond)
        return failure(lineText(*glyphs.value().beyond) + "the GFXglyph array" + from +
                       " goes on past " + codes);
    if (font.glyphs.size() != expected)
        return failure(lineText(glyphsLine) + "the GFXglyph array holds " +
                       std::to_string(font.glyphs.size()) + " glyphs" + from + ", " + codes +
                       " are " + std::to_string(expected));
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const GfxGlyph &glyph = font.glyphs[i];
        const long size = (long(glyph.width) * glyph.height + 7) / 8;
        if (size > 0 && glyph.bitmapOffset + size > long(font.bitmap.size()))
            return failure(lineText(glyphs.value().lines[i]) + "the glyph of code " +
                           hexCode(font.first + int(i)) + " reads bitmap bytes " +
                           std::to_string(glyph.bitmapOffset) + " .. " +
                           std::to_string(glyph.bitmapOffset + size - 1) + ", beyond its " +
                           std::to_string(font.bitmap.size()) + " bytes");
    }
    return font;
}

int gfxBaselineRow(const GfxFont &font)
{
    // The rows of the lit pixels from the baseline, and whether every column fits.
    int top = kGlyphRows;
    int bottom = -kGlyphRows;
    bool columnsFit = true;
    for (std::size_t i = 0; i < font.glyphs.size() && font.first + int(i) <= kLastPosition; ++i) {
        const GfxGlyph &glyph = font.glyphs[i];
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                if (!font.isLit(glyph, x, y))
                    continue;
                top = std::min(top, glyph.yOffset + y);
                bottom = std::max(bottom, glyph.yOffset + y);
                columnsFit =
                    columnsFit && glyph.xOffset + x >= 0 && glyph.xOffset + x < kGlyphColumns;
            }
        }
    }
    // The rows at which the whole font fits are -top .. kGlyphRows - 1 - bottom.
    if (!columnsFit || top > bottom || bottom - top >= kGlyphRows)
        return kGfxBaselineRow;
    return std::clamp(kGfxBaselineRow, -top, kGlyphRows - 1 - bottom);
}

Result<FontModel> gfxFontModel(const GfxFont &font, int baselineRow)
{
    FontModel model;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const int code = font.first + int(i);
        if (code > kLastPosition)
            break;
        const GfxGlyph &glyph = font.glyphs[i];
        Glyph cell{};
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                if (!font.isLit(glyph, x, y))
                    continue;
                const int column = glyph.xOffset + x;
                const int row = baselineRow + glyph.yOffset + y;
                if (column < 0 || column >= kGlyphColumns || row < 0 || row >= kGlyphRows)
                    return failure(
                        doesNotFitReason(code, "its box is " + std::to_string(glyph.width) + " x " +
                                                   std::to_string(glyph.height) + " at xOffset " +
                                                   std::to_string(glyph.xOffset) + ", yOffset " +
                                                   std::to_string(glyph.yOffset)));
                cell[std::size_t(column)] |= std::uint8_t(1U << row);
            }
        }
        model.setGlyph(code, cell);
        model.Descriptions[std::size_t(code)] = describePosition(code);
    }
    return model;
}

Result<FontModel> readGfxFont(const std::string &bytes, const OptionValues &options)
{
    const Result<MacroTable> macros = macrosOf(options);
    if (!macros)
        return failure(macros.error());
    const Result<GfxFont> font = parseGfxFont(bytes, macros.value());
    if (!font)
        return failure(font.error());
    const std::string chosen = optionValue(options, "baseline", {});
    int row = gfxBaselineRow(font.value());
    if (!chosen.empty()) {
        const Result<int> chosenRow = integerOptionValue(gfxBaselineOption(), chosen);
        if (!chosenRow)
            return failure("--baseline: " + chosenRow.error());
        row = chosenRow.value();
    }
    Result<FontModel> model = gfxFontModel(font.value(), row);
    if (!model)
        return model;
    CodesLeftOut leftOut;
    for (int code = std::max(font.value().first, kGlyphPositions); code <= font.value().last;
         ++code)
        leftOut.add(char32_t(code));
    if (Result<void> noted = noteCodesLeftOut(leftOut, model.value()); !noted)
        return failure(noted.error());
    if (chosen.empty() && row != kGfxBaselineRow) {
        const int moved = std::abs(row - kGfxBaselineRow);
        addImportNote(std::string("the glyphs are moved ") +
                      (row < kGfxBaselineRow ? "up " : "down ") + std::to_string(moved) +
                      (moved == 1 ? " row" : " rows") +
                      " to fit the 5 x 8 cell, as with --baseline " + std::to_string(row));
    }
    return model;
}

FormatOption gfxBaselineOption()
{
    FormatOption option{"baseline",
                        "GFX: the cell row of the cursor's row, the first under the baseline "
                        "(0 .. 15; default 7, or the row nearest 7 at which the whole font fits)",
                        {},
                        {}};
    option.minimum = 0;
    option.maximum = 15;
    return option;
}

} // namespace quillgrid
