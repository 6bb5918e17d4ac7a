/* Since foobar begins with foo, "int foo" alone would match the first line; "int foo(" fits only
   the second, and the @ follows it. */
int foobar(void)
int foo(@void)
