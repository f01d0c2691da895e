// Shared helpers of the profile tests: a private temporary folder, the process's working folder and
// the profile variables saved and put back, and whole-file reads and writes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/scratch_folder.hpp"

namespace profile_test {

using ::readFile;

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted.
inline std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The canonical form, so that paths compare with what IProfile::name() answers.
        dir = std::filesystem::canonical(scratch.path()).string();
        oldCwd = std::filesystem::current_path().string();
        for (const char* name : {"USER_INI", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            savedEnv[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        // Never the user's own profile: a test that wants the path rules sets them itself.
        setenv("USER_INI", path("default-user.ini").c_str(), 1);
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldCwd);
        for (const auto& [name, value] : savedEnv) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    ScratchFolder scratch{"nimgl-profile"};
    std::string dir;
    std::string oldCwd;
    std::map<std::string, std::optional<std::string>> savedEnv;
};

}  // namespace profile_test
