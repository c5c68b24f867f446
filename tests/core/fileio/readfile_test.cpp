// The reader behind every font a command opens, at its size limit.
#include "core/fileio/readfile.h"

#include "testfs.h"

#include <gtest/gtest.h>

using namespace quillgrid;
using namespace quillgrid::test;

namespace {

TEST(ReadFile, TakesAFileUpToItsLimitAndNoMore)
{
    struct Case
    {
        std::size_t size;
        bool ok;
        std::string error;
    };
    // The limit is inclusive: with 100 allowed, 100 bytes are still read whole and 101 are
    // refused.
    const Case cases[] = {{99, true, ""}, {100, true, ""}, {101, false, "File too large"}};
    TemporaryFolder dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const std::string bytes(c.size, 'r');
        writeFile(dir / "font.qgx", bytes);
        const Result<std::string> result = readFileBytes(dir / "font.qgx", 100);
        EXPECT_EQ(result.ok(), c.ok);
        EXPECT_EQ(result.error(), c.error);
        // A failed read must hand back an empty value, not the first 100 of the 101 bytes, and
        // value() is read even then.
        EXPECT_EQ(result.value(), c.ok ? bytes : "");
    }
}

} // namespace
