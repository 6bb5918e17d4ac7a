/* Nested blocks indented by tabs, where a closing brace returns to the depth of the line that
   opened it. */
int f()
{
	if (x) {
		/* Two blocks are open, hence two tabs; the brace below is back at one. */
		y;
	}
}
/* Here the tab comes after text, and it stays a tab between the two letters. */
z	w
	v
