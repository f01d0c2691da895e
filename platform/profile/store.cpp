/*
 * Turns profile text into sorted maps of applications and keys, and back. parse goes line by line:
 * it checks that the line is text, then reads either an application heading or a name with its
 * value, while a Context carries the file name and line number into each exception. serialize
 * walks the maps and escapes names and values through appendEscaped, whose result helps decide
 * whether a 4-byte value is written as an integer. parse, write and the erase methods leave no
 * application without keys in the data.
 */
#include "platform/profile/store.hpp"

#include <cstdint>

#include "platform/base/iexception.hpp"

namespace nimgl::profile {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view line, std::size_t i)
{
    while (i < line.size() && isBlank(line[i])) ++i;
    return i;
}

// True when nothing but blanks and perhaps a comment follows line[i].
bool restIsEmpty(std::string_view line, std::size_t i)
{
    i = skipBlanks(line, i);
    return i == line.size() || line[i] == ';' || line[i] == '#';
}

// Length of the well-formed UTF-8 sequence that starts at s[i] (a byte >= 0x80), 0 when it is
// malformed (stray continuation byte, overlong form, surrogate, above U+10FFFF, cut short).
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t* codePoint = nullptr)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and F5 upwards
    // because they would lie above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // After E0, a second byte below A0 would encode a value under U+0800, an overlong form;
        // after ED, one above 9F would give a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + length - 1].
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(k);
        if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
        // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6) | 0x29
        // gives 0xE9.
        value = (value << 6) | (b & 0x3F);
    }
    if (codePoint) *codePoint = value;
    return length;
}

// A well-formed UTF-8 sequence that the writer leaves as it stands: not a C1 control, and none
// of the invisible format characters (zero-width, bidirectional controls, line separators, BOM).
std::size_t printableUtf8(std::string_view s, std::size_t i)
{
    char32_t cp = 0;
    const std::size_t length = utf8Sequence(s, i, &cp);
    if (length == 0) return 0;
    // The first test is enough for the C1 controls, since a decoded multi-byte value is never
    // below 0x80. Returning 0 makes appendEscaped write the bytes one by one: U+200B becomes
    // \xE2\x80\x8B, its later bytes being stray continuation bytes when looked at alone.
    if (cp <= 0x9F || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
        (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFF))
        return 0;
    return length;
}

void appendHex(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

enum class Field { name, string };

// Appends bytes in their escaped form. Returns whether any \x escape was needed.
bool appendEscaped(std::string& out, std::string_view bytes, Field field)
{
    bool hex = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A name's own syntax characters, all ASCII, take the \x form like unprintable bytes.
        const bool special = field == Field::name && (c == '[' || c == ']' || c == '=' || c == '"' || c == ';' ||
                                                      c == '#' || (c == ' ' && (i == 0 || i + 1 == bytes.size())));
        // Backslash and the quote in a string have short escapes and do not set hex, so a 4-byte
        // value holding them among printable text is still written as a string.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"' && field == Field::string) {
            out += "\\\"";
        } else if (!special && c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (std::size_t n = c >= 0x80 ? printableUtf8(bytes, i) : 0; n > 0) {
            out.append(bytes.substr(i, n));
            // The loop's own ++i steps over the last byte of the sequence.
            i += n - 1;
        } else {
            appendHex(out, c);
            hex = true;
        }
    }
    return hex;
}

// Where parse stands, for error messages. The view must outlive the parse, and line is 0 until the
// first line is begun, so reported numbers start at 1.
struct Context {
    std::string_view file;
    std::size_t line = 0;

    // Being noreturn lets readEscape end in a call to fail with no value to return.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw IAccessError("Profile file \"" + std::string(file) + "\" is damaged at line " + std::to_string(line) +
                           ": " + what);
    }
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the escape at line[i] (a backslash) and moves i past it.
char readEscape(std::string_view line, std::size_t& i, const Context& ctx)
{
    const std::size_t column = i + 1;
    if (i + 1 < line.size()) {
        const char c = line[i + 1];
        if (c == '\\' || c == '"') {
            i += 2;
            return c;
        }
        // Both digits must lie inside the line; an \x cut short falls through to the error below.
        if (c == 'x' && i + 3 < line.size()) {
            const int high = hexDigit(line[i + 2]), low = hexDigit(line[i + 3]);
            if (high >= 0 && low >= 0) {
                i += 4;
                return static_cast<char>(high * 16 + low);
            }
        }
    }
    ctx.fail("bad escape sequence at column " + std::to_string(column) +
             " (the escapes are \\\\, \\\" and \\x followed by two hex digits)");
}

