init:   .db 0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3
Font
    addwf   PCL, F
    retlw   0x3E    ; 0
    RETLW   B'01010001'
    DT 0x49, 0x45, 00111110b
CharA   retlw H'70'
    retlw D'136'
    retlw 10001000b
char_B: .db 11110b, 10001b, 10001b, 11110b, 10001b, 10001b, 11110b
