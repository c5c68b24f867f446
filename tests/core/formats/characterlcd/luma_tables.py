# Prints the HD44780 ROMs as python3-luma.lcd draws them, read through luma's own font loader:
# one line a code, "ROM CODE PIXELS CHARACTERS", PIXELS the 8 rows of 5 from the top ('#' lit),
# CHARACTERS the UTF-8 hex of each character luma draws with that code (ASCII codes as
# themselves), comma-separated, "-" for none.
import sys

sys.path.insert(0, "/usr/lib/python3/dist-packages")
from luma.core.bitmap_font import embedded_fonts  # noqa: E402
from luma.lcd.const import hd44780  # noqa: E402

fonts = embedded_fonts(hd44780.FONTDATA)
for name in ("A00", "A02"):
    font = fonts.load(name)
    for code in range(256):
        pixels = "." * 40
        index = font.mappings.get(code + font.PUA_SPACE)
        if index is not None:
            image = font.metrics[index]["img"]
            assert image.size == (5, 8)
            pixels = "".join("#" if image.getpixel((x, y)) else "." for y in range(8) for x in range(5))
        characters = [chr(u) for u, i in font.mappings.items()
                      if i == index and u < font.PUA_SPACE and index is not None]
        if 0x20 <= code < 0x7F:
            characters.append(chr(code))
        print(name, "%02X" % code, pixels,
              ",".join(c.encode("utf-8").hex() for c in characters) or "-")
