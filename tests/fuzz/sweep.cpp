// tests/fuzz/sweep.cpp
// The sweep area: for each command of a table, the command run once for
// every N with the platform layer's test switch failing its Nth
// allocation, its Nth swap write or its Nth file write, until a run in
// which the switch never fired.  However it fails, the command must
// neither crash nor throw past the command loop's one catch, the text
// must still read back from the swap file, the buffer and the files it
// writes must be as they were or as the command leaves them (whole
// lines, whole files), and a failure that changed the outcome must say
// so on the message line.  Under the sanitizers a report ends it too.
//
//   mirl_sweep [--most N]   (every N from 0 up to at most N, 4000 by default)
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/startup.h"
#include "edit/undo.h"
#include "files/emergency.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/swap.h"
#include "tests/unit/core_test_keys.h"
#include "tests/unit/files_fixture.h"

namespace {

long most_n = 4000;
long runs_made = 0;

enum Switch { AllocationSwitch, SwapWriteSwitch, FileWriteSwitch };
const char* const switch_names[] = {"allocation", "swap write", "file write"};

long& Countdown(Switch s)
{
    switch (s) {
    case AllocationSwitch: return allocation_failure_countdown;
    case SwapWriteSwitch: return swap_writes_before_error;
    default: return file_writes_before_error;
    }
}

// What is compared after a run: the buffer and the files named.
struct Outcome {
    std::string text;
    std::map<std::string, std::string> files;
    std::string message;
    bool readable = true;
};

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            return lines;
        at = end + 1;
    }
}

// The buffer as a failed command may leave it: as it was, as the command
// leaves it, or (`by_lines`) each line one or the other, or the first
// lines of what it leaves (a read cut short).
bool TextIsWhole(const std::string& text, const std::string& before, const std::string& after, bool by_lines)
{
    if (text == before || text == after)
        return true;
    if (!by_lines)
        return false;
    std::vector<std::string> t = Split(text), b = Split(before), a = Split(after);
    if (t.size() == b.size() && t.size() == a.size()) {
        for (size_t i = 0; i < t.size(); i++)
            if (t[i] != b[i] && t[i] != a[i])
                return false;
        return true;
    }
    if (t.size() <= a.size()) {
        for (size_t i = 0; i + 1 < t.size(); i++)
            if (t[i] != a[i])
                return false;
        return true;
    }
    return false;
}

class Sweep : public FileTest {
public:
    // The table's steps reach the fixture through these.
    using EditTest::buffer;
    using EditTest::Load;
    using EditTest::Run;
    using EditTest::SetPoint;
    using FileTest::Try;

    void TearDown() override
    {
        SetBufferFileName(&buffer, nullptr);
        FileTest::TearDown();
    }

    void Fresh()
    {
        SetBufferFileName(&buffer, nullptr);
        FileTest::TearDown();
        ResetEditorState();
        FileTest::SetUp();
        StartTablesAndBindings();
        last_definition = nullptr;
    }

    int Answer(CommandRoutine command, const std::string& keys)
    {
        test_keys.assign(keys.begin(), keys.end());
        return Run(command);
    }

    // A command as the loop runs it, with the undo bookkeeping around it.
    int Do(CommandRoutine command, int key = 0)
    {
        last_key = key;
        UndoBeforeCommand(key);
        int code = Run(command);
        if (code == -1)
            UndoAfterCommand();
        else
            UndoAfterError();
        return code;
    }

    Outcome Look(const std::vector<std::string>& files)
    {
        Outcome o;
        o.message = message_text;
        std::string text;
        int code = Try([&] { text = Text(); });
        o.readable = code < 0;
        o.text = text;
        for (const std::string& name : files)
            o.files[name] = Get(name);
        return o;
    }

    struct Case {
        const char* name;
        std::vector<std::string> files;         // written by the command: as they were, or whole
        std::function<void(Sweep&)> set_up;     // the state before, switches off
        std::function<void(Sweep&)> command;
        bool by_lines = false;
    };

    void SweepCase(const Case& c)
    {
        Fresh();
        c.set_up(*this);
        Outcome before = Look(c.files);
        c.command(*this);
        Outcome after = Look(c.files);
        ASSERT_TRUE(after.readable) << c.name << ": the text does not read back even with nothing failing";
        for (Switch s : {AllocationSwitch, SwapWriteSwitch, FileWriteSwitch}) {
            long n = 0;
            for (;; n++) {
                if (n > most_n) {
                    ADD_FAILURE() << c.name << ": still failing at " << switch_names[s] << " " << n;
                    break;
                }
                Fresh();
                c.set_up(*this);
                message_text[0] = '\0';
                Countdown(s) = n;
                c.command(*this);
                bool fired = Countdown(s) == 0;
                ResetAllocationSwitches();
                ResetFileReadSwitches();
                swap_writes_before_error = -1;
                runs_made++;
                Outcome seen = Look(c.files);
                std::string where = std::string(c.name) + ", failing " + switch_names[s] + " " + std::to_string(n);
                if (!seen.readable) {
                    ADD_FAILURE() << where << ": the buffer's text no longer reads back (" << seen.message << ")";
                    break;
                }
                bool whole = TextIsWhole(seen.text, before.text, after.text, c.by_lines);
                EXPECT_TRUE(whole) << where << ": the buffer is neither as it was nor as the command leaves it:\n|"
                                   << seen.text << "|";
                bool files_whole = true;
                for (const std::string& name : c.files) {
                    const std::string& got = seen.files[name];
                    bool ok = got == before.files[name] || got == after.files[name];
                    files_whole = files_whole && ok;
                    EXPECT_TRUE(ok) << where << ": " << name << " is neither as it was nor as the command writes it ("
                                    << got.size() << " bytes)";
                }
                bool as_after = seen.text == after.text && seen.files == after.files;
                if (fired && !as_after) {
                    EXPECT_FALSE(seen.message.empty()) << where << ": it failed without a message";
                }
                if (!whole || !files_whole)
                    break;
                if (!fired)
                    break;
            }
            std::cout << "  " << c.name << ": " << switch_names[s] << " failures swept up to " << n << "\n";
        }
    }
};

