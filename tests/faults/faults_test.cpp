// tests/faults/faults_test.cpp
// The editor run for real in a pseudo-terminal and then killed, hung
// up or left, on small file systems that fill up and in directories it
// may not write: what the user typed must be somewhere afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/runner/editor_process.h"
#include "tests/unit/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

// The sanitizer build is several times slower.
constexpr auto patience = std::chrono::seconds(40);
// Longer than the two seconds without a key after which a copy is made.
constexpr auto past_the_pause = std::chrono::milliseconds(3000);

std::string Get(const fs::path& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return "(none)";
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Put(const fs::path& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned ModeOf(const fs::path& name)
{
    struct stat status = {};
    if (stat(name.c_str(), &status) != 0)
        return 07777;
    return unsigned(status.st_mode & 0777);
}

// A file made older than now, so that a "_" file written after it is newer.
void MakeOlder(const fs::path& name, int seconds)
{
    fs::last_write_time(name, fs::last_write_time(name) - std::chrono::seconds(seconds));
}

// Text of many lines, each unlike the others, ending in a line end.
std::string ManyLines(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "line " + std::to_string(i) + " of the text that fills the disk " + std::string(size_t(i % 37), 'x') + "\n";
    return text;
}

// A small tmpfs, mounted for one test and unmounted however it ends.
struct SmallDisk {
    fs::path where;
    bool mounted = false;
    std::string why_not;

    bool Mount(const fs::path& path, const std::string& size, bool read_only = false)
    {
        where = path;
        fs::create_directories(path);
        std::string options = "size=" + size + ",mode=0755";
        if (mount("tmpfs", path.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) != 0) {
            why_not = std::string("cannot mount a small file system here (") + std::strerror(errno) +
                      "): the test needs to run as root with mounting allowed";
            return false;
        }
        mounted = true;
        return true;
    }

    // Fills what room is left with one file.
    void Fill()
    {
        int fd = open((where / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char block[4096];
        std::memset(block, 'f', sizeof block);
        while (write(fd, block, sizeof block) > 0) {
        }
        while (write(fd, block, 1) > 0) {
        }
        close(fd);
    }

    ~SmallDisk()
    {
        if (mounted)
            umount2(where.c_str(), MNT_DETACH);
    }
};

#define MOUNT_OR_SKIP(disk, ...)               \
    do {                                       \
        if (!(disk).Mount(__VA_ARGS__))        \
            GTEST_SKIP() << (disk).why_not;    \
    } while (0)

class Faults : public ::testing::Test {
protected:
    TemporaryDirectory directory;
    fs::path           tmp;   // the editor's TMPDIR
    fs::path           home;  // and its HOME
    EditorProcess      editor;

    void SetUp() override
    {
        ASSERT_TRUE(directory.Make("mirl-faults"));
        tmp = directory.path / "tmp";
        home = directory.path / "home";
        fs::create_directories(tmp);
        fs::create_directories(home);
    }

    void TearDown() override
    {
        KillEditor(editor);
        directory.Remove();
    }

    void Start(const fs::path& where, std::vector<std::string> args, std::vector<std::string> environment = {},
               const std::string& term = "h19")
    {
        StartRequest request;
        request.program = MIRL_PROGRAM;
        request.args = std::move(args);
        request.directory = where.string();
        request.term = term;
        request.environment = {"HOME=" + home.string(), "TMPDIR=" + tmp.string()};
        for (const std::string& pair : environment)
            request.environment.push_back(pair);
        ASSERT_EQ(StartEditor(request, editor), "");
        Idle();
    }

    void Idle() { ASSERT_EQ(WaitForIdle(editor, Clock::now() + patience), WaitIdleReached) << DescribeStatus(editor); }

    void Type(const std::string& keys)
    {
        ASSERT_TRUE(TypeBytes(editor, keys, Clock::now() + patience));
        Idle();
    }

    // Waits past the pause after which the editor copies its buffers,
    // reading what it writes meanwhile.
    void Pause()
    {
        Clock::time_point end = Clock::now() + past_the_pause;
        while (Clock::now() < end) {
            WaitForIdle(editor, end);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Idle();
    }

    // Keys after which the editor ends.
    void TypeLast(const std::string& keys) { ASSERT_TRUE(TypeBytes(editor, keys, Clock::now() + patience)); }

    void Leave(int status)
    {
        ASSERT_TRUE(WaitForExit(editor, Clock::now() + patience)) << DescribeStatus(editor);
        EXPECT_EQ(ExitStatus(editor), status) << DescribeStatus(editor);
    }

    void HangUpAndWait()
    {
        HangUp(editor);
        Leave(255);
    }

    // Told to end: the failure exit, with the terminal still there to
    // show what it says.
    void TerminateAndWait()
    {
        kill(editor.pid, SIGTERM);
        Leave(255);
    }

    std::string Row(int row) const
    {
        std::string text = editor.screen.text[size_t(row)];
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    std::string MessageLine() const { return Row(24); }
};

// Killed outright, the editor has still left what was typed before the
// last pause; saving or leaving normally leaves no copy behind.
TEST_F(Faults, KilledAfterAPauseKeepsWhatWasTyped)
{
    const fs::path& d = directory.path;
    Put(d / "notes.txt", "first\n");
    Start(d, {"notes.txt"});
    Type("typed line\r");
    Pause();
    KillEditor(editor);
    EXPECT_EQ(Get(d / "_notes.txt"), "typed line\nfirst\n");
    EXPECT_EQ(Get(d / "notes.txt"), "first\n");
    EXPECT_EQ(ModeOf(d / "_notes.txt") & ~ModeOf(d / "notes.txt"), 0u);
}

TEST_F(Faults, SavedThenKilledLeavesNoCopy)
{
    const fs::path& d = directory.path;
    Put(d / "notes.txt", "first\n");
    Start(d, {"notes.txt"});
    Type("typed line\r");
    Pause();
    ASSERT_TRUE(fs::exists(d / "_notes.txt"));
    Type("\x18\x13");  // C-X C-S
    KillEditor(editor);
    EXPECT_EQ(Get(d / "notes.txt"), "typed line\nfirst\n");
    EXPECT_FALSE(fs::exists(d / "_notes.txt"));
}

TEST_F(Faults, LeftNormallyLeavesNoCopy)
{
    const fs::path& d = directory.path;
    Put(d / "notes.txt", "first\n");
    Start(d, {"notes.txt"});
    Type("typed line\r");
    Pause();
    ASSERT_TRUE(fs::exists(d / "_notes.txt"));
    Type("\x18\x03");  // C-X C-C: modified buffers exist, leave anyway?
    TypeLast("y\r");
    Leave(0);
    EXPECT_FALSE(fs::exists(d / "_notes.txt"));
    EXPECT_EQ(Get(d / "notes.txt"), "first\n");
}

// Typing that never pauses is copied every 300 changes.
TEST_F(Faults, TypingWithoutAPauseIsCopiedAsItGoes)
{
    const fs::path& d = directory.path;
    Start(d, {});
    std::string typed;
    for (int i = 0; i < 320; i++)
        typed += char('a' + i % 26);
    for (char ch : typed)
        ASSERT_TRUE(TypeBytes(editor, std::string(1, ch), Clock::now() + patience));
    Idle();
    KillEditor(editor);
    std::string copy = Get(d / "_Main");
    ASSERT_NE(copy, "(none)");
    EXPECT_GE(copy.size(), 300u);
    EXPECT_EQ(copy, typed.substr(0, copy.size() - 1) + "\n");
}

// The copy changes nothing that shows: the screen, the mark, the
// modified flag, and no line end added to the buffer.
TEST_F(Faults, AutoSaveShowsNothing)
{
    const fs::path& d = directory.path;
    Put(d / "two.txt", "one\ntwo");
    Start(d, {"two.txt"});
    Type(std::string("\x0e\x05", 2) + "!" + std::string(1, '\0') + "\x01");  // C-N C-E "!" C-@ C-A
    TerminalScreen before = editor.screen;
    Pause();
    EXPECT_EQ(Get(d / "_two.txt"), "one\ntwo!\n");
    EXPECT_EQ(editor.screen.text, before.text);
    EXPECT_EQ(editor.screen.reverse, before.reverse);
    EXPECT_EQ(editor.screen.row, before.row);
    EXPECT_EQ(editor.screen.column, before.column);
    Type("\x18\x18");  // C-X C-X: the mark is where it was set
    EXPECT_EQ(editor.screen.row, 1);
    EXPECT_EQ(editor.screen.column, 4);
    Type("\x1b>");  // no empty line was added after the last
    EXPECT_EQ(editor.screen.row, 1);
    HangUpAndWait();
    EXPECT_EQ(Get(d / "two.txt"), "one\ntwo");
}

TEST_F(Faults, NewerCopyIsPointedOutAndLeftAlone)
{
    const fs::path& d = directory.path;
    Put(d / "notes.txt", "saved text\n");
    MakeOlder(d / "notes.txt", 100);
    Put(d / "_notes.txt", "unsaved text\n");
    Put(d / "other.txt", "other\n");
    Start(d, {"notes.txt", "other.txt"});  // the second file's message does not hide it
    EXPECT_EQ(MessageLine(), "\"_notes.txt\" is newer: it may hold changes that were not saved");
    EXPECT_EQ(Row(0), "saved text");
    TypeLast("\x18\x03");
    Leave(0);
    EXPECT_EQ(Get(d / "notes.txt"), "saved text\n");
    EXPECT_EQ(Get(d / "_notes.txt"), "unsaved text\n");
}

// A file of the user's under the copy's name (older than the file, so
// not a copy the user was told of), or a link planted there, is left as
// it is: the copy takes another name, which the message gives.
TEST_F(Faults, FileOrLinkNamedLikeTheCopyIsLeftAlone)
{
    const fs::path& d = directory.path;
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        fs::remove(d / "_notes.txt");
        fs::remove(d / "_notes.txt.1");
        Put(d / "target", "the user's own\n");
        if (link)
            fs::create_symlink("target", d / "_notes.txt");
        else
            fs::copy_file(d / "target", d / "_notes.txt");
        Put(d / "notes.txt", "first\n");
        MakeOlder(d / "target", 100);
        MakeOlder(d / "_notes.txt", 100);
        Start(d, {"notes.txt"});
        EXPECT_EQ(MessageLine(), "\"notes.txt\" 1 lines 6 characters");
        Type("typed ");
        TerminateAndWait();
        EXPECT_EQ(Get(d / "target"), "the user's own\n");
        EXPECT_EQ(fs::is_symlink(d / "_notes.txt"), link);
        EXPECT_EQ(Get(d / "_notes.txt"), "the user's own\n");
        EXPECT_EQ(Get(d / "_notes.txt.1"), "typed first\n");
        EXPECT_EQ(MessageLine().rfind("\"_notes.txt.1\" 1 lines 12 characters", 0), 0u) << MessageLine();
    }
}

// Once the user has been told of an earlier run's copy, this run's
// copies take its place.
TEST_F(Faults, CopyPointedOutIsWrittenOverByTheNext)
{
    const fs::path& d = directory.path;
    Put(d / "notes.txt", "saved text\n");
    MakeOlder(d / "notes.txt", 100);
    Put(d / "_notes.txt", "unsaved text\n");
    Start(d, {"notes.txt"});
    EXPECT_EQ(MessageLine(), "\"_notes.txt\" is newer: it may hold changes that were not saved");
    Type("new ");
    TerminateAndWait();
    EXPECT_EQ(Get(d / "_notes.txt"), "new saved text\n");
    EXPECT_FALSE(fs::exists(d / "_notes.txt.1"));
}

// Owner-only for an owner-only file and for a buffer with no file;
// never wider than the file otherwise.
TEST_F(Faults, CopiesAreNoMoreOpenThanTheirFile)
{
    const fs::path& d = directory.path;
    struct Case {
        const char* file;
        unsigned    mode;  // of the file; 0 for none
        const char* copy;
        unsigned    expected;
    };
    const Case cases[] = {
        {"secret.txt", 0600, "_secret.txt", 0600},
        {nullptr, 0, "_Main", 0600},
        {"shared.txt", 0640, "_shared.txt", 0640},
        {"open.txt", 0664, "_open.txt", 0644},  // and not past the umask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        std::vector<std::string> args;
        if (c.file != nullptr) {
            Put(d / c.file, "text\n");
            chmod((d / c.file).c_str(), c.mode);
            args.push_back(c.file);
        }
        Start(d, args, {});
        Type("more ");
        HangUpAndWait();
        EXPECT_NE(Get(d / c.copy), "(none)");
        EXPECT_EQ(ModeOf(d / c.copy) & 0777, c.expected);
    }
}

// Started where the disk is full: the file is shown, and the swap file
// lives in the temporary directory.
TEST_F(Faults, FullDiskAtStartUp)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "full", "64k");
    Put(disk.where / "notes.txt", "what the file says\n");
    disk.Fill();
    Start(disk.where, {"notes.txt"});
    EXPECT_EQ(Row(0), "what the file says");
    EXPECT_EQ(MessageLine(), "\"notes.txt\" 1 lines 19 characters");
    EXPECT_FALSE(fs::exists(disk.where / "mirlswap"));
    int swap_files = 0;
    for (const auto& entry : fs::directory_iterator(tmp))
        swap_files += entry.path().filename().string().rfind("mirlswap-", 0) == 0;
    EXPECT_EQ(swap_files, 1);
    TypeLast("\x18\x03");
    Leave(0);
}

// The swap file fills its disk while a large file is read: it moves,
// and the whole file is there to be written elsewhere byte for byte.
TEST_F(Faults, FullDiskWhileReading)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "small", "256k");
    std::string text = ManyLines(20000);
    Put(directory.path / "big.txt", text);
    Start(disk.where, {"../big.txt"});
    EXPECT_EQ(MessageLine(), "\"../big.txt\" 20000 lines " + std::to_string(text.size()) + " characters");
    Type("\x18\x17../copy.txt\r");  // C-X C-W
    EXPECT_EQ(MessageLine(), "\"../copy.txt\" 20000 lines " + std::to_string(text.size()) + " characters");
    EXPECT_TRUE(Get(directory.path / "copy.txt") == text);
    EXPECT_FALSE(fs::exists(disk.where / "mirlswap"));
    TypeLast("\x18\x03");
    Leave(0);
}

// A file with a second name, or of another owner, is written in place:
// on a full disk the save fails and the file keeps every byte it had.
TEST_F(Faults, FileWrittenInPlaceOnAFullDiskKeepsItsText)
{
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "a second name" : "another owner");
        SmallDisk disk;
        MOUNT_OR_SKIP(disk, directory.path / "full", "128k");
        std::string old_text = ManyLines(300);
        Put(disk.where / "a.txt", old_text);
        if (linked)
            fs::create_hard_link(disk.where / "a.txt", disk.where / "b.txt");
        else if (chown((disk.where / "a.txt").c_str(), 65534, 65534) != 0 || geteuid() != 0)
            GTEST_SKIP() << "giving the file another owner needs root";
        Put(directory.path / "more.txt", ManyLines(3000));
        disk.Fill();
        Start(directory.path, {"full/a.txt"});
        Type("\x18\tmore.txt\r");  // C-X C-I: more than the disk can take
        Type("\x18\x13");          // C-X C-S
        EXPECT_EQ(MessageLine(), "Write error");
        EXPECT_TRUE(Get(disk.where / "a.txt") == old_text);
        if (linked) {
            EXPECT_TRUE(Get(disk.where / "b.txt") == old_text);
        }
        HangUpAndWait();
        fs::remove(directory.path / "_a.txt");
    }
}

