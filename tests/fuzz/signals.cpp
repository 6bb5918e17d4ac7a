// tests/fuzz/signals.cpp
// One signal trial: the file, the edit before the command, the command,
// the signal, and what the "_" file must hold afterwards.  The text is
// lower-case words, every line holding "e", so each command has work on
// every line and what it did to a line shows.
#include "tests/fuzz/signals.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "tests/fuzz/generator.h"
#include "tests/runner/editor_process.h"
#include "tests/runner/file_bytes.h"
#include "tests/unit/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

const char* const file_name = "big.txt";
const char* const marker = "edited before the command";

enum Operation { SearchNothing, ReplaceAll, QueryReplaceRest, IncrementalSearch, MacroReplay, operation_count };

const char* const operation_names[] = {
    "a search that finds nothing", "replace-search of e by E", "query-replace of e by E answered p",
    "an incremental search for what is not there", "a keyboard macro appending x to each line, replayed",
};

std::vector<std::string> Text(int lines)
{
    static const char* const words[] = {"the", "tree", "see", "deep", "here", "green", "sheep", "eleven"};
    std::vector<std::string> text;
    for (int i = 0; i < lines; i++) {
        std::string line;
        for (int w = 0; w < 3 + i % 5; w++)
            line += std::string(w ? " " : "") + words[(i * 7 + w * 3) % 8];
        text.push_back(line);
    }
    return text;
}

std::string Replaced(std::string line, char from, char to)
{
    for (char& c : line)
        if (c == from)
            c = to;
    return line;
}

// What a command may have made of a line: nothing, its whole work, or
// (a replace stopped inside a line) its work on a first part.
bool LineIsWhole(Operation op, const std::string& before, const std::string& after)
{
    if (after == before)
        return true;
    switch (op) {
    case ReplaceAll:
    case QueryReplaceRest: {
        if (Replaced(after, 'E', 'e') != before)
            return false;
        size_t last_upper = after.rfind('E');
        size_t first_lower = after.find('e');
        return first_lower == std::string::npos || last_upper == std::string::npos || last_upper < first_lower;
    }
    case MacroReplay:
        return after == before + "x";
    default:
        return false;
    }
}

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The run's own directories: where the editor works, its home and its
// temporary directory, removed with it.
struct Directory {
    TemporaryDirectory root;
    fs::path           work, home, temporary;
    Directory()
    {
        if (!root.Make("mirl-signal"))
            return;
        work = root.path / "work";
        home = root.path / "home";
        temporary = root.path / "tmp";
        for (const fs::path& d : {work, home, temporary})
            fs::create_directories(d);
    }
};

}  // namespace

long signal_trials_mid_work = 0;

SignalTrial MakeSignalTrial(uint64_t seed, long index)
{
    Random random(seed * 0x2545f4914f6cdd1dULL + uint64_t(index) * 0x9e3779b97f4a7c15ULL + 11);
    random.Next();
    SignalTrial t;
    t.operation = operation_names[random.Pick(0, operation_count - 1)];
    static const char* const hows[] = {"SIGTERM", "SIGHUP", "the terminal closed"};
    t.how = hows[random.Pick(0, 2)];
    // Most commands here take tens of milliseconds: most signals come
    // within that, some later, when the command may be done.
    int when = random.Pick(0, 99);
    t.delay_ms = when < 15 ? 0 : when < 70 ? random.Pick(1, 40) : random.Pick(41, 600);
    t.lines = random.Chance(50) ? random.Pick(20000, 60000) : random.Pick(60000, 150000);
    return t;
}

std::string DescribeSignalTrial(const SignalTrial& t)
{
    return t.how + " " + std::to_string(t.delay_ms) + " ms into " + t.operation + " on " + std::to_string(t.lines) +
           " lines, after an edit at the top";
}

