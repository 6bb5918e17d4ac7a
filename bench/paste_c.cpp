// bench/paste_c.cpp
// Pasting C into a new .c file through a pseudo-terminal: the text
// arrives between the bracketed-paste markers, as a terminal sends a
// paste, then the file is saved and the editor left.  Prints the wall
// time from the first key to the end and the CPU time, for mirl and,
// side by side, for each of vim, nano, emacs and mg that is installed
// (each in its plainest form, saving and quitting with its own keys),
// and whether each wrote the text back byte for byte.  The aim: at most
// half the time of the fastest of them.  Never fails.
//
// Usage: bench_paste_c [path of mirl]   (default: the mirl of this build)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/c_text.h"
#include "bench/common.h"
#include "bench/pty_run.h"

namespace {

constexpr double time_limit_seconds = 120;

const std::string paste_start = "\x1b[200~";
const std::string paste_end = "\x1b[201~";

struct Peer {
    const char*              name;
    std::vector<std::string> argv;    // the file name is added
    std::string              before;  // keys before the paste
    std::string              after;   // keys that save and leave
    bool                     ends_lines;  // writes a line end after the last line, always
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "paste_c", &binary, &directory))
        return 0;

    const std::vector<Peer> peers = {
        {"mirl", {binary}, "", "\x18\x13\x18\x03", false},                 // C-X C-S C-X C-C
        {"vim", {"vim", "-u", "NONE", "-N"}, "", "\x1b:wq\r", true},        // a paste in normal mode inserts
        {"nano", {"nano", "--ignorercfiles"}, "", "\x0f\r\x18", true},      // C-O RET C-X
        {"emacs", {"emacs", "-nw", "-Q"}, "", "\x18\x13\x18\x03", false},
        {"mg", {"mg", "-n"}, "", "\x18\x13\x18\x03", false},
    };

    for (int lines : {2000, 3300}) {  // 2,000 lines, and about 100 KB
        const std::string text = MakeCText(lines);
        std::printf("paste %d lines of C (%zu bytes) into a new .c file, save, leave (80x25 pseudo-terminal):\n",
                    lines, text.size());
        double fastest_peer = 0;
        double mine = 0;
        for (const Peer& peer : peers) {
            const char* program = peer.argv[0].c_str();
            if (&peer != &peers[0] && !Installed(program)) {
                std::printf("  %-6s not installed\n", peer.name);
                continue;
            }
            std::filesystem::remove(directory + "/pasted.c");
            std::vector<std::string> words = peer.argv;
            words.push_back("pasted.c");
            // An editor that ends every file with a line end is given the
            // text without its last one, and writes the same bytes back.
            const std::string pasted = peer.ends_lines ? text.substr(0, text.size() - 1) : text;
            PtyRun run = RunInPty(words, directory, peer.before + paste_start + pasted + paste_end + peer.after,
                                  "xterm", time_limit_seconds);
            std::filesystem::remove(directory + "/mirlswap");
            if (!run.finished) {
                std::printf("  %-6s did not finish within %.0f s\n", peer.name, time_limit_seconds);
                continue;
            }
            const std::string written = ReadAll(directory + "/pasted.c");
            bool whole = written == text;
            size_t differs = 0;
            while (differs < written.size() && differs < text.size() && written[differs] == text[differs])
                differs++;
            std::string verdict = whole ? "written back byte for byte"
                                        : "the file differs from the paste from byte " + std::to_string(differs) +
                                              " (" + std::to_string(written.size()) + " bytes written)";
            std::printf("  %-6s %8.3f s wall %8.3f s cpu   %s  (exit %d)\n", peer.name, run.wall, run.cpu,
                        verdict.c_str(), run.status);
            if (&peer == &peers[0])
                mine = run.wall;
            else if (whole && (fastest_peer == 0 || run.wall < fastest_peer))
                fastest_peer = run.wall;
        }
        if (fastest_peer > 0)
            std::printf("  mirl takes %.2f of the fastest peer's time (the aim: at most 0.50)\n",
                        mine / fastest_peer);
    }
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
