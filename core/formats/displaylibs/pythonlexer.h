#pragma once

#include "core/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillgrid {

enum class PythonTokenKind {
    Name,
    /// Digits as written: 0x7C, 1_000, 0o17, 0b101, and floats, which no font reader takes.
    Number,
    /// A string or bytes literal whole, prefix and quotes included; see forEachUnit().
    String,
    /// Any other character: ( ) [ ] { } , : = - and the rest.
    Punctuation,
    /// The end of a logical line: a line end outside brackets.
    Newline,
    /// A comment's text after its #.
    Comment,
    End,
    Error,
};

struct PythonToken
{
    PythonTokenKind kind = PythonTokenKind::End;
    std::string_view text;
    int line = 1;
    /// The first token of a logical line, in column 0: a statement of the module itself.
    bool startsStatement = false;
};

/**
 * Splits Python source into tokens, as far as a module of data needs: names, numbers, strings
 * and bytes with every prefix and triple quotes, comments, brackets and line joining. It keeps
 * no tokens; each call to next() reads one. An unterminated string, or a byte that Python
 * takes nowhere (NUL), gives an Error token whose reason error() says with its line.
 */
class PythonLexer
{
public:
    explicit PythonLexer(std::string_view text);

    PythonToken next();

    const std::string &error() const { return mError; }

private:
    PythonToken make(PythonTokenKind kind, std::size_t start, int line);
    PythonToken fail(int line, const std::string &reason);
    PythonToken string(std::size_t start, std::size_t quote, int line);
    void skipLineEnd();

    std::string_view mText;
    std::size_t mAt = 0;
    int mLine = 1;
    int mDepth = 0;
    bool mStatementStart = true;
    std::string mError;
};

/// True when a string token is a bytes literal (a b prefix).
bool isBytesLiteral(std::string_view token);

/**
 * Calls `unit` with each value of a string token's contents, escapes decoded as Python decodes
 * them: bytes of a bytes literal, code points of a str (its UTF-8 decoded). Fails with the
 * reason (no line) on what Python refuses: a non-ASCII character in bytes, a bad \x, \u, \U or
 * octal escape, \N{...} (which needs names this reader does not hold), UTF-8 that is invalid.
 */
Result<void> forEachUnit(std::string_view token, const std::function<void(char32_t)> &unit);

/// An integer literal as Python reads it (0x7C, 0o174, 0b1111100, 124, with `_` between
/// digits), saturated far above 255; nothing for anything else (07, 1.5, 1j, 0x).
std::optional<std::uint32_t> pythonInteger(std::string_view token);

} // namespace quillgrid
