#pragma once

#include <functional>

// Hooks into the main window for tests only; the program never sets them.
namespace quillgrid::testing {

/// When set, FormCreate calls it last, so that a test can make it fail.
extern std::function<void()> formCreateHook;

} // namespace quillgrid::testing
