// tests/unit/files_emergency_test.cpp
// The auto-save's copies: the bytes a save would write, nothing of the
// editor's state touched, a copy cut short leaving the one before, and
// only the files this run wrote ever removed.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "files/emergency.h"
#include "files_fixture.h"

namespace {

class AutoSaveTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        buffer_list = &buffer;
    }

    void TearDown() override
    {
        ResetEmergencyState();
        FileTest::TearDown();
    }

    static unsigned ModeOf(const char* name)
    {
        struct stat status = {};
        return stat(name, &status) == 0 ? unsigned(status.st_mode & 0777) : 07777u;
    }

    static int Leftovers()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            count += entry.path().filename().string().rfind(".mirl-copy-", 0) == 0;
        return count;
    }
};

TEST_F(AutoSaveTest, CopyChangesNothingTheEditorKeeps)
{
    Load({"one", "two"});
    SetPoint(2, 1);
    Type("x");  // into the working line, not yet stored
    Message("what the user saw");
    int changed = message_changed;
    SwapAddress stored = buffer.point_line->text_address;
    int16_t working = line_buffer_changed;
    ASSERT_TRUE(AutoSaveWanted());
    AutoSaveBuffers(nullptr);
    EXPECT_EQ(Get("_test"), "one\ntxwo\n");  // the line end a save would add, in the copy only
    EXPECT_EQ(Text(), "one\ntxwo");
    EXPECT_EQ(Point(), "2:2");
    EXPECT_EQ(buffer.point_line->text_address, stored);
    EXPECT_EQ(line_buffer_changed, working);
    EXPECT_EQ(buffer.modified, 1);
    EXPECT_STREQ(message_text, "what the user saw");
    EXPECT_EQ(message_changed, changed);
    EXPECT_EQ(ModeOf("_test"), 0600u);  // a buffer with no file
    EXPECT_FALSE(AutoSaveWanted());      // nothing changed since
    EXPECT_EQ(Leftovers(), 0);
}

TEST_F(AutoSaveTest, DosBufferIsCopiedWithCrLf)
{
    Load({"one", "two", ""});
    buffer.writes_crlf = true;
    SetModified(&buffer);
    AutoSaveBuffers(nullptr);
    EXPECT_EQ(Get("_test"), "one\r\ntwo\r\n");
}

TEST_F(AutoSaveTest, ManyChangesMakeACopyDueAtOnce)
{
    Load({"text"});
    SetModified(&buffer);
    EXPECT_TRUE(AutoSaveWanted());
    EXPECT_FALSE(AutoSaveDue());
    for (uint32_t i = 1; i < auto_save_changes; i++)
        SetModified(&buffer);
    EXPECT_TRUE(AutoSaveDue());
    AutoSaveBuffers(nullptr);
    EXPECT_FALSE(AutoSaveDue());
    SetUnmodified(&buffer);
    SetModified(&buffer);
    EXPECT_TRUE(AutoSaveWanted());
    buffer.kind = BufferScratch;  // listings are never copied
    EXPECT_FALSE(AutoSaveWanted());
}

// A key typed during a copy ends it; the copy before stays whole and
// no temporary file is left.
TEST_F(AutoSaveTest, InterruptedCopyLeavesTheOneBefore)
{
    std::vector<std::string> lines(3000, std::string(60, 'a'));
    Load(lines);
    SetModified(&buffer);
    AutoSaveBuffers(nullptr);
    std::string before = Get("_test");
    ASSERT_EQ(before.size(), 3000u * 61);
    SetPoint(1, 0);
    Type("b");
    AutoSaveBuffers([] { return true; });
    EXPECT_TRUE(Get("_test") == before);
    EXPECT_EQ(Leftovers(), 0);
    EXPECT_TRUE(AutoSaveWanted());  // tried again at the next pause
    AutoSaveBuffers(nullptr);
    EXPECT_EQ(Get("_test").substr(0, 3), "baa");
}

// The first check comes before the copy starts; the next, inside it,
// aborts as a line the swap file cannot give would.
int interruption_checks;
bool AbortInsideTheCopy()
{
    if (interruption_checks++ == 0)
        return false;
    AbortWithReload("IO error");
}

// An abort on the way unwinds through the copy, which leaves nothing of
// itself behind.
TEST_F(AutoSaveTest, AbortedCopyLeavesTheOneBefore)
{
    std::vector<std::string> lines(3000, std::string(60, 'a'));
    Load(lines);
    SetModified(&buffer);
    AutoSaveBuffers(nullptr);
    std::string before = Get("_test");
    SetPoint(1, 0);
    Type("b");
    interruption_checks = 0;
    EXPECT_THROW(AutoSaveBuffers(AbortInsideTheCopy), CommandUnwind);
    EXPECT_EQ(interruption_checks, 2);
    EXPECT_TRUE(Get("_test") == before);
    EXPECT_EQ(Leftovers(), 0);
}

// Only the file this run wrote is removed: one put in its place since
// stays.
TEST_F(AutoSaveTest, DiscardRemovesOnlyWhatThisRunWrote)
{
    Load({"text"});
    SetModified(&buffer);
    AutoSaveBuffers(nullptr);
    ASSERT_EQ(Get("_test"), "text\n");
    DiscardAutoSave(&buffer);
    EXPECT_EQ(Get("_test"), "(none)");

    SetModified(&buffer);
    AutoSaveBuffers(nullptr);
    ASSERT_EQ(std::remove("_test"), 0);
    Put("_test", "the user's\n");
    DiscardAutoSave(&buffer);
    EXPECT_EQ(Get("_test"), "the user's\n");
}

}  // namespace
