// tests/unit/text_utf8_test.cpp
// The UTF-8 rules where their exact bytes matter: what the matcher takes
// as one character, what case-independent search folds, what the case
// commands turn a letter into, and where no match may begin.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/command_loop.h"
#include "display/message.h"
#include "extended/variables.h"
#include "search/regex.h"
#include "text/characters.h"
#include "text/encoding.h"

namespace {

class Utf8Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
            GTEST_SKIP() << "no C.UTF-8 locale";
        utf8_text = true;
    }
    void TearDown() override
    {
        utf8_text = false;
        current_modes.case_independent_search = 0;
        std::setlocale(LC_CTYPE, "C");
    }
};

std::string Match(const std::string& pattern, const std::string& line, bool fold, int start, int direction)
{
    current_modes.case_independent_search = fold ? 1 : 0;
    message_text[0] = '\0';
    try {
        SetPatternSource(pattern.c_str());
        CompilePattern(-1, true);
        if (!MatchText(line.c_str(), static_cast<int>(line.size()), start, direction))
            return "none";
    } catch (const CommandUnwind&) {
        return message_text;
    }
    return std::to_string(match_start) + "-" + std::to_string(match_end);
}

struct PatternCase {
    const char* pattern;
    const char* line;
    bool        fold;
    int         start;
    int         direction;
    const char* expected;
};

// é is c3 a9, É c3 89, ï c3 af, ÿ c3 bf, Ÿ c5 b8, ü c3 bc, Ü c3 9c,
// ı c4 b1, İ c4 b0, the kelvin sign e2 84 aa.
const PatternCase pattern_cases[] = {
    // A class member may be a character of several bytes; a range runs
    // over code points; a class and its repetition take whole characters.
    {"[\xc3\xa9\xc3\xa0]", "caf\xc3\xa9", false, 0, 1, "3-5"},
    {"[\xc3\xa0-\xc3\xbf]", "na\xc3\xafve", false, 0, 1, "2-4"},
    {"[a-\xc3\xbf]", "\xc3\xa9", false, 0, 1, "0-2"},
    {"[a-z]", "\xc3\xa9", false, 0, 1, "none"},
    {"[\xc3\xa9]*x", "\xc3\xa9\xc3\xa9x", false, 0, 1, "0-5"},
    {"[^\xc3\xa9]", "\xc3\xa9\xc3\xa8", false, 0, 1, "2-4"},
    {"x[\xc3\xa9]", "x\xc3\xa8", false, 0, 1, "none"},
    // A malformed byte in the text is a byte, never a character's code.
    {"[\xc3\xa9]", "\xe9", false, 0, 1, "none"},
    {"[^a]", "\xe9", false, 0, 1, "0-1"},
    // Case-independent search folds a letter beyond ASCII with its
    // capital where the mapping is one to one and keeps the length.
    {"\xc3\xa9", "\xc3\x89", true, 0, 1, "0-2"},
    {"\xc3\x89", "x\xc3\xa9", true, 0, 1, "1-3"},
    {"\xc3\xbf", "\xc5\xb8", true, 0, 1, "0-2"},
    // A star after a character of several bytes repeats all of it.
    {"a\xc3\xbc*", "A\xc3\x9c", true, 0, 1, "0-3"},
    {"a\xc3\xbc*", "a\xc3\xbc\xc3\xbcx", false, 0, 1, "0-5"},
    {"a\xc3\xbc*", "a\xc3\x9c", false, 0, 1, "0-1"},
    {"x\xc3\xbc**y", "x\xc3\xbc\xc3\xbcy", false, 0, 1, "0-6"},
    {"\xc3\xbc.e", "\xc3\x9c" "BER", true, 0, 1, "0-4"},
    {"\xc3\xa9", "\xc3\x89", false, 0, 1, "none"},
    // Not one to one: dotless i, dotted capital I, the kelvin sign.
    {"\xc4\xb1", "I", true, 0, 1, "none"},
    {"i", "\xc4\xb0", true, 0, 1, "none"},
    {"k", "\xe2\x84\xaa", true, 0, 1, "none"},
    // Classes compare exactly, folded search or not.
    {"[\xc3\xa9]", "\xc3\x89", true, 0, 1, "none"},
    // Words: a letter beyond ASCII is a word character.
    {"\\w*", "na\xc3\xafve x", false, 0, 1, "0-6"},
    {"\\b\xc3\xa9\\b", "a \xc3\xa9 b", false, 0, 1, "2-4"},
    {"\\B\xc3\xaf", "na\xc3\xafve", false, 0, 1, "2-4"},
    {"\\W", "\xc3\xa9-", false, 0, 1, "2-3"},
    // No match begins inside a character, either way.
    {".", "\xc3\xa9", false, 1, -1, "0-2"},
    {"x*", "\xc3\xa9", false, 1, 1, "2-2"},
    {"\xa9", "\xc3\xa9", false, 0, 1, "none"},
    {"\xa9", "\xa9", false, 0, 1, "0-1"},
    // The plain scan folds the same way.
    {"\xc3\xbc" "ber", "x \xc3\x9c" "BER", true, 0, 1, "2-7"},
    {"\xc3\xbc" "ber", "\xc3\x9c" "BER \xc3\xbc" "ber", true, 20, -1, "6-11"},
};

