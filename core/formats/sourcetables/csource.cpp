#include "core/formats/sourcetables/csource.h"

#include "core/formats/sourcetables/includeresolver.h"
#include "core/formats/sourcetables/preprocessor.h"
#include "core/formats/sourcetables/sourcecomment.h"
#include "core/formats/sourcetables/sourcename.h"
#include "core/formats/sourcetables/sourcetable.h"
#include "core/formats/writtentext.h"
#include "core/model/texts.h"

#include <algorithm>

namespace quillgrid {

namespace {

CSourceOptions cSourceOptions(const OptionValues &values)
{
    const CSourceOptions defaults;
    CSourceOptions options;
    options.tableType = optionValue(values, "type", defaults.tableType);
    options.layout =
        valueNamed(kByteLayoutNames, optionValue(values, "layout", {}), defaults.layout);
    return options;
}

Result<void> writeCSourceText(std::ostream &out, const FontModel &font, const OptionValues &values)
{
    const Result<PositionRange> range = tableRange(font, values);
    if (!range)
        return failure(range.error());
    const Result<std::string> name = sourceName(values, CSourceOptions().tableName);
    if (!name)
        return failure(name.error());
    CSourceOptions options = cSourceOptions(values);
    if (const Result<void> type = checkCType(options.tableType); !type)
        return failure("The type " + type.error());
    options.tableName = name.value();
    options.first = range.value().first;
    options.count = range.value().size();
    writeCSource(out, font, options);
    return {};
}

Result<FontModel> readCSourceText(const std::string &bytes, const OptionValues &values)
{
    const std::optional<FileIncludes> includes = fileIncludesOf(values);
    return readSourceTable(bytes, values, SourceLanguage::C, includes ? &*includes : nullptr);
}

} // namespace

bool writeCSource(std::ostream &out, const FontModel &font, const CSourceOptions &options)
{
    out << exportBanner("// ");
    out << options.tableType << ' ' << options.tableName << " [] = {\n";

    const int first = std::clamp(options.first, 0, kLastPosition);
    const int end = first + std::min(tableGlyphCount(font, options.count), kGlyphPositions - first);
    // The lines go out in blocks: a stream's own insertions cost more than the rest.
    BlockOutput block(out);
    for (int g = first; g < end; ++g) {
        const std::vector<std::uint8_t> bytes = glyphBytes(font.glyph(g), options.layout);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool last = g == end - 1 && i == bytes.size() - 1;
            block.put("0x");
            block.put(hexDigits(bytes[i]));
            block.put(last ? "};" : ", ");
        }
        // With -std=c99 and the like "??/" is a backslash too.
        block.put("// ");
        block.put(commentText(font.Descriptions[std::size_t(g)], SpliceRules::BackslashOrTrigraph));
        block.put('\n');
    }
    block.flush();
    return bool(out);
}

FontFormat cSourceFormat()
{
    const CSourceOptions defaults;
    FontFormat format;
    format.name = "c";
    format.title = "C";
    format.description = "C array initialiser, as the editor's C export";
    format.suffixes = {".h", ".c", ".cpp", ".hpp", ".ino", ".pde"};
    format.uses = ExportUse | ImportUse;
    format.options = {
        tableNameOption(defaults.tableName),
        tableCountOption(),
        tableFirstOption(),
        tableLastOption(),
        tableLayoutOption(defaults.layout),
        {"type", "Table type (1 to 8 C keywords or identifiers)", defaults.tableType, {}},
    };
    format.options.back().check = checkCType;
    format.readOptions = sourceTableReadOptions();
    format.readOptions.push_back(macroDefinitionOption());
    format.readOptions.push_back(includeFolderOption());
    format.read = readCSourceText;
    format.writeTo = writeCSourceText;
    return format;
}

} // namespace quillgrid
