// tests/unit/core_scope_test.cpp
// The scope guards put back what a routine changed for the length of a
// call, whether the call ends well or in an abort on its way to the
// command loop.
#include "tests/unit/edit_fixture.h"

#include <functional>
#include <new>

#include "text/scope.h"

namespace {

using Scope = EditTest;

// The unwind code a call ends with, -1 when it ends well.
int Unwound(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CommandUnwind& unwind) {
        return unwind.code;
    }
    return -1;
}

TEST_F(Scope, RestorePutsBackTheValueHoweverTheScopeEnds)
{
    repeat_count = 7;
    argument_given = 1;
    {
        Restore keep_count(repeat_count);
        Restore keep_given(argument_given, 0);
        EXPECT_EQ(argument_given, 0);
        repeat_count = 1;
    }
    EXPECT_EQ(repeat_count, 7);
    EXPECT_EQ(argument_given, 1);

    EXPECT_EQ(Unwound([] {
                  Restore keep(repeat_count, 4);
                  AbortCommand("stop");
              }),
              UnwindError);
    EXPECT_EQ(repeat_count, 7);
}

TEST_F(Scope, OnScopeEndRunsUnlessDismissed)
{
    struct Case {
        const char* what;
        bool        abort;
        bool        dismiss;
        int         code;
        int         runs;
    } cases[] = {
        {"ends well", false, false, -1, 1},
        {"ends well, dismissed", false, true, -1, 0},
        {"aborts", true, false, UnwindError, 1},
        {"aborts before the dismissal", true, true, UnwindError, 1},
    };
    for (const Case& c : cases) {
        int runs = 0;
        int code = Unwound([&] {
            OnScopeEnd count([&] { runs++; });
            if (c.abort)
                AbortCommand("stop");
            if (c.dismiss)
                count.Dismiss();
        });
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

// An abort of the action itself goes to the loop when the scope ends
// well; when an abort is already under way, that one goes on and the
// program does not end.
TEST_F(Scope, AnAbortOfTheActionNeverMeetsAnother)
{
    EXPECT_EQ(Unwound([] { OnScopeEnd fail([] { AbortWithReload("second"); }); }), UnwindReload);
    EXPECT_STREQ(message_text, "second");

    EXPECT_EQ(Unwound([] {
                  OnScopeEnd fail([] { AbortWithReload("second"); });
                  AbortCommand("first");
              }),
              UnwindError);
    EXPECT_STREQ(message_text, "second");  // posted by the action before it ended there

    // Nor does any other failure of the action, such as running out of
    // memory: the abort in flight still reaches the loop.
    EXPECT_EQ(Unwound([] {
                  OnScopeEnd fail([] { throw std::bad_alloc(); });
                  AbortCommand("first");
              }),
              UnwindError);
}

TEST_F(Scope, KeepCurrentBufferSwitchesBack)
{
    Load({"first"});
    Buffer other{};
    other.name = const_cast<char*>("other");
    other.kind = BufferFile;
    SetLineText(NewLineAfter(&other, nullptr), "second");

    for (bool abort : {false, true}) {
        int code = Unwound([&] {
            KeepCurrentBuffer keep;
            SwitchToBuffer(&other);
            EXPECT_STREQ(line_buffer, "second");
            if (abort)
                AbortCommand("stop");
        });
        EXPECT_EQ(code, abort ? UnwindError : -1);
        EXPECT_EQ(current_buffer, &buffer) << abort;
        EXPECT_STREQ(line_buffer, "first") << abort;
    }

    // Made with no buffer current, it leaves the current buffer alone.
    current_buffer = nullptr;
    {
        KeepCurrentBuffer keep;
        current_buffer = &other;
    }
    EXPECT_EQ(current_buffer, &other);
    current_buffer = &buffer;
    previous_buffer = nullptr;  // other goes with the test
    FreeChain(other.first_line);
}

}  // namespace
