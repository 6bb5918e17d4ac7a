// text/settings.cpp
// Storage and defaults of the seventeen variables.
#include "text/settings.h"

// Zero until ResetVariables runs, like all the globals here, so right_margin and the tab stops
// have no usable defaults before that call.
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

TextProfile text_profile;

// The defaults `print` reports before anything is set.
void ResetVariables()
{
    // This also selects the swap file's text format: changing it once texts are stored would make
    // ReadText misread them.
    text_profile = TextProfile::h19;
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
    // Empties the string; later characters may stay behind the NUL.
    quote_characters[0] = '\0';
}
