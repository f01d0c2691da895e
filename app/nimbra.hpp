// The configuration window: the module list, three bitmap buttons (the chosen module's settings,
// a full-screen test, help), the preview pane in which the chosen module runs, and the logo strip
// in the title bar. Entry point 1000 runs it as an application, 1002 as a modal dialog.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/quiet_exception_fn.hpp"
#include "module/settings_dialog.hpp"
#include "platform/controls/iselecthandler.hpp"
#include "platform/frame/iframehandler.hpp"
#include "platform/frame/iframewindow.hpp"
#include "platform/frame/ihelpwindow.hpp"
#include "platform/window/ihandler.hpp"

class IComboBox;
class IMultiCellCanvas;
class PreviewPane;

// Shows help panel 1 for a help request that the help table lacks and for a help error.
class AppHelpHandler : public IHelpHandler {
public:
    explicit AppHelpHandler(IHelpWindow* help) : help_(help) {}

protected:
    bool subitemNotFound(IHelpSubitemNotFoundEvent& event) override;
    bool helpError(IHelpErrorEvent& event) override;

private:
    IHelpWindow* help_;
};

class Nimbra : public IFrameWindow, public ICommandHandler, public IFrameHandler, public ISelectHandler {
public:
    static constexpr unsigned long frameId = 16;
    static constexpr ULONG logoStripId = 259;
    static constexpr ULONG controlRowId = 5555;
    static constexpr ULONG moduleListId = 5556;
    static constexpr ULONG previewPaneId = 2;
    static constexpr USHORT BTN_SETTINGS = 0x440;
    static constexpr USHORT BTN_TEST = 0x450;
    static constexpr USHORT BTN_HELP = 0x201;
    static constexpr USHORT UM_NOHELP = 0x200;
    static constexpr USHORT UM_DAMAGEDSETTINGS = 0x202;  // posted by the window to itself
    static constexpr const char* inactiveName = " << Inactive >>";
    static constexpr ISize previewSize{240, 156};

    // The test saver's time limit in seconds; shorter in tests.
    static long testSeconds;

    Nimbra(const char* title, bool dialogMode);
    Nimbra(const Nimbra&) = delete;
    Nimbra& operator=(const Nimbra&) = delete;
    ~Nimbra() override;

    // Makes the module of that name (compared byte for byte) the previewed and chosen one.
    void selectModule(const IString& name);

    std::int32_t previewedIndex() const { return previewedIndex_; }
    IComboBox* moduleList() const { return moduleList_; }
    PreviewPane* previewPane() const { return previewPane_; }
    bool isHelpAvailable() const { return helpAvailable_; }

protected:
    bool command(ICommandEvent& event) override;
    bool closed(IFrameEvent& event) override;
    bool activated(IFrameEvent& event) override;
    bool saveApplication(IFrameEvent& event) override;
    bool enter(IControlEvent& event) override;

private:
    // Gives the saver token back when the window goes, also when its construction fails.
    struct SaverToken {
        void acquire();
        void release();
        SaverToken() = default;
        SaverToken(const SaverToken&) = delete;
        SaverToken& operator=(const SaverToken&) = delete;
        ~SaverToken() { release(); }
    };

    // Moves settings files damaged by a hand edit aside before anything reads them, and notes
    // for the message box the files whose changes would not be kept.
    void setAsideDamagedSettings();
    // The construction's steps, in their order.
    void buildControlRow();  // the module list and the three buttons
    void buildPreviewPane();
    void selectStoredModuleInList();
    void startHandlingEvents();
    ISize measureFrame();  // the frame's size around the preview, taken at its own layout
    // Centred on the desktop and shown as a dialog or when no position is stored; else where it was.
    void placeFrame(bool dialogMode, const ISize& frameSize);
    // Runs the chosen module in the preview, or waits for the first activation when minimized.
    void startPreview(const ISize& frameSize);
    // The help window; without its file a message box says there is no help.
    void openHelp();
    void storePosition();
    void testSaver();
    bool previewLost() const;

    SettingsDialogOwner dialogOwner_;
    QuietExceptionFn exceptionFn_;
    SaverToken token_;
    IMultiCellCanvas* controlRow_ = nullptr;
    IComboBox* moduleList_ = nullptr;
    IWindow* moduleWindow_ = nullptr;
    PreviewPane* previewPane_ = nullptr;
    IWindow* moduleParent_ = nullptr;
    std::unique_ptr<IHelpWindow> help_;
    std::unique_ptr<AppHelpHandler> helpHandler_;
    bool helpAvailable_ = true;
    std::int32_t previewedIndex_ = -1;
    bool previewStarted_ = false;
    std::vector<std::string> damagedSettings_;  // what the message box tells, one text per file
};

extern "C" void RunApplication();
extern "C" void RunDialog();
