/* Both lines contain "int f", so a match needs the line's start or the parenthesis to pass over
   the variable. */
static int f_calls;
int f(void)
