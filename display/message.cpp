// display/message.cpp
// Message line and mode lines (stub while the real ones are written).
#include "display/message.h"

char message_text[message_size] = "";
int  message_changed = 0;

void        Message(const char*) {}
void        FormatMessage(const char*, ...) {}
void        UpdateMessageLine() {}
void        RequestBell() {}
void        DrawModeLine(Window*) {}
const char* ModifiedMark(Buffer*) { return ""; }
