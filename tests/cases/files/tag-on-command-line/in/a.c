/* A single header without a body, f at offset 4. */
int f(void)
