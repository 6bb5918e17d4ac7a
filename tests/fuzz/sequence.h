// tests/fuzz/sequence.h
#pragma once
#include <string>
#include <vector>

// A key sequence is a list of units.  A unit of keys is one command
// with everything it reads (a prefix and its key, a count and its
// command, a question and its answer), so taking units away, as the
// minimiser does, never leaves half a command to swallow the keys after
// it.  Between units the sequence says where to wait for the editor to
// be idle and where to check its screen against a full redraw.
enum UnitKind {
    UnitKeys,   // type `keys` at once, after whatever came before
    UnitWait,   // wait until the editor has read everything and is idle
    UnitCheck,  // close whatever is open, then compare the screen with a redraw
    UnitResize, // wait until idle, then give the terminal the size in `keys` ("COLSxROWS")
};

struct Unit {
    UnitKind kind = UnitKeys;
    std::string keys;
};

struct Terminal {
    std::string type;  // the TERM value
    int columns = 80;
    int rows = 25;
    std::string lang;  // LANG for the editor ("C.UTF-8" for UTF-8 text); empty: the C locale
};

// A file the sequence writes into its directory before the editor
// starts: a command file, a macro file, a tags file.
struct SequenceFile {
    std::string name;
    std::string contents;
};

struct Sequence {
    long index = 0;                 // its place in the run; with the seed, it makes the sequence
    std::vector<std::string> args;  // the editor's command line
    Terminal terminal;
    std::vector<Unit> units;
    std::vector<SequenceFile> files;
    // Undo everything at the end and compare with the text as read: only
    // for sequences whose commands leave files and buffers alone.
    bool undo_all = false;
    // Keys typed in the same burst as the closing C-X C-C.
    std::string exit_typeahead;
};

// The keys a check types before it looks, chosen so that whatever the
// sequence left open is closed and the message line is empty (see
// sequence.cpp), and the key that draws the screen again from nothing.
extern const char* const closing_keys;
extern const char* const redraw_keys;

// A unit's keys in the key-script syntax of tests/cases: "C-X", "ESC",
// "RET"..., and printable runs as quoted strings.
std::string KeyTokens(const std::string& keys);

// The whole list of units as a key script, one line per burst; a check
// becomes its keys with WAITs and a comment on what it compares.
std::string RenderScript(const std::vector<Unit>& units);

// "vt100 40x10", as a case's `term` file has it.
std::string DescribeTerminal(const Terminal& terminal);
