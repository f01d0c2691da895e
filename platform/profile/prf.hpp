// The windowing system's profile calls, over the same store as IProfile (platform/profile/).
//
// They return FALSE (or 0) instead of raising. Unlike an IProfile, which answers from a snapshot,
// every query reads the file again, so it sees what any other process or thread saved. Writes are
// locked, atomic and durable on return, as IProfile's.
#pragma once
#include "platform/base/os2def.hpp"

using HINI = unsigned long;

// The user profile ($USER_INI, else ${XDG_CONFIG_HOME:-~/.config}/nimgl/user.ini); never opened or
// closed, always at hand.
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);

// Opens a private profile file by name (a bare name in the current working directory, made empty
// when missing). 0 when it cannot be opened, made or read, or is damaged.
HINI PrfOpenProfile(HAB hab, const char* name);
// FALSE for a handle that PrfOpenProfile did not give (HINI_USERPROFILE included).
BOOL PrfCloseProfile(HINI hini);

// The size of a value in bytes. With key null: the size of the application's key-name list; with
// app null: the size of the application-name list (each name followed by a NUL byte, then one more
// NUL). FALSE when the application or key is missing.
BOOL PrfQueryProfileSize(HINI hini, const char* app, const char* key, ULONG* size);
// Copies the value (or a list, as above) into buffer. *size holds the buffer's size on entry and
// the number of bytes copied on return. When the buffer is too small, nothing is copied, *size
// becomes the size needed and the answer is FALSE; when the key is missing, *size becomes 0 and
// the answer is FALSE.
BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, void* buffer, ULONG* size);
// Stores size bytes of data under app/key. data null (key not null) deletes the key; key null
// deletes the application with all its keys. Deleting what is not there succeeds. app must not be
// null.
BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data, ULONG size);
