/* The same line stands in b.c, so the text alone does not tell which file was reached. */
int f(void)
