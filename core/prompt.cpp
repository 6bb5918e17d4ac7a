// core/prompt.cpp (stub)
#include "core/prompt.h"
#include "core/command_loop.h"

int16_t prompt_column = 0;
int16_t prompt_repeat = 1;

const char* ReadPromptLine(const char* default_text, const char*, ...)
{
    if (default_text == nullptr)
        AbortCommand("No default");
    return default_text;
}
int EditPromptLine(int, char*, int cursor, const char*, KeyReader) { return cursor; }
int ReadDirectKey() { return ReadRawChar() & 0x7f; }
