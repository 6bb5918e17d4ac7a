// core/prompt.h
#pragma once
#include <cstdint>

// Every question is asked on the message line through ReadPromptLine.

constexpr int prompt_answer_limit = 132;  // an answer holds at most 131 characters

extern int16_t prompt_column;  // cursor offset in the message text while a prompt is open; 0 otherwise
extern int16_t prompt_repeat;

constexpr int prompt_cancelled = -1;  // what EditPromptLine returns for C-G

using KeyReader = int (*)();

void ResetPromptState();  // no question open

// The answer (valid until the next question), or default_text itself
// when the answer is empty; never returns on C-G ("Aborted") or on an
// empty answer without default ("No default").  format is the prompt.
const char* ReadPromptLine(const char* default_text, const char* format, ...);
// Applies one editing key (bit 7 set for ESC and a key) to the answer
// at the cursor; the new cursor, or prompt_cancelled.  The name reader
// of execute-extended-command shares it.
int         EditPromptLine(int key, char* answer, int cursor, const char* default_text, KeyReader reader);
// A key straight from the keyboard: no macro plays it or records it.
int         ReadDirectKey();
