// tests/fuzz/trial.cpp
// Plays one sequence on the real editor and checks it all the way:
//   - throughout: the editor neither ends nor stops being idle within a
//     few seconds of a burst (else it hangs, and then SIGTERM must still
//     end it through the failure exit), and its terminal is sent nothing
//     a real one would get wrong;
//   - at each check: the screen equals the one a full redraw draws;
//   - at the end: the buffer written twice (C-X C-W A, C-X C-W B) gives
//     two equal files, C-X C-C ends the editor with status 0, mirlswap
//     is gone and nothing is left in its temporary or home directory;
//   - after it ends, however it ended: no sanitizer report.
// Like the case runner, nothing waits on a clock to decide the editor is
// done: it says when it is idle.  The clock only bounds how long it may
// take before that counts as a hang.
#include "tests/fuzz/trial.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "tests/fuzz/fixtures.h"
#include "tests/fuzz/sanitizer_report.h"
#include "tests/fuzz/screens.h"
#include "tests/runner/editor_process.h"
#include "tests/runner/file_bytes.h"

namespace fs = std::filesystem;

namespace {

const char* const swap_name = "mirlswap";
const char* const scratch_a = "check-a.out";
const char* const scratch_b = "check-b.out";
// The start of "Writing modified MIRL buffers...", which a narrow screen cuts.
const char* const failure_exit_text = "Writing modified";

std::string Trimmed(const std::string& row)
{
    size_t end = row.find_last_not_of(' ');
    return end == std::string::npos ? "" : row.substr(0, end + 1);
}

// A fresh directory with the editor's working directory (the fixtures),
// its home and its temporary directory, removed when the run ends.
struct RunDirectory {
    fs::path root, work, home, temporary;
    std::string error;

    RunDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/mirl-fuzz-XXXXXX";
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            error = "cannot make a temporary directory";
            return;
        }
        root = name.data();
        work = root / "work";
        home = root / "home";
        temporary = root / "tmp";
        for (const fs::path& dir : {work, home, temporary})
            fs::create_directories(dir);
        error = WriteFixtures(work.string());
    }

    ~RunDirectory()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    std::string Leftovers(const fs::path& dir) const
    {
        std::string names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir, ignored))
            names += (names.empty() ? "" : ", ") + entry.path().filename().string();
        return names;
    }
};

// The "_" files the failure exit says it wrote: it shows each name in
// quotes on the message line as it writes it.
std::vector<std::string> EmergencyFilesReported(const std::string& output)
{
    std::vector<std::string> names;
    const std::string text = PlainText(output);
    size_t at = text.find(failure_exit_text);
    if (at == std::string::npos)
        return names;
    for (at = text.find("\"_", at); at != std::string::npos; at = text.find("\"_", at + 1)) {
        size_t end = text.find_first_of("\"\n", at + 1);
        if (end != std::string::npos && text[end] == '"') {
            names.push_back(fs::path(text.substr(at + 1, end - at - 1)).filename().string());
            at = end;
        }
    }
    return names;
}

// One run's state; its steps return false once the run has failed.
struct Trial {
    const Sequence& sequence;
    const TrialOptions& options;
    RunDirectory dir;
    EditorProcess editor;
    TrialResult result;

    Trial(const Sequence& s, const TrialOptions& o) : sequence(s), options(o) {}

    TrialResult Run()
    {
        if (!dir.error.empty()) {
            Fail("the fuzzer could not set up its directory", dir.error);
            return result;
        }
        for (const SequenceFile& file : sequence.files)
            std::ofstream(dir.work / file.name, std::ios::binary | std::ios::trunc) << file.contents;
        if (sequence.undo_all && !ReadAsRead())
            return result;
        if (std::string why = StartEditor(Request(), editor); !why.empty()) {
            Fail("the editor could not start", why);
            return result;
        }
        if (Idle("before the first key") && PlayUnits() && Idle("after the last key") && WriteTwice() && End())
            CheckLeftovers(true);
        if (!editor.exited)
            KillEditor(editor);
        // However the run ended, a sanitizer report is what it is about.
        SanitizerReport report = FindSanitizerReport(editor.output);
        if (report.found)
            result.failures.insert(result.failures.begin(), {"sanitizer: " + report.kind, report.lines, ""});
        result.output = editor.output;
        Keep();
        return result;
    }

    std::string as_read;  // the text a fresh editor writes straight away, for the undo-everything oracle

