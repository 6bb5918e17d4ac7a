/* The header of g comes first, and the @ falls past the closing parenthesis of f on the second
   line. */
int g(void)
int f(void)@
