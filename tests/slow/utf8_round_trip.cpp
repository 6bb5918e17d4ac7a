// tests/slow/utf8_round_trip.cpp
// UTF-8 text through the real editor on an ANSI terminal in a UTF-8
// locale, where a well-formed sequence is one character.  Nothing of that
// may reach the disk: a file is written with the bytes it was read with.
//
//   mirl_utf8_round_trip --mirl PROGRAM --system [DIRECTORY...]
//       text files of the machine that hold UTF-8 characters (its
//       documentation, licences and locale sources), opened and written
//       to a new name unchanged, compared byte for byte; none found is a
//       skip (status 77)
//   mirl_utf8_round_trip --mirl PROGRAM --malformed
//       a table of files with bytes that make no character (a lone
//       continuation byte, overlong forms, surrogates, a sequence cut by
//       the end of the file) round-tripped, then edited next to those
//       bytes: what the edit gives is compared with the bytes it must give
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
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
using round_trip::WriteAll;

namespace {

// The editor on file with TERM=xterm in a UTF-8 locale; its exit status.
int RunInUtf8(const std::string& program, const fs::path& directory, const std::string& file, const std::string& keys)
{
    return round_trip::RunEditor(program, directory, file, keys,
                                 {{"TERM", "xterm"}, {"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", "C.UTF-8"}});
}

constexpr int    skipped_status = 77;  // ctest's SKIP_RETURN_CODE
constexpr size_t most_files = 200;
constexpr size_t largest_file = 512 * 1024;

// Whether bytes is well-formed UTF-8 holding at least one character
// beyond ASCII, as the C library reads it.
bool HoldsUtf8(const std::string& bytes)
{
    bool beyond = false;
    std::mbstate_t state{};
    for (size_t at = 0; at < bytes.size();) {
        wchar_t code;
        size_t got = std::mbrtowc(&code, bytes.data() + at, bytes.size() - at, &state);
        if (got == 0 || got > 4)
            return false;
        beyond = beyond || got > 1;
        at += got;
    }
    return beyond;
}

// C-X C-W copy.txt RET, then C-X C-C: the buffer is unmodified once
// written, so the editor ends at once.
const std::string copy_keys = std::string("\x18\x17") + "copy.txt\r" + "\x18\x03";

int System(const std::string& program, std::vector<fs::path> roots)
{
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        std::cout << "SKIPPED: no C.UTF-8 locale on this machine\n";
        return skipped_status;
    }
    if (roots.empty())
        roots = {"/usr/share/doc", "/usr/share/common-licenses", "/usr/share/i18n/locales", "/usr/share/X11/locale"};
    std::error_code error;
    std::vector<fs::path> candidates;
    for (const fs::path& root : roots)
        round_trip::AddRegularFiles(root, candidates, largest_file);
    // The same files every run, whatever order the directories list them in.
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::pair<fs::path, std::string>> files;
    for (const fs::path& file : candidates) {
        std::string bytes;
        if (files.size() >= most_files)
            break;
        // A file without its last line end gets one on writing, as the
        // editor's rule for any file has it: such files are left out.
        if (!ReadFileBytes(file, bytes) || bytes.empty() || bytes.back() != '\n' || bytes.find('\0') != std::string::npos ||
            !HoldsUtf8(bytes))
            continue;
        files.emplace_back(file, bytes);
    }
    if (files.empty()) {
        std::cout << "SKIPPED: no UTF-8 text files found on this machine\n";
        return skipped_status;
    }
    TemporaryDirectory directory;
    if (!directory.Make("mirl-utf8")) {
        std::cerr << "cannot make a temporary directory\n";
        return 2;
    }
    const fs::path& work = directory.path;
    long failed = 0;
    for (const auto& [file, original] : files) {
        fs::remove(work / "copy.txt", error);
        int status = RunInUtf8(program, work, fs::absolute(file).string(), copy_keys);
        std::string copy;
        if (status != 0 || !ReadFileBytes(work / "copy.txt", copy) || copy != original) {
            failed++;
            std::cout << "DIFFERS: " << file.string() << " (exit status " << status << ", " << original.size()
                      << " bytes in, " << copy.size() << " out)\n";
        }
    }
    std::cout << "compared " << files.size() << " UTF-8 files byte for byte, " << failed << " differ\n";
    return failed == 0 ? 0 : 1;
}

struct MalformedFile {
    const char* name;
    std::string bytes;
    std::string keys;      // an edit next to the bad bytes, saved with C-X C-S
    std::string expected;  // the file after it
};

