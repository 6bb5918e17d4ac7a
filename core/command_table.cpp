// core/command_table.cpp (stub)
#include "core/definitions.h"

Definition command_table[command_table_capacity];
int        command_count = 0;
Definition variable_table[variable_table_capacity];
int        variable_count = 0;
Definition macro_table[macro_table_capacity];
int        macro_count = 0;

void AddCommand(const char*, CommandRoutine) {}
void AddVariable(const char*, int16_t*) {}
void AddMacro(const char*, Macro*) {}
void BuildDefinitionTables() {}
Definition* FindCommandByRoutine(CommandRoutine) { return nullptr; }
