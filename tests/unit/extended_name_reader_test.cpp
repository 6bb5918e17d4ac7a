// tests/unit/extended_name_reader_test.cpp
// MatchName's rules on the command table, and what the name reader
// refuses while a command file runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "extended/name_reader.h"
#include "extended/variables.h"
#include "tests/unit/core_test_keys.h"
#include "text/scope.h"

namespace {

class NameReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTablesAndBindings();
        test_keys.clear();
        key_source = TestKeySource;
    }

    int Read(const std::string& keys)
    {
        test_keys.assign(keys.begin(), keys.end());
        return ReadDefinitionName(command_table, ": ");
    }

    static std::string Name(int index) { return index < 0 ? "(none)" : command_table[index].name; }
};

TEST_F(NameReader, MatchNameTakesTheExactOrTheOnlyEntry)
{
    struct Case {
        const char* name;
        const char* chosen;
    } cases[] = {
        {"set", "set"},                      // exact among several
        {"exit", "exit-mirl"},               // a unique abbreviation
        {"yank", "yank"},
        {"yank-", "yank-pop"},
        {"s", "(none)"},                     // several, none exact
        {"zz", "(none)"},
        {"", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(MatchName(command_table, c.name)), c.chosen) << c.name;
}

TEST_F(NameReader, CompletionAndReturnChoose)
{
    EXPECT_EQ(Name(Read("s et ")), "set");     // s SPACE waits, set SPACE chooses
    EXPECT_EQ(Name(Read("exi\r")), "exit-mirl");
    EXPECT_EQ(Name(Read("zz\r\x15yank-p\n")), "yank-pop");  // no match reads on; C-U erases
    EXPECT_EQ(Name(Read("\r")), "(none)");     // an empty name
    EXPECT_EQ(Name(Read("se")), "(none)");     // the end of input
    EXPECT_EQ(Name(Read(std::string("se\0t\r", 5))), "(none)");
}

TEST_F(NameReader, ThePromptAndTheNameShareOneLine)
{
    test_keys.assign(129, 'a');  // ": " and 129 letters fill the 132 bytes with the NUL
    test_keys.push_back('\r');
    EXPECT_EQ(ReadDefinitionName(command_table, ": "), -1);
    test_keys.assign(130, 'a');
    EXPECT_THROW(ReadDefinitionName(command_table, ": "), CommandUnwind);
}

TEST_F(NameReader, ACommandFileGetsNoSecondTry)
{
    Restore keep(sourcing, int16_t(1));
    for (const char* keys : {"zz\r", "zz ", "ya?", "ya\a", "s\rset\r"})
        EXPECT_EQ(Name(Read(keys)), "(none)") << keys;
}

}  // namespace

namespace {

TEST_F(NameReader, QuoteCharactersKeepTheFirstTen)
{
    for (auto [answer, kept] : {std::pair{"'\"0123456789xyz\r", "'\"01234567"}, std::pair{"`\r", "`"}}) {
        test_keys.assign(answer, answer + std::strlen(answer));
        SetQuoteCharacters();
        EXPECT_STREQ(quote_characters, kept);
    }
}

}  // namespace