int MalformedFiles(const std::string& program)
{
    const std::string save = "\x18\x13\x18\x03";
    // C-F steps over a byte of no character as over one character; C-D
    // and DEL take one such byte, never more.
    const std::vector<MalformedFile> table = {
        {"lone-continuation", "a\x80" "b\n", "\x06\x06Z" + save, "a\x80Zb\n"},
        {"continuations-after-a-character", "\xc3\xa9\xa9\xa9x\n", "\x06\x06\x04" + save, "\xc3\xa9\xa9x\n"},
        {"overlong-slash", "\xc0\xaf/\n", "\x06Z" + save, "\xc0Z\xaf/\n"},
        {"overlong-three", "x\xe0\x80\xafy\n", "\x05\x7f\x7f" + save, "x\xe0\x80\n"},
        {"overlong-four", "\xf0\x80\x80\xaf\n", "\x05Z" + save, "\xf0\x80\x80\xafZ\n"},
        {"surrogate", "[\xed\xa0\x80]\n", "\x06\x04" + save, "[\xa0\x80]\n"},
        {"low-surrogate", "\xed\xbf\xbf\xc3\xa9\n", "\x05\x7fZ" + save, "\xed\xbf\xbfZ\n"},
        {"beyond-the-last-code", "\xf4\x90\x80\x80!\n", "\x06\x06\x06\x06Z" + save, "\xf4\x90\x80\x80Z!\n"},
        {"bytes-no-sequence-uses", "\xf5\x80\xfe\xff\n", "\x06\x06\x04" + save, "\xf5\x80\xff\n"},
        {"lone-lead-before-ascii", "\xc3x\n", "\x05\x7f" + save, "\xc3\n"},
        {"lead-cut-by-a-character", "\xe6\x97\xc3\xa9\n", "\x06\x06\x04" + save, "\xe6\x97\n"},
        {"truncated-at-end-of-file", "caf\xc3", "\x05Z" + save, "caf\xc3Z\n"},
        {"truncated-four-at-end-of-file", "ok\n\xf0\x9f\x98", "\x0e\x05\x7f" + save, "ok\n\xf0\x9f\n"},
        {"a-typed-character-beside", "\xc3|\xa9\n", "\x06\x04\xc3\xa9" + save, "\xc3\xc3\xa9\xa9\n"},
    };
    TemporaryDirectory directory;
    if (!directory.Make("mirl-utf8")) {
        std::cerr << "cannot make a temporary directory\n";
        return 2;
    }
    const fs::path& work = directory.path;
    std::error_code error;
    int failed = 0;
    for (const MalformedFile& row : table) {
        std::string unchanged = row.bytes;
        if (!unchanged.empty() && unchanged.back() != '\n')
            unchanged += '\n';
        fs::remove(work / "copy.txt", error);
        WriteAll(work / "file.txt", row.bytes);
        int status = RunInUtf8(program, work, "file.txt", copy_keys);
        std::string copy;
        if (status != 0 || !ReadFileBytes(work / "copy.txt", copy) || copy != unchanged) {
            failed++;
            std::cout << "DIFFERS unchanged: " << row.name << " (exit status " << status << ")\n";
        }
        status = RunInUtf8(program, work, "file.txt", row.keys);
        std::string edited;
        if (status != 0 || !ReadFileBytes(work / "file.txt", edited) || edited != row.expected) {
            failed++;
            std::cout << "DIFFERS edited: " << row.name << " (exit status " << status << ", " << row.expected.size()
                      << " bytes expected, " << edited.size() << " written)\n";
        }
    }
    std::cout << table.size() << " malformed files round-tripped and edited, " << failed << " differences\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program;
    bool system = false;
    bool malformed = false;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mirl") == 0 && i + 1 < argc)
            program = fs::absolute(argv[++i]).string();
        else if (std::strcmp(argv[i], "--system") == 0)
            system = true;
        else if (std::strcmp(argv[i], "--malformed") == 0)
            malformed = true;
        else
            roots.emplace_back(argv[i]);
    }
    signal(SIGPIPE, SIG_IGN);
    if (program.empty() || system == malformed) {
        std::cerr << "usage: mirl_utf8_round_trip --mirl PROGRAM (--system [DIRECTORY...] | --malformed)\n";
        return 2;
    }
    return system ? System(program, roots) : MalformedFiles(program);
}
