/* The @ comes after five characters, "int f", and before the parenthesis. */
int f@(void)
