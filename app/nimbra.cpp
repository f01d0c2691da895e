/*
 * Builds and runs the configuration window, in which the user picks a module, sees it in the
 * preview pane, changes its settings and tests it full screen. List choices, activations and the
 * end of the settings dialog lead to selectModule, which swaps the preview window, arms or disarms
 * lock-up and stores the name. previewedIndex_, moduleWindow_ and previewStarted_ together say
 * whether a preview runs, and code that ends a preview elsewhere resets them so that a later
 * selectModule builds a new one. Messages found during construction are posted as commands and
 * shown once the message loop runs.
 */
#include "app/nimbra.hpp"

#include "app/app_state.hpp"
#include "app/logo_animation.hpp"
#include "app/nimglr_client.hpp"
#include "app/preview_pane.hpp"
#include "app/screen_saver.hpp"
#include "app/shutdown.hpp"
#include "app/window_object.hpp"
#include "module/bitmap_button.hpp"
#include "module/registry.hpp"
#include "module/settings.hpp"
#include "module/settings_dialog.hpp"
#include "platform/base/log.hpp"
#include "platform/controls/icombobox.hpp"
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/frame/imessagebox.hpp"
#include "platform/frame/window_pos.hpp"
#include "platform/profile/profilefile.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/window/monitors.hpp"

namespace {

constexpr ULONG titleStringId = 256;
constexpr ULONG helpTitleStringId = 258;
constexpr ULONG noHelpStringId = 769;
constexpr ULONG helpTableId = 1280;
constexpr unsigned long helpPanel = 1;
constexpr const char* helpFileName = "NIMGL.HLP";

constexpr ULONG settingsBitmap = 4384;
constexpr ULONG testBitmap = 4400;
constexpr ULONG helpBitmap = 4368;

ULONG nimbraFrameFlags(bool dialogMode)
{
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER | FCF_ICON | FCF_NOBYTEALIGN;
    return flags | (dialogMode ? FCF_SYSMODAL : FCF_TASKLIST);
}

// Looked up anew on each call, so an entry point must set the user resource library before the
// first string is loaded.
const IResourceLibrary& resources() { return IApplication::current().userResourceLibrary(); }

}  // namespace

long Nimbra::testSeconds = 30;

bool AppHelpHandler::subitemNotFound(IHelpSubitemNotFoundEvent&)
{
    help_->show(helpPanel);
    return true;
}

bool AppHelpHandler::helpError(IHelpErrorEvent&)
{
    help_->show(helpPanel);
    return true;
}

// saverStarted is set only when the token is granted. Without it setLockup still changes and
// stores the flag but does not tell the companion library, and release() does nothing.
void Nimbra::SaverToken::acquire()
{
    if (nimglrCalls().acquireSaverToken(WinQueryAnchorBlock(HWND_DESKTOP))) appState().saverStarted = true;
}

// Runs twice in a normal teardown, from ~Nimbra and from the token's own destructor; the
// saverStarted test makes the second call do nothing. The lock-up notice goes out while the token
// is still held.
void Nimbra::SaverToken::release()
{
    AppState& state = appState();
    if (!state.saverStarted) return;
    if (state.lockupFlag) nimglrCalls().lockupOff();
    nimglrCalls().releaseSaverToken();
    state.saverStarted = false;
}

// The order matters: damaged files go aside before loadProfileOrLog reads them, and the pane and
// list exist before handlers are attached, since showing the frame may already activate it. If a
// later step throws, the token_ member is still destroyed and gives the token back.
Nimbra::Nimbra(const char* title, bool dialogMode)
    : IFrameWindow(frameId, title, nimbraFrameFlags(dialogMode)), dialogOwner_(this), exceptionFn_(this)
{
    exceptionFn_.install();
    setAsideDamagedSettings();
    loadProfileOrLog();  // a user profile that cannot be read costs its values, not the window
    token_.acquire();
    appState().lockupFlag = false;  // the first setLockup then writes and announces the real state

    addExtension(new LogoAnimation(this, logoStripId), leftOfTitleBar, thinLine);
    buildControlRow();
    buildPreviewPane();
    selectStoredModuleInList();
    startHandlingEvents();
    const ISize frameSize = measureFrame();
    placeFrame(dialogMode, frameSize);
    startPreview(frameSize);
    openHelp();
}

