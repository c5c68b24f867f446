font:
.db 0F8h, 24h, 22h, 24h, 0F8h  ; ab 
.db 0FEh, 92h, 92h, 92h, 6Ch  ; ‮�
