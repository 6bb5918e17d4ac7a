/* The escape is two characters in the source but one in the string: four are written between the
   quotes, and the length is 3. */
x = "a\nb";
