// tests/unit/fresh_globals.cpp
// Every test starts from the editor's settings as the program started:
// the plain values (modes, variables, the key source and bindings,
// typeahead, the argument, the message, the console capture, the
// terminal's abilities, the command and variable tables) are copied
// before the first test and put back before each one, so no test sees
// what another left behind.  What owns memory (buffers, lines, windows,
// the screen image, kill ring, macros) is not copied: the fixtures that
// make it free it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/terminal_driver.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "extended/macros.h"
#include "extended/variables.h"
#include "files/file_io.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/swap.h"
#include "text/line.h"
#include "text/swap_file.h"

namespace {

// One global: its value when the program started, put back on demand.
struct Saved {
    void*             where;
    std::vector<char> bytes;
};

std::vector<Saved>       saved;
std::vector<const char*> saved_argument_words;

template <typename T>
void Keep(T& global)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const char* from = reinterpret_cast<const char*>(&global);
    saved.push_back(Saved{&global, std::vector<char>(from, from + sizeof(T))});
}

void KeepAll()
{
    // core
    Keep(last_key);
    Keep(pending_key);
    Keep(key_source);
    Keep(input_waiting);
    Keep(error_displayed);
    Keep(recursive_edit_depth);
    Keep(sourcing);
    Keep(command_file);
    Keep(typeahead);
    Keep(typeahead_next);
    Keep(typeahead_count);
    Keep(main_keymap);
    Keep(prefix1_keymap);
    Keep(prefix2_keymap);
    Keep(command_table);  // names and routines only: nothing to free
    Keep(command_count);
    Keep(variable_table);
    Keep(variable_count);
    Keep(repeat_count);
    Keep(argument_given);
    Keep(command_kind);
    Keep(last_command_kind);
    Keep(last_definition);
    Keep(interactive_call);
    Keep(prompt_column);
    Keep(prompt_repeat);
    Keep(argument_cursor);
    Keep(exit_writing);
    // text
    Keep(line_buffer);
    Keep(line_buffer_changed);
    Keep(swap_block_reads);
    Keep(swap_block_writes);
    // display
    Keep(message_text);
    Keep(message_changed);
    Keep(redraw_mode_lines);
    Keep(cursor_row);
    Keep(cursor_column);
    Keep(output_row);
    Keep(output_column);
    Keep(insert_mode_on);
    Keep(can_move_lines);
    Keep(can_edit_chars);
    Keep(can_insert_chars);
    Keep(bell_pending);
    Keep(term_state);
    // edit, files
    Keep(kill_index);
    Keep(goal_column);
    Keep(file_lines);
    Keep(file_chars);
    // extended
    Keep(current_modes);
    Keep(default_modes);
    Keep(allow_s_and_q);
    Keep(files_should_end_with_newline);
    Keep(internal_tabstop);
    Keep(make_all_at_once);
    Keep(physical_tabstop);
    Keep(right_margin);
    Keep(scroll_step);
    Keep(use_temporary_buffers);
    Keep(visible_bell);
    Keep(write_files_on_make);
    Keep(macro_stack_top);
    // platform
    Keep(console_capture);
    Keep(keyboard_resume_routine);
    Keep(allocation_failure_countdown);
    Keep(allocation_size_limit);
    Keep(swap_block_limit);
    Keep(file_read_refused);
    Keep(file_reads_before_error);
    saved_argument_words = argument_words;
}

void PutBack()
{
    for (const Saved& global : saved)
        std::memcpy(global.where, global.bytes.data(), global.bytes.size());
    argument_words = saved_argument_words;
}

class FreshGlobals : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { KeepAll(); }
    void OnTestStart(const ::testing::TestInfo&) override { PutBack(); }
};

// Registered before main runs the tests; GoogleTest owns the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGlobals);
    return true;
}();

}  // namespace
