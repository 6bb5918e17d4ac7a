// tests/unit/core_start_test.cpp
// The editor's start: the list of Reset routines puts every subsystem
// back to the values the program starts with, whatever was changed,
// and the bring-up after it is start-up's again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/startup.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/motion.h"
#include "extended/macros.h"
#include "extended/variables.h"
#include "files/file_io.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"
#include "tests/unit/display_fixture.h"

namespace {

using StartTest = DisplayTest;

std::string BoundName(int key)
{
    return main_keymap[key] != nullptr ? main_keymap[key]->name : "(unbound)";
}

TEST_F(StartTest, TheResetListPutsEverySubsystemBackToItsStart)
{
    // One change in each subsystem, each made the way the editor makes it.
    std::ofstream("dos.txt", std::ios::binary) << "one\r\ntwo\r\n";
    ReadFileAtPoint("dos.txt");          // files and text: a DOS read into "Main"
    BindRoutine(main_keymap, 'q', Yank);  // core: a bound key
    internal_tabstop = 8;                 // extended: a variable
    pending_key = 'x';                    // core: a pending key
    goal_column = 7;                      // edit
    Message("changed");                   // display
    allocation_size_limit = 1 << 20;      // platform: a test switch
    ASSERT_TRUE(buffer->writes_crlf);
    ASSERT_EQ(file_lines, 2);
    ASSERT_EQ(BoundName('q'), "yank");

    // The list lets go of records and closes nothing: what this test
    // opened and made it gives back itself.
    CloseSwapFile();
    Buffer* records = buffer_list;
    Window* windows = first_window;
    ResetEditorState();

    EXPECT_EQ(file_lines, 0);
    EXPECT_EQ(file_chars, 0);
    EXPECT_EQ(buffer_list, nullptr);
    EXPECT_EQ(current_buffer, nullptr);
    EXPECT_EQ(first_window, nullptr);
    EXPECT_EQ(current_window, nullptr);
    EXPECT_EQ(line_blocks, nullptr);
    EXPECT_EQ(free_lines, nullptr);
    EXPECT_STREQ(line_buffer, "");
    EXPECT_EQ(swap_next, 2u);
    EXPECT_EQ(command_count, 0);
    EXPECT_EQ(variable_count, 0);
    EXPECT_EQ(macro_count, 0);
    EXPECT_EQ(keyboard_macro, nullptr);
    EXPECT_EQ(BoundName('q'), "(unbound)");
    EXPECT_EQ(BoundName(Ctrl('Y')), "(unbound)");
    EXPECT_EQ(repeat_count, 1);
    EXPECT_EQ(internal_tabstop, 4);
    EXPECT_EQ(right_margin, 72);
    EXPECT_EQ(pending_key, -1);
    EXPECT_EQ(key_source, ReadKey);
    EXPECT_EQ(goal_column, 0);
    EXPECT_STREQ(message_text, "");
    EXPECT_EQ(message_changed, 0);
    EXPECT_EQ(screen_lines, 0);
    EXPECT_EQ(screen_image, nullptr);
    EXPECT_EQ(terminal_ops.TermInitialize, nullptr);
    EXPECT_EQ(allocation_size_limit, -1);
    EXPECT_EQ(console_capture, nullptr);

    ReleaseWindows(windows);
    ReleaseBuffers(records);

    // Brought up again, the editor is as it starts itself: "Main" is a
    // plain LF buffer and the keys have their own bindings.
    console_capture = &bytes;
    ASSERT_TRUE(StartTerminal("h19", 0, 0));
    BringUpEditor();
    ASSERT_NE(current_buffer, nullptr);
    EXPECT_STREQ(current_buffer->name, "Main");
    EXPECT_EQ(current_buffer->next, nullptr);
    EXPECT_FALSE(current_buffer->writes_crlf);
    EXPECT_TRUE(current_buffer->not_read_whole.empty());
    EXPECT_EQ(BoundName('q'), "self-insert");
    EXPECT_EQ(BoundName(Ctrl('Y')), "yank");
    EXPECT_EQ(command_count, 120);
    EXPECT_EQ(macro_count, 1);
    EXPECT_EQ(CountWindows(), 1);
    EXPECT_EQ(current_window->height, 24);
}

}  // namespace
