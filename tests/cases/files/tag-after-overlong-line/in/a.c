/* A lone header of f with no body, text enough for a search to land on. */
int f(void)
