// Windows: creation and destruction, objects and handles, coordinates, parents, visibility.
#include <gtest/gtest.h>

#include <string>

#include <X11/Xlib.h>  // after gtest: Xlib defines None

#include "platform/window/ihandler.hpp"
#include "platform/window/iwindow.hpp"
#include "tests/platform/window/x_properties.hpp"
#include "tests/support/window_test_util.hpp"

using wintest::Recorder;

namespace {

// Asks the X server rather than the window library. For a window that is gone the request raises
// an X error, and Xlib's default error handler would end the process, so this relies on a handler
// that returns.
bool xWindowExists(HWND hwnd)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(platformDisplay(), hwnd, &attributes) != 0;
}

struct XGeometry {
    int x, y;
    unsigned width, height;
};

// Gives X's own view, where y counts from the parent's upper edge downwards, unlike the positions
// the window functions take.
XGeometry xGeometry(HWND hwnd)
{
    ::Window root;
    int x, y;
    unsigned width, height, border, depth;
    XGetGeometry(platformDisplay(), hwnd, &root, &x, &y, &width, &height, &border, &depth);
    return {x, y, width, height};
}

HWND xParent(HWND hwnd)
{
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(platformDisplay(), hwnd, &root, &parent, &children, &count);
    // Xlib allocates the list of children, and the caller has to free it; it stays null when there
    // are none.
    if (children) XFree(children);
    return parent;
}

// A window object that notes its destruction and what it could see of the native windows then.
class TrackedWindow : public IWindow {
public:
    // The log is kept as a pointer and written to in the destructor, so it has to outlive the
    // object.
    TrackedWindow(std::string name, HWND parent, IRectangle rect, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log)
    {
        // The handle is kept in a field of its own because the object's handle() is 0 once its
        // window is destroyed, and the destructor still needs to ask about it.
        hwnd_ = create(1, nullptr, WS_VISIBLE, nullptr, parent, 0, rect);
        parent_ = parent;
    }
    // This body runs before the destructor of IWindow. If the window was destroyed first the entry
    // reads "name gone"; if deleting the object is what destroys the window, it still exists here
    // and the entry is the bare name.
    ~TrackedWindow() override
    {
        std::string entry = name_;
        if (!xWindowExists(hwnd_)) entry += " gone";
        // The desktop is left out because it is there at all times and would say nothing about
        // order.
        if (parent_ != HWND_DESKTOP && xWindowExists(parent_)) entry += ", parent alive";
        log_->push_back(entry);
    }
    HWND hwnd_;

private:
    std::string name_;
    HWND parent_;
    std::vector<std::string>* log_;
};

class WindowTree : public ::testing::Test {
protected:
    void SetUp() override { Recorder::registerClass(); }
    // Makes a window with id 7 and no owner that has no IWindow object yet; tests that need one
    // wrap the handle. Pass style 0 for a window that starts hidden.
    HWND recorder(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE)
    {
        return WinCreateWindow(parent, Recorder::className, nullptr, style, x, y, cx, cy, 0, HWND_TOP, 7, nullptr,
                               nullptr);
    }
};

TEST_F(WindowTree, ChildPositionsCountFromTheParentsLowerLeft)
{
    HWND parent = recorder(HWND_DESKTOP, 0, 0, 200, 100);
    HWND child = recorder(parent, 10, 20, 30, 40);
    XSync(platformDisplay(), False);
    XGeometry geometry = xGeometry(child);
    EXPECT_EQ(geometry.x, 10);
    EXPECT_EQ(geometry.y, 40);  // 100 - 20 - 40
    EXPECT_EQ(geometry.width, 30u);
    EXPECT_EQ(geometry.height, 40u);

    // A taller parent keeps the child at the same distance from its bottom edge.
    WinSetWindowPos(parent, 0, 0, 0, 200, 150, SWP_SIZE);
    XSync(platformDisplay(), False);
    // With the parent now 150 high, X's y becomes 150 - 20 - 40 = 90, although the child was not
    // told to move.
    EXPECT_EQ(xGeometry(child).y, 90);
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(child, &swp));
    // Seen from the lower left nothing has changed, so the child still reports what it was created
    // with.
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{10, 20, 30, 40}));

    // The child's own origin, mapped to the parent, is the child's position there.
    POINTL point{0, 0};
    WinMapWindowPoints(child, parent, &point, 1);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
}

