// text/abort.h
#pragma once

// The two ways a failing routine leaves.  An error takes one road back
// to the innermost command loop: AbortCommand and AbortWithReload
// throw a CommandUnwind, and only RunCommandLoop catches it.  A fatal
// condition ends the program through ExitEditor.  Every floor from the
// text up raises them, so they are declared here, below all of them;
// the command loop and start-up, which know the message line and the
// terminal, define them.

enum UnwindCode {
    UnwindFirst = 0,
    UnwindReload = 1,  // error; the working line is reloaded from its stored text
    UnwindError = 2,
    UnwindLeave = 3,   // exit-mirl: leave this command loop
};

struct CommandUnwind {
    int code;
};

[[noreturn]] void AbortCommand(const char* format, ...);
[[noreturn]] void AbortWithReload(const char* format, ...);
[[noreturn]] void Unwind(int code);  // no message, no bell
void              ConfirmOrAbort(const char* format, ...);

[[noreturn]] void ExitEditor(int failure);

// The normal exit with a last word, written once the terminal is reset:
// a terminal that keeps a screen of its own for the editor takes away
// whatever was written on that screen when it gives the shell's back.
[[noreturn]] void ExitEditorSaying(const char* text);

// The formatter's way out when formats nest too deep: "MIRLFORMAT" on
// the console and status 240, saving nothing (the swap file is still
// removed and the terminal modes restored).
[[noreturn]] void ExitFormatOverflow();
