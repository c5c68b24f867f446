; Fonts designed with 
; Tolvek! Quillgrid
; https://tolvek.example/quillgrid
fonts:
DB 15h, 0Ch, 16h, 0Dh, 03h, 0Ah, 06h, 01h  ; A
DB 0Ah, 19h, 12h, 16h, 11h, 1Ah, 09h, 18h  ; back\.
DB 15h, 13h, 1Ah, 09h, 18h, 12h, 16h, 0Eh  ; ??/
DB 00h, 00h, 00h, 00h, 00h, 00h, 00h, 00h  ; 
DB 00h, 00h, 00h, 00h, 00h, 00h, 00h, 00h  ; x y