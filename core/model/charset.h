#pragma once

#include "core/result.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillgrid {

/**
 * A character set of 256 positions: which Unicode character each position holds, as the C
 * library's iconv converts the set's single bytes. A byte that iconv refuses holds no character.
 *
 * The sets are taken as iconv has them: their positions 0x00 .. 0x1F and 0x7F are the ASCII
 * control characters even where a PC's screen showed pictures there (cp437's smileys).
 */
class Charset
{
public:
    /// The names of the sets, "latin1" (the default) first.
    static const std::vector<std::string> &names();

    /// The set called `name`; fails for a name not in names() or a set iconv cannot convert.
    static Result<Charset> named(const std::string &name);

    const std::string &name() const { return mName; }

    /// The character at `position` (0 .. 255), or nothing where the set holds none.
    std::optional<char32_t> codePoint(int position) const;

    /// The position holding `codePoint`, or nothing when the set lacks it.
    std::optional<int> position(char32_t codePoint) const;

    /// The set's X font registry and encoding, as in "ISO8859" "1" or "IBM" "CP437".
    const std::string &xRegistry() const { return mXRegistry; }
    const std::string &xEncoding() const { return mXEncoding; }

private:
    static constexpr char32_t kNoCharacter = 0xFFFFFFFF;

    std::string mName;
    std::string mXRegistry;
    std::string mXEncoding;
    std::array<char32_t, 256> mCodePoints{};
    /// (code point, its first position), in the order of the code points.
    std::vector<std::pair<char32_t, int>> mPositions;
};

/// The character `codePoint` in UTF-8, or "" for one that has no place in a description (a
/// control character, U+2028, U+2029: see breaksDescription()), the soft hyphen or a code point
/// that is no character (a surrogate, beyond U+10FFFF).
std::string describeCharacter(char32_t codePoint);

/// The character a description names when it is that one character as describeCharacter()
/// writes it ("A", "é", "▮", " "); nothing for any other description.
std::optional<char32_t> describedCharacter(const std::string &description);

} // namespace quillgrid
