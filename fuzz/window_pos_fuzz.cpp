// The stored window position on arbitrary bytes: a record that encodes back to the same bytes,
// or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/frame/window_pos.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto pos = decodeWindowPos(std::span<const std::uint8_t>(data, size));
    if (pos) {
        std::string again = encodeWindowPos(*pos);
        auto back = decodeWindowPos(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
        if (!back || !(*back == *pos)) std::abort();
    }
    return 0;
}
