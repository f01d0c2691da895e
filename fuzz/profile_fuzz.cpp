// Fuzzes the profile reader: the parser of the profile store's text form, fed from memory (the
// file layer adds only a size check and reads the bytes, so going through a file would only slow
// the fuzzer down). Every input must either raise IAccessError or parse; what parses is walked,
// written back, read again and compared, then changed once (a key written, a key and an
// application deleted) and compared again. A difference is a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/iexception.hpp"
#include "platform/profile/store.hpp"

using namespace nimgl::profile;

namespace {

void check(bool condition)
{
    if (!condition) std::abort();
}

void roundTrip(const ProfileData& data)
{
    const std::string text = serialize(data);
    const ProfileData back = parse(text, "fuzz-roundtrip");  // raises, and so crashes, if damaged
    check(back == data);
    check(serialize(back) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    ProfileData data;
    try {
        data = parse(input, "fuzz-input");
    } catch (const IException&) {
        return 0;
    }
    for (const auto& [app, appKeys] : data.applications()) {
        check(!appKeys.empty());
        check(data.application(app) == &appKeys);
        for (const auto& [key, value] : appKeys) {
            check(data.value(app, key) == &value);
            if (value.size() == 4) check(encodeInteger(decodeInteger(value)) == value);
            check(displayText(key).size() >= std::min<std::size_t>(key.size(), 200));
            check(displayText(value).size() >= std::min<std::size_t>(value.size(), 200));
        }
    }
    roundTrip(data);

    // One change of each kind, with names and a value taken from the input.
    const std::string_view app = input.substr(0, size % 7);
    const std::string_view key = input.substr(size / 2, size % 5);
    const std::string_view value = input.substr(size / 3, size % 11);
    ProfileData changed = data;
    changed.write(app, key, value);
    check(changed.value(app, key) && *changed.value(app, key) == value);
    roundTrip(changed);
    changed.eraseKey(app, key);
    check(!changed.value(app, key));
    roundTrip(changed);
    if (!data.applications().empty()) {
        const std::string first = data.applications().begin()->first;
        changed.eraseApplication(first);
        check(!changed.application(first));
        roundTrip(changed);
    }
    return 0;
}
