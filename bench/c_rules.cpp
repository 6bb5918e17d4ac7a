// bench/c_rules.cpp
// The C rules at work on the real editor in a pseudo-terminal:
//  - a paste of 2,000 lines of C full of brackets into a visited .c file
//    (c-mode and show-match on), timed from the first byte until the
//    editor waits for a key with every byte read;
//  - the same with prose whose closing brackets have no partner, into a
//    .txt file (show-match on): every bracket looks for its partner;
//  - TAB on the empty last line of a 100,000-line C file whose braces are
//    all closed, so the search for an open brace reads every line back to
//    the first; timed per key, with DEL between them.
//
// Usage: bench_c_rules [path of mirl]   (default: the mirl of this build)
// The editor reports through MIRL_IDLE_FD how many bytes it has read each
// time it waits for a key, so nothing here sleeps.  Never fails.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/common.h"
#include "bench/idle_editor.h"

namespace {

constexpr int paste_lines = 2000;
constexpr int file_lines = 100000;
constexpr int tab_presses = 20;

// Keys and lines of C, every line with a bracket or two: calls, blocks
// opened and closed, a string with a bracket in it.
std::string PastedC()
{
    std::string keys;
    for (int line = 0; line < paste_lines; ++line) {
        char text[128];
        switch (line % 5) {
        case 0: std::snprintf(text, sizeof text, "int f%d(int a, int b)", line); break;
        case 1: std::snprintf(text, sizeof text, "{"); break;
        case 2: std::snprintf(text, sizeof text, "if (g(a) > h(b, (a + %d)))", line); break;
        case 3: std::snprintf(text, sizeof text, "puts(\"(%d)\");", line); break;
        default: std::snprintf(text, sizeof text, "}"); break;
        }
        keys += text;
        keys += '\r';
    }
    return keys;
}

// Prose: a list whose items close a bracket they never opened.
std::string PastedProse()
{
    std::string keys;
    for (int line = 0; line < paste_lines; ++line) {
        char text[128];
        std::snprintf(text, sizeof text, "%d) an item of a list, or a smiley :)", line);
        keys += text;
        keys += '\r';
    }
    return keys;
}

void WriteCFile(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    for (int line = 0; line < file_lines; ++line) {
        switch (line % 4) {
        case 0: out << "static int g" << line << "(int x)\n"; break;
        case 1: out << "{\n"; break;
        case 2: out << "\treturn (x + " << line << ") * (x - 1);\n"; break;
        default: out << "}\n"; break;
        }
    }
}

void Paste(const std::string& binary, const std::string& directory, const char* file, const std::string& keys,
           const char* what)
{
    IdleEditor paste;
    if (!StartIdleEditor(paste, binary, directory, file) || !Feed(paste, "", 0, 5000)) {
        std::printf("c_rules: the editor did not start\n");
        return;
    }
    long before = paste.bytes_read;
    Clock::time_point start = Clock::now();
    bool settled = Feed(paste, keys, before + long(keys.size()), 60000);
    double wall = Since(start);
    Finish(paste);
    std::printf("c_rules: a paste of %d lines of %s (%zu keys) into a visited %s\n", paste_lines, what, keys.size(),
                file);
    if (settled)
        std::printf("  time until settled        %.3f s (%.1f us a key)\n", wall, wall * 1e6 / double(keys.size()));
    else
        std::printf("  not settled within 60 s (read %ld of %zu keys)\n", paste.bytes_read - before, keys.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "c_rules", &binary, &directory))
        return 0;

    Paste(binary, directory, "paste.c", PastedC(), "C");
    Paste(binary, directory, "paste.txt", PastedProse(), "prose");

    // TAB at the end of a long file.
    std::string file = (std::filesystem::path(directory) / "long.c").string();
    WriteCFile(file);
    IdleEditor tab;
    if (StartIdleEditor(tab, binary, directory, "long.c") && Feed(tab, "", 0, 60000)) {
        Feed(tab, "\x1b>", tab.bytes_read + 2, 60000);  // end-of-file: the empty last line
        double worst = 0;
        double total = 0;
        int timed = 0;
        for (int i = 0; i < tab_presses; ++i) {
            Clock::time_point start = Clock::now();
            if (!Feed(tab, "\t", tab.bytes_read + 1, 60000))
                break;
            double wall = Since(start);
            total += wall;
            worst = wall > worst ? wall : worst;
            ++timed;
            Feed(tab, "\x7f", tab.bytes_read + 1, 60000);  // empty again
        }
        Finish(tab);
        std::printf("c_rules: TAB on the empty last line of a %d-line C file, no brace open\n", file_lines);
        if (timed > 0)
            std::printf("  time per TAB              %.2f ms on average, %.2f ms at most (%d keys)\n",
                        total * 1e3 / timed, worst * 1e3, timed);
        else
            std::printf("  the editor did not take the key\n");
    } else {
        std::printf("c_rules: the editor did not start on the long file\n");
    }
    std::filesystem::remove_all(directory);
    return 0;
}
