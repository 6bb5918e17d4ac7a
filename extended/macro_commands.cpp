// extended/macro_commands.cpp
#include "core/commands.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void ExecuteKeyboardMacro() { RequestBell(); }
void ExecuteMacro() { RequestBell(); }
void NameKeyboardMacro() { RequestBell(); }
void ReadMacrosFromFile() { RequestBell(); }
void StartRemembering() { RequestBell(); }
void StopRemembering() { RequestBell(); }
void WriteMacrosToFile() { RequestBell(); }