std::string ManyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "line " + std::to_string(i) + " here and there" + std::string(size_t(i % 3 == 0 ? 480 : i % 7), 'e') + "\n";
    return text;
}

std::string MacroFile()
{
    std::string file;
    for (std::string name : {"m1", "second"}) {
        std::string body = name == "m1" ? "abc" : "\x05xyz\x0e";
        file += char(body.size()) + std::string(1, '\0') + char(name.size() + 1) + std::string(1, '\0');
        file += name + std::string(1, '\0') + body;
    }
    return file;
}

TEST_F(Sweep, EveryFailurePointOfEachCommand)
{
    const std::vector<Case> cases = {
        {"read-file", {}, [](Sweep& t) {
             Put("in.txt", ManyLines(40));
             t.Load({"old", "text"});
         },
         [](Sweep& t) { t.Answer(ReadFile, "in.txt\r"); }, true},
        {"save", {"f.txt"}, [](Sweep& t) {
             Put("f.txt", "old\n");
             t.Load(Split(ManyLines(30)));
             SetBufferFileName(&t.buffer, "f.txt");
             t.buffer.modified = 1;
         },
         [](Sweep& t) { t.Run(WriteCurrentFile); }},
        {"write-region", {"r.txt"}, [](Sweep& t) {
             t.Load(Split(ManyLines(20)));
             t.SetPoint(2, 3);
             PushMarkAtPoint();
             t.SetPoint(15, 1);
         },
         [](Sweep& t) { t.Answer(WriteRegion, "r.txt\r"); }},
        {"yank", {}, [](Sweep& t) {
             t.Load(Split(ManyLines(12)));
             t.Run(KillToEndOfLine);
             t.Run(KillToEndOfLine);
             t.Run(KillToEndOfLine);
             t.SetPoint(5, 2);
         },
         [](Sweep& t) { t.Run(Yank); }},
        {"replace-all", {}, [](Sweep& t) {
             t.Load(Split(ManyLines(25)));
             current_modes.magic = 1;
         },
         [](Sweep& t) { t.Answer(ReplaceSearch, "e\\(r\\)*\r<&>\r"); }, true},
        {"undo", {}, [](Sweep& t) {
             t.Load(Split(ManyLines(10)));
             StartUndoHistory(&t.buffer);
             for (char ch : std::string("typed"))
                 t.Do(SelfInsert, ch);
             t.Do(KillToEndOfLine);
             t.Do(KillToEndOfLine);
         },
         // One undo: the state between two would be whole too.
         [](Sweep& t) { t.Do(Undo); }},
        {"source", {"w.txt"}, [](Sweep& t) {
             Put("in.txt", ManyLines(8));
             Put("cmds", "set right-margin 30\rend-of-file\rinsert-file\rin.txt\rwrite-named-file\rw.txt\r");
             t.Load({"first"});
         },
         // The file's commands up to the one that failed stand, and an
         // insertion cut short keeps the lines it read.
         [](Sweep& t) { t.Answer(Source, "cmds\r"); }, true},
        {"read-macros-from-file", {}, [](Sweep& t) {
             Put("m.mac", MacroFile());
             t.Load({"x"});
         },
         [](Sweep& t) { t.Answer(ReadMacrosFromFile, "m.mac\r"); }},
        {"write-macros-to-file", {"out.mac"}, [](Sweep& t) {
             Put("m.mac", MacroFile());
             t.Load({"x"});
             t.Answer(ReadMacrosFromFile, "m.mac\r");
         },
         [](Sweep& t) { t.Answer(WriteMacrosToFile, "out.mac\r"); }},
        {"auto-save", {"_a.txt"}, [](Sweep& t) {
             t.Load(Split(ManyLines(30)));
             SetBufferFileName(&t.buffer, "a.txt");
             SetModified(&t.buffer);
         },
         [](Sweep& t) { t.Try([] { AutoSaveBuffers([] { return false; }); }); }},
    };
    for (const Case& c : cases)
        SweepCase(c);
    std::cout << "sweep: " << runs_made << " runs with a failure switch set\n";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--most")
            most_n = std::strtol(argv[i + 1], nullptr, 10);
    return RUN_ALL_TESTS();
}
