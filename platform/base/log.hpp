// The one logging function: a line on standard error, prefixed "nimgl: ", written whole.
//
// Safe on any thread and in an X I/O error handler (one write(2) of a stack buffer, no locks).
#pragma once

[[gnu::format(printf, 1, 2)]] void platformLog(const char* format, ...);

// The same, but a line that this process has written once is not written again: for a fault met
// on every load or every frame, such as a damaged or read-only settings file. Takes a lock, so
// not for the X I/O error handler.
[[gnu::format(printf, 1, 2)]] void platformLogOnce(const char* format, ...);

// The same, said once per key: only the first line about `key` in this process is written,
// whatever the later ones say. A reader's complaint about a file is keyed by the file's name, so
// a damaged picture that the slide show tries again on every tick is named once.
[[gnu::format(printf, 2, 3)]] void platformLogOnceFor(const char* key, const char* format, ...);
