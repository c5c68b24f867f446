// The preprocessor of the C readers: #if expressions as a compiler evaluates them (and as gcc
// does, asked the same), and the active text other readers take.
#include "core/formats/sourcetables/ifexpression.h"
#include "core/formats/sourcetables/preprocessor.h"

#include "testfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace quillgrid;
using quillgrid::test::readFile;
using quillgrid::test::shellQuoted;
using quillgrid::test::writeFile;

namespace {

TEST(Preprocessor, EvaluatesConditionsAsACompilerDoes)
{
    // TWO keeps its parentheses so that TWO * TWO is 4. SELF, LOOP_A and LOOP_B come back to
    // themselves: a name met again inside its own expansion stays an identifier and counts as 0,
    // so SELF is 0 + 1 and LOOP_A is 0.
    const MacroTable macros = {{"ONE", "1"},         {"TWO", "(ONE + ONE)"}, {"SELF", "SELF + 1"},
                               {"EMPTY", ""},        {"BIG", "16000000UL"},  {"LOOP_A", "LOOP_B"},
                               {"LOOP_B", "LOOP_A"}, {"NEG", "-5"},          {"FLAGS", "6"}};
    struct Case
    {
        const char *expression;
        long long value;
        // Empty where the expression must give the value; otherwise the exact reason, and the
        // value field is not looked at.
        const char *error;
    };
    // Many cases turn on precedence. FLAGS & 2 == 2 is 6 & (2 == 2), so 6 & 1 = 0, and 6 & 3 | 8 ^
    // 1 is 2 | 9 = 11. Division cuts towards zero: NEG / 2 is -2 and NEG % 3 is -2. With 3u the
    // same NEG first becomes 2^64 - 5, whose remainder is 2. An operand that is not evaluated may
    // divide by zero, as in 0 && 1 / 0.
    const Case cases[] = {
        {"1 + 2 * 3", 7, ""},
        {"(1 + 2) * 3", 9, ""},
        {"10 - 4 - 3", 3, ""},
        {"20 / 3 % 4", 2, ""},
        {"NEG / 2", -2, ""},
        {"NEG % 3", -2, ""},
        {"1 << 4 >> 2", 4, ""},
        {"NEG >> 63", -1, ""},
        {"1 << 63 < 0", 1, ""},
        {"3 < 4 && 4 <= 4 && 5 > 4 && 4 >= 5", 0, ""},
        {"3 == 3 != 0", 1, ""},
        {"6 & 3 | 8 ^ 1", 11, ""},
        {"FLAGS & 2 == 2", 0, ""},
        {"!0 + !7 + ~0", 0, ""},
        {"-NEG + +1", 6, ""},
        {"0 || 2", 1, ""},
        {"0 ? 5 : ONE ? 6 : 7", 6, ""},
        {"0x1F + 017 + 0b11 + 1'000", 1049, ""},
        {"'A' + '\\n'", 75, ""},
        {"BIG > 8000000", 1, ""},
        {"defined ONE + defined(TWO) + defined UNKNOWN + defined(EMPTY)", 3, ""},
        {"UNKNOWN + 1", 1, ""},
        {"TWO * TWO", 4, ""},
        {"SELF", 1, ""},
        {"LOOP_A", 0, ""},
        {"true + false", 1, ""},
        {"0 && 1 / 0", 0, ""},
        {"1 || 1 % 0", 1, ""},
        {"0x7FFFFFFFFFFFFFFF + 1 < 0", 1, ""},
        {"(-9223372036854775807 - 1) / -1 < 0", 1, ""},
        // An operand with "u", or too large for long long, is unsigned, and so is the result
        // of an operator that has one, but for a shift, which keeps its left operand's type.
        {"-1 < 0u", 0, ""},
        {"~0u > 0", 1, ""},
        {"0xFFFFFFFFFFFFFFFF > 0", 1, ""},
        {"9223372036854775808 > 0", 1, ""},
        {"0x8000000000000000 / 2 == 0x4000000000000000", 1, ""},
        {"-0x8000000000000000 > 0", 1, ""},
        {"-1 / 2u", 9223372036854775807, ""},
        {"NEG % 3u", 2, ""},
        {"-1u >> 63", 1, ""},
        {"(1 << 2u) - 5 < 0", 1, ""},
        {"(0 ? 1u : -1) > 0", 1, ""},
        {"(2u > 1) - 2 < 0", 1, ""},
        {"18446744073709551615 / 3", 6148914691236517205, ""},
        {"0 && 1 << 64", 0, ""},
        {"1 / 0", 0, "division by zero"},
        {"1 % 0u", 0, "division by zero"},
        {"1 << 64", 0, "a shift by 64: shifts are by 0 to 63"},
        {"8 >> -1", 0, "a shift by -1: shifts are by 0 to 63"},
        {"1 >> 0xFFFFFFFFFFFFFFFF", 0, "a shift by 18446744073709551615: shifts are by 0 to 63"},
        {"(1", 0, "\"(\" without \")\""},
        {"1 +", 0, "the expression ends where a value should be"},
        {"1 2", 0, "\"2\" after the expression"},
        {"* 2", 0, "\"*\" where a value should be"},
        {"1 ? 2", 0, "\"?\" without \":\""},
        {"EMPTY", 0, "the expression ends where a value should be"},
        {"defined", 0, "\"defined\" without a macro name"},
        {"defined(ONE", 0, "\"defined(\" without \")\""},
        {"1 = 1", 0, "\"=\" has no place in an expression"},
        {"\"text\"", 0, "\"\"\" has no place in an expression"},
        {"099", 0, "\"099\" is not an integer"},
        {"99999999999999999999", 0, "\"99999999999999999999\" is not an integer"},
        {"'ab'", 0, "the character constant \"'ab'\" is not read"},
        {"F(1)", 0, "F(...): a function-like macro, which is not read"},
        {"", 0, "no expression"},
    };
    // gcc, as a C++17 preprocessor (digit separators, true and false), takes the same macros
    // and tells whether each value is the one expected; C's conversions compare the bits.
    std::string probe;
    for (const auto &[name, replacement] : macros)
        probe += "#define " + name + " " + replacement + "\n";
    std::string agreed;
    int line = 0;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.expression);
        const Result<long long> value = evaluateCondition(test.expression, macros);
        // Expressions that must fail stay out of the probe: a #if that gcc cannot evaluate would
        // end its run with an error and spoil the comparison for the others.
        if (*test.error) {
            ASSERT_FALSE(value);
            EXPECT_EQ(value.error(), test.error);
            continue;
        }
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(value.value(), test.value);
        // The counter grows only for expressions that have a value, and the next statement uses
        // the same number, so the probe and the agreed text stay in step.
        probe += "#if (" + std::string(test.expression) + ") == (" + std::to_string(test.value) +
                 ")\ncase " + std::to_string(++line) + "\n#endif\n";
        agreed += "case " + std::to_string(line) + "\n";
    }
    const quillgrid::test::TemporaryFolder folder;
    writeFile(folder / "probe.cpp", probe);
    // With -E gcc stops after preprocessing and -P leaves out its line markers, so the output
    // holds nothing but the "case N" lines whose condition was true. -w silences warnings about
    // the odd expressions.
    const std::string command = shellQuoted(GCC_PATH) + " -x c++ -std=c++17 -E -P -w " +
                                shellQuoted(folder / "probe.cpp") + " -o " +
                                shellQuoted(folder / "probe.i");
    ASSERT_EQ(std::system(command.c_str()), 0) << probe;
    // A case missing is one where gcc's value is another: the probe names its expression.
    EXPECT_EQ(readFile(folder / "probe.i"), agreed) << probe;
}

