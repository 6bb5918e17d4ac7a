// core/keymaps.cpp (stub)
#include "core/definitions.h"
#include "core/commands.h"

Keymap main_keymap;
Keymap prefix1_keymap;
Keymap prefix2_keymap;
int32_t     repeat_count = 1;
int16_t     argument_given = 0;
int         command_kind = KindOther;
int         last_command_kind = KindOther;
Definition* last_definition = nullptr;
int16_t     interactive_call = 0;

void BindRoutine(Keymap, int, CommandRoutine) {}
void ClearKeymap(Keymap) {}
void BindPrintingKeys(CommandRoutine) {}
void ApplyModeBindings(const Modes&) {}
void DispatchMainKey(int) {}
void RunDefinition(Definition*, int16_t) {}
const char* CommandNamePrompt() { return ": "; }
void Prefix1() {}
void Prefix2() {}
void FourTimes() {}
void Vt100ArrowKeys() {}
void InitBindings() {}
