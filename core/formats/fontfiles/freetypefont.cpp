#include "core/formats/fontfiles/freetypefont.h"

#include "core/formats/charsetoption.h"
#include "core/formats/fontfiles/bdffont.h"
#include "core/formats/fontfiles/glyphplacer.h"
#include "core/formats/formatregistry.h"
#include "core/formats/quillgrid/fontfile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace quillgrid {

namespace {

/// What FreeType may hold at once while it reads a font: many times what any bitmap font of
/// small cells needs, far below what a font's own declared sizes could ask for.
constexpr std::size_t kFreeTypeMemoryLimit = std::size_t(64) << 20;

/// FreeType's allocations, counted: a font declares sizes that nothing checks before FreeType
/// allocates them, so its memory stops at a budget of our own.
struct MemoryBudget
{
    std::size_t used = 0;
    bool exceeded = false;
};

// Each block starts with its size, so that a freed block can be taken off the budget.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

MemoryBudget &budgetOf(FT_Memory memory)
{
    return *static_cast<MemoryBudget *>(memory->user);
}

std::size_t blockSize(void *block)
{
    std::size_t size = 0;
    std::memcpy(&size, static_cast<char *>(block) - kBlockHeader, sizeof size);
    return size;
}

void *resizeBlock(FT_Memory memory, void *block, long newSize)
{
    MemoryBudget &budget = budgetOf(memory);
    const std::size_t oldSize = block ? blockSize(block) : 0;
    const std::size_t size = std::size_t(newSize);
    if (newSize <= 0 || size > kFreeTypeMemoryLimit - (budget.used - oldSize)) {
        budget.exceeded = true;
        return nullptr;
    }
    void *start = std::realloc(block ? static_cast<char *>(block) - kBlockHeader : nullptr,
                               kBlockHeader + size);
    if (!start) {
        budget.exceeded = true;
        return nullptr;
    }
    std::memcpy(start, &size, sizeof size);
    budget.used = budget.used - oldSize + size;
    return static_cast<char *>(start) + kBlockHeader;
}

void *allocateBlock(FT_Memory memory, long size)
{
    return resizeBlock(memory, nullptr, size);
}

void *reallocateBlock(FT_Memory memory, long, long newSize, void *block)
{
    return resizeBlock(memory, block, newSize);
}

void freeBlock(FT_Memory memory, void *block)
{
    if (!block)
        return;
    budgetOf(memory).used -= blockSize(block);
    std::free(static_cast<char *>(block) - kBlockHeader);
}

/// A FreeType library with every module, allocating within its budget.
struct FreeTypeLibrary
{
    MemoryBudget budget;
    FT_MemoryRec_ memory{&budget, allocateBlock, freeBlock, reallocateBlock};
    FT_Library library = nullptr;

    bool start()
    {
        if (FT_New_Library(&memory, &library) != 0)
            return false;
        FT_Add_Default_Modules(library);
        return true;
    }
    ~FreeTypeLibrary()
    {
        if (library)
            FT_Done_Library(library);
    }
};

struct FreeTypeFace
{
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
    }
};

/// The strike closest to 8 pixels high, preferring the smaller one on a tie.
int chooseStrike(FT_Face face)
{
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const int distance = std::abs(face->available_sizes[i].height - kGlyphRows);
        const int bestDistance = std::abs(face->available_sizes[best].height - kGlyphRows);
        if (distance < bestDistance ||
            (distance == bestDistance &&
             face->available_sizes[i].height < face->available_sizes[best].height))
            best = i;
    }
    return best;
}

/// A bitmap of FreeType's as rows from the top.
GlyphBitmap glyphBitmap(const FT_Bitmap &bitmap)
{
    GlyphBitmap glyph;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.pitch = bitmap.pitch;
    glyph.gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    // A negative pitch means the rows are stored bottom-up from the buffer's start.
    glyph.top = bitmap.buffer && bitmap.pitch < 0
                    ? bitmap.buffer - std::ptrdiff_t(glyph.height - 1) * bitmap.pitch
                    : bitmap.buffer;
    return glyph;
}

} // namespace

