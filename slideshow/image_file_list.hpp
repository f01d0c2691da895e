// The slide show's candidate files: the names of the regular files of one directory, or of one
// search pattern, optionally in the whole tree below it, in the order the file system gives them.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/base/istring.hpp"

class FileList {
public:
    // Completes the pattern and searches: a text without "*" or "?" names a directory, and every
    // file in it matches. Names are the pattern's directory part followed by each file's name, as
    // spelt on disk; the name pattern matches ignoring case. Hidden names (a leading ".") are
    // skipped, symbolic links to directories are not followed. A directory that cannot be read
    // adds nothing; folderError says why the pattern's own directory could not be.
    void build(const IString& pattern, bool recursive);
    // Every file of the pattern's directory that matches its name pattern.
    void scanDirectory(const IString& pattern);
    // scanDirectory, then the same name pattern in every subdirectory, depth first: a directory's
    // files come before those of its subdirectories.
    void scanTree(const IString& pattern);

    void add(const IString& name) { names_.push_back(name); }
    void clear()
    {
        names_.clear();
        folderError_ = 0;
    }
    int count() const { return int(names_.size()); }
    const IString& name(int index) const { return names_.at(std::size_t(index)); }
    // The errno with which the last search's own directory could not be read (ENOENT for an
    // empty pattern), or 0 when it was read.
    int folderError() const { return folderError_; }

private:
    std::vector<IString> names_;
    int folderError_ = 0;
};
