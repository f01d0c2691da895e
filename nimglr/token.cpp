/*
 * Holds the token as a lock on an open descriptor. Acquiring settles the folder first, then opens
 * and locks the file in it; the descriptor stays in tokenFd until release, and -1 there means this
 * process holds nothing. The entry points that touch tokenFd do so under tokenMutex.
 */
#include "nimglr/token.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nimglr {
namespace {

std::mutex tokenMutex;
int tokenFd = -1;

bool ensurePrivateDirectory(const std::string& path, bool mustBePrivate)
{
    // A folder left by an earlier run gives EEXIST, and the checks below then decide whether it
    // will do.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat examines the name itself, so a symbolic link to a directory fails the S_ISDIR test.
    if (lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
    // In a shared folder such as /tmp another user could have made the folder first.
    if (mustBePrivate && (info.st_mode & 077) != 0) return false;
    return true;
}

}  // namespace

std::string tokenDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string dir = std::string(runtime) + "/nimgl";
        return ensurePrivateDirectory(dir, false) ? dir : std::string();
    }
    std::string dir = "/tmp/nimgl-" + std::to_string(geteuid());
    return ensurePrivateDirectory(dir, true) ? dir : std::string();
}

bool acquireToken()
{
    std::lock_guard lock(tokenMutex);
    if (tokenFd >= 0) return false;
    std::string dir = tokenDirectory();
    if (dir.empty()) return false;
    std::string file = dir + "/saver.lock";
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    tokenFd = fd;
    return true;
}

void releaseToken()
{
    std::lock_guard lock(tokenMutex);
    if (tokenFd < 0) return;
    flock(tokenFd, LOCK_UN);
    close(tokenFd);
    tokenFd = -1;
}

bool holdsToken()
{
    std::lock_guard lock(tokenMutex);
    return tokenFd >= 0;
}

}  // namespace nimglr
