#include "platform/base/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t lineSize = 1024;

// The line with its prefix and newline; returns its length.
std::size_t formatLine(char (&line)[lineSize], const char* format, va_list arguments)
{
    std::strcpy(line, "nimgl: ");
    const std::size_t prefix = std::strlen(line);
    // The size passed is one less than the room left, which reserves a byte for the newline.
    // Longer text is cut: at most 1015 characters follow the 7 of the prefix.
    std::vsnprintf(line + prefix, lineSize - prefix - 1, format, arguments);
    std::size_t length = std::strlen(line);
    // This replaces the terminating zero, so the length must travel with the line.
    line[length++] = '\n';
    return length;
}

void writeLine(const char* line, std::size_t length)
{
    // One write, so lines of several threads or processes never interleave.
    for (std::size_t done = 0; done < length;) {
        ssize_t n = ::write(STDERR_FILENO, line + done, length - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
}

// True the first time a key is met. Lines and keys are kept apart, so a key never silences a line.
bool firstTime(char kind, std::string_view key)
{
    static std::mutex lock;
    static auto* said = new std::set<std::string>;  // never destroyed: threads may log at exit
    std::string entry(1, kind);
    entry += key;
    std::lock_guard guard(lock);
    return said->insert(std::move(entry)).second;
}

}  // namespace

void platformLog(const char* format, ...)
{
    char line[lineSize];
    va_list arguments;
    va_start(arguments, format);
    const std::size_t length = formatLine(line, format, arguments);
    va_end(arguments);
    writeLine(line, length);
}

void platformLogOnce(const char* format, ...)
{
    char line[lineSize];
    va_list arguments;
    va_start(arguments, format);
    const std::size_t length = formatLine(line, format, arguments);
    va_end(arguments);
    if (firstTime('l', std::string_view(line, length))) writeLine(line, length);
}

void platformLogOnceFor(const char* key, const char* format, ...)
{
    if (!firstTime('k', key ? key : "")) return;
    char line[lineSize];
    va_list arguments;
    va_start(arguments, format);
    const std::size_t length = formatLine(line, format, arguments);
    va_end(arguments);
    writeLine(line, length);
}
