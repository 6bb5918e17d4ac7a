// display/typeout.h
#pragma once

// A listing: lines written over the current window a page at a time,
// or into a buffer shown in another window.  Begin (or ToBuffer), one
// TypeoutLine per line, then TypeoutEnd.

// What TypeoutLine reports after a page's pause; the key that ended it
// other than a space runs as the next command unless the listing keeps
// its keys.
enum TypeoutResult {
    TypeoutGoOn = 0,
    TypeoutAborted = 1,   // C-G, DEL or the end of input: stop listing
    TypeoutOtherKey = 2,
};

void ResetTypeoutState();  // no listing running
void TypeoutBegin(bool keep_keys);
void TypeoutToBuffer(const char* buffer_name, bool clear);
// A listing: into a scratch buffer of that name when use-temporary-buffers
// is on (true), else over the window (false).
bool TypeoutListing(const char* buffer_name, bool clear);
int  TypeoutLine(const char* text);
void TypeoutEnd();

// After the screen was laid out again for a new size: a listing on the
// screen goes on at the top of the current window, and its pause, if it
// is waiting at one, shows again.
void TypeoutScreenChanged();
void TypeoutShowPause();
