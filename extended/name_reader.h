// extended/name_reader.h
#pragma once
#include "core/definitions.h"

// Choosing a Definition by name, with completion (SPACE, ESC) and a
// listing of the candidates ('?').  Tables end with a null name, except
// the macro table, which ends at macro_count.

constexpr int name_line_size = 132;  // the prompt and the typed name

// The longest name the reader can take after the longest prompt that
// asks for a macro's name, so that every macro can be typed and
// completed: a macro file's longer names are refused.
constexpr int macro_name_limit = name_line_size - 1 - int(sizeof ": bind-macro-to-key " - 1);

void ResetNameReaderState();

// The entry of table whose name is name, or the only one it begins, or -1.
int MatchName(const Definition* table, const char* name);
// The index of the chosen entry, or -1: at the end of input, on a NUL,
// an empty name, or anything refused while a command file runs.
int ReadDefinitionName(const Definition* table, const char* prompt);
