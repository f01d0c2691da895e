// Messages: send and post, across threads, the loop, modal loops, timers, handlers, exceptions.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "platform/base/ithread.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/itimer.hpp"
#include "platform/window/iwindow.hpp"
#include "tests/support/window_test_util.hpp"

using wintest::Recorder;
using wintest::runUntil;

namespace {

// A window of the recording class, wrapped so that handlers can be attached.
class TestWindow : public IWindow {
public:
    // Tests that need a window that can be shown pass HWND_DESKTOP instead of the default
    // HWND_OBJECT.
    explicit TestWindow(HWND parent = HWND_OBJECT)
    {
        // The class has to be known before create names it, so each construction registers it
        // first.
        Recorder::registerClass();
        create(1, nullptr, 0, Recorder::className, parent, 0, IRectangle(0, 0, 10, 10));
    }
};

// Answers one message with a fixed result, noting the thread it ran on.
class Answer : public IHandler {
public:
    // With handled false the event still gets the result set, but the dispatcher is told to go on
    // to the next handler, which may overwrite that result.
    Answer(ULONG msg, ULONG result, bool handled = true) : msg_(msg), result_(result), handled_(handled) {}
    bool dispatchHandlerEvent(IEvent& event) override
    {
        if (event.eventId() != msg_) return false;
        ++calls;
        thread = std::this_thread::get_id();
        // This runs before the result is set, so a result that onCall puts into the event is
        // replaced by result_.
        if (onCall) onCall(event);
        event.setResult(result_);
        return handled_;
    }
    std::function<void(IEvent&)> onCall;
    // Atomic, while the thread id below is a plain field: read that one only when no dispatch to
    // this handler can be running.
    std::atomic<int> calls{0};
    std::thread::id thread;

private:
    ULONG msg_, result_;
    bool handled_;
};

// Contrasts the two ways in: a send has run its handler and carries the result back when it
// returns, while a post only lies in the queue.
TEST(Messages, SendIsProcessedAtOncePostWhenTheLoopRuns)
{
    TestWindow window;
    Answer answer(WM_USER, 42);
    answer.handleEventsFor(&window);
    EXPECT_EQ(LONGFROMMR(window.sendEvent(WM_USER)), 42u);
    EXPECT_EQ(answer.calls, 1);

    Recorder::clear();
    window.postEvent(WM_USER + 1, MPFROMLONG(1)).postEvent(WM_USER + 1, MPFROMLONG(2));
    // No loop has run since the two posts, so nothing may have arrived yet.
    EXPECT_TRUE(Recorder::messages(window.handle(), WM_USER + 1).empty());
    ASSERT_TRUE(runUntil([&] { return Recorder::messages(window.handle(), WM_USER + 1).size() == 2; }));
    auto posted = Recorder::messages(window.handle(), WM_USER + 1);
    // The parameters 1 and 2 tell the two equal messages apart and show that they arrive in the
    // order of posting.
    EXPECT_EQ(LONGFROMMP(posted[0].mp1), 1u);
    EXPECT_EQ(LONGFROMMP(posted[1].mp1), 2u);
}

// The older handler answers 1 and takes the event, the newer one answers 2 and declines. A result
// of 1 with one call to the newer handler shows that both were asked and that the older one spoke
// last.
TEST(Messages, HandlersAreAskedNewestFirstThenTheDefaultProcessing)
{
    TestWindow window;
    Answer older(WM_USER, 1), newer(WM_USER, 2, false);
    older.handleEventsFor(&window);
    newer.handleEventsFor(&window);
    Recorder::clear();
    EXPECT_EQ(LONGFROMMR(window.sendEvent(WM_USER)), 1u);  // the newer one declined
    EXPECT_EQ(newer.calls, 1);
    // The older handler took the event, so it never came to the class procedure, which is what
    // records.
    EXPECT_TRUE(Recorder::messages(window.handle(), WM_USER).empty());

    // The newer handler stays attached but declines, so with the older one gone nothing stops the
    // event before the class procedure.
    older.stopHandlingEventsFor(&window);
    window.sendEvent(WM_USER);
    EXPECT_EQ(Recorder::messages(window.handle(), WM_USER).size(), 1u);  // the class procedure had it
}

// All three handlers sit on one window, so each sees the others' messages and has to let them pass
// for the expected lists to hold exactly their own events.
TEST(Messages, HandlerFamiliesPickTheirEvents)
{
    struct Commands : ICommandHandler {
        bool command(ICommandEvent& event) override
        {
            ids.push_back(event.commandId());
            return true;
        }
        std::vector<unsigned long> ids;
    } commands;
    struct Keys : IKeyboardHandler {
        bool key(IKeyboardEvent& event) override
        {
            ups.push_back(event.isUpTransition());
            return true;
        }
        std::vector<bool> ups;
    } keys;
    struct Sizes : IResizeHandler {
        bool windowResize(IResizeEvent& event) override
        {
            sizes.push_back(event.newSize());
            // Returning false leaves the resize to the rest of the chain; the handler only notes
            // the new size.
            return false;
        }
        std::vector<ISize> sizes;
    } sizes;
    TestWindow window;
    commands.handleEventsFor(&window);
    keys.handleEventsFor(&window);
    sizes.handleEventsFor(&window);

    window.sendEvent(WM_COMMAND, MPFROMSHORT(1088), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    window.sendEvent(WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 38), MPFROM2SHORT('a', 0));
    // This release comes before handleKeyReleases, so the key handler is not called for it. Three
    // WM_CHAR messages are sent but only two entries are expected: false for the press and true
    // for the second release.
    window.sendEvent(WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_KEYUP, 1, 38), MPFROM2SHORT('a', 0));
    keys.handleKeyReleases();
    window.sendEvent(WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_KEYUP, 1, 38), MPFROM2SHORT('a', 0));
    window.sizeTo(ISize(30, 20));
    EXPECT_EQ(commands.ids, std::vector<unsigned long>{1088});
    EXPECT_EQ(keys.ups, (std::vector<bool>{false, true}));
    EXPECT_EQ(sizes.sizes, std::vector<ISize>{ISize(30, 20)});
}

