// The one logging function: a line on standard error, prefixed "nimgl: ", written whole.
//
// Safe on any thread and in an X I/O error handler (one write(2) of a stack buffer, no locks).
#pragma once

[[gnu::format(printf, 1, 2)]] void platformLog(const char* format, ...);