    StartRequest Request() const
    {
        StartRequest start;
        start.program = options.program;
        start.args = sequence.args;
        start.directory = dir.work.string();
        start.term = sequence.terminal.type;
        start.rows = sequence.terminal.rows;
        start.columns = sequence.terminal.columns;
        start.environment = {"HOME=" + dir.home.string(), "TMPDIR=" + dir.temporary.string()};
        if (!sequence.terminal.lang.empty())
            start.environment.push_back("LANG=" + sequence.terminal.lang);
        return start;
    }

    // The text as read: another editor on the same command line writes
    // its buffer at once with C-X C-W and leaves.
    bool ReadAsRead()
    {
        EditorProcess first;
        const char* name = "as-read.out";
        if (std::string why = StartEditor(Request(), first); !why.empty())
            return Fail("the editor could not start", why);
        std::string keys = std::string("\x18\x17") + name + "\r";
        bool ok = WaitForIdle(first, Deadline(options.hang_seconds)) == WaitIdleReached &&
                  TypeBytes(first, keys, Deadline(options.hang_seconds)) &&
                  WaitForIdle(first, Deadline(options.hang_seconds)) == WaitIdleReached;
        bool asked = ok && !fs::exists(dir.work / name);
        if (asked)  // a question about the file: yes
            ok = TypeBytes(first, "y\r", Deadline(options.hang_seconds)) &&
                 WaitForIdle(first, Deadline(options.hang_seconds)) == WaitIdleReached;
        if (ok)
            ok = ReadFileBytes(dir.work / name, as_read);
        std::string whole = ok ? AsReadDiffersFromItsFile(asked) : std::string();
        if (!first.exited) {
            TypeBytes(first, "\x18\x03y\r", Deadline(options.hang_seconds));
            if (!WaitForExit(first, Deadline(options.end_seconds)))
                KillEditor(first);
        }
        std::error_code ignored;
        fs::remove(dir.work / name, ignored);
        for (const auto& entry : fs::directory_iterator(dir.work, ignored))
            if (entry.path().filename().string().rfind("_", 0) == 0)
                fs::remove(entry.path(), ignored);
        if (!ok)
            return Fail("the text as read could not be written", "C-X C-W right after the start wrote nothing");
        if (!whole.empty())
            return Fail("a file read and written unchanged lost bytes", whole);
        return true;
    }

    // On an ANSI terminal every byte of a file is kept, lines of any
    // length and NULs among them: a fixture visited alone and written at
    // once comes back as it was, a line end added where the last line
    // had none.  A DOS file's ^Z ends its text, so one with a ^Z is left
    // out, and so is a file the editor asked about before writing.
    std::string AsReadDiffersFromItsFile(bool asked) const
    {
        if (asked || sequence.terminal.type.rfind("h19", 0) == 0 || sequence.args.size() != 1)
            return "";
        for (const Fixture& fixture : Fixtures()) {
            if (fixture.name != sequence.args[0] || fixture.contents.find('\x1a') != std::string::npos)
                continue;
            std::string expected = fixture.contents;
            if (!expected.empty() && expected.back() != '\n')
                expected += '\n';
            if (as_read == expected)
                return "";
            size_t at = 0;
            while (at < as_read.size() && at < expected.size() && as_read[at] == expected[at])
                at++;
            return fixture.name + " has " + std::to_string(expected.size()) + " bytes, the file written " +
                   std::to_string(as_read.size()) + "; they differ from byte " + std::to_string(at);
        }
        return "";
    }

    // A new size, given while the editor is idle: the terminal's model
    // starts again at that size, and the editor repaints all of it.
    bool Resize(const std::string& size)
    {
        if (!Idle("before a new size"))
            return false;
        result.played.push_back({UnitResize, size});
        int columns = std::atoi(size.c_str());
        int rows = std::atoi(size.c_str() + size.find('x') + 1);
        // The same size again is no change: the terminal sends nothing.
        if (rows == editor.screen.rows && columns == editor.screen.columns)
            return true;
        winsize w{};
        w.ws_row = static_cast<unsigned short>(rows);
        w.ws_col = static_cast<unsigned short>(columns);
        if (editor.master >= 0)
            ioctl(editor.master, TIOCSWINSZ, &w);
        TerminalReset(editor.screen, DialectOf(sequence.terminal.type), rows, columns);
        // The editor answers a new size with a repaint (or, below the
        // smallest, a notice, holding every key until the next size):
        // nothing else says it has seen the size, so its bytes are
        // waited for.  Else a quick change back to the old size could
        // reach the editor as no change at all, and keys typed next
        // could overtake the repaint.
        AwaitOutput(Deadline(options.hang_seconds));
        return true;
    }

