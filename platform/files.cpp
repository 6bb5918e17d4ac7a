// platform/files.cpp (stub)
#include "platform/files.h"

int  FileOpenRead(const char*) { return -1; }
int  FileOpenWrite(const char*) { return -1; }
int  FileCreate(const char*, int) { return -1; }
long FileRead(int, char*, size_t) { return -1; }
long FileWrite(int, const char*, size_t) { return -1; }
long FileSeek(int, long) { return -1; }
long FileSeekEnd(int) { return -1; }
void FileClose(int) {}
bool FileRemove(const char*) { return false; }
long long FileIdentity(const char*) { return -1; }