TEST(Preprocessor, BoundsNestingAndGrowth)
{
    // Each macro doubles the one before: 2^30 tokens, cut at the bound.
    std::string text;
    for (int k = 1; k <= 30; ++k)
        text += "#define M" + std::to_string(k) + " M" + std::to_string(k - 1) + " + M" +
                std::to_string(k - 1) + "\n";
    text += "#if M30\n#endif\n";
    const Result<std::string> grown = activeCText(text, {});
    ASSERT_FALSE(grown);
    EXPECT_EQ(grown.error(),
              "line 31: #if: more than 4194304 bytes of expressions, macros expanded");

    std::string nested;
    // The 257th #if is the first past the limit. No group is closed, yet the reason is the
    // nesting: the depth is checked at the directive, before the end of the text could show a
    // missing #endif.
    for (int k = 0; k < 257; ++k)
        nested += "#if 1\n";
    const Result<std::string> groups = activeCText(nested, {});
    ASSERT_FALSE(groups);
    EXPECT_EQ(groups.error(), "line 257: #if groups nested deeper than 256");

    const Result<std::string> parentheses = activeCText(
        "#if " + std::string(300, '(') + "1" + std::string(300, ')') + "\n#endif\n", {});
    ASSERT_FALSE(parentheses);
    EXPECT_EQ(parentheses.error(), "line 1: #if: operators and parentheses nested deeper than 256");

    // 4096 bytes after the "#" are read, one more is not.
    EXPECT_TRUE(activeCText("#if 1" + std::string(4092, ' ') + "\n#endif\n", {}));
    // "if 1" is 4 bytes, so 4092 blanks make exactly 4096 and 4093 make one too many. Trailing
    // blanks count towards the length.
    const Result<std::string> longLine =
        activeCText("#if 1" + std::string(4093, ' ') + "\n#endif\n", {});
    ASSERT_FALSE(longLine);
    EXPECT_EQ(longLine.error(), "line 1: #if: longer than 4096 bytes");
}