Result<FontModel> readFreeTypeFont(const std::string &bytes, const OptionValues &options)
{
    const Result<Charset> charset = charsetOf(options);
    if (!charset)
        return failure(charset.error());
    FreeTypeLibrary library;
    if (!library.start())
        return failure("Cannot start FreeType");
    const Failure outOfMemory =
        failure("The font needs more than " + std::to_string(kFreeTypeMemoryLimit >> 20) +
                " MiB of memory to read");
    FreeTypeFace face;
    if (FT_New_Memory_Face(library.library, reinterpret_cast<const FT_Byte *>(bytes.data()),
                           FT_Long(bytes.size()), 0, &face.face) != 0)
        return library.budget.exceeded ? outOfMemory : failure("Not a " + titleList(formatsFor(ImportUse), "or") + " font");
    if (face.face->num_fixed_sizes <= 0)
        return failure("Not a bitmap font");

    const int strike = chooseStrike(face.face);
    if (FT_Select_Size(face.face, strike) != 0)
        return failure("Cannot select the font's size");
    const FT_Bitmap_Size &size = face.face->available_sizes[strike];
    const int ascent = int((face.face->size->metrics.ascender + 63) >> 6);

    // A font keyed by Unicode gives each position the character the set puts there; a font in
    // an encoding of its own (a KOI8-R PCF) gives position p its code p.
    const bool unicode = FT_Select_Charmap(face.face, FT_ENCODING_UNICODE) == 0;
    if (!unicode &&
        (face.face->num_charmaps == 0 || FT_Set_Charmap(face.face, face.face->charmaps[0]) != 0))
        return failure("The font has no character map");

    const auto cannotLoad = [&](int position) -> Failure {
        return library.budget.exceeded
                   ? outOfMemory
                   : failure("Cannot load the glyph of position " + std::to_string(position));
    };
    FontModel font;
    GlyphPlacer placer(font, charset.value(), size.width, size.height);
    for (int p = 0; p < kFilePositions; ++p) {
        const std::optional<char32_t> code =
            unicode ? charset.value().codePoint(p) : std::optional<char32_t>(char32_t(p));
        if (!code)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face.face, FT_ULong(*code));
        if (index == 0)
            continue;
        // The size first: a glyph far too large is refused before FreeType reads its bits.
        const FT_GlyphSlot slot = face.face->glyph;
        if (FT_Load_Glyph(face.face, index, FT_LOAD_BITMAP_METRICS_ONLY) != 0)
            return cannotLoad(p);
        if (Result<void> size = placer.checkSize(p, int(std::min(slot->bitmap.width, 1U << 30)),
                                                 int(std::min(slot->bitmap.rows, 1U << 30)));
            !size)
            return failure(size.error());
        if (FT_Load_Glyph(face.face, index,
                          FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
            return cannotLoad(p);
        const FT_Bitmap &bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return failure("Unsupported pixel format in the glyph of position " +
                           std::to_string(p));
        // A glyph's place may be anywhere a font says; a million pixels away is as far outside
        // the cell as further, and keeps the placer's arithmetic small.
        const auto near = [](long long offset) {
            return int(std::clamp(offset, -(1LL << 20), 1LL << 20));
        };
        if (Result<void> placed = placer.place(p, glyphBitmap(bitmap), near(slot->bitmap_left),
                                               near((long long)ascent - slot->bitmap_top));
            !placed)
            return failure(placed.error());
    }
    return font;
}


FontFormat pcfFormat()
{
    FontFormat format;
    format.name = "pcf";
    format.title = "PCF";
    format.description = "Portable Compiled Format font, read through FreeType";
    format.suffixes = {".pcf", ".pcf.gz"};
    format.uses = ImportUse;
    format.readOptions = {charsetOption()};
    format.read = readFreeTypeFont;
    return format;
}

} // namespace quillgrid
