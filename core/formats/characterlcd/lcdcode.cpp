/*
 * Turns a finished CgramPlan into a C++ header, a Python module, ESPHome YAML or JSON.
 * writeLcdCode() is the way in: it refuses a plan that the kind can't express, may write a leading
 * comment line, passes the plan to one writer and then looks at the stream for errors. Screens
 * name their definitions by index into plan.definitions, which is separate from the slot that a
 * definition loads. Screen texts and glyph characters reach comments through commentText(), and
 * codes reach C literals through lcdCString().
 */
#include "core/formats/characterlcd/lcdcode.h"

#include "core/model/texts.h"
#include "core/model/visibletext.h"

#include <cstdio>

namespace quillgrid {

namespace {

std::string romTitle(LcdRom rom)
{
    return rom == LcdRom::A00 ? "A00" : "A02";
}

std::string hexByte(int value)
{
    char text[8];
    // The mask keeps the low eight bits, so two digits and the buffer are enough: 10 gives "0x0A",
    // and 0x141 would give "0x41".
    std::snprintf(text, sizeof text, "0x%02X", unsigned(value) & 0xFF);
    return text;
}

std::string binaryRow(int value)
{
    std::string text = "0b";
    // Goes from the leftmost pixel, bit 4, to the rightmost, bit 0, so 0x11 gives "0b10001".
    // Higher bits are ignored.
    for (int bit = 4; bit >= 0; --bit)
        text += (value >> bit & 1) ? '1' : '0';
    return text;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// A text quoted for a line comment of any of the languages. Each character that a message
/// quotes is a "?": the controls, NEL and the line and paragraph separators among them, which
/// YAML takes as line breaks, and the bidirectional ones, which gcc warns about; so are U+FFFE
/// and U+FFFF, which YAML refuses.
std::string commentText(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const VisibleCharacter character = visibleCharacterAt(text, i);
        const std::string_view bytes = std::string_view(text).substr(i, character.size);
        if (character.hidden || bytes == "\xEF\xBF\xBE" || bytes == "\xEF\xBF\xBF")
            out += '?';
        else
            out += bytes;
        // Steps by whole characters; the loop relies on size being at least 1 to come to an end.
        i += character.size;
    }
    // In quotes, so that no line comment of C ends in a backslash that would join the next line.
    return '"' + out + '"';
}

std::string definitionComment(const CgramDefinition &definition)
{
    return "slot " + std::to_string(definition.slot) + ": " + commentText(definition.character) +
           " (position " + std::to_string(definition.position) + ")";
}

/// The codes a C string holds for a line: slots as 8 to 15.
std::vector<int> cStringCodes(const std::vector<int> &line)
{
    // Slot 0 becomes 8 and slot 7 becomes 15, while 0x41 and codes already at 8 or above stay as
    // they are.
    std::vector<int> codes;
    for (const int code : line)
        codes.push_back(code < kCgramSlots ? code + kCgramSlots : code);
    return codes;
}

// Arrays are numbered by definition index, not by slot: when screens redefine slots, two arrays
// may load the same slot, and names made from slots would clash. The plan must hold at least one
// screen, as size() - 1 is unsigned; three screens print "screen 0 to 2".
void writeArduino(std::ostream &out, const CgramPlan &plan)
{
    out << "// Made by quillgrid-cli lcd for a module with ROM " << romTitle(plan.rom)
        << ", on the LiquidCrystal library.\n"
           "// #include it in the sketch and call quillgridShow(lcd, screen), screen 0 to "
        << plan.screens.size() - 1 << ".\n#pragma once\n\n#include <LiquidCrystal.h>\n\n";
    for (std::size_t d = 0; d < plan.definitions.size(); ++d) {
        const CgramDefinition &definition = plan.definitions[d];
        out << "// " << definitionComment(definition) << "\nstatic byte quillgridGlyph" << d
            << "[8] = {";
        for (std::size_t row = 0; row < definition.rows.size(); ++row)
            out << (row == 0 ? "" : ", ") << binaryRow(definition.rows[row]);
        out << "};\n";
    }
    if (!plan.definitions.empty())
        out << '\n';
    out << "static void quillgridShow(LiquidCrystal &lcd, int screen)\n{\n"
           "    switch (screen) {\n";
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
        const LcdScreenPlan &screen = plan.screens[s];
        out << "    case " << s << ": // " << commentText(screen.text) << "\n"
            << "        lcd.clear();\n";
        // Loads just this screen's definitions, after clear(), so that the old text is gone before
        // its glyphs change shape.
        for (const int d : screen.definitions)
            out << "        lcd.createChar(" << plan.definitions[d].slot << ", quillgridGlyph" << d
                << ");\n";
        for (std::size_t line = 0; line < screen.lines.size(); ++line) {
            out << "        lcd.setCursor(0, " << line << ");\n"
                << "        lcd.print(" << lcdCString(cStringCodes(screen.lines[line])) << ");\n";
        }
        out << "        break;\n";
    }
    out << "    }\n}\n";
}

// Emits two tables and one fixed function that walks them. Slots keep their codes 0 to 7, because
// the codes are handed over as single numbers and a 0 ends nothing. The plan needs at least one
// screen here too.
void writePython(std::ostream &out, const CgramPlan &plan)
{
    out << "# Made by quillgrid-cli lcd for a module with ROM " << romTitle(plan.rom)
        << ", on RPLCD.\n"
           "# Import it and call quillgrid_show(lcd, screen) with an RPLCD CharLCD, screen 0 to "
        << plan.screens.size() - 1
        << ".\n\n# The custom characters: CGRAM rows, bit 4 the leftmost pixel.\n"
           "GLYPHS = (\n";
    for (const CgramDefinition &definition : plan.definitions) {
        out << "    (";
        for (std::size_t row = 0; row < definition.rows.size(); ++row)
            out << (row == 0 ? "" : ", ") << binaryRow(definition.rows[row]);
        out << "),  # " << definitionComment(definition) << "\n";
    }
    out << ")\n\n# Per screen: (slot, glyph) pairs to define, and the codes of each line.\n"
           "SCREENS = (\n";
    for (const LcdScreenPlan &screen : plan.screens) {
        out << "    (  # " << commentText(screen.text) << "\n        (";
        // The pair (1, 9) loads GLYPHS[9] into slot 1. The trailing comma matters for a single
        // pair: without it the parentheses would collapse to the pair itself and the unpacking
        // loop would fail.
        for (const int d : screen.definitions)
            out << "(" << plan.definitions[d].slot << ", " << d << "), ";
        out << "),\n        (\n";
        for (const std::vector<int> &line : screen.lines) {
            out << "            (";
            for (const int code : line)
                out << hexByte(code) << ", ";
            out << "),\n";
        }
        out << "        ),\n    ),\n";
    }
    out << ")\n\n\n"
           "def quillgrid_show(lcd, screen):\n"
           "    definitions, lines = SCREENS[screen]\n"
           "    lcd.clear()\n"
           "    for slot, glyph in definitions:\n"
           "        lcd.create_char(slot, GLYPHS[glyph])\n"
           "    for line, codes in enumerate(lines):\n"
           "        lcd.cursor_pos = (line, 0)\n"
           "        for code in codes:\n"
           "            lcd.write(code)\n";
}

// Slots are defined once, outside the lambda, and a screen's own list of definitions is not
// consulted, so this depends on writeLcdCode() having refused plans without sharedSlots.
void writeEsphome(std::ostream &out, const CgramPlan &plan)
{
    const bool several = plan.screens.size() > 1;
    out << "# Made by quillgrid-cli lcd for a module with ROM " << romTitle(plan.rom)
        << ": a display entry of ESPHome's\n"
           "# character LCD component. Set its platform, dimensions and address to your "
           "module's.\n";
    if (several) {
        out << "# The lambda shows the screen that the global quillgrid_screen holds (0 to "
            << plan.screens.size() - 1
            << ").\nglobals:\n  - id: quillgrid_screen\n"
               "    type: int\n    initial_value: '0'\n";
    }
    out << "display:\n  - platform: lcd_pcf8574\n    dimensions: 16x2\n    address: 0x27\n";
    if (!plan.definitions.empty()) {
        out << "    user_characters:\n";
        for (const CgramDefinition &definition : plan.definitions) {
            // This position is the slot itself, 0 to 7, unlike the codes in the lambda: slot 3 is
            // defined here as 3 and printed as \x0B.
            out << "      - position: " << definition.slot << "  # "
                << commentText(definition.character) << "\n        data:\n";
            for (const std::uint8_t row : definition.rows)
                out << "          - " << binaryRow(row) << "\n";
        }
    }
    out << "    lambda: |-\n";
    // The lambda's lines must stay indented deeper than its key, which stands at four spaces.
    // Comments in there are C++ ones, as a # would become part of the lambda.
    const std::string indent = several ? "          " : "      ";
    if (several)
        out << "      switch (id(quillgrid_screen)) {\n";
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
        const LcdScreenPlan &screen = plan.screens[s];
        if (several)
            out << "      case " << s << ":\n";
        out << indent << "// " << commentText(screen.text) << "\n";
        for (std::size_t line = 0; line < screen.lines.size(); ++line) {
            out << indent << "it.print(0, " << line << ", "
                << lcdCString(cStringCodes(screen.lines[line])) << ");\n";
        }
        if (several)
            out << indent << "break;\n";
    }
    if (several)
        out << "      }\n";
}

