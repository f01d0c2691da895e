// A private folder for one test: made with mkdtemp in the temporary folder, removed with all it
// holds when the object goes; and what a test reads back of files and folders.
#pragma once
#include <map>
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

// The bytes of a file, as far as it can be read; empty when it cannot be opened.
std::string readFile(const std::string& path);

// Every name below the folder with its kind and its bytes or link target ("folder", "special",
// "link to <target>"), lock files left out, so that a comparison shows any change.
std::map<std::string, std::string> folderState(const std::string& folder);
