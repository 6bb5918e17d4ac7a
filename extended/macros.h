// extended/macros.h
#pragma once
#include <cstdint>

// Keyboard macros work at the key reader: recorded keys are the keys
// ReadKey took from the keyboard, and replay feeds keys back through it.

struct Macro {
    int     length;
    int     capacity;
    int     position;
    int     flags;        // MacroRecording, MacroReplaying
    int32_t repetitions;
    char*   name;
    char*   body;         // from PlatformAllocate; capacity bytes
};

enum MacroFlags {
    MacroRecording = 1,
    MacroReplaying = 2,
};

constexpr int macro_stack_size = 52;
constexpr int macro_growth = 16;  // the body grows by this many bytes

extern Macro* keyboard_macro;
extern Macro* macro_stack[macro_stack_size];
extern int    macro_stack_top;  // -1 when nothing replays

void ResetMacroState();
void InitMacros();
bool MacroIsReplaying();
int  PlayKey();
bool MacroIsRecording();
void RecordKey(int key);
void StartMacro(Macro* macro);
void ResetMacros();  // stops every macro: none replays or records

// The first entry of macro_table whose name is exactly name, or null.
Macro* FindMacroByName(const char* name);
// A record owned here until the state is reset: a copy of name, a body
// of capacity bytes starting with length bytes of body.  Null when
// memory runs out, nothing kept.
Macro* NewMacro(const char* name, int length, int capacity, const char* body);
// Gives a record made by NewMacro a new name and body in place; false
// (the record untouched) when memory runs out.
bool   RedefineMacro(Macro* macro, const char* name, int length, int capacity, const char* body);
void   FreeMacro(Macro* macro);  // one NewMacro made and nobody entered

// Stops and empties the keyboard macro, then aborts with
// "Can't <action> recursively; no longer <state>ing".
[[noreturn]] void RecordingFailure(const char* action, const char* state);
