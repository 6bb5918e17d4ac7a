// platform/swap.cpp
// Creating, locking and removing the swap file.  The file holds the
// text of every buffer, so nobody else may read it, a symbolic link
// planted under its name must not send our writes elsewhere, and a
// second editor started in the same directory must not empty the file
// of the first: each editor holds an exclusive lock on its swap file
// for as long as it runs, and a locked "mirlswap" is left alone in
// favour of a private file in the temporary directory.
//
// The path is kept in a static array, so that SwapFileRemove can run
// from a signal handler: it only compares identities and unlinks.
//
// Consecutive block writes are gathered into one larger write (see
// SwapFileWrite); reads see the gathered blocks as if written.
#include "platform/swap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/files.h"

// Every block the 32-bit address can reach but the last, so that the
// address just after the final text still fits in 32 bits.
long swap_block_limit;
long swap_writes_before_error = -1;

namespace {

char  swap_path[PATH_MAX + 32];
dev_t swap_device = 0;
ino_t swap_inode = 0;
pid_t swap_owner = 0;  // a forked child must never remove its parent's file
bool  removal_registered = false;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a name only while it still leads to the file we hold open.
void UnlinkIfSame(int fd, const char* name)
{
    struct stat opened = {};
    struct stat named = {};
    if (fstat(fd, &opened) == 0 && lstat(name, &named) == 0 && SameFile(opened, named))
        unlink(name);
}

// Takes the editor's lock and checks that the name still leads to the
// file locked; another editor may have removed and re-made it between
// our open and our lock.
bool LockAndVerify(int fd, const char* name)
{
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat opened = {};
    struct stat named = {};
    if (fstat(fd, &opened) != 0 || lstat(name, &named) != 0)
        return false;
    return SameFile(opened, named);
}

// The room for the first block is asked of the file system without
// writing it where it can: a file cut back to nothing after a write is
// one some file systems push to the disk when it closes (they take it
// for a file being replaced), and that flush of every text written was
// a good part of the exit's time after reading a large file.  Only a
// file system that cannot reserve room is given the block and cut.
bool FirstBlockWrites(int fd)
{
#ifdef FALLOC_FL_KEEP_SIZE
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 512) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
#endif
    char block[512] = {};
    if (WriteEvery(fd, block, sizeof block, 0) < sizeof block)
        return false;
    // Back to empty: the file only ever holds what the editor stored.
    return ftruncate(fd, 0) == 0;
}

