/* Same as the input, with no @: the one in a.c is the only one. */
int f(void)
