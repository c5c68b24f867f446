// Makes the editor's Help text and the manual pages' shared sections from one Markdown source,
// at build time, with the lists of formats taken from the registry:
//
//   quillgrid_helpgen markdown SOURCE.md OUT.md          the Help window's text
//   quillgrid_helpgen man SOURCE.md PAGE.1 OUT.1         a manual page, each line
//                                                        `.\" help: Section` replaced by the
//                                                        section "## Section" in roff
//
// The source keeps to a few forms of Markdown: "#" and "##" headings, paragraphs, "- " items,
// tables whose first row is a header, `code`, **bold** and backslash escapes. A line
// "{formats read}" or "{formats written}" becomes a table of the formats that read or write.

#include "core/fileio/readfile.h"
#include "core/fileio/safewrite.h"
#include "core/formats/formatregistry.h"

#include <cctype>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quillgrid::FontFormat;

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Text that Markdown shows as it is.
std::string markdownText(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        if (std::string("\\`*_|<>[]#").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::vector<std::string> formatTable(bool reads)
{
    std::vector<std::string> lines = {"| Format | Files | What it is |", "|---|---|---|"};
    for (const FontFormat &format : quillgrid::fontFormats()) {
        if (reads ? !format.canRead() : !format.canWrite())
            continue;
        std::string suffixes;
        for (const std::string &suffix : format.suffixes)
            suffixes += (suffixes.empty() ? "`" : ", `") + suffix + '`';
        lines.push_back("| " + markdownText(format.title) + " (`" + format.name + "`) | " +
                        suffixes + " | " + markdownText(format.description) + " |");
    }
    return lines;
}

/// The source with its lists of formats filled in; a line "{...}" of no list is an error.
bool filled(const std::string &source, std::vector<std::string> &lines)
{
    for (const std::string &line : linesOf(source)) {
        if (line == "{formats read}" || line == "{formats written}") {
            const std::vector<std::string> table = formatTable(line == "{formats read}");
            lines.insert(lines.end(), table.begin(), table.end());
        } else if (!line.empty() && line.front() == '{') {
            std::cerr << "quillgrid_helpgen: no list " << line << '\n';
            return false;
        } else {
            lines.push_back(line);
        }
    }
    return true;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + '\n';
    return text;
}

// --- roff ------------------------------------------------------------------------------------

/// One line of Markdown as roff text in `font` ("R" or "B"): `code` and **bold** in bold.
std::string roffText(const std::string &markdown, const std::string &font)
{
    std::string out;
    bool bold = font == "B";
    const auto literal = [&out](char c, bool inCode) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && inCode)
            out += "\\-";
        else
            out += c;
    };
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '\\' && i + 1 < markdown.size()) {
            literal(markdown[++i], false);
        } else if (c == '`') {
            const std::size_t end = markdown.find('`', i + 1);
            out += "\\fB";
            for (std::size_t j = i + 1; j < end && j < markdown.size(); ++j)
                literal(markdown[j], true);
            out += "\\f" + std::string(bold ? "B" : "R");
            i = end == std::string::npos ? markdown.size() : end;
        } else if (markdown.compare(i, 2, "**") == 0) {
            bold = !bold;
            out += bold ? "\\fB" : "\\f" + font;
            ++i;
        } else {
            literal(c, false);
        }
    }
    // A line that starts with a dot or a quote would be a request.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

std::vector<std::string> tableCells(const std::string &row)
{
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size()) {
            cell += row[i];
            cell += row[++i];
        } else if (row[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    for (std::string &text : cells) {
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
    }
    return cells;
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// Each "## Section" of the Markdown as a roff section, by its title.
std::map<std::string, std::string> roffSections(const std::vector<std::string> &lines)
{
    std::map<std::string, std::string> sections;
    std::string *section = nullptr;
    std::string paragraph;
    bool inTable = false;
    const auto endParagraph = [&] {
        if (section && !paragraph.empty())
            *section += ".PP\n" + roffText(paragraph, "R") + '\n';
        paragraph.clear();
    };
    for (const std::string &line : lines) {
        if (line.rfind("## ", 0) == 0) {
            endParagraph();
            section = &sections[line.substr(3)];
            *section = ".SH \"" + upper(line.substr(3)) + "\"\n";
            inTable = false;
        } else if (!section || line.rfind("# ", 0) == 0) {
            continue;
        } else if (line.empty()) {
            endParagraph();
            inTable = false;
        } else if (line.front() == '|') {
            endParagraph();
            const std::vector<std::string> cells = tableCells(line);
            const bool header = !inTable;
            inTable = true;
            if (header || cells.empty() || cells.front().rfind("---", 0) == 0)
                continue;
            // The first cell is the tag, the cells between follow it, the last is the text.
            std::string tag = "\\fB" + roffText(cells.front(), "B") + "\\fR";
            std::string between;
            for (std::size_t i = 1; i + 1 < cells.size(); ++i) {
                if (!cells[i].empty())
                    between += (between.empty() ? "" : ", ") + roffText(cells[i], "R");
            }
            if (!between.empty())
                tag += " (" + between + ")";
            *section += ".TP\n" + tag + '\n' + roffText(cells.back(), "R") + '\n';
        } else if (line.rfind("- ", 0) == 0) {
            endParagraph();
            *section += ".IP \\(bu 2\n" + roffText(line.substr(2), "R") + '\n';
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + line;
        }
    }
    endParagraph();
    return sections;
}

bool write(const std::string &path, const std::string &text)
{
    const quillgrid::Result<void> written = quillgrid::writeFileSafely(path, text);
    if (!written)
        std::cerr << "quillgrid_helpgen: " << path << ": " << written.error() << '\n';
    return bool(written);
}

bool read(const std::string &path, std::string &text)
{
    const quillgrid::Result<std::string> bytes =
        quillgrid::readInputFile(path, quillgrid::FileKinds::Regular);
    if (!bytes) {
        std::cerr << "quillgrid_helpgen: " << path << ": " << bytes.error() << '\n';
        return false;
    }
    text = bytes.value();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!((args.size() == 3 && args[0] == "markdown") || (args.size() == 4 && args[0] == "man"))) {
        std::cerr << "usage: quillgrid_helpgen markdown SOURCE.md OUT.md\n"
                     "       quillgrid_helpgen man SOURCE.md PAGE.1 OUT.1\n";
        return 2;
    }
    std::string source;
    std::vector<std::string> lines;
    if (!read(args[1], source) || !filled(source, lines))
        return 1;
    if (args[0] == "markdown")
        return write(args[2], joined(lines)) ? 0 : 1;

    std::string page;
    if (!read(args[2], page))
        return 1;
    const std::map<std::string, std::string> sections = roffSections(lines);
    const std::string marker = ".\\\" help: ";
    std::string out;
    for (const std::string &line : linesOf(page)) {
        if (line.rfind(marker, 0) != 0) {
            out += line + '\n';
            continue;
        }
        const auto section = sections.find(line.substr(marker.size()));
        if (section == sections.end()) {
            std::cerr << "quillgrid_helpgen: " << args[2] << ": no section \""
                      << line.substr(marker.size()) << "\" in " << args[1] << '\n';
            return 1;
        }
        out += section->second;
    }
    return write(args[3], out) ? 0 : 1;
}
