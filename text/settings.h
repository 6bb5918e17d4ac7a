// text/settings.h
#pragma once
#include <cstdint>

// The values of the seventeen variables, which every floor from the
// text up reads; extended/variables.h names them for `set` and `print`.
// The seven mode words of the current buffer live in current_modes;
// the other ten are global.

// The seven mode words of a buffer, in the order the mode line shows them.
struct Modes {
    int16_t text_fill;
    int16_t over_write;
    int16_t c_mode;
    int16_t magic;
    int16_t case_independent_search;
    int16_t show_match;
    int16_t auto_indent;
};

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

// The characters the bracket matching takes as quotes; empty turns the
// check off.
constexpr int quote_characters_limit = 10;
extern char quote_characters[quote_characters_limit + 1];

// What a line may hold.  The H19 keeps the old limits on a line's
// length; every other terminal edits lines of any length.  Chosen once
// at start-up from the terminal type (core/startup.cpp); everything
// that never starts a terminal, the unit tests among them, gets the
// H19's.
enum class TextProfile : uint8_t { h19, today };
extern TextProfile text_profile;
inline bool LinesUnlimited() { return text_profile == TextProfile::today; }
