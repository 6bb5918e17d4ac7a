// files/file_io.cpp (stub)
#include "files/file_io.h"

int     file_lines = 0;
int32_t file_chars = 0;

long long FileId(const char*) { return -1; }
void      CloseFileHandle() {}
int       ReadFileLine(char* target) { target[0] = 0; return -1; }
void      ReadFileAtPoint(const char*) {}
void      InsertFileLines(const char*) {}
void      WriteFile(const char*, bool) {}
void      ConfirmOverwrite(const char*) {}
void      ApplyFileNameModes() {}