// Hung up (or told to end) in a directory it cannot write, with no
// usable home: the "_" files go to the temporary directory, and the
// message names them.
TEST_F(Faults, HangUpWhereNothingCanBeWritten)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "ro", "64k", true);
    for (bool hang_up : {true, false}) {
        SCOPED_TRACE(hang_up ? "hung up" : "told to end");
        fs::remove(tmp / "_Main");
        Start(disk.where, {}, {"HOME=" + disk.where.string()});
        Type("kept after all");
        if (hang_up) {
            HangUpAndWait();
        } else {
            TerminateAndWait();
            std::string named = "\"" + (tmp / "_Main").string() + "\" 1 lines 15 characters";
            EXPECT_EQ(MessageLine().rfind(named, 0), 0u) << MessageLine();
        }
        EXPECT_EQ(Get(tmp / "_Main"), "kept after all\n");
    }
}

// A file that may not be written says so when it is visited, in the
// message and on the mode line; its text is edited all the same and
// written elsewhere with C-X C-W, after which the buffer is an ordinary
// one.  The H19 shows its screens as they always were.
TEST_F(Faults, ReadOnlyFileIsShownSoAndWrittenElsewhere)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "ro", "64k");
    Put(disk.where / "fixed.txt", "text\n");
    ASSERT_EQ(mount(nullptr, disk.where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const std::string name = "ro/fixed.txt";
    for (const char* term : {"h19", "vt100"}) {
        SCOPED_TRACE(term);
        bool told = std::string(term) != "h19";
        fs::remove(directory.path / "copy.txt");
        Start(directory.path, {name}, {}, term);
        EXPECT_EQ(MessageLine(), "\"" + name + "\" 1 lines 5 characters" + (told ? " (read-only)" : ""));
        EXPECT_EQ(Row(23), "    MIRL (SM)   Buffer: fixed.txt   \"" + name + "\"" + (told ? " (read-only)" : ""));
        Type("X\x18\x17" "copy.txt\r");
        EXPECT_EQ(Get(directory.path / "copy.txt"), "Xtext\n");
        EXPECT_EQ(Row(23), "    MIRL (SM)   Buffer: fixed.txt   \"copy.txt\"");
        TypeLast("\x18\x03");
        Leave(0);
    }
    EXPECT_EQ(Get(disk.where / "fixed.txt"), "text\n");
}

// Nowhere takes the copy: after the terminal's reset, standard error
// names the buffer as lost.
TEST_F(Faults, BufferSavedNowhereIsNamedLost)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "ro", "64k", true);
    std::string nowhere = disk.where.string();
    Start(disk.where, {}, {"HOME=" + nowhere, "TMPDIR=" + nowhere}, "vt100");
    Type("nowhere to go");
    TerminateAndWait();
    EXPECT_NE(editor.output.find("Lost \"Main\": no place took its copy"), std::string::npos);
}

}  // namespace

