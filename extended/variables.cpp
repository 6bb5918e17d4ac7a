// extended/variables.cpp
// Storage and defaults of the seventeen variables, and their entry in
// variable_table.  The seven mode words are not globals of their own:
// they are the fields of current_modes, so `set` on a mode variable
// changes the current buffer's mode.
#include "extended/variables.h"

Modes current_modes;
Modes default_modes;

int16_t allow_s_and_q;
int16_t files_should_end_with_newline;
int16_t internal_tabstop;
int16_t make_all_at_once;
int16_t physical_tabstop;
int16_t right_margin;
int16_t scroll_step;
int16_t use_temporary_buffers;
int16_t visible_bell;
int16_t write_files_on_make;

char quote_characters[quote_characters_limit + 1];

// The defaults `print` reports before anything is set.
void ResetVariables()
{
    current_modes = Modes{};
    default_modes = Modes{};
    allow_s_and_q = 0;
    files_should_end_with_newline = 1;
    internal_tabstop = 4;
    make_all_at_once = 0;
    physical_tabstop = 4;
    right_margin = 72;
    scroll_step = 0;
    use_temporary_buffers = 0;
    visible_bell = 0;
    write_files_on_make = 1;
    quote_characters[0] = '\0';
}

void AddVariables()
{
    AddVariable("allow-^S-and-^Q", &allow_s_and_q);
    AddVariable("auto-indent", &current_modes.auto_indent);
    AddVariable("c-mode", &current_modes.c_mode);
    AddVariable("case-independent-search", &current_modes.case_independent_search);
    AddVariable("files-should-end-with-newline", &files_should_end_with_newline);
    AddVariable("internal-tabstop", &internal_tabstop);
    AddVariable("magic", &current_modes.magic);
    AddVariable("make-all-at-once", &make_all_at_once);
    AddVariable("over-write", &current_modes.over_write);
    AddVariable("physical-tabstop", &physical_tabstop);
    AddVariable("right-margin", &right_margin);
    AddVariable("show-match", &current_modes.show_match);
    AddVariable("scroll-step", &scroll_step);
    AddVariable("text-fill", &current_modes.text_fill);
    AddVariable("use-temporary-buffers", &use_temporary_buffers);
    AddVariable("visible-bell", &visible_bell);
    AddVariable("write-files-on-make", &write_files_on_make);
}