TEST_F(WindowTree, SizeAndMoveSendTheirMessages)
{
    HWND window = recorder(HWND_DESKTOP, 0, 0, 50, 60);
    Recorder::clear();
    WinSetWindowPos(window, 0, 5, 6, 70, 80, SWP_MOVE | SWP_SIZE);
    auto sizes = Recorder::messages(window, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the old size in the first parameter and the new one in the second.
    EXPECT_EQ(LONGFROMMP(sizes[0].mp1), LONGFROMMP(MPFROM2SHORT(50, 60)));
    EXPECT_EQ(LONGFROMMP(sizes[0].mp2), LONGFROMMP(MPFROM2SHORT(70, 80)));
    EXPECT_EQ(Recorder::messages(window, WM_MOVE).size(), 1u);
    IWindow object(window);
    // The rectangle is given by its corners: 5 + 70 = 75 and 6 + 80 = 86.
    EXPECT_EQ(object.rect(), IRectangle(5, 6, 75, 86));
    EXPECT_EQ(object.id(), 7u);
}

// Destroying the top window takes the whole tree with it, depth first: inner before left, left
// before right, top last. The test deletes none of the objects itself, since auto-delete ties them
// to their windows.
TEST_F(WindowTree, ChildrenGoBeforeTheirParentsAndAutoDeleteObjectsAreDeleted)
{
    std::vector<std::string> log;
    auto* top = new TrackedWindow("top", HWND_DESKTOP, IRectangle(0, 0, 100, 100), &log);
    auto* left = new TrackedWindow("left", top->hwnd_, IRectangle(0, 0, 50, 50), &log);
    auto* inner = new TrackedWindow("inner", left->hwnd_, IRectangle(0, 0, 10, 10), &log);
    auto* right = new TrackedWindow("right", top->hwnd_, IRectangle(50, 0, 100, 50), &log);
    for (IWindow* window : {static_cast<IWindow*>(top), static_cast<IWindow*>(left), static_cast<IWindow*>(inner),
                            static_cast<IWindow*>(right)})
        window->setAutoDeleteObject();
    // Fetched now, because the object is gone after the next call and only the number can still be
    // asked about.
    HWND topHandle = top->handle();

    WinDestroyWindow(topHandle);
    // Each object is deleted after its own window is gone but while its parent's still exists, so
    // a destructor can still reach the parent window.
    EXPECT_EQ(log, (std::vector<std::string>{"inner gone, parent alive", "left gone, parent alive",
                                             "right gone, parent alive", "top gone"}));
    // The pointers dangle by now, so isLive has to decide by the pointer value without looking
    // into the object.
    EXPECT_FALSE(IWindow::isLive(top));
    EXPECT_FALSE(IWindow::isLive(inner));
    EXPECT_EQ(IWindow::windowWithHandle(topHandle), nullptr);
    EXPECT_FALSE(WinIsWindow(0, topHandle));
}

// Ownership depends on how the object got its window: one that created it destroys it on deletion,
// one built from an existing handle only lets go of it.
TEST_F(WindowTree, DeletingAWindowObjectDestroysItsWindowButAWrapperLeavesItAlone)
{
    std::vector<std::string> log;
    auto* owned = new TrackedWindow("owned", HWND_DESKTOP, IRectangle(0, 0, 10, 10), &log);
    HWND ownedHandle = owned->handle();
    EXPECT_EQ(IWindow::windowWithHandle(ownedHandle), owned);
    EXPECT_TRUE(IWindow::isLive(owned));
    delete owned;
    EXPECT_FALSE(WinIsWindow(0, ownedHandle));
    EXPECT_FALSE(IWindow::isLive(owned));

    HWND plain = recorder(HWND_DESKTOP, 0, 0, 10, 10);
    auto* wrapper = new IWindow(plain);
    EXPECT_EQ(IWindow::windowWithHandle(plain), wrapper);
    delete wrapper;
    EXPECT_TRUE(WinIsWindow(0, plain));
    // The handle is still valid but no longer leads to the deleted wrapper.
    EXPECT_EQ(IWindow::windowWithHandle(plain), nullptr);
    Recorder::clear();
    WinSendMsg(plain, WM_USER, nullptr, nullptr);  // the class procedure is back in place
    EXPECT_EQ(Recorder::messages(plain, WM_USER).size(), 1u);
}

// Destroys its window from inside its own handler and then still uses the object.
class SelfDestroyer : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override
    {
        if (event.eventId() != WM_USER) return false;
        IWindow* window = event.window();
        WinDestroyWindow(window->handle());
        // The dispatch is still using the object, so its deletion has to be put off even though
        // the window is already gone.
        aliveAfterDestroy = IWindow::isLive(window);
        handleAfterDestroy = window->handle();
        return true;
    }
    bool aliveAfterDestroy = false;
    // Starts at a value other than 0, so that the 0 the test expects can only have been stored by
    // the handler.
    HWND handleAfterDestroy = 1;
};

