// bench/files_open.cpp
// Opening a large text file: a 10 MB, a 100 MB and a 1 GB file of
// ordinary lines are made in a temporary directory; the editor opens
// each, goes to its end (ESC >) and quits.  Prints the wall time, the
// CPU time and the peak resident memory of the editor process, and the
// same for `vim -u NONE` (going to the end with G) when vim is
// installed, side by side, with the editor's time as a share of vim's.
// Both run in a pseudo-terminal of 80x25 with TERM=vt100 (with xterm,
// vim asks the terminal a question and waits for an answer that never
// comes), so each does what it does at a terminal; the figures are the median of three runs
// (one for the 1 GB file).  Never fails: what cannot be measured is said.
//
// Usage: bench_files_open [path of mirl]   (default: the mirl of this build)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty.h"

namespace {

constexpr int time_limit_seconds = 300;

struct Figures {
    bool   finished = false;
    double wall = 0;    // seconds
    double cpu = 0;     // user + system seconds
    long   peak_kb = 0; // ru_maxrss of the child
    int    status = -1;
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Starts argv in directory on a fresh pseudo-terminal, types keys, reads
// and drops whatever it shows, and waits for its end.
Figures Measure(const std::vector<std::string>& argv, const std::string& directory, const std::string& keys,
                const char* term)
{
    Figures figures;
    std::string slave_name;
    int master = OpenPtyMaster(&slave_name);
    if (master < 0)
        return figures;

    timeval start, end;
    gettimeofday(&start, nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(master);
        return figures;
    }
    if (pid == 0) {
        if (!AttachToTerminal(slave_name, master))
            _exit(126);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", term, 1);
        std::vector<char*> words;
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        _exit(127);
    }

    // Keys go only after the first output: both programs put the
    // terminal in raw mode before they write, and a key typed earlier
    // would meet the line discipline (C-C a signal, ESC echoed).
    bool started = false;
    size_t typed = 0;
    char drain[65536];
    rusage usage = {};
    int status = 0;
    for (;;) {
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            figures.finished = true;
            break;
        }
        timeval now;
        gettimeofday(&now, nullptr);
        if (Seconds(now) - Seconds(start) > time_limit_seconds) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        pollfd poll_fd = {master, short(POLLIN | (started && typed < keys.size() ? POLLOUT : 0)), 0};
        if (poll(&poll_fd, 1, 20) <= 0)
            continue;
        if ((poll_fd.revents & POLLIN) != 0) {
            if (read(master, drain, sizeof drain) > 0)
                started = true;
            else
                usleep(1000);
        }
        if ((poll_fd.revents & POLLOUT) != 0 && typed < keys.size()) {
            ssize_t put = write(master, keys.data() + typed, keys.size() - typed);
            if (put > 0)
                typed += size_t(put);
        }
        if ((poll_fd.revents & (POLLHUP | POLLERR)) != 0)
            usleep(1000);
    }
    gettimeofday(&end, nullptr);
    close(master);
    figures.wall = Seconds(end) - Seconds(start);
    figures.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    figures.peak_kb = usage.ru_maxrss;
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return figures;
}

// Ordinary text: lines of 0 to 99 characters, words of letters.
bool MakeFile(const std::string& path, long bytes, long* lines)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    unsigned state = 12345;
    std::string line;
    long written = 0;
    *lines = 0;
    while (written < bytes) {
        state = state * 1103515245u + 12345u;
        int length = int((state >> 16) % 100);
        line.clear();
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            line.push_back((state >> 16) % 7 == 0 ? ' ' : char('a' + (state >> 16) % 26));
        }
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), out);
        written += long(line.size());
        ++*lines;
    }
    return std::fclose(out) == 0;
}

bool HaveVim()
{
    return std::system("command -v vim >/dev/null 2>&1") == 0;
}

void Print(const char* who, const char* file, const Figures& f)
{
    if (!f.finished) {
        std::printf("  %-16s %-8s did not finish within %d s\n", who, file, time_limit_seconds);
        return;
    }
    std::printf("  %-16s %-8s %8.3f s wall %8.3f s cpu %10.1f MB peak  (exit %d)\n", who, file, f.wall, f.cpu,
                double(f.peak_kb) / 1024.0, f.status);
}

// The run of median wall time.
Figures Median(std::vector<Figures> all)
{
    std::sort(all.begin(), all.end(), [](const Figures& a, const Figures& b) { return a.wall < b.wall; });
    return all[all.size() / 2];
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
        std::printf("files_open: no editor at %s\n", binary.c_str());
        return 0;
    }

    const char* tmpdir = std::getenv("TMPDIR");
    std::string templ = std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/mirl-bench-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::printf("files_open: no temporary directory\n");
        return 0;
    }
    const std::string directory = name.data();
    const bool vim = HaveVim();

    std::printf("open a file, go to its end, quit (80x25 pseudo-terminal, TERM=vt100)\n");
    struct Size {
        const char* label;
        long        bytes;
        int         runs;
    };
    for (const Size& size : {Size{"10 MB", 10L << 20, 3}, Size{"100 MB", 100L << 20, 3}, Size{"1 GB", 1L << 30, 1}}) {
        std::string file = directory + "/big.txt";
        long lines = 0;
        if (!MakeFile(file, size.bytes, &lines)) {
            std::printf("  cannot make the %s file\n", size.label);
            continue;
        }
        std::printf("%s, %ld lines:\n", size.label, lines);
        // ESC > to the end; C-X C-C leaves (nothing was changed).
        std::vector<Figures> runs;
        for (int run = 0; run < size.runs; run++) {
            runs.push_back(Measure({binary, "big.txt"}, directory, "\x1b>\x18\x03", "vt100"));
            std::filesystem::remove(directory + "/mirlswap");
        }
        Figures mine = Median(runs);
        Print("mirl", size.label, mine);
        if (vim) {
            runs.clear();
            for (int run = 0; run < size.runs; run++)
                runs.push_back(Measure({"vim", "-u", "NONE", "big.txt"}, directory, "G:q!\r", "vt100"));
            Figures theirs = Median(runs);
            Print("vim -u NONE", size.label, theirs);
            if (mine.finished && theirs.finished && theirs.wall > 0)
                std::printf("  mirl's time is %.2f of vim's\n", mine.wall / theirs.wall);
        }
        std::filesystem::remove(file);
    }
    if (!vim)
        std::printf("(vim is not installed: no comparison)\n");
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
