// A private folder for one test: made with mkdtemp in the temporary folder, removed with all it
// holds when the object goes.
#pragma once
#include <string>

class ScratchFolder {
public:
    // Named "<prefix>-XXXXXX"; throws when the folder cannot be made.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
