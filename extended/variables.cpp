// extended/variables.cpp
// The entries of the seventeen variables in variable_table.  The seven
// mode words are not globals of their own: they are the fields of
// current_modes, so `set` on a mode variable changes the current
// buffer's mode.
#include "extended/variables.h"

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
