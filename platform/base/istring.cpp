/*
 * Parses leading decimal digits with strtol and lowers case byte by byte, so multibyte characters
 * get no special treatment.
 */
#include "platform/base/istring.hpp"

#include <cctype>
#include <cstdlib>

long IString::asInt() const { return std::strtol(text_.c_str(), nullptr, 10); }

IString IString::lowerCase() const
{
    std::string out = text_;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return IString(std::move(out));
}
