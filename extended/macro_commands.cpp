// extended/macro_commands.cpp
// The commands that record, replay, name and keep keyboard macros.
#include <string>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/message.h"
#include "extended/macro_file.h"
#include "extended/macros.h"
#include "extended/name_reader.h"
#include "text/abort.h"

namespace {

// Looks only in main_keymap. An unbound key, or one bound to something other than a command, gives
// false.
bool MainKeyRuns(int key, CommandRoutine routine)
{
    const Definition* d = LookUpKey(main_keymap, key);
    return d != nullptr && d->kind == KindCommand && d->routine == routine;
}

std::string AskForName()
{
    return ReadPromptLine(nullptr, "%s", CommandNamePrompt());
}

}  // namespace

void StartRemembering()
{
    // RecordingFailure empties the keyboard macro and clears its flags before aborting, so a
    // second start loses the keys recorded so far.
    if (MacroIsRecording())
        RecordingFailure("remember", "remember");
    keyboard_macro->flags |= MacroRecording;
    keyboard_macro->length = 0;
    keyboard_macro->position = 0;
    FormatMessage("%s", "Remembering...");
}

void StopRemembering()
{
    if (!MacroIsRecording())
        return;
    FormatMessage("%s", "Keyboard macro defined");
    Macro* m = keyboard_macro;
    // With four keys recorded, the last two being a prefix and its second key, the length drops
    // from 4 to 2; a single key bound to StopRemembering drops it by 1.
    m->flags &= ~MacroRecording;
    // The keys that asked for the end are not part of the macro.
    if (m->length >= 2 && (MainKeyRuns(m->body[m->length - 2], Prefix1) ||
                           MainKeyRuns(m->body[m->length - 2], Prefix2)))
        m->length -= 2;
    else if (m->length >= 1 && MainKeyRuns(m->body[m->length - 1], StopRemembering))
        m->length -= 1;
}

// StartMacro only pushes the macro on the stack; its keys are run later, as PlayKey hands them
// out.
void ExecuteKeyboardMacro() { StartMacro(keyboard_macro); }

void ExecuteMacro()
{
    int index = ReadDefinitionName(macro_table, CommandNamePrompt());
    if (index < 0 || macro_table[index].macro == nullptr)
        return;
    StartMacro(macro_table[index].macro);
}

void NameKeyboardMacro()
{
    const Macro* k = keyboard_macro;
    if (k->length == 0)
        AbortCommand("Define it first!");
    if (k->flags & (MacroRecording | MacroReplaying))
        AbortCommand("Can't name while defining/executing");
    std::string name = AskForName();
    Macro* found = FindMacroByName(name.c_str());
    // InitMacros enters the keyboard macro in the table too, so the lookup can find it.
    // RedefineMacro would release its name, which is a static array and not an allocated block.
    if (found == keyboard_macro)
        AbortCommand("Can't name it that!");
    if (found != nullptr) {
        // A macro feeding keys right now keeps its body until it ends.
        if (found->flags & MacroReplaying)
            AbortCommand("Can't name while defining/executing");
        // The new copies are made before the old blocks are released, so running out of memory
        // leaves the named macro as it was.
        if (!RedefineMacro(found, name.c_str(), k->length, k->capacity, k->body))
            AbortCommand("out of memory");
        return;
    }
    if (macro_count > macro_table_limit)
        AbortCommand("too many %s", "macros");
    Macro* m = NewMacro(name.c_str(), k->length, k->capacity, k->body);
    if (m == nullptr)
        AbortCommand("out of memory");
    // The entry gets the record's own copy of the name, since the local string ends with this
    // call.
    AddMacro(m->name, m);
}

void WriteMacrosToFile()
{
    std::string name = AskForName();
    WriteMacroFile(name.c_str());
}

// Records are entered without the lookup NameKeyboardMacro makes, so a name already in use does
// not redefine its macro.
void ReadMacrosFromFile()
{
    std::string name = AskForName();
    ReadMacroFile(name.c_str());
}
