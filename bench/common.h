// bench/common.h
// What every benchmark does the same way: find the editor it measures,
// make a private temporary directory, tell whether a peer is installed,
// time, take medians, and make large files of ordinary text.
#pragma once
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double>(end - start).count();
}

inline double TimevalSeconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// User and system time together.
inline double CpuSeconds(const rusage& usage)
{
    return TimevalSeconds(usage.ru_utime) + TimevalSeconds(usage.ru_stime);
}

// The editor named by the first argument, else the mirl of this build
// (the benchmarks sit in its bench/ directory); as an absolute path, or
// empty when there is no program there, which is said under the
// benchmark's name.
inline std::string EditorPath(int argc, char** argv, const char* benchmark)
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
        std::printf("%s: no editor at %s; give its path as the argument\n", benchmark, binary.c_str());
        return "";
    }
    return binary;
}

// A new directory of our own under `where` (by default the system's
// temporary directory, TMPDIR when set), or empty when none can be made,
// which is said under the benchmark's name.
inline std::string MakeBenchDirectory(const char* benchmark, std::string where = "")
{
    std::error_code error;
    if (where.empty())
        where = std::filesystem::temp_directory_path(error).string();
    std::string name = where + "/mirl-bench-XXXXXX";
    if (error || mkdtemp(name.data()) == nullptr) {
        std::printf("%s: no temporary directory\n", benchmark);
        return "";
    }
    return name;
}

// Both of the above, for a benchmark that drives the editor: false,
// with the reason said, when either is missing.
inline bool FindEditorAndDirectory(int argc, char** argv, const char* benchmark, std::string* binary,
                                   std::string* directory)
{
    *binary = EditorPath(argc, argv, benchmark);
    if (binary->empty())
        return false;
    *directory = MakeBenchDirectory(benchmark);
    return !directory->empty();
}

// Whether a program of that name is found on PATH.
inline bool Installed(const char* program)
{
    std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The run of the median figure by key (the upper one of an even count).
template <class Figures, class Key>
Figures MedianBy(std::vector<Figures> all, Key key)
{
    std::sort(all.begin(), all.end(), [&key](const Figures& a, const Figures& b) { return key(a) < key(b); });
    return all[all.size() / 2];
}

// The median by key of `count` runs of run().
template <class Run, class Key>
auto MedianOfRuns(int count, Run run, Key key)
{
    std::vector<decltype(run())> all;
    for (int i = 0; i < count; i++)
        all.push_back(run());
    return MedianBy(all, key);
}

// Says which of the peers are not installed, each on a line of its own.
inline void PrintNotInstalled(std::initializer_list<const char*> peers)
{
    for (const char* peer : peers)
        if (!Installed(peer))
            std::printf("  (%s is not installed)\n", peer);
}

// Ordinary text of at least `bytes` bytes: lines of 0 to 99 characters,
// words of letters, always the same.  The number of lines goes into
// *lines when asked; amend, when given, may add to each line (its
// number from 0 and its text, without the line end) before it is written.
inline bool MakeTextFile(const std::string& path, long bytes, long* lines = nullptr,
                         const std::function<void(long, std::string&)>& amend = {})
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    unsigned state = 12345;
    std::string line;
    long count = 0;
    for (long written = 0; written < bytes; written += long(line.size())) {
        state = state * 1103515245u + 12345u;
        int length = int((state >> 16) % 100);
        line.clear();
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            line.push_back((state >> 16) % 7 == 0 ? ' ' : char('a' + (state >> 16) % 26));
        }
        if (amend)
            amend(count, line);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), out);
        ++count;
    }
    if (lines != nullptr)
        *lines = count;
    return std::fclose(out) == 0;
}
