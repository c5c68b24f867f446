# Fonts designed with 
# Tolvek! Quillgrid
# https://tolvek.example/quillgrid
# For MicroPython's framebuf: glyph FIRST + i is FONT[5 * i:5 * i + 5], a 5 x 8
# framebuf.MONO_VLSB buffer (a column a byte, bit 0 the top row).
WIDTH = 5
HEIGHT = 8
FIRST = 60
LAST = 70
FONT = (
    b'\x00\x18\x24\x42\x00'  # 0x3C <
    b'\x28\x28\x28\x28\x00'  # 0x3D =
    b'\x00\x42\x24\x18\x00'  # 0x3E >
    b'\x00\x04\x52\x0C\x00'  # 0x3F ?
    b'\x3C\x42\x99\xA5\x1E'  # 0x40 @
    b'\x7C\x12\x12\x7C\x00'  # 0x41 A
    b'\x7E\x4A\x4A\x34\x00'  # 0x42 B
    b'\x3C\x42\x42\x24\x00'  # 0x43 C
    b'\x7E\x42\x42\x3C\x00'  # 0x44 D
    b'\x7E\x4A\x4A\x42\x00'  # 0x45 E
    b'\x7E\x0A\x0A\x02\x00'  # 0x46 F
)