// The sender can only get its answer from this thread, so this thread has to run its loop while
// the other one is blocked in WinSendMsg.
TEST(Messages, ASendFromAnotherThreadWaitsWhileTheWindowsThreadProcessesIt)
{
    TestWindow window;
    Answer answer(WM_USER, 7);
    std::atomic<bool> processed{false}, sawProcessed{false}, returned{false};
    answer.onCall = [&](IEvent&) { processed = true; };
    answer.handleEventsFor(&window);
    IThread sender;
    sender.start([&] {
        ULONG result = LONGFROMMR(WinSendMsg(window.handle(), WM_USER, nullptr, nullptr));
        // True only if the handler had already run when the send returned and its result 7 came
        // back across the threads.
        sawProcessed = processed.load() && result == 7;
        returned = true;
    });
    // The loop runs until the sender has its reply, and only then is the thread joined; the send
    // depends on this thread processing messages.
    ASSERT_TRUE(runUntil([&] { return returned.load(); }));
    sender.join();
    EXPECT_TRUE(sawProcessed);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
}

// Waiting here must answer sends, or the worker would hang in its resize, but it must not dispatch
// posted messages, or code that merely waits would be re-entered by unrelated work.
TEST(Messages, WaitingForAThreadServesItsSendsButLeavesPostsQueued)
{
    TestWindow window;
    HMQ queue = WinQueryWindowULong(window.handle(), QWL_HMQ);
    // Posted before the wait begins, so it is in the queue the whole time and the last check can
    // show that it was left there.
    window.postEvent(WM_USER);
    std::atomic<bool> ended{false};
    IThread worker;
    worker.start([&] {
        // Resizing another thread's window waits until that thread has sent WM_SIZE.
        WinSetWindowPos(window.handle(), 0, 0, 0, 33, 44, SWP_SIZE);
        // The flag is set before the message is posted, so a wait that wakes for the message finds
        // its condition already true.
        ended = true;
        WinPostQueueMsg(queue, WM_NULL, nullptr, nullptr);
    });
    // The worker may already be blocked in its resize here. Nothing is lost by clearing, since
    // WM_SIZE is processed on this thread and that happens only in the wait below.
    Recorder::clear();
    ASSERT_TRUE(WinWaitServingSent([&] { return ended.load(); }, wintest::generousMs));
    worker.join();
    EXPECT_EQ(Recorder::messages(window.handle(), WM_SIZE).size(), 1u);
    EXPECT_EQ(window.size(), ISize(33, 44));
    EXPECT_TRUE(Recorder::messages(window.handle(), WM_USER).empty());
}

