// A damaged profile file, moved out of the way so that a fresh one can take its place.
//
// Only damage moves a file: bytes that do not parse, or too many of them. A file that cannot be
// read (its rights, a folder that is not there) is left where it is; reading it reports why.
#pragma once
#include <optional>
#include <string>

namespace nimgl::profile {

struct SetAside {
    std::string reason;   // the parser's message, naming the file and the line
    std::string movedTo;  // where the damaged bytes are now, unchanged
};

// Under the file's lock (so no writer is between its read and its save), renames a damaged file to
// "<file>.damaged", or "<file>.damaged-2", "-3", ... when those exist: an earlier one is never
// overwritten, and nothing of the file is lost. Nothing happens to a sound or missing file.
// Raises IAccessError when a damaged file cannot be moved.
std::optional<SetAside> setAsideIfDamaged(const std::string& path);

}  // namespace nimgl::profile
