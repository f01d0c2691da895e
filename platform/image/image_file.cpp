/*
 * Opens and reads image files, accepting only regular ones. openImageFile checks the opened
 * descriptor and not the path, so the file tested is the one that is read; readImageFile then
 * loads it whole. A file that cannot be opened or read comes back as null or as an empty optional.
 */
#include "platform/image/image_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isReadableRegularFile(const char* path)
{
    struct stat info {};
    return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode) && ::access(path, R_OK) == 0;
}

std::FILE* openImageFile(const char* path)
{
    if (!path || !*path) return nullptr;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is dropped again once the
    // file is known to be regular.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    // Once fdopen succeeds the stream owns the descriptor, so it is closed here only on failure.
    if (!file) ::close(fd);
    return file;
}

std::optional<std::vector<std::uint8_t>> readImageFile(const char* path)
{
    std::FILE* file = openImageFile(path);
    if (!file) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<std::uint8_t>> result;
    // The size limit is tested before a buffer of that size is allocated.
    if (::fstat(::fileno(file), &info) == 0 && info.st_size >= 0 && std::uint64_t(info.st_size) <= kMaxImageFileBytes) {
        std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
        // A file that shrank after fstat gives no result, while an empty file gives an empty
        // vector.
        if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) result = std::move(bytes);
    }
    std::fclose(file);
    return result;
}
