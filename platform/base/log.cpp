#include "platform/base/log.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>

void platformLog(const char* format, ...)
{
    char line[1024] = "nimgl: ";
    const std::size_t prefix = std::strlen(line);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, arguments);
    va_end(arguments);
    std::size_t length = std::strlen(line);
    line[length++] = '\n';
    // One write, so lines of several threads or processes never interleave.
    for (std::size_t done = 0; done < length;) {
        ssize_t n = ::write(STDERR_FILENO, line + done, length - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
}
