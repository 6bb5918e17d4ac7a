// display/screen_commands.cpp
// The four screen commands (stub while the real ones are written).
#include "core/commands.h"

void ClearAndRedraw() {}
void NextPage() {}
void PreviousPage() {}
void RedrawDisplay() {}
