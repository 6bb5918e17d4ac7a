// tests/runner/file_bytes.cpp
#include "tests/runner/file_bytes.h"

#include <fstream>
#include <sstream>

// Copies a whole file into `contents`, which stays untouched when opening fails.
bool ReadFileBytes(const std::filesystem::path& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    // An empty file sets failbit on `all`, yet str() still yields an empty string.
    all << in.rdbuf();
    contents = all.str();
    return true;
}
