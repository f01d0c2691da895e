#include "app/screen_saver.hpp"

#include "app/app_state.hpp"
#include "app/window_object.hpp"
#include "module/registry.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/controls/istatictext.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/window/monitors.hpp"

ScreenSaver::ScreenSaver(IWindow* parent, IWindow* owner, long seconds)
    : IFrameWindow(frameId, "", 0, parent, owner, IRectangle(IPoint(0, 0), parent->size()), defaultStyle),
      exceptionFn_(this),
      seconds_(seconds)
{
    IFrameHandler::handleEventsFor(this);
    IKeyboardHandler::handleEventsFor(this);
    IMouseHandler::handleEventsFor(this);
    exceptionFn_.install();
    setAutoDeleteObject(true);
    setBackgroundColor(IColor::black);

    // Over the whole screen the module shows on one monitor, laid out as on a screen of that
    // monitor's size, and the rest stays black; in a window of another size (a daemon's, one per
    // monitor) it fills the window, as the frame's client.
    const bool wholeScreen = size() == desktopWindow()->size();
    IRectangle area = wholeScreen ? platformSaverMonitor() : IRectangle(IPoint(0, 0), size());
    auto* canvas = new ICanvas(clientId, this, this, area);
    canvas->setAutoDeleteObject(true);
    canvas->setBackgroundColor(IColor::black);
    if (!wholeScreen) setClient(canvas);

    ScreenSaverModules& modules = screenSaverModules();
    std::int32_t index = modules.indexOf(appState().currentModuleName);
    if (index >= 0) {
        moduleIndex_ = index;
        if (HWND window = modules.item(index)->createWindow(canvas->handle())) moduleWindow_ = windowFor(window);
    }
    if (!moduleWindow_) {
        filler_ = new IStaticText(fillerId, this, this, IRectangle());
        filler_->setAutoDeleteObject(true);
        filler_->setBackgroundColor(IColor::black);
        filler_->setForegroundColor(IColor::white);
        moduleWindow_ = filler_;
        moduleIndex_ = -1;
    }
    moduleWindow_->show();
    show();
    WinSetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    setFocus();
    if (seconds_ > 0) timer_.start(static_cast<unsigned long>(seconds_) * 1000, [this] { end(); });
    WinShowPointer(HWND_DESKTOP, FALSE);
    pointerHidden_ = true;
}

ScreenSaver::~ScreenSaver()
{
    showPointer();
    seconds_ = 0;
    end();
    IFrameHandler::stopHandlingEventsFor(this);
    IKeyboardHandler::stopHandlingEventsFor(this);
    IMouseHandler::stopHandlingEventsFor(this);
    IWindow::deleteObject(filler_);
}

void ScreenSaver::showPointer()
{
    if (!pointerHidden_) return;
    pointerHidden_ = false;
    WinShowPointer(HWND_DESKTOP, TRUE);
}

void ScreenSaver::end()
{
    showPointer();
    if (moduleIndex_ >= 0) {
        if (ScreenSaverModule* module = screenSaverModules().item(moduleIndex_)) module->destroy();
        moduleIndex_ = -1;
    }
    timer_.stop();
    if (seconds_ != 0) {
        seconds_ = 0;
        close();  // destroys the frame, and with it this object: touch nothing after
    }
}

void ScreenSaver::passToOwner(const IEvent& event)
{
    if (HWND ownerWindow = ownerHandle())
        WinSendMsg(ownerWindow, event.eventId(), event.parameter1(), event.parameter2());
}

bool ScreenSaver::deactivated(IFrameEvent&)
{
    // Inside another program's window (a daemon's) the saver has no activation of its own on X:
    // a notification or the daemon's unlock dialog taking the focus must not stop the module.
    // That lock-up ends when its host window goes.
    if (seconds_ == 0 && platformIsForeignWindow(parentHandle())) return false;
    end();
    return false;
}

bool ScreenSaver::key(IKeyboardEvent& event)
{
    if (seconds_ != 0)
        end();
    else
        passToOwner(event);
    return true;
}

bool ScreenSaver::mouseClicked(IMouseClickEvent& event)
{
    if (seconds_ != 0)
        end();
    else
        passToOwner(event);
    return true;
}

bool ScreenSaver::mouseMoved(IMouseEvent& event)
{
    passToOwner(event);
    return true;
}

extern "C" void Lockup(HWND window)
{
    AppState& state = appState();
    if (state.lockupRequest != AppState::idle) {
        state.lockupRequest = AppState::requested;  // the test saver then runs without its limit
        return;
    }
    IApplication::current().setUserResourceLibrary("nimgl");
    // A damaged user profile stops no lock-up: without the stored choice the saver is black,
    // unless the host chose a module for this run.
    loadProfileOrLog();
    if (!state.lockupModuleName.empty()) state.currentModuleName = state.lockupModuleName;  // this run only
    IWindow* host = windowFor(window);
    new ScreenSaver(host, host, 0);
}
