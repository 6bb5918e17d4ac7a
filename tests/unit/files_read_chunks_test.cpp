// tests/unit/files_read_chunks_test.cpp
// A text file is taken from the disk 64 KB at a time: what lies at the
// edge between two such reads (a CR LF cut in two, a line end, ^Z, a
// NUL, a line running on) must read as it does anywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "display/screen.h"
#include "display/terminal.h"
#include "extended/variables.h"
#include "files/file_io.h"
#include "platform/console.h"
#include "edit_fixture.h"

namespace {

constexpr size_t chunk = 64 * 1024;

class ReadChunkTest : public EditTest {
protected:
    std::string console;

    void SetUp() override
    {
        EditTest::SetUp();
        console_capture = &console;
        ASSERT_TRUE(StartTerminal("h19", 0, 0));
        ScreenInit();
    }

    void TearDown() override
    {
        CloseFileHandle();
        current_modes = Modes{};
        console_capture = nullptr;
        EditTest::TearDown();
    }
};

// Lines of letters, each followed by line_end, exactly bytes long in
// all; *text receives the same lines as the buffer holds them.
std::string Filler(size_t bytes, const std::string& line_end, std::string* text)
{
    std::string file;
    text->clear();
    int letter = 0;
    while (file.size() < bytes) {
        size_t left = bytes - file.size();
        size_t length = left <= 300 ? left - line_end.size() : 100;
        std::string line(length, char('a' + letter++ % 26));
        file += line + line_end;
        *text += line + "\n";
    }
    return file;
}

TEST_F(ReadChunkTest, WhatLiesAtTheEdgeOfARead)
{
    struct Case {
        const char* what;
        size_t      filler;     // bytes of whole lines before the rest
        std::string line_end;   // the filler's
        std::string rest;
        std::string rest_text;  // what the rest reads as
        int         rest_lines;
        int32_t     rest_chars;
    };
    const std::string z = "\x1a";
    const Case cases[] = {
        {"DOS file, CR the last byte of a read, LF the first of the next", chunk - 4, "\r\n", "abc\r\nz\r\n",
         "abc\nz\n", 2, 6},
        {"DOS file, a lone CR at the edge stays in the line", chunk - 4, "\r\n", "abc\rd\r\n", "abc\rd\n", 1, 6},
        {"DOS file, ^Z the first byte of a read", chunk, "\r\n", z + "rest\r\n", "", 0, 0},
        {"plain file, LF the last byte of a read", chunk - 4, "\n", "abc\nz\n", "abc\nz\n", 2, 6},
        {"plain file, CR LF at the edge is two characters", chunk - 4, "\n", "abc\r\nz\n", "abc\r\nz\n", 2, 7},
        {"a NUL at the edge is dropped", chunk - 2, "\n", std::string("ab\0c\n", 5), "abc\n", 1, 4},
        {"a line runs on across the edge", chunk - 100, "\n", std::string(300, 'r') + "\nz", std::string(300, 'r') + "\nz", 1,
         302},
        {"a line of 511 across the edge is too long", chunk - 100, "\n", std::string(511, 'r') + "\nz",
         std::string(511, 'r'), 0, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string filler_text;
        std::string bytes = Filler(c.filler, c.line_end, &filler_text);
        ASSERT_EQ(bytes.size(), c.filler);
        bytes += c.rest;
        {
            std::ofstream out("file.txt", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        Load({""});
        buffer.file_name = const_cast<char*>("file.txt");
        ReadFileAtPoint("file.txt");
        int filler_lines = int(std::count(filler_text.begin(), filler_text.end(), '\n'));
        EXPECT_EQ(Text(), filler_text + c.rest_text);
        EXPECT_EQ(file_lines, filler_lines + c.rest_lines);
        EXPECT_EQ(file_chars, int32_t(filler_text.size()) + c.rest_chars);
        EXPECT_EQ(Point(), "1:0");
    }
}

}  // namespace
