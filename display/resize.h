// display/resize.h
#pragma once

// An ANSI terminal may change size while the editor runs.  The key wait
// comes here when the terminal says so (and after a stop from outside):
// the new size is taken, the windows laid out again and the whole screen
// repainted before the next key is read, whatever was under way (a
// question, a listing's pause, a macro being defined).  True when keys
// may be read; false while the terminal is too small to show the editor,
// which then shows a notice and waits for the next size.  The H19 keeps
// its 80 by 25.
bool AdoptConsoleSize();

void ResetResizeState();
