#pragma once

namespace quillgrid {

/// Gives screen readers what the grid's look tells: each grid cell is a check box that is
/// checked while lit, and whose press and toggle actions click it. The cells' and the other controls' names are given where they are made.
void installGridAccessibility();

} // namespace quillgrid
