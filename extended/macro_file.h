// extended/macro_file.h
#pragma once

// Named macros kept in a file: records of little-endian sizes, the
// name with its NUL, then the keys; no header, nothing between them.

constexpr int macro_file_key_limit = 65535;  // what a record's length can hold

// Every named macro with keys, in table order, through a temporary
// file renamed into place.  Refused before anything is written when a
// body is too long for its record.
void WriteMacroFile(const char* file_name);
// Enters the file's records, each as a new macro, up to the first one
// that is not whole or not well formed; that one is dropped and the
// reading ends there.
void ReadMacroFile(const char* file_name);
