// tests/slow/round_trip.h
// What the round-trip suites share: a file written whole, and the real
// editor run on a file with keys typed on a terminal of its own (the
// editor reads keys only from a terminal).
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

namespace round_trip {

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The regular files below root (no symbolic links), of at most largest
// bytes, added to files; a directory that cannot be read is passed over.
inline void AddRegularFiles(const std::filesystem::path& root, std::vector<std::filesystem::path>& files,
                            std::uintmax_t largest = UINTMAX_MAX)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(root, error))
        return;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->is_regular_file(error) && !it->is_symlink(error) && it->file_size(error) <= largest)
            files.push_back(it->path());
    }
}

// A variable of the editor's environment: set to value, or unset when
// value is null.
struct Setting {
    const char* name;
    const char* value;
};

// Runs the editor in directory on file with keys typed, the settings
// made in its environment; its exit status.
inline int RunEditor(const std::string& program, const std::filesystem::path& directory, const std::string& file,
                     const std::string& keys, std::initializer_list<Setting> settings = {})
{
    // Raw from the start: keys typed before the editor sets its own
    // modes must reach it as they are, a RETURN not turned into a line feed.
    termios raw = {};
    cfmakeraw(&raw);
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    int   master = -1;
    pid_t pid = forkpty(&master, nullptr, &raw, &size);
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        for (const Setting& setting : settings) {
            if (setting.value != nullptr)
                setenv(setting.name, setting.value, 1);
            else
                unsetenv(setting.name);
        }
        execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    size_t done = 0;
    while (done < keys.size()) {
        ssize_t put = write(master, keys.data() + done, keys.size() - done);
        if (put <= 0)
            break;
        done += size_t(put);
    }
    // The screen the editor draws must be read, or it blocks on a full
    // terminal before it reads the keys that end it.  An editor still
    // waiting after a minute (at a question it should not have asked)
    // is ended: that is a difference, not a hang.
    char sink[4096];
    for (;;) {
        pollfd ready = {master, POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (read(master, sink, sizeof sink) <= 0)
            break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace round_trip
