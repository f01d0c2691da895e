#include "platform/profile/profilefile.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/base/iexception.hpp"

namespace nimgl::profile {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what, int error = 0)
{
    std::string text = "Profile file \"" + path + "\" " + what;
    if (error != 0) text += ": " + std::error_code(error, std::generic_category()).message();
    throw IAccessError(text, static_cast<ULONG>(error));
}

// A file descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    int get() const { return fd_; }
    // Closes now and reports the result (a delayed write error shows here).
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

struct FileBytes {
    std::string text;
    mode_t mode = 0644;
};

std::string sizeText(unsigned long long size)
{
    return std::to_string(size) + " bytes long, more than the limit of " + std::to_string(maxProfileSize >> 20) +
           " MiB";
}

// A symbolic link whose target is missing.
bool isDanglingLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Opens the file for reading; with `create`, a missing file is made empty under its own name, never
// at the target of a dangling link. -1 with errno set when it cannot be opened.
int openForReading(const std::string& path, bool create)
{
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // O_NONBLOCK: a FIFO must not hang us
    for (;;) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != ENOENT || !create) return fd;
        // O_EXCL makes the name itself and refuses a symbolic link, dangling or not.
        const int made = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (made >= 0 || errno != EEXIST) return made;
        if (isDanglingLink(path)) {
            errno = ENOENT;
            return -1;
        }
        // Another process made it meanwhile: open what is there now.
    }
}

FileBytes readBytes(const std::string& path, bool create)
{
    Descriptor fd(openForReading(path, create));
    if (fd.get() < 0) {
        const int error = errno;
        if (create && error == ENOENT && isDanglingLink(path))
            fail(path, "is a symbolic link to a file that does not exist; the link is not followed to make one");
        if (!create && error == ENOENT) return {};
        if (error == EISDIR) fail(path, "is a folder, not a profile file");
        fail(path, create ? "cannot be opened or created" : "cannot be opened", error);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(path, "cannot be examined", errno);
    if (S_ISDIR(st.st_mode)) fail(path, "is a folder, not a profile file");
    if (!S_ISREG(st.st_mode)) fail(path, "is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxProfileSize)
        fail(path, "is " + sizeText(static_cast<unsigned long long>(st.st_size)));
    FileBytes bytes;
    bytes.mode = st.st_mode & 07777;
    bytes.text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.text.size()) {
            if (used > maxProfileSize) fail(path, "is " + sizeText(used) + " (it grew while being read)");
            bytes.text.resize(std::min(used * 2 + 4096, maxProfileSize + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.text.data() + used, bytes.text.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(path, "cannot be read", errno);
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxProfileSize) fail(path, "is " + sizeText(used));
    bytes.text.resize(used);
    return bytes;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p with mode 0700 for the folders it makes; failures name `what` ("Profile file \"...\"").
void makeFolders(const std::string& folder, const std::string& what)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    auto failed = [&](const std::string& why, int error) {
        std::string text = what + " cannot be made: " + why;
        if (error != 0) text += ": " + std::error_code(error, std::generic_category()).message();
        throw IAccessError(text, static_cast<ULONG>(error));
    };
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) failed("\"" + part + "\" cannot be made", errno);
    }
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) failed("\"" + folder + "\" is not a folder", 0);
}

// Unlinks the temporary file unless the rename has taken it.
struct TemporaryFile {
    std::string path;
    bool keep = false;
    explicit TemporaryFile(std::string name) : path(std::move(name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!keep) ::unlink(path.c_str());
    }
};

constexpr std::string_view temporarySuffix = ".tmp-";
constexpr std::size_t temporaryRandomLength = 6;  // the XXXXXX that mkostemp fills
constexpr time_t staleAfterSeconds = 60;

