// extended/macros.cpp (stub)
#include "extended/macros.h"

Macro* keyboard_macro = nullptr;

void InitMacros() {}
bool MacroIsReplaying() { return false; }
int  PlayKey() { return 0; }
bool MacroIsRecording() { return false; }
void RecordKey(int) {}
void StartMacro(Macro*) {}
void ResetMacros() {}
