// platform/files.cpp
// Plain POSIX file services.  The one idea here is how a file's
// contents are replaced: the new text goes to a fresh file made with
// O_EXCL next to the old one, gets the old file's permission bits, is
// flushed to the disk and only then renamed over the old name.  A full
// disk or any other failure therefore costs the old file nothing.
// A symbolic link is followed to the file it names, which is replaced
// there, so the link stays.  Where a rename would change what the user
// has (a file with several hard links, a file owned by someone else)
// the file is written in place instead: never emptied first, its room
// for the new text reserved before a byte changes (FileReserve), and
// cut to the new length only once every byte is written.  Only regular files are read or written: a FIFO or a device
// is refused at once.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool file_read_refused;
long file_reads_before_error;
long file_writes_before_error = -1;

void ResetFileReadSwitches()
{
    file_read_refused = false;
    file_reads_before_error = -1;
    file_writes_before_error = -1;
}

namespace {

long RetryRead(int handle, char* buffer, size_t count, long long offset, bool positioned)
{
    for (;;) {
        ssize_t got = positioned ? pread(handle, buffer, count, off_t(offset)) : read(handle, buffer, count);
        if (got >= 0 || errno != EINTR)
            return long(got);
    }
}

// The directory part of name, with its trailing '/', or "" for the
// current directory.
std::string DirectoryOf(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr)
        return std::string();
    return std::string(name, size_t(slash - name) + 1);
}

const char* BaseOf(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return slash == nullptr ? name : slash + 1;
}

mode_t CreationMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return mode_t(0666) & ~mask;
}

// A private file in the directory of name; the caller sets its mode.
int MakeTemporary(const char* name, std::string* temporary)
{
    std::string path = DirectoryOf(name) + "." + BaseOf(name) + ".mirl-XXXXXX";
    std::string buffer = path;
    int handle = mkostemp(buffer.data(), O_CLOEXEC);
    if (handle < 0)
        return -1;
    *temporary = buffer;
    return handle;
}

// Only a regular file holds text that ends.  A directory opens but
// holds none; a device such as /dev/zero never ends and a FIFO would
// block the open itself, so the open does not wait and anything but
// a regular file is refused.
int OpenRegular(const char* name, int flags)
{
    int handle = open(name, flags | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return -1;
    struct stat status;
    if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        bool directory = S_ISDIR(status.st_mode);
        close(handle);
        errno = directory ? EISDIR : EINVAL;
        return -1;
    }
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    return handle;
}

}  // namespace

int FileOpenRead(const char* name)
{
    if (file_read_refused) {
        errno = EACCES;
        return -1;
    }
    return OpenRegular(name, O_RDONLY);
}

int FileOpenWrite(const char* name)
{
    return OpenRegular(name, O_WRONLY);
}

int FileCreate(const char* name, int mode_from)
{
    mode_t mode = 0666;
    struct stat status;
    if (mode_from >= 0 && fstat(mode_from, &status) == 0)
        mode = status.st_mode & 07777;
    return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
}

long FileRead(int handle, char* buffer, size_t count)
{
    if (file_reads_before_error == 0) {
        errno = EIO;
        return -1;
    }
    if (file_reads_before_error > 0)
        file_reads_before_error--;
    return RetryRead(handle, buffer, count, 0, false);
}

long FileReadAt(int handle, char* buffer, size_t count, long long offset)
{
    return RetryRead(handle, buffer, count, offset, true);
}

