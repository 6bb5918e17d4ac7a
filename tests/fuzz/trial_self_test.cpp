// tests/fuzz/trial_self_test.cpp
// Trials on the real editor for what a random sequence can leave open
// at its end, which the end of a run must still get out of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/fuzz/trial.h"

namespace {

std::string Failures(const TrialResult& result)
{
    std::string text;
    for (const Failure& f : result.failures)
        text += f.kind + ": " + f.detail + "\n";
    return text;
}

TEST(Trial, QueryReplaceAndRecursiveEditsLeftOpenStillEndTheRun)
{
    const char* program = std::getenv("MIRL_PROGRAM");
    ASSERT_NE(program, nullptr) << "MIRL_PROGRAM names the editor";
    TrialOptions options;
    options.program = program;

    // A recursive edit at the a of alpha, another inside it at the e of
    // beta, and in that one a query-replace waiting at the m of gamma.
    Sequence s;
    s.args = {"short.txt"};
    s.terminal = {"h19", 80, 25, ""};
    s.units = {
        {UnitKeys, "\x1bqa\rX\rr"},
        {UnitWait, ""},
        {UnitKeys, "\x1bqe\rY\rr"},
        {UnitCheck, ""},
        {UnitKeys, "\x1bqm\rZ\r"},
        {UnitWait, ""},
    };
    TrialResult result = RunTrial(s, options);
    EXPECT_TRUE(result.failures.empty()) << Failures(result);
}

}  // namespace
