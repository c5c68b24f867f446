# u8g2_font_x[] u8x8_font_x[]
A=[0]
A=[0]
