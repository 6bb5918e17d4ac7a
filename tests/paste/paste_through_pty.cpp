// tests/paste/paste_through_pty.cpp
// The real editor on a pseudo-terminal, with the C rules, auto-indent
// and show-match on, gets 2,000 lines of C (braces, parentheses, tab
// indents) between the bracketed-paste markers, as a terminal sends a
// paste, into a new .c file; saved and left, the file must hold the
// text byte for byte, and nothing may be left behind.
//
// Usage: mirl_paste_test PATH_OF_MIRL

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/c_text.h"
#include "bench/pty_run.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mirl_paste_test PATH_OF_MIRL\n");
        return 2;
    }
    const std::string binary = fs::absolute(argv[1]).string();
    const char* tmpdir = std::getenv("TMPDIR");
    std::string templ = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/mirl-paste-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const std::string directory = name.data();

    const std::string text = MakeCText(2000);
    // ESC X set c-mode 1, auto-indent 1, show-match 1; the paste; C-X C-S
    // C-X C-C.
    std::string keys;
    for (const char* mode : {"c-mode", "auto-indent", "show-match"})
        keys += std::string("\x1bXset ") + mode + "\r1\r";
    keys += "\x1b[200~" + text + "\x1b[201~" + "\x18\x13\x18\x03";
    PtyRun run = RunInPty({binary, "pasted.c"}, directory, keys, "xterm", 120);

    int failures = 0;
    if (!run.finished) {
        std::printf("FAILED: the editor did not end within 120 s\n");
        failures++;
    } else if (run.status != 0) {
        std::printf("FAILED: exit status %d\n", run.status);
        failures++;
    }
    std::ifstream in(directory + "/pasted.c", std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    if (written.str() != text) {
        size_t at = 0;
        while (at < written.str().size() && at < text.size() && written.str()[at] == text[at])
            at++;
        std::printf("FAILED: pasted.c differs from the paste from byte %zu (%zu bytes written, %zu pasted)\n", at,
                    written.str().size(), text.size());
        failures++;
    }
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().filename() != "pasted.c") {
            std::printf("FAILED: left behind: %s\n", entry.path().filename().c_str());
            failures++;
        }
    }
    std::error_code error;
    fs::remove_all(directory, error);
    if (failures == 0)
        std::printf("ok: %zu bytes of C pasted and written back byte for byte in %.3f s\n", text.size(), run.wall);
    return failures == 0 ? 0 : 1;
}
