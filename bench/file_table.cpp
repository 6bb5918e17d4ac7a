// bench/file_table.cpp
// The table of large-file figures: for a 10 MB, a 100 MB and a 1 GB
// file of ordinary lines, the time to open it, to go to its end, to find
// a plain string near the end and a pattern that matches it, to replace
// 10,000 matches spread over the whole file, to undo that replacement
// and to save the replaced text, with the peak memory of the editor;
// the same for `vim -u NONE` beside it when vim is installed.
//
// Each figure comes from the real editor in a pseudo-terminal of 80x25
// (TERM=vt100), started on the file, typed the keys and left: a run
// counts from the start to the end of the process, and a step's time is
// the median run with it less the median run without it (the open less
// nothing, the search less the open, the undo and the save less the
// replacement).  The medians are of three runs.  The files are made in
// a temporary directory and removed after.  Never fails: what cannot be
// measured is said.
//
// Usage: bench_file_table [path of mirl] [largest size in MB]
//        (default: the mirl of this build, 1024)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common.h"
#include "bench/pty_run.h"

namespace {

constexpr int    time_limit_seconds = 300;
constexpr int    runs = 3;
constexpr long   replaced_matches = 10000;
constexpr char   marked[] = "X7Q";  // the random lines hold no capitals or digits, so only the marks match
constexpr char   needle[] = "needle-at-the-end";

// Lines as MakeTextFile makes them, with " X7Q" at the end of 10,000 of
// them spread evenly over the file and the needle on the last line but
// nine, so that a search from the start goes through nearly all of it.
bool MakeTableFile(const std::string& path, long bytes)
{
    long every = std::max(1L, bytes / 50 / replaced_matches);
    long marks = 0;
    auto mark = [&](long index, std::string& line) {
        if (index % every == every / 2 && marks < replaced_matches) {
            line += std::string(" ") + marked;
            marks++;
        }
    };
    if (!MakeTextFile(path, bytes, nullptr, mark))
        return false;
    FILE* out = std::fopen(path.c_str(), "ab");
    if (out == nullptr)
        return false;
    // Any marks the estimate of lines left over go on lines of their own.
    for (; marks < replaced_matches; marks++)
        std::fprintf(out, "%s\n", marked);
    std::fprintf(out, "%s\n", needle);
    for (int i = 0; i < 9; i++)
        std::fprintf(out, "the last lines\n");
    return std::fclose(out) == 0;
}

struct Editor {
    const char*              name;
    std::vector<std::string> command;  // the file's name follows
    // The keys of each step, after which the editor leaves: nothing
    // done, the end, the plain search, the pattern, the replacement,
    // the replacement and its undo, the replacement and a save.
    std::string              leave, end, search, pattern, replace, undo, save;
};

struct Figure {
    bool   finished = false;
    double seconds = 0;
    long   peak_kb = 0;
};

Figure Measure(const Editor& editor, const std::string& directory, const std::string& file, const std::string& keys,
               bool fresh_copy)
{
    std::vector<PtyRun> all;
    long                peak = 0;
    for (int i = 0; i < runs; i++) {
        std::string name = file;
        if (fresh_copy) {
            // A save changes the file: each run saves a copy of its own.
            name = "copy.txt";
            std::error_code error;
            std::filesystem::copy_file(directory + "/" + file, directory + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
        std::vector<std::string> argv = editor.command;
        argv.push_back(name);
        PtyRun run = RunInPty(argv, directory, keys, "vt100", time_limit_seconds);
        std::filesystem::remove(directory + "/mirlswap");
        if (fresh_copy)
            std::filesystem::remove(directory + "/" + name);
        peak = std::max(peak, run.peak_kb);
        all.push_back(run);
    }
    PtyRun median = MedianBy(all, [](const PtyRun& run) { return run.from_start; });
    Figure figure;
    figure.finished = true;
    for (const PtyRun& run : all)
        figure.finished = figure.finished && run.finished && run.status == 0;
    figure.seconds = median.from_start;
    figure.peak_kb = peak;
    return figure;
}

struct Column {
    Figure open, end, search, pattern, replace, undo, save;
};

Column MeasureAll(const Editor& editor, const std::string& directory, const std::string& file)
{
    Column column;
    column.open = Measure(editor, directory, file, editor.leave, false);
    column.end = Measure(editor, directory, file, editor.end, false);
    column.search = Measure(editor, directory, file, editor.search, false);
    column.pattern = Measure(editor, directory, file, editor.pattern, false);
    column.replace = Measure(editor, directory, file, editor.replace, false);
    column.undo = Measure(editor, directory, file, editor.undo, false);
    column.save = Measure(editor, directory, file, editor.save, true);
    return column;
}

// A step's own time: its runs less the runs without it.
std::string Step(const Figure& with, const Figure& without)
{
    if (!with.finished || !without.finished)
        return "(did not finish)";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s", std::max(0.0, with.seconds - without.seconds));
    return text;
}

std::string Whole(const Figure& figure)
{
    if (!figure.finished)
        return "(did not finish)";
    char text[64];
    std::snprintf(text, sizeof text, "%.3f s", figure.seconds);
    return text;
}

std::string Peak(const Column& column)
{
    long peak = 0;
    for (const Figure* figure :
         {&column.open, &column.end, &column.search, &column.pattern, &column.replace, &column.undo, &column.save})
        peak = std::max(peak, figure->peak_kb);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB (open %.1f MB)", double(peak) / 1024.0,
                  double(column.open.peak_kb) / 1024.0);
    return text;
}

void PrintRow(const char* what, const std::string& mine, const std::string* theirs)
{
    std::printf("  %-34s %-26s %s\n", what, mine.c_str(), theirs != nullptr ? theirs->c_str() : "");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string binary, directory;
    if (!FindEditorAndDirectory(argc, argv, "file_table", &binary, &directory))
        return 0;
    long largest_mb = argc > 2 ? std::atol(argv[2]) : 1024;
    const bool vim = Installed("vim");

    // C-S searches, ESC R replaces from the point (the start) on; a
    // modified buffer asks before the editor leaves.
    const std::string leave = "\x18\x03y\r";
    Editor mirl{"mirl",
                {binary},
                leave,
                "\x1b>" + leave,
                std::string("\x13") + needle + "\r" + leave,
                "\x1bXset magic\r1\r\x13[mn]ee*dle-at-the-end\r" + leave,
                std::string("\x1br") + marked + "\rY7Q\r" + leave,
                std::string("\x1br") + marked + "\rY7Q\r\x1f" + leave,
                std::string("\x1br") + marked + "\rY7Q\r\x18\x13" + leave};
    const std::string quit = ":q!\r";
    Editor theirs{"vim -u NONE",
                  {"vim", "-u", "NONE", "-i", "NONE"},
                  quit,
                  "G" + quit,
                  std::string("/") + needle + "\r" + quit,
                  "/[mn]ee*dle-at-the-end\r" + quit,
                  std::string(":%s/") + marked + "/Y7Q/g\r" + quit,
                  std::string(":%s/") + marked + "/Y7Q/g\ru" + quit,
                  std::string(":%s/") + marked + "/Y7Q/g\r:w\r" + quit};

    std::printf("large files: each step's time and the peak memory (80x25 pseudo-terminal, TERM=vt100, medians of %d)\n",
                runs);
    struct Size {
        const char* label;
        long        megabytes;
    };
    for (const Size& size : {Size{"10 MB", 10}, Size{"100 MB", 100}, Size{"1 GB", 1024}}) {
        if (size.megabytes > largest_mb)
            continue;
        const std::string file = "big.txt";
        if (!MakeTableFile(directory + "/" + file, size.megabytes << 20)) {
            std::printf("  cannot make the %s file\n", size.label);
            continue;
        }
        std::printf("%s:\n", size.label);
        Column mine = MeasureAll(mirl, directory, file);
        Column other;
        if (vim)
            other = MeasureAll(theirs, directory, file);
        std::vector<std::pair<const char*, std::pair<std::string, std::string>>> rows = {
            {"open (start to exit)", {Whole(mine.open), Whole(other.open)}},
            {"jump to the end", {Step(mine.end, mine.open), Step(other.end, other.open)}},
            {"plain search, match near the end", {Step(mine.search, mine.open), Step(other.search, other.open)}},
            {"pattern search, same match", {Step(mine.pattern, mine.open), Step(other.pattern, other.open)}},
            {"replace 10,000 matches", {Step(mine.replace, mine.open), Step(other.replace, other.open)}},
            {"undo of that replace", {Step(mine.undo, mine.replace), Step(other.undo, other.replace)}},
            {"save after it", {Step(mine.save, mine.replace), Step(other.save, other.replace)}},
            {"peak memory", {Peak(mine), Peak(other)}},
        };
        std::printf("  %-34s %-26s %s\n", "", "mirl", vim ? "vim -u NONE" : "");
        for (const auto& row : rows)
            PrintRow(row.first, row.second.first, vim ? &row.second.second : nullptr);
        std::filesystem::remove(directory + "/" + file);
    }
    if (!vim)
        std::printf("(vim is not installed: no comparison)\n");
    std::error_code error;
    std::filesystem::remove_all(directory, error);
    return 0;
}
