// tests/unit/files_fixture.h
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/commands.h"
#include "core/prompt.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/window.h"
#include "extended/variables.h"
#include "files/file_io.h"
#include "platform/console.h"
#include "text/buffer.h"
#include "core_test_keys.h"
#include "edit_fixture.h"

// The edit fixture's buffer with real files in its private directory:
// a screen on a captured console for the messages a read or a write
// shows at once, and the test key source for the questions it asks.
class FileTest : public EditTest {
protected:
    std::string file_name = "file.txt";
    std::string console;  // the messages shown at once go here, not to the terminal

    void SetUp() override
    {
        EditTest::SetUp();
        console_capture = &console;
        ASSERT_TRUE(StartTerminal("h19", 0, 0));
        ScreenInit();
        key_source = TestKeySource;
        test_keys.clear();
    }

    void TearDown() override
    {
        CloseFileHandle();
        ReleaseRecords();
        console_capture = nullptr;
        EditTest::TearDown();
    }

    static void Put(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string Get(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            return "(none)";
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // An empty buffer visiting file_name, with the file read into it.
    void Visit(const std::string& bytes)
    {
        Put(file_name, bytes);
        Load({""});
        buffer.file_name = file_name.data();
        ReadFileAtPoint(file_name.c_str());
    }

    // Runs a routine as a command would; the unwind code, or -1.
    template <typename F>
    int Try(F routine)
    {
        try {
            routine();
        } catch (const CommandUnwind& unwind) {
            if (unwind.code == UnwindReload)
                FetchLineBuffer();
            return unwind.code;
        }
        return -1;
    }

    int Write(const std::string& name)
    {
        return Try([&] { WriteFile(name.c_str(), false); });
    }

    // Buffers in records of their own, beside the fixture's buffer, as
    // the editor makes them: current in the window.
    void ShowAndSwitch(Buffer* shown)
    {
        ShowBufferInWindow(&window, shown);
        SwitchToBuffer(shown);
    }

    // A buffer made as find-file makes one, with file_name read into it.
    Buffer* VisitInRecord(const char* buffer_name)
    {
        Buffer* visiting = GetBuffer(file_name.c_str(), buffer_name);
        ShowAndSwitch(visiting);
        ReadFileAtPoint(file_name.c_str());
        return visiting;
    }

    // kill-buffer on a buffer of its own record, run from the fixture's.
    void KillRecord(const std::string& name)
    {
        ShowAndSwitch(&buffer);
        test_keys.assign(name.begin(), name.end());
        test_keys.push_back('\r');
        EXPECT_EQ(Run(KillBuffer), -1) << message_text;
    }

    // The records GetBuffer made are the test's to give back; the
    // fixture's buffer leaves the list with them.
    void ReleaseRecords()
    {
        if (current_buffer != &buffer)
            current_buffer = nullptr;
        while (buffer_list != nullptr) {
            Buffer* record = buffer_list;
            buffer_list = record->next;
            if (record == &buffer)
                continue;
            FreeChain(record->first_line);
            DeleteAllMarks(record);
            ReleaseMemory(record->name);
            ReleaseMemory(record->file_name);
            record->~Buffer();
            ReleaseMemory(record);
        }
        previous_buffer = nullptr;
    }
};
