// tests/unit/temporary_directory.h
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A private directory in the system's temporary area for one test.
// Removing it never throws and nothing stops it, not even a failure to
// go back to the directory the test started in: a directory left in the
// temporary area outlives the run.
struct TemporaryDirectory {
    std::filesystem::path path;      // empty until Make succeeds
    std::filesystem::path previous;  // where Enter came from; empty if never entered

    // A new directory named prefix and six more characters; false when
    // none could be made.
    bool Make(const std::string& prefix)
    {
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(name.data()) == nullptr)
            return false;
        path = name;
        return true;
    }

    // Makes it the current directory until Remove.
    void Enter()
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }

    void Remove() noexcept
    {
        std::error_code ignored;
        if (!previous.empty())
            std::filesystem::current_path(previous, ignored);
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
        path.clear();
        previous.clear();
    }

    ~TemporaryDirectory() { Remove(); }
};
