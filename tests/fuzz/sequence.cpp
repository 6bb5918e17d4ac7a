// tests/fuzz/sequence.cpp
// Sequences written out as key scripts, so a failure found at random is
// replayed by the case runner as it stands.
#include "tests/fuzz/sequence.h"

// Whatever a sequence leaves open at the end of a unit is one of these:
// a question on the message line, a listing over the window (waiting at
// "--more--" or at its closing line), or a keyboard macro being
// recorded.  Units are whole commands, so no key is left half read.
//   - The first C-G abandons a question ("Aborted"), or ends a listing,
//     which gives the key back to run as a command, or at the command
//     loop rings the bell.
//   - The second is then read by the command loop: it clears an error
//     message and rings the bell, leaving the message line empty.
//   - C-X ) ends a recording ("Keyboard macro defined") and is nothing
//     otherwise; the last C-G empties the message line again.
// After these keys the editor is idle at the command loop with an empty
// message line, which is what the full redraw draws too: any other
// difference between the two screens is the redisplay's.
const char* const closing_keys = "\x07\x07\x18)\x07";
const char* const redraw_keys = "\x1b\x0c";

std::string KeyTokens(const std::string& keys)
{
    std::string out;
    std::string text;  // a printable run not yet written
    auto word = [&](const std::string& token) {
        if (!text.empty()) {
            out += (out.empty() ? "" : " ") + ("\"" + text + "\"");
            text.clear();
        }
        out += (out.empty() ? "" : " ") + token;
    };
    for (char ch : keys) {
        // A byte above 127 goes into the string as it is: a paste keeps
        // all eight bits (a typed key is masked to seven by the editor).
        unsigned char b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            text += '\\';
            text += char(b);
        } else if ((b >= 32 && b < 127) || b >= 128) {
            text += char(b);
        } else if (b == 0) {
            word("C-@");
        } else if (b == 9) {
            word("TAB");
        } else if (b == 10) {
            word("LFD");
        } else if (b == 13) {
            word("RET");
        } else if (b == 27) {
            word("ESC");
        } else if (b == 127) {
            word("DEL");
        } else {
            word(std::string("C-") + char('@' + b));
        }
    }
    word("");
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string RenderScript(const std::vector<Unit>& units)
{
    std::string out;
    std::string burst;  // the keys typed since the last wait, written as one line
    auto end_line = [&](const std::string& tail) {
        std::string tokens = KeyTokens(burst);
        out += tokens + (tokens.empty() ? "" : " ") + tail + "\n";
        burst.clear();
    };
    for (const Unit& unit : units) {
        switch (unit.kind) {
        case UnitKeys:
            burst += unit.keys;
            break;
        case UnitWait:
            end_line("WAIT");
            break;
        case UnitCheck:
            burst += closing_keys;
            end_line("WAIT  # check: this screen ...");
            burst = redraw_keys;
            end_line("WAIT  # ... equals the one a full redraw draws");
            break;
        case UnitResize:
            // The case runner has no way to change the terminal's size:
            // the script says where it happened.
            if (!burst.empty())
                out += KeyTokens(burst) + "\n";
            burst.clear();
            out += "# here the terminal became " + unit.keys + " (after the editor was idle)\n";
            break;
        }
    }
    if (!burst.empty())
        out += KeyTokens(burst) + "\n";
    return out;
}

std::string DescribeTerminal(const Terminal& terminal)
{
    return terminal.type + " " + std::to_string(terminal.columns) + "x" + std::to_string(terminal.rows);
}
