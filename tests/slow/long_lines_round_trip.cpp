// tests/slow/long_lines_round_trip.cpp
// Files with long lines and NUL bytes through the real editor on an ANSI
// terminal, where a line has no length limit and a NUL is a byte of it.  Each file of the table is opened,
// written to a new name unchanged and compared byte for byte; then it is
// opened again, a character typed at the end of its first line, saved,
// and compared with the bytes that edit must give.
//
//   mirl_long_lines_round_trip --mirl PROGRAM
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "round_trip.h"
#include "tests/runner/file_bytes.h"
#include "tests/unit/temporary_directory.h"

namespace fs = std::filesystem;
using round_trip::RunEditor;
using round_trip::WriteAll;
using namespace std::string_literals;

namespace {

struct Row {
    const char* name;
    std::string bytes;
};

// What typing "Z" at the end of the first line and saving leaves: the
// editor ends a file's last line as files-should-end-with-newline asks.
std::string AfterEdit(const std::string& bytes)
{
    size_t end = bytes.find('\n');
    if (end == std::string::npos)
        return bytes + "Z\n";
    if (end > 0 && bytes[end - 1] == '\r')
        end--;
    std::string edited = bytes;
    edited.insert(end, "Z");
    if (edited.back() != '\n')
        edited += '\n';
    return edited;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mirl") == 0 && i + 1 < argc)
            program = fs::absolute(argv[++i]).string();
    signal(SIGPIPE, SIG_IGN);
    if (program.empty()) {
        std::cerr << "usage: mirl_long_lines_round_trip --mirl PROGRAM\n";
        return 2;
    }

    std::string varied;  // a megabyte of every printable character and tabs
    for (size_t i = 0; varied.size() < 1048576; i++)
        varied += i % 97 == 0 ? '\t' : char(' ' + i % 95);
    std::vector<Row> table = {
        {"511", std::string(511, 'a') + "\nshort\n"},
        {"512", std::string(512, 'b') + "\nshort\n"},
        {"513", std::string(513, 'c') + "\nshort\n"},
        {"100000", "x" + std::string(99999, 'd') + "\n" + std::string(100000, 'e') + "\nend\n"},
        {"megabyte", varied + "\n"},
        {"megabyte-alone", "first\n" + varied + "\nlast\n"},
        {"crlf", std::string(70000, 'f') + "\r\nsecond\r\n"},
        {"crlf-megabyte", varied + "\r\nsecond\r\n"},
        {"no-final-line-end", std::string(600, 'g') + "\n" + std::string(5000, 'h')},
        {"long-line-alone-no-line-end", std::string(20000, 'i')},
        {"nul-at-line-start", "\0start\nnext\n"s},
        {"nul-in-line-middle", "mid\0dle\0\0x\nnext\n"s},
        {"nul-at-line-end", "end\0\nnext\0\n"s},
        {"nul-lines", "\0\n\0\0\n\n\0"s},
        {"nul-long-line", std::string(3000, '\0') + "tail\n" + std::string(70000, 'n') + '\0' + "\n"},
        {"nul-crlf-long-line", std::string(70000, 'j') + "\0\r\n\0second\r\n"s},
        {"nul-no-final-line-end", "a\0b\n"s + std::string(900, 'k') + '\0'},
    };
    // A program of the system, copied as it is: NULs, every byte value,
    // lines of any length and no line end at the end, as likely as not.
    for (const char* binary : {"/bin/true", "/usr/bin/true"}) {
        std::string bytes;
        if (ReadFileBytes(binary, bytes) && !bytes.empty()) {
            table.push_back({"system-binary", bytes});
            break;
        }
    }

    TemporaryDirectory directory;
    if (!directory.Make("mirl-long")) {
        std::cerr << "cannot make a temporary directory\n";
        return 2;
    }
    const fs::path& work = directory.path;
    std::error_code error;

    // C-X C-W copy.txt RET, then C-X C-C.  C-E Z C-X C-S C-X C-C.
    const std::string copy_keys = std::string("\x18\x17") + "copy.txt\r" + "\x18\x03";
    const std::string edit_keys = std::string("\x05") + "Z" + "\x18\x13" + "\x18\x03";
    int failed = 0;
    for (const Row& row : table) {
        // A file without its last line end gets one on writing, as any
        // other file does.
        std::string unchanged = row.bytes;
        if (!unchanged.empty() && unchanged.back() != '\n')
            unchanged += '\n';
        fs::remove(work / "copy.txt", error);
        WriteAll(work / "file.txt", row.bytes);
        int status = RunEditor(program, work, "file.txt", copy_keys, {{"TERM", "vt100"}});
        std::string copy;
        if (status != 0 || !ReadFileBytes(work / "copy.txt", copy) || copy != unchanged) {
            failed++;
            std::cout << "DIFFERS unchanged: " << row.name << " (exit status " << status << ", "
                      << unchanged.size() << " bytes expected, " << copy.size() << " written)\n";
        }
        status = RunEditor(program, work, "file.txt", edit_keys, {{"TERM", "vt100"}});
        std::string edited;
        std::string expected = AfterEdit(row.bytes);
        if (status != 0 || !ReadFileBytes(work / "file.txt", edited) || edited != expected) {
            failed++;
            std::cout << "DIFFERS edited: " << row.name << " (exit status " << status << ", " << expected.size()
                      << " bytes expected, " << edited.size() << " written)\n";
        }
    }
    std::cout << table.size() << " files round-tripped and edited, " << failed << " differences\n";
    return failed == 0 ? 0 : 1;
}
