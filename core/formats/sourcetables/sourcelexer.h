#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillgrid {

class Conditionals;
class IncludeResolver;

/// The language a source table is written in, which decides its comments and numbers.
enum class SourceLanguage {
    /// C and C++: `{ ... }` array initialisers; `//` and `/* */` comments, preprocessor lines;
    /// numbers 0x3E, 62, 076 (octal), 0b00111110 and the Arduino macros B00111110.
    C,
    /// Assembler: lines of `.db`, `.byte`, `db`, `.data`, `dt` or `retlw` under a label; `;`,
    /// `//` and `/* */` comments; numbers 0ABh, $AB, 0xAB, %00111110, 0b00111110, 00111110b,
    /// B'00111110' (and H'', D'', O'') and decimal.
    Assembler,
};

/// The value of a digit of a base up to 16: '7' is 7, 'b' and 'B' are 11; -1 for any other.
int hexDigitValue(char c);

/// "line N: ", the start of a reason about that line.
std::string lineText(int line);

/// A C or C++ integer literal: 0x3E, 0b00111110, 076 (octal), 62, with digit separators and
/// suffixes; saturated far above 255, nothing when it is none.
std::optional<std::uint32_t> cNumber(std::string_view token);

/// Arduino's binary.h: B0 .. B11111111.
std::optional<std::uint32_t> arduinoBinary(std::string_view token);

/// An assembler number: 0ABh, $AB, %00111110, 00111110b, 0xAB, 0b00111110 or decimal.
std::optional<std::uint32_t> asmNumberValue(std::string_view text);

enum class TokenKind { Identifier, Number, Punctuation, Text, LineEnd, End, Error };

struct Token
{
    TokenKind kind = TokenKind::End;
    std::string_view text;
    int line = 1;
};

/**
 * Splits source text into tokens; comments go to `onComment` (when it is not empty),
 * preprocessor lines are skipped. With `conditionals`, C's directives go to them, and only the
 * tokens and comments of lines that are compiled come out (line ends all do); a directive they
 * refuse, or a #if without #endif at the end, is an Error token.
 */
class Lexer
{
public:
    using CommentSink = std::function<void(int line, std::string text)>;

    Lexer(std::string_view text, SourceLanguage language, CommentSink onComment,
          Conditionals *conditionals = nullptr)
        : mText(text), mLanguage(language), mOnComment(std::move(onComment)),
          mConditionals(conditionals)
    {
    }

    Token next();

    /// The next identifier that starts with one of `starts`, as next() would come to it, with
    /// no token made of what is passed over: a quick search of a large text. At the text's end,
    /// or where the conditionals refuse a directive, the End or Error token next() gives.
    Token nextIdentifierStarting(std::initializer_list<std::string_view> starts);

    /// Why next() gave an Error token.
    const std::string &error() const { return mError; }

    /// The line the lexer has reached.
    int line() const { return mLine; }

    /**
     * With conditionals, follows each `#include "name"` of the lines compiled into the file
     * `includes` finds, and on after it, within kIncludeDepthLimit, kIncludeFileLimit and
     * kIncludeByteLimit; `<name>` is passed over. A file not found is passed over, and so is
     * one that is not read, the first of those with an import note (addImportNote()).
     */
    void followIncludes(const IncludeResolver *includes) { mIncludes = includes; }

private:
    /// Steps over what next() would give as tokens that no search for `starts` wants (names
    /// that none of them begins, numbers, blanks and punctuation), to what it must look at:
    /// a line end, a comment, a literal, a splice, a `#` or a name that one of them may begin.
    void passOverCode(std::initializer_list<std::string_view> starts);

    /// Steps over the token that starts with `c` (`after` is the character after it); its kind.
    TokenKind skipToken(char c, char after);

    /// Where the number or the name that starts at `at` ends.
    std::size_t numberEnd(std::size_t at) const;
    std::size_t nameEnd(std::size_t at) const;

    bool digitSeparatorAt(std::size_t at) const;

    /// Steps over a line end: LF, CR LF or a lone CR, as compilers take them.
    void skipLineEnd();

    /// True when the line end at `at` follows a backslash and blanks: a line splice.
    bool splicedAt(std::size_t at) const;

    /// True when only blanks lie between `at` and a line end: a backslash before `at` splices.
    bool spliceAfter(std::size_t at) const;

    /// A backslash and the line end after it, which a C compiler takes away: the lines go on
    /// as one, though their numbers still count.
    void skipSplice();

    /// A preprocessor line (or, in assembler, a comment line of `#`), with its splices.
    void skipDirective();

    /// A directive for the conditionals: its text, splices joined and comments made blanks.
    bool directive();

    bool isActive() const;

    /// An `#include` directive's text: goes into the file it names when it is to be read.
    void include(std::string_view directive, int line);
    /// At the end of an included file: back to the one that included it; false in the text.
    bool leaveInclude();
    /// "name: ", the start of a reason about a line of an included file; empty in the text.
    std::string placeText() const;

    void lineComment(std::size_t markerSize);

    bool blockComment();

    std::string_view mText;
    SourceLanguage mLanguage;
    CommentSink mOnComment;
    Conditionals *mConditionals = nullptr;
    bool mFinished = false;
    std::size_t mAt = 0;
    int mLine = 1;
    bool mAtLineStart = true;
    std::string mError;

    struct Place
    {
        std::string_view text;
        std::size_t at = 0;
        int line = 1;
        std::string path;
    };
    const IncludeResolver *mIncludes = nullptr;
    /// The files that include the one being read, innermost last, and where they go on.
    std::vector<Place> mOuter;
    std::string mPath;
    /// Every file included, kept as long as the tokens of them are.
    std::vector<std::unique_ptr<std::string>> mIncluded;
    std::size_t mIncludedBytes = 0;
    bool mIncludeNoted = false;
};

} // namespace quillgrid
