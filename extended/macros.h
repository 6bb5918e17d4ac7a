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
    char*   body;
};

enum MacroFlags {
    MacroRecording = 1,
    MacroReplaying = 2,
};

extern Macro* keyboard_macro;

void InitMacros();
bool MacroIsReplaying();
int  PlayKey();
bool MacroIsRecording();
void RecordKey(int key);
void StartMacro(Macro* macro);
void ResetMacros();
