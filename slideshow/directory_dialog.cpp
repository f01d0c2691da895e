/*
 * Lets the user pick a directory by moving the process's own working directory. Choosing a list
 * item or a place changes directory, and a refresh then reads the current path back and refills
 * the field, the list and the places box from it. The modal run holds the starting directory and
 * returns to it at the end, so relative paths elsewhere in the process follow the dialog while it
 * is open. OK copies the field and the check box into the result members. The selector class at
 * the end does a whole run in its constructor.
 */
#include "slideshow/directory_dialog.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/controls/icheckbox.hpp"
#include "platform/controls/icombobox.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/controls/ilistbox.hpp"
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/controls/ipushbutton.hpp"
#include "platform/window/monitors.hpp"

namespace {

const IFont dialogFont("Helv", 8);

// getcwd reports ERANGE when the buffer is too small, so the size doubles, say from 4096 to 8192,
// until the path fits. Any other error gives an empty string, which refresh takes as "no current
// directory".
std::string currentDirectory()
{
    std::string buffer(PATH_MAX, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// Accepts absolute paths only, from HOME first and then from the password database; an empty
// string means neither gave one.
std::string homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir == '/') return user->pw_dir;
    return std::string();
}

// The character after the prefix must be a slash. "/home/user2" is not under "/home/user", because
// its character at index 10 is '2', while "/home/user/pics" is.
bool isUnder(const std::string& path, const std::string& place)
{
    // The root needs its own case: its path already ends in the slash, so the test below would
    // look for a second one and fail on "/usr".
    if (place == "/") return true;
    return path == place ||
           (path.size() > place.size() && path.compare(0, place.size(), place) == 0 && path[place.size()] == '/');
}

// The current directory, kept by an open handle so that it comes back even when its path has
// changed meanwhile or grown past what a path buffer holds.
class SavedDirectory {
public:
    // O_PATH needs no read permission on the directory itself. The path is looked up just when the
    // open fails, as the destructor's other way back.
    SavedDirectory() : fd_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), path_(fd_ < 0 ? currentDirectory() : "") {}
    ~SavedDirectory()
    {
        if (fd_ >= 0) {
            if (fchdir(fd_) != 0 && !path_.empty()) (void)!chdir(path_.c_str());
            close(fd_);
        } else if (!path_.empty()) {
            (void)!chdir(path_.c_str());
        }
    }
    // A copy would close the same descriptor a second time.
    SavedDirectory(const SavedDirectory&) = delete;
    SavedDirectory& operator=(const SavedDirectory&) = delete;

private:
    // Must stay declared before path_, whose initialiser reads it.
    int fd_;
    std::string path_;
};

}  // namespace

// Gives ".." first, unless at the root, then the sorted names. A directory that cannot be opened
// gives an empty list, without even the "..".
std::vector<std::string> listedSubdirectories(const std::string& directory)
{
    std::vector<std::string> names;
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; on
        // failure it is still ours to close.
        close(fd);
        return names;
    }
    struct stat self {};
    struct stat parent {};
    // The root is its own parent, and it offers no way up.
    bool isRoot = fstat(fd, &self) == 0 && fstatat(fd, "..", &parent, 0) == 0 && self.st_dev == parent.st_dev &&
                  self.st_ino == parent.st_ino;
    if (!isRoot) names.push_back("..");
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Skips hidden names along with the "." and ".." that readdir returns, so the ".." pushed
        // above is not doubled.
        if (name.empty() || name[0] == '.') continue;
        // lstat first: only a link is followed, and only to see whether it ends at a directory.
        struct stat info {};
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(info.st_mode) && fstatat(fd, entry->d_name, &info, 0) != 0) continue;
        if (S_ISDIR(info.st_mode)) names.push_back(std::move(name));
    }
    closedir(dir);
    // Starts after the ".." to keep it on top; in byte order a name such as "-old" would otherwise
    // sort before it.
    std::sort(names.begin() + (isRoot ? 0 : 1), names.end());
    return names;
}

DirectoryDialog::DirectoryDialog(IWindow* owner)
    : IFrameWindow(frameId, "Directory Selection", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_AUTOICON, nullptr,
                   owner)
{
    setDialog();
    client_ = autoDelete(new IMultiCellCanvas(clientId, this, this));
    client_->setFont(dialogFont);
    directory_ = autoDelete(new IEntryField(directoryId, client_, client_));
    places_ = autoDelete(new IComboBox(placesId, client_, client_, IRectangle(), CBS_DROPDOWNLIST | WS_VISIBLE));
    list_ = autoDelete(new IListBox(listId, client_, client_));
    include_ =
        autoDelete(new ICheckBox(includeId, client_, client_, IRectangle(), ICheckBox::classDefaultStyle | WS_TABSTOP));

    // The buttons' commands reach the client first.
    ICommandHandler::handleEventsFor(this);
    ICommandHandler::handleEventsFor(client_);
    ISelectHandler::handleEventsFor(places_);
    ISelectHandler::handleEventsFor(list_);

    directory_->setMinimumSize(directory_->font().textSize("X^8yg"));
    directory_->setLimit(directoryLimit);
    list_->setMinimumCharacters(35);
    list_->setMinimumRows(8);
    include_->setText("Include Subdirectories");

    client_->addToCell(directory_, 2, 2, 3, 1);
    client_->addToCell(places_, 2, 4, 3, 1);
    client_->addToCell(list_, 2, 6, 3, 1);
    client_->addToCell(include_, 2, 8, 3, 1);
    // Takes no room on screen: its minimum size is zero, its row gets height 0 and its style lacks
    // WS_VISIBLE.
    auto* spare = autoDelete(new ICheckBox(spareBoxId, client_, client_, IRectangle(), 0));
    spare->setMinimumSize(ISize(0, 0));
    client_->addToCell(spare, 2, 9, 3, 1);
    client_->setRowHeight(9, 0);
    auto* ok = autoDelete(
        new IPushButton(okId, client_, client_, IRectangle(),
                        IPushButton::classDefaultStyle | IPushButton::defaultButton | WS_TABSTOP | WS_GROUP));
    ok->setText("OK");
    auto* cancel = autoDelete(
        new IPushButton(cancelId, client_, client_, IRectangle(), IPushButton::classDefaultStyle | WS_TABSTOP));
    cancel->setText("Cancel");
    client_->addToCell(ok, 2, 11);
    client_->addToCell(cancel, 4, 11);
    // The buttons sit in columns 2 and 4, which both expand; the controls above span columns 2 to
    // 4 and widen with them.
    client_->setColumnWidth(2, 1, true).setColumnWidth(4, 1, true);
    // Column 5 and row 12 hold no control and serve as the right and bottom margins.
    client_->setColumnWidth(5, IMultiCellCanvas::defaultCell().width());
    client_->setRowHeight(12, IMultiCellCanvas::defaultCell().height());

    // Linux has no drives: the places to start from are the root and the user's home.
    placePaths_.push_back("/");
    // A home of "/" is left out so the root is not listed twice. Positions here match those in the
    // places box, and the deeper path comes last; refresh and enter depend on both.
    if (std::string home = homeDirectory(); !home.empty() && home != "/") placePaths_.push_back(home);
    for (const std::string& place : placePaths_) places_->addAsLast(place.c_str());
    setClient(client_);
}

