// extended/named_commands.cpp
// Commands reached and run by name.
#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "extended/name_reader.h"

// Not built yet: these commands only ring the bell.

void Apropos() { RequestBell(); }
void BindMacroToKey() { RequestBell(); }
void BindToKey() { RequestBell(); }
void BufferPosition() { RequestBell(); }
void DescribeCommand() { RequestBell(); }
void DescribeKey() { RequestBell(); }
void SetQuoteCharacters() { RequestBell(); }
void Source() { RequestBell(); }
void Unbound() { RequestBell(); }

// A command named at the keyboard reads its own questions straight from
// the keyboard; one named in a command file reads them from the file.
void ExecuteExtendedCommand()
{
    int chosen = ReadDefinitionName(command_table, ": ");
    if (chosen >= 0)
        RunDefinition(&command_table[chosen], sourcing == 0 ? 1 : 0);
}
