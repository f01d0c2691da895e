#include "tests/support/scratch_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/base/log.hpp"

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code error;
    // A test may have taken the folder's rights away to make writes fail.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    // The error-code overloads keep the destructor from throwing; a failure is only logged.
    std::filesystem::remove_all(path_, error);
    if (error) platformLog("cannot remove the test folder %s: %s", path_.c_str(), error.message().c_str());
}

std::string readFile(const std::string& path)
{
    // The stream's own copy, which ends at a read error instead of raising it: a file under /proc
    // of a thread that ends while it is read fails with ESRCH.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> folderState(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        if (name.ends_with(".lock")) continue;
        if (entry.is_symlink())
            state[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            state[name] = "folder";
        else if (entry.is_regular_file())
            state[name] = readFile(name);
        else
            state[name] = "special";
    }
    return state;
}
