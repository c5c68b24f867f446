/*
 * Works out which glyph positions an export writes, from the `first`, `last` and `count` options
 * and the positions a font uses. Two paths lead to the same order check: usedRange() fills a
 * missing option from the font, while checkPositionOptions() has no font at hand and fills it from
 * the whole table. Failures carry the message for the user, and nothing here keeps state between
 * calls.
 */
#include "core/formats/sourcetables/positionrange.h"

#include "core/model/usage.h"
#include "core/model/visibletext.h"

#include <string>
#include <utility>

namespace quillgrid {

FormatOption firstPositionOption(const std::string &help)
{
    return {"first", help, {}, {}, 0, kLastPosition};
}

FormatOption lastPositionOption(const std::string &help)
{
    return {"last", help, {}, {}, 0, kLastPosition};
}

std::vector<FormatOption> usedRangeOptions()
{
    return {firstPositionOption("First position to write (default: the first used position)"),
            lastPositionOption("Last position to write (default: the last used position)")};
}

std::vector<FormatOption> namedUsedRangeOptions(FormatOption nameOption)
{
    std::vector<FormatOption> options = {std::move(nameOption)};
    for (FormatOption &option : usedRangeOptions())
        options.push_back(std::move(option));
    return options;
}

Result<PositionRange> usedPositions(const FontModel &font)
{
    int first = 0;
    // The bound is tested before isUsed(), so a font with no used position ends the loop at
    // kGlyphPositions.
    while (first < kGlyphPositions && !isUsed(font, first))
        ++first;
    if (first == kGlyphPositions)
        return failure("No used position to write");
    int last = kLastPosition;
    // Needs no lower bound: the loop above found a used position, so this one stops there at the
    // latest.
    while (!isUsed(font, last))
        --last;
    return PositionRange{first, last};
}

namespace {

// A missing option gives `fallback` unchecked; a text that is no number, or a number above
// kLastPosition, is a failure that names the option.
Result<int> position(const OptionValues &options, const std::string &name, int fallback)
{
    const auto found = options.find(name);
    if (found == options.end())
        return fallback;
    const std::string &text = found->second;
    const std::optional<long long> value = optionNumber(text);
    if (!value || *value > kLastPosition)
        return failure("The " + name + " position must be 0 .. 255, not \"" + quotedToken(text) +
                       "\"");
    return int(*value);
}

} // namespace

Result<PositionRange> positionRange(const OptionValues &options, PositionRange fallback)
{
    const Result<int> first = position(options, "first", fallback.first);
    if (!first)
        return failure(first.error());
    const Result<int> last = position(options, "last", fallback.last);
    if (!last)
        return failure(last.error());
    const PositionRange range{first.value(), last.value()};
    if (range.first <= range.last)
        return range;
    const std::string firstText = std::to_string(range.first);
    const std::string lastText = std::to_string(range.last);
    // The wording depends on which end the user gave: with positions 65 to 90 in use and only
    // `first` = 100, the message speaks of the last used position, 90.
    if (options.count("first") && options.count("last"))
        return failure("The first position (" + firstText + ") comes after the last (" + lastText +
                       ")");
    if (options.count("first"))
        return failure("The first position (" + firstText + ") comes after the last used (" +
                       lastText + ")");
    return failure("The last position (" + lastText + ") comes before the first used (" +
                   firstText + ")");
}

Result<PositionRange> usedRange(const FontModel &font, const OptionValues &options)
{
    // With both ends given the font is not looked at, so an unused range, or a font with no used
    // position, can be written. The empty fallback is then never read.
    if (options.count("first") && options.count("last"))
        return positionRange(options, {});
    const Result<PositionRange> used = usedPositions(font);
    if (!used)
        return failure(used.error());
    return positionRange(options, used.value());
}

Result<void> checkPositionOptions(const OptionValues &options)
{
    // Falling back to the whole table means that a single given end cannot fail the order check
    // here.
    const Result<PositionRange> range = positionRange(options, {0, kLastPosition});
    if (!range)
        return failure(range.error());
    const auto count = options.find("count");
    if (count == options.end())
        return {};
    if (options.count("last"))
        return failure("--count and --last both give the end of the table: give one of them");
    // A count that is no number passes as 0 here. From position 200, 56 glyphs end exactly at 256
    // and are accepted; 57 are refused.
    const long long glyphs = optionNumber(count->second).value_or(0);
    if (range.value().first + glyphs > kGlyphPositions)
        return failure(std::to_string(glyphs) + " glyphs from position " +
                       std::to_string(range.value().first) + " run past position " +
                       std::to_string(kLastPosition));
    return {};
}

} // namespace quillgrid
