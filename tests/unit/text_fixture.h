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
// swap file.  The line allocator and the buffer list start empty, as
// every test starts, so the tests see exact block counts; the buffers
// and line blocks made are given back afterwards, so nothing is left
// unreachable behind.
class TextTest : public ::testing::Test {
protected:
    TemporaryDirectory    directory;
    std::string           previous_tmpdir;
    bool                  had_tmpdir = false;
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
        OpenSwapFile();
    }

    void TearDown() override
    {
        CloseSwapFile();
        ReleaseBuffers(buffer_list);
        buffer_list = current_buffer = previous_buffer = nullptr;
        first_window = current_window = nullptr;
        if (had_tmpdir)
            setenv("TMPDIR", previous_tmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        directory.Remove();
        console_capture = nullptr;
    }

    // Buffer records with their names and marks; their lines go back
    // with the line blocks.
    static void ReleaseBuffers(Buffer* list)
    {
        while (list != nullptr) {
            Buffer* next = list->next;
            DeleteAllMarks(list);
            ReleaseMemory(list->name);
            ReleaseMemory(list->file_name);
            list->~Buffer();
            ReleaseMemory(list);
            list = next;
        }
    }

    // The ring of windows from first on, each given back once.
    static void ReleaseWindows(Window* first)
    {
        while (first != nullptr && first->next != first) {
            Window* next = first->next;
            first->next = next->next;
            ReleaseMemory(next);
        }
        ReleaseMemory(first);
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
        std::string text;
        return std::string(ReadText(address, text));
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
