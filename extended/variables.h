// extended/variables.h
#pragma once
#include <cstdint>
#include "core/definitions.h"

// The seventeen variables.  The seven mode words of the current buffer
// live in current_modes; the other ten are global.

extern Modes current_modes;
extern Modes default_modes;

extern int16_t allow_s_and_q;
extern int16_t files_should_end_with_newline;
extern int16_t internal_tabstop;
extern int16_t make_all_at_once;
extern int16_t physical_tabstop;
extern int16_t right_margin;
extern int16_t scroll_step;
extern int16_t use_temporary_buffers;
extern int16_t visible_bell;
extern int16_t write_files_on_make;

void ResetVariables();
void AddVariables();  // the seventeen, in table order
int16_t ReadVariableValue(const char* prompt);  // "on", "off" or a number, held to 16 bits

// The characters the bracket matching takes as quotes; empty turns the
// check off.
constexpr int quote_characters_limit = 10;
extern char quote_characters[quote_characters_limit + 1];
