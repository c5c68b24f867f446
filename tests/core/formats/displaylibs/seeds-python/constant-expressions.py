WIDTH = 5
HEIGHT = 8
FIRST = 30 + 2
LAST = ord('!')
FONT = (
    b'\x00\x00\x00\x00\x00'  # 0x20
    b'\x00\x00\x5f\x00\x00'  # 0x21 !
)
