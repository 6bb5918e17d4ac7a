// display/format.cpp
// The editor's own printf.
#include "display/format.h"

// With a size of 0 destination is never touched, so it may then be null.
int VFormat(char* destination, size_t size, const char*, va_list) {
    if (size > 0) destination[0] = '\0';
    return 0;
}
int Format(char* destination, size_t size, const char*, ...) {
    if (size > 0) destination[0] = '\0';
    return 0;
}
// Static, so the pointer FormatStatic returns outlives the call; every call shares it.
static char format_area[100];
char* FormatStatic(const char*, ...) { format_area[0] = '\0'; return format_area; }
void TermPrintf(const char*, ...) {}
