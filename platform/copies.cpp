// platform/copies.cpp
// Private copies.  The copy is made with mkstemp, so no name planted
// beforehand (a link, a file of someone else's) can receive its bytes;
// it is named at the end by a rename that refuses to replace anything
// unless asked to, so a file that appeared under the name meanwhile is
// left alone as well.
#include "platform/copies.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

FileFacts FactsOfStatus(const struct stat& status)
{
    FileFacts facts = {};
    facts.exists = true;
    facts.regular = S_ISREG(status.st_mode);
    facts.mode = unsigned(status.st_mode & 07777);
    facts.changed_ns = (long long)status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
    facts.status_ns = (long long)status.st_ctim.tv_sec * 1000000000LL + status.st_ctim.tv_nsec;
    facts.device = static_cast<unsigned long long>(status.st_dev);
    facts.inode = static_cast<unsigned long long>(status.st_ino);
    facts.size = static_cast<long long>(status.st_size);
    return facts;
}

}  // namespace

FileFacts FileFactsOf(const char* name, bool follow)
{
    struct stat status;
    if ((follow ? stat(name, &status) : lstat(name, &status)) != 0)
        return FileFacts{};
    return FactsOfStatus(status);
}

FileFacts HandleFileFacts(int handle)
{
    struct stat status;
    if (fstat(handle, &status) != 0)
        return FileFacts{};
    return FactsOfStatus(status);
}

int CopyCreate(const std::string& directory, unsigned mode, std::string* temporary)
{
    std::string name = directory.empty() ? std::string() : directory;
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += ".mirl-copy-XXXXXX";
    int handle = mkostemp(name.data(), O_CLOEXEC);
    if (handle < 0)
        return -1;
    if (fchmod(handle, mode_t(mode)) != 0) {
        close(handle);
        unlink(name.c_str());
        return -1;
    }
    *temporary = name;
    return handle;
}

namespace {

// Gives the temporary file its name only where nothing has that name:
// a rename that will not replace, or, where the file system cannot do
// that, a second link and the first removed.
bool NameWithoutReplacing(const std::string& temporary, const std::string& name)
{
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (link(temporary.c_str(), name.c_str()) != 0)
        return false;
    unlink(temporary.c_str());
    return true;
}

}  // namespace

bool CopyWrite(int handle, const char* bytes, size_t count)
{
    off_t start = lseek(handle, 0, SEEK_CUR);
    if (WriteEvery(handle, bytes, count) < count)
        return false;
    // Only a hint: a file system that cannot do it flushes at the end.
    if (start >= 0)
        sync_file_range(handle, start, off_t(count), SYNC_FILE_RANGE_WRITE);
    return true;
}

bool CopyFinish(int handle)
{
    bool ok = fdatasync(handle) == 0 || errno == EINVAL || errno == EROFS;
    return close(handle) == 0 && ok;
}

bool CopyName(const std::string& temporary, const std::string& name, bool replace)
{
    if (replace)
        return rename(temporary.c_str(), name.c_str()) == 0;
    return NameWithoutReplacing(temporary, name);
}

void CopyAbandon(int handle, const std::string& temporary)
{
    if (handle >= 0)
        close(handle);
    if (!temporary.empty())
        unlink(temporary.c_str());
}

bool SameFileAsMade(const FileFacts& a, const FileFacts& b)
{
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.status_ns == b.status_ns;
}

void RemoveIfSameFile(const char* name, const FileFacts& made)
{
    if (SameFileAsMade(FileFactsOf(name), made))
        unlink(name);
}

unsigned CreationMask()
{
    mode_t mask = umask(0);
    umask(mask);
    return unsigned(mask);
}

std::string TemporaryDirectory()
{
    const char* directory = std::getenv("TMPDIR");
    if (directory != nullptr && directory[0] != '\0')
        return directory;
    return "/tmp";
}
