int f()
{
	if (x) {
