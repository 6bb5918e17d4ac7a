// tests/fuzz/sanitizer_report.h
#pragma once
#include <string>

// A report of the address, leak or undefined-behaviour sanitizer in
// what the editor wrote (the sanitizers write to standard error, which
// is the terminal).  `kind` names the error and the first frame in the
// editor's own code, so two reports of one fault compare equal however
// the fault was reached: "AddressSanitizer: heap-buffer-overflow in
// FormatRow", "runtime error at edit/insert.cpp:120".
struct SanitizerReport {
    bool found = false;
    std::string kind;
    std::string lines;  // the report's lines that say what and where: the fault's stack
};

SanitizerReport FindSanitizerReport(const std::string& output);

// The editor's output as plain text: escape sequences and control bytes
// taken out, line feeds kept.  Screen updates surround whatever else is
// written to the terminal, and cursor motions may stand for blanks.
std::string PlainText(const std::string& output);
