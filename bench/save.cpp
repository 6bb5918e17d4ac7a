// bench/save.cpp
// Saving a 100 MB buffer: a file of ordinary lines is opened in the
// editor on a pseudo-terminal of 80 by 25, one character is typed so
// the buffer is modified, and the time from the save key (C-X C-S) to
// the screen settling after it (the last byte of output before three
// quiet seconds) is measured; the same for `vim -u NONE` (x, then :w)
// when vim is installed, and beside both the time each took to open
// the file.  Median of three runs each.  Never fails.
//
// Usage: bench_save [path of mirl]   (default: the mirl of this build)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int quiet_ms = 500;
// A save sends nothing until it is done, and its fsync alone may take
// longer than the quiet that ends the other steps.
constexpr int save_quiet_ms = 3000;
constexpr int runs = 3;

struct Figures {
    bool   done = false;
    double open = 0;  // seconds from the start to the first screen settled
    double save = 0;  // seconds from the save key to the screen settled
};

double Since(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// The time of the last output byte before quiet_ms without any.
Clock::time_point Settle(int master, Clock::time_point last, int quiet = quiet_ms)
{
    char scratch[65536];
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, quiet) <= 0)
            return last;
        if (read(master, scratch, sizeof scratch) <= 0)
            return last;
        last = Clock::now();
    }
}

Figures Save(const std::vector<std::string>& argv, const std::string& directory, const std::string& change,
             const std::string& save)
{
    Figures figures;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return figures;
    std::filesystem::remove(directory + "/mirlswap");
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return figures;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, master) || chdir(directory.c_str()) != 0)
            _exit(127);
        setenv("TERM", "xterm", 1);
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }
    figures.open = Since(start, Settle(master, start));
    if (write(master, change.data(), change.size()) == ssize_t(change.size())) {
        Settle(master, Clock::now());
        Clock::time_point asked = Clock::now();
        if (write(master, save.data(), save.size()) == ssize_t(save.size())) {
            figures.save = Since(asked, Settle(master, asked, save_quiet_ms));
            figures.done = true;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return figures;
}

bool MakeFile(const std::string& path, long bytes)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    unsigned state = 12345;
    std::string line;
    for (long written = 0; written < bytes; written += long(line.size())) {
        state = state * 1103515245u + 12345u;
        int length = int((state >> 16) % 100);
        line.clear();
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            line.push_back((state >> 16) % 7 == 0 ? ' ' : char('a' + (state >> 16) % 26));
        }
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0;
}

void Print(const char* who, std::vector<Figures> all)
{
    std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.save < b.save; });
    const Figures& median = all[all.size() / 2];
    if (!median.done)
        std::printf("  %-14s could not be measured\n", who);
    else
        std::printf("  %-14s save %6.2f s   (open %6.2f s)\n", who, median.save, median.open);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary;
    if (argc > 1) {
        binary = argv[1];
    } else {
        std::error_code error;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        binary = (self.parent_path().parent_path() / "mirl").string();
    }
    binary = std::filesystem::absolute(binary).string();
    if (access(binary.c_str(), X_OK) != 0) {
        std::printf("save: no editor at %s\n", binary.c_str());
        return 0;
    }
    const char* tmpdir = std::getenv("TMPDIR");
    std::string templ = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/mirl-bench-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("save: no temporary directory\n");
        return 0;
    }
    const std::string directory = name.data();
    const std::string file = directory + "/big.txt";
    if (!MakeFile(file, 100L << 20)) {
        std::printf("save: cannot make the file\n");
        return 0;
    }
    std::printf("save a modified 100 MB buffer (80x25 pseudo-terminal, TERM=xterm, median of %d runs)\n", runs);
    std::vector<Figures> mine;
    for (int run = 0; run < runs; run++)
        mine.push_back(Save({binary, "big.txt"}, directory, "x", "\x18\x13"));
    Print("mirl", mine);
    if (std::system("command -v vim >/dev/null 2>&1") == 0) {
        std::vector<Figures> theirs;
        for (int run = 0; run < runs; run++)
            theirs.push_back(Save({"vim", "-u", "NONE", "-N", "-n", "big.txt"}, directory, "x", ":w\r"));
        Print("vim -u NONE", theirs);
    } else {
        std::printf("  (vim is not installed: no comparison)\n");
    }
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