namespace {

// With nowhere to move the swap file, reading stops with "IO error";
// the lines stored are whole, the buffer can still be written, and the
// hang-up's copy is made where the file lives.
TEST_F(Faults, FullDiskWithNowhereToMove)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "small", "128k");
    fs::create_directories(disk.where / "tmp");
    std::string text = ManyLines(20000);
    Put(directory.path / "big.txt", text);
    Start(disk.where, {"../big.txt"}, {"TMPDIR=" + (disk.where / "tmp").string(), "HOME=" + disk.where.string()});
    EXPECT_EQ(MessageLine(), "IO error");
    Type("\x18" "bbig.txt\r");       // C-X B: the command line's visit stopped short of showing it
    Type("\x18\x17../part.txt\r");  // C-X C-W
    std::string part = Get(directory.path / "part.txt");
    EXPECT_GT(part.size(), 1000u);
    EXPECT_TRUE(text.compare(0, part.size(), part) == 0) << "the first " << part.size() << " bytes differ";
    // Typing goes on line after line until the lines cannot be stored:
    // the point then stays on its line, and what was typed into it stays.
    for (int i = 0; i < 30; i++)
        Type("more\x0e");  // C-N
    TerminateAndWait();
    std::string copy = Get(directory.path / "_big.txt");
    int typed = 0;
    for (size_t at = copy.find("more"); at != std::string::npos; at = copy.find("more", at + 1))
        typed++;
    EXPECT_EQ(typed, 30) << MessageLine();
    EXPECT_GT(copy.size(), part.size());
}

}  // namespace

