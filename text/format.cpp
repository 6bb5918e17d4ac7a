// text/format.cpp
// The editor's own printf.  It knows only the conversions the program's
// formats use, and it never writes past the destination: every result
// is cut to the room it has, the NUL included.
#include "text/format.h"

#include <cstdint>

#include "platform/console.h"
#include "text/abort.h"
#include "text/scope.h"

namespace {

// Where one format writes: the cut happens here, once, for every piece.
struct FormatOutput {
    char*  destination;
    size_t size;    // room including the NUL
    size_t length;  // characters stored so far
};

void Emit(FormatOutput& out, char c)
{
    if (out.length + 1 < out.size)
        out.destination[out.length++] = c;
}

void EmitRepeated(FormatOutput& out, char c, int count)
{
    for (int i = 0; i < count; i++)
        Emit(out, c);
}

// A converted field: pad to the width on the left (or on the right for
// '-'), with zeros after any sign when '0' was given.
void EmitField(FormatOutput& out, const char* text, int length, int width, bool left, bool zero)
{
    int padding = width > length ? width - length : 0;
    if (left) {
        for (int i = 0; i < length; i++)
            Emit(out, text[i]);
        EmitRepeated(out, ' ', padding);
        return;
    }
    int start = 0;
    if (zero) {
        if (length > 0 && text[0] == '-') {
            Emit(out, '-');
            start = 1;
        }
        EmitRepeated(out, '0', padding);
    } else {
        EmitRepeated(out, ' ', padding);
    }
    for (int i = start; i < length; i++)
        Emit(out, text[i]);
}

// Digits of value in base, with a leading '-' for negative decimals.
int NumberText(char* text, long long value, unsigned base)
{
    char digits[32];
    int  count = 0;
    bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        digits[count++] = "0123456789abcdef"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    int length = 0;
    if (negative)
        text[length++] = '-';
    while (count > 0)
        text[length++] = digits[--count];
    return length;
}

}  // namespace

// Formats in progress.  This formatter never calls itself, but a format
// started while ten are running is the sign of a runaway, and ends the
// program the way the design prescribes.
static int format_depth;
constexpr int format_depth_limit = 10;

static char format_buffer[100];

void ResetFormatState()
{
    format_depth = 0;
    format_buffer[0] = '\0';
}

int VFormat(char* destination, size_t size, const char* format, va_list arguments)
{
    FormatOutput out{destination, size, 0};
    if (size == 0)
        return 0;
    if (format_depth >= format_depth_limit)
        ExitFormatOverflow();
    Restore depth(format_depth, format_depth + 1);
    for (const char* p = format; *p != '\0'; p++) {
        if (*p != '%') {
            Emit(out, *p);
            continue;
        }
        const char* start = p++;
        bool left = false;
        bool zero = false;
        for (;; p++) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else
                break;
        }
        int width = 0;
        if (*p == '*') {
            width = va_arg(arguments, int);
            if (width < 0) {
                left = true;
                width = -width;
            }
            p++;
        }
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            p++;
        }
        char number[40];
        switch (*p) {
        case 's': {
            const char* text = va_arg(arguments, const char*);
            if (text == nullptr)
                text = "";
            int length = 0;
            while (text[length] != '\0')
                length++;
            EmitField(out, text, length, width, left, false);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(arguments, int));
            EmitField(out, &c, 1, width, left, false);
            break;
        }
        case 'd': {
            long long value = is_long ? va_arg(arguments, long) : va_arg(arguments, int);
            EmitField(out, number, NumberText(number, value, 10), width, left, zero && !left);
            break;
        }
        case 'D': {
            long long value = va_arg(arguments, long);
            EmitField(out, number, NumberText(number, value, 10), width, left, zero && !left);
            break;
        }
        case 'o': {
            unsigned long long value = is_long ? va_arg(arguments, unsigned long) : va_arg(arguments, unsigned);
            EmitField(out, number, NumberText(number, static_cast<long long>(value), 8), width, left,
                      zero && !left);
            break;
        }
        case '%':
            Emit(out, '%');
            break;
        default:
            // Not a conversion this formatter knows: shown as written, so
            // the mistake is visible rather than eating an argument.
            for (const char* q = start; q <= p && *q != '\0'; q++)
                Emit(out, *q);
            if (*p == '\0')
                p--;
            break;
        }
    }
    destination[out.length] = '\0';
    return static_cast<int>(out.length);
}

int Format(char* destination, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = VFormat(destination, size, format, arguments);
    va_end(arguments);
    return length;
}

char* FormatStatic(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VFormat(format_buffer, sizeof format_buffer, format, arguments);
    va_end(arguments);
    return format_buffer;
}

void TermPrintf(const char* format, ...)
{
    // Escape sequences and last-gasp messages are short; a %c of 0 still
    // reaches the console because the length, not the NUL, is written.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    int length = VFormat(text, sizeof text, format, arguments);
    va_end(arguments);
    ConsoleWrite(text, static_cast<size_t>(length));
}
