// tests/unit/display_h19_streams.h
// The H19's bytes for each display benchmark change, as recorded from
// the editor before its output was made shorter for other terminals.
#pragma once
#include <cstddef>

// Pairs the name of a change with the exact bytes the H19 must get for it, in a constant table the
// stream test walks by index. The test collects one name and one captured stream for each reported
// change, checks that the counts agree, then compares entry i with change i, so entries must stay
// in the order the scenarios are played. A stream starts from the screen and cursor the redisplay
// before it left: the killed line opens with ESC B, a relative move. Changing an earlier scenario
// can therefore alter later streams.
struct RecordedStream {
    // Compared as text with the name reported at the same index, so a renamed or swapped change
    // shows up as such and not only as a puzzling difference in bytes. An added or dropped entry
    // stops the test sooner, at the count check made before the table is indexed.
    const char* name;
    // An octal escape takes at most three digits, so a digit of the text may follow it directly:
    // \04210: is a double quote and then 10:. Neighbouring literals are joined after their escapes
    // are read, so a break between \033 and its C changes nothing. ESC Y is followed by a row and
    // a column byte, each 32 more than the 0-based position: in \033Y)\042 they are 41 and 34, row
    // 9 and column 2.
    const char* bytes;
    // Counts the bytes once the escapes are read, without the literal's closing NUL, and must
    // change together with them. The test builds its expected string from pointer and length: too
    // small a value cuts the stream short, too large a one takes in the NUL or reads past it. For
    // the character typed mid-line, the groups of 5, 4, 4, 2 and 4 bytes make 19.
    size_t      length;
};

// clang-format off
inline const RecordedStream recorded_h19_streams[] = {
    {"first screen of 2,000 lines",
     "\033Y!#2:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C14"
     "\033Y\042#3:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C21\033Y##4:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C28\033Y$#5:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C35\033Y%#6:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C42\033Y&#7:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C49\033Y'#8:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C56\033Y(#9:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C63\033Y)\04210:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog"
     "\033C70\033Y*\04211:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033"
     "Cdog\033C77\033Y+\04212:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy"
     "\033Cdog\033C84\033Y,\04213:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033C"
     "lazy\033Cdog\033C91\033Y-\04214:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033"
     "Clazy\033Cdog\033C98\033Y.\04215:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe"
     "\033Clazy\033Cdog\033C105\033Y/\04216:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033"
     "Cthe\033Clazy\033Cdog\033C112\033Y0\04217:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cove"
     "r\033Cthe\033Clazy\033Cdog\033C119\033Y1\04218:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033"
     "Cover\033Cthe\033Clazy\033Cdog\033C126\033Y2\04219:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjump"
     "s\033Cover\033Cthe\033Clazy\033Cdog\033C133\033Y3\04220:\033Cthe\033Cquick\033Cbrown\033Cfox\033"
     "Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C140\033Y4\04221:\033Cthe\033Cquick\033Cbrown\033Cfo"
     "x\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C147\033Y5\04222:\033Cthe\033Cquick\033Cbrown\033"
     "Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C154\033Y6\04223:\033Cthe\033Cquick\033Cbrow"
     "n\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C161\033Y7 \033p    MIRL (NORMAL)   Buf"
     "fer: Main   [No file] \033q\033H",
     1464},
    {"one character typed mid-line",
     "\033@X\033O\033Y7M\033p* \033q\033Y*5",
     19},
    {"one line killed mid-window",
     "\033B\033M\033Y6 \033L\033Y%#7\033Y%S9\033Y6\04224:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjump"
     "s\033Cover\033Cthe\033Clazy\033Cdog\033C168\033Y% ",
     89},
    {"page down (next-page)",
     "\033Y  \033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033M\033"
     "M\033M\033M\033Y# \033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033L\033"
     "L\033L\033L\033L\033L\033Y#\04225:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cth"
     "e\033Clazy\033Cdog\033C175\033Y$\04226:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033"
     "Cthe\033Clazy\033Cdog\033C182\033Y%\04227:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cove"
     "r\033Cthe\033Clazy\033Cdog\033C189\033Y&\04228:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033"
     "Cover\033Cthe\033Clazy\033Cdog\033C196\033Y'\04229:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjump"
     "s\033Cover\033Cthe\033Clazy\033Cdog\033C203\033Y(\04230:\033Cthe\033Cquick\033Cbrown\033Cfox\033"
     "Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C210\033Y)\04231:\033Cthe\033Cquick\033Cbrown\033Cfo"
     "x\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C217\033Y*\04232:\033Cthe\033Cquick\033Cbrown\033"
     "Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C224\033Y+\04233:\033Cthe\033Cquick\033Cbrow"
     "n\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C231\033Y,\04234:\033Cthe\033Cquick\033"
     "Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C238\033Y-\04235:\033Cthe\033Cquic"
     "k\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C245\033Y.\04236:\033Cthe\033"
     "Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C252\033Y/\04237:\033Cth"
     "e\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C259\033Y0\04238:\033"
     "Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C266\033Y1\04239"
     ":\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C273\033Y2\042"
     "40:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C280\033Y"
     "3\04241:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033C287"
     "\033Y4\04242:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdog\033"
     "C294\033Y5\04243:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033Cdo"
     "g\033C301\033Y6\04244:\033Cthe\033Cquick\033Cbrown\033Cfox\033Cjumps\033Cover\033Cthe\033Clazy\033"
     "Cdog\033C308\033Y+ ",
     1392},
    {"jump to the end of the buffer",
     "\033Y8 Point\033Cpushed\033H1989\033Y S3923\033Y! 1990\033Y!S3930\033Y\042 1991\033Y\042S3937\033"
     "Y# 1992\033Y#S3944\033Y$ 1993\033Y$S3951\033Y% 1994\033Y%S3\033C58\033Y& 1995\033Y&S3965\033Y' 1"
     "996\033Y'R13972\033Y( 1997\033Y(R13979\033Y) 1998\033Y)R13986\033Y* 1999\033Y*R13993\033Y+ 2000\033"
     "Y+R14000\033Y, \033K\033B\033K\033B\033K\033B\033K\033B\033K\033B\033K\033B\033K\033B\033K\033B\033"
     "K\033B\033K\033B\033K\033Y+W",
     263},
};
// clang-format on
