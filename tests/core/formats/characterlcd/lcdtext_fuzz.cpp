// libFuzzer target for the lcd command's texts: the input, cut at NUL bytes into screens,
// planned on ROM A00 with ROM A02's glyphs as the font, and written as every kind of code.
// The first screen is also shown on every module (a module with a ROM never fails for the
// characters). Beyond "no crash, no undefined behaviour" it checks, for every input:
//  - a plan uses slots 0 to 7 only, and its codes are bytes; a lenient plan's are bytes or
//    kLcdNoCode;
//  - a module shows a cell for each of its lines and columns;
//  - no \xNN escape of a C string runs into a hexadecimal digit;
//  - a refused plan gives a reason of one clean line (see isCleanLine), and the Arduino, Python
//    and ESPHome code is plain text line by line (see isPlainText): no text breaks a comment's
//    line.
#include "core/formats/characterlcd/cgramplan.h"
#include "core/formats/characterlcd/lcdcode.h"
#include "core/formats/characterlcd/lcdscreen.h"

#include "cleanline.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace quillgrid;

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "lcd text property broken: %s\n", what);
        std::abort();
    }
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FontModel font = lcdRomFont(LcdRom::A02);
    static const Charset latin1 = Charset::named("latin1").value();
    std::vector<std::string> screens(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            screens.emplace_back();
        else
            screens.back() += char(data[i]);
    }
    if (const Result<LenientCgramPlan> lenient =
            planCgramLeniently(LcdRom::A00, font, latin1, screens)) {
        for (const LcdScreenPlan &screen : lenient.value().plan.screens) {
            for (const std::vector<int> &line : screen.lines) {
                for (const int code : line)
                    check(code == kLcdNoCode || (code >= 0 && code <= 0xFF),
                          "a lenient code is a byte or none");
            }
        }
        for (const LcdModule &module : lcdModules()) {
            const Result<LcdScreen> shown =
                showLcdScreen(LcdRom::A00, module, font, latin1, screens.front());
            check(!shown ||
                      shown.value().cells.size() == std::size_t(module.columns * module.lines),
                  "a cell for each place of the module");
        }
    }
    const Result<CgramPlan> plan = planCgram(LcdRom::A00, font, latin1, screens);
    if (!plan) {
        check(test::isCleanLine(plan.error()), "a reason that is not one clean line");
        return 0;
    }
    for (const CgramDefinition &definition : plan.value().definitions)
        check(definition.slot >= 0 && definition.slot < kCgramSlots, "a slot is 0 to 7");
    for (const LcdScreenPlan &screen : plan.value().screens) {
        for (const std::vector<int> &line : screen.lines) {
            for (const int code : line)
                check(code >= 0 && code <= 0xFF, "a code is a byte");
            const std::string literal = lcdCString(line);
            for (std::size_t at = 0; (at = literal.find("\\x", at)) != std::string::npos; ++at) {
                if (at > 0 && literal[at - 1] == '\\')
                    continue;
                check(at + 4 >= literal.size() || !isHexDigit(literal[at + 4]),
                      "an escape ends before a hex digit");
            }
        }
    }
    for (const std::string &name : lcdCodeKindNames()) {
        std::ostringstream out;
        (void)writeLcdCode(out, plan.value(), lcdCodeKindNamed(name).value());
        if (name == "json")
            continue;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            check(test::isPlainText(line), "a line of code that is not plain text");
    }
    return 0;
}