// Reads a name from line[i] up to the first unescaped `stop`; unescaped blanks at either end are
// not part of it. Returns the index of `stop`, npos when the line ends first.
std::size_t readName(std::string_view line, std::size_t i, char stop, std::string& out, const Context& ctx)
{
    i = skipBlanks(line, i);
    // Length of out up to its last character that is not an unescaped blank. Inner blanks survive
    // and trailing ones are cut: "a b  =" collects "a b  " with keep at 3 and yields "a b".
    std::size_t keep = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == stop) {
            out.resize(keep);
            return i;
        }
        if (c == '\\') {
            out += readEscape(line, i, ctx);
            // An escaped character always counts, even a blank, so a name ending in \x20 keeps
            // that space. An escaped stop character is consumed here too and so never ends the
            // name.
            keep = out.size();
            continue;
        }
        out += c;
        if (!isBlank(c)) keep = out.size();
        ++i;
    }
    return npos;
}

std::string readValue(std::string_view line, std::size_t i, const Context& ctx)
{
    i = skipBlanks(line, i);
    if (i == line.size()) ctx.fail("the value after '=' is missing (a zero-length value is written \"\")");
    std::string out;
    if (line[i] == '"') {
        ++i;
        for (;;) {
            // Tested at the top of each round because both a plain character and an escape can
            // move i to the end of the line.
            if (i == line.size()) ctx.fail("the quoted value has no closing '\"' (truncated line?)");
            const char c = line[i];
            if (c == '"') break;
            if (c == '\\') {
                out += readEscape(line, i, ctx);
            } else {
                out += c;
                ++i;
            }
        }
        if (!restIsEmpty(line, i + 1))
            ctx.fail("unexpected text after the closing '\"' at column " + std::to_string(i + 2));
        return out;
    }
    bool negative = false;
    std::size_t j = i;
    if (line[j] == '-') {
        negative = true;
        ++j;
    }
    const std::size_t digits = j;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    while (j < line.size() && line[j] >= '0' && line[j] <= '9') {
        // Once the magnitude has passed 2^31 it is no longer updated, so a long run of digits
        // cannot overflow the 64 bits. The digits are still consumed, so that text after them is
        // reported as such before the range is.
        if (!tooLarge) {
            magnitude = magnitude * 10 + static_cast<unsigned>(line[j] - '0');
            tooLarge = magnitude > 2147483648u;
        }
        ++j;
    }
    // No digits at all, as in "-" or "abc", ends up here, as does "12x", where text follows the
    // number.
    if (j == digits || !restIsEmpty(line, j))
        ctx.fail("the value is neither a quoted string (\"...\") nor a decimal integer");
    // tooLarge still lets 2147483648 through, which is valid only with a minus sign; the second
    // test refuses it without one.
    if (tooLarge || (!negative && magnitude > 2147483647u))
        ctx.fail("the integer does not fit in 32 bits (-2147483648 to 2147483647)");
    // Negating in 64 bits matters for -2147483648, whose magnitude has no positive 32-bit
    // counterpart.
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return encodeInteger(static_cast<std::int32_t>(value));
}

// Raises unless the line holds text only: tabs, printable ASCII and well-formed UTF-8.
void checkText(std::string_view line, const Context& ctx)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c >= 0x20 && c < 0x7F)) continue;
        if (c >= 0x80) {
            if (std::size_t n = utf8Sequence(line, i); n > 0) {
                i += n - 1;
                continue;
            }
        }
        std::string hex;
        appendHex(hex, c);
        // substr(1) drops the backslash that appendHex writes, so the message shows x07 rather
        // than \x07.
        ctx.fail("byte " + hex.substr(1) + " at column " + std::to_string(i + 1) +
                 " is not text (binary data, or a damaged file)");
    }
}

}  // namespace

const Keys* ProfileData::application(std::string_view name) const
{
    auto found = applications_.find(name);
    return found == applications_.end() ? nullptr : &found->second;
}

// Null means that the application or the key is absent; a zero-length value gives a pointer to an
// empty string. The pointer leads into the map and is good until that key is erased or the data
// destroyed.
const std::string* ProfileData::value(std::string_view app, std::string_view key) const
{
    const Keys* keys = application(app);
    if (!keys) return nullptr;
    auto found = keys->find(key);
    return found == keys->end() ? nullptr : &found->second;
}

bool ProfileData::write(std::string_view app, std::string_view key, std::string_view value)
{
    auto appIt = applications_.find(app);
    // The new application gets its key a few lines below, so it does not stay empty.
    if (appIt == applications_.end()) appIt = applications_.emplace(std::string(app), Keys{}).first;
    Keys& keys = appIt->second;
    auto keyIt = keys.find(key);
    if (keyIt == keys.end()) {
        keys.emplace(std::string(key), std::string(value));
        return true;
    }
    if (keyIt->second == value) return false;
    keyIt->second.assign(value);
    return true;
}

bool ProfileData::eraseKey(std::string_view app, std::string_view key)
{
    auto appIt = applications_.find(app);
    if (appIt == applications_.end()) return false;
    auto keyIt = appIt->second.find(key);
    if (keyIt == appIt->second.end()) return false;
    appIt->second.erase(keyIt);
    // Losing its last key removes the application too, which keeps data equal to what parse would
    // build.
    if (appIt->second.empty()) applications_.erase(appIt);
    return true;
}

