// core/prompt.h
#pragma once
#include <cstdint>

// Every question is asked on the message line through ReadPromptLine.

constexpr int prompt_answer_limit = 132;  // an answer holds at most 131 characters

extern int16_t prompt_column;  // cursor offset in the message text while a prompt is open; 0 otherwise
extern int16_t prompt_repeat;

constexpr int prompt_cancelled = -1;

using KeyReader = int (*)();

const char* ReadPromptLine(const char* default_text, const char* format, ...);
int         EditPromptLine(int key, char* answer, int cursor, const char* default_text, KeyReader reader);
int         ReadDirectKey();
