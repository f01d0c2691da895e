// The profile store in memory, and its text form on disk.
//
// A profile is a set of applications, each a set of keys, each key holding a value of raw bytes
// (integers are 4 bytes, little-endian; strings have no terminator; zero-length values exist).
// This unit is pure: no files, no locks. platform/profile/profilefile.hpp reads and saves it.
//
// The text form (UTF-8 or ASCII, one item a line, every line ending in '\n'):
//
//     ; a comment (also '#'); blank lines are ignored
//     [Application name]
//     Key=2                      a decimal signed 32-bit integer: the 4 bytes, little-endian
//     Other key = "text\x00\""   a quoted string: its bytes, no terminator; "" is a zero-length value
//
// Escapes, in names and in quoted strings: \\ \" \xHH (two hex digits, any case). Names and
// strings may hold printable ASCII and well-formed UTF-8 as they stand; the writer escapes all
// other bytes, and in names also [ ] = " ; # and a blank at either end. Blanks around names and
// values are not part of them. The writer sorts applications and keys by their bytes, writes a
// 4-byte value that would need \x escapes as a string as an integer, and every other value as a
// quoted string.
//
// Anything else is damage: parse() raises IAccessError naming the file and the line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nimgl::profile {

// Files (and the text of a profile) above this size are refused.
constexpr std::size_t maxProfileSize = std::size_t{16} << 20;

using Keys = std::map<std::string, std::string, std::less<>>;
using Applications = std::map<std::string, Keys, std::less<>>;

// The applications of one profile. An application exists only while it has at least one key.
class ProfileData {
public:
    const Applications& applications() const { return applications_; }
    const Keys* application(std::string_view name) const;
    const std::string* value(std::string_view app, std::string_view key) const;

    // Each returns whether the data changed.
    bool write(std::string_view app, std::string_view key, std::string_view value);
    bool eraseKey(std::string_view app, std::string_view key);
    bool eraseApplication(std::string_view app);

    friend bool operator==(const ProfileData&, const ProfileData&) = default;

private:
    friend ProfileData parse(std::string_view text, std::string_view fileName);
    Applications applications_;
};

// Reads the text form. fileName only names the file in the exception's text.
ProfileData parse(std::string_view text, std::string_view fileName);

// Writes the text form; parse(serialize(d)) == d for every d.
std::string serialize(const ProfileData& data);

// A name or value as the file would show it (escaped, no quotes), for messages.
std::string displayText(std::string_view bytes);

// The 4 bytes of a 32-bit integer, little-endian, and back.
std::string encodeInteger(std::int32_t value);
std::int32_t decodeInteger(std::string_view fourBytes);

}  // namespace nimgl::profile
