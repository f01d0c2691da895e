// The icon reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/iexception.hpp"
#include "platform/image/icon.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setImagePixelLimit(std::uint64_t(1) << 18);
    // Malformed bytes may end in an IException; an exception of another type escapes and stops the
    // fuzzer as a finding.
    try {
        (void)decodeIcon(std::span(data, size));
    } catch (const IException&) {
    }
    return 0;
}
