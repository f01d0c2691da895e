// Notebooks: pages turned by tabs and keys, automatic page size and the minimum size.
#include "platform/controls/inotebook.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/controls/icombobox.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/controls/imultilineedit.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/frame/dialog_template.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

// Three pages in plain, different colours, so that one pixel tells which page is showing. The
// greatest minimum width (230) and the greatest minimum height (110) belong to different pages, so
// a size taken from a single page would not do for all of them.
class Notebook : public ControlTest {
protected:
    void SetUp() override
    {
        // The notebook is built on top, so the base fixture has to be set up first.
        ControlTest::SetUp();
        notebook = new INotebook(256, top.get(), top.get(), IRectangle(10, 10, 290, 190));
        notebook->setAutoDeleteObject();
        const struct {
            const char* tab;
            IColor color;
            ISize minimum;
        } pages[] = {{"Settings", IColor(IColor::red), ISize(120, 60)},
                     {"DIVE", IColor(IColor::green), ISize(230, 40)},
                     {"Help", IColor(IColor::blue), ISize(80, 110)}};
        for (const auto& p : pages) {
            auto* page = new ICanvas(64, notebook, notebook);
            page->setAutoDeleteObject();
            page->setBackgroundColor(p.color);
            page->setMinimumSize(p.minimum);
            // handles and canvases grow together: the same index means the same page in both.
            handles.push_back(notebook->addLastPage(INotebook::PageSettings(p.tab, IString(p.tab) + " page"), page));
            canvases.push_back(page);
        }
        // Drops what was recorded while the pages were added, so a test sees the messages of its
        // own actions.
        wintest::Recorder::clear();
    }
    // Takes a new snapshot on each call, which lets runUntil poll it until the page has been
    // painted.
    IColor pageCentre()
    {
        pixels::Snapshot shot(notebook->handle());
        return shot.at(notebook->pageRect().center());
    }
    // Not deleted by the fixture: setAutoDeleteObject ties the object's life to its window.
    INotebook* notebook = nullptr;
    std::vector<INotebook::IPageHandle> handles;
    std::vector<ICanvas*> canvases;
};

TEST_F(Notebook, TheClickedTabShowsItsPageSizedToThePageArea)
{
    EXPECT_EQ(notebook->topPage(), handles[0]);
    EXPECT_EQ(canvases[0]->rect(), notebook->pageRect());
    ASSERT_TRUE(wintest::runUntil([&] { return pageCentre() == IColor(IColor::red); }));

    // The tab's rectangle is in the notebook's own coordinates, as clickAt expects along with the
    // notebook's handle.
    clickAt(notebook->handle(), notebook->tabRect(handles[2]).center());
    ASSERT_TRUE(wintest::runUntil([&] { return notebook->topPage() == handles[2]; }));
    EXPECT_TRUE(canvases[2]->isVisible());
    EXPECT_FALSE(canvases[0]->isVisible());
    EXPECT_EQ(canvases[2]->rect(), notebook->pageRect());
    ASSERT_TRUE(wintest::runUntil([&] { return pageCentre() == IColor(IColor::blue); }));
    // Stops the test here if nothing arrived, since back() on an empty list is undefined.
    ASSERT_FALSE(received(WM_CONTROL).empty());
    EXPECT_EQ(SHORT2FROMMP(received(WM_CONTROL).back().mp1), BKN_PAGESELECTED);

    // The focused notebook turns with Left and Right; Ctrl+Page Up/Down as well.
    EXPECT_TRUE(notebook->hasFocus());
    // From the third page Left goes to the second, and Ctrl+Page Up below goes on to the first.
    typeKey(XK_Left);
    ASSERT_TRUE(wintest::runUntil([&] { return notebook->topPage() == handles[1]; }));
    Display* display = platformDisplay();
    KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
    // Control is pressed and released by hand around typeKey. Without the release it would stay
    // down on the server and change the meaning of later keys.
    XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
    typeKey(XK_Prior);
    XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(wintest::runUntil([&] { return notebook->topPage() == handles[0]; }));
    ASSERT_TRUE(wintest::runUntil([&] { return pageCentre() == IColor(IColor::red); }));
}