DirectoryDialog::~DirectoryDialog() = default;

void DirectoryDialog::setStartPath(const IString& path)
{
    startPathGiven_ = true;
    startPath_ = path;
}

void DirectoryDialog::refresh()
{
    list_->removeAll();
    std::string current = currentDirectory();
    if (current.empty()) return;  // gone from under us: the field keeps its text
    directory_->setText(current.c_str());
    // Just the first refresh selects the text, so that typing replaces the start path.
    if (selectOnFirstRefresh_) {
        selectOnFirstRefresh_ = false;
        directory_->selectAll();
    }
    for (const std::string& name : listedSubdirectories(current)) list_->addAsLast(name.c_str());
    // The place shown in the places box is the deepest one the directory lies under.
    for (std::size_t i = placePaths_.size(); i-- > 0;) {
        // Searching from the end tries the home before the root: with "/" and "/home/user", the
        // directory "/home/user/pics" stops at index 1 and "/usr" at index 0.
        if (isUnder(current, placePaths_[i])) {
            if (places_->selection() != i) places_->select(i);
            break;
        }
    }
}

void DirectoryDialog::enterDirectory(const std::string& path)
{
    // A directory that cannot be entered leaves us where we are; the refresh shows where.
    (void)!chdir(path.c_str());
    refresh();
}

bool DirectoryDialog::enter(IControlEvent& event)
{
    if (event.controlId() == listId) {
        unsigned long item = list_->selection();
        if (item == IListBox::notFound) return true;
        // From the path in the field, as the user may have typed it.
        std::string path = directory_->text().str();
        // "/home" becomes "/home/" before the item is added, and "/" stays as it is. Choosing ".."
        // in "/home/user" enters "/home/user/..", which refresh then shows as "/home".
        if (path.empty() || path.back() != '/') path += '/';
        enterDirectory(path + list_->itemText(item).str());
        return true;
    }
    if (event.controlId() == placesId) {
        unsigned long item = places_->selection();
        // The bound also turns away a selection that matches no place.
        if (item < placePaths_.size()) enterDirectory(placePaths_[item]);
        return true;
    }
    return false;
}

bool DirectoryDialog::command(ICommandEvent& event)
{
    switch (event.commandId()) {
    case okId:
        // Takes the field as it stands, so a path typed but never entered is returned too. Cancel
        // leaves both result members untouched.
        chosen_ = directory_->text();
        chosenInclude_ = include_->isSelected();
        dismiss(1);
        return true;
    case cancelId: dismiss(2); return true;
    default: return false;
    }
}

unsigned long DirectoryDialog::showModally()
{
    // Must come before the first chdir below. Its destructor runs after the base class's modal
    // loop has returned, which puts the working directory back.
    SavedDirectory saved;
    sizeTo(ISize(0, 0));
    show();
    IRectangle frame = frameRectFor(IRectangle(IPoint(0, 0), client_->minimumSize()));
    moveTo(platformCentredPosition(frame.size()));
    sizeTo(frame.size());
    // The folder of the entry field when there is one, else the home folder; when neither can be
    // entered the dialog shows where the process is.
    bool started = startPathGiven_ && !startPath_.str().empty() && chdir(startPath_.str().c_str()) == 0;
    if (std::string home = homeDirectory(); !started && !home.empty()) (void)!chdir(home.c_str());
    // Has to follow the directory changes, as it shows whatever directory the process is in now.
    refresh();
    if (includeAtStart_) include_->select();
    directory_->setFocus();
    return IFrameWindow::showModally();
}

// Does not return until the dialog is dismissed. The start values must be set before showModally,
// which reads them, and the dialog object lives on until the destructor, keeping the chosen
// values.
DirectorySelector::DirectorySelector(const IString& startPath, bool includeSubdirectories, IWindow* owner)
    : dialog_(new DirectoryDialog(owner))
{
    dialog_->setStartPath(startPath);
    dialog_->setIncludeAtStart(includeSubdirectories);
    result_ = dialog_->showModally();
}

DirectorySelector::~DirectorySelector() { delete dialog_; }