    void AwaitOutput(Clock::time_point deadline)
    {
        while (editor.master >= 0 && Clock::now() < deadline) {
            pollfd wait = {editor.master, POLLIN, 0};
            if (poll(&wait, 1, 50) <= 0)
                continue;
            char bytes[4096];
            ssize_t got = read(editor.master, bytes, sizeof bytes);
            if (got <= 0)
                return;
            editor.output.append(bytes, size_t(got));
            TerminalFeed(editor.screen, std::string_view(bytes, size_t(got)));
            return;
        }
    }

    // C-_ until the editor says there is nothing more to undo, then the
    // buffer must be the text as read.
    bool UndoEverything()
    {
        static constexpr int most_rounds = 80;
        for (int round = 0;; round++) {
            if (round == most_rounds)
                return Fail("undo never said there was nothing more to undo",
                            "after " + std::to_string(most_rounds * 50) + " C-_ the message line shows |" +
                                MessageLine() + "|");
            if (!Type(std::string(50, Ctrl_('_'))) || !Idle("after undoing"))
                return false;
            if (MessageLine().rfind("No further", 0) == 0)
                break;
        }
        if (!Type("\x07") || !Idle("after C-G") || !WriteNamed(scratch_a))
            return false;
        std::string after;
        ReadFileBytes(dir.work / scratch_a, after);
        if (after == as_read)
            return true;
        size_t at = 0;
        while (at < after.size() && at < as_read.size() && after[at] == as_read[at])
            at++;
        return Fail("undoing everything did not give back the text as read",
                    "the text as read has " + std::to_string(as_read.size()) + " bytes, after undoing " +
                        std::to_string(after.size()) + "; they differ from byte " + std::to_string(at));
    }

    static constexpr char Ctrl_(char c) { return char(c & 0x1f); }

    bool Fail(const std::string& kind, const std::string& detail, const std::string& evidence = "")
    {
        result.failures.push_back({kind, detail, evidence});
        return false;
    }

    Clock::time_point Deadline(int seconds) const { return Clock::now() + std::chrono::seconds(seconds); }

    std::string MessageLine() const
    {
        Shot shot = TakeShot(editor);
        return shot.text.empty() ? "" : Trimmed(shot.text.back());
    }

    bool Type(const std::string& keys)
    {
        result.played.push_back({UnitKeys, keys});
        if (editor.exited)
            return Ended("with keys left to type");
        if (!TypeBytes(editor, keys, Deadline(options.hang_seconds)))
            return Hang("while keys were typed");
        return true;
    }

    // `recorded`: the wait is the sequence's own, not one inside a check.
    bool Idle(const char* when, bool recorded = true)
    {
        if (recorded && !result.played.empty() && result.played.back().kind == UnitKeys)
            result.played.push_back({UnitWait, ""});
        switch (WaitForIdle(editor, Deadline(options.hang_seconds))) {
        case WaitIdleReached:
            return true;
        case WaitExited:
            return Ended(when);
        case WaitTimedOut:
            return Hang(when);
        }
        return false;
    }

    bool Ended(const char* when)
    {
        return Fail("the editor ended (" + DescribeStatus(editor) + ")",
                    std::string("it ended ") + when + "; the message line shows |" + MessageLine() + "|");
    }

    // A burst the editor never finished.  The termination signal must
    // still reach it: the failure exit saves the work to "_" files and
    // takes the swap file with it.
    bool Hang(const char* when)
    {
        std::string detail = "no idle report within " + std::to_string(options.hang_seconds) + " s " + when +
                             " (typed " + std::to_string(editor.sent) + " bytes, the editor last reported " +
                             std::to_string(editor.reported) + ")\n";
        size_t output_before = editor.output.size();
        kill(editor.pid, SIGTERM);
        if (!WaitForExit(editor, Deadline(options.end_seconds))) {
            KillEditor(editor);
            return Fail("hang; SIGTERM did not end it", detail + "SIGTERM did not end it within " +
                                                            std::to_string(options.end_seconds) + " s: killed\n");
        }
        if (ExitStatus(editor) != 255)
            detail += "after SIGTERM: " + DescribeStatus(editor) + ", not the failure exit's 255\n";
        if (editor.output.find(failure_exit_text, output_before) == std::string::npos)
            detail += "after SIGTERM the failure exit did not write the modified buffers\n";
        for (const std::string& name : EmergencyFilesReported(editor.output.substr(output_before)))
            if (!fs::exists(dir.work / name) && !fs::exists(dir.home / name))
                detail += "the failure exit reported writing \"" + name + "\", which is not there\n";
        Fail("hang", detail);
        CheckLeftovers(false);
        return false;
    }

