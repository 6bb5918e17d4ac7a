// edit/insert.h
#pragma once
#include "text/buffer.h"

// Everything that puts text into a buffer comes through here.

void     InsertChars(int ch, char* text, int at, int32_t count, int size);
void     InsertChar(int ch);
void     InsertString(const char* text);
void     CopyIndentation(const char* text);
void     InsertNewline();
void     CopyWithLimit(char* destination, int at, const char* source);
Position InsertText(Line* from_line, int from_index, Line* to_line, int to_index,
                    Line* at_line, int at_index, Buffer* owner);
bool     IsBlank(const char* text);
