// The failure exit and the screen it leaves: the H19's stays as the
// user last saw it, an ANSI terminal is given back its shell screen.
#include "display/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace {

std::string BytesOfResetAfterFailure(const char* type)
{
    std::string bytes;
    console_capture = &bytes;
    EXPECT_TRUE(StartTerminal(type, 25, 80));
    bytes.clear();
    TermResetAfterFailure();
    console_capture = nullptr;
    return bytes;
}

TEST(FailureReset, OnlyAnAnsiTerminalIsReset)
{
    EXPECT_EQ(BytesOfResetAfterFailure("h19"), "");
    std::string ansi = BytesOfResetAfterFailure("xterm");
    EXPECT_NE(ansi.find("\033[r"), std::string::npos);        // no scrolling region left
    EXPECT_NE(ansi.find("\033[?1049l"), std::string::npos);   // the shell's screen back
}

}  // namespace