// Each thread waits for the other's answer at the same moment. If a waiting send did not serve
// incoming ones, both would block for good.
TEST(Messages, TwoThreadsSendingToEachOtherGoOn)
{
    TestWindow here;
    Answer hereAnswer(WM_USER, 10);
    hereAnswer.handleEventsFor(&here);

    std::atomic<HWND> there{0};
    std::atomic<ULONG> fromThere{0};
    // Both threads arrive here right before their first send, so that the two sends overlap as
    // closely as possible.
    std::latch bothSending(2);
    IThread other;
    other.start([&] {
        // Created inside the thread function, because a window's messages are processed by the
        // thread that created it.
        TestWindow window;
        // Answers a send by first sending back to the sender's window.
        Answer nested(WM_USER + 1, 0);
        nested.onCall = [&](IEvent& event) {
            (void)event;
            WinSendMsg(here.handle(), WM_USER, nullptr, nullptr);
        };
        Answer plain(WM_USER, 20);
        nested.handleEventsFor(&window);
        plain.handleEventsFor(&window);
        // Published only after both handlers are attached, so the main thread cannot send to a
        // window that would not answer yet.
        there = window.handle();
        bothSending.arrive_and_wait();
        fromThere = LONGFROMMR(WinSendMsg(here.handle(), WM_USER, nullptr, nullptr));
        WinProcessUntil([] { return false; });  // until WM_QUIT
    });
    ASSERT_TRUE(runUntil([&] { return there.load() != 0; }));
    bothSending.arrive_and_wait();
    // Both threads send at the same time; each serves the other's send while it waits.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(there, WM_USER, nullptr, nullptr)), 20u);
    // A nested case: the other thread's handler sends back to this thread, which is itself waiting
    // in this send and must serve it before it can return.
    WinSendMsg(there, WM_USER + 1, nullptr, nullptr);
    // One call comes from the other thread's own send and one from its nested handler.
    EXPECT_EQ(hereAnswer.calls, 2);
    // The other thread stores the result only after its send has returned, which can be later than
    // the moment this thread served it, so the value is waited for.
    ASSERT_TRUE(runUntil([&] { return fromThere.load() == 10; }));
    WinPostMsg(there, WM_QUIT, nullptr, nullptr);
    other.join();
}