size_t WriteEvery(int handle, const char* bytes, size_t count, long long offset)
{
    if (file_writes_before_error == 0)
        return 0;
    if (file_writes_before_error > 0)
        file_writes_before_error--;
    size_t done = 0;
    while (done < count) {
        ssize_t put = offset < 0 ? write(handle, bytes + done, count - done)
                                 : pwrite(handle, bytes + done, count - done, off_t(offset + (long long)done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        done += size_t(put);
    }
    return done;
}

long FileWrite(int handle, const char* buffer, size_t count)
{
    return long(WriteEvery(handle, buffer, count));
}

long FileSeek(int handle, long position)
{
    return long(lseek(handle, off_t(position), SEEK_SET));
}

long FileSeekEnd(int handle)
{
    return long(lseek(handle, 0, SEEK_END));
}

void FileClose(int handle)
{
    if (handle >= 0)
        close(handle);
}

bool FileRemove(const char* name)
{
    return unlink(name) == 0;
}

bool FileExists(const char* name)
{
    struct stat status;
    return lstat(name, &status) == 0;
}

bool FileIsRegular(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0 && S_ISREG(status.st_mode);
}

bool FileIsDirectory(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0 && S_ISDIR(status.st_mode);
}

bool FileIsWritable(const char* name)
{
    return access(name, W_OK) == 0;
}

bool FileDeviceAndInode(const char* name, unsigned long long* device, unsigned long long* inode)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return false;
    *device = static_cast<unsigned long long>(status.st_dev);
    *inode = static_cast<unsigned long long>(status.st_ino);
    return true;
}

bool HandleDeviceAndInode(int handle, unsigned long long* device, unsigned long long* inode)
{
    struct stat status;
    if (fstat(handle, &status) != 0)
        return false;
    *device = static_cast<unsigned long long>(status.st_dev);
    *inode = static_cast<unsigned long long>(status.st_ino);
    return true;
}

int FileReplaceBegin(const char* name, bool never_follow, std::string* temporary, std::string* target)
{
    temporary->clear();
    *target = name;
    struct stat link_status;
    bool exists = lstat(name, &link_status) == 0;
    if (!exists && errno != ENOENT)
        return -1;

    if (exists && !never_follow) {
        // A file the user may not write stays unwritten, even though
        // renaming over it in a writable directory would succeed.
        if (access(name, W_OK) != 0)
            return -1;
        // Through a link to the file it names, which is replaced there.
        if (S_ISLNK(link_status.st_mode)) {
            char* real = realpath(name, nullptr);
            if (real == nullptr || lstat(real, &link_status) != 0) {
                std::free(real);
                return -1;
            }
            *target = real;
            std::free(real);
        }
        // Only a regular file takes text: opening a FIFO would wait for
        // a reader for ever, and a device keeps nothing written to it.
        if (!S_ISREG(link_status.st_mode)) {
            errno = EINVAL;
            return -1;
        }
        bool in_place = link_status.st_nlink > 1 || link_status.st_uid != geteuid();
        if (in_place)
            return OpenRegular(target->c_str(), O_WRONLY);
    }
    if (exists && never_follow && S_ISDIR(link_status.st_mode))
        return -1;

    const char* path = target->c_str();
    int handle = MakeTemporary(path, temporary);
    if (handle < 0) {
        // A directory we may not add to: an existing regular file can
        // still be written in place.
        if (exists && !never_follow)
            return OpenRegular(path, O_WRONLY);
        return -1;
    }
    bool keep_old = exists && S_ISREG(link_status.st_mode);
    mode_t mode = keep_old ? (link_status.st_mode & 07777) : CreationMode();
    bool ok = fchmod(handle, mode) == 0;
    if (ok && keep_old && link_status.st_gid != getegid())
        ok = fchown(handle, uid_t(-1), link_status.st_gid) == 0;
    if (!ok) {
        FileReplaceAbandon(handle, *temporary);
        temporary->clear();
        if (exists && !never_follow)
            return OpenRegular(path, O_WRONLY);
        return -1;
    }
    return handle;
}

bool FileReserve(int handle, long long size)
{
    struct stat status;
    if (fstat(handle, &status) != 0)
        return false;
    if (size <= 0 || fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    // A file system that cannot reserve: only the part past the old end
    // needs new room, which zeros written there take before the old
    // text is touched.
    long long old_size = (long long)status.st_size;
    if (size <= old_size)
        return true;
    char zeros[4096] = {};
    for (long long at = old_size; at < size;) {
        size_t part = size - at < (long long)sizeof zeros ? size_t(size - at) : sizeof zeros;
        if (WriteEvery(handle, zeros, part, at) < part) {
            int ignored = ftruncate(handle, off_t(old_size));
            (void)ignored;
            return false;
        }
        at += (long long)part;
    }
    return true;
}

bool FileCutTo(int handle, long long size)
{
    return ftruncate(handle, off_t(size)) == 0;
}

bool FileReplaceCommit(int handle, const std::string& temporary, const char* name)
{
    bool ok = fsync(handle) == 0 || errno == EINVAL || errno == EROFS;
    ok = close(handle) == 0 && ok;
    if (temporary.empty())
        return ok;
    if (ok && rename(temporary.c_str(), name) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

void FileReplaceAbandon(int handle, const std::string& temporary)
{
    if (handle >= 0)
        close(handle);
    if (!temporary.empty())
        unlink(temporary.c_str());
}

std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return std::string();
}
