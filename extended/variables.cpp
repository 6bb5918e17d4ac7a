// extended/variables.cpp (stub)
#include "extended/variables.h"

Modes current_modes = {};
Modes default_modes = {};
int16_t allow_s_and_q = 0;
int16_t files_should_end_with_newline = 1;
int16_t internal_tabstop = 4;
int16_t make_all_at_once = 0;
int16_t physical_tabstop = 4;
int16_t right_margin = 72;
int16_t scroll_step = 0;
int16_t use_temporary_buffers = 0;
int16_t visible_bell = 0;
int16_t write_files_on_make = 1;

void AddVariables() {}
