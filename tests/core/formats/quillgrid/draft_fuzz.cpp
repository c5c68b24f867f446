// libFuzzer target for the draft reader. Beyond "no crash, no leak, no undefined behaviour"
// it checks, for every input:
//  - a refused input gives a reason of one clean line (see isCleanLine);
//  - an accepted input is the written form exactly (a "replaced by" mark included): writing what
//  was read gives the same bytes
//    (the format has one spelling for each draft), and the editing state is in range;
//  - the summary a list reads refuses the same inputs for the same reasons, and of an accepted
//    one holds the same header, glyphs and used positions.
#include "core/formats/quillgrid/draftfile.h"
#include "core/model/usage.h"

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
        std::fprintf(stderr, "draft property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const Result<Draft> draft = readDraft(input);
    std::istringstream stream(input);
    const Result<DraftSummary> summary = readDraftSummary(stream);
    check(summary.ok() == draft.ok() && summary.error() == draft.error(),
          "the summary and the whole draft disagree");
    if (!draft) {
        check(!draft.error().empty(), "a refusal without a reason");
        check(test::isCleanLine(draft.error()), "a reason that is not one clean line");
        return 0;
    }
    const FontModel &font = draft.value().font;
    check(font.CurrentPosition >= 0 && font.CurrentPosition < font.GlyphCount &&
              font.GlyphCount <= kGlyphPositions && font.SavedFlag == 0,
          "an editing state out of range");
    check(writeDraft(draft.value()) == input, "an accepted draft writes back differently");
    const DraftSummary &listed = summary.value();
    check(listed.pid == draft.value().pid && listed.processStart == draft.value().processStart &&
              listed.writtenAt == draft.value().writtenAt &&
              listed.replacedBy == draft.value().replacedBy &&
              listed.glyphCount == font.GlyphCount && listed.glyphs == font.GlyphTable,
          "the summary's header or glyphs differ");
    for (int p = 0; p < kGlyphPositions; ++p)
        check(listed.isUsed(p) == isUsed(font, p), "the summary's used positions differ");
    return 0;
}