bool ProfileData::eraseApplication(std::string_view app)
{
    auto appIt = applications_.find(app);
    if (appIt == applications_.end()) return false;
    applications_.erase(appIt);
    return true;
}

ProfileData parse(std::string_view text, std::string_view fileName)
{
    if (text.size() > maxProfileSize)
        throw IAccessError("Profile file \"" + std::string(fileName) + "\" is " + std::to_string(text.size()) +
                           " bytes long, more than the limit of " + std::to_string(maxProfileSize >> 20) + " MiB");
    ProfileData data;
    Context ctx{fileName, 0};
    std::size_t pos = 0;
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;  // a byte-order mark that an editor added
    // Points into the map while lines are read; std::map nodes do not move when further
    // applications are inserted.
    Keys* current = nullptr;
    while (pos < text.size()) {
        ++ctx.line;
        const std::size_t end = text.find('\n', pos);
        // A file cut off in the middle of a line is caught here, even if what is left of the line
        // would parse.
        if (end == npos) ctx.fail("the last line does not end with a newline (truncated file?)");
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Lines ending in CR LF are accepted. The CR has to go before checkText, which refuses
        // control characters other than tab.
        if (line.ends_with('\r')) line.remove_suffix(1);
        checkText(line, ctx);
        std::size_t i = skipBlanks(line, 0);
        if (i == line.size() || line[i] == ';' || line[i] == '#') continue;
        std::string name;
        if (line[i] == '[') {
            const std::size_t close = readName(line, i + 1, ']', name, ctx);
            if (close == npos) ctx.fail("the application name has no closing ']'");
            if (!restIsEmpty(line, close + 1))
                ctx.fail("unexpected text after ']' at column " + std::to_string(close + 2));
            // A heading that appears again continues the same application, so its keys are merged
            // and a key repeated across the two parts is found as a duplicate below.
            current = &data.applications_[name];
            continue;
        }
        const std::size_t equals = readName(line, i, '=', name, ctx);
        if (equals == npos) ctx.fail("the line is neither [application], key=value, a comment nor blank (no '=')");
        if (!current) ctx.fail("key \"" + displayText(name) + "\" comes before the first [application] line");
        std::string value = readValue(line, equals + 1, ctx);
        // Must precede emplace, which would silently keep the first value.
        if (current->contains(name)) ctx.fail("key \"" + displayText(name) + "\" appears twice in its application");
        current->emplace(std::move(name), std::move(value));
    }
    // Headings with no keys under them created empty entries above; dropping them at the end lets
    // a later heading of the same name still add keys.
    std::erase_if(data.applications_, [](const auto& app) { return app.second.empty(); });
    return data;
}

std::string serialize(const ProfileData& data)
{
    std::string out =
        "; Nimbra GL profile. [application] lines, then key=value lines. A value is a decimal\n"
        "; 32-bit integer (stored as 4 bytes, little-endian) or a \"quoted string\" of bytes;\n"
        "; escapes: \\\\ \\\" \\xHH.\n";
    for (const auto& [app, keys] : data.applications()) {
        out += "\n[";
        appendEscaped(out, app, Field::name);
        out += "]\n";
        for (const auto& [key, value] : keys) {
            appendEscaped(out, key, Field::name);
            out += '=';
            std::string quoted = "\"";
            const bool hex = appendEscaped(quoted, value, Field::string);
            // The bytes 02 00 00 00 need \x escapes and are written as 2, while "abcd" stays a
            // quoted string even if it was stored as the integer 1684234849. Either form reads
            // back as the same four bytes.
            if (value.size() == 4 && hex) {
                out += std::to_string(decodeInteger(value));
            } else {
                out += quoted;
                out += '"';
            }
            out += '\n';
        }
    }
    return out;
}

std::string displayText(std::string_view bytes)
{
    std::string out;
    // The limit counts bytes before escaping, so the result can be longer than 200. A UTF-8
    // sequence split by the cut is shown as \x escapes.
    appendEscaped(out, bytes.substr(0, 200), Field::string);
    if (bytes.size() > 200) out += "...";
    return out;
}

std::string encodeInteger(std::int32_t value)
{
    // Unsigned bits make the shifts independent of the sign and of the machine's byte order: 258
    // gives 02 01 00 00, and -1 gives four FF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    std::string out(4, '\0');
    for (std::size_t k = 0; k < 4; ++k) out[k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
    return out;
}

std::int32_t decodeInteger(std::string_view fourBytes)
{
    std::uint32_t bits = 0;
    // A shorter view leaves the missing high bytes zero, and bytes past the fourth are ignored.
    // The cast to unsigned char below stops a byte of 0x80 or more from spreading its sign into
    // the higher bits.
    for (std::size_t k = 0; k < 4 && k < fourBytes.size(); ++k)
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(fourBytes[k])) << (8 * k);
    return static_cast<std::int32_t>(bits);
}

}  // namespace nimgl::profile
