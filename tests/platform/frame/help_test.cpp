// Help: the help file format, finding the file, the help frame and F1.
#include "tests/platform/frame/frame_fixture.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/controls/imultilineedit.hpp"
#include "platform/frame/ihelpwindow.hpp"
#include "platform/resource/iapplication.hpp"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

// Follows help from the text file to the F1 key: parsing, finding the file, showing a panel, and
// handing the focus back. The parser tests need no window; those on HelpInstance write their own
// help file into a private folder. The file must be there before an IHelpWindow is constructed,
// since the constructor is what looks for it, reads it and throws. This sample is shared, and the
// expected texts further down follow from its two panels, so they change together.
const char* const sample =
    "NIMGL-HELP 1\n# comment\n.panel 1 Using Nimbra GL\nFirst paragraph,\n  on two lines.\n\n"
    "Second.\n.panel 7 Other\n\tTabbed text\n";

TEST(HelpFiles, PanelsHoldTitlesAndParagraphs)
{
    HelpFile file = HelpFile::parse(sample);
    ASSERT_EQ(file.panelCount(), 2u);
    const HelpPanel* one = file.panel(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, "Using Nimbra GL");
    ASSERT_EQ(one->paragraphs.size(), 2u);
    // Lines of one paragraph are joined with a single space, whatever their indentation; a blank
    // line starts the next paragraph.
    EXPECT_EQ(one->paragraphs[0], "First paragraph, on two lines.");
    EXPECT_EQ(one->paragraphs[1], "Second.");
    EXPECT_EQ(file.panel(7)->paragraphs.at(0), "Tabbed text");
    // An id the file lacks gives null and no exception, so callers have to check the pointer.
    EXPECT_FALSE(file.panel(2));
}

TEST(HelpFiles, DamagedFilesGiveNoHelp)
{
    // Each text breaks one rule. Ids end at 65535, so 65536 is just too large; C0 AF is a longer
    // than necessary encoding of a slash, and E2 82 lacks its third byte. The text with the NUL
    // needs an explicit length, or the string would end there: 13 + 11 bytes of lines, the x and
    // the NUL make 26. The last one exceeds maxBytes by its two header lines.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no signature", ".panel 1 A\ntext\n"},
        {"other signature", "NIMGL-HELP 2\n.panel 1 A\n"},
        {"no panel", "NIMGL-HELP 1\n# nothing\n"},
        {"text before a panel", "NIMGL-HELP 1\nstray\n.panel 1 A\n"},
        {"panel without id", "NIMGL-HELP 1\n.panel Title\n"},
        {"panel id 0", "NIMGL-HELP 1\n.panel 0 Title\n"},
        {"panel id too large", "NIMGL-HELP 1\n.panel 65536 Title\n"},
        {"panel id with letters", "NIMGL-HELP 1\n.panel 12ab Title\n"},
        {"panel without title", "NIMGL-HELP 1\n.panel 3 \n"},
        {"panel twice", "NIMGL-HELP 1\n.panel 3 A\n.panel 3 B\n"},
        {"control character", std::string("NIMGL-HELP 1\n.panel 1 A\nx\x01y\n")},
        {"NUL byte", std::string("NIMGL-HELP 1\n.panel 1 A\nx\0y\n", 26)},
        {"bad UTF-8", "NIMGL-HELP 1\n.panel 1 A\n\xc3\x28\n"},
        {"overlong UTF-8", "NIMGL-HELP 1\n.panel 1 A\n\xc0\xaf\n"},
        {"cut UTF-8", "NIMGL-HELP 1\n.panel 1 A\n\xe2\x82"},
        {"too large", "NIMGL-HELP 1\n.panel 1 A\n" + std::string(HelpFile::maxBytes, 'x')},
    };
    for (const auto& [what, text] : cases) EXPECT_THROW(HelpFile::parse(text), IAccessError) << what;
}

TEST(HelpFiles, TheProgramsHelpFileExplainsTheConfigurationWindow)
{
    HelpFile file = HelpFile::read(NIMGL_SOURCE_DIR "/resources/help/NIMGL.HLP");
    const HelpPanel* one = file.panel(1);
    ASSERT_TRUE(one);
    std::string all;
    // The newline keeps a phrase from matching across the end of one paragraph and the start of
    // the next.
    for (const IString& p : one->paragraphs) all += p.str() + "\n";
    for (const char* phrase : {"\" << Inactive >>\"", "preview", "Settings", "Test", "Help", "\"Undo\"", "\"Default\"",
                               "DIVE", "\"Reposition\"", "\"Scale\"", "30 seconds", "locked"})
        EXPECT_NE(all.find(phrase), std::string::npos) << phrase;
}

// A private working directory and HELP for each case.
class HelpInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // The process id keeps test programs running side by side out of each other's folders.
        folder = fs::temp_directory_path() / ("nimgl-help-" + std::to_string(getpid()));
        fs::create_directories(folder / "cwd");
        fs::create_directories(folder / "share");
        fs::current_path(folder / "cwd");
        // A HELP value from the environment or an earlier test could otherwise supply a file where
        // none is expected.
        unsetenv("HELP");
    }
    // Leaves the folder before removing it, so that the process is not left in a directory that no
    // longer exists.
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    // A relative path lands in the private working directory. The stream is a temporary, so the
    // file is flushed and closed when the statement ends and can be read straight away.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    IHelpWindow::Settings settings()
    {
        IHelpWindow::Settings s;
        s.setTitle("Nimbra Help").setHelpTable(1280).addLibraries("NIMGL.HLP");
        return s;
    }
    fs::path previous, folder;
};

