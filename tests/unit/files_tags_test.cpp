// tests/unit/files_tags_test.cpp
// The lookup of a name in the file "tags": which line is the name's, what
// it says in each of the two formats, and the lines that are refused.
#include <gtest/gtest.h>

#include <string>

#include "display/message.h"
#include "files/tags.h"
#include "files_fixture.h"

namespace {

class TagsTest : public FileTest {
protected:
    TagEntry entry{};
    bool     found = false;

    // Looks name up in a tags file of these bytes; the unwind code, or -1.
    int Lookup(const std::string& tags, const std::string& name)
    {
        Put("tags", tags);
        entry = TagEntry{};
        found = false;
        return Try([&] { found = LookupTag(name.c_str(), &entry); });
    }
};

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

TEST_F(TagsTest, FindsWhatTheNamesLineSays)
{
    const std::string overlong = "f\t" + std::string(600, 'x') + "\t/never/\n";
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
        EXPECT_EQ(entry.literal, c.literal);
        EXPECT_EQ(entry.at_line_start, c.at_line_start);
        EXPECT_EQ(entry.at_line_end, c.at_line_end);
    }
}

TEST_F(TagsTest, RefusesWhatCannotBeReadWhole)
{
    struct Case {
        const char* what;
        std::string tags;
    };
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
    EXPECT_EQ(Lookup("fo\ta.c\t/x/\nfoo2\ta.c\t/x/\n", "foo"), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(Lookup("", "foo"), -1);
    EXPECT_FALSE(found);
    // A tag as long as a line, or longer, finds no line.
    EXPECT_EQ(Lookup(std::string(510, 'a') + "\n", std::string(510, 'a')), -1);
    EXPECT_FALSE(found);
    // What follows a DOS file's ^Z is not read.
    EXPECT_EQ(Lookup("g\ta.c\t/x/\r\n\x1a" "f\ta.c\t/x/\r\n", "f"), -1);
    EXPECT_FALSE(found);
}

TEST_F(TagsTest, NoTagsFileSaysSo)
{
    Message("");
    entry = TagEntry{};
    EXPECT_EQ(Try([&] { found = LookupTag("f", &entry); }), -1);
    EXPECT_FALSE(found);
    EXPECT_STREQ(message_text, "Couldn't open \"tags\"");
}

}  // namespace
