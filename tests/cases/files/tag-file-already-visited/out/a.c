/* Two marks are added to the input's line: the @ after f and an X at the end. */
int f@(void)X
