// tests/unit/display_h19_streams_test.cpp
// The H19's bytes for each change the display benchmark measures stay
// exactly what they were when they were recorded: whatever is made
// faster or shorter for other terminals, the H19 gets the same stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/display_scenarios.h"
#include "display_fixture.h"
#include "display_h19_streams.h"

namespace {

// Bytes as C-escaped text, so a difference shows where it is.
std::string Escaped(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            text.push_back(char(c));
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\%03o", c);
            text += code;
        }
    }
    return text;
}

class H19StreamTest : public DisplayTest {};

TEST_F(H19StreamTest, EveryScenarioSendsTheRecordedBytes)
{
    std::vector<std::string> names;
    std::vector<std::string> streams;
    PlayDisplayScenarios(buffer, [&](const char* what) {
        bytes.clear();
        Redisplay();
        if (what == nullptr)
            return;
        names.push_back(what);
        streams.push_back(bytes);
    });
    ASSERT_EQ(names.size(), std::size(recorded_h19_streams));
    for (size_t i = 0; i < names.size(); i++) {
        SCOPED_TRACE(names[i]);
        const RecordedStream& recorded = recorded_h19_streams[i];
        EXPECT_EQ(names[i], recorded.name);
        EXPECT_EQ(Escaped(streams[i]), Escaped(std::string(recorded.bytes, recorded.length)));
    }
}

}  // namespace
