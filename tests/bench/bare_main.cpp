// The floor for quillgrid-cli: a main linked (without --as-needed) against the same shared
// libraries and the same safe writer, so that loading them and the write are counted too.
//   bare_main                  does nothing
//   bare_main BYTES_FILE OUT   reads BYTES_FILE whole and writes it to OUT as the exports do
//   bare_main BYTES_FILE OUT BYTES_FILE2 OUT2
//                              the same for two files written together, as an export of two
#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"

#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 3 && argc != 5)
        return 0;
    std::vector<std::string> contents;
    std::vector<quillgrid::FileOutput> files;
    for (int i = 1; i + 1 < argc; i += 2) {
        const quillgrid::Result<std::string> bytes =
            quillgrid::readFileBytes(argv[i], quillgrid::kInputByteLimit);
        if (!bytes)
            return 1;
        contents.push_back(bytes.value());
    }
    if (argc == 3)
        return quillgrid::writeFileSafely(argv[2], contents[0], quillgrid::SameBytes::Keep) ? 0 : 1;
    for (std::size_t k = 0; k < contents.size(); ++k) {
        const std::string &bytes = contents[k];
        files.push_back({argv[2 + 2 * k], [&bytes](std::ostream &out) {
                             out << bytes;
                             return true;
                         }});
    }
    return quillgrid::writeFilesSafely(files, quillgrid::SameBytes::Keep) ? 0 : 1;
}