    bool PlayUnits()
    {
        for (const Unit& unit : sequence.units) {
            bool ok = true;
            switch (unit.kind) {
            case UnitKeys:
                ok = Type(unit.keys);
                break;
            case UnitWait:
                ok = Idle("after a burst");
                break;
            case UnitCheck:
                ok = CheckRedraw();
                break;
            case UnitResize:
                ok = Resize(unit.keys);
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    static constexpr int max_closings = 4;

    // A query-replace waiting at a match shows its question or its help;
    // a narrow screen cuts both after these words.
    static bool AtReplaceQuestion(const std::string& line)
    {
        return line.rfind("Replace (Type", 0) == 0 || line.rfind("<SP> => yes", 0) == 0;
    }

    static bool Settled(const Shot& shot)
    {
        if (shot.text.empty())
            return true;
        return Trimmed(shot.text.back()).empty() && shot.row != int(shot.text.size()) - 1;
    }

    bool TerminalFault(const Shot& shot)
    {
        if (shot.fault.empty())
            return false;
        // The kind leaves out where it happened and which bytes it was.
        std::string kind = shot.fault.substr(0, std::min(shot.fault.find(" at ("), shot.fault.find(": ")));
        Fail("terminal sent what it would get wrong: " + kind, shot.fault + "\n", ShotPicture(shot));
        return true;
    }

    // With nothing open the screen must be what a full redraw of the
    // same state draws.  The keys of the check are part of the sequence.
    bool CheckRedraw()
    {
        Shot before;
        for (int attempt = 1;; ++attempt) {
            result.played.push_back({UnitCheck, ""});
            bool ok = !editor.exited && TypeBytes(editor, closing_keys, Deadline(options.hang_seconds));
            if (!ok)
                return editor.exited ? Ended("before a check") : Hang("while a check's keys were typed");
            if (!Idle("at a check", false))
                return false;
            before = TakeShot(editor);
            // A question can open where the sequence did not expect one
            // (a file name that is there, a count that makes C-Q read
            // several keys) and take the closing keys as its answer; they
            // are typed again, as keys of the sequence, until the message
            // line is empty and the cursor is off it.  A message that
            // outlasts a few rounds is compared all the same.
            if (Settled(before) || attempt == max_closings)
                break;
            result.played.back() = {UnitKeys, closing_keys};
            result.played.push_back({UnitWait, ""});
            // The closing keys are no answer to a query-replace (each
            // rings the bell and shows its help); RETURN ends it.
            if (!before.text.empty() && AtReplaceQuestion(Trimmed(before.text.back()))) {
                if (!Type("\r") || !Idle("after RETURN to a query-replace"))
                    return false;
            }
        }
        if (TerminalFault(before))
            return false;
        if (!TypeBytes(editor, redraw_keys, Deadline(options.hang_seconds)))
            return Hang("while ESC C-L was typed");
        if (!Idle("after ESC C-L", false))
            return false;
        Shot after = TakeShot(editor);
        if (TerminalFault(after))
            return false;
        std::string differences = ShotDifferences(before, after);
        if (differences.empty())
            return true;
        return Fail("screen differs from its full redraw (" + differences + ")", DescribeDifferences(before, after),
                    "the screen before ESC C-L:\n" + ShotPicture(before) + "after:\n" + ShotPicture(after));
    }

    // The name C-X C-W asks for would be taken as answers by a
    // query-replace waiting at a match ('.' among them): RETURN ends it.
    bool LeaveReplaceQuestion()
    {
        for (int i = 0; i < max_ends && AtReplaceQuestion(MessageLine()); i++)
            if (!Type("\r") || !Idle("after RETURN to a query-replace"))
                return false;
        return true;
    }

    // C-X C-W to a name that does not exist; a question about it (the
    // file not read whole, say) is answered yes.
    bool WriteNamed(const char* name)
    {
        std::error_code ignored;
        fs::remove(dir.work / name, ignored);
        if (!Type(std::string("\x18\x17") + name + "\r") || !Idle("after C-X C-W"))
            return false;
        if (!fs::exists(dir.work / name) && (!Type("y\r") || !Idle("after answering y")))
            return false;
        if (!fs::exists(dir.work / name))
            return Fail("C-X C-W wrote no file", std::string("C-X C-W ") + name +
                                                     " wrote nothing; the message line shows |" + MessageLine() + "|");
        return true;
    }

    bool WriteTwice()
    {
        if (!Type(closing_keys) || !Idle("before the end") || !LeaveReplaceQuestion())
            return false;
        if (sequence.undo_all ? !UndoEverything() : !WriteNamed(scratch_a))
            return false;
        if (!WriteNamed(scratch_b))
            return false;
        std::string a, b;
        ReadFileBytes(dir.work / scratch_a, a);
        ReadFileBytes(dir.work / scratch_b, b);
        if (a == b)
            return true;
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            at++;
        return Fail("the buffer written twice gave two different files",
                    std::string(scratch_a) + " has " + std::to_string(a.size()) + " bytes, " + scratch_b + " " +
                        std::to_string(b.size()) + "; they differ from byte " + std::to_string(at));
    }

    // C-X C-C, and y if it asks about modified buffers.  Inside a
    // recursive edit C-X C-C goes back to the query-replace that began
    // it, which may ask at the next match: "y" and RETURN end that, and
    // C-X C-C is typed again, once for each recursive edit.
    static constexpr int max_ends = 40;

    bool End()
    {
        Shot last = TakeShot(editor);
        if (TerminalFault(last))
            return false;
        for (int round = 1;; ++round) {
            // The first C-X C-C may have keys typed behind it.
            std::string leave = "\x18\x03" + (round == 1 ? sequence.exit_typeahead : std::string());
            result.played.push_back({UnitKeys, leave});
            if (!TypeBytes(editor, leave, Deadline(options.hang_seconds)))
                return Hang("while C-X C-C was typed");
            WaitResult waited = WaitForIdle(editor, Deadline(options.hang_seconds));
            if (waited == WaitTimedOut)
                return Hang("after C-X C-C");
            if (waited == WaitExited)
                break;
            if (round == max_ends) {
                Fail("C-X C-C did not end the editor", "the message line shows |" + MessageLine() + "|");
                KillEditor(editor);
                return false;
            }
            result.played.push_back({UnitWait, ""});
            result.played.push_back({UnitKeys, "y\r"});
            if (!TypeBytes(editor, "y\r", Deadline(options.hang_seconds)))
                return Hang("while y RET was typed");
            waited = WaitForIdle(editor, Deadline(options.hang_seconds));
            if (waited == WaitTimedOut)
                return Hang("after y RET");
            if (waited == WaitExited)
                break;
            result.played.push_back({UnitWait, ""});
        }
        if (!WaitForExit(editor, Deadline(options.end_seconds))) {
            Fail("C-X C-C did not end the editor", "the message line shows |" + MessageLine() + "|");
            KillEditor(editor);
            return false;
        }
        if (ExitStatus(editor) != 0)
            return Fail("C-X C-C ended with " + DescribeStatus(editor), "");
        return true;
    }

    // After the editor's end: its swap file and temporary files gone, and
    // (after a normal end) nothing in its home either.
    void CheckLeftovers(bool normal_end)
    {
        if (fs::exists(dir.work / swap_name))
            Fail("mirlswap is left after the editor ended", "");
        if (std::string left = dir.Leftovers(dir.temporary); !left.empty())
            Fail("files are left in the temporary directory", left);
        if (std::string left = dir.Leftovers(dir.home); normal_end && !left.empty())
            Fail("files are left in the home directory", left);
    }

    void Keep()
    {
        if (options.keep.empty())
            return;
        std::error_code ignored;
        fs::remove_all(options.keep, ignored);
        fs::create_directories(options.keep, ignored);
        // The FIFO and the unreadable file are left out: neither copies.
        for (const auto& entry : fs::directory_iterator(dir.work, ignored))
            if (entry.is_regular_file() || entry.is_directory())
                fs::copy(entry.path(), fs::path(options.keep) / entry.path().filename(),
                         fs::copy_options::recursive, ignored);
        std::ofstream(fs::path(options.keep) / "output", std::ios::binary) << editor.output;
    }
};

}  // namespace

TrialResult RunTrial(const Sequence& sequence, const TrialOptions& options)
{
    return Trial(sequence, options).Run();
}
