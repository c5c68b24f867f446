/* 	[1m */
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2, 3}; 	
const char f[] = {1, 2






























































































































































































































































