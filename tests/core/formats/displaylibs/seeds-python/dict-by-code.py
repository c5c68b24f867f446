FONT = {
    65: bytes([0x7C, 0x12, 0x11, 0x12, 0x7C]),
    0x42: b'\x7f\x49\x49\x49\x36',
    0o103: bytearray(b'>AAA"'),
}
