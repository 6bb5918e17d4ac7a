// core/command_loop.h
#pragma once
#include <cstdint>

#include "text/abort.h"

// Keys come from the keyboard, a command file being sourced or a
// keyboard macro being replayed.  Every error takes one road back to
// the innermost command loop (text/abort.h), which catches it.

constexpr int typeahead_size = 20;

using KeySource = int (*)();

extern int         last_key;
// The byte the last key came from, before it was cut to seven bits: a
// UTF-8 character's lead byte for the whole-key reader.
extern int         last_byte_read;
extern int         pending_key;  // -1 when empty
extern KeySource   key_source;
extern int16_t     input_waiting;
extern int16_t     error_displayed;
extern int16_t     recursive_edit_depth;
extern int16_t     sourcing;
extern int         command_file;  // descriptor of the file `source` runs, 0 for none

// Raw input not yet taken: refilled only when empty, one key from the
// keyboard or up to 20 bytes of a command file at a time.
extern unsigned char typeahead[typeahead_size];
extern int           typeahead_next;   // index of the next byte
extern int           typeahead_count;  // bytes left from there

// Keys from the keyboard, nothing typed ahead or pending, no command
// file, no recursive edit, the screen trusted.
void ResetCommandLoopState();

int  ReadKeyboardChar();
int  ReadRawChar();   // -1 at the end of a command file
// The next input byte as a key, macros aside: from the typeahead, the
// command file or the keyboard.  A command file that ends here, in the
// middle of a command, ends the command and the file (AbortCommand).
int  ReadInputKey();
int  PushBackChar(int ch);
int  InputPending();
// Between the steps of a long piece of work (a replay of many
// repetitions): a termination request ends the editor, and a C-G typed
// meanwhile aborts, taking with it the keys typed ahead of it; those
// after it stay for the commands that follow.
void StopOnTypedAbort();
int  ReadKey();
int  NextCommandKey();
void RunCommandLoop(bool first_time);
void EnterRecursiveEdit();
