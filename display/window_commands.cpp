// display/window_commands.cpp
// The window commands (stub while the real ones are written).
#include "core/commands.h"

void DeleteCurrentWindow() {}
void DeleteOtherWindows() {}
void FindFileInOtherWindow() {}
void GrowWindow() {}
void NextWindow() {}
void NumberLinesInWindow() {}
void PageNextWindow() {}
void PreviousWindow() {}
void ScrollDown() {}
void ScrollUp() {}
void ShrinkWindow() {}
void SplitCurrentWindow() {}