void Nimbra::buildControlRow()
{
    const IFont font("WarpSans", 9);

    controlRow_ = autoDelete(new IMultiCellCanvas(controlRowId, this, this));
    controlRow_->setBackgroundColor(IColor::paleGray);
    moduleList_ =
        autoDelete(new IComboBox(moduleListId, controlRow_, controlRow_, IRectangle(), WS_VISIBLE | CBS_DROPDOWNLIST));
    moduleList_->setFont(font);
    moduleList_->setMinimumRows(6);
    // Unless a module is registered under this text, selectModule finds no index for it, shows the
    // logo and disarms lock-up.
    moduleList_->addAscending(inactiveName);
    ScreenSaverModules& modules = screenSaverModules();
    // The list is sorted while the registry keeps its own order, so a list position is no module
    // index; the two are matched by name.
    for (std::int32_t i = 0; i < modules.count(); ++i) moduleList_->addAscending(modules.item(i)->name());
    moduleList_->select(0);
    // The six rows belong to the drop-down list; the row itself is one line high, as a desktop
    // user expects of a drop-down list.
    moduleList_->setMinimumSize(ISize(0, moduleList_->minimumSize().height()));
    controlRow_->addToCell(moduleList_, 1, 1);
    // Column 1 may expand, so the list takes the width that the buttons leave.
    controlRow_->setColumnWidth(1, 1, true);

    const ULONG buttonStyle = ICustomButton::classDefaultStyle;
    controlRow_->addToCell(
        autoDelete(new BitmapButton(BTN_SETTINGS, controlRow_, controlRow_, settingsBitmap, IRectangle(), buttonStyle)),
        2, 1);
    controlRow_->addToCell(
        autoDelete(new BitmapButton(BTN_TEST, controlRow_, controlRow_, testBitmap, IRectangle(), buttonStyle)), 3, 1);
    controlRow_->addToCell(
        autoDelete(new BitmapButton(BTN_HELP, controlRow_, controlRow_, helpBitmap, IRectangle(), buttonStyle)), 4, 1);
    addExtension(controlRow_, aboveClient, thinLine);
}

void Nimbra::buildPreviewPane()
{
    previewPane_ = new PreviewPane(previewPaneId, this, this);
    moduleWindow_ = nullptr;
    moduleParent_ = previewPane_;
    setClient(previewPane_);
}

// Runs before the select handler is attached, so selecting here cannot reach enter(). A stored
// name that is not in the list leaves entry 0 selected.
void Nimbra::selectStoredModuleInList()
{
    unsigned long stored = moduleList_->locateText(appState().currentModuleName, false);
    if (stored != IComboBox::notFound) moduleList_->select(stored);
}

void Nimbra::startHandlingEvents()
{
    ICommandHandler::handleEventsFor(this);
    IFrameHandler::handleEventsFor(this);
    ISelectHandler::handleEventsFor(moduleList_);
}

ISize Nimbra::measureFrame()
{
    // Shown once at 0 x 0 so the frame lays out its title bar and extensions.
    sizeTo(ISize(0, 0));
    show();
    // Turns the 240 x 156 client area into the outer frame size, with title bar, borders and
    // control row added.
    ISize frameSize = frameRectFor(IRectangle(IPoint(0, 0), previewSize)).size();
    hide();
    sizeTo(frameSize);
    return frameSize;
}

void Nimbra::placeFrame(bool dialogMode, const ISize& frameSize)
{
    const char* app = appState().applicationName;
    // The test stops at dialogMode, so a dialog does not read the stored position.
    if (dialogMode || !WinRestoreWindowPos(app, winPosKey, handle())) {
        moveTo(platformCentredPosition(frameSize));
        show();
        // With SWP_ZORDER alone the zeros for position and size are ignored; the frame just comes
        // to the top.
        WinSetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    }
}

void Nimbra::startPreview(const ISize& frameSize)
{
    if (isMinimized()) {
        // Keeps the restored corner but takes the newly measured size, so a stored size does not
        // decide how large the preview is.
        setRestoreRect(IRectangle(restoreRect().minXMinY(), frameSize));
        checkModule(appState().currentModuleName);  // the preview waits for the first activation
    } else {
        sizeTo(frameSize);
        selectModule(appState().currentModuleName);
        previewStarted_ = true;
    }
}