// A temporary name that mkostemp made for the profile named `base`: the base, the suffix and six
// letters or digits.
bool isTemporaryName(std::string_view name, std::string_view base)
{
    if (name.size() != base.size() + temporarySuffix.size() + temporaryRandomLength) return false;
    if (!name.starts_with(base) || name.substr(base.size(), temporarySuffix.size()) != temporarySuffix) return false;
    const std::string_view random = name.substr(base.size() + temporarySuffix.size());
    return std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A save killed between making its temporary file and the rename leaves that file behind, a full
// copy of the profile. Removes the ones of this profile that are regular files (a symbolic link is
// never followed), owned by us and untouched for more than a minute: a younger one may belong to a
// save in progress. Best effort: what cannot be examined or removed stays for the next save.
void removeStaleTemporaryFiles(const std::string& path)
{
    const std::string folder = folderOf(path);
    const std::string base = path.substr(path.rfind('/') + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(fd), ::closedir);
    if (!entries) {
        ::close(fd);
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!isTemporaryName(entry->d_name, base)) continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (now.tv_sec - st.st_mtim.tv_sec <= staleAfterSeconds) continue;
        ::unlinkat(fd, entry->d_name, 0);  // unlinkat removes a name, never what a link points to
    }
}

void save(const std::string& path, const std::string& text, mode_t mode)
{
    removeStaleTemporaryFiles(path);
    TemporaryFile temporary{path + std::string(temporarySuffix) + std::string(temporaryRandomLength, 'X')};
    Descriptor fd(::mkostemp(temporary.path.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        temporary.keep = true;  // nothing was made
        fail(path, "cannot be saved: no temporary file can be made beside it", errno);
    }
    if (::fchmod(fd.get(), mode) != 0) fail(path, "cannot be saved: the temporary file's mode cannot be set", errno);
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd.get(), text.data() + done, text.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            fail(path, "cannot be saved: writing the temporary file failed", errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd.get()) != 0) fail(path, "cannot be saved: the temporary file cannot be synced", errno);
    if (fd.close() != 0) fail(path, "cannot be saved: closing the temporary file failed", errno);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0)
        fail(path, "cannot be saved: the temporary file cannot be renamed over it", errno);
    temporary.keep = true;
    const std::string folder = folderOf(path);
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) fail(path, "was saved, but its folder cannot be opened to sync it", errno);
    if (::fsync(dir.get()) != 0 && errno != EINVAL)  // EINVAL: a file system that cannot sync folders
        fail(path, "was saved, but its folder cannot be synced", errno);
}

// The exclusive lock on "<file>.lock" under which every change of the file is made.
Descriptor lockProfile(const std::string& path)
{
    const std::string lockPath = path + ".lock";
    // O_NOFOLLOW: the lock file is made under its own name, never through a link.
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666));
    if (lock.get() < 0) fail(path, "cannot be changed: its lock file \"" + lockPath + "\" cannot be opened", errno);
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) fail(path, "cannot be changed: its lock file \"" + lockPath + "\" cannot be locked", errno);
    }
    return lock;
}

// What is wrong with the file's bytes: they do not parse, or there are too many. A file that
// cannot be read at all, or is missing, has no damage of its own.
std::optional<std::string> damageOf(const std::string& path)
{
    FileBytes bytes;
    try {
        bytes = readBytes(path, false);
    } catch (const IException& e) {
        struct stat st {};
        const bool tooLarge = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                              static_cast<unsigned long long>(st.st_size) > maxProfileSize;
        if (tooLarge) return std::string(e.what());
        return std::nullopt;
    }
    try {
        parse(bytes.text, path);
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
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link cannot replace anything either.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST) return false;
    }
    fail(from, "cannot be moved to \"" + to + "\"", errno);
}

// The text that refuseRelativeProfileNames gave; empty while relative names are taken.
std::string& relativeNamesRefused()
{
    static std::string why;
    return why;
}

}  // namespace

void refuseRelativeProfileNames(const std::string& why) { relativeNamesRefused() = why; }

