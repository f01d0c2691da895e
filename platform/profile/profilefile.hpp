// Profile files on disk: where they are, reading them, and changing them safely.
//
// A change (write a key, delete a key, delete an application) is made under an exclusive flock on
// "<file>.lock" beside the file: the file is read again inside the lock, only this change is
// applied to what it holds now, and the result is saved atomically (a temporary file in the same
// folder, fsync, rename over the file, fsync of the folder). So two processes or threads that
// change different keys at once both keep theirs, a crash leaves the old or the new file, never a
// torn one, and every change is durable when the call returns. Readers take no lock: a rename is
// atomic, so they see the old or the new file. A save first removes the temporary files that
// killed saves of the same profile left behind: its own name pattern only, regular files of ours
// (never through a symbolic link), untouched for more than a minute.
//
// A damaged file (see store.hpp), a file above maxProfileSize, or something that is not a regular
// file raises IAccessError and is never written over; every failure names the file.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile/store.hpp"

namespace nimgl::profile {

// The absolute path of a profile name: a name without a leading '/' (a bare name such as
// "nimgl.ini" included) is taken relative to the current working directory.
std::string absoluteProfilePath(const char* name);
// For a process without a settings folder: from now on a relative name, and the user profile
// unless $USER_INI names it, raise IAccessError with this text instead of naming a file in
// whatever the working directory is, so such profiles read as unavailable and nothing is made
// there. Called once, before any other thread starts.
void refuseRelativeProfileNames(const std::string& why);

// $HOME, else the password database's home folder of the user.
std::string homeFolder();
// The settings folder: ${XDG_CONFIG_HOME}/nimgl when XDG_CONFIG_HOME is an absolute path, else
// <home>/.config/nimgl. makeSettingsFolder makes it (mode 0700) with its parents when missing.
std::string settingsFolder();
std::string makeSettingsFolder();

// The user profile: $USER_INI when set and not empty (its folder must exist), else user.ini in
// the settings folder, which is made when missing.
std::string userProfilePath();

// The path by which the file is changed: symbolic links are followed, so that a linked profile is
// saved where it lives rather than replaced by a plain file.
std::string canonicalProfilePath(const std::string& absolutePath);

// Reads and parses the file. With `create`, a missing file is made empty first, under its own
// name: a dangling symbolic link raises rather than being followed to make its target. Without, a
// missing file (a dangling link too) reads as an empty profile.
ProfileData readProfileFile(const std::string& path, bool create);

// A damaged profile file moved out of the way so that a fresh one can take its place: its bytes do
// not parse, or there are too many. A file that cannot be read is left where it is.
struct SetAside {
    std::string reason;   // the parser's message, naming the file and the line
    std::string movedTo;  // where the damaged bytes are now, unchanged
};
// Under the file's lock, renames a damaged file to "<file>.damaged", or "-2", "-3", ... when those
// exist, never over an earlier one. The name itself moves: a symbolic link goes aside as a link,
// the file it points to stays as it is. Nothing happens to a sound or missing file. Raises
// IAccessError when a damaged file cannot be moved.
std::optional<SetAside> setAsideIfDamaged(const std::string& path);

// Why a change of the profile file would not be kept, naming the file: it cannot be read (not a
// regular file, unreadable, a link loop, damaged), it is a symbolic link to nothing, or its folder
// cannot be written. Nothing when a change can be saved. Changes nothing.
std::optional<std::string> whyChangesWouldBeLost(const std::string& path);

enum class Change { writeKey, deleteKey, deleteApplication };

// Applies one change under the lock as described above and returns the file's new content.
// Nothing is saved when the change finds nothing to do.
ProfileData changeProfileFile(const std::string& path, Change change, std::string_view app, std::string_view key = {},
                              std::string_view value = {});

}  // namespace nimgl::profile
