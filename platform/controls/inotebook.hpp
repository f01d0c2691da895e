// The class library's notebook, in the tabbed-dialog look: major tabs along the top, one page
// shown below them in a raised frame, and the page's status text at the frame's bottom. A click
// on a tab, Left and Right on the focused notebook, and Ctrl+Page Up/Down from anywhere inside it
// turn the pages; the owner gets BKN_PAGESELECTED. Pages added with automatic page size are
// sized to the page area, now and whenever the notebook's size changes.
//
// Traps:
// - INotebook(id, dialog) wraps the notebook control that a dialog template made: a second
//   object for the same window, sharing the pages of the first. Calls on it reach that window;
//   once the window is gone they throw IInvalidRequest.
// - setFont here hides IControl::setFont, so that a wrapper gives the font to the window's own
//   object: call it through an INotebook.
#pragma once
#include <vector>

#include "platform/controls/icontrol.hpp"

constexpr ULONG BKS_MAJORTABTOP = 0x0040;
constexpr ULONG BKS_TABBEDDIALOG = 0x0800;
constexpr USHORT BKN_PAGESELECTED = 130;

class INotebook : public IControl {
public:
    using IPageHandle = unsigned long;  // 0: no page

    class PageSettings {
    public:
        enum Attribute : unsigned { noAttribute = 0, autoPageSize = 1, statusTextOn = 2, majorTab = 4, minorTab = 8 };
        PageSettings(unsigned attributes = noAttribute) : attributes_(attributes) {}
        PageSettings(const IString& tabText, const IString& statusText = IString(),
                     unsigned attributes = autoPageSize | statusTextOn | majorTab)
            : tabText_(tabText), statusText_(statusText), attributes_(attributes)
        {
        }
        const IString& tabText() const { return tabText_; }
        const IString& statusText() const { return statusText_; }
        PageSettings& setTabText(const IString& text)
        {
            tabText_ = text;
            return *this;
        }
        PageSettings& setStatusText(const IString& text)
        {
            statusText_ = text;
            return *this;
        }
        unsigned attributes() const { return attributes_; }
        bool isAutoSize() const { return attributes_ & autoPageSize; }
        bool isStatusTextOn() const { return attributes_ & statusTextOn; }

    private:
        IString tabText_;
        IString statusText_;
        unsigned attributes_;
    };

    static constexpr ULONG classDefaultStyle = WS_VISIBLE | WS_TABSTOP | BKS_MAJORTABTOP | BKS_TABBEDDIALOG;

    INotebook(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
              ULONG style = classDefaultStyle);
    // The notebook control with that id among the dialog's children; IInvalidParameter when
    // there is none.
    INotebook(unsigned long id, IWindow* dialog);

    // The window becomes the page (it should be a child of the notebook). The first page added
    // is the top page; the others are hidden until turned to.
    IPageHandle addLastPage(const PageSettings& settings, IWindow* window = nullptr);
    IPageHandle addFirstPage(const PageSettings& settings, IWindow* window = nullptr);
    INotebook& removePage(IPageHandle page);
    INotebook& removeAllPages();
    unsigned long totalPages() const;
    IPageHandle firstPage() const;
    IPageHandle lastPage() const;
    IPageHandle nextPage(IPageHandle page) const;      // 0 after the last
    IPageHandle previousPage(IPageHandle page) const;  // 0 before the first
    IPageHandle topPage() const;
    INotebook& turnToPage(IPageHandle page);
    IWindow* window(IPageHandle page) const;
    INotebook& setWindow(IPageHandle page, IWindow* window);
    PageSettings pageSettings(IPageHandle page) const;
    INotebook& setTabText(IPageHandle page, const IString& text);
    INotebook& setStatusText(IPageHandle page, const IString& text);

    // Where the top page's window goes, and where a page's tab is, in the notebook.
    IRectangle pageRect() const;
    IRectangle tabRect(IPageHandle page) const;
    // The room that pages of this size need: pages plus tabs, frame and status line.
    ISize sizeForPage(const ISize& page) const;

    INotebook& setFont(const IFont& font);

protected:
    // The largest page's minimum size plus tabs, frame and status line; never narrower than the tabs.
    ISize calcMinimumSize() const override;
    void paint(IGraphicContext& context) override;
    bool takesPointerFocus() const override { return true; }
    MRESULT defaultProcedure(IEvent& event) override;

private:
    struct Page {
        IPageHandle handle;
        PageSettings settings;
        IWindow* window;
    };
    INotebook& core();
    const INotebook& core() const;
    IPageHandle insertPage(std::size_t at, const PageSettings& settings, IWindow* window);
    const Page* find(IPageHandle page) const;
    Page* find(IPageHandle page);
    std::size_t indexOf(IPageHandle page) const;
    void layoutPages();
    long tabHeight() const;
    long statusHeight() const;
    bool showsStatus() const;

    INotebook* core_ = this;  // the object that keeps the window's pages and events
    std::vector<Page> pages_;
    IPageHandle top_ = 0;
    IPageHandle nextHandle_ = 1;
};