std::vector<Failure> RunSignalTrial(const SignalTrial& t, const TrialOptions& options)
{
    std::vector<Failure> failures;
    auto fail = [&](const std::string& kind, const std::string& detail) {
        failures.push_back({kind, detail, ""});
        return failures;
    };
    Operation op = SearchNothing;
    for (int i = 0; i < operation_count; i++)
        if (t.operation == operation_names[i])
            op = Operation(i);
    Directory dir;
    if (dir.root.path.empty())
        return fail("the fuzzer could not set up its directory", "");
    std::vector<std::string> text = Text(t.lines);
    {
        std::ofstream out(dir.work / file_name, std::ios::binary);
        for (const std::string& line : text)
            out << line << "\n";
    }
    StartRequest start;
    start.program = options.program;
    start.args = {file_name};
    start.directory = dir.work.string();
    start.term = "vt100";
    start.environment = {"HOME=" + dir.home.string(), "TMPDIR=" + dir.temporary.string()};
    EditorProcess editor;
    if (std::string why = StartEditor(start, editor); !why.empty())
        return fail("the editor could not start", why);
    auto deadline = [&](int seconds) { return Clock::now() + std::chrono::seconds(seconds); };
    // Reading a large file takes longer than a burst of keys.
    int patience = options.hang_seconds * 6;
    // The edit before the command: a line of its own at the top, then
    // back to the start of the text; for the macro, its recording.
    std::string before = std::string(marker) + "\r\x1b<\x0e";
    if (op == MacroReplay)
        before += "\x18(\x05x\x0e\x01\x18)";
    if (WaitForIdle(editor, deadline(patience)) != WaitIdleReached ||
        !TypeBytes(editor, before, deadline(patience)) || WaitForIdle(editor, deadline(patience)) != WaitIdleReached) {
        KillEditor(editor);
        return fail("the editor did not take the edit before the command", DescribeStatus(editor));
    }
    std::vector<std::string> expected = text;
    expected.insert(expected.begin(), marker);
    if (op == MacroReplay)
        expected[1] += "x";  // the recording ran once
    std::string command;
    switch (op) {
    case SearchNothing: command = "\x13qqqq\r"; break;
    case ReplaceAll: command = "\x1bre\rE\r"; break;
    case QueryReplaceRest: command = "\x1bqe\rE\rp"; break;
    case IncrementalSearch: command = "\x18Sqqqqqqq"; break;
    case MacroReplay: command = "\x1b" + std::to_string(t.lines + 10) + "\x18" "E"; break;
    default: break;
    }
    if (!TypeBytes(editor, command, deadline(patience))) {
        KillEditor(editor);
        return fail("the command's keys could not be typed", "");
    }
    if (t.delay_ms > 0) {
        auto until = Clock::now() + std::chrono::milliseconds(t.delay_ms);
        while (Clock::now() < until && !editor.exited)
            WaitForExit(editor, until);
    }
    size_t output_before = editor.output.size();
    if (t.how == "SIGTERM")
        kill(editor.pid, SIGTERM);
    else if (t.how == "SIGHUP")
        kill(editor.pid, SIGHUP);
    else
        HangUp(editor);
    if (!WaitForExit(editor, deadline(patience))) {
        KillEditor(editor);
        return fail("the editor did not end after " + t.how, "killed after " + std::to_string(patience) + " s");
    }
    if (ExitStatus(editor) != 255)
        fail("after " + t.how + " the editor ended with " + DescribeStatus(editor) + ", not 255", "");
    (void)output_before;
    fs::path emergency = dir.work / (std::string("_") + file_name);
    std::string bytes;
    if (!ReadFileBytes(emergency, bytes))
        return fail("after " + t.how + " there is no \"_" + std::string(file_name) + "\" file", "");
    std::vector<std::string> saved = SplitLines(bytes);
    // The empty line after the file's last line end: a macro that got
    // that far gave it its x.
    if (op == MacroReplay && saved.size() == expected.size() + 1 && saved.back() == "x")
        saved.pop_back();
    if (saved.size() != expected.size())
        return fail("the \"_\" file has another number of lines",
                    std::to_string(saved.size()) + " lines, the text had " + std::to_string(expected.size()));
    if (saved[0] != marker)
        return fail("the \"_\" file lost the edit before the command", "its first line is |" + saved[0] + "|");
    // The command's work: a run of lines it did, at most one it was
    // doing, then lines as they were.
    // The macro's recording did the first line after the marker itself.
    size_t first_work = op == MacroReplay ? 2 : 1;
    for (size_t i = 1; i < first_work; i++)
        if (saved[i] != expected[i])
            return fail("the \"_\" file lost the edit before the command", "line " + std::to_string(i + 1) + ": |" +
                                                                          saved[i] + "|");
    bool past_work = false;
    for (size_t i = first_work; i < saved.size(); i++) {
        const std::string& want = expected[i];
        const std::string& got = saved[i];
        bool whole = got == want || LineIsWhole(op, want, got);
        bool done = got != want;
        if (!whole)
            return fail("a line of the \"_\" file is neither as it was nor as the command leaves it",
                        "line " + std::to_string(i + 1) + ": |" + got + "|, was |" + want + "|");
        if (done && past_work)
            return fail("the \"_\" file holds the command's work after lines it had not done",
                        "line " + std::to_string(i + 1) + ": |" + got + "|");
        if (!done)
            past_work = true;
    }
    size_t done = 0;
    for (size_t i = first_work; i < saved.size(); i++)
        done += saved[i] != expected[i];
    if (done > 0 && done + first_work < saved.size())
        signal_trials_mid_work++;
    if (fs::exists(dir.work / "mirlswap"))
        fail("mirlswap is left after the failure exit", "");
    return failures;
}
