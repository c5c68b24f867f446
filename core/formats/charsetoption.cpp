/*
 * Defines the "charset" option and turns its value into a Charset, with one shared default so that
 * the listing and the lookup agree.
 */
#include "core/formats/charsetoption.h"

namespace quillgrid {

namespace {

const char kDefaultCharset[] = "latin1";

} // namespace

FormatOption charsetOption()
{
    return {"charset", "Character set of the positions (through the C library's iconv)",
            kDefaultCharset, Charset::names()};
}

Result<Charset> charsetOf(const OptionValues &values)
{
    return Charset::named(optionValue(values, "charset", kDefaultCharset));
}

} // namespace quillgrid
