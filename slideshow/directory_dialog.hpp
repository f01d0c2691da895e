// The modal "Directory Selection" dialog of the slide show's settings page.
//
// It shows the current directory's path and its subdirectories (".." goes up; names starting
// with "." are hidden); entering one makes the field's path with that name the current directory. The places list
// offers the root and the user's home to start from. Browsing moves the process's current directory; the directory
// current when the dialog opened is put back when it ends.
#pragma once
#include <string>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/window/ihandler.hpp"

class ICheckBox;
class IComboBox;
class IEntryField;
class IListBox;
class IMultiCellCanvas;

// The subdirectories of a directory that the dialog lists, sorted in byte order: ".." first
// unless it is the root, no names starting with "." otherwise. A symbolic link counts when it
// leads to a directory. Empty when the directory cannot be read.
std::vector<std::string> listedSubdirectories(const std::string& directory);

class DirectoryDialog : public IFrameWindow, public ICommandHandler, public ISelectHandler {
public:
    static constexpr unsigned long frameId = 1000;
    // Every window of the dialog has an id of its own; OK and Cancel are the dialog results.
    static constexpr ULONG okId = 1;
    static constexpr ULONG cancelId = 2;
    static constexpr ULONG clientId = 9;
    static constexpr ULONG directoryId = 10;
    static constexpr ULONG placesId = 11;
    static constexpr ULONG listId = 12;
    static constexpr ULONG includeId = 13;
    static constexpr ULONG spareBoxId = 6;  // a hidden check box without text, in a row of no height
    static constexpr unsigned long directoryLimit = 512;

    explicit DirectoryDialog(IWindow* owner = nullptr);
    DirectoryDialog(const DirectoryDialog&) = delete;
    DirectoryDialog& operator=(const DirectoryDialog&) = delete;
    ~DirectoryDialog() override;

    // Opens at the start path when it is a folder, else in the home folder, runs the dialog and
    // puts the starting directory back. 1 for "OK", anything else for a dialog that was not accepted.
    unsigned long showModally() override;
    // Shows the current directory: its path in the field, its subdirectories in the list.
    void refresh();

    void setStartPath(const IString& path);
    void setIncludeAtStart(bool include) { includeAtStart_ = include; }

    // What the dialog held when "OK" ended it (the field's text as typed, the include box).
    const IString& chosenDirectory() const { return chosen_; }
    bool chosenIncludeSubdirectories() const { return chosenInclude_; }

protected:
    bool command(ICommandEvent& event) override;
    bool enter(IControlEvent& event) override;

private:
    void enterDirectory(const std::string& path);

    IMultiCellCanvas* client_;
    IEntryField* directory_;
    IComboBox* places_;
    IListBox* list_;
    ICheckBox* include_;
    std::vector<std::string> placePaths_;
    bool selectOnFirstRefresh_ = true;
    bool startPathGiven_ = false;
    IString startPath_;
    bool includeAtStart_ = false;
    IString chosen_;
    bool chosenInclude_ = false;
};

// Runs a DirectoryDialog at once, from the start path and include state; the accessors read
// what it ended with.
class DirectorySelector {
public:
    DirectorySelector(const IString& startPath, bool includeSubdirectories, IWindow* owner = nullptr);
    ~DirectorySelector();
    DirectorySelector(const DirectorySelector&) = delete;
    DirectorySelector& operator=(const DirectorySelector&) = delete;

    bool accepted() const { return result_ == 1; }
    IString directory() const { return dialog_->chosenDirectory(); }
    bool includeSubdirectories() const { return dialog_->chosenIncludeSubdirectories(); }

private:
    DirectoryDialog* dialog_;
    unsigned long result_ = 0;
};
