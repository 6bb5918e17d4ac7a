// tests/runner/file_bytes.h
#pragma once
#include <filesystem>
#include <string>

// What a file holds, byte for byte: the runner compares files the
// editor wrote with the ones a case expects, and the fuzzer compares
// two writes of one buffer.  False if the file cannot be read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& contents);
