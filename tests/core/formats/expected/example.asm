; Fonts designed with 
; Tolvek! Quillgrid
; https://tolvek.example/quillgrid
fonts:
.db 00h, 00h, 00h, 00h, 00h  ; A
.db 7Eh, 11h, 11h, 11h, 7Eh  ; 