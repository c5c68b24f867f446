/*
 * Turns option texts and font paths into what a format's writers need, and gathers a writer's
 * stream output into one string. Option checks build on each other: allowedOptionValue() hands
 * integer options to integerOptionValue(), which parses with optionNumber(). File names all go
 * through fileStem(), both for an export named after its font and for a companion. planExport()
 * only pairs paths with writers and does not run them. Failures travel back as Result values, and
 * nothing here keeps state between calls.
 */
#include "core/formats/fontformat.h"

#include "core/formats/writtentext.h"
#include "core/model/visibletext.h"

#include <algorithm>

namespace quillgrid {

Result<std::string> FontFormat::write(const FontModel &font, const OptionValues &options) const
{
    // The lambda returns nothing, so the writer's result comes out through this captured variable;
    // on failure the collected text is dropped.
    Result<void> written;
    std::string text =
        writtenText(font, [&](std::ostream &out) { written = writeTo(out, font, options); });
    if (!written)
        return failure(written.error());
    return text;
}

std::string fileStem(const std::string &path)
{
    // The folder goes first, so that a dot in it is not taken for a suffix: "v1.2/font" gives
    // "font".
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FontFormat::exportFileNameFor(const std::string &fontPath) const
{
    std::string name = fontPath;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0)
        name.resize(name.size() - 3);
    const std::string usual = exportFileName();
    const std::string kDefaultStem = "fonts";
    // The default stem marks where the font's name goes: "fonts_gfx.h" keeps "_gfx.h", so
    // "icons.qgx.gz" gives "icons_gfx.h". A name that does not start with it falls back to the
    // first suffix, so `suffixes` must not be empty then.
    const bool named = usual.compare(0, kDefaultStem.size(), kDefaultStem) == 0;
    return fileStem(name) + (named ? usual.substr(kDefaultStem.size()) : suffixes.front());
}

Result<ExportPlan> planExport(const FontFormat &format, const std::string &path,
                              OptionValues options)
{
    ExportPlan plan;
    plan.files.push_back({path, format.writeTo});
    if (format.hasCompanion()) {
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string name = path.substr(folder.size());
        const std::string stem = fileStem(name);
        const std::string companion = folder + stem + format.companion.suffix;
        // With suffix ".raw", "out/font.raw" would get itself as companion, and both writers would
        // share one file.
        if (companion == path)
            return failure("the file name must not end in " + format.companion.suffix +
                           ", the name of the second file it writes");
        if (format.companion.checkStem) {
            if (const Result<void> checked = format.companion.checkStem(stem); !checked)
                return failure(checked.error());
        }
        plan.files.push_back({companion, format.companion.writeTo});
        options[kExportFileOption] = name;
    }
    plan.options = std::move(options);
    return plan;
}

std::optional<long long> optionNumber(std::string_view text)
{
    long long base = 10;
    // A bare "0x" stays decimal and is refused at its 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        // Starting at `base` makes any character that is not a digit fail the test below, as 'a'
        // (10) does in decimal.
        long long digit = base;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit >= base)
            return std::nullopt;
        // Capping at every step keeps the next product, at most 2^40 * 16 + 15, within long long.
        // The cap is above any int, so the range check still refuses it.
        value = std::min(value * base + digit, 1LL << 40);
    }
    return value;
}

Result<int> integerOptionValue(const FormatOption &option, std::string_view text)
{
    const std::optional<long long> number = optionNumber(text);
    if (!number)
        return failure(quotedToken(text) +
                       " is not a number: write it in decimal, or in hexadecimal after 0x");
    if (*number < option.minimum || *number > option.maximum)
        return failure("Value " + quotedToken(text) + " not in range " +
                       std::to_string(option.minimum) + " to " + std::to_string(option.maximum));
    return int(*number);
}

Result<std::string> allowedOptionValue(const FormatOption &option, const std::string &value)
{
    // Choices win over the range and `check`, and an integer option never reaches `check`.
    if (!option.choices.empty()) {
        if (std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end())
            return failure("not one of its choices");
        return value;
    }
    if (option.isInteger()) {
        const Result<int> number = integerOptionValue(option, value);
        if (!number)
            return failure(number.error());
        // Rewriting the number gives equal values one spelling: "0x20" and "032" both become "32".
        return std::to_string(number.value());
    }
    if (option.check) {
        if (const Result<void> checked = option.check(value); !checked)
            return failure(checked.error());
    }
    return value;
}

} // namespace quillgrid
