// tests/runner/case_runner.cpp
// Runs one end-to-end case: a directory of files that says what to
// start, what to type and what must be true afterwards (see
// tests/cases/README).  The editor runs in a fresh temporary directory;
// everything seen is kept in the directory given by --keep, so a
// failure can be read and a new screen adopted.
//
//   mirl_case_runner --mirl PROGRAM --case DIRECTORY --keep DIRECTORY [--timeout SECONDS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/runner/editor_process.h"
#include "tests/runner/file_bytes.h"
#include "tests/runner/key_script.h"
#include "tests/runner/terminal_model.h"

namespace fs = std::filesystem;

// posix_spawnp in ShowFileDifference takes it, so that diff runs in the runner's own environment.
// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// A name relative to the directory the editors run in: Snapshot looks for it there during a run,
// and main once more after it.
const char* const swap_name = "mirlswap";

// Checks add to this and go on, so that one run reports everything wrong with it. The case passes
// exactly when `lines` is still empty at the end of main.
struct Failures {
    std::vector<std::string> lines;
    void Add(const std::string& what) { lines.push_back(what); }
};

// Makes missing parent directories first, and replaces an older file. Binary mode keeps terminal
// output as the bytes that were seen.
void WriteFile(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// For the files a case may do without. The result of the read is dropped, so a caller cannot tell
// from the string whether the file was there; where that matters, as for `screen`, main asks the
// file system as well.
std::string Optional(const fs::path& path)
{
    std::string contents;
    ReadFileBytes(path, contents);
    return contents;
}

// The defaults stand for whatever the `term` file leaves out.
struct Term {
    std::string name = "h19";
    int columns = 80;
    int rows = 25;
};

// Returns an empty string on success, otherwise the message to print, as the other readers here
// do. "xterm 132x43" sets the name, 132 columns and 43 rows; "xterm" alone keeps 80x25, and an
// empty file keeps h19 too.
std::string ParseTerm(const std::string& text, Term& term)
{
    std::istringstream in(text);
    std::string size;
    if (!(in >> term.name))
        return "";
    if (!(in >> size))
        return "";
    // Both numbers must be read, so "80x" is refused. The size must lie within 10 to 500 columns
    // and 3 to 200 rows.
    if (std::sscanf(size.c_str(), "%dx%d", &term.columns, &term.rows) != 2 || term.columns < 10 ||
        term.rows < 3 || term.columns > 500 || term.rows > 200)
        return "term: the size \"" + size + "\" is not COLUMNSxROWS";
    return "";
}

// Appends to `pairs` one line at a time, skipping empty lines and those starting with '#'. Pairs
// before a bad line stay in the list, so the result is of use only when the returned message is
// empty.
std::string ParseEnvironment(const std::string& text, std::vector<std::string>& pairs)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t eq = line.find('=');
        // The first '=' ends the name: "A=b=c" passes, and so does "A=" with its empty value. "=b"
        // has no name and is refused like a line with no '=' at all.
        if (eq == 0 || eq == std::string::npos)
            return "env: \"" + line + "\" is not NAME=VALUE";
        pairs.push_back(line);
    }
    return "";
}

// Everything a run of the editor (the case's, or the second one beside
// it) needs, read from one directory.
struct RunFiles {
    // ReadRunFiles fills in the arguments, environment and terminal; the program and the directory
    // are set by main once the temporary directory exists.
    StartRequest start;
    std::vector<KeyStep> steps;
    // The exit status the run must end with; a case without a `status` file expects 0.
    int status = 0;
};

// Stops at the first file that cannot be read as meant and names it in the message. The terminal
// is passed in, not read here, since the second run uses the same one as the first.
std::string ReadRunFiles(const fs::path& dir, const Term& term, RunFiles& run)
{
    std::string error = ParseWords(Optional(dir / "args"), run.start.args);
    if (!error.empty())
        return "args: " + error;
    error = ParseKeyScript(Optional(dir / "keys"), run.steps);
    if (!error.empty())
        return "keys: " + error;
    error = ParseEnvironment(Optional(dir / "env"), run.start.environment);
    if (!error.empty())
        return error;
    std::string status = Optional(dir / "status");
    if (!status.empty()) {
        char* end = nullptr;
        run.status = int(std::strtol(status.c_str(), &end, 10));
        // strtol stops after the digits, and a file usually ends in a newline: "3\n" is read as 3,
        // while "3x" leaves the x and is refused below.
        while (*end == ' ' || *end == '\n')
            end++;
        if (*end != '\0' || end == status.c_str())
            return "status: not a number";
    }
    run.start.term = term.name;
    run.start.rows = term.rows;
    run.start.columns = term.columns;
    return "";
}

