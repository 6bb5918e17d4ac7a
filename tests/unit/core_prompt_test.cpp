// tests/unit/core_prompt_test.cpp
// The prompt-line reader driven by scripted keys.  The reader takes
// them from the test's key source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "display/message.h"
#include "extended/macros.h"
#include "text/scope.h"

namespace {

// Short spellings, as the key scripts write them, so a case fits a line.
constexpr int ESC = key_escape;
constexpr int DEL = key_delete;
constexpr int RET = key_return;
constexpr int C(int letter) { return Ctrl(letter); }

std::vector<int> Keys(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> keys;
    for (const std::vector<int>& part : parts)
        keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

std::vector<int> Text(const char* text)
{
    return std::vector<int>(text, text + std::strlen(text));
}

class PromptTest : public ::testing::Test {
protected:
    std::vector<int> script;
    size_t           next = 0;
    static PromptTest* running;

    static int ScriptKey()
    {
        PromptTest* test = running;
        if (test->next >= test->script.size())
            return -1;
        return test->script[test->next++];
    }

    void SetUp() override
    {
        running = this;
        key_source = ScriptKey;
    }

    void TearDown() override { running = nullptr; }

    void Feed(const std::vector<int>& keys)
    {
        script = keys;
        next = 0;
    }

    // The answer, or "abort: <message>" when the reader unwinds.
    std::string Ask(const std::vector<int>& keys, const char* default_text = nullptr,
                    const char** result = nullptr)
    {
        Feed(keys);
        try {
            const char* answer = ReadPromptLine(default_text, "%s", ": question ");
            if (result != nullptr)
                *result = answer;
            EXPECT_EQ(prompt_column, 0);
            return answer;
        } catch (const CommandUnwind&) {
            EXPECT_EQ(prompt_column, 0);
            return std::string("abort: ") + message_text;
        }
    }
};

PromptTest* PromptTest::running = nullptr;

struct EditCase {
    const char*      what;
    std::vector<int> keys;
    const char*      default_text;
    std::string      expected;
};

TEST_F(PromptTest, EditingKeys)
{
    const std::vector<EditCase> cases = {
        {"plain text", Keys({Text("hello"), {RET}}), nullptr, "hello"},
        {"LINEFEED ends too", Keys({Text("hi"), {'\n'}}), nullptr, "hi"},
        {"C-U C-U x gives sixteen", Keys({{C('U'), C('U'), 'x', RET}}), nullptr, std::string(16, 'x')},
        {"C-U x gives four", Keys({{C('U'), 'x', RET}}), nullptr, "xxxx"},
        {"C-U ESC f moves four words", Keys({Text("a b c d e f"), {C('A'), C('U'), ESC, 'f', C('K'), RET}}),
         nullptr, "a b c d"},
        {"C-Q C-J inserts a line feed", Keys({Text("a"), {C('Q'), '\n'}, Text("b"), {RET}}), nullptr, "a\nb"},
        {"C-^ quotes too", Keys({{C('^'), C('G'), RET}}), nullptr, "\x07"},
        {"C-K keeps what is before the cursor", Keys({Text("abcd"), {C('B'), C('B'), C('K'), RET}}), nullptr,
         "ab"},
        {"C-A then text goes in front", Keys({Text("bc"), {C('A'), 'a', RET}}), nullptr, "abc"},
        {"C-B stops at the start", Keys({Text("b"), {C('B'), C('B'), 'a', RET}}), nullptr, "ab"},
        {"C-F stops at the end", Keys({Text("ab"), {C('A'), C('F'), C('F'), C('F'), 'c', RET}}), nullptr, "abc"},
        {"C-D deletes under the cursor", Keys({Text("abc"), {C('A'), C('D'), C('E'), C('D'), RET}}), nullptr, "bc"},
        {"C-H and DEL delete before", Keys({Text("abcd"), {C('H'), DEL, RET}}), nullptr, "ab"},
        {"DEL at the start does nothing", Keys({Text("ab"), {C('A'), DEL, RET}}), nullptr, "ab"},
        {"C-W deletes the word before", Keys({Text("one, two"), {C('W'), RET}}), nullptr, "one, "},
        {"C-W twice crosses the separators", Keys({Text("x one, two"), {C('W'), C('W'), RET}}), nullptr, "x "},
        {"ESC DEL is C-W", Keys({Text("ab cd"), {ESC, DEL, RET}}), nullptr, "ab "},
        {"ESC b and ESC B go back a word", Keys({Text("ab cd ef"), {ESC, 'b', ESC, 'B', 'X', RET}}), nullptr,
         "ab Xcd ef"},
        {"ESC d deletes to the end of the next word", Keys({Text("ab cd ef"), {C('A'), ESC, 'F', ESC, 'd', RET}}),
         nullptr, "ab ef"},
        {"ESC D the same", Keys({Text("ab-cd"), {C('A'), ESC, 'D', RET}}), nullptr, "-cd"},
        {"other meta keys only ring", Keys({Text("ab"), {ESC, 'z', ESC, ESC, RET}}), nullptr, "ab"},
        {"C-@ does nothing", Keys({Text("ab"), {0, RET}}), nullptr, "ab"},
        {"C-R inserts the default", Keys({Text("<"), {C('R')}, Text(">"), {RET}}), "def", "<def>"},
        {"C-R without a default rings", Keys({Text("a"), {C('R'), RET}}), nullptr, "a"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ask(c.keys, c.default_text), c.expected);
    }
}

struct CountCase {
    const char*      what;
    std::vector<int> keys;
    std::string      expected;
};

// Every key of an ESC count, its digits and the key that ends them,
// comes through the answer's own reader: the typeahead, which ReadKey
// would read, is never touched.
TEST_F(PromptTest, EscCounts)
{
    const std::vector<CountCase> cases = {
        {"ESC 3 DEL deletes three", Keys({Text("abcdef"), {ESC, '3', DEL, RET}}), "abc"},
        {"ESC 0 x inserts nothing", Keys({Text("ab"), {ESC, '0', 'x', RET}}), "ab"},
        {"ESC 1 2 z gives twelve", Keys({{ESC, '1', '2', 'z', RET}}), std::string(12, 'z')},
        {"an ESC count goes on into C-U", Keys({{ESC, '2', C('U'), 'y', RET}}), "yyyyyyyy"},
        {"an ESC count before ESC f", Keys({Text("a b c d"), {C('A'), ESC, '2', ESC, 'f', 'X', RET}}),
         "a bX c d"},
        // A count past the 16-bit range stays the largest count, never
        // wraps round to a negative one that would do nothing.
        {"a huge count still moves", Keys({Text("ab"), {C('A'), ESC, '9', '9', '9', '9', '9', '9', C('F'), 'X', RET}}),
         "abX"},
        {"a huge count still fills the answer", Keys({{ESC, '4', '0', '0', '0', '0', 'x'}}), "abort: line too long"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.what);
        typeahead_next = 0;
        typeahead_count = 0;
        EXPECT_EQ(Ask(c.keys), c.expected);
        EXPECT_EQ(typeahead_count, 0);
    }
}

// A key waiting in the typeahead is the next command's, not the count's:
// the count's digits and its key come from the answer's reader alone, so
// a question named at the keyboard while a macro replays or records
// neither takes them from the macro nor records them into it.
TEST_F(PromptTest, EscCountDigitsComeFromTheAnswersReader)
{
    typeahead[0] = '7';
    typeahead[1] = 'q';
    typeahead_next = 0;
    typeahead_count = 2;
    EXPECT_EQ(Ask(Keys({{ESC, '2', '1', 'z', RET}})), std::string(21, 'z'));
    EXPECT_EQ(typeahead_count, 2);
    typeahead_count = 0;
}

TEST_F(PromptTest, DefaultAndItsCopy)
{
    const char* default_text = "default";
    const char* result = nullptr;
    EXPECT_EQ(Ask({RET}, default_text, &result), "default");
    EXPECT_EQ(result, default_text);  // the caller's own string

    EXPECT_EQ(Ask({C('R'), RET}, default_text, &result), "default");
    EXPECT_NE(result, default_text);  // a copy in the prompt area
}

TEST_F(PromptTest, AbandonedAnswers)
{
    EXPECT_EQ(Ask(Keys({Text("abc"), {C('G')}}), "x"), "abort: Aborted");
    EXPECT_EQ(Ask({RET}), "abort: No default");
    EXPECT_EQ(Ask(Keys({Text("ab"), {C('A'), C('K'), RET}})), "abort: No default");
    // A script that runs dry (a command file ending) ends the command.
    EXPECT_EQ(Ask(Text("ab")), "abort: Aborted");
}

TEST_F(PromptTest, AnswerHoldsAtMost131Characters)
{
    std::vector<int> keys(131, 'a');
    keys.push_back(RET);
    EXPECT_EQ(Ask(keys), std::string(131, 'a'));

    keys.back() = 'b';
    keys.push_back(RET);
    EXPECT_EQ(Ask(keys), "abort: line too long");

    // C-R is refused whole rather than cut.
    std::vector<int> near(128, 'a');
    near.push_back(C('R'));
    near.push_back(RET);
    EXPECT_EQ(Ask(near, "xyzw"), "abort: line too long");
}

TEST_F(PromptTest, CommandLineWords)
{
    argument_words = {"+3", "first.c", "second.c"};
    argument_cursor = 0;
    // The first C-N already moves on from the first word.
    EXPECT_EQ(Ask({C('N'), RET}), "first.c");
    EXPECT_EQ(Ask({C('N'), C('N'), C('N'), RET}), "second.c");  // stays on the last
    EXPECT_EQ(Ask({C('P'), 'x', RET}), "first.cx");
    EXPECT_EQ(Ask({C('P'), C('P'), C('P'), RET}), "+3");  // never before the first

    std::string longer(200, 'w');
    argument_words = {longer.c_str()};
    argument_cursor = 0;
    EXPECT_EQ(Ask({C('P'), RET}), std::string(131, 'w'));

    argument_words.clear();
    argument_cursor = 0;
    EXPECT_EQ(Ask(Keys({Text("kept"), {C('N'), C('P'), RET}})), "kept");
}

// A command named through execute-extended-command reads its answer
// straight from the keyboard: a macro being recorded does not get it.
TEST_F(PromptTest, AnswersToANamedCommandAreNotRecorded)
{
    char  body[64];
    Macro recording{};
    recording.capacity = sizeof body;
    recording.body = body;
    recording.flags = MacroRecording;
    Restore keep(keyboard_macro, &recording);
    auto type_ahead = [](const char* keys) {
        typeahead_next = 0;
        typeahead_count = int(std::strlen(keys));
        std::memcpy(typeahead, keys, size_t(typeahead_count));
    };

    interactive_call = 1;
    type_ahead("ab\r");
    EXPECT_EQ(Ask({}), "ab");
    EXPECT_EQ(recording.length, 0);

    interactive_call = 0;
    key_source = ReadKey;  // run by a key: the answer is part of the macro
    type_ahead("cd\r");
    EXPECT_STREQ(ReadPromptLine(nullptr, "%s", ": question "), "cd");
    EXPECT_EQ(std::string(body, size_t(recording.length)), "cd\r");
}

TEST_F(PromptTest, PromptColumnFollowsTheCursor)
{
    // A key source that looks at prompt_column while the prompt is open.
    static std::vector<int> seen;
    seen.clear();
    static std::vector<int> keys;
    keys = Keys({Text("abc"), {C('B'), RET}});
    static size_t at;
    at = 0;
    key_source = [] {
        seen.push_back(prompt_column);
        return keys[at++];
    };
    EXPECT_STREQ(ReadPromptLine(nullptr, "%s", "Go: "), "abc");
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 7, 6}));
    EXPECT_EQ(prompt_column, 0);
}

}  // namespace