// The object outlives its window for the rest of the handler, with a handle of 0, and is deleted
// by the time sendEvent returns.
TEST_F(WindowTree, AWindowDestroyedFromItsOwnHandlerIsDeletedAfterTheHandlerReturns)
{
    std::vector<std::string> log;
    auto* window = new TrackedWindow("self", HWND_DESKTOP, IRectangle(0, 0, 10, 10), &log);
    window->setAutoDeleteObject();
    SelfDestroyer handler;
    handler.handleEventsFor(window);
    window->sendEvent(WM_USER);
    EXPECT_TRUE(handler.aliveAfterDestroy);
    EXPECT_EQ(handler.handleAfterDestroy, 0u);
    EXPECT_FALSE(IWindow::isLive(window));
    EXPECT_EQ(log, std::vector<std::string>{"self gone"});
}

// Sends WM_USER on to another window, as a scene passes a click to its saver, and then still
// uses its own object.
class Forwarder : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override
    {
        if (event.eventId() != WM_USER) return false;
        // The receiver may ask for the deletion of this handler's own window object during this
        // send.
        WinSendMsg(to, WM_USER, nullptr, nullptr);
        // Reads the window from the event again, which is valid only if the deletion was put off.
        aliveAfterSend = IWindow::isLive(event.window());
        return true;
    }
    HWND to = 0;
    bool aliveAfterSend = false;
};

// Ends the forwarding window on WM_USER, as a saver ends its scene: its window destroyed first
// (the host's window went with everything in it) or not, then its object deleted, twice.
class Ender : public IHandler {
public:
    bool dispatchHandlerEvent(IEvent& event) override
    {
        if (event.eventId() != WM_USER) return false;
        // The handle has to be read before the object is given up for deletion.
        if (destroyWindowFirst) WinDestroyWindow(victim->handle());
        IWindow::deleteObject(victim);
        // The second request must not lead to a second deletion, whether the first was carried out
        // or is still pending.
        IWindow::deleteObject(victim);
        return true;
    }
    IWindow* victim = nullptr;
    bool destroyWindowFirst = false;
};

