// Opening image files without blocking: only readable regular files are opened, so a FIFO, a
// device or a directory fails at once instead of stalling the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

// Largest image file read into memory whole.
constexpr std::size_t kMaxImageFileBytes = std::size_t(256) << 20;

// True when the path names a regular file that this process may read.
bool isReadableRegularFile(const char* path);

// The file opened for binary reading, or null when it is not a readable regular file.
std::FILE* openImageFile(const char* path);

// The whole file, or nothing when it cannot be opened, is larger than kMaxImageFileBytes, or
// delivers fewer bytes than its size.
std::optional<std::vector<std::uint8_t>> readImageFile(const char* path);
