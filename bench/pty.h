// bench/pty.h
// The benchmarks that drive the real editor start it on a pseudo-
// terminal of 80 by 25, as a user's terminal would be: the editor sets
// raw mode and reads its size there.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

// The master side, or -1; slave_name receives the terminal's name.
inline int OpenPtyMaster(std::string* slave_name)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return -1;
    const char* name = ptsname(master);
    if (name == nullptr)
        return -1;
    *slave_name = name;
    return master;
}

// In the child after fork: the terminal becomes its controlling terminal
// and its standard input, output and error.  Returns false when the
// terminal cannot be opened.
inline bool AttachToTerminal(const std::string& slave_name, int master)
{
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0)
        return false;
    ioctl(slave, TIOCSCTTY, 0);
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(slave, TIOCSWINSZ, &size);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2)
        close(slave);
    close(master);
    return true;
}
