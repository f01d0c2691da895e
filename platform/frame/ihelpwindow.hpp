// The class library's help instance: the panels of a help file, shown in a help frame, and the
// help table that says which panel F1 shows for which window.
//
// The help file (help_file.hpp) is looked up by name in the current directory, then along $HELP.
// F1 in an associated frame shows the panel of the help table's subtable for the focus window's
// id; for an id that the subtable lacks, the frame first gets HM_HELPSUBITEM_NOT_FOUND (an
// IHelpHandler's subitemNotFound), and when no handler takes it, the frame's extended help panel
// is shown. A panel that the file lacks sends HM_ERROR (helpError) to the frame instead.
#pragma once
#include <memory>

#include "platform/base/istring.hpp"
#include "platform/frame/help_file.hpp"
#include "platform/window/ihandler.hpp"

class IFrameWindow;
class IMultiLineEdit;

// Help manager messages, sent to the associated frame.
constexpr ULONG HM_ERROR = 0x022e;                  // mp1: the error
constexpr ULONG HM_HELPSUBITEM_NOT_FOUND = 0x022f;  // mp1: HLPM_WINDOW, mp2: (window id, item id)
constexpr ULONG HLPM_WINDOW = 0x0001;
constexpr ULONG HMERR_NO_HELP_TABLE = 0x1005;    // the help table or its entry for the window is missing
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x100a;  // the help file has no such panel

class IHelpWindow {
public:
    class Settings {
    public:
        Settings& setTitle(const IString& title)
        {
            title_ = title;
            return *this;
        }
        Settings& setHelpTable(unsigned long id)
        {
            helpTable_ = id;
            return *this;
        }
        // Help file names, separated by blanks; the first that is found is used.
        Settings& addLibraries(const IString& names)
        {
            libraries_ = libraries_.empty() ? names : libraries_ + " " + names;
            return *this;
        }
        const IString& title() const { return title_; }
        unsigned long helpTable() const { return helpTable_; }
        const IString& libraries() const { return libraries_; }

    private:
        IString title_;
        unsigned long helpTable_ = 0;
        IString libraries_;
    };

    // Raises IAccessError when no help file of the settings is found or one is damaged.
    IHelpWindow(const Settings& settings, IFrameWindow* associatedWindow);
    ~IHelpWindow();
    IHelpWindow(const IHelpWindow&) = delete;
    IHelpWindow& operator=(const IHelpWindow&) = delete;

    // The help instance associated with the window's frame, or null.
    static IHelpWindow* helpWindow(const IWindow* window);

    // Shows the panel with that resource id in the help frame.
    IHelpWindow& show(unsigned long panelId);
    // F1's lookup for the focus window (see above).
    IHelpWindow& showHelpFor(HWND focus);

    const std::string& fileName() const { return fileName_; }
    // The help frame while it is open, and its text view.
    IFrameWindow* frame() const;
    IMultiLineEdit* view() const;

private:
    class Keys;
    Settings settings_;
    std::string fileName_;
    HelpFile file_;
    HWND associated_ = 0;
    HWND frame_ = 0;
    std::unique_ptr<Keys> keys_;
};

class IHelpErrorEvent : public IEvent {
public:
    explicit IHelpErrorEvent(const IEvent& event) : IEvent(event) {}
    unsigned long errorId() const { return parameter1().asUnsignedLong(); }
};

class IHelpSubitemNotFoundEvent : public IEvent {
public:
    explicit IHelpSubitemNotFoundEvent(const IEvent& event) : IEvent(event) {}
    unsigned long itemId() const { return parameter2().number2(); }
};

// Attach to the associated frame. An operation that answers true has handled the event.
class IHelpHandler : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override;

protected:
    virtual bool subitemNotFound(IHelpSubitemNotFoundEvent& event) { return false; }
    virtual bool helpError(IHelpErrorEvent& event) { return false; }
};