void Nimbra::openHelp()
{
    IHelpWindow::Settings settings;
    settings.setTitle(resources().loadString(helpTitleStringId));
    settings.setHelpTable(helpTableId);
    settings.addLibraries(helpFileName);
    try {
        help_ = std::make_unique<IHelpWindow>(settings, this);
        helpHandler_ = std::make_unique<AppHelpHandler>(help_.get());
        helpHandler_->handleEventsFor(this);
    } catch (const IAccessError&) {
        // Posted, not shown here, because the constructor runs before the message loop. help_ is
        // still empty if IHelpWindow threw, and the help button then does nothing.
        postEvent(WM_COMMAND, MPFROMSHORT(UM_NOHELP));
        helpAvailable_ = false;
    }
}

Nimbra::~Nimbra()
{
    token_.release();
    ICommandHandler::stopHandlingEventsFor(this);
    IFrameHandler::stopHandlingEventsFor(this);
    // The list may already have gone with the frame's windows.
    if (IWindow::isLive(moduleList_)) ISelectHandler::stopHandlingEventsFor(moduleList_);
    // The handler holds a plain pointer to the help window, so it is detached and freed before
    // help_.
    if (helpHandler_) helpHandler_->stopHandlingEventsFor(this);
    helpHandler_.reset();
    help_.reset();
    exceptionFn_.uninstall();
}

// With module 2 previewed, choosing 5 destroys 2's window, creates 5's in the pane and sets
// previewedIndex_ to 5. Choosing 5 again keeps its window. To force a new one, a caller first sets
// previewedIndex_ to -1.
void Nimbra::selectModule(const IString& name)
{
    ScreenSaverModules& modules = screenSaverModules();
    std::int32_t index = modules.indexOf(name);
    if (index >= 0) {
        if (index != previewedIndex_) {
            if (previewedIndex_ >= 0) modules.item(previewedIndex_)->destroy();
            HWND window = modules.item(index)->createWindow(moduleParent_->handle());
            // A module that returns no window still becomes the previewed index; previewLost()
            // then reports true and the next activation tries again.
            moduleWindow_ = window ? windowFor(window) : nullptr;
            if (moduleWindow_) moduleWindow_->show();
        }
        previewPane_->hideLogo();
        setLockup(true);
    } else {
        previewPane_->showLogo();
        setLockup(false);
        if (previewedIndex_ >= 0) modules.item(previewedIndex_)->destroy();
        moduleWindow_ = nullptr;
        previewPane_->refresh();
    }
    previewedIndex_ = index;
    saveModule(name);
}

bool Nimbra::previewLost() const
{
    if (previewedIndex_ < 0) return false;
    // The order protects the later tests: the pointer must be set and its object live before
    // handle() is called. A window moved to another parent also counts as lost.
    return !moduleWindow_ || !IWindow::isLive(moduleWindow_) || !WinIsWindow(0, moduleWindow_->handle()) ||
           moduleWindow_->parentHandle() != moduleParent_->handle();
}

void Nimbra::testSaver()
{
    IString name = appState().currentModuleName;
    // The preview ends before the test saver creates the same module's window. Clearing
    // previewStarted_ makes the next activation bring it back.
    if (previewedIndex_ >= 0) {
        screenSaverModules().item(previewedIndex_)->destroy();
        previewedIndex_ = -1;
        previewStarted_ = false;
    }
    saveModule(name);
    AppState& state = appState();
    // While this is set, a Lockup call arriving during saverStarting only marks the request and
    // opens no second saver. It must return to idle afterwards, or later Lockup calls would open
    // nothing.
    state.lockupRequest = AppState::starting;
    nimglrCalls().saverStarting(0, 0);
    bool lockupRequested = state.lockupRequest == AppState::requested;
    state.lockupRequest = AppState::idle;
    // The saver deletes itself. With 30 its timer ends it after 30000 ms; with -1 no timer starts,
    // yet a key or click still ends it because the value is not 0, which stands for a real
    // lock-up.
    new ScreenSaver(desktopWindow(), this, lockupRequested ? -1 : testSeconds);
}