// Builds the situation up step by step, so the order of the statements matters: no file, a search
// path without one, a file along HELP, then one in the working directory that takes precedence.
TEST_F(HelpInstance, TheFileIsFoundInTheWorkingDirectoryThenAlongHelp)
{
    EXPECT_THROW(IHelpWindow(settings(), nullptr), IAccessError);
    // HELP is a list separated by colons. Its first entry does not exist and must be passed over
    // without ending the search.
    setenv("HELP", (folder / "nothing").string().append(":").append((folder / "share").string()).c_str(), 1);
    EXPECT_THROW(IHelpWindow(settings(), nullptr), IAccessError);
    write(folder / "share" / "NIMGL.HLP", sample);
    EXPECT_EQ(IHelpWindow(settings(), nullptr).fileName(), (folder / "share" / "NIMGL.HLP").string());
    write("NIMGL.HLP", sample);
    EXPECT_EQ(IHelpWindow(settings(), nullptr).fileName(), "NIMGL.HLP");
    // The intact copy along HELP is still there: a damaged file found first is an error, not a
    // reason to search on.
    write("NIMGL.HLP", "damaged");
    EXPECT_THROW(IHelpWindow(settings(), nullptr), IAccessError);
}

TEST_F(HelpInstance, ShowingAPanelOpensTheHelpFrameWithItsText)
{
    write("NIMGL.HLP", sample);
    IHelpWindow help(settings(), nullptr);
    help.show(1);
    ASSERT_TRUE(help.frame());
    EXPECT_EQ(help.frame()->title(), "Nimbra Help");
    EXPECT_TRUE(help.frame()->isVisible());
    ASSERT_TRUE(help.view());
    EXPECT_TRUE(help.view()->isReadOnly());
    EXPECT_TRUE(help.view()->isWordWrap());
    // The view shows the title and then the paragraphs, with a blank line between each of them.
    EXPECT_EQ(help.view()->text(), "Using Nimbra GL\n\nFirst paragraph, on two lines.\n\nSecond.");
    help.show(7);  // the same frame, the other text
    EXPECT_EQ(help.view()->text(), "Other\n\nTabbed text");
}

struct Recording : IHelpHandler {
    std::vector<unsigned long> errors, items;
    IHelpWindow* help = nullptr;
    // Shows panel 7 itself and returns true, so the view's text proves that the handler's choice
    // stood. The help pointer must be set before the first F1.
    bool subitemNotFound(IHelpSubitemNotFoundEvent& event) override
    {
        items.push_back(event.itemId());
        help->show(7);
        return true;
    }
    bool helpError(IHelpErrorEvent& event) override
    {
        errors.push_back(event.errorId());
        return true;
    }
};

TEST_F(HelpInstance, F1AsksTheHandlerForAnItemTheHelpTableLacksAndMissingPanelsAreErrors)
{
    IApplication::current().setUserResourceLibrary("nimgl");  // help table 1280: window 16, item 1024
    write("NIMGL.HLP", sample);
    // The id 16 has to match the window in the help table; the pane's 5556 is deliberately not an
    // item there.
    IFrameWindow frame(16, "Nimbra GL 97c", decorated, nullptr, nullptr, IRectangle(100, 100, 400, 300));
    auto* pane = new ICanvas(5556, &frame, &frame);
    pane->setAutoDeleteObject();
    frame.setClient(pane);
    IHelpWindow help(settings(), &frame);
    // Asked for a child, the lookup still finds the help window that was attached to its frame.
    EXPECT_EQ(IHelpWindow::helpWindow(pane), &help);
    Recording handler;
    handler.help = &help;
    handler.handleEventsFor(&frame);

    // The item reported comes from the window with the focus, hence 5556 below although the key is
    // sent to the frame.
    pane->setFocus();
    frame.sendEvent(WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F1));
    EXPECT_EQ(handler.items, std::vector<unsigned long>{5556});
    ASSERT_TRUE(help.view());
    EXPECT_EQ(help.view()->text(), "Other\n\nTabbed text");

    handler.stopHandlingEventsFor(&frame);
    frame.sendEvent(WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F1));
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // panel 1's title.
    EXPECT_EQ(help.view()->text().str().rfind("Using Nimbra GL", 0), 0u);  // unhandled: the extended panel

    handler.handleEventsFor(&frame);
    // The sample has no panel 42, so the handler, which is registered again by now, hears of an
    // error and not of a missing item.
    help.show(42);
    EXPECT_EQ(handler.errors, std::vector<unsigned long>{HMERR_PANEL_NOT_FOUND});
}

TEST_F(HelpInstance, ClosingTheHelpFrameFromItsSystemMenuGivesTheFocusBackAndLeavesNoWindow)
{
    write("NIMGL.HLP", sample);
    ServerGrab grab;
    FocusedOwner owner;
    ASSERT_TRUE(owner.ready);
    // Counted with the owner already on the screen, so the difference is the help frame alone.
    const int before = ownTopLevels();
    IHelpWindow help(settings(), owner.frame.get());
    help.show(1);
    ASSERT_TRUE(help.frame());
    ASSERT_TRUE(wintest::waitViewable(help.frame()->handle()));
    EXPECT_TRUE(runUntil([&] { return hasFocus(help.view()->handle()); })) << "the help text has the focus";
    EXPECT_EQ(ownTopLevels(), before + 1);

    // The same command the system menu issues, with the menu as its source. It is sent, so the
    // frame must already be gone on the next line.
    help.frame()->sendEvent(WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    EXPECT_FALSE(help.frame());
    // The focus change comes back from the X server later, so it is waited for while events are
    // processed.
    EXPECT_TRUE(runUntil([&] { return hasFocus(owner.focusWindow()); }));
    EXPECT_TRUE(owner.frame->isActive());
    EXPECT_EQ(ownTopLevels(), before);
}

}  // namespace
