// Help files: panels of text in a plain format of our own.
//
//     NIMGL-HELP 1
//     # a comment line
//     .panel 1 Using Nimbra GL
//     A paragraph runs over one or more lines;
//     its lines are joined with blanks.
//
//     An empty line ends a paragraph.
//     .panel 2 Another panel
//
// The first line is the signature. ".panel ID TITLE" starts a panel: ID 1 to 65535, each once, and
// a title that is not empty. Text is UTF-8; tabs count as blanks, other control characters are
// refused. A help file is outside bytes: anything else gives no help (IAccessError), never a crash.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/istring.hpp"

struct HelpPanel {
    unsigned long id = 0;
    IString title;
    std::vector<IString> paragraphs;
};

class HelpFile {
public:
    // Raises IAccessError with the line of the first fault.
    static HelpFile parse(std::string_view text);
    // Reads and parses a file; IAccessError when it cannot be read, is larger than maxBytes or is damaged.
    static HelpFile read(const std::string& path);
    // The file of that name in the current directory, else the first along $HELP (folders
    // separated by colons); empty when none is found.
    static std::string find(const std::string& name);

    static constexpr std::size_t maxBytes = 1 << 20;

    // Null when the file has no such panel.
    const HelpPanel* panel(unsigned long id) const;
    std::size_t panelCount() const { return panels_.size(); }

private:
    std::map<unsigned long, HelpPanel> panels_;
};
