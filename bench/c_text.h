// bench/c_text.h
// A deterministic C source of a given number of lines, as a paste of
// real code would be: functions, nested braces, parentheses, tab
// indents, comments, strings with quotes and backslashes.
#pragma once
#include <string>

inline std::string MakeCText(int lines)
{
    static const char* const body[] = {
        "\tint total = 0;",
        "\tfor (int i = 0; i < count; i++) {",
        "\t\tif ((values[i] & mask) != 0 && (i % 3) == 1) {",
        "\t\t\ttotal += scale(values[i], (int)(factor * 2));",
        "\t\t} else {",
        "\t\t\ttotal -= values[i] >> 1;  /* keep the sign */",
        "\t\t}",
        "\t}",
        "\tprintf(\"%d: \\\"%s\\\"\\n\", total, name);",
        "\treturn total > 0 ? total : -total;",
    };
    std::string text;
    int made = 0;
    for (int function = 0; made < lines; function++) {
        const std::string name = "sum_" + std::to_string(function);
        const std::string head[] = {
            "/* " + name + ": the weighted sum of the values (a comment with (parens) and {braces}) */",
            "static int " + name + "(const int *values, int count, int mask, double factor, const char *name)",
            "{",
        };
        for (const std::string& line : head) {
            if (made++ < lines)
                text += line + "\n";
        }
        for (const char* line : body) {
            if (made++ < lines)
                text += std::string(line) + "\n";
        }
        for (const char* line : {"}", ""}) {
            if (made++ < lines)
                text += std::string(line) + "\n";
        }
    }
    return text;
}
