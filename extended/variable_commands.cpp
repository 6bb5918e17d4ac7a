// extended/variable_commands.cpp
#include "core/commands.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void Print() { RequestBell(); }
void Set() { RequestBell(); }