TEST_F(Notebook, TheMinimumSizeHoldsTheLargestPageAndAWrapperSharesThePages)
{
    ISize minimum = notebook->minimumSize();
    // At exactly the minimum size, each page in turn must still be given an area of at least 230
    // by 110.
    notebook->sizeTo(minimum);
    for (INotebook::IPageHandle page : handles) {
        notebook->turnToPage(page);
        IRectangle area = notebook->pageRect();
        EXPECT_GE(area.width(), 230);
        EXPECT_GE(area.height(), 110);
    }
    // 230 comes from the second page and 110 from the third, so the minimum is that of an imagined
    // page combining both.
    EXPECT_EQ(minimum, notebook->sizeForPage(ISize(230, 110)));

    // Built from an id and a parent alone, the object attaches to the existing window instead of
    // making one. Pages, top page and font are therefore shared in both directions, and an id
    // without a window, as 999 below, throws.
    INotebook wrapper(256, top.get());
    EXPECT_EQ(wrapper.totalPages(), 3u);
    wrapper.turnToPage(handles[1]);
    EXPECT_EQ(notebook->topPage(), handles[1]);
    EXPECT_EQ(wrapper.minimumSize(), minimum);
    EXPECT_THROW(INotebook(999, top.get()), IInvalidParameter);
    wrapper.setFont(IFont("WarpSans", 12));
    EXPECT_EQ(notebook->font().pointSize(), 12);
}

}  // namespace

namespace {

using TemplateControls = ControlTest;

TEST_F(TemplateControls, EachClassNameMakesItsControlAndTheNotebookCanBeWrapped)
{
    struct Case {
        const char* className;
        std::function<bool(IWindow*)> isKind;
    };
    // The notebook has to stay first: it gets id 256, which the wrapper after the loop looks up.
    // The other classes take 257 to 261.
    const Case cases[] = {
        {"WC_NOTEBOOK", [](IWindow* w) { return dynamic_cast<INotebook*>(w) != nullptr; }},
        {"WC_SPINBUTTON", [](IWindow* w) { return dynamic_cast<INumericSpinButton*>(w) != nullptr; }},
        {"WC_ENTRYFIELD", [](IWindow* w) { return dynamic_cast<IEntryField*>(w) != nullptr; }},
        {"WC_COMBOBOX", [](IWindow* w) { return dynamic_cast<IComboBox*>(w) != nullptr; }},
        {"WC_LISTBOX", [](IWindow* w) { return dynamic_cast<IListBox*>(w) != nullptr; }},
        {"WC_MLE", [](IWindow* w) { return dynamic_cast<IMultiLineEdit*>(w) != nullptr; }},
    };
    ULONG id = 256;
    for (const Case& c : cases) {
        DialogItem item;
        item.className = c.className;
        item.id = id++;
        item.style = WS_VISIBLE | WS_TABSTOP;
        IWindow* made = createDialogControl(DialogControl{item, top.get(), top.get(), IRectangle(0, 0, 100, 50)});
        // The assertion ends the test on null, as the lines after it use the pointer.
        ASSERT_NE(made, nullptr) << c.className;
        EXPECT_TRUE(c.isKind(made)) << c.className;
        // The made controls are not deleted by the test, so each must delete itself with its
        // window.
        EXPECT_TRUE(made->isAutoDeleteObject());
        EXPECT_EQ(made->id(), item.id);
    }
    INotebook wrapper(256, top.get());
    auto* page = new ICanvas(64, &wrapper, &wrapper);
    page->setAutoDeleteObject();
    wrapper.addLastPage(INotebook::PageSettings("Settings", "Settings"), page);
    // The page went in through the wrapper, but the count is read from the object found by the
    // window's handle. A count of 1 shows that both see the same pages.
    EXPECT_EQ(dynamic_cast<INotebook*>(IWindow::windowWithHandle(wrapper.handle()))->totalPages(), 1u);
}

}  // namespace
