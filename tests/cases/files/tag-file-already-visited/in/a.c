/* One header, in which "int f" occurs just once. */
int f(void)
