"""Shows screen SCREEN of the RPLCD code CODE.py that the lcd command wrote, on a stand-in
CharLCD that writes the bytes the module would receive ("I 01" an instruction, "D 41" data)
to standard output.

    python3 show.py CODE.py SCREEN
"""
import importlib.util
import sys

ROW_STARTS = (0x00, 0x40, 0x14, 0x54)


class CharLCD:
    """The RPLCD calls the lcd command's code makes, as RPLCD documents them."""

    def __init__(self, out):
        self._out = out
        self._pos = (0, 0)

    def command(self, value):
        assert 0 <= value <= 0xFF
        self._out.write("I %02x\n" % value)

    def write(self, value):
        assert isinstance(value, int) and 0 <= value <= 0xFF, value
        self._out.write("D %02x\n" % value)

    def clear(self):
        self.command(0x01)
        self._pos = (0, 0)

    def create_char(self, location, bitmap):
        assert 0 <= location <= 7 and len(bitmap) == 8
        self.command(0x40 | location << 3)
        for row in bitmap:
            assert 0 <= row <= 0x1F
            self.write(row)
        self.cursor_pos = self._pos

    @property
    def cursor_pos(self):
        return self._pos

    @cursor_pos.setter
    def cursor_pos(self, value):
        row, col = value
        self._pos = (row, col)
        self.command(0x80 | ROW_STARTS[row] + col)


def main():
    found = importlib.util.spec_from_file_location("quillgrid_lcd", sys.argv[1])
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    module.quillgrid_show(CharLCD(sys.stdout), int(sys.argv[2]))


main()
