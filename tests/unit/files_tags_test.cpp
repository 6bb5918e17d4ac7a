// tests/unit/files_tags_test.cpp
// The lookup of a name in the file "tags": which line is the name's, what
// it says in each of the two formats, and the lines that are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "files/tags.h"
#include "text/mark.h"
#include "files_fixture.h"

namespace {

// Each test writes a small file named "tags" and then drives the search at one of two levels.
// Lookup calls LookupTag directly and inspects the entry it fills in, while FindTagTyped runs the
// whole command with typed keys and leaves its effects in current_buffer, the point, the mark and
// message_text. In both, -1 means nothing unwound, which says nothing about whether the name was
// found; that has to be read from found or from the message.
class TagsTest : public FileTest {
protected:
    TagEntry entry{};
    bool     found = false;

    // Looks name up in a tags file of these bytes; the unwind code, or -1.
    int Lookup(const std::string& tags, const std::string& name)
    {
        Put("tags", tags);
        // Both results are cleared first, so a call that unwinds before the assignment below
        // leaves found false and no entry from an earlier case.
        entry = TagEntry{};
        found = false;
        return Try([&] { found = LookupTag(name.c_str(), &entry); });
    }

    // find-tag with name typed at its question; the unwind code, or -1.
    int FindTagTyped(const std::string& name, int32_t count = 1, bool given = false)
    {
        // The whole key queue is replaced, so keys left over from an earlier call cannot answer
        // this question. The carriage return ends the answer.
        test_keys.assign(name.begin(), name.end());
        test_keys.push_back('\r');
        return Run(FindTagCommand, count, given);
    }

