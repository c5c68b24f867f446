"""Draws a text with luma on an SSD1306 and prints the frame the driver sends the module.

    luma_ssd1306.py FONT.bdf HEIGHT TEXT

The BDF font becomes a PIL font (FONT.pil beside it); luma.core's terminal writes TEXT on a
luma.oled ssd1306 of 128 x HEIGHT, wrapping lines as it does. The bytes of the last frame sent
(page by page, a byte a column, bit 0 the top pixel) are printed as HEIGHT lines of 128 '#'
(lit) and '.'. Exits 77 when PIL or luma is missing.
"""
import sys

try:
    from PIL import BdfFontFile, ImageFont
    from luma.core.virtual import terminal
    from luma.oled.device import ssd1306
except ImportError as missing:
    print(missing, file=sys.stderr)
    sys.exit(77)


class Wire:
    """A serial interface that keeps the last data it was sent."""

    def __init__(self):
        self.sent = b""

    def command(self, *commands):
        pass

    def data(self, data):
        self.sent = bytes(data)

    def cleanup(self):
        pass


def main():
    bdf, height, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    pil = bdf.rsplit(".", 1)[0] + ".pil"
    with open(bdf, "rb") as source:
        BdfFontFile.BdfFontFile(source).save(pil)
    wire = Wire()
    device = ssd1306(wire, width=128, height=height)
    screen = terminal(device, ImageFont.load(pil), animate=False)
    screen.puts(text)
    screen.flush()
    if len(wire.sent) != 128 * height // 8:
        sys.exit("the driver sent %d bytes" % len(wire.sent))
    for y in range(height):
        print("".join("#" if wire.sent[y // 8 * 128 + x] >> y % 8 & 1 else "."
                      for x in range(128)))


main()
