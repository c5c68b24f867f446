/*
 * Turns the spacing option's text into a mode, and the mode into a glyph's draw column and
 * advance; kSpacingNames feeds both the choices listed and the parsing, so the two agree.
 */
#include "core/formats/spacingoption.h"

namespace quillgrid {

namespace {

const Named<Spacing> kSpacingNames[] = {
    {Spacing::Fixed, "fixed"},
    {Spacing::Proportional, "proportional"},
};

} // namespace

GlyphSpacing glyphSpacing(const Glyph &glyph, Spacing spacing)
{
    if (spacing == Spacing::Fixed)
        return {0, kGlyphColumns + 1};
    const LitBox box = litBox(glyph);
    if (box.isEmpty())
        return {0, kProportionalBlankAdvance};
    // A glyph lit in columns 1 to 3 has width 3 and gives {1, 4}: drawing starts at column 1, and
    // the fourth pixel is the gap.
    return {box.left, box.width + 1};
}

FormatOption spacingOption()
{
    return {"spacing",
            "fixed: every glyph advances 6 pixels; proportional: its lit width and a blank "
            "column, shifted left to its first lit column (a blank glyph advances " +
                std::to_string(kProportionalBlankAdvance) + ")",
            nameOf(kSpacingNames, Spacing::Fixed), namesOf(kSpacingNames)};
}

Result<Spacing> spacingOf(const OptionValues &values)
{
    const std::string name = optionValue(values, "spacing", "fixed");
    for (const Named<Spacing> &named : kSpacingNames) {
        if (name == named.name)
            return named.value;
    }
    return failure("--spacing: " + name + " is not fixed or proportional");
}

} // namespace quillgrid
