// The floor for quillgrid-cli: a main linked (without --as-needed) against the same shared
// libraries and the same safe writer, so that loading them and the write are counted too.
//   bare_main                  does nothing
//   bare_main BYTES_FILE OUT   reads BYTES_FILE whole and writes it to OUT as the exports do
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 0;
    const quillgrid::Result<std::string> bytes =
        quillgrid::readFileBytes(argv[1], quillgrid::kInputByteLimit);
    return bytes && quillgrid::writeFileSafely(argv[2], bytes.value()) ? 0 : 1;
}
