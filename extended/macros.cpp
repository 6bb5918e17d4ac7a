// extended/macros.cpp
// The state behind keyboard macros: the one keyboard macro that is
// recorded into, and the stack of macros being replayed.  The macro on
// top of the stack supplies ReadKey's keys until it has run its
// repetitions; then the keys come from below it again.
#include "extended/macros.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "platform/memory.h"

Macro* keyboard_macro;
Macro* macro_stack[macro_stack_size];
int    macro_stack_top;

namespace {

char keyboard_macro_name[] = "keyboard-macro";

}  // namespace

// No keyboard macro until InitMacros makes it, and nothing replaying.
void ResetMacroState()
{
    if (keyboard_macro != nullptr) {
        PlatformRelease(keyboard_macro->body);
        PlatformRelease(keyboard_macro);
    }
    keyboard_macro = nullptr;
    for (Macro*& entry : macro_stack)
        entry = nullptr;
    macro_stack_top = -1;
}

void InitMacros()
{
    if (keyboard_macro == nullptr) {
        keyboard_macro = static_cast<Macro*>(PlatformAllocate(sizeof(Macro)));
        char* body = static_cast<char*>(PlatformAllocate(macro_growth));
        if (keyboard_macro == nullptr || body == nullptr)
            AbortCommand("out of memory");
        keyboard_macro->capacity = macro_growth;
        keyboard_macro->name = keyboard_macro_name;
        keyboard_macro->body = body;
    }
    AddMacro(keyboard_macro->name, keyboard_macro);
    ResetMacros();
}

bool MacroIsReplaying()
{
    return macro_stack_top >= 0 && (macro_stack[macro_stack_top]->flags & MacroReplaying) != 0;
}

bool MacroIsRecording()
{
    return keyboard_macro != nullptr && (keyboard_macro->flags & MacroRecording) != 0;
}

void RecordingFailure(const char* action, const char* state)
{
    keyboard_macro->flags = 0;
    keyboard_macro->length = 0;
    keyboard_macro->position = 0;
    AbortCommand("Can't %s recursively; no longer %sing", action, state);
}

void RecordKey(int key)
{
    Macro* m = keyboard_macro;
    if (m->length >= m->capacity) {
        void* grown = PlatformResize(m->body, size_t(m->capacity + macro_growth));
        if (grown == nullptr)
            RecordingFailure("malloc", "remember");
        m->body = static_cast<char*>(grown);
        m->capacity += macro_growth;
    }
    m->body[m->position] = char(key);
    m->position++;
    m->length++;
}

void StartMacro(Macro* macro)
{
    if (macro->flags & MacroRecording)
        RecordingFailure("define", "remember");
    if (macro->flags & MacroReplaying)
        RecordingFailure("execute", "execut");
    if (macro_stack_top + 1 >= macro_stack_size)
        AbortCommand("The impossible with macros just happened");
    macro_stack[++macro_stack_top] = macro;
    macro->position = 0;
    // A count of 0 or less would never count down to exactly 0; it
    // replays the macro once, as if no count had been given.
    macro->repetitions = repeat_count > 0 ? repeat_count : 1;
    macro->flags |= MacroReplaying;
}

int PlayKey()
{
    Macro* m = macro_stack[macro_stack_top];
    if (m->position >= m->length) {
        m->position = 0;
        // An empty macro yields nothing however often it runs, so it is
        // dropped at once rather than counted down one call at a time.
        if (--m->repetitions == 0 || m->length == 0) {
            m->flags &= ~MacroReplaying;
            macro_stack_top--;
        }
        return key_source();
    }
    return static_cast<unsigned char>(m->body[m->position++]);
}

void ResetMacros()
{
    for (; macro_stack_top >= 0; macro_stack_top--) {
        macro_stack[macro_stack_top]->position = 0;
        macro_stack[macro_stack_top]->flags = 0;
    }
    if (keyboard_macro != nullptr) {
        keyboard_macro->position = 0;
        keyboard_macro->flags = 0;
    }
}
