// tests/unit/display_fixture.h
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/terminal_driver.h"
#include "display/window.h"
#include "extended/variables.h"
#include "platform/console.h"
#include "text_fixture.h"
#include "screen_rows.h"

// The editor as it starts itself, on an H19 whose console is captured:
// the first window showing "Main", the tables and bindings in place,
// nothing drawn yet.  The keyboard is a pipe the test writes keys into:
// the redisplay samples it and finds nothing waiting until a test says so.
class DisplayTest : public TextTest {
protected:
    std::string bytes;
    Buffer*     buffer = nullptr;
    int         keyboard[2] = {-1, -1};
    int         saved_stdin = -1;

    void SetUp() override
    {
        TextTest::SetUp();
        ASSERT_EQ(pipe(keyboard), 0);
        saved_stdin = dup(STDIN_FILENO);
        dup2(keyboard[0], STDIN_FILENO);

        console_capture = &bytes;
        StartTerminal("h19", 0, 0);
        BringUpEditor();
        buffer = current_buffer;
        Settle();
        bytes.clear();
    }

    void TearDown() override
    {
        ReleaseWindows(first_window);
        first_window = current_window = nullptr;
        console_capture = nullptr;
        input_waiting = 0;
        typeahead_count = 0;
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
        close(keyboard[0]);
        close(keyboard[1]);
        TextTest::TearDown();
    }

    // Nothing pending that a test did not ask for.
    void Settle()
    {
        redraw_mode_lines = 0;
        bell_pending = 0;
        message_text[0] = '\0';
        message_changed = 0;
    }

    // Replaces the buffer's text with the given lines and puts the
    // point at the start of line `point` (0-based).
    // A fresh screen of the given type and size, one window, showing
    // "Main" with the given lines, drawn once; the driver starts
    // believing what a fresh console shows.
    void UseTerminal(const char* type, int lines, int columns, const std::vector<std::string>& texts)
    {
        term_state = TerminalState{};
        ASSERT_TRUE(StartTerminal(type, lines, columns));
        ScreenInit();
        while (current_window->next != current_window)
            DeleteWindow(current_window->next);
        current_window->height = screen_lines - 1;
        current_window->shift = 0;
        InitBufferText(buffer);
        SetLines(texts);
        Settle();
        Redisplay();
        bytes.clear();
    }

    // What self-insert and delete leave in the working line.
    void Edit(const std::string& text, int point)
    {
        SetWorkingLine(text);
        SetLineChanged(buffer->point_line);
        buffer->point_index = point;
    }

    void SetLines(const std::vector<std::string>& texts, int point = 0)
    {
        Line* line = buffer->first_line;
        SetLineText(line, texts.empty() ? "" : texts[0].c_str());
        for (size_t i = 1; i < texts.size(); i++) {
            line = NewLineAfter(buffer, line);
            SetLineText(line, texts[i].c_str());
        }
        buffer->last_line = line;
        MovePointToLine(point, 0);
    }

    void SetNumberedLines(int count, int point = 0)
    {
        std::vector<std::string> texts;
        for (int i = 1; i <= count; i++)
            texts.push_back("line " + std::to_string(i));
        SetLines(texts, point);
    }

    Line* LineAt(int number)  // 0-based
    {
        Line* line = buffer->first_line;
        for (int i = 0; i < number && line != nullptr; i++)
            line = line->next;
        return line;
    }

    static int LineNumber(Buffer* owner, Line* wanted)
    {
        int number = 0;
        for (Line* line = owner->first_line; line != nullptr; line = line->next, number++)
            if (line == wanted)
                return number;
        return -1;
    }

    void MovePointToLine(int number, int index)
    {
        SaveLineBuffer();
        buffer->point_line = LineAt(number);
        buffer->point_index = index;
        FetchLineBuffer();
    }



    void TypeKeys(const std::string& keys)
    {
        ASSERT_EQ(write(keyboard[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
};
