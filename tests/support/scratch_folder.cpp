/*
 * Creates a uniquely named temporary folder and deletes it with its contents when the object is
 * destroyed.
 */
#include "tests/support/scratch_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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