    // This is the line the point is on, in whichever buffer is current, so a test must move the
    // point before it can read another line.
    std::string PointLine() { return line_buffer; }
};

// A null file_name stands for 49 n's and a null pattern for 99 p's. Those strings are built at run
// time, and a const char* taken from such a temporary would dangle.
struct FoundCase {
    const char* what;
    std::string tags;
    const char* name;
    const char* file_name;
    const char* pattern;
    bool        literal;
    bool        at_line_start;
    bool        at_line_end;
};

// A pattern followed by ;" and then a tab or the line's end is in today's format: its anchors
// become flags, its escapes are undone and literal is set. Anything else is old: the pattern runs
// from after the first / or ? up to, but not including, the last character, and keeps its ^ and $.
// So /^f$/;"x gives ^f$/;" as an old pattern.
TEST_F(TagsTest, FindsWhatTheNamesLineSays)
{
    // The line comes to 610 characters and carries the wanted name with a complete pattern. If any
    // of it were taken as a match, the result could not be the x of the line after it.
    const std::string overlong = "f\t" + std::string(600, 'x') + "\t/never/\n";
    // 49 and 99 are the longest file name and pattern accepted; the next test refuses 50 and 100.
    // The row with a NUL passes its length, 11, to the string constructor, because the text would
    // otherwise end at that NUL.
    const FoundCase cases[] = {
        {"first of two lines wins", "f\ta.c\t/first/\nf\tb.c\t/second/\n", "f", "a.c", "first", false, false, false},
        {"a prefix is not the name", "fo\tp.c\t/no/\nfoo\tq.c\t/yes/\n", "foo", "q.c", "yes", false, false, false},
        {"longer name is not the name", "foobar\tp.c\t/no/\nfoo\tq.c\t/yes/\n", "foo", "q.c", "yes", false, false, false},
        {"letter case counts", "Foo\tp.c\t/no/\nfoo\tq.c\t/yes/\n", "foo", "q.c", "yes", false, false, false},
        {"unsorted file", "z\tz.c\t/z/\na\ta.c\t/a/\n", "a", "a.c", "a", false, false, false},
        {"? delimiters", "f\ta.c\t?^int f()$?\n", "f", "a.c", "^int f()$", false, false, false},
        {"the last character goes whatever it is", "f\ta.c\t/abc!\n", "f", "a.c", "abc", false, false, false},
        {"nothing after the delimiter", "f\ta.c\t/\n", "f", "a.c", "", false, false, false},
        {"a pattern of one character", "f\ta.c\t/x/\n", "f", "a.c", "x", false, false, false},
        {"the first / of the rest", "f\ta.c\tx/y/\n", "f", "a.c", "y", false, false, false},
        {"a ? ahead of a / in an old line", "f\ta.c\t?a/b?\n", "f", "a.c", "a/b", false, false, false},
        {"CR LF line ends", "g\tb.c\t/no/\r\nf\ta.c\t/^f$/\r\n", "f", "a.c", "^f$", false, false, false},
        {"a lone CR at the last line's end", "f\ta.c\t/^f$/\r", "f", "a.c", "^f$", false, false, false},
        {"no final line end", "f\ta.c\t/x/", "f", "a.c", "x", false, false, false},
        {"an overlong line is passed over", overlong + "f\ta.c\t/x/\n", "f", "a.c", "x", false, false, false},
        {"NUL bytes dropped", std::string("f\ta.\0c\t/x/\n", 11), "f", "a.c", "x", false, false, false},
        {"file name of 49", "f\t" + std::string(49, 'n') + "\t/x/\n", "f", nullptr, "x", false, false, false},
        {"pattern of 99", "f\ta.c\t/" + std::string(99, 'p') + "/\n", "f", "a.c", nullptr, false, false, false},
        {"today's format", "f\ta.c\t/^int f(void)$/;\"\tf\ttyperef:typename:int\n", "f", "a.c", "int f(void)", true,
         true, true},
        {"today's format, no fields", "f\ta.c\t/^int f(void)$/;\"\n", "f", "a.c", "int f(void)", true, true, true},
        {"today's format, cut short", "f\ta.c\t/^int f(int a, int b$/;\"\tf\n", "f", "a.c", "int f(int a, int b", true,
         true, true},
        {"today's format, unanchored", "f\ta.c\t/f = [0-9]*/;\"\tv\n", "f", "a.c", "f = [0-9]*", true, false, false},
        {"today's escapes undone", "f\ta.c\t/^int f; \\/\\/ a \\\\ b$/;\"\tv\n", "f", "a.c", "int f; // a \\ b", true,
         true, true},
        {"today's escaped delimiter is no close", "f\ta.c\t/^a\\/;\"b$/;\"\tv\n", "f", "a.c", "a/;\"b", true, true,
         true},
        {"today's ? delimiters", "f\ta.c\t?^a\\?b$?;\"\tv\n", "f", "a.c", "a?b", true, true, true},
        {"today's format with a CR", "f\ta.c\t/^f$/;\"\tf\r\n", "f", "a.c", "f", true, true, true},
        {"a ;\" not followed by a tab is old", "f\ta.c\t/^f$/;\"x\n", "f", "a.c", "^f$/;\"", false, false, false},
    };
    for (const FoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        // These two are assertions rather than expectations because entry means nothing unless the
        // lookup returned and found the name. A failure here ends the whole test, later rows
        // included.
        ASSERT_EQ(Lookup(c.tags, c.name), -1) << message_text;
        ASSERT_TRUE(found);
        if (c.file_name != nullptr)
            EXPECT_STREQ(entry.file_name, c.file_name);
        else
            EXPECT_EQ(std::string(entry.file_name), std::string(49, 'n'));
        if (c.pattern != nullptr)
            EXPECT_STREQ(entry.pattern, c.pattern);
        else
            EXPECT_EQ(std::string(entry.pattern), std::string(99, 'p'));
        // Old rows expect all three flags false even where the pattern holds ^ or $, since there
        // the anchors are left in the text for the pattern compiler.
        EXPECT_EQ(entry.literal, c.literal);
        EXPECT_EQ(entry.at_line_start, c.at_line_start);
        EXPECT_EQ(entry.at_line_end, c.at_line_end);
    }
}

// A bad line for the wanted name unwinds with an error instead of counting as a miss, and the
// search does not go on to a later good line of the same name.
TEST_F(TagsTest, RefusesWhatCannotBeReadWhole)
{
    struct Case {
        const char* what;
        std::string tags;
    };
    // The row with 12;/x/ is refused although a delimiter follows, whereas x/y/ in the test above
    // is accepted. In the last row the two literals join into one string of two lines, so the
    // missing comma is intended.
    const Case cases[] = {
        {"one tab", "f\ta.c\n"},
        {"one tab then a pattern", "f\t/x/\n"},
        {"no file name", "f\t\t/x/\n"},
        {"no delimiter", "f\ta.c\tx\n"},
        {"nothing after the second tab", "f\ta.c\t\n"},
        {"file name of 50", "f\t" + std::string(50, 'n') + "\t/x/\n"},
        {"pattern of 100", "f\ta.c\t/" + std::string(100, 'p') + "/\n"},
        {"today's pattern of 100", "f\ta.c\t/^" + std::string(100, 'p') + "$/;\"\tf\n"},
        {"a line number", "f\ta.c\t12;\"\tf\n"},
        {"a bare line number", "f\ta.c\t12\n"},
        {"a line number and a pattern", "f\ta.c\t12;/x/;\"\tf\n"},
        {"the first line of the name decides", "f\ta.c\n" "f\ta.c\t/x/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Lookup(c.tags, "f"), UnwindError);
        EXPECT_STREQ(message_text, "Bad tag file format");
    }
    // A bad line of another name is no concern of this one.
    EXPECT_EQ(Lookup("g\ta.c\n" "f\ta.c\t/x/\n", "f"), -1) << message_text;
    EXPECT_TRUE(found);
}

TEST_F(TagsTest, NotFound)
{
    // The file holds one name shorter than the wanted one and one longer, so a comparison that
    // stopped at the end of either name would match wrongly.
    EXPECT_EQ(Lookup("fo\ta.c\t/x/\nfoo2\ta.c\t/x/\n", "foo"), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(Lookup("", "foo"), -1);
    EXPECT_FALSE(found);
    // A tag as long as a line, or longer, finds no line.
    EXPECT_EQ(Lookup(std::string(510, 'a') + "\n", std::string(510, 'a')), -1);
    EXPECT_FALSE(found);
    // What follows a DOS file's ^Z is not read.
    EXPECT_EQ(Lookup("g\ta.c\t/x/\r\n\x1a" "f\ta.c\t/x/\r\n", "f"), -1);
    // The literal above is split after \x1a because f is a hex digit, and \x1af would be read as a
    // single escape.
    EXPECT_FALSE(found);
}

TEST_F(TagsTest, NoTagsFileSaysSo)
{
    // The message is emptied so that the text checked below can only come from this lookup.
    // LookupTag is called without the Lookup helper, which would create the very file that has to
    // be absent.
    Message("");
    entry = TagEntry{};
    EXPECT_EQ(Try([&] { found = LookupTag("f", &entry); }), -1);
    EXPECT_FALSE(found);
    EXPECT_STREQ(message_text, "Couldn't open \"tags\"");
}

// The fixture's LineNumber walks the fixture's buffer; a visited
// buffer's lines are counted here.
int LineOf(Buffer* in, Line* wanted)
{
    // Counting starts at 1. A line that is not in the buffer yields one more than the number of
    // lines, so three lines and a stranger give 4.
    int number = 1;
    for (Line* line = in->first_line; line != nullptr && line != wanted; line = line->next)
        number++;
    return number;
}

// Where find-tag leaves the point, and what it leaves when it fails.
TEST_F(TagsTest, GoesJustAfterTheMatch)
{
    // The first line contains "int f" too, but not at its start. A search that lost its ^ would
    // stop there, at 1:12, instead of at 2:5.
    Put("a.c", "static int f_count;\nint f(void)\n{\n}\nint g(int *p[])\n");
    struct Case {
        const char* what;
        const char* tags_line;
        const char* point;
    };
    // The point is given as a line counted from 1 and an index counted from 0, just past the
    // match. For f.*( the first line has an f but no parenthesis, so the match is "f(" on the
    // second line, at 4 and 5, and the point lands on 6.
    const Case cases[] = {
        {"an old pattern, magic on", "f\ta.c\t/^int f/\n", "2:5"},
        {"an old pattern with $", "f\ta.c\t/^int f(void)$/\n", "2:11"},
        {"an old pattern of operators", "f\ta.c\t/f.*(/\n", "2:6"},
        {"an old pattern with ? delimiters", "f\ta.c\t?^int f?\n", "2:5"},
        {"an empty pattern stays at the start", "f\ta.c\t//\n", "1:0"},
        {"today's pattern, operators as text", "f\ta.c\t/^int g(int *p[])$/;\"\tf\n", "5:15"},
        {"today's pattern, anchored at the start", "f\ta.c\t/^int f/;\"\tf\n", "2:5"},
        {"today's pattern, unanchored", "f\ta.c\t/f_count/;\"\tv\n", "1:18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file already visited is not read again and keeps its own point, so the rows have to be
        // kept apart before each search.
        ReleaseRecords();
        Load({""});
        Put("tags", c.tags_line);
        EXPECT_EQ(FindTagTyped("f"), -1) << message_text;
        ASSERT_NE(current_buffer, &buffer);
        EXPECT_STREQ(current_buffer->file_name, "a.c");
        EXPECT_EQ(std::to_string(LineOf(current_buffer, current_buffer->point_line)) + ":"
                      + std::to_string(current_buffer->point_index),
                  c.point);
    }
}

// The order of the steps matters: those that must leave the fixture's buffer current come first,
// because once a.c is visited the comparison with &buffer no longer holds.
TEST_F(TagsTest, FailuresChangeWhatTheTableSays)
{
    Load({"here"});
    // No tags file: the name, not the file, is what the message says.
    EXPECT_EQ(FindTagTyped("f"), -1);
    // LookupTag's own message about the file that would not open has been replaced by the
    // command's.
    EXPECT_STREQ(message_text, "tag: f not found");
    EXPECT_EQ(current_buffer, &buffer);

    Put("tags", "g\ta.c\t/x/\n");
    EXPECT_EQ(FindTagTyped("f"), -1);
    EXPECT_STREQ(message_text, "tag: f not found");
    EXPECT_EQ(current_buffer, &buffer);

    Put("tags", "f\ta.c\n");
    EXPECT_EQ(FindTagTyped("f"), UnwindError);
    EXPECT_STREQ(message_text, "Bad tag file format");
    EXPECT_EQ(current_buffer, &buffer);

    // A pattern the compiler refuses visits nothing.
    Put("a.c", "int f;\n");
    // The pattern becomes [f, a set that is never closed.
    Put("tags", "f\ta.c\t/[f/\n");
    EXPECT_EQ(FindTagTyped("f"), UnwindError);
    EXPECT_STREQ(message_text, "RE error: Missing ']'");
    EXPECT_EQ(current_buffer, &buffer);
    // Checking current_buffer alone would miss a buffer created and then left, so the name is
    // looked up as well.
    EXPECT_EQ(FindFileBuffer("a.c"), nullptr);

    // Not in the file: visited, the point at its start.
    Put("a.c", "int g;\nint h;\n");
    // The new text of a.c counts only because the step before left the file unvisited.
    Put("tags", "f\ta.c\t/^int f/\n");
    EXPECT_EQ(FindTagTyped("f"), -1);
    EXPECT_STREQ(message_text, "tag: f not found");
    ASSERT_NE(current_buffer, &buffer);
    EXPECT_STREQ(current_buffer->file_name, "a.c");
    EXPECT_EQ(current_buffer->point_line, current_buffer->first_line);
    EXPECT_EQ(current_buffer->point_index, 0);
    // The mark is set even though the search then fails, so the command marks before it knows the
    // outcome.
    EXPECT_NE(CurrentMark(), nullptr);

    // A file that will not open: an empty buffer visiting its name.
    Put("tags", "f\tmissing.c\t/^int f/\n");
    EXPECT_EQ(FindTagTyped("f"), -1);
    EXPECT_STREQ(message_text, "tag: f not found");
    EXPECT_STREQ(current_buffer->file_name, "missing.c");
    // First and last being the same line means the buffer has exactly one, and the check below
    // shows it is empty.
    EXPECT_EQ(current_buffer->first_line, current_buffer->last_line);
    EXPECT_STREQ(line_buffer, "");
}

TEST_F(TagsTest, VisitedFileIsNotReadAgain)
{
    Load({""});
    Put("a.c", "int f(void)\nint g(void)\n");
    Put("tags", "f\ta.c\t/^int f/\ng\ta.c\t/^int g/\n");
    ASSERT_EQ(FindTagTyped("f"), -1) << message_text;
    Buffer* visiting = current_buffer;
    // The point stands after "int f", at index 5, so the character goes in before the parenthesis.
    // Reading the file from disk again would lose it.
    Type("@");  // changed in the buffer only
    ASSERT_EQ(FindTagTyped("g"), -1) << message_text;
    EXPECT_EQ(current_buffer, visiting);
    EXPECT_EQ(LineOf(visiting, visiting->point_line), 2);
    EXPECT_EQ(visiting->point_index, 5);
    MovePointTo(visiting->first_line, 0);
    EXPECT_EQ(PointLine(), "int f@(void)");
}

// With an argument the mark is pushed all the same (set-mark would pop).
TEST_F(TagsTest, ArgumentStillPushesTheMark)
{
    Load({""});
    Put("a.c", "one\ntwo\nint f(void)\n");
    Put("tags", "f\ta.c\t/^int f/\n");
    ASSERT_EQ(FindTagTyped("f"), -1) << message_text;
    Buffer* visiting = current_buffer;
    MovePointTo(visiting->first_line->next, 2);
    ASSERT_EQ(FindTagTyped("f", 4, true), -1) << message_text;
    EXPECT_EQ(LineOf(visiting, visiting->point_line), 3);
    EXPECT_EQ(visiting->point_index, 5);
    Mark* mark = CurrentMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(LineOf(visiting, mark->line), 2);
    EXPECT_EQ(mark->index, 2);
    // Two pushes, two marks: the first find-tag's is still in the ring.
    int marks = 0;
    // Empty slots of the ring are null, so counting the others gives the number of marks held.
    for (Mark* slot : visiting->mark_ring)
        marks += slot != nullptr ? 1 : 0;
    EXPECT_EQ(marks, 2);
}

std::string WithoutBlanks(std::string text)
{
    // Only spaces go; tabs stay.
    std::erase(text, ' ');
    return text;
}

// A tags file made by ctags over the editor's own sources: every name in
// it is found, on a line that holds it, in the file the name's first
// line gives, and a few definitions land exactly at their line's end.
TEST_F(TagsTest, CtagsOverOurOwnSources)
{
    namespace fs = std::filesystem;
    // The sources are copied under relative folder names, so the paths ctags writes, such as
    // core/startup.cpp, can be opened from the working directory and compared as they stand.
    for (const char* folder : {"core", "text", "display", "edit", "files", "extended", "search", "platform"})
        fs::copy(fs::path(MIRL_SOURCE_DIR) / folder, folder, fs::copy_options::recursive);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execlp("ctags", "ctags", "-R", "-f", "tags", "core", "text", "display", "edit", "files", "extended",
               "search", "platform", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit keeps the child from running the parent's exit
        // handlers or flushing its copied output buffers, and 127 is the shell's code for a
        // command not found.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A machine without ctags skips the test, while a ctags that ran and failed is an error below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "ctags is not installed";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ctags failed";

    std::ifstream tags("tags");
    std::string   line;
    std::map<std::string, std::string> first_file;
    std::vector<std::string>           names;
    while (std::getline(tags, line)) {
        std::istringstream fields(line);
        std::string        name, file;
        std::getline(fields, name, '\t');
        std::getline(fields, file, '\t');
        // Its own notes, and the names it makes up for what has none.
        if (name.rfind("!_", 0) == 0 || name.rfind("__anon", 0) == 0)
            continue;
        // emplace leaves an existing key alone, so the map keeps the file of a name's first line,
        // the same line LookupTag picks, and each name is tried once.
        if (first_file.emplace(name, file).second)
            names.push_back(name);
    }
    // Without a lower bound, a nearly empty tags file would let the loop below pass having checked
    // next to nothing.
    ASSERT_GT(names.size(), 500u);

    Load({""});
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        message_text[0] = '\0';
        ASSERT_EQ(FindTagTyped(name), -1) << message_text;
        // A miss also returns -1, so only the message tells it from a hit; that is why the text is
        // cleared before each search.
        EXPECT_STRNE(message_text, ("tag: " + name + " not found").c_str());
        EXPECT_EQ(current_buffer->file_name, first_file[name]);
        // "operator ()" is named with a blank the source need not have.
        EXPECT_NE(WithoutBlanks(PointLine()).find(WithoutBlanks(name)), std::string::npos) << PointLine();
    }

    struct Definition {
        const char* name;
        const char* file;
        const char* line;
    };
    // The lines are compared character for character, inner spaces included, so changing one of
    // these definitions in the sources means changing its row here.
    const Definition definitions[] = {
        {"ProcessCommandLine", "core/startup.cpp", "void ProcessCommandLine()"},
        {"ModifiedMark", "display/message.cpp", "const char* ModifiedMark(Buffer* buffer)"},
        {"FileHandleGuard", "files/file_io.h", "struct FileHandleGuard {"},
        {"line_buffer", "text/line.cpp", "char*      line_buffer;"},
        {"file_write_size", "files/file_io.cpp", "constexpr int file_write_size = 256 * 1024;"},
    };
    for (const Definition& d : definitions) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(FindTagTyped(d.name), -1) << message_text;
        EXPECT_STREQ(current_buffer->file_name, d.file);
        EXPECT_EQ(PointLine(), d.line);
        // These patterns cover the whole line, so the point after the match is the line's length:
        // 25 for "void ProcessCommandLine()".
        EXPECT_EQ(current_buffer->point_index, int(PointLine().size()));
    }
}

}  // namespace
