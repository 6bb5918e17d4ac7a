// extended/variable_commands.cpp
// set and print, and the reading of a value for set: "on", "off" or a
// number held to 16 bits.  A mode word that set changes rebinds the
// keys of its mode at once, and a change to the column rule redraws
// the rows of text.
#include <cctype>
#include <cstdint>
#include <string_view>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/columns.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "extended/name_reader.h"
#include "extended/variables.h"
#include "text/format.h"

namespace {

// A value beyond 16 bits stops at the nearest limit rather than
// wrapping round to a value of the other sign.
int16_t ParseValue(const char* text)
{
    // isdigit needs a value in the range of unsigned char; a plain char may be negative.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == ' ' || *p == '\t')
        p++;
    // One sign is taken: "-5" gives -5, but "--5" stops at the second sign and gives 0.
    int sign = 1;
    if (*p == '-' || *p == '+') {
        sign = *p == '-' ? -1 : 1;
        p++;
    }
    int32_t value = 0;
    while (std::isdigit(*p)) {
        value = value * 10 + (*p - '0');
        // Held above both limits, so many digits cannot overflow and the sign still decides:
        // "-99999" reaches 40000, becomes -40000 and returns -32768.
        if (value > 40000)
            value = 40000;
        p++;
    }
    value *= sign;
    if (value > INT16_MAX)
        return INT16_MAX;
    if (value < INT16_MIN)
        return INT16_MIN;
    return int16_t(value);
}

}  // namespace

int16_t ReadVariableValue(const char* prompt)
{
    const char* answer = ReadPromptLine(nullptr, "%s", prompt);
    // The words must match exactly: "On" goes to ParseValue, which finds no digit and gives 0.
    if (std::string_view(answer) == "on")
        return 1;
    if (std::string_view(answer) == "off")
        return 0;
    return ParseValue(answer);
}

void Set()
{
    int chosen = ReadDefinitionName(variable_table, ": set ");
    if (chosen < 0)
        return;
    Definition& variable = variable_table[chosen];
    char prompt[message_size];
    Format(prompt, sizeof prompt, ": set %s ", variable.name);
    *variable.variable = ReadVariableValue(prompt);
    // Rows are redrawn when their line changes, and no line has.
    if (ColumnRuleReads(variable.variable))
        InvalidateTextRows();
    ApplyModeBindings(current_modes);
}

void Print()
{
    int chosen = ReadDefinitionName(variable_table, CommandNamePrompt());
    if (chosen < 0)
        return;
    FormatMessage("%s => %d", variable_table[chosen].name, int(*variable_table[chosen].variable));
}
