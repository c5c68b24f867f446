"""Shows screen SCREEN of the JSON the lcd command wrote as the bytes a module would receive
("I 01" an instruction, "D 41" data): the screen's slots loaded with their rows, then each
line from its first column.

    python3 show_json.py PLAN.json SCREEN
"""
import json
import sys

ROW_STARTS = (0x00, 0x40, 0x14, 0x54)


def main():
    plan = json.load(open(sys.argv[1], encoding="utf-8"))
    screen = plan["screens"][int(sys.argv[2])]
    out = []
    out.append(0x101)
    # Screens that share their slots load every slot; the others name theirs.
    for index in screen.get("definitions", range(len(plan["slots"]))):
        slot = plan["slots"][index]
        out.append(0x100 | 0x40 | slot["slot"] << 3)
        out.extend(slot["rows"])
    for row, codes in enumerate(screen["lines"]):
        out.append(0x100 | 0x80 | ROW_STARTS[row])
        out.extend(codes)
    for value in out:
        print("I %02x" % (value & 0xFF) if value & 0x100 else "D %02x" % value)


main()
