/* The @ stands right after f, where a forward match of "int f" ends. */
int f@(void)
