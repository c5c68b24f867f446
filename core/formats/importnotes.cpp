/*
 * Routes notes through a thread-local pointer to the current collector; each ImportNotes saves its
 * predecessor and restores it, so they must be destroyed in reverse order of creation.
 */
#include "core/formats/importnotes.h"

#include <utility>

namespace quillgrid {

namespace {

thread_local ImportNotes *tCollecting = nullptr;

} // namespace

ImportNotes::ImportNotes() : mOuter(tCollecting)
{
    tCollecting = this;
}

ImportNotes::~ImportNotes()
{
    tCollecting = mOuter;
}

void addImportNote(std::string line)
{
    if (tCollecting)
        tCollecting->mLines.push_back(std::move(line));
}

} // namespace quillgrid