TEST(Preprocessor, GivesTheActiveTokensOnTheirLines)
{
    const std::string text = "#define A 1 /* a comment\n"
                             "   over two lines */\n"
                             "#if A\n"
                             "x = \"yes\"; // kept\n"
                             "#else\n"
                             "x = \"no\";\n"
                             "#endif\n"
                             "#ifdef B\n"
                             "#error \\\n\"don't\"\n"
                             "#endif\n"
                             "y \\\n"
                             "= 2;\n";
    const Result<std::string> active = activeCText(text, {});
    ASSERT_TRUE(active) << active.error();
    // The spliced "=" stays on the line it is written on.
    EXPECT_EQ(active.value(), "\n\n\nx = \"yes\" ;\n\n\n\n\n\n\n\ny\n= 2 ;\n");
    // The file's own #define A wins over -D A=0, as it does for a compiler; #error is ignored.
    const Result<std::string> defined = activeCText(text, {{"define", "B, A=0"}});
    ASSERT_TRUE(defined) << defined.error();
    EXPECT_EQ(defined.value(), active.value());
    // Names may be separated by blanks as well as by commas and line ends. A is accepted here, and
    // the reason quotes just the entry that is wrong.
    const Result<std::string> refused = activeCText(text, {{"define", "A B-1"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "-D must be NAME or NAME=VALUE, NAME a C identifier (\"B-1\" is not)");
}

TEST(Preprocessor, TakesDirectivesWhereACompilerDoes)
{
    // Each active text as `gcc -E` gives it, a line for each line.
    struct Case
    {
        const char *what;
        std::string text;
        std::string active;
    };
    const Case cases[] = {
        {"a comment before the #", "/* c */ #if 0\na\n#endif\nb\n", "\n\n\nb\n"},
        {"a comment over two lines before the #", "/* c\n */ #if 0\na\n#endif\nb\n",
         "\n\n\n\nb\n"},
        {"a # after a token and a comment over two lines", "x /* c\n */ #define Q 1\nQ\n",
         "x\n# define Q 1\nQ\n"},
        {"a # after a line splice", "  \\\n#if 0\na\n#endif\nb\n", "\n\n\n\nb\n"},
        {"a #define spliced over a CR LF", "#define USE_B \\\r\n  1\r\n#if USE_B\r\nb\r\n#endif\r\n",
         "\n\n\nb\n\n"},
        {"a #define of a parenthesised value", "#define USE_B (1)\n#if USE_B\nb\n#endif\n",
         "\n\nb\n\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Result<std::string> active = activeCText(c.text, {});
        EXPECT_TRUE(active) << active.error();
        EXPECT_EQ(active.value(), c.active);
    }
}

TEST(Preprocessor, UndefForgetsAMacroOfTheFileOrOfTheOptions)
{
    const std::string text = "#define A 1\n#undef A\n#if defined A || A\nx\n#else\ny\n#endif\n";
    for (const OptionValues &options : {OptionValues{}, OptionValues{{"define", "A=2"}}}) {
        const Result<std::string> active = activeCText(text, options);
        ASSERT_TRUE(active) << active.error();
        EXPECT_EQ(active.value(), "\n\n\n\n\ny\n\n");
    }
    const Result<std::string> nameless = activeCText("#undef\n", {});
    ASSERT_FALSE(nameless);
    EXPECT_EQ(nameless.error(), "line 1: #undef without a macro name");
}

TEST(Preprocessor, SkipsTheNestedGroupsOfABranchNotTaken)
{
    // The #else and #endif of the inner group belong to the inner #if even though its branch is
    // skipped. Taken for the outer group's, they would let b through or end the group before
    // #elif, which must still be tried because no branch was taken yet.
    const Result<std::string> active = activeCText("#if 0\n"
                                                   "#if 1\na\n#else\nb\n#endif\n"
                                                   "#elif 1\nc\n"
                                                   "#endif\n",
                                                   {});
    ASSERT_TRUE(active) << active.error();
    EXPECT_EQ(active.value(), "\n\n\n\n\n\n\nc\n\n");
}

TEST(Preprocessor, BoundsTheMacrosNestedInAnExpression)
{
    std::string text = "#define M0 1\n";
    for (int k = 1; k <= 300; ++k)
        text += "#define M" + std::to_string(k) + " M" + std::to_string(k - 1) + "\n";
    const Result<std::string> nested = activeCText(text + "#if M300\n#endif\n", {});
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error(), "line 302: #if: macros nested deeper than 256");
    // A chain from M250 lies within the limit of 256. Using it twice shows that the bound is on
    // depth: the two chains together expand about 500 macros, one after the other.
    const Result<std::string> within =
        activeCText(text + "#if M250 + M250 == 2\nyes\n#endif\n", {});
    ASSERT_TRUE(within) << within.error();
    // Skips the empty lines left by the directives; what remains is the active line and the empty
    // one of #endif.
    EXPECT_EQ(within.value().substr(within.value().find_first_not_of('\n')), "yes\n\n");
}

} // namespace
