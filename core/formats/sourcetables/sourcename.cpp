/*
 * Decides whether text from an option may stand as a table's name or type in generated C source.
 * The name check goes from length to spelling to the reserved words, and the first rule broken
 * gives the reason. Reasons are phrases without a subject, so that sourceName() can put "The name
 * " before them. sourceNameOption() attaches the same check to the option itself, so both routes
 * apply one set of rules. The type check shares only the identifier test.
 */
#include "core/formats/sourcetables/sourcename.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace quillgrid {

namespace {

// C17 and C23, then what C++20 adds.
const char *const kKeywords[] = {
    "_Alignas",
    "_Alignof",
    "_Atomic",
    "_BitInt",
    "_Bool",
    "_Complex",
    "_Decimal128",
    "_Decimal32",
    "_Decimal64",
    "_Generic",
    "_Imaginary",
    "_Noreturn",
    "_Static_assert",
    "_Thread_local",
    "alignas",
    "alignof",
    "auto",
    "bool",
    "break",
    "case",
    "char",
    "const",
    "constexpr",
    "continue",
    "default",
    "do",
    "double",
    "else",
    "enum",
    "extern",
    "false",
    "float",
    "for",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "nullptr",
    "register",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "struct",
    "switch",
    "thread_local",
    "true",
    "typedef",
    "typeof",
    "typeof_unqual",
    "union",
    "unsigned",
    "void",
    "volatile",
    "while",

    "and",
    "and_eq",
    "asm",
    "bitand",
    "bitor",
    "catch",
    "char16_t",
    "char32_t",
    "char8_t",
    "class",
    "co_await",
    "co_return",
    "co_yield",
    "compl",
    "concept",
    "const_cast",
    "consteval",
    "constinit",
    "decltype",
    "delete",
    "dynamic_cast",
    "explicit",
    "export",
    "friend",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "not",
    "not_eq",
    "operator",
    "or",
    "or_eq",
    "private",
    "protected",
    "public",
    "reinterpret_cast",
    "requires",
    "static_cast",
    "template",
    "this",
    "throw",
    "try",
    "typeid",
    "typename",
    "using",
    "virtual",
    "wchar_t",
    "xor",
    "xor_eq",
};

constexpr std::size_t kLongestName = 255;

/// Takes `prefix` off the start of `text`; false, and `text` as it was, when it is not there.
bool takePrefix(std::string_view &text, std::string_view prefix)
{
    // substr() stops at the end of the text, so a text shorter than the prefix compares unequal.
    // An empty prefix matches and takes nothing off.
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

/// True for a limit macro of `type`: TYPE_MAX, TYPE_WIDTH, and TYPE_MIN where `signedType`.
bool isLimitOf(std::string_view name, std::string_view type, bool signedType)
{
    // `name` is a view held by value, so the caller's copy keeps its prefix. "SIZE_MAX" with type
    // "SIZE" leaves "_MAX" and matches.
    return takePrefix(name, type) &&
           (name == "_MAX" || name == "_WIDTH" || (signedType && name == "_MIN"));
}

/// int8_t, uint_least16_t, INT_FAST32_MIN, UINT64_C ...: the integer types of <stdint.h> and
/// their macros.
bool isExactWidthName(std::string_view name)
{
    // The first letter fixes the case expected of the rest, so a mixed "Uint8_t" is not matched.
    // "uint_least16_t" loses "u", "int", "_least" and "16" in turn, which leaves "_t".
    const bool lower = !name.empty() && (name[0] == 'i' || name[0] == 'u');
    const bool isUnsigned = takePrefix(name, lower ? "u" : "U");
    if (!takePrefix(name, lower ? "int" : "INT"))
        return false;
    // The || stops at the first match, so no more than one of the two is taken off.
    const bool kind = takePrefix(name, lower ? "_least" : "_LEAST") ||
                      takePrefix(name, lower ? "_fast" : "_FAST");
    // None of these widths is a prefix of another, so their order does not matter. "int80_t" loses
    // its "8" and then fails on "0_t".
    if (!takePrefix(name, "8") && !takePrefix(name, "16") && !takePrefix(name, "32") &&
        !takePrefix(name, "64"))
        return false;
    if (lower)
        return name == "_t";
    // The _C macros have no least or fast form, so INT8_C is matched and INT_LEAST8_C is not.
    // UINT8_MIN is not matched either, as unsigned types have no _MIN.
    return (name == "_C" && !kind) || isLimitOf(name, "", !isUnsigned);
}

/// The names <stdint.h> and <stddef.h> declare, C23's included: a table of that name would be
/// declared twice. Run by every export of a name, so it makes no table of them.
bool isStandardHeaderName(const std::string &name)
{
    static const std::string_view kNames[] = {
        "ptrdiff_t", "size_t",    "max_align_t", "nullptr_t", "NULL",     "offsetof", "unreachable",
        "intptr_t",  "uintptr_t", "intmax_t",    "uintmax_t", "INTMAX_C", "UINTMAX_C"};
    if (std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames))
        return true;
    // `true` here means that a _MIN macro exists: <stdint.h> has WCHAR_MIN and WINT_MIN even where
    // those types are unsigned.
    for (const std::string_view type :
         {"INTPTR", "INTMAX", "PTRDIFF", "SIG_ATOMIC", "WCHAR", "WINT"}) {
        if (isLimitOf(name, type, true))
            return true;
    }
    for (const std::string_view type : {"UINTPTR", "UINTMAX", "SIZE"}) {
        if (isLimitOf(name, type, false))
            return true;
    }
    return isExactWidthName(name);
}

bool isIdentifier(const std::string &text)
{
    // Explicit ranges keep the locale out of it and refuse the bytes of non-ASCII letters.
    const auto start = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (text.empty() || !start(text[0]))
        return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

} // namespace

Result<void> checkSourceName(const std::string &name)
{
    // An assembler's label line is the name and a colon; avra takes lines of 4095 bytes.
    if (name.size() > kLongestName)
        return failure("must be at most " + std::to_string(kLongestName) + " bytes (it has " +
                       std::to_string(name.size()) + ")");
    // Passing this test leaves only letters, digits and _ in the name, so the reasons below can
    // quote it as it is.
    if (!isIdentifier(name))
        return failure("must be a C identifier (letters, digits and _, not starting with a digit)");
    const auto keyword = [&](const char *word) { return name == word; };
    if (std::any_of(std::begin(kKeywords), std::end(kKeywords), keyword))
        return failure("must not be a C or C++ keyword (\"" + name + "\" is one)");
    if (isStandardHeaderName(name))
        return failure("must not be a name of <stdint.h> or <stddef.h> (\"" + name + "\" is one)");
    if (name == "GFXfont" || name == "GFXglyph")
        return failure("must not be GFXfont or GFXglyph, the types of Adafruit GFX");
    // rfind() from position 0 can match only at the start, which makes this a prefix test.
    if (name.rfind("lv_", 0) == 0 || name.rfind("LV_", 0) == 0)
        return failure("must not start with lv_ or LV_, which LVGL keeps for its own names");
    return {};
}

// Only spelling is tested, so keywords pass here, and so does a word that names no type.
Result<void> checkCType(const std::string &type)
{
    std::size_t words = 0;
    // The <= gives an empty type, or the end after a trailing space, one more turn with an empty
    // word, which isIdentifier() refuses. For "int " the second turn starts at 4, the size.
    // Without a trailing space the last step goes to size + 1 and ends the loop.
    for (std::size_t start = 0; start <= type.size();) {
        const std::size_t end = std::min(type.find(' ', start), type.size());
        if (++words > 8 || !isIdentifier(type.substr(start, end - start)))
            return failure("must be 1 to 8 words separated by single spaces, each a C keyword or "
                           "identifier");
        start = end + 1;
    }
    return {};
}

FormatOption sourceNameOption(const std::string &defaultName, const std::string &help,
                              const std::string &afterFont)
{
    FormatOption option{
        "name", help + " (a C identifier, not a C or C++ keyword)", defaultName, {}};
    option.check = checkSourceName;
    option.afterFont = afterFont;
    return option;
}

Result<std::string> sourceName(const OptionValues &options, const std::string &fallback)
{
    // The fallback goes through the check as well, so a caller's unsuitable default fails like a
    // typed name.
    const std::string name = optionValue(options, "name", fallback);
    if (const Result<void> checked = checkSourceName(name); !checked)
        return failure("The name " + checked.error());
    return name;
}

} // namespace quillgrid