bool Nimbra::command(ICommandEvent& event)
{
    switch (event.commandId()) {
    case BTN_SETTINGS:
        if (previewedIndex_ >= 0) {
            ScreenSaverModule* module = screenSaverModules().item(previewedIndex_);
            module->settings();
            module->destroy();
            IString name = module->name();
            // The window is already destroyed, so -1 makes selectModule create one and skip a
            // second destroy().
            previewedIndex_ = -1;
            selectModule(name);  // a new preview, so the stored settings take effect
        }
        return true;
    case BTN_TEST: testSaver(); return true;
    case UM_NOHELP: {
        IMessageBox box(this);
        box.setTitle(resources().loadString(titleStringId));
        box.show(resources().loadString(noHelpStringId), IMessageBox::okButton | IMessageBox::errorIcon);
        return true;
    }
    case UM_DAMAGEDSETTINGS: {
        std::vector<std::string> texts;
        // Emptied before the first box opens, so the same command arriving while a box is up does
        // not show the texts again.
        texts.swap(damagedSettings_);
        for (const std::string& text : texts) {
            IMessageBox box(this);
            box.setTitle(resources().loadString(titleStringId));
            box.show(text.c_str(), IMessageBox::okButton | IMessageBox::warningIcon);
        }
        return true;
    }
    case BTN_HELP:
        if (helpAvailable_ && help_) help_->show(helpPanel);
        return true;
    default: return false;
    }
}

bool Nimbra::enter(IControlEvent&)
{
    unsigned long item = moduleList_->selection();
    if (item != IComboBox::notFound) selectModule(moduleList_->itemText(item));
    return true;
}

bool Nimbra::activated(IFrameEvent&)
{
    // Also after a saver took the previewed module's window away with it.
    if (!previewStarted_ || previewLost()) {
        // Without this reset selectModule would see an unchanged index and keep the lost window.
        if (previewLost()) previewedIndex_ = -1;
        selectModule(appState().currentModuleName);
        previewStarted_ = true;
    }
    return false;
}

// A damaged file would stop the window before the user could fix anything: it goes aside, byte
// for byte, the window opens on fresh settings and says where the old ones are once its message
// loop runs. A file that cannot be read or changed (a read-only folder, no regular file) is left
// as it is: the window goes on with what it could read and says once that changes are not kept.
void Nimbra::setAsideDamagedSettings()
{
    std::string unusable;
    // Each file is handled on its own: a failure to move one is logged and the loop goes on. Files
    // that cannot keep changes share one text, so two of them give one box, while each file moved
    // aside gets its own.
    for (const std::string& path :
         {nimgl::profile::userProfilePath(), nimgl::profile::absoluteProfilePath(GLSettings::fileName)}) {
        try {
            if (auto aside = nimgl::profile::setAsideIfDamaged(path))
                damagedSettings_.push_back(aside->reason + ".\n\nIt was moved to \"" + aside->movedTo +
                                           "\", and the window goes on with fresh settings.");
        } catch (const IException& e) {
            platformLog("%s", e.what());
        }
        if (auto why = nimgl::profile::whyChangesWouldBeLost(path)) unusable += *why + ".\n\n";
    }
    if (!unusable.empty())
        damagedSettings_.push_back(unusable +
                                   "The window goes on with what it could read; changes of the settings "
                                   "will not be kept.");
    if (!damagedSettings_.empty()) postEvent(WM_COMMAND, MPFROMSHORT(UM_DAMAGEDSETTINGS));
}

void Nimbra::storePosition() { WinStoreWindowPos(appState().applicationName, winPosKey, handle()); }

bool Nimbra::closed(IFrameEvent&)
{
    // Stored here because the frame's handle is still valid; the default processing then destroys
    // it.
    storePosition();
    return false;  // the default close processing destroys the frame
}

bool Nimbra::saveApplication(IFrameEvent&)
{
    storePosition();
    return false;
}

// Both entry points end with the library's shutdown: nothing of theirs runs once they return.
extern "C" void RunApplication()
{
    IApplication::current().setUserResourceLibrary("nimgl");
    IString title = resources().loadString(titleStringId);
    {
        Nimbra window(title, false);
        // The handle is copied so that the loop's test asks the window system about the frame and
        // does not touch the window object.
        HWND frame = window.handle();
        WinProcessUntil([frame] { return !WinIsWindow(0, frame); });
    }
    shutdownSaver();
}

extern "C" void RunDialog()
{
    IApplication::current().setUserResourceLibrary("nimgl");
    IString title = resources().loadString(titleStringId);
    {
        // The inner block destroys the window, and so releases the token and the help window,
        // before shutdownSaver() runs.
        Nimbra window(title, true);
        window.showModally();
    }
    shutdownSaver();
}