namespace {

// The swap file can take nothing more and the point's line holds typing
// that could not be stored: a save to a disk with room still writes
// every byte, that line included, and the buffer and the point stay.
TEST_F(Faults, SaveWhenTheSwapFileTakesNothingMore)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "small", "128k");
    fs::create_directories(disk.where / "tmp");
    Put(directory.path / "big.txt", ManyLines(20000));
    Start(disk.where, {"../big.txt"}, {"TMPDIR=" + (disk.where / "tmp").string(), "HOME=" + disk.where.string()});
    ASSERT_EQ(MessageLine(), "IO error");
    Type("\x18" "bbig.txt\r");         // C-X B
    Type("\x18\x17../before.txt\r");  // C-X C-W
    std::string before = Get(directory.path / "before.txt");
    ASSERT_GT(before.size(), 1000u);
    for (int i = 0; i < 30; i++)
        Type("more\x0e");  // C-N, refused once nothing more can be stored
    TerminalScreen shown = editor.screen;
    for (const char* name : {"after.txt", "again.txt"}) {
        SCOPED_TRACE(name);
        Type(std::string("\x18\x17../") + name + "\r");
        EXPECT_EQ(MessageLine().rfind(std::string("\"../") + name + "\" ", 0), 0u) << MessageLine();
        std::string after = Get(directory.path / name);
        int typed = 0;
        for (size_t at = after.find("more"); at != std::string::npos; at = after.find("more")) {
            after.erase(at, 4);
            typed++;
        }
        EXPECT_EQ(typed, 30);
        EXPECT_TRUE(after == before) << after.size() << " bytes against " << before.size();
        for (int row = 0; row < 22; row++)
            EXPECT_EQ(editor.screen.text[size_t(row)], shown.text[size_t(row)]) << "row " << row;
        EXPECT_EQ(editor.screen.row, shown.row);
        EXPECT_EQ(editor.screen.column, shown.column);
    }
    // Typed onto the same line and saved in place of the last copy.
    Type("+");
    Type("\x18\x13");  // C-X C-S
    EXPECT_EQ(MessageLine().rfind("\"../again.txt\" ", 0), 0u) << MessageLine();
    std::string saved = Get(directory.path / "again.txt");
    size_t plus = saved.find('+');
    ASSERT_NE(plus, std::string::npos);
    saved.erase(plus, 1);
    for (size_t at = saved.find("more"); at != std::string::npos; at = saved.find("more"))
        saved.erase(at, 4);
    EXPECT_TRUE(saved == before);
    TypeLast("\x18\x03");
    TypeLast("y\r");
    Leave(0);
}

}  // namespace

