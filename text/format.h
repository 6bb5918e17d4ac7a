// text/format.h
#pragma once
#include <cstdarg>
#include <cstddef>

// The editor's own printf: %s, %c, %d (int), %D (long), %o, field
// widths, '-', '0' and "%%".  Every result is cut to the destination's
// size.  Text from a user or a file is only ever an argument, never
// the format.

void  ResetFormatState();  // no format running
int   VFormat(char* destination, size_t size, const char* format, va_list arguments);
int   Format(char* destination, size_t size, const char* format, ...);
char* FormatStatic(const char* format, ...);  // into a shared 100-byte area
void  TermPrintf(const char* format, ...);    // straight to the console
