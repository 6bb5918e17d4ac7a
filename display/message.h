// display/message.h
#pragma once

#include "display/window.h"

// The message line, mode lines and typeout.

constexpr int message_size = 100;  // 99 characters and the NUL

extern char message_text[message_size];
extern int  message_changed;

void        Message(const char* text);
void        FormatMessage(const char* format, ...);
void        UpdateMessageLine();
void        RequestBell();
void        DrawModeLine(Window* window);
const char* ModifiedMark(Buffer* buffer);

enum TypeoutResult {
    TypeoutGoOn = 0,
    TypeoutAborted = 1,
    TypeoutOtherKey = 2,
};

void TypeoutBegin(bool keep_keys);
void TypeoutToBuffer(const char* buffer_name, bool clear);
int  TypeoutLine(const char* text);
void TypeoutEnd();
void ClearRows(int first_row, int last_row);