// Device and inode are kept beside the contents so that a file deleted and written anew with the
// same bytes can still be told from the first one.
struct SwapSnapshot {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string contents;
};

SwapSnapshot Snapshot(const fs::path& dir)
{
    SwapSnapshot s;
    struct stat st {};
    if (stat((dir / swap_name).c_str(), &st) == 0) {
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        ReadFileBytes(dir / swap_name, s.contents);
    }
    return s;
}

// Adds at most one failure, the first that applies: a missing file is not also reported as
// changed. `when` ends the sentence of the message.
void CheckSwapKept(const SwapSnapshot& before, const fs::path& dir, const char* when, Failures& failures)
{
    SwapSnapshot now = Snapshot(dir);
    if (!now.exists)
        failures.Add(std::string("the first editor's mirlswap is gone ") + when);
    else if (now.device != before.device || now.inode != before.inode)
        failures.Add(std::string("mirlswap is another file ") + when);
    else if (now.contents != before.contents)
        failures.Add(std::string("mirlswap changed ") + when);
}

// Plays the steps of one run.  `between` is called at SECOND.  Returns
// false when the run had to be abandoned; the reason is in failures.
template <typename Second>
bool Play(EditorProcess& e, const std::vector<KeyStep>& steps, Clock::time_point deadline, bool& screen_taken,
          TerminalScreen& screen, Second between, Failures& failures, const char* who)
{
    // Returns false so that Play can give up in one statement. The editor is killed here, because
    // an abandoned run never reaches the closing steps at the end of Play.
    auto timed_out = [&](const char* waiting) {
        failures.Add(std::string(who) + ": timed out " + waiting + " (typed " + std::to_string(e.sent) +
                     " bytes, the editor last reported " + std::to_string(e.reported) + ")");
        KillEditor(e);
        return false;
    };
    // Nothing is typed until the editor first waits for a key. Only a timeout abandons the run
    // here; an editor that has already ended is dealt with at the top of the loop.
    if (WaitForIdle(e, deadline) == WaitTimedOut)
        return timed_out("waiting for the editor to start reading keys");
    for (size_t i = 0; i < steps.size(); i++) {
        const KeyStep& step = steps[i];
        // Steps left over after the end matter only if one of them types: with "type, CLOSE, type"
        // the last is a failure, with "type, CLOSE, WAIT" nothing is reported. The search starts
        // at the current step, which has not been played yet.
        if (e.exited || e.hung_up) {
            bool more_keys = false;
            for (size_t j = i; j < steps.size(); j++)
                more_keys = more_keys || steps[j].kind == StepType;
            if (more_keys)
                failures.Add(std::string(who) + ": the editor ended (" + DescribeStatus(e) +
                             ") with keys left to type");
            break;
        }
        switch (step.kind) {
        case StepType:
            if (!TypeBytes(e, step.bytes, deadline))
                return timed_out("typing keys");
            break;
        case StepWait:
            if (WaitForIdle(e, deadline) == WaitTimedOut)
                return timed_out("at WAIT");
            break;
        case StepClose:
            // Closing the terminal before the editor is idle could cut off the work on keys
            // already typed.
            if (WaitForIdle(e, deadline) == WaitTimedOut)
                return timed_out("before CLOSE");
            HangUp(e);
            break;
        case StepScreen:
            if (WaitForIdle(e, deadline) == WaitTimedOut)
                return timed_out("at SCREEN");
            // The first SCREEN decides the picture; a later one acts as a WAIT.
            if (!screen_taken) {
                screen = e.screen;
                screen_taken = true;
            }
            break;
        case StepSecond:
            if (WaitForIdle(e, deadline) == WaitTimedOut)
                return timed_out("before SECOND");
            // The callback needs a live first editor, as it compares the swap file that one holds.
            if (!e.exited)
                between();
            break;
        }
    }
    // All typed: unless SCREEN took it earlier, the screen is taken once
    // the editor waits for a key, or as it was left if the keys made it
    // end.  Then it loses its input.
    if (!e.hung_up && WaitForIdle(e, deadline) == WaitTimedOut)
        return timed_out("after the last key");
    if (!screen_taken) {
        screen = e.screen;
        screen_taken = true;
    }
    // The check in the loop sees only steps that were not begun; this one sees a step whose bytes
    // were not all typed, even when it was the last.
    if (e.untyped > 0)
        failures.Add(std::string(who) + ": the editor ended with " + std::to_string(e.untyped) +
                     " bytes of keys left to type");
    // After a CLOSE step this is a second call for the same editor, so HangUp has to allow that.
    HangUp(e);
    if (!WaitForExit(e, deadline)) {
        failures.Add(std::string(who) + ": did not end after its terminal was closed");
        KillEditor(e);
        return false;
    }
    // True means that the process has ended and its exit status can be checked, not that no
    // failure was added on the way.
    return true;
}

