/* Identical to the line in a.c; only the file differs. */
int f(void)
