/*
 * Finds help files on disk and turns their text into panels keyed by id. read gathers the bytes up
 * to a limit and hands them to parse, which checks size and encoding first and then walks the
 * lines once, filling the current panel and paragraph. A fault leaves as IAccessError, so the
 * caller gets a complete HelpFile or none. find yields just a path and does not look at the
 * content.
 */
#include "platform/frame/help_file.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/iexception.hpp"

namespace {

constexpr std::string_view signature = "NIMGL-HELP 1";
constexpr std::string_view panelWord = ".panel ";

[[noreturn]] void fault(std::size_t line, const std::string& what)
{
    throw IAccessError("help file line " + std::to_string(line) + ": " + what);
}

// The top bits of the first byte give the length, and each following byte adds six bits. E2 82 AC
// has length 3: 2, then 0x82, then 0x20AC, which is at least 0x800 and so passes. C0 80 yields 0,
// below the least value for two bytes, and is refused.
bool validUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Length 0 is a byte that cannot start a character; the second test catches a character
        // cut off at the end.
        if (length == 0 || i + length > s.size()) return false;
        unsigned long code = length == 1 ? c : c & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next >> 6) != 2) return false;
            code = code << 6 | (next & 0x3f);
        }
        static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;  // overlong forms and surrogates
        i += length;
    }
    return true;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

HelpFile HelpFile::parse(std::string_view text)
{
    if (text.size() > maxBytes) fault(0, "larger than " + std::to_string(maxBytes) + " bytes");
    if (!validUtf8(text)) fault(0, "not UTF-8 text");
    HelpFile file;
    // Points into the map, whose elements stay in place when further panels are inserted.
    HelpPanel* panel = nullptr;
    std::string paragraph;
    // Called at an empty line, at a new panel and at the end of the text. An empty paragraph adds
    // nothing, so several empty lines in a row act as one.
    auto endParagraph = [&] {
        if (panel && !paragraph.empty()) panel->paragraphs.push_back(IString(std::move(paragraph)));
        paragraph.clear();
    };
    std::size_t number = 0;
    // The test for number 0 lets an empty text through once, so that it fails for its missing
    // signature.
    while (!text.empty() || number == 0) {
        std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // Must come before the control character check, which would refuse the carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) {
            if (c == '\t')
                c = ' ';
            else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                fault(number, "a control character");
        }
        if (number == 1) {
            if (trim(line) != signature) fault(number, "not a help file (no signature)");
            continue;
        }
        // Just a '#' in the first column makes a comment; it does not end the paragraph around it.
        if (!line.empty() && line[0] == '#') continue;
        if (line.compare(0, panelWord.size(), panelWord) == 0) {
            endParagraph();
            std::string_view rest = trim(std::string_view(line).substr(panelWord.size()));
            std::size_t digits = 0;
            unsigned long id = 0;
            // "12 Title" gives id 12, while "12Title" is refused because no blank follows the
            // digits. Stopping after six digits keeps the number small; a seventh digit then fails
            // that same test for a blank.
            while (digits < rest.size() && digits < 6 && rest[digits] >= '0' && rest[digits] <= '9')
                id = id * 10 + unsigned(rest[digits++] - '0');
            std::string_view title = trim(rest.substr(digits));
            if (digits == 0 || id == 0 || id > 0xffff || (digits < rest.size() && rest[digits] != ' '))
                fault(number, "a panel needs an id of 1 to 65535");
            if (title.empty()) fault(number, "a panel needs a title");
            if (file.panels_.count(id)) fault(number, "panel " + std::to_string(id) + " comes twice");
            panel = &file.panels_[id];
            panel->id = id;
            panel->title = IString(title);
            continue;
        }
        std::string_view words = trim(line);
        if (words.empty()) {
            endParagraph();
            continue;
        }
        if (!panel) fault(number, "text before the first panel");
        if (!paragraph.empty()) paragraph += ' ';
        paragraph += words;
    }
    endParagraph();
    if (file.panels_.empty()) fault(number, "no panel");
    return file;
}

HelpFile HelpFile::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IAccessError("the help file " + path + " cannot be opened");
    std::string text;
    char buffer[8192];
    // The last block usually fills the buffer only partly and makes read fail, so gcount decides
    // whether bytes are still to be added.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > maxBytes) throw IAccessError("the help file " + path + " is too large");
    }
    if (in.bad()) throw IAccessError("the help file " + path + " cannot be read");
    return parse(text);
}

std::string HelpFile::find(const std::string& name)
{
    if (name.empty()) return {};
    if (isFile(name)) return name;
    // A name with a slash is a path already and is not looked for along HELP.
    if (name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("HELP");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        std::size_t end = folders.find(':');
        std::string folder(folders.substr(0, end));
        folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
        // Empty entries, as in "a::b", are skipped; they do not stand for the current directory.
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        std::string candidate = folder + name;
        if (isFile(candidate)) return candidate;
    }
    return {};
}

const HelpPanel* HelpFile::panel(unsigned long id) const
{
    auto it = panels_.find(id);
    return it == panels_.end() ? nullptr : &it->second;
}
