// platform/console.cpp
// Everything the editor shows goes through one output buffer that is
// written to standard output at the flush points (a redisplay, a key
// wait, the exit).  Writing in one piece keeps the terminal from
// showing half-drawn screens, and lets a test take the bytes instead.
#include "platform/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/keyboard.h"

std::string* console_capture;

namespace {

std::string pending_output;

// Writes all of the bytes or gives up on a descriptor that cannot take
// them (a terminal that hung up); the editor must not stall at exit
// because nobody is reading.
void WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        errno = 0;  // a write that takes nothing leaves errno as it was
        size_t written = WriteEvery(fd, bytes, count);
        bytes += written;
        count -= written;
        if (count == 0)
            return;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait = {fd, POLLOUT, 0};
            if (poll(&wait, 1, 1000) > 0)
                continue;
        }
        return;
    }
}

}  // namespace

void ResetConsoleState()
{
    console_capture = nullptr;
    pending_output.clear();
}

void ConsoleWrite(const char* bytes, size_t count)
{
    if (console_capture != nullptr)
        console_capture->append(bytes, count);
    else
        pending_output.append(bytes, count);
}

void ConsoleWriteByte(char byte)
{
    ConsoleWrite(&byte, 1);
}

void ConsoleFlush()
{
    if (pending_output.empty())
        return;
    WriteAll(STDOUT_FILENO, pending_output.data(), pending_output.size());
    pending_output.clear();
}

void ConsoleWriteError(const char* text)
{
    WriteAll(STDERR_FILENO, text, std::strlen(text));
}

bool ConsoleSize(int* rows, int* columns)
{
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(KeyboardDescriptor(), TIOCGWINSZ, &size) != 0)
        return false;
    if (size.ws_row == 0 || size.ws_col == 0)
        return false;
    *rows = size.ws_row;
    *columns = size.ws_col;
    return true;
}

const char* TerminalType()
{
    const char* type = std::getenv("TERM");
    return type != nullptr ? type : "";
}
