int main(void)
{
	if (a) {
		return f(x, (y));   /* a long comment past the margin */
	}[[20[201
}