void CheckStatus(const EditorProcess& e, int expected, const char* who, Failures& failures)
{
    if (ExitStatus(e) != expected)
        failures.Add(std::string(who) + ": expected exit status " + std::to_string(expected) + ", got " +
                     DescribeStatus(e));
}

// "diff -u" shows a changed file best; the first differing byte is given
// as well, for files diff calls binary.
void ShowFileDifference(const fs::path& expected, const fs::path& seen, const std::string& a, const std::string& b)
{
    // When one file is the start of the other, the loop stops at the shorter length: "abc" against
    // "abcd" gives byte 3.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    std::cout << "  first difference at byte " << at << " (expected " << a.size() << " bytes, seen " << b.size()
              << ")\n";
    // diff writes to the same standard output by itself; without the flush its lines could come
    // out ahead of the ones above.
    std::cout.flush();
    std::string e = expected.string(), s = seen.string();
    char* argv[] = {const_cast<char*>("diff"), const_cast<char*>("-u"), e.data(), s.data(), nullptr};
    pid_t pid = -1;
    // If diff cannot be started, the byte position already printed has to do. Waiting for it keeps
    // its output ahead of whatever the runner prints next.
    if (posix_spawnp(&pid, "diff", nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

void CopyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Status 2 keeps a wrong command line apart from a failed case, which gives 1.
int Usage()
{
    std::cerr << "usage: mirl_case_runner --mirl PROGRAM --case DIRECTORY --keep DIRECTORY [--timeout SECONDS]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string program, case_dir, keep_dir;
    int timeout = 10;
    // Flags are read in pairs. A last flag without its value is not looked at here, but makes argc
    // even, which the test below refuses.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--mirl")
            program = argv[i + 1];
        else if (flag == "--case")
            case_dir = argv[i + 1];
        else if (flag == "--keep")
            keep_dir = argv[i + 1];
        else if (flag == "--timeout")
            timeout = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    // atoi gives 0 for text that is no number, so a bad --timeout is caught here too.
    if (program.empty() || case_dir.empty() || keep_dir.empty() || argc % 2 == 0 || timeout <= 0)
        return Usage();
    const fs::path case_path = case_dir;
    const fs::path keep = keep_dir;
    std::error_code ignored;
    // Whatever the directory held is deleted, so that nothing from an earlier run is taken for
    // this one's; --keep must not name a directory with anything else in it.
    fs::remove_all(keep, ignored);
    fs::create_directories(keep);

    // Read the whole case first: a case that cannot be read fails
    // before anything runs.
    Term term;
    // From here on each step runs only while `error` is empty, so the first problem is the one
    // reported.
    std::string error = ParseTerm(Optional(case_path / "term"), term);
    RunFiles first, second;
    if (error.empty())
        error = ReadRunFiles(case_path, term, first);
    const bool has_second = fs::is_directory(case_path / "second");
    if (error.empty() && has_second) {
        error = ReadRunFiles(case_path / "second", term, second);
        if (!error.empty())
            error = "second/" + error;
    }
    // The second run is played with an empty callback, so a SECOND in it would do nothing; it is
    // refused instead.
    for (const KeyStep& s : second.steps)
        if (error.empty() && s.kind == StepSecond)
            error = "second/keys: SECOND inside the second run";
    int seconds_asked = 0;
    for (const KeyStep& s : first.steps)
        seconds_asked += s.kind == StepSecond;
    if (error.empty() && seconds_asked > 0 && !has_second)
        error = "keys: SECOND without a directory second/";
    std::vector<std::string> gone;
    if (error.empty())
        error = ParseWords(Optional(case_path / "gone"), gone);
    // Three cases are kept apart: no `screen` file means the screen is not compared, an empty one
    // fails and asks for the seen screen to be adopted, and any other is parsed and compared.
    const bool has_screen = fs::exists(case_path / "screen");
    const std::string screen_file = Optional(case_path / "screen");
    ScreenPicture picture;
    if (error.empty() && has_screen && !screen_file.empty()) {
        if (std::string why = ParsePicture(screen_file, term.rows, term.columns, picture); !why.empty())
            error = "screen: " + why;
    }
    if (!error.empty()) {
        std::cout << case_dir << ": " << error << "\n";
        return 1;
    }

    const char* tmpdir = std::getenv("TMPDIR");
    std::string templ = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/mirl-case-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change, ending in a
    // zero byte.
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    char* made = mkdtemp(buffer.data());
    if (made == nullptr) {
        std::cout << "cannot make a temporary directory\n";
        return 1;
    }
    // The editor's current directory, and a home and a temporary
    // directory of its own, so that nothing outside is read or left.
    const fs::path root = made;
    const fs::path work = root / "work";
    const fs::path home = root / "home";
    const fs::path temporary = root / "tmp";
    fs::create_directories(work);
    fs::create_directories(home);
    fs::create_directories(temporary);
    if (fs::is_directory(case_path / "in"))
        fs::copy(case_path / "in", work, fs::copy_options::recursive);

    Failures failures;
    // One deadline covers the whole case: with 10 seconds, a second run that takes 4 leaves the
    // first at most 6 for everything else.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout);
    for (RunFiles* run : {&first, &second}) {
        auto& env = run->start.environment;
        env.insert(env.begin(), {"HOME=" + home.string(), "TMPDIR=" + temporary.string()});
    }
    first.start.program = program;
    first.start.directory = work.string();
    second.start.program = program;
    second.start.directory = work.string();

    EditorProcess editor, beside;
    TerminalScreen screen, second_screen;
    bool screen_taken = false, second_screen_taken = false;
    // Stays false when the editor did not start or its run was abandoned. The exit status is then
    // not checked, as the reason is already among the failures.
    bool played = false;
    error = StartEditor(first.start, editor);
    if (!error.empty()) {
        failures.Add(error);
    } else {
        auto run_second = [&]() {
            // Taken before the second editor starts, as the state that both later checks compare
            // with.
            SwapSnapshot before = Snapshot(work);
            if (!before.exists) {
                failures.Add("no mirlswap while the first editor runs");
                return;
            }
            std::string why = StartEditor(second.start, beside);
            if (!why.empty()) {
                failures.Add("second: " + why);
                return;
            }
            // Checks while both are alive. If the second editor does not become idle, this check
            // is skipped, but the one after its end is still made.
            if (WaitForIdle(beside, deadline) == WaitIdleReached)
                CheckSwapKept(before, work, "while both editors run", failures);
            if (Play(beside, second.steps, deadline, second_screen_taken, second_screen, [] {}, failures, "second"))
                CheckStatus(beside, second.status, "second", failures);
            CheckSwapKept(before, work, "after the second editor ended", failures);
        };
        played = Play(editor, first.steps, deadline, screen_taken, screen, run_second, failures, "editor");
    }

    // What was seen is kept whatever the outcome: a failure is read from
    // it, and a new screen is adopted from it.
    WriteFile(keep / "output", editor.output);
    if (!beside.output.empty())
        WriteFile(keep / "second-output", beside.output);
    if (screen_taken) {
        WriteFile(keep / "screen", TerminalPicture(screen));
        std::string notes = "bells " + std::to_string(screen.bells) + "\n";
        for (const std::string& odd : screen.oddities)
            notes += "unknown to the terminal model: " + odd + "\n";
        if (!screen.fault.empty())
            notes += "a real terminal would go wrong: " + screen.fault + "\n";
        WriteFile(keep / "notes", notes);
    }
    // Must come before `root` is removed: the differences printed at the end are read from this
    // copy.
    CopyTree(work, keep / "files");

    if (played)
        CheckStatus(editor, first.status, "editor", failures);
    std::vector<std::string> different;
    if (fs::is_directory(case_path / "out")) {
        // Only files named under `out` are compared; others the editor leaves in its directory are
        // not reported here, and `gone` is the way to forbid one.
        for (const auto& entry : fs::recursive_directory_iterator(case_path / "out")) {
            if (!entry.is_regular_file())
                continue;
            fs::path name = fs::relative(entry.path(), case_path / "out");
            std::string expected, seen;
            ReadFileBytes(entry.path(), expected);
            if (!ReadFileBytes(work / name, seen))
                failures.Add("out/" + name.string() + ": no such file afterwards");
            else if (seen != expected) {
                failures.Add("out/" + name.string() + ": differs");
                different.push_back(name.string());
            }
        }
    }
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing.
    for (const std::string& name : gone)
        if (fs::exists(fs::symlink_status(work / name)))
            failures.Add("gone: " + name + " still exists");
    if (fs::exists(work / swap_name))
        failures.Add("mirlswap still exists after the editor ended");
    // Applies to every case without being asked for: the editor's temporary directory must be
    // empty afterwards.
    for (const auto& entry : fs::directory_iterator(temporary))
        failures.Add("left in the temporary directory: " + entry.path().filename().string());

    std::string screen_report;
    if (has_screen) {
        if (!screen_taken)
            failures.Add("screen: no screen was taken");
        else if (screen_file.empty())
            failures.Add("screen: the file is empty; the seen screen is kept in " + (keep / "screen").string() +
                         " for a person to check and adopt");
        else if (screen_report = ComparePicture(picture, screen); !screen_report.empty())
            failures.Add("screen: differs");
    }

    // With an error code given, a failed removal does not throw, and the outcome of the case stays
    // as it was.
    fs::remove_all(root, ignored);
    if (failures.lines.empty())
        return 0;
    std::cout << case_dir << ": FAILED\n";
    for (const std::string& line : failures.lines)
        std::cout << "  " << line << "\n";
    for (const std::string& name : different) {
        std::cout << "out/" << name << ":\n";
        ShowFileDifference(case_path / "out" / name, keep / "files" / name, Optional(case_path / "out" / name),
                           Optional(keep / "files" / name));
    }
    if (!screen_report.empty())
        std::cout << "screen:\n" << screen_report;
    // Printed for a failed case only; when the case passes, these remarks are found in `notes`.
    if (screen_taken && !screen.oddities.empty()) {
        std::cout << "bytes the terminal model did not know:\n";
        for (const std::string& odd : screen.oddities)
            std::cout << "  " << odd << "\n";
    }
    if (screen_taken && !screen.fault.empty())
        std::cout << "sent what a real terminal would get wrong: " << screen.fault << "\n";
    // A sanitizer reports on the editor's terminal; show its lines here.
    for (const std::string* output : {&editor.output, &beside.output}) {
        // Picks out the headline and the stack frames, which start with four spaces and '#', and
        // leaves out the rest of the screen traffic.
        std::istringstream lines(*output);
        std::string line;
        while (std::getline(lines, line))
            if (line.find("Sanitizer") != std::string::npos || line.find("runtime error") != std::string::npos ||
                line.find("    #") == 0)
                std::cout << "  | " << line << "\n";
    }
    std::cout << "seen output, screen and files are kept in " << keep.string() << "\n";
    return 1;
}
