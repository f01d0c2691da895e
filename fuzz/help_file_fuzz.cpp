// The help file parser on arbitrary bytes: a panel list or IAccessError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/iexception.hpp"
#include "platform/frame/help_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        HelpFile file = HelpFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        for (unsigned long id = 0; id < 8; ++id)
            if (const HelpPanel* panel = file.panel(id))
                for (const IString& paragraph : panel->paragraphs) (void)paragraph.length();
    } catch (const IAccessError&) {
    }
    return 0;
}