std::string absoluteProfilePath(const char* name)
{
    if (!name || !*name) throw IAccessError("A profile cannot be opened without a name");
    if (name[0] == '/') return name;
    if (const std::string& why = relativeNamesRefused(); !why.empty())
        throw IAccessError("Profile file \"" + std::string(name) + "\" cannot be used: " + why);
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) fail(name, "cannot be opened: the current folder is unknown", errno);
        buffer.resize(buffer.size() * 2);
    }
    std::string path = buffer.data();
    if (path != "/") path += '/';
    std::string_view relative = name;
    while (relative.starts_with("./")) relative.remove_prefix(2);
    return path + std::string(relative);
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    throw IAccessError(
        "The settings folder cannot be found: XDG_CONFIG_HOME and HOME are unset and the user "
        "has no home folder");
}

std::string settingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG base-directory rules ignore a relative or empty XDG_CONFIG_HOME.
    const std::string base = config && config[0] == '/' ? std::string(config) : homeFolder() + "/.config";
    return base + "/nimgl";
}

std::string makeSettingsFolder()
{
    std::string folder = settingsFolder();
    makeFolders(folder, "The settings folder \"" + folder + "\"");
    return folder;
}

std::string userProfilePath()
{
    const char* named = std::getenv("USER_INI");
    if (!named || !*named) {
        if (const std::string& why = relativeNamesRefused(); !why.empty())
            throw IAccessError("The user profile cannot be used: " + why);
        return makeSettingsFolder() + "/user.ini";
    }
    // A profile the user named lives where it was named: its folder is not made.
    std::string path = absoluteProfilePath(named);
    struct stat st {};
    const std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        fail(path, "cannot be used: its folder \"" + folder + "\" does not exist");
    return path;
}

std::string canonicalProfilePath(const std::string& absolutePath)
{
    char* resolved = ::realpath(absolutePath.c_str(), nullptr);
    if (!resolved) return absolutePath;
    std::string path = resolved;
    std::free(resolved);
    return path;
}

ProfileData readProfileFile(const std::string& path, bool create) { return parse(readBytes(path, create).text, path); }

ProfileData changeProfileFile(const std::string& path, Change change, std::string_view app, std::string_view key,
                              std::string_view value)
{
    // The lock is held from here until `lock` closes: read what is there now and change only it.
    const Descriptor lock = lockProfile(path);
    FileBytes current = readBytes(path, true);
    ProfileData data = parse(current.text, path);
    bool changed = false;
    switch (change) {
    case Change::writeKey: changed = data.write(app, key, value); break;
    case Change::deleteKey: changed = data.eraseKey(app, key); break;
    case Change::deleteApplication: changed = data.eraseApplication(app); break;
    }
    if (!changed) return data;
    const std::string text = serialize(data);
    if (text.size() > maxProfileSize) fail(path, "cannot be saved: it would be " + sizeText(text.size()));
    save(path, text, current.mode);
    return data;
}

}  // namespace nimgl::profile

namespace nimgl::profile {

std::optional<SetAside> setAsideIfDamaged(const std::string& path)
{
    if (!damageOf(path)) return std::nullopt;  // the common case costs no lock
    // Writers through a link lock beside its target; the name itself is what moves, so a link goes
    // aside as a link and the file it points to stays as it is.
    const Descriptor lock = lockProfile(canonicalProfilePath(path));
    std::optional<std::string> reason = damageOf(path);  // again, now that no writer is between
    if (!reason) return std::nullopt;
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const std::string target = path + ".damaged" + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        if (renameNoReplace(path, target)) return SetAside{*reason, target};
    }
    fail(path, "cannot be moved aside: a thousand damaged copies are there already");
}

std::optional<std::string> whyChangesWouldBeLost(const std::string& path)
{
    try {
        readProfileFile(path, false);
    } catch (const IException& e) {
        return std::string(e.what());
    }
    if (isDanglingLink(path)) return "Profile file \"" + path + "\" is a symbolic link to a file that does not exist";
    const std::string folder = folderOf(canonicalProfilePath(path));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        return "Profile file \"" + path + "\" cannot be changed: its folder \"" + folder +
               "\" cannot be written: " + std::error_code(error, std::generic_category()).message();
    }
    return std::nullopt;
}

}  // namespace nimgl::profile