// "mirlswap" in the current directory: a fresh file, or one left by an
// editor that is no longer running (its lock went with it).  Anything
// else under that name (a link, somebody else's file, a file with a
// second name, a file another editor holds) is not touched.
int OpenInCurrentDirectory(const char* name)
{
    int flags = O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    int fd = open(name, flags | O_CREAT | O_EXCL, 0600);
    bool fresh = fd >= 0;
    if (fd < 0) {
        if (errno != EEXIST)
            return -1;
        fd = open(name, flags | O_NONBLOCK);
        if (fd < 0)
            return -1;
        struct stat info = {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || info.st_nlink != 1) {
            close(fd);
            return -1;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (!LockAndVerify(fd, name)) {
        if (fresh)
            UnlinkIfSame(fd, name);
        close(fd);
        return -1;
    }
    // The umask may have taken away our own rights; the file is ours
    // alone, readable and writable.  A first block that cannot be
    // written (a full disk, a quota, a failing device) gives the file up
    // at once: the temporary directory may have room.
    if (fchmod(fd, 0600) != 0 || (!fresh && ftruncate(fd, 0) != 0) || !FirstBlockWrites(fd)) {
        if (fresh)
            UnlinkIfSame(fd, name);
        close(fd);
        return -1;
    }
    return fd;
}

// A private file, created exclusively, mode 0600, in the first of the
// directories that takes one and is not on the device excluded (-1:
// none); $TMPDIR (or /tmp) at start-up, the home directory as well
// when the file must move.
int OpenPrivateIn(const char* const* directories, int count, long long excluded_device, std::string* chosen)
{
    for (int i = 0; i < count; i++) {
        const char* directory = directories[i];
        if (directory == nullptr || directory[0] == '\0' || std::strlen(directory) > PATH_MAX - 32)
            continue;
        struct stat place = {};
        if (excluded_device >= 0 && stat(directory, &place) == 0 && (long long)place.st_dev == excluded_device)
            continue;
        std::string name = std::string(directory) + "/mirlswap-XXXXXX";
        int fd = mkstemp(name.data());
        if (fd < 0)
            continue;
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        if (fchmod(fd, 0600) != 0 || !LockAndVerify(fd, name.c_str())) {
            UnlinkIfSame(fd, name.c_str());
            close(fd);
            continue;
        }
        *chosen = name;
        return fd;
    }
    return -1;
}

int OpenInTemporaryDirectory(std::string* chosen)
{
    const char* candidates[2] = {std::getenv("TMPDIR"), "/tmp"};
    return OpenPrivateIn(candidates, 2, -1, chosen);
}

// The name to remove at exit: absolute, so that it still names the
// file whatever the current directory is by then.
void ForgetReserved();

void RememberPath(int fd, const std::string& name)
{
    ForgetReserved();
    std::string path = name;
    if (name[0] != '/') {
        char directory[PATH_MAX];
        if (getcwd(directory, sizeof directory) != nullptr)
            path = std::string(directory) + "/" + name;
    }
    if (path.size() >= sizeof swap_path)
        path = name;
    if (path.size() >= sizeof swap_path) {
        swap_path[0] = '\0';
        return;
    }
    std::memcpy(swap_path, path.c_str(), path.size() + 1);
    struct stat info = {};
    fstat(fd, &info);
    swap_device = info.st_dev;
    swap_inode = info.st_ino;
    swap_owner = getpid();
}

// Writes that continue the one before them are held back here and go
// to the file together: the editor appends a block at a time, and a
// 512-byte write each cost a system call and most of the time of
// reading a large file into the editor.  Any other write (the first,
// or a changed block going back to its place) goes to the file at
// once, after what is held.  A read of a block held here is served
// from here, so every read sees what was written.  A write that fails
// when the held blocks go out is reported by the call that sent them
// (the same "IO error" a little later), and they stay held, to be
// tried again.
constexpr size_t held_limit = 128 * 1024;

char      held[held_limit];
size_t    held_count = 0;      // bytes held, from held_start on
long long held_start = 0;      // file position of held[0]
long long last_write_end = -1; // where the last write accepted ended; -1 for none
int       held_handle = -1;

long WriteAt(int handle, long long position, const char* buffer, size_t count)
{
    return static_cast<long>(WriteEvery(handle, buffer, count, position));
}

long ReadAt(int handle, long long position, char* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(handle, buffer + done, count - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

// Reads that continue the one before them are served from a window
// read ahead of them: saving or searching a large buffer reads its
// blocks in order, and a 512-byte read each was most of the time of
// saving.  The window never holds a byte newer in memory than in the
// file: it stops where the held writes start, and a write over any of
// its bytes drops it.
constexpr size_t ahead_limit = 64 * 1024;

char      ahead[ahead_limit];
size_t    ahead_count = 0;      // bytes of the window, from ahead_start on
long long ahead_start = 0;
long long last_read_end = -1;   // where the last read ended; -1 for none
int       ahead_handle = -1;

void ForgetAhead()
{
    ahead_count = 0;
    last_read_end = -1;
    ahead_handle = -1;
}

void DropAheadOver(int handle, long long position, size_t count)
{
    long long end = position + static_cast<long long>(count);
    if (handle == ahead_handle && position < ahead_start + static_cast<long long>(ahead_count) && end > ahead_start)
        ahead_count = 0;
}

// A read of the file itself, through the window when it continues the
// last one.
long ReadThroughWindow(int handle, long long position, char* buffer, size_t count)
{
    long long end = position + static_cast<long long>(count);
    if (handle == ahead_handle && position >= ahead_start &&
        end <= ahead_start + static_cast<long long>(ahead_count)) {
        std::memcpy(buffer, ahead + (position - ahead_start), count);
        last_read_end = end;
        return static_cast<long>(count);
    }
    bool in_order = handle == ahead_handle && position == last_read_end;
    if (handle != ahead_handle) {
        ForgetAhead();
        ahead_handle = handle;
    }
    long long window_end = position + static_cast<long long>(ahead_limit);
    if (handle == held_handle && held_count > 0 && held_start >= end && held_start < window_end)
        window_end = held_start;
    if (!in_order || count > ahead_limit || window_end < end) {
        long done = ReadAt(handle, position, buffer, count);
        last_read_end = done == static_cast<long>(count) ? end : -1;
        return done;
    }
    ahead_count = 0;
    long got = ReadAt(handle, position, ahead, static_cast<size_t>(window_end - position));
    if (got < static_cast<long>(count)) {
        last_read_end = -1;
        return ReadAt(handle, position, buffer, count);
    }
    ahead_start = position;
    ahead_count = static_cast<size_t>(got);
    std::memcpy(buffer, ahead, count);
    last_read_end = end;
    return static_cast<long>(count);
}

// The file has no room left (a full disk, a quota) or its device
// fails: every byte of it goes to a private file on another device,
// which takes the old one's descriptor, so nothing above notices; the
// old file is removed.  False, and nothing changed, when no other place
// takes the whole of it.
bool MoveSwapFile(int handle)
{
    struct stat old_file = {};
    if (fstat(handle, &old_file) != 0)
        return false;
    const char* temporary = std::getenv("TMPDIR");
    if (temporary == nullptr || temporary[0] == '\0')
        temporary = "/tmp";
    const char* candidates[2] = {temporary, std::getenv("HOME")};
    std::string name;
    int fd = OpenPrivateIn(candidates, 2, (long long)old_file.st_dev, &name);
    if (fd < 0)
        return false;
    char chunk[64 * 1024];
    long long size = (long long)old_file.st_size;
    for (long long at = 0; at < size;) {
        size_t part = size - at < (long long)sizeof chunk ? size_t(size - at) : sizeof chunk;
        if (ReadAt(handle, at, chunk, part) != long(part) || WriteAt(fd, at, chunk, part) != long(part)) {
            UnlinkIfSame(fd, name.c_str());
            close(fd);
            return false;
        }
        at += (long long)part;
    }
    char old_path[sizeof swap_path];
    std::memcpy(old_path, swap_path, sizeof old_path);
    if (dup2(fd, handle) < 0) {
        UnlinkIfSame(fd, name.c_str());
        close(fd);
        return false;
    }
    close(fd);
    // From here the descriptor is the new file: the old name goes, and
    // the exit removes the new one.
    struct stat named = {};
    if (old_path[0] != '\0' && lstat(old_path, &named) == 0 && named.st_dev == old_file.st_dev &&
        named.st_ino == old_file.st_ino)
        unlink(old_path);
    RememberPath(handle, name);
    return true;
}

// A write that fails is tried once more after the file has moved.
long WriteOrMove(int handle, long long position, const char* buffer, size_t count)
{
    long done = WriteAt(handle, position, buffer, count);
    if (done == static_cast<long>(count) || !MoveSwapFile(handle))
        return done;
    return WriteAt(handle, position, buffer, count);
}

// Room for the texts to come is reserved ahead of them, a step at a
// time: a write into room the file system has already given out skips
// its bookkeeping for space not yet placed, which was a good part of
// the system's time when a large file is read.  Each step is as large
// as the file so far, within bounds, and is taken only where the disk
// keeps plenty free beside it, so that the reservation never takes the
// room a save needs.  A step refused ends the reserving for this file;
// the writes themselves say whether there is room.
constexpr long long reserve_least = 1LL << 20;
constexpr long long reserve_most = 32LL << 20;
constexpr long long reserve_margin = 64;  // free room kept, in steps

long long reserved_end = 0;  // where the room reserved ends
bool      reserving = true;

void ForgetReserved()
{
    reserved_end = 0;
    reserving = true;
}

void ReserveAhead(int handle, long long end)
{
#ifdef FALLOC_FL_KEEP_SIZE
    if (!reserving || end <= reserved_end)
        return;
    long long from = std::max(reserved_end, end);
    long long step = std::clamp(from, reserve_least, reserve_most);
    struct statvfs disk = {};
    if (fstatvfs(handle, &disk) != 0 ||
        static_cast<long double>(disk.f_bavail) * disk.f_frsize < static_cast<long double>(step) * reserve_margin ||
        fallocate(handle, FALLOC_FL_KEEP_SIZE, from, step) != 0) {
        reserving = false;
        return;
    }
    reserved_end = from + step;
#else
    (void)handle;
    (void)end;
#endif
}

bool FlushHeld()
{
    if (held_count == 0)
        return true;
    ReserveAhead(held_handle, held_start + static_cast<long long>(held_count));
    if (WriteOrMove(held_handle, held_start, held, held_count) != static_cast<long>(held_count))
        return false;
    held_count = 0;
    return true;
}

void ForgetHeld()
{
    held_count = 0;
    last_write_end = -1;
    held_handle = -1;
}

}  // namespace

// The path and identity of a file still open are kept: the exit
// removes that file by them, through the one routine registered for
// the whole process.
void ResetSwapState()
{
    swap_block_limit = (1L << 25) - 1;
    swap_writes_before_error = -1;
    ForgetHeld();
    ForgetAhead();
}

int SwapFileOpen(const char* preferred_name, std::string* chosen_name)
{
    std::string chosen = preferred_name;
    int fd = OpenInCurrentDirectory(preferred_name);
    if (fd < 0)
        fd = OpenInTemporaryDirectory(&chosen);
    if (fd < 0) {
        *chosen_name = preferred_name;
        return -1;
    }
    if (fd == held_handle)
        ForgetHeld();  // a descriptor number used again: what was held is not this file's
    if (fd == ahead_handle)
        ForgetAhead();
    RememberPath(fd, chosen);
    // Any way out through exit() removes the file too, not only the
    // editor's own exit routine.
    if (!removal_registered) {
        removal_registered = true;
        std::atexit(SwapFileRemove);
    }
    *chosen_name = chosen;
    return fd;
}

namespace {

bool hand_off_at_close = false;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr bool helper_allowed = false;  // the checkers' own state is per process
#else
constexpr bool helper_allowed = true;
#endif

// The helper's whole life: it shares the editor's memory, so it touches
// nothing of it but this stack and makes system calls only.  The
// terminal and every other descriptor go at once, so that nobody waits
// on the helper for an end of file; the swap file's last close, and
// then the end of the shared memory, are its work.
alignas(16) char helper_stack[16 * 1024];

int Helper(void* argument)
{
    int handle = static_cast<int>(reinterpret_cast<intptr_t>(argument));
    syscall(SYS_setsid);
    bool closed = false;
#ifdef SYS_close_range
    closed = (handle == 0 || syscall(SYS_close_range, 0u, static_cast<unsigned>(handle - 1), 0u) == 0) &&
             syscall(SYS_close_range, static_cast<unsigned>(handle + 1), ~0u, 0u) == 0;
#endif
    // A system without the call for a range: the descriptors an editor
    // has open are few and low.
    for (int other = 0; !closed && other < 1024; other++)
        if (other != handle)
            syscall(SYS_close, other);
    syscall(SYS_close, handle);
    return 0;
}

// Dropping the pages of a large swap file, and of the line records, is
// the system's work of a tenth of a second or more per gigabyte; the
// name is gone already, so nobody needs to wait for it.  A helper
// process that shares the editor's memory (and so costs no copy of it)
// takes the last reference to both.  False when none could be started:
// the caller closes as ever.
bool CloseInHelper(int handle)
{
    sigset_t all, before;
    sigfillset(&all);
    // The helper takes no signal at all: a hang-up of the terminal it
    // has let go must not run the editor's handlers in it.
    if (sigprocmask(SIG_SETMASK, &all, &before) != 0)
        return false;
    int child = clone(Helper, helper_stack + sizeof helper_stack, CLONE_VM | SIGCHLD,
                      reinterpret_cast<void*>(static_cast<intptr_t>(handle)));
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return child > 0;
}

}  // namespace

void SwapFileCloseAtExit()
{
    hand_off_at_close = helper_allowed;
}

void SwapFileClose(int handle)
{
    // A file no name leads to any more is read by nobody again: what is
    // held back need not reach it.
    struct stat info = {};
    bool gone = handle >= 0 && fstat(handle, &info) == 0 && info.st_nlink == 0;
    if (gone && handle == held_handle)
        ForgetHeld();
    if (gone && hand_off_at_close)
        CloseInHelper(handle);
    if (handle >= 0 && handle == held_handle)
        FlushHeld();
    if (handle == held_handle)
        ForgetHeld();
    if (handle == ahead_handle)
        ForgetAhead();
    if (handle >= 0)
        close(handle);
}

// Only the file this process made is removed: if the name has since
// come to mean another file, that file belongs to someone else.  The
// caller removes before closing, while the lock still keeps a second
// editor from taking the name over.
void SwapFileRemove()
{
    if (swap_path[0] == '\0' || getpid() != swap_owner)
        return;
    struct stat info;
    if (lstat(swap_path, &info) == 0 && info.st_dev == swap_device && info.st_ino == swap_inode)
        unlink(swap_path);
    swap_path[0] = '\0';
}

long SwapFileRead(int handle, long long position, char* buffer, size_t count)
{
    if (handle == held_handle && held_count > 0) {
        long long held_end = held_start + static_cast<long long>(held_count);
        long long end = position + static_cast<long long>(count);
        if (position >= held_start && end <= held_end) {
            std::memcpy(buffer, held + (position - held_start), count);
            return static_cast<long>(count);
        }
        if (position < held_end && end > held_start && !FlushHeld())
            return -1;
    }
    return ReadThroughWindow(handle, position, buffer, count);
}

long SwapFileWrite(int handle, long long position, const char* buffer, size_t count)
{
    if (swap_writes_before_error == 0)
        return -1;
    if (swap_writes_before_error > 0)
        swap_writes_before_error--;
    DropAheadOver(handle, position, count);
    if (handle != held_handle) {
        FlushHeld();
        ForgetHeld();
        held_handle = handle;
    }
    long long end = position + static_cast<long long>(count);
    long long held_end = held_start + static_cast<long long>(held_count);
    if (held_count > 0 && position >= held_start && end <= held_end) {
        std::memcpy(held + (position - held_start), buffer, count);
        return static_cast<long>(count);
    }
    if (position == last_write_end && count <= held_limit) {
        if (held_count > 0 && (position != held_end || held_count + count > held_limit) && !FlushHeld())
            return -1;
        if (held_count == 0)
            held_start = position;
        std::memcpy(held + held_count, buffer, count);
        held_count += count;
        last_write_end = end;
        return static_cast<long>(count);
    }
    if (!FlushHeld())
        return -1;
    long done = WriteOrMove(handle, position, buffer, count);
    if (done == static_cast<long>(count))
        last_write_end = end;
    return done;
}
