// platform/keyboard.h
#pragma once

// Keys arrive as bytes: from the terminal in raw mode when standard
// input is one, else from standard input as it is, so the editor can
// be scripted.

void KeyboardOpen();      // raw mode when standard input is a terminal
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

// Run by the key wait after the process was stopped from outside and
// resumed: whatever the shell wrote is still on the screen.
extern void (*keyboard_resume_routine)();
void ResetKeyboardHooks();  // no resume routine, no bytes held from an earlier input