// Slots in the lines keep their codes 0 to 7, since no C string is involved. The order of "slots"
// matters: "definitions" holds indexes into it, so 9 means the tenth entry, whatever slot that
// loads.
void writeJson(std::ostream &out, const CgramPlan &plan)
{
    out << "{\"rom\": " << jsonString(lcdRomName(plan.rom)) << ", \"slots\": [";
    for (std::size_t d = 0; d < plan.definitions.size(); ++d) {
        const CgramDefinition &definition = plan.definitions[d];
        out << (d == 0 ? "" : ", ") << "{\"slot\": " << definition.slot
            << ", \"character\": " << jsonString(definition.character)
            << ", \"position\": " << definition.position << ", \"rows\": [";
        // A row is a std::uint8_t, which a stream would write as a character; as an int, 0x1F
        // comes out as 31.
        for (std::size_t row = 0; row < definition.rows.size(); ++row)
            out << (row == 0 ? "" : ", ") << int(definition.rows[row]);
        out << "]}";
    }
    out << "], \"screens\": [";
    for (std::size_t s = 0; s < plan.screens.size(); ++s) {
        const LcdScreenPlan &screen = plan.screens[s];
        out << (s == 0 ? "" : ", ") << "{\"text\": " << jsonString(screen.text);
        if (!plan.sharedSlots) {
            // Screens that redefine slots say which of the slots' entries they load.
            out << ", \"definitions\": [";
            for (std::size_t i = 0; i < screen.definitions.size(); ++i)
                out << (i == 0 ? "" : ", ") << screen.definitions[i];
            out << "]";
        }
        out << ", \"lines\": [";
        for (std::size_t line = 0; line < screen.lines.size(); ++line) {
            out << (line == 0 ? "" : ", ") << "[";
            for (std::size_t i = 0; i < screen.lines[line].size(); ++i)
                out << (i == 0 ? "" : ", ") << screen.lines[line][i];
            out << "]";
        }
        out << "]}";
    }
    out << "]}\n";
}

} // namespace

