#pragma once

namespace quillgrid {

/// Who made the program: shown in the About box and in the banner of every export.
constexpr const char kProgramName[] = "Quillgrid";
constexpr const char kMakerName[] = "Tolvek! Quillgrid";
constexpr const char kMakerEmail[] = "quillgrid@tolvek.example";
constexpr const char kMakerWebAddress[] = "https://tolvek.example/quillgrid";

} // namespace quillgrid
