// The editor's formatter: the conversions its formats use, and cutting.
#include "text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/console.h"

namespace {

// Gathers the arguments into a va_list for VFormat; the returned string is a copy, so it outlives
// the local buffer. A result longer than 99 characters would be cut here.
std::string F(const char* format, ...)
{
    char text[100];
    va_list arguments;
    va_start(arguments, format);
    VFormat(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

TEST(Format, Conversions)
{
    struct FormatCase {
        std::string got;
        const char* expected;
    };
    // A width counts the sign, and zero padding goes after it: -42 in %05d gives -0042. A width
    // never cuts: 12345 in %2d stays whole.
    const FormatCase cases[] = {
        {F("plain"), "plain"},
        {F("%s!", "abc"), "abc!"},
        {F("[%c]", 'x'), "[x]"},
        {F("%d", 42), "42"},
        {F("%d", -7), "-7"},
        {F("%d", INT_MIN), "-2147483648"},
        {F("%6d|", 42), "    42|"},
        {F("%6d  ", 1), "     1  "},
        {F("%-6d|", 42), "42    |"},
        {F("%05d", -42), "-0042"},
        {F("%2d", 12345), "12345"},
        {F("%D bytes", 123456789L), "123456789 bytes"},
        {F("%D", -2147483648L), "-2147483648"},
        {F("%o", 8), "10"},
        {F("%03o", 7), "007"},
        {F("%03o", 0177), "177"},
        {F("%03o", 0377), "377"},
        {F("%-4s|", "ab"), "ab  |"},
        {F("%-4s|", "abcdef"), "abcdef|"},
        {F("%-11s|", "Main"), "Main       |"},
        {F("%5s|", "ab"), "   ab|"},
        {F("100%%"), "100%"},
        {F(" %%-4s %%-11s  %%-%ds   %%-%ds  %%s", 12, 20), " %-4s %-11s  %-12s   %-20s  %s"},
        {F("%s", static_cast<const char*>(nullptr)), ""},
        {F("%q"), "%q"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Format, ResultsAreCutToTheDestination)
{
    char small[5];
    // Filled with a non-zero byte so that the end of the string must come from Format itself.
    std::memset(small, '#', sizeof small);
    // Five bytes hold four characters and the NUL; the count returned is of characters stored, not
    // the eight the whole result needs.
    EXPECT_EQ(Format(small, sizeof small, "%s%d", "abcdef", 42), 4);
    EXPECT_STREQ(small, "abcd");

    char one[1] = {'#'};
    EXPECT_EQ(Format(one, sizeof one, "xyz"), 0);
    EXPECT_EQ(one[0], '\0');

    std::string long_text(300, 'w');
    char* shared = FormatStatic("%s and more", long_text.c_str());
    EXPECT_EQ(std::strlen(shared), 99u);
    // The same buffer comes back, so a second call overwrites the text an earlier pointer shows.
    EXPECT_EQ(FormatStatic("%d", 5), shared);
    EXPECT_STREQ(shared, "5");
}

TEST(Format, TermPrintfSendsEveryByteEvenANul)
{
    std::string bytes;
    console_capture = &bytes;
    TermPrintf("\033Y%c%c", 0, 32 + 5);
    // Cleared before bytes goes out of scope, as the capture pointer refers to this local.
    console_capture = nullptr;
    // The explicit length keeps the NUL and the byte after it, 32 + 5 = 0x25; without it the
    // string would end after two bytes.
    EXPECT_EQ(bytes, std::string("\033Y\0\x25", 4));
}

}  // namespace
