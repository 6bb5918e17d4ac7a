// files/file_io.h
#pragma once
#include <cstdint>
#include "text/buffer.h"

// Text files pass through the one file handle, a line at a time.

extern int     file_lines;
extern int32_t file_chars;

long long FileId(const char* name);  // device and inode of an existing file, -1 for none
void      CloseFileHandle();
int       ReadFileLine(char* target);
void      ReadFileAtPoint(const char* file_name);
void      InsertFileLines(const char* file_name);
void      WriteFile(const char* file_name, bool append);
void      ConfirmOverwrite(const char* file_name);
void      ApplyFileNameModes();
