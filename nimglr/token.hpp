// The saver token: one holder at a time among all of a user's processes.
//
// It is an exclusive, non-blocking flock on ${XDG_RUNTIME_DIR}/nimgl/saver.lock (a private folder
// /tmp/nimgl-<uid> when the variable is unset). The kernel drops the lock when its holder dies,
// so a killed holder never keeps the token.
#pragma once
#include <string>

namespace nimglr {

// The folder that holds the lock file, created private (0700) when missing. Empty when it is
// not a directory owned by this user with no access for others: the token is then refused.
std::string tokenDirectory();

bool acquireToken();  // false when another process, or this one, holds it
void releaseToken();  // does nothing unless this process holds it
bool holdsToken();

}  // namespace nimglr
