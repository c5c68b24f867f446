// libFuzzer target for the preprocessor of the C readers. Beyond "no crash, no leak, no
// undefined behaviour, no input that takes seconds" it checks, for every input:
//  - a refusal is one clean line (see isCleanLine);
//  - the active text has as many lines as the input, so that its line numbers are the input's;
//  - a #if expression made of the input's first line fails with a clean line or gives a value.
// The first byte chooses the macros set from outside; the rest is the text.
#include "core/formats/sourcetables/preprocessor.h"

#include "cleanline.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "Preprocessor property broken: %s\n", what);
        std::abort();
    }
}

int linesOf(const std::string &text)
{
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    OptionValues options;
    if (choice & 1)
        options["define"] = "EXTENDED";
    if (choice & 2)
        options["define"] += "\nA=2,B=A*3";
    if (choice & 4)
        options["define"] += " SMALL=0";

    const Result<std::string> active = activeCText(text, options);
    if (active)
        check(linesOf(active.value()) == linesOf(text), "the line count changed");
    else
        check(test::isCleanLine(active.error()), "a reason that is not one clean line");

    const std::string firstLine = text.substr(0, text.find('\n'));
    const Result<long long> value = evaluateCondition(firstLine, {{"A", "2"}, {"B", "A * A"}});
    if (!value)
        check(test::isCleanLine(value.error()),
              "an expression's reason that is not one clean line");
    return 0;
}
