// platform/keyboard.h
#pragma once

// Keys arrive as bytes, from the terminal in raw mode: standard input
// when it is a terminal, else the process's own terminal (/dev/tty).

// Chooses where keys come from; false when there is no terminal at all.
bool KeyboardFindTerminal();
int  KeyboardDescriptor();  // where keys are read from (standard input until chosen)
// Test switch: keys come from standard input whatever it is, so a test
// can type them through a pipe.  Off unless a test sets it.
extern bool keys_from_standard_input;

void KeyboardOpen();      // raw mode when the keyboard is a terminal
void KeyboardRestore();   // reached from every way out, signals included
bool KeyWaiting();        // never blocks
int  KeyboardReadByte();  // -1 at the end of input or on hang-up
// Waits up to milliseconds on the monotonic clock, without spinning,
// and ends at once when a byte (or a termination request) arrives;
// true when one did.
bool KeyWaitingWithin(int milliseconds);
// The same wait at the point where the editor would wait for a key:
// what was drawn is shown first and the wait counts as idle.
bool KeyboardWaitForKey(int milliseconds);

// Bytes read from standard input so far (the idle report's figure).
long KeyboardBytesRead();

// Run by the key wait when a stop was asked for from outside, before
// the process stops: the terminal is to be given back as the shell had it.
extern void (*keyboard_stop_routine)();
// Run by the key wait after the process was stopped from outside and
// resumed: whatever the shell wrote is still on the screen.
extern void (*keyboard_resume_routine)();
// Run by the key wait after the terminal changed size, and after a
// resume (the size may have changed meanwhile).  False while the
// terminal is too small to be used: no key is read until the next
// change of size makes the routine say true.
extern bool (*keyboard_resize_routine)();
void ResetKeyboardHooks();  // no resume or resize routine, no bytes held from an earlier input, the test switch off
