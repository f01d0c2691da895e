/*
 * Reads a profile file, parses it to find damage, and renames a damaged one to a free name beside
 * it. The path is made canonical first, so the file, its lock file and the new name all come from
 * one spelling. The first check runs without the lock; if it finds damage, the lock is requested
 * and the check repeated, and that second verdict decides. Renaming never replaces an existing
 * file, so a name already taken leads to the next number.
 */
#include "platform/profile/set_aside.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/profile/profilefile.hpp"
#include "platform/profile/store.hpp"

namespace nimgl::profile {
namespace {

// The file's bytes; nullopt when it is not a regular file that can be read. At most one byte
// past the size limit is read, enough to know that it is above it.
std::optional<std::string> readRegularFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer: whether this is a
    // regular file is known only after fstat.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.emplace();
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Bytes read before the error are dropped, because a partial text could fail to
                // parse and pass for damage.
                text.reset();
                break;
            }
            if (n == 0 || text->size() > maxProfileSize) break;
            text->append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return text;
}

std::optional<std::string> damageOf(const std::string& path)
{
    std::optional<std::string> text = readRegularFile(path);
    if (!text) return std::nullopt;
    if (text->size() > maxProfileSize)
        return "Profile file \"" + path + "\" is damaged: it is larger than " + std::to_string(maxProfileSize >> 20) +
               " MiB";
    try {
        // The parsed data is thrown away; what counts here is whether parse raises, and its
        // message becomes the reason.
        parse(*text, path);
    } catch (const IException& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// Renames without replacing anything; false when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw IAccessError("Profile file \"" + from + "\" cannot be moved to \"" + to + "\": " + std::strerror(errno));
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw IAccessError("Profile file \"" + from + "\" cannot be moved to \"" + to + "\": " + std::strerror(errno));
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::optional<SetAside> setAsideIfDamaged(const std::string& absolutePath)
{
    const std::string path = canonicalProfilePath(absolutePath);
    if (!damageOf(path)) return std::nullopt;  // the common case costs no lock
    const std::string lockPath = path + ".lock";
    int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (lock >= 0)
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
    std::optional<SetAside> result;
    try {
        // Another process may have moved or rewritten the file since the first check, so the
        // verdict and the reason come from this one.
        if (std::optional<std::string> reason = damageOf(path)) {
            for (int attempt = 1; !result; ++attempt) {
                std::string target = path + ".damaged" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
                if (renameNoReplace(path, target)) result = SetAside{*reason, target};
                if (attempt == 1000) throw IAccessError("Profile file \"" + path + "\" cannot be moved aside");
            }
        }
    } catch (...) {
        if (lock >= 0) ::close(lock);
        throw;
    }
    // Closing the descriptor releases the flock; the lock file itself stays on disk.
    if (lock >= 0) ::close(lock);
    return result;
}

}  // namespace nimgl::profile
