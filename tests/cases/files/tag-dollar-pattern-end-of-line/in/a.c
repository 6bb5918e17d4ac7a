/* A declaration and a definition of f that differ only in the semicolon, so a match tied to the
   line's end can tell them apart. */
int f(void);
/* The 11 characters of "int f(void)" end this line; above, a twelfth follows them. */
int f(void)
{
}
