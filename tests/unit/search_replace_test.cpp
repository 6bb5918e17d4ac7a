// tests/unit/search_replace_test.cpp
// The replacement builder: what a template makes of a match, and the
// line limit, where a refusal must leave the line as it was.
#include "tests/unit/edit_fixture.h"

#include "extended/variables.h"
#include "search/regex.h"
#include "search/replace.h"
#include "search/search_buffer.h"

namespace {

using Replacement = EditTest;

struct ReplaceCase {
    const char* pattern;
    bool        magic;
    const char* reply;
    std::string line;
    std::string result;  // the line afterwards: the line itself when refused
    int         end;     // where the replacement ends; -1 when refused
    const char* message;
};

const ReplaceCase* running;
int                built_end;

// The first match of the case's pattern on the point line, replaced.
void BuildOne()
{
    SetPatternSource(running->pattern);
    CompilePattern(-1, running->magic);
    ReadReplacement(running->reply);
    if (!MatchLine(0, current_buffer->point_line, 1))
        AbortCommand("no match");
    built_end = BuildReplacement();
}

std::string Times(int count, char c)
{
    return std::string(size_t(count), c);
}

TEST_F(Replacement, TemplatesAndTheLineLimit)
{
    const ReplaceCase cases[] = {
        {"foo", false, "(&)", "a foo b", "a (foo) b", 7, ""},
        {"foo", false, "\\&\\\\", "foo", "&\\", 2, ""},
        {"\\(a\\)\\(b\\)", true, "\\2\\1", "xab", "xba", 3, ""},
        {"\\(a\\)", true, "\\2\\9", "a", "29", 2, ""},  // no such group: the plain character
        {"a", false, "b\\", "a", "b\\", 2, ""},         // a backslash at the end stands for itself
        {"x", false, "", "x", "", 1, ""},               // the end is at least 1
        {"x", false, "", "axb", "ab", 1, ""},
        // The second alternative meets \1 with the group's start after
        // its end (recorded by the first alternative at an earlier
        // position): the group counts as empty, in the match and here.
        {"\\(a\\)x\\|z\\1", true, "<\\1>", "ayzq", "ay<>q", 4, ""},
        // 509 characters before the match: two template characters fit.
        {"b", false, "xy", Times(509, 'a') + "b", Times(509, 'a') + "xy", 511, ""},
        {"b", false, "xyz", Times(509, 'a') + "b", Times(509, 'a') + "b", -1, "RE error: too long"},
        {"b", false, "&&&", Times(509, 'a') + "b", Times(509, 'a') + "b", -1, "line too long"},
        {"\\(b\\)", true, "\\1\\1\\1", Times(509, 'a') + "b", Times(509, 'a') + "b", -1, "line too long"},
        // The rest of the line is what no longer fits.
        {"b", false, "xy", "b" + Times(509, 'a'), "xy" + Times(509, 'a'), 2, ""},
        {"b", false, "xyz", "b" + Times(509, 'a'), "b" + Times(509, 'a'), -1, "line too long"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.reply + " on " + c.line.substr(0, 12));
        Load({c.line, "next"});
        running = &c;
        built_end = -1;
        int code = Run(BuildOne);
        EXPECT_STREQ(message_text, c.message);
        EXPECT_EQ(code, c.end < 0 ? UnwindReload : -1);
        EXPECT_EQ(built_end, c.end);
        EXPECT_EQ(std::string(line_buffer), c.result);
        EXPECT_EQ(Text(), c.result + "\nnext");
    }
}

// A refused replacement keeps what earlier ones did to the same line,
// though they were only in the working copy.
TEST_F(Replacement, RefusalKeepsTheWorkingLine)
{
    Load({Times(509, 'a') + "b", "next"});
    Run(EndOfLine);
    Type("c");  // in line_buffer only
    const ReplaceCase c{"b", false, "xyz", "", "", -1, ""};
    running = &c;
    EXPECT_EQ(Run(BuildOne), UnwindReload);
    EXPECT_STREQ(message_text, "RE error: too long");
    EXPECT_EQ(Text(), Times(509, 'a') + "bc\nnext");
}

}  // namespace
