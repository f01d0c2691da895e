// What the benchmarks share: the process's CPU time and a private working folder.
#pragma once
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

// CPU time of the whole process (all its threads) in milliseconds.
inline double cpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The models read their settings from "nimgl.ini" in the working directory: a fresh folder is
// the working directory for the object's life, then it is removed.
class FreshWorkingDirectory {
public:
    FreshWorkingDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nimgl-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~FreshWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    FreshWorkingDirectory(const FreshWorkingDirectory&) = delete;
    FreshWorkingDirectory& operator=(const FreshWorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace bench
