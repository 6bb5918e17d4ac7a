char *names[] = { // some
char *names[] = { // all of them