// The deletion is asked for two dispatches deep: the scene's handler sends to the saver, and the
// saver's handler ends the scene. Only the outer dispatch to the scene holds the object, and its
// return must release it.
TEST_F(WindowTree, AnObjectDeletedUnderADispatchToItIsDeletedWhenTheDispatchReturns)
{
    for (bool destroyWindowFirst : {false, true}) {
        SCOPED_TRACE(destroyWindowFirst);
        std::vector<std::string> log;
        auto* scene = new TrackedWindow("scene", HWND_DESKTOP, IRectangle(0, 0, 10, 10), &log);
        // When the window is destroyed first, auto-delete asks for the deletion too, on top of the
        // two explicit requests; the single log entry shows that they count as one.
        scene->setAutoDeleteObject();
        // A local object, whose destructor also writes to the log, but only at the end of the
        // round, after the log has been checked.
        TrackedWindow saver("saver", HWND_DESKTOP, IRectangle(0, 0, 20, 20), &log);
        HWND sceneHandle = scene->handle();
        Forwarder forwarder;
        forwarder.to = saver.handle();
        forwarder.handleEventsFor(scene);
        Ender ender;
        ender.victim = scene;
        ender.destroyWindowFirst = destroyWindowFirst;
        ender.handleEventsFor(&saver);

        scene->sendEvent(WM_USER);
        EXPECT_TRUE(forwarder.aliveAfterSend);
        EXPECT_FALSE(IWindow::isLive(scene));
        EXPECT_FALSE(WinIsWindow(0, sceneHandle));
        // "scene gone" if the window was destroyed beforehand; otherwise the destructor still
        // finds it and the deletion then destroys it.
        EXPECT_EQ(log, std::vector<std::string>{destroyWindowFirst ? "scene gone" : "scene"});
    }
}

TEST_F(WindowTree, AnObjectDeletedOutsideADispatchGoesAtOnceAndNullOrAGoneOneIsIgnored)
{
    std::vector<std::string> log;
    auto* window = new TrackedWindow("plain", HWND_DESKTOP, IRectangle(0, 0, 10, 10), &log);
    HWND handle = window->handle();
    IWindow::deleteObject(window);
    // No "gone" in the entry: the window still existed when the destructor ran, and the next check
    // finds it destroyed.
    EXPECT_EQ(log, std::vector<std::string>{"plain"});
    EXPECT_FALSE(WinIsWindow(0, handle));
    // The object no longer exists, so this call has to recognise that from the pointer alone; the
    // log keeps its one entry.
    IWindow::deleteObject(window);
    IWindow::deleteObject(nullptr);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(WindowTree, ReparentingKeepsTheLowerLeftPosition)
{
    IWindow first(recorder(HWND_DESKTOP, 0, 0, 100, 100));
    // Only 60 high where the first parent is 100, so the child's y in X has to change for its
    // distance from the bottom to stay the same.
    IWindow second(recorder(HWND_DESKTOP, 200, 0, 300, 60));
    IWindow child(recorder(first.handle(), 10, 5, 20, 20));
    EXPECT_EQ(child.parent(), &first);

    // Parent and owner are set apart to different windows, to show that neither setter touches the
    // other relation.
    child.setParent(&second).setOwner(&first);
    XSync(platformDisplay(), False);
    EXPECT_EQ(child.parent(), &second);
    EXPECT_EQ(child.owner(), &first);
    // The X tree has to follow as well, not only the library's own record of the parent.
    EXPECT_EQ(xParent(child.handle()), second.handle());
    EXPECT_EQ(child.position(), IPoint(10, 5));
    // This is 35; under the first parent it was 100 - 5 - 20 = 75.
    EXPECT_EQ(xGeometry(child.handle()).y, 60 - 5 - 20);

    // A window cannot go inside its own child.
    EXPECT_FALSE(WinSetParent(second.handle(), child.handle(), TRUE));
}

TEST_F(WindowTree, TheObjectWindowParksWindowsInvisibly)
{
    IWindow parked(recorder(HWND_OBJECT, 0, 0, 40, 40));
    EXPECT_EQ(parked.parent(), IWindow::objectWindow());
    EXPECT_EQ(parked.parentHandle(), WinQueryObjectWindow(HWND_DESKTOP));
    // The window was created with WS_VISIBLE, but the object window it sits in is not shown.
    EXPECT_FALSE(parked.isVisible());
    XWindowAttributes attributes;
    XSync(platformDisplay(), False);
    XGetWindowAttributes(platformDisplay(), parked.handle(), &attributes);
    // IsUnviewable means the window is mapped but an ancestor is not, so it needs no mapping of
    // its own to appear later.
    EXPECT_EQ(attributes.map_state, IsUnviewable);

    IWindow shown(recorder(HWND_DESKTOP, 0, 0, 100, 100));
    // Moving it under a shown parent is enough to make it visible; nothing calls show.
    parked.setParent(&shown);
    EXPECT_TRUE(parked.isVisible());
    // The server maps windows in its own time, so this is waited for rather than asked once.
    EXPECT_TRUE(wintest::waitViewable(parked.handle()));
}

TEST_F(WindowTree, VisibilityNeedsEveryAncestorShown)
{
    // The parent starts hidden while the child has its own visible style, so only the parent holds
    // the child back.
    HWND parent = recorder(HWND_DESKTOP, 0, 0, 100, 100, 0);
    HWND child = recorder(parent, 0, 0, 10, 10);
    EXPECT_FALSE(WinIsWindowVisible(child));
    Recorder::clear();
    WinShowWindow(parent, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(child));
    auto shows = Recorder::messages(parent, WM_SHOW);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(LONGFROMMP(shows[0].mp1), ULONG(TRUE));
    EXPECT_TRUE(wintest::waitViewable(child));
    WinShowWindow(child, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(child));
}

TEST_F(WindowTree, TheDesktopIsTheRootWindow)
{
    Display* display = platformDisplay();
    EXPECT_EQ(IWindow::desktopWindow()->handle(), DefaultRootWindow(display));
    EXPECT_EQ(IWindow::desktopWindow()->size(),
              ISize(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), DisplayWidth(display, DefaultScreen(display)));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 23);
    HWND top = recorder(HWND_DESKTOP, 0, 0, 10, 10);
    // The wrapper is a temporary and goes at the end of the statement, leaving the window in
    // place.
    EXPECT_EQ(IWindow(top).parent(), IWindow::desktopWindow());
}

