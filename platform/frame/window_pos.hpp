// Stored window positions: a frame's position, size and state as one value of the user profile.
//
// The value is a record of our own, 24 bytes: "NWP1", then x, y, cx, cy and the state bits as
// 32-bit little-endian numbers (x and y signed, desktop coordinates from the lower left).
// WinRestoreWindowPos fails, and changes nothing, when the value is missing, empty or not such a
// record, so a damaged profile only costs the stored position.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/window/pmwin.hpp"

struct StoredWindowPos {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool minimized = false;
    bool visible = false;
    friend bool operator==(const StoredWindowPos&, const StoredWindowPos&) = default;
};

std::string encodeWindowPos(const StoredWindowPos& pos);
// Null for anything that is not a record that encodeWindowPos could have written.
std::optional<StoredWindowPos> decodeWindowPos(std::span<const std::uint8_t> bytes);

// Stores the window's position, size, visibility and (for a frame) its minimised state under
// app/key of the user profile.
BOOL WinStoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);
// Moves, sizes and shows the window as stored and minimises a frame stored minimised. A frame
// stored wholly off every monitor is moved onto the one where windows open centred.
BOOL WinRestoreWindowPos(PCSZ app, PCSZ key, HWND hwnd);
