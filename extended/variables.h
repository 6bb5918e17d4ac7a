// extended/variables.h
#pragma once
#include <cstdint>
#include "core/definitions.h"
#include "text/settings.h"

// The variables by name: their entries in variable_table and the
// reading of a value for `set`.  Their values are in text/settings.h.

void AddVariables();  // the seventeen, in table order
int16_t ReadVariableValue(const char* prompt);  // "on", "off" or a number, held to 16 bits
