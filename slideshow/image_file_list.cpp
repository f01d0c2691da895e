#include "slideshow/image_file_list.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

struct Split {
    std::string directory;  // empty or ending with "/"
    std::string namePattern;
};

// The directory part ends at the last "/" before the first wildcard.
Split splitPattern(const std::string& pattern)
{
    std::size_t wildcard = pattern.find_first_of("*?");
    std::size_t slash = pattern.rfind('/', wildcard == std::string::npos ? std::string::npos : wildcard);
    if (slash == std::string::npos) {
        std::size_t at = wildcard == std::string::npos ? 0 : wildcard;
        return {pattern.substr(0, at), pattern.substr(at)};
    }
    return {pattern.substr(0, slash + 1), pattern.substr(slash + 1)};
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Calls visit(name) for every entry of the directory that does not begin with a dot; returns 0,
// or the errno with which the directory could not be opened.
template <typename Visit>
int eachEntry(const std::string& directory, Visit visit)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
    if (!dir) return errno;
    while (dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        visit(std::string(entry->d_name));
    }
    return 0;
}

// Directory and name pattern stay apart, so a directory name that holds "*" or "?" is no pattern.
// Returns eachEntry's answer.
int scanOne(FileList& list, const std::string& directory, const std::string& namePattern)
{
    return eachEntry(directory, [&](const std::string& name) {
        if (fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) return;
        std::string path = directory + name;
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) list.add(IString(std::move(path)));
    });
}

}  // namespace

void FileList::build(const IString& pattern, bool recursive)
{
    std::string text = pattern.str();
    if (text.empty()) {
        folderError_ = ENOENT;
        return;
    }
    if (text.find_first_of("*?") == std::string::npos) text += text.back() == '/' ? "*" : "/*";
    if (recursive)
        scanTree(IString(text));
    else
        scanDirectory(IString(text));
}

void FileList::scanDirectory(const IString& pattern)
{
    Split split = splitPattern(pattern.str());
    folderError_ = scanOne(*this, split.directory, split.namePattern);
}

void FileList::scanTree(const IString& pattern)
{
    Split split = splitPattern(pattern.str());
    // An explicit stack of directories still to search; each directory's subdirectories are pushed
    // in reverse so that they are searched in the order they were found.
    std::vector<std::string> pending{split.directory};
    std::set<std::pair<dev_t, ino_t>> seen;
    for (bool top = true; !pending.empty(); top = false) {
        std::string directory = std::move(pending.back());
        pending.pop_back();
        struct stat self {};
        if (stat(directory.empty() ? "." : directory.c_str(), &self) != 0) {
            if (top) folderError_ = errno;
            continue;
        }
        if (!seen.insert({self.st_dev, self.st_ino}).second) continue;
        const int error = scanOne(*this, directory, split.namePattern);
        if (top) folderError_ = error;
        std::vector<std::string> subdirectories;
        eachEntry(directory, [&](const std::string& name) {
            std::string path = directory + name;
            struct stat info {};
            if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) subdirectories.push_back(path + "/");
        });
        std::reverse(subdirectories.begin(), subdirectories.end());
        for (auto& sub : subdirectories) pending.push_back(std::move(sub));
    }
}