TEST_F(WindowTree, InvalidationsCoalesceIntoOnePaint)
{
    HWND window = recorder(HWND_DESKTOP, 0, 0, 100, 100);
    ASSERT_TRUE(wintest::waitViewable(window));
    // The first showing causes a paint of its own. It has to be over before the recorder is
    // cleared, or it would be counted with the one under test.
    wintest::runUntil([&] { return !Recorder::messages(window, WM_PAINT).empty(); });
    Recorder::clear();
    RECTL a{0, 0, 10, 10}, b{50, 60, 70, 80};
    WinInvalidateRect(window, &a, FALSE);
    WinInvalidateRect(window, &b, FALSE);
    ASSERT_TRUE(wintest::runUntil([&] { return !Recorder::messages(window, WM_PAINT).empty(); }));
    RECTL update{};
    WinQueryUpdateRect(window, &update);
    // The update area is the one box round both rectangles, from (0, 0) to (70, 80), including the
    // space between them that neither covers.
    EXPECT_EQ(IRectangle(update), IRectangle(0, 0, 70, 80));
    WinPostMsg(window, WM_USER, nullptr, nullptr);  // whatever comes after it, no second paint
    wintest::runUntil([&] { return !Recorder::messages(window, WM_USER).empty(); });
    EXPECT_EQ(Recorder::messages(window, WM_PAINT).size(), 1u);
}

// Task bars and window switchers name and group every top-level window by what X holds.
TEST_F(WindowTree, TopLevelWindowsCarryTheirClassProcessAndBothNames)
{
    HWND top = WinCreateWindow(HWND_DESKTOP, Recorder::className, "Nimbra GL", 0, 10, 10, 60, 40, 0, HWND_TOP, 1,
                               nullptr, nullptr);
    ASSERT_TRUE(top);
    xprops::expectIdentity(top);
    const struct {
        const char* title;
        const char* encoding;  // of WM_NAME
        // Latin-1 where it can, else compound text, else UTF-8: nothing is lost.
    } titles[] = {{"Nimbra GL", "STRING"},
                  {"Gr\u00f6\u00dfe", "STRING"},
                  {"\u65e5\u672c \u2713", "COMPOUND_TEXT"},
                  {"Nimbra GL \u2013 Gr\u00fc\u00dfe", "UTF8_STRING"},
                  {"", "STRING"}};
    for (const auto& t : titles) {
        // The first title is the one given at creation and is not set again, so that round checks
        // the names as WinCreateWindow wrote them.
        if (std::string(t.title) != "Nimbra GL") WinSetWindowText(top, t.title);  // a title change renames both
        EXPECT_EQ(xprops::wmName(top), std::make_pair(std::string(t.title), std::string(t.encoding)));
        // Unlike WM_NAME, this property is UTF-8 for each of the titles, so its bytes are compared
        // directly.
        xprops::Property utf8 = xprops::property(top, "_NET_WM_NAME");
        EXPECT_EQ(utf8.type, xprops::atom("UTF8_STRING"));
        EXPECT_EQ(utf8.bytes, t.title);
    }
    HWND child = recorder(top, 0, 0, 10, 10);
    XClassHint hint{};
    EXPECT_FALSE(XGetClassHint(platformDisplay(), child, &hint)) << "only top-level windows";
    WinDestroyWindow(top);
}