TEST_F(Utf8Text, PatternsTakeWholeCharacters)
{
    for (const PatternCase& c : pattern_cases)
        EXPECT_EQ(Match(c.pattern, c.line, c.fold, c.start, c.direction), c.expected)
            << "pattern " << c.pattern << " on " << c.line;
}

struct CaseChange {
    const char* text;
    bool        capitals;
    const char* expected;
};

const CaseChange case_changes[] = {
    {"\xc3\xa9", true, "\xc3\x89"},                  // é to É
    {"\xc3\x89", false, "\xc3\xa9"},
    {"\xc9\x90", true, "\xe2\xb1\xaf"},              // turned a: two bytes to three
    {"\xe2\x84\xa6", false, "\xcf\x89"},             // ohm sign to omega: three to two
    {"\xe2\x84\xaa", false, "k"},                    // kelvin sign to k: three to one
    {"\xc4\xb1", true, "I"},                         // dotless i to I
    {"\xc3\x9f", true, "\xc3\x9f"},                  // ß has no capital of its own
    {"\xe6\x97\xa5", true, "\xe6\x97\xa5"},          // no case at all
    {"\xe9", true, "\xe9"},                          // a malformed byte stays
    {"a", true, "A"},
};

TEST_F(Utf8Text, CaseConversionMayChangeTheLength)
{
    for (const CaseChange& c : case_changes) {
        std::string text = c.text;
        std::string out;
        int taken = CaseConvertedAt(text.c_str(), text.size(), 0, c.capitals, out);
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(taken, int(text.size())) << c.text;
    }
}

TEST_F(Utf8Text, FoldingKeepsTheLength)
{
    auto key = [](const char* text, bool fold, int* bytes) {
        return FoldKeyAt(text, std::char_traits<char>::length(text), 0, fold, bytes);
    };
    int a = 0;
    int b = 0;
    EXPECT_EQ(key("\xc3\xbf", true, &a), key("\xc5\xb8", true, &b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_NE(key("\xc3\xbf", false, &a), key("\xc5\xb8", false, &b));
    EXPECT_NE(key("\xc4\xb1", true, &a), key("I", true, &b));
    EXPECT_NE(key("\xc3\xa9", true, &a), key("\xe9", true, &b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(key("q", true, &a), key("Q", true, &b));
}

TEST_F(Utf8Text, InsideCharacterOnlyWithinWellFormedSequences)
{
    const char text[] = "a\xc3\xa9\xa9\xe6\x97\xa5\xe6\x97";
    size_t length = sizeof text - 1;
    const bool inside[] = {false, false, true, false, false, true, true, false, false};
    for (size_t at = 0; at < length; at++)
        EXPECT_EQ(InsideCharacter(text, length, at), inside[at]) << at;
    utf8_text = false;
    EXPECT_FALSE(InsideCharacter(text, length, 2));
}

}  // namespace
