// tests/slow/files_round_trip.cpp
// Real text files through the real editor: every text file under a
// directory of sources found on the machine (the compiler's C++ headers)
// is opened, written to a new name with write-named-file and compared
// byte for byte with the original.  Files the text format cannot carry
// unchanged (NUL bytes, lines over 510 characters, no final line end,
// a DOS file with a bare line feed or a ^Z) are counted and left out.
// No directory of sources at all is a skip (status 77), not a failure.
//
//   mirl_files_round_trip --mirl PROGRAM [DIRECTORY...]
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

namespace {

constexpr size_t longest_line = 510;
constexpr int    skipped_status = 77;  // ctest's SKIP_RETURN_CODE

// Why a file cannot come back unchanged, or "" when it can.
const char* Unfit(const std::string& bytes)
{
    if (bytes.find('\0') != std::string::npos)
        return "NUL bytes";
    if (!bytes.empty() && bytes.back() != '\n')
        return "no final line end";
    size_t first_feed = bytes.find('\n');
    bool dos = first_feed != std::string::npos && first_feed > 0 && bytes[first_feed - 1] == '\r';
    size_t start = 0;
    while (start < bytes.size()) {
        size_t feed = bytes.find('\n', start);
        size_t length = feed - start;
        if (dos) {
            if (length == 0 || bytes[feed - 1] != '\r')
                return "DOS file with a bare line feed";
            length--;
        }
        if (length > longest_line)
            return "line over 510 characters";
        start = feed + 1;
    }
    if (dos && bytes.find('\x1a') != std::string::npos)
        return "DOS file with ^Z";
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mirl") == 0 && i + 1 < argc)
            program = fs::absolute(argv[++i]).string();
        else
            roots.emplace_back(argv[i]);
    }
    // An editor that ends before reading every key must show as a
    // difference, not end the driver.
    signal(SIGPIPE, SIG_IGN);
    if (program.empty()) {
        std::cerr << "usage: mirl_files_round_trip --mirl PROGRAM [DIRECTORY...]\n";
        return 2;
    }
    if (roots.empty())
        roots = {"/usr/include/c++", "/usr/local/include/c++", "/usr/include"};

    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        round_trip::AddRegularFiles(root, files);
        if (!files.empty())
            break;  // one directory of sources is enough
    }
    if (files.empty()) {
        std::cout << "SKIPPED: no directory of sources on this machine\n";
        return skipped_status;
    }

    TemporaryDirectory directory;
    if (!directory.Make("mirl-round-trip")) {
        std::cerr << "cannot make a temporary directory\n";
        return 2;
    }
    const fs::path& work = directory.path;

    // C-X C-W copy.txt RET, then C-X C-C: the buffer is unmodified once
    // written, so the editor ends at once.
    const std::string keys = std::string("\x18\x17") + "copy.txt\r" + "\x18\x03";
    long compared = 0, failed = 0;
    std::vector<std::pair<std::string, long>> skipped;
    for (const fs::path& file : files) {
        std::string original;
        if (!ReadFileBytes(file, original))
            continue;
        if (const char* why = Unfit(original); *why != '\0') {
            bool counted = false;
            for (auto& entry : skipped)
                if (entry.first == why) {
                    entry.second++;
                    counted = true;
                }
            if (!counted)
                skipped.emplace_back(why, 1);
            continue;
        }
        fs::remove(work / "copy.txt", error);
        int status = RunEditor(program, work, fs::absolute(file).string(), keys);
        std::string copy;
        compared++;
        if (status != 0 || !ReadFileBytes(work / "copy.txt", copy) || copy != original) {
            failed++;
            std::cout << "DIFFERS: " << file.string() << " (exit status " << status << ", " << original.size()
                      << " bytes in, " << copy.size() << " out)\n";
        }
    }

    std::cout << "compared " << compared << " files byte for byte, " << failed << " differ\n";
    for (const auto& entry : skipped)
        std::cout << "left out " << entry.second << " files: " << entry.first << "\n";
    return failed == 0 ? 0 : 1;
}
