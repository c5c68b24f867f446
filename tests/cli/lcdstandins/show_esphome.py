"""Shows screen SCREEN of the ESPHome display entry the lcd command wrote as the bytes a module
would receive ("I 01" an instruction, "D 41" data): its user_characters loaded into CGRAM, then
the lambda's it.print(column, row, "...") lines of that screen, the C strings read as a C
compiler reads them.

    python3 show_esphome.py LCD.yaml SCREEN
"""
import re
import sys

import yaml

ROW_STARTS = (0x00, 0x40, 0x14, 0x54)
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"\s*')


def c_string(text):
    """The bytes of adjacent C string literals holding only \\xNN, \\\\, \\" and \\? escapes."""
    out = bytearray()
    for literal in LITERAL.findall(text):
        at = 0
        while at < len(literal):
            if literal[at] != "\\":
                out += literal[at].encode("latin-1")
                at += 1
            elif literal[at + 1] == "x":
                digits = re.match(r"[0-9A-Fa-f]+", literal[at + 2:]).group(0)
                out.append(int(digits, 16))
                at += 2 + len(digits)
            else:
                assert literal[at + 1] in '\\"?', literal
                out += literal[at + 1].encode("latin-1")
                at += 2
    return bytes(out)


def main():
    document = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
    display = document["display"][0]
    screen = int(sys.argv[2])
    lines = ["I 01"]
    for character in display.get("user_characters", []):
        assert len(character["data"]) == 8
        lines.append("I %02x" % (0x40 | character["position"] << 3))
        lines += ["D %02x" % row for row in character["data"]]
    # One screen: every print; several: the prints between "case SCREEN:" and its break.
    lambda_text = display["lambda"]
    if "switch" in lambda_text:
        lambda_text = lambda_text.split("case %d:" % screen)[1].split("break;")[0]
    for column, row, text in re.findall(r"it\.print\((\d+), (\d+), (.*)\);", lambda_text):
        lines.append("I %02x" % (0x80 | ROW_STARTS[int(row)] + int(column)))
        lines += ["D %02x" % byte for byte in c_string(text)]
    print("\n".join(lines))


main()
