// core/definitions.h
#pragma once
#include <cstdint>

#include "text/settings.h"

// Everything the user can invoke is a named Definition in one of three
// tables; keys reach them through three 128-entry keymaps.  A command
// takes nothing and returns nothing: it reads the per-command state
// below and the "current" objects of the other subsystems.

using CommandRoutine = void (*)();

struct Macro;

enum DefinitionKind : uint8_t {
    KindCommand = 1,
    KindVariable = 2,
    KindMacro = 3,
};

struct Definition {
    const char*    name;      // null only on a table's end entry
    CommandRoutine routine;   // kind 1
    int16_t*       variable;  // kind 2: the variable's storage
    Macro*         macro;     // kind 3
    uint8_t        kind;
};

constexpr int keymap_size = 128;
using Keymap = Definition* [keymap_size];

extern Keymap main_keymap;
extern Keymap prefix1_keymap;  // after ESC or C-U
extern Keymap prefix2_keymap;  // after C-X

constexpr int command_table_capacity = 130;
constexpr int variable_table_capacity = 20;
constexpr int macro_table_capacity = 52;
constexpr int macro_table_limit = 20;  // "too many macros" when the count exceeds it

// command_table and variable_table end with an entry whose name is null;
// it is added like any other, so command_count and variable_count
// include it (120 and 18 after start-up).  macro_table has no end entry.
extern Definition command_table[command_table_capacity];
extern int        command_count;
extern Definition variable_table[variable_table_capacity];
extern int        variable_count;
extern Definition macro_table[macro_table_capacity];
extern int        macro_count;

enum CommandKind {
    KindOther = 0,
    KindArgument = 1,
    KindLineMotion = 2,
    KindKill = 3,
    KindYank = 4,
};

// Counts measure text, so they are 32-bit; flags stay 16-bit.
extern int32_t     repeat_count;
extern int16_t     argument_given;
extern int         command_kind;
extern int         last_command_kind;
extern Definition* last_definition;
extern int16_t     interactive_call;

void ResetDefinitionTables();
void ResetKeymapState();  // the keymaps empty, the per-command state as before a first command

void AddCommand(const char* name, CommandRoutine routine);
void AddVariable(const char* name, int16_t* variable);
void AddMacro(const char* name, Macro* macro);
void BuildDefinitionTables();

Definition* FindCommandByRoutine(CommandRoutine routine);
// What key is bound to in map, or null; a key's bits past the map's
// size are dropped.
Definition* LookUpKey(const Keymap map, int key);
// The one line that describe-command shows; null for what is no command.
const char* CommandDescription(const Definition* definition);
void        BindRoutine(Keymap map, int key, CommandRoutine routine);
void        ClearKeymap(Keymap map);
void        BindPrintingKeys(CommandRoutine routine);
void        ApplyModeBindings(const Modes& modes);
void        DispatchMainKey(int key);
void        RunDefinition(Definition* definition, int16_t interactive);
const char* CommandNamePrompt();
