// The process-wide state that the configuration window, the savers and the lock-up entry share,
// and its stored form under the application "NimGL" of the user profile.
#pragma once
#include <cstdint>

#include "platform/base/istring.hpp"

struct AppState {
    // Test start: idle, the test command is inside SaverStarting, a Lockup call came meanwhile.
    enum LockupRequest : std::int32_t { idle = 0, starting = 1, requested = 2 };

    IString applicationName;    // "NimGL", string 257 of the user resource library
    IString currentModuleName;  // as stored under "Module"
    IString lockupModuleName;   // the host's choice for this process's lock-ups, never stored; empty: none
    bool lockupFlag = false;    // a registered module is selected: lock-up is armed
    bool saverStarted = false;  // this process holds the saver token
    std::int32_t lockupRequest = idle;
};

AppState& appState();

constexpr const char* oldApplicationName = "Nimbra";
// The configuration window's stored position, under the application name.
constexpr const char* winPosKey = "WinPos";
constexpr unsigned long applicationNameStringId = 257;

// Reads "Module" and "Lockup"; moves "Lockup" and "WinPos" of the older application once.
void loadProfile();
// loadProfile for a caller that goes on without the stored values: a user profile that cannot be
// read costs only them, and why goes to the log. The file is left as it is.
void loadProfileOrLog();
// Both keep the new value in memory also when the user profile cannot be written; why is logged
// once per process.
void saveModule(const IString& name);
// Changes the flag, tells the companion library when this process holds the token, stores it.
void setLockup(bool on);
// Arms lock-up when `name` is a registered module's name, compared byte for byte.
void checkModule(const IString& name);
