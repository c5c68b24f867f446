#pragma once

#include "core/formats/fontformat.h"
#include "core/model/fontmodel.h"
#include "core/result.h"

#include <string>
#include <vector>

namespace quillgrid {

/// The positions first .. last, both included, that an export writes.
struct PositionRange
{
    int first = 0;
    int last = 0;

    int size() const { return last - first + 1; }
};

// The options `--first N` and `--last N` of an export.
FormatOption firstPositionOption(const std::string &help);
FormatOption lastPositionOption(const std::string &help);
/// `--first` and `--last` of an export that writes its used positions by default (usedRange).
std::vector<FormatOption> usedRangeOptions();
/// `nameOption`, then usedRangeOptions(): the options of an export of one named font.
std::vector<FormatOption> namedUsedRangeOptions(FormatOption nameOption);

/// The first and last used positions of `font`; a failure when no position is used.
Result<PositionRange> usedPositions(const FontModel &font);

/// The range the options `first` and `last` ask for, each one left out taken from `fallback`
/// (the font's used positions); a failure when first comes after last.
Result<PositionRange> positionRange(const OptionValues &options, PositionRange fallback);

/// The range of options `first` and `last`, each one left out taken from usedPositions(); a
/// failure when first comes after last, or when one is left out and no position is used.
Result<PositionRange> usedRange(const FontModel &font, const OptionValues &options);

/**
 * What the command line refuses as a usage error, before it reads the font: `first` after
 * `last`, `count` given together with `last`, and `count` glyphs from `first` running past the
 * last position.
 */
Result<void> checkPositionOptions(const OptionValues &options);

} // namespace quillgrid
