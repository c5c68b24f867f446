/*
 * Decides whether a text can stand as the declared name of a table in C or C++ source, and offers
 * that check to exports. checkSourceName() holds the rule, testing the spelling first and the
 * keyword list second. sourceNameOption() attaches it to the option "name", and sourceName()
 * applies it again to the value it reads, so a refused name comes back as a failure instead of a
 * name. Nothing is kept between calls.
 */
#include "core/formats/sourcetables/sourcename.h"

#include <algorithm>
#include <iterator>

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

// The ranges are spelled out, so the locale has no say, unlike with std::isalpha(), and bytes
// above 127 are refused whether char is signed or not. "_a1" passes; "1a" and "" do not.
bool isIdentifier(const std::string &text)
{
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
    if (!isIdentifier(name))
        return failure("must be a C identifier (letters, digits and _, not starting with a digit)");
    // Compares the whole name, case included: "int" is refused, "Int" and "int8" pass. The scan is
    // linear, so the list may stand in any order.
    const auto keyword = [&](const char *word) { return name == word; };
    if (std::any_of(std::begin(kKeywords), std::end(kKeywords), keyword))
        return failure("must not be a C or C++ keyword (\"" + name + "\" is one)");
    return {};
}

FormatOption sourceNameOption(const std::string &defaultName, const std::string &help)
{
    FormatOption option{
        "name", help + " (a C identifier, not a C or C++ keyword)", defaultName, {}};
    option.check = checkSourceName;
    return option;
}

Result<std::string> sourceName(const OptionValues &options, const std::string &fallback)
{
    const std::string name = optionValue(options, "name", fallback);
    // The fallback is checked like a given value. The reason has no subject of its own, so one is
    // put in front: "The name must be a C identifier (...)".
    if (const Result<void> checked = checkSourceName(name); !checked)
        return failure("The name " + checked.error());
    return name;
}

} // namespace quillgrid
