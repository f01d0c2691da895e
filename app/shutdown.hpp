// The one shutdown order of the library, for every entry point and for the host's end.
#pragma once

// Destroys every module's window (a canvas's window, as it goes, stops and joins its render
// thread), then the shared GL windows with their contexts. Runs on the thread that made the
// windows, before the process ends: no static destructor may do it, since a render thread still
// running then would read objects that the exit handlers have already destroyed.
void shutdownSaver();
