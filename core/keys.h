// core/keys.h
#pragma once

// Keys by name.  A key is the seven-bit byte the keyboard sends (a
// command file's bytes and a macro's keys are the same), so the keymaps
// have 128 entries and a control key is its letter with the top three
// bits cleared: Ctrl('X') is C-X, Ctrl('@') the NUL that C-SPC sends.

constexpr int Ctrl(int letter) { return letter & 0x1f; }

constexpr int key_abort = Ctrl('G');
constexpr int key_tab = Ctrl('I');
constexpr int key_line_feed = Ctrl('J');
constexpr int key_return = Ctrl('M');
constexpr int key_escape = Ctrl('[');
constexpr int key_delete = 127;

constexpr int key_mask = 0x7f;  // what a key keeps of a byte read
// Inside a prompt, ESC and a key are read as one key with this bit set.
constexpr int key_meta = 0x80;
