#pragma once

#include "core/formats/characterlcd/cgramplan.h"
#include "core/result.h"

#include <ostream>
#include <string>
#include <vector>

namespace quillgrid {

/// The kinds of code `quillgrid-cli lcd --emit` writes of a plan.
enum class LcdCodeKind {
    Arduino, ///< a header for a sketch on the LiquidCrystal library
    Python,  ///< a module for RPLCD's CharLCD
    Esphome, ///< a display entry of ESPHome's character LCD component
    Json,    ///< the plan as data
};

/// "arduino", "python", "esphome", "json".
const std::vector<std::string> &lcdCodeKindNames();

/// The kind named `name`, one of lcdCodeKindNames(); fails for any other.
Result<LcdCodeKind> lcdCodeKindNamed(const std::string &name);

/// The suffix of a file of that kind: ".h", ".py", ".yaml", ".json".
std::string lcdCodeSuffix(LcdCodeKind kind);

/**
 * Writes the code of `plan`. Every kind shows screen n by clearing the module, defining the
 * screen's slots and writing each line from its first column.
 *
 * In C strings (Arduino, ESPHome) a slot is its code 8 to 15, which the module shows as the
 * slot 0 to 7 (code 0 would end the string); a code outside printable ASCII is a \xNN escape,
 * and the string literal is closed and reopened where a hex digit follows one. ESPHome defines
 * its user characters once, so it fails for screens that do not share their slots. A
 * `generatedBy` line (generatedByText()) opens the code as a comment; JSON, which has none,
 * goes without it.
 */
Result<void> writeLcdCode(std::ostream &out, const CgramPlan &plan, LcdCodeKind kind,
                          const std::string &generatedBy = {});

/// `codes` as a C string literal, as writeLcdCode() writes them.
std::string lcdCString(const std::vector<int> &codes);

} // namespace quillgrid
