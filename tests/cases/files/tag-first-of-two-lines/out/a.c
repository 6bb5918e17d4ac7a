/* The @ is in this file, after f, and b.c has none. */
int f@(void)
