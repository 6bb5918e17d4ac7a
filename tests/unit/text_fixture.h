// tests/unit/text_fixture.h
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/window.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/swap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/swap_file.h"
#include "temporary_directory.h"

// A private temporary directory as the current directory, holding the
// swap file; the line allocator and the buffer list start empty and
// are put back afterwards, so the tests see exact block counts and
// leave nothing unreachable behind.
class TextTest : public ::testing::Test {
protected:
    TemporaryDirectory    directory;
    std::string           previous_tmpdir;
    bool                  had_tmpdir = false;
    Line*                 saved_free_lines = nullptr;
    LineBlock*            saved_line_blocks = nullptr;
    Buffer*               saved_buffer_list = nullptr;
    Buffer*               saved_current_buffer = nullptr;
    Buffer*               saved_previous_buffer = nullptr;
    Window*               saved_first_window = nullptr;
    Window*               saved_current_window = nullptr;
    long                  saved_block_limit = 0;
    std::string           console_bytes;  // what the message line would have shown

    void SetUp() override
    {
        // The collector shows its message at once: a screen to show it
        // on, the same one whatever terminal an earlier test chose.
        console_capture = &console_bytes;
        ASSERT_TRUE(StartTerminal("h19", 0, 0));
        ScreenInit();
        console_bytes.clear();
        ASSERT_TRUE(directory.Make("mirl-text"));
        directory.Enter();
        // A private file, when one is needed, stays in here as well.
        std::filesystem::create_directory(directory.path / "tmp");
        const char* tmpdir = getenv("TMPDIR");
        had_tmpdir = tmpdir != nullptr;
        if (had_tmpdir)
            previous_tmpdir = tmpdir;
        setenv("TMPDIR", (directory.path / "tmp").c_str(), 1);

        saved_free_lines = free_lines;
        saved_line_blocks = line_blocks;
        saved_buffer_list = buffer_list;
        saved_current_buffer = current_buffer;
        saved_previous_buffer = previous_buffer;
        saved_first_window = first_window;
        saved_current_window = current_window;
        saved_block_limit = swap_block_limit;
        free_lines = nullptr;
        line_blocks = nullptr;
        buffer_list = current_buffer = previous_buffer = nullptr;
        first_window = current_window = nullptr;
        line_buffer[0] = '\0';
        line_buffer_changed = 0;
        allocation_failure_countdown = -1;
        allocation_size_limit = -1;
        OpenSwapFile();
    }

    void TearDown() override
    {
        allocation_failure_countdown = -1;
        allocation_size_limit = -1;
        swap_block_limit = saved_block_limit;
        CloseSwapFile();
        while (buffer_list != nullptr) {
            Buffer* next = buffer_list->next;
            DeleteAllMarks(buffer_list);
            ReleaseMemory(buffer_list->name);
            ReleaseMemory(buffer_list->file_name);
            buffer_list->~Buffer();
            ReleaseMemory(buffer_list);
            buffer_list = next;
        }
        while (line_blocks != nullptr) {
            LineBlock* next = line_blocks->next;
            PlatformRelease(line_blocks->records);
            PlatformRelease(line_blocks);
            line_blocks = next;
        }
        free_lines = saved_free_lines;
        line_blocks = saved_line_blocks;
        buffer_list = saved_buffer_list;
        current_buffer = saved_current_buffer;
        previous_buffer = saved_previous_buffer;
        first_window = saved_first_window;
        current_window = saved_current_window;
        if (had_tmpdir)
            setenv("TMPDIR", previous_tmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        directory.Remove();
        console_capture = nullptr;
    }

    // Runs a routine as the command loop would; the unwinding code, or
    // -1 when it returned normally.
    template <typename Routine>
    static int Unwound(Routine routine)
    {
        message_text[0] = '\0';
        try {
            routine();
        } catch (const CommandUnwind& unwind) {
            return unwind.code;
        }
        return -1;
    }

    static std::string Read(SwapAddress address)
    {
        char text[line_buffer_size];
        return ReadText(address, text);
    }

    static int FreeCount()
    {
        int count = 0;
        for (Line* line = free_lines; line != nullptr; line = line->next)
            count++;
        return count;
    }

    static int BlockCount()
    {
        int count = 0;
        for (LineBlock* block = line_blocks; block != nullptr; block = block->next)
            count++;
        return count;
    }
};
