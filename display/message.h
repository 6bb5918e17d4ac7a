// display/message.h
#pragma once

#include "display/window.h"

// The message line and the mode lines.  A listing over the screen or
// into a buffer is in display/typeout.h.

constexpr int message_size = 100;  // 99 characters and the NUL

extern char message_text[message_size];
extern int  message_changed;

void        ResetMessageState();  // no message posted
void        Message(const char* text);
void        FormatMessage(const char* format, ...);
void        UpdateMessageLine();
void        RequestBell();
void        DrawModeLine(Window* window);
const char* ModifiedMark(Buffer* buffer);
