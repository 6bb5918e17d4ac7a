// tests/unit/edit_fixture.h
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "display/window.h"
#include "edit/insert.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/swap_file.h"
#include "temporary_directory.h"

// One buffer in memory, its text in a swap file of a private temporary
// directory, shown in one window: the editing commands run on it as the
// command loop would run them, without a terminal.
class EditTest : public ::testing::Test {
protected:
    Buffer             buffer{};
    Window             window{};
    TemporaryDirectory directory;
    int                last_code = -1;

    void SetUp() override
    {
        ASSERT_TRUE(directory.Make("mirl-edit"));
        directory.Enter();
        OpenSwapFile();
    }

    void TearDown() override
    {
        // The journals name this test's lines; the next test starts none.
        ResetUndoState();
        for (Line*& slot : kill_ring) {
            FreeChain(slot);
            slot = nullptr;
        }
        DropText();
        current_buffer = nullptr;
        current_window = nullptr;
        first_window = nullptr;
        CloseSwapFile();
        directory.Remove();
    }

    // Makes the buffer hold these lines, point at the start of the first.
    void DropText()
    {
        while (buffer.marks != nullptr)
            DeleteMark(&buffer, buffer.marks);
        if (buffer.first_line != nullptr)
            FreeChain(buffer.first_line);
        buffer = Buffer{};
    }

    void Load(const std::vector<std::string>& lines)
    {
        DropText();  // no marks or lines of an earlier Load
        buffer.name = const_cast<char*>("test");
        buffer.kind = BufferFile;
        Line* line = nullptr;
        for (const std::string& text : lines) {
            line = NewLineAfter(&buffer, line);
            SetLineText(line, text.c_str());
        }
        buffer.point_line = buffer.first_line;
        buffer.point_index = 0;
        current_buffer = &buffer;
        window.buffer = &buffer;
        window.top_line = buffer.first_line;
        window.height = 24;
        window.next = window.previous = &window;
        first_window = current_window = &window;
        FetchLineBuffer();
        line_buffer_changed = 0;
        buffer.modified = 0;
    }

    Line* LineAt(int number)  // from 1
    {
        Line* line = buffer.first_line;
        for (int i = 1; i < number && line != nullptr; ++i)
            line = line->next;
        return line;
    }

    int LineNumber(Line* wanted)
    {
        int number = 1;
        for (Line* line = buffer.first_line; line != nullptr; line = line->next, ++number)
            if (line == wanted)
                return number;
        return 0;
    }

    void SetPoint(int number, int index)
    {
        MovePointTo(LineAt(number), index);
    }

    // The whole text, lines joined by \n, the point line as line_buffer has it.
    std::string Text()
    {
        std::string text;
        std::string scratch;
        for (Line* line = buffer.first_line; line != nullptr; line = line->next) {
            text += GetLineText(line, scratch);
            if (line->next != nullptr)
                text += '\n';
        }
        return text;
    }

    static std::string EntryText(Line* entry)
    {
        std::string text;
        std::string scratch;
        for (Line* line = entry; line != nullptr; line = line->next) {
            text += GetLineText(line, scratch);
            if (line->next != nullptr)
                text += '\n';
        }
        return text;
    }

    std::string Point()
    {
        return std::to_string(LineNumber(buffer.point_line)) + ":" + std::to_string(buffer.point_index);
    }

    std::string MarkAt(Mark* mark)
    {
        return std::to_string(LineNumber(mark->line)) + ":" + std::to_string(mark->index);
    }

    // One command as the loop runs it: an abort is caught here, the
    // working line reloaded for the reload code, and the command's kind
    // becomes the last kind (an error resets it).
    int Run(CommandRoutine command, int32_t count = 1, bool given = false)
    {
        repeat_count = count;
        argument_given = given ? 1 : 0;
        command_kind = KindOther;
        message_text[0] = '\0';
        last_code = -1;
        try {
            command();
        } catch (const CommandUnwind& unwind) {
            last_code = unwind.code;
            if (unwind.code == UnwindReload)
                FetchLineBuffer();
            command_kind = KindOther;
        }
        last_command_kind = command_kind;
        return last_code;
    }

    void Type(const std::string& keys)
    {
        for (char ch : keys) {
            last_key = static_cast<unsigned char>(ch);
            Run(ch == '\r' ? Newline : SelfInsert);
        }
    }
};