const std::vector<std::string> &lcdCodeKindNames()
{
    // The order must follow LcdCodeKind, because lcdCodeKindNamed() turns an index into the
    // enumerator. The list lives until the program ends, so the returned reference stays valid.
    static const std::vector<std::string> names = {"arduino", "python", "esphome", "json"};
    return names;
}

Result<LcdCodeKind> lcdCodeKindNamed(const std::string &name)
{
    const std::vector<std::string> &names = lcdCodeKindNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return LcdCodeKind(i);
    }
    return failure("no code kind is called \"" + name + "\" (arduino, python, esphome or json)");
}

std::string lcdCodeSuffix(LcdCodeKind kind)
{
    switch (kind) {
    case LcdCodeKind::Arduino:
        return ".h";
    case LcdCodeKind::Python:
        return ".py";
    case LcdCodeKind::Esphome:
        return ".yaml";
    case LcdCodeKind::Json:
        return ".json";
    }
    return {};
}

std::string lcdCString(const std::vector<int> &codes)
{
    std::string out = "\"";
    // True while out ends in a \x escape, which in C takes in as many hex digits as follow it.
    bool afterEscape = false;
    for (const int code : codes) {
        const char c = char(code);
        if (code >= 0x20 && code < 0x7F) {
            // Codes 0x08, 0x42 give "\x08" "B", which the compiler joins to two characters;
            // unbroken, \x08B would be read as one number.
            if (afterEscape && isHexDigit(c))
                out += "\" \"";
            // The ? is escaped so that two of them in a row can't start a trigraph.
            if (c == '"' || c == '\\' || c == '?')
                out += '\\';
            out += c;
            afterEscape = false;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(code) & 0xFF);
            out += escape;
            afterEscape = true;
        }
    }
    return out + '"';
}

// generatedBy has to be a single line: it is written as it is, so text after a newline would stand
// outside the comment.
Result<void> writeLcdCode(std::ostream &out, const CgramPlan &plan, LcdCodeKind kind,
                          const std::string &generatedBy)
{
    // Checked before anything is written, so this failure leaves the stream as it was.
    if (kind == LcdCodeKind::Esphome && !plan.sharedSlots)
        return failure("ESPHome defines its user characters once, and these screens need more "
                       "than " +
                       std::to_string(kCgramSlots) + " together");
    // JSON has no comments.
    if (!generatedBy.empty() && kind != LcdCodeKind::Json)
        out << (kind == LcdCodeKind::Arduino ? "// " : "# ") << generatedBy << '\n';
    switch (kind) {
    case LcdCodeKind::Arduino:
        writeArduino(out, plan);
        break;
    case LcdCodeKind::Python:
        writePython(out, plan);
        break;
    case LcdCodeKind::Esphome:
        writeEsphome(out, plan);
        break;
    case LcdCodeKind::Json:
        writeJson(out, plan);
        break;
    }
    // A stream's error state stays set once a write fails, so one look at the end covers the whole
    // output. Nothing is flushed here.
    if (!out)
        return failure("could not write the code");
    return {};
}

} // namespace quillgrid