// Two timers run at once on two threads, each served by its own thread's loop; the last part
// covers a timer that sends WM_TIMER to a window instead of calling back.
TEST(Messages, TimersFireOnTheThreadThatStartedThem)
{
    std::vector<std::thread::id> mine;
    ITimer timer;
    // The vector needs no lock because its callback is expected on this thread, which is also the
    // one that reads it. The counter of the other thread is atomic because both threads read it.
    timer.start(5, [&] { mine.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(timer.isStarted());

    std::atomic<int> theirs{0};
    IThread other;
    other.start([&] {
        ITimer own;
        std::thread::id self = std::this_thread::get_id();
        own.start(5, [&] {
            // A call on the wrong thread is not counted, so it would show as a wait that never
            // reaches 2.
            if (std::this_thread::get_id() == self) ++theirs;
        });
        WinProcessUntil([&] { return theirs >= 2; });
    });
    ASSERT_TRUE(runUntil([&] { return mine.size() >= 3 && theirs >= 2; }));
    other.join();
    timer.stop();
    EXPECT_FALSE(timer.isStarted());
    for (std::thread::id id : mine) EXPECT_EQ(id, std::this_thread::get_id());

    TestWindow window;
    // The timer has a window and the id 5, which the call returns and which comes back in the
    // first parameter of WM_TIMER.
    EXPECT_EQ(WinStartTimer(0, window.handle(), 5, 5), 5u);
    ASSERT_TRUE(runUntil([&] { return !Recorder::messages(window.handle(), WM_TIMER).empty(); }));
    EXPECT_EQ(LONGFROMMP(Recorder::messages(window.handle(), WM_TIMER)[0].mp1), 5u);
    WinStopTimer(0, window.handle(), 5);
}

// The timer is stopped while its own callback is still running, so the code that calls back has to
// cope with its timer going away beneath it.
TEST(Messages, ATimerMayStopItselfFromItsCallback)
{
    int calls = 0;
    ITimer timer;
    timer.start(1, [&] {
        ++calls;
        timer.stop();
    });
    ASSERT_TRUE(runUntil([&] { return calls == 1; }));
    WinPostMsg(0, WM_NULL, nullptr, nullptr);
    // The condition never comes true, so the loop just runs out its limit. A 1 ms timer that was
    // still active would fire again in that time and raise the count.
    runUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1);
}

class Thrower : public ICommandHandler {
    bool command(ICommandEvent&) override { throw IAccessError("the file cannot be opened"); }
};

// Stands in for an application's exception function: it notes what it was shown and returns a
// fixed verdict, true for handled and false to let the exception go on.
class Answering : public IExceptionFn {
public:
    explicit Answering(bool answer) : answer_(answer) {}
    bool handleException(IException& exception, IEvent& event) override
    {
        seen.push_back(event.eventId());
        text = exception.text();
        return answer_;
    }
    std::vector<ULONG> seen;
    std::string text;

private:
    bool answer_;
};

// The thrower is attached last and so is asked first; the older handler for the same message shows
// whether the chain goes on after the exception.
TEST(Messages, AnExceptionFunctionThatHandlesKeepsTheLoopAndTheWindowGoing)
{
    TestWindow window;
    Answer older(WM_COMMAND, 0);
    older.handleEventsFor(&window);
    Thrower thrower;
    thrower.handleEventsFor(&window);
    Answering quiet(true);
    IWindow::setExceptionFunction(&quiet);

    Recorder::clear();
    window.postEvent(WM_COMMAND, MPFROMSHORT(1)).postEvent(WM_USER);
    // WM_USER was posted behind the failing command, so its arrival proves both that the command
    // was dealt with and that the loop survived it.
    ASSERT_TRUE(runUntil([&] { return !Recorder::messages(window.handle(), WM_USER).empty(); }));
    EXPECT_EQ(quiet.seen, std::vector<ULONG>{WM_COMMAND});
    EXPECT_EQ(quiet.text, "the file cannot be opened");
    EXPECT_EQ(older.calls, 0);  // handled: the chain ended there
    EXPECT_TRUE(window.isValid());
    // The function is a local object, so it must be taken out before it goes out of scope.
    IWindow::removeExceptionFunction(&quiet);
}

// Two cases must end alike: no exception function at all, and one that returns false.
TEST(Messages, WithoutAHandlingExceptionFunctionTheExceptionLeavesTheDispatch)
{
    TestWindow window;
    Thrower thrower;
    thrower.handleEventsFor(&window);
    Answering refusing(false);
    for (IExceptionFn* fn : {static_cast<IExceptionFn*>(nullptr), static_cast<IExceptionFn*>(&refusing)}) {
        IWindow::setExceptionFunction(fn);
        // The message is built by hand and dispatched directly, so that the exception comes
        // straight out of WinDispatchMsg to the check.
        QMSG msg{window.handle(), WM_COMMAND, MPFROMSHORT(1), nullptr, 0, {}, 0};
        EXPECT_THROW(WinDispatchMsg(0, &msg), IAccessError);
    }
    // Only the second round had a function to ask, hence one entry for two exceptions.
    EXPECT_EQ(refusing.seen.size(), 1u);
    IWindow::setExceptionFunction(nullptr);
}

TEST(Messages, ExceptionFunctionsMayBeGivenBackInAnyOrder)
{
    Answering first(true), second(true);
    // Setting returns the function that was current before, null for the first one.
    EXPECT_EQ(IWindow::setExceptionFunction(&first), nullptr);
    EXPECT_EQ(IWindow::setExceptionFunction(&second), &first);
    IWindow::removeExceptionFunction(&first);  // the older owner goes first
    EXPECT_EQ(IWindow::exceptionFunction(), &second);
    // The first function is already out, so removing the second must not bring it back: the result
    // is null, not a pointer to an owner that has left.
    IWindow::removeExceptionFunction(&second);
    EXPECT_EQ(IWindow::exceptionFunction(), nullptr);
}

TEST(Messages, QuitEndsTheLoopAndModalLoopsPassItOn)
{
    TestWindow dialog(HWND_DESKTOP);
    Answer dismiss(WM_USER, 0);
    // The value given to WinDismissDlg, 5, is what WinProcessDlg returns to its caller.
    dismiss.onCall = [&](IEvent& event) { WinDismissDlg(event.handle(), 5); };
    dismiss.handleEventsFor(&dialog);
    // Posted before the modal loop starts, so it is that loop which dispatches it and is ended
    // from within.
    dialog.postEvent(WM_USER);
    EXPECT_EQ(WinProcessDlg(dialog.handle()), 5u);
    EXPECT_FALSE(dialog.isVisible());

    dialog.postEvent(WM_QUIT);
    WinProcessDlg(dialog.handle());  // ends on WM_QUIT and leaves it for the outer loop
    QMSG msg{};
    // WinGetMsg returns false for WM_QUIT, which shows that the modal loop did not swallow it.
    EXPECT_FALSE(WinGetMsg(0, &msg, 0, 0, 0));
    EXPECT_EQ(msg.msg, WM_QUIT);
}

// A child's mouse messages that nothing takes go to its owner, at the same place in the owner's
// coordinates, and reach the owner's mouse handlers as the button and action they are.
TEST(Messages, MouseMessagesGoByDefaultToTheOwnerAsTheirButtonAndAction)
{
    struct Mouse : IMouseHandler {
        bool mouseClicked(IMouseClickEvent& event) override
        {
            // The position is in the coordinates of the window the handler is attached to, here
            // the owner.
            clicks.push_back({event.eventId(), event.mouseButton(), event.mouseAction(), event.mousePosition()});
            return true;
        }
        bool mouseMoved(IMouseEvent& event) override
        {
            moves.push_back(event.mousePosition());
            return true;
        }
        struct Click {
            ULONG msg;
            IMouseClickEvent::MouseButton button;
            IMouseClickEvent::MouseAction action;
            IPoint position;
        };
        std::vector<Click> clicks;
        std::vector<IPoint> moves;
    } mouse;
    TestWindow owner(HWND_DESKTOP);
    mouse.handleEventsFor(&owner);
    // The child lies at (3, 4) in its owner and has no handler, so its messages take the default
    // way. A point (1, 2) in the child is therefore (3 + 1, 4 + 2) = (4, 6) in the owner.
    HWND child = WinCreateWindow(owner.handle(), Recorder::className, nullptr, 0, 3, 4, 5, 5, owner.handle(), HWND_TOP,
                                 2, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    using E = IMouseClickEvent;
    const struct {
        ULONG msg;
        E::MouseButton button;
        E::MouseAction action;
    } cases[] = {
        {WM_BUTTON1DOWN, E::button1, E::down},   {WM_BUTTON1UP, E::button1, E::up},
        {WM_BUTTON1CLICK, E::button1, E::click}, {WM_BUTTON1DBLCLK, E::button1, E::doubleClick},
        {WM_BUTTON2DOWN, E::button2, E::down},   {WM_BUTTON2UP, E::button2, E::up},
        {WM_BUTTON2CLICK, E::button2, E::click}, {WM_BUTTON2DBLCLK, E::button2, E::doubleClick},
        {WM_BUTTON3DOWN, E::button3, E::down},   {WM_BUTTON3UP, E::button3, E::up},
        {WM_BUTTON3CLICK, E::button3, E::click}, {WM_BUTTON3DBLCLK, E::button3, E::doubleClick},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 means this message arrived once and not
        // twice.
        mouse.clicks.clear();
        WinSendMsg(child, c.msg, MPFROM2SHORT(1, 2), nullptr);
        ASSERT_EQ(mouse.clicks.size(), 1u) << std::hex << c.msg;
        EXPECT_EQ(mouse.clicks[0].msg, c.msg);
        EXPECT_EQ(mouse.clicks[0].button, c.button) << std::hex << c.msg;
        EXPECT_EQ(mouse.clicks[0].action, c.action) << std::hex << c.msg;
        EXPECT_EQ(mouse.clicks[0].position, IPoint(4, 6)) << std::hex << c.msg;
    }
    WinSendMsg(child, WM_MOUSEMOVE, MPFROM2SHORT(1, 2), nullptr);
    EXPECT_EQ(mouse.moves, std::vector<IPoint>{IPoint(4, 6)});
    // A chord is both buttons at once, and no message the child passes on.
    mouse.clicks.clear();
    WinSendMsg(child, WM_CHORD, MPFROM2SHORT(1, 2), nullptr);
    EXPECT_TRUE(mouse.clicks.empty());
    // Sent to the owner itself, since the child does not pass it on; it counts as a click of both
    // buttons.
    owner.sendEvent(WM_CHORD, MPFROM2SHORT(1, 2));
    ASSERT_EQ(mouse.clicks.size(), 1u);
    EXPECT_EQ(mouse.clicks[0].button, E::buttonChord);
    EXPECT_EQ(mouse.clicks[0].action, E::click);
}

// No handler is attached, so the default processing alone has to turn the close into WM_QUIT,
// which ends the loop below.
TEST(Messages, WmCloseByDefaultPostsQuit)
{
    TestWindow window;
    window.postEvent(WM_CLOSE);
    QMSG msg{};
    while (WinGetMsg(0, &msg, 0, 0, 0)) WinDispatchMsg(0, &msg);
    // The quit message names the window that was closed, so a loop can tell which one ended it.
    EXPECT_EQ(msg.hwnd, window.handle());
}

}  // namespace