// C-\ is a key, not a quit signal, for as long as the editor runs: keys
// typed right behind C-X C-C, still coming while it leaves, end nothing
// but the editor's own exit.  The window is short, so the exit is taken
// many times, with C-\ arriving all through each.
TEST_F(Faults, KeysTypedBehindTheExitAreNoSignal)
{
    const fs::path& d = directory.path;
    for (int run = 0; run < 20; run++) {
        Start(d, {});
        TypeLast("\x18\x03");  // C-X C-C, nothing modified
        while (!WaitForExit(editor, Clock::now() + std::chrono::microseconds(50))) {
            const char quit = '\x1c';
            if (editor.master >= 0 && write(editor.master, &quit, 1) < 0)
                break;
        }
        ASSERT_TRUE(WaitForExit(editor, Clock::now() + patience));
        ASSERT_EQ(ExitStatus(editor), 0) << "run " << run << ": " << DescribeStatus(editor);
        EXPECT_FALSE(fs::exists(d / "mirlswap"));
        KillEditor(editor);
        editor = EditorProcess{};
    }
}

// Leaving after a large file was read: the terminal is let go as the
// editor ends, and all the room the swap file took on its disk comes
// back, though the exit leaves the dropping of its pages to others.
TEST_F(Faults, LeavingGivesBackTheTerminalAndTheSwapFilesRoom)
{
    SmallDisk disk;
    MOUNT_OR_SKIP(disk, directory.path / "disk", "16m");
    std::string text = ManyLines(60000);
    Put(directory.path / "big.txt", text);
    auto Free = [&] {
        struct statvfs room = {};
        return statvfs(disk.where.c_str(), &room) == 0 ? (long long)room.f_bavail * (long long)room.f_frsize : -1LL;
    };
    const long long before = Free();
    ASSERT_GT(before, 0);
    Start(disk.where, {"../big.txt"});
    EXPECT_EQ(MessageLine(), "\"../big.txt\" 60000 lines " + std::to_string(text.size()) + " characters");
    EXPECT_LT(Free(), before - (long long)text.size());
    TypeLast("\x18\x03");
    Leave(0);
    EXPECT_FALSE(fs::exists(disk.where / "mirlswap"));
    // The end of the terminal: nothing holds its other side any more.
    bool ended = editor.master < 0;
    for (auto end = Clock::now() + patience; !ended && Clock::now() < end;) {
        pollfd wait = {editor.master, POLLIN, 0};
        char bytes[4096];
        if (poll(&wait, 1, 100) > 0 && read(editor.master, bytes, sizeof bytes) <= 0)
            ended = true;
    }
    EXPECT_TRUE(ended);
    long long after = Free();
    for (auto end = Clock::now() + patience; after < before && Clock::now() < end; after = Free())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(after, before);
}