TEST_F(WindowTree, TheLockWindowKeepsItsOverrideRedirectAndCarriesItsIdentity)
{
    // Held until the end of the test, so it also covers the destruction of the window.
    wintest::ServerGrab grab;  // so that no other client meets the lock window's grabs
    HWND lock = WinCreateWindow(HWND_DESKTOP, Recorder::className, "Nimbra GL", 0, 0, 0, 40, 30, 0, HWND_TOP, 1,
                                nullptr, nullptr);
    // A plain expectation, so that a window which was created is still examined and destroyed
    // below when showing it failed.
    EXPECT_TRUE(lock && platformShowLockWindow(lock));
    if (lock) {
        EXPECT_TRUE(xprops::overrideRedirect(lock));
        xprops::expectIdentity(lock);
        EXPECT_EQ(xprops::property(lock, "_NET_WM_NAME").bytes, "Nimbra GL");
        WinDestroyWindow(lock);  // and its grabs with it
    }
}

TEST(Geometry, RectanglesSortTheirCorners)
{
    // The corners are given the wrong way round, (30, 40) then (10, 20); sorted they make a square
    // of 20 from (10, 20).
    IRectangle rect(30, 40, 10, 20);
    EXPECT_EQ(rect, IRectangle(IPoint(10, 20), ISize(20, 20)));
    EXPECT_EQ(rect.width(), 20);
    EXPECT_TRUE(rect.contains(IPoint(10, 20)));
    // The lower left corner belongs to the rectangle, but the right edge at x = 30 does not.
    EXPECT_FALSE(rect.contains(IPoint(30, 20)));
}

TEST(Geometry, PopUpsOpenInsideTheScreen)
{
    const ISize screen(1024, 768), menu(100, 50);
    // The menu is 100 by 50. Below an anchor at y 400 it starts at 400 - 50 = 350. From y 10 that
    // would be -40, so it goes on top at 10 + 20 = 30. At x 990 it would pass the right edge and
    // moves to 1024 - 100 = 924. An anchor from 20 to 760 leaves 20 below and 8 above, too little
    // for 50, so the menu starts at 0.
    const struct {
        const char* what;
        IRectangle anchor;
        IPoint expected;  // the pop-up's lower left
    } cases[] = {
        {"below", IRectangle(IPoint(200, 400), ISize(20, 20)), IPoint(200, 350)},
        {"no room below: above", IRectangle(IPoint(200, 10), ISize(20, 20)), IPoint(200, 30)},
        {"exactly room below", IRectangle(IPoint(200, 50), ISize(20, 20)), IPoint(200, 0)},
        {"at the right edge: moved left", IRectangle(IPoint(990, 400), ISize(20, 20)), IPoint(924, 350)},
        {"the bottom right corner", IRectangle(IPoint(1000, 0), ISize(24, 16)), IPoint(924, 16)},
        {"room neither below nor above", IRectangle(IPoint(0, 20), ISize(20, 740)), IPoint(0, 0)},
        {"left of the screen", IRectangle(IPoint(-30, 400), ISize(20, 20)), IPoint(0, 350)},
    };
    for (const auto& c : cases) EXPECT_EQ(popUpRect(c.anchor, menu, screen), IRectangle(c.expected, menu)) << c.what;
}

}  // namespace
