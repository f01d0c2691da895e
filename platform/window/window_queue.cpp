// The display connection, the message queues, sending and posting, the message loop and timers.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/base/clock.hpp"
#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/window/window_core.hpp"

namespace wincore {
namespace {

// Xlib must know about threads before anything in the process calls it.
const bool threadsInitialised = XInitThreads() != 0;

// Bytes that another thread's reply read will take are looked at again after this pause.
constexpr auto othersReplyPause = std::chrono::milliseconds(2);

// Xlib's default error handler ends the process. This one returns, so the request that failed just
// reports failure to its caller, as findOrAdopt expects when it asks about a window that may be
// gone.
int ignoreXError(Display*, XErrorEvent*)
{
    // Requests on windows that another client destroyed fail now and then; that is not fatal.
    return 0;
}

// The X server has gone (logout, a display manager's restart, a killed Xvfb). Nothing can be
// drawn or stored through it any more, and every thread that waits on the connection would wait
// for ever; static destructors would join render threads stuck in it. So the process ends here,
// at once, with one line. Settings are saved as they change, so nothing is lost.
int connectionLost(Display* display)
{
    platformLog("the connection to the X display %s is lost", DisplayString(display));
    _exit(1);
}

// Takes events off the connection and routes them to the queues of their windows' threads.
// It never blocks inside Xlib: a thread waiting in XNextEvent breaks other threads' replies.
// Threads that wait for replies may read events into Xlib's queue without the socket showing
// it, so the poll also looks again after a short while.
//
// While another thread waits for a reply, that thread alone reads the socket: bytes that arrive
// stay unread until it runs, and the poll reports them at once, again and again. An idle-time
// render thread on busy cores may not run for seconds, so after a poll that found the socket
// readable but gave no event, the thread pauses before it looks again instead of spinning.
void readEvents(Display* display)
{
    pthread_setname_np(pthread_self(), eventThreadName);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    std::vector<XEvent> events;
    for (;;) {
        const bool readable = poll(&connection, 1, 50) > 0;
        XLockDisplay(display);
        while (XPending(display)) {
            events.emplace_back();
            XNextEvent(display, &events.back());
        }
        XUnlockDisplay(display);
        if (readable && events.empty()) std::this_thread::sleep_for(othersReplyPause);
        for (XEvent& event : events) routeXEvent(event);
        events.clear();
    }
}

// Ids start at 1 because 0 means "no queue" to callers such as WinQueryAnchorBlock.
std::atomic<HMQ> nextQueueId{1};
// Ids for timers without a window. They cannot clash with a window's own timer ids, since timers
// are matched by window and id together.
std::atomic<ULONG> nextTimerId{0x10000};

// Fails what other threads are still waiting for when a thread with a queue ends.
struct QueueHolder {
    std::shared_ptr<Queue> queue;
    QueueHolder() = default;
    QueueHolder(const QueueHolder&) = delete;
    QueueHolder& operator=(const QueueHolder&) = delete;
    // Runs when the thread ends. Senders blocked in sendAcross are released without their messages
    // having been processed; posted entries are dropped.
    ~QueueHolder()
    {
        if (!queue) return;
        std::deque<SentMessage*> waiting;
        {
            std::lock_guard guard(queue->mutex);
            // Cleared under the same mutex under which sendAcross tests it. A message is therefore
            // either queued before the swap and released below, or refused; none can slip in later
            // and leave its sender waiting.
            queue->alive = false;
            waiting.swap(queue->sent);
            queue->items.clear();
        }
        for (SentMessage* message : waiting) {
            auto sender = message->sender;
            {
                std::lock_guard guard(sender->mutex);
                message->done = true;
            }
            sender->wake.notify_all();
        }
    }
};
thread_local QueueHolder threadQueue;

// Gives null for a window whose record has no queue, such as the desktop and object windows set up
// in sys().
std::shared_ptr<Queue> queueOf(HWND hwnd)
{
    return withWindow(hwnd, nullptr, [](WindowRecord& window) { return window.queue; });
}

// Once done is set and the mutex released, the sender may return and its message is gone, so
// nothing here touches the message after that. The copied pointer keeps the sender's queue alive
// for the notify.
void finishSent(SentMessage* message)
{
    auto sender = message->sender;  // the message lives on the sender's stack: copy first
    {
        std::lock_guard guard(sender->mutex);
        message->done = true;
    }
    sender->wake.notify_all();
}

// Call this with no queue mutex held, because the procedure may post, send or start timers, and
// these lock queues themselves.
void processSent(Queue& queue, SentMessage* message)
{
    // A counter and not a flag: a procedure that sends to another thread can be made to serve a
    // further message while it waits, so calls nest.
    ++queue.inSend;
    try {
        if (message->call)
            message->call();
        else
            message->result = callProc(message->hwnd, message->msg, message->mp1, message->mp2);
    } catch (...) {
        // An exception must not unwind the receiving thread's loop; it is carried back and thrown
        // again in the sender by sendAcross.
        message->error = std::current_exception();
    }
    --queue.inSend;
    finishSent(message);
}

// Waits on the calling thread until the other thread has processed the message, serving messages
// that other threads send to this one meanwhile, so two threads sending to each other go on.
MRESULT sendAcross(const std::shared_ptr<Queue>& target, SentMessage& message)
{
    auto self = currentQueue();
    // Must be set before the message is queued, since the receiver uses it to report completion.
    message.sender = self;
    {
        std::lock_guard guard(target->mutex);
        // The thread has ended and will never take the message, so waiting would not finish.
        if (!target->alive) return nullptr;
        target->sent.push_back(&message);
        ++target->arrivals;
    }
    target->wake.notify_all();
    std::unique_lock lock(self->mutex);
    // The flag is read under the mutex that finishSent holds to set it, so completion cannot fall
    // unseen between this test and the wait. It is tested first, so sent messages still queued
    // when the answer comes are left for the next wait.
    while (!message.done) {
        if (!self->sent.empty()) {
            SentMessage* incoming = self->sent.front();
            self->sent.pop_front();
            lock.unlock();
            processSent(*self, incoming);
            lock.lock();
            continue;
        }
        self->wake.wait(lock);
    }
    lock.unlock();
    if (message.error) std::rethrow_exception(message.error);
    return message.result;
}

// "stopped" arises only when the caller passed a stop condition; "timeout" means the deadline
// passed with nothing to deliver.
enum class Got { message, timeout, stopped };

std::uint64_t nowUs() { return timerCount(); }

// The next message of the calling thread's queue, in the order: messages sent by other threads
// (processed here, never returned), posted messages and input, WM_PAINT, WM_TIMER.
Got nextMessage(QMSG* out, std::uint64_t deadlineUs, const std::function<bool()>* stop)
{
    auto queue = currentQueue();
    std::unique_lock lock(queue->mutex);
    for (;;) {
        if (!queue->sent.empty()) {
            SentMessage* incoming = queue->sent.front();
            queue->sent.pop_front();
            // The mutex is released while the procedure runs. Everything may have changed by the
            // time it is taken again, so the scan starts over from the sent messages.
            lock.unlock();
            processSent(*queue, incoming);
            // The procedure just run may have made the caller's condition true, and no message is
            // returned that would let the caller test it.
            if (stop && (*stop)()) return Got::stopped;
            lock.lock();
            continue;
        }
        if (!queue->items.empty()) {
            Entry entry = queue->items.front();
            queue->items.pop_front();
            if (!entry.isXEvent) {
                *out = entry.msg;
                return Got::message;
            }
            lock.unlock();
            std::vector<QMSG> produced = translateXEvent(entry.event);
            lock.lock();
            // One X event can give several messages. The first is returned and the others go back
            // to the front, last one first, to keep their order: for A, B, C the loop pushes C,
            // then B, and A is returned, leaving B, C ahead of older entries.
            for (std::size_t i = produced.size(); i-- > 1;) {
                Entry more;
                more.msg = produced[i];
                queue->items.push_front(more);
            }
            if (!produced.empty()) {
                *out = produced[0];
                return Got::message;
            }
            // The event gave no message, but translating it may still have changed what the
            // condition looks at.
            if (stop) {
                lock.unlock();
                bool stopNow = (*stop)();
                lock.lock();
                if (stopNow) return Got::stopped;
            }
            continue;
        }
        while (!queue->paints.empty()) {
            HWND hwnd = queue->paints.front();
            queue->paints.pop_front();
            // The record is used without the queue's mutex, because addPaint nests the two the
            // other way round: it locks the queue while working on a record. An entry whose window
            // is no longer pending is skipped.
            lock.unlock();
            bool pending = withWindow(hwnd, false, [](WindowRecord& window) {
                if (!window.paintPending) return false;
                // Validated as it is handed out, so a procedure that ignores WM_PAINT
                // does not get it again and again.
                window.paintPending = false;
                // The area moves to "painting", so a rectangle added from now on starts a new
                // WM_PAINT instead of growing this one.
                window.painting = window.invalid;
                return true;
            });
            lock.lock();
            if (pending) {
                *out = QMSG{hwnd, WM_PAINT, nullptr, nullptr, ULONG(nowUs() / 1000), {}, 0};
                return Got::message;
            }
        }
        std::uint64_t now = nowUs();
        std::uint64_t nextDue = UINT64_MAX;
        for (Timer& timer : queue->timers) {
            if (timer.due <= now) {
                // Counted from now, not from the missed due time, so a late thread gets one
                // message and no burst. With a 10 ms interval due at 100 ms but seen at 135 ms,
                // the next is due at 145 ms.
                timer.due = now + timer.intervalUs;
                *out = QMSG{timer.hwnd, WM_TIMER, MPFROMLONG(timer.id), nullptr, ULONG(now / 1000), {}, 0};
                return Got::message;
            }
            nextDue = std::min(nextDue, timer.due);
        }
        // Sleep no longer than to the next timer or the deadline. Timers already due have returned
        // above, so only the deadline can make the next test true; a deadline of 0 thus never
        // sleeps.
        std::uint64_t until = std::min(nextDue, deadlineUs);
        if (until <= now) return Got::timeout;
        // Neither a timer nor a deadline: wait without a limit, as the difference would be too
        // large for a duration. Every wake-up, even a spurious one, just scans again.
        if (until == UINT64_MAX)
            queue->wake.wait(lock);
        else
            queue->wake.wait_for(lock, std::chrono::microseconds(until - now));
    }
}

// A negative timeout means no limit, 0 means at once, and 250 gives a point 250000 microseconds
// ahead.
std::uint64_t deadlineAfter(long timeoutMs)
{
    return timeoutMs < 0 ? UINT64_MAX : nowUs() + std::uint64_t(timeoutMs) * 1000;
}

// Puts a message taken by nextMessage back so that it is the next one out. This matters for
// WM_PAINT and WM_TIMER: taking them has already cleared the pending flag or moved the due time,
// so they would not be produced again.
void pushBack(const QMSG& msg)
{
    Entry entry;
    entry.msg = msg;
    pushEntry(currentQueue(), entry, true);
}

}  // namespace

System& sys()
{
    static System* system = [] {
        (void)threadsInitialised;
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            const char* name = XDisplayName(nullptr);
            throw IDeviceError(name && *name ? std::string("the X display ") + name + " cannot be opened"
                                             : std::string("no X display: DISPLAY is not set"));
        }
        auto* s = new System;  // never destroyed: the event thread uses it until the process ends
        s->display = display;
        XSetErrorHandler(ignoreXError);
        XSetIOErrorHandler(connectionLost);
        s->screen = DefaultScreen(s->display);
        s->root = RootWindow(s->display, s->screen);
        XkbSetDetectableAutoRepeat(s->display, True, nullptr);
        s->wmProtocols = XInternAtom(s->display, "WM_PROTOCOLS", False);
        s->wmDeleteWindow = XInternAtom(s->display, "WM_DELETE_WINDOW", False);
        s->nimglMessage = XInternAtom(s->display, "_NIMGL_MESSAGE", False);
        s->wmState = XInternAtom(s->display, "WM_STATE", False);
        // The object window: never mapped, so whatever is parked in it stays invisible.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        s->objectWindow = XCreateWindow(s->display, s->root, -1, -1, 1, 1, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect, &attributes);
        XFlush(s->display);

        auto desktop = std::make_shared<WindowRecord>();
        desktop->hwnd = s->root;
        desktop->special = true;
        desktop->style = WS_VISIBLE;
        desktop->cx = DisplayWidth(s->display, s->screen);
        desktop->cy = DisplayHeight(s->display, s->screen);
        desktop->proc = WinDefWindowProc;
        auto object = std::make_shared<WindowRecord>(*desktop);
        object->hwnd = s->objectWindow;
        object->style = 0;
        s->windows[desktop->hwnd] = desktop;
        s->windows[object->hwnd] = object;
        std::thread(readEvents, s->display).detach();
        return s;
    }();
    return *system;
}

// A queue is made the first time a thread needs one, so callers need no set-up step. The thread's
// holder owns it, while the table keeps only a weak reference, through which an ended thread's
// queue cannot be reached.
std::shared_ptr<Queue> currentQueue()
{
    if (!threadQueue.queue) {
        auto queue = std::make_shared<Queue>();
        queue->id = nextQueueId++;
        queue->thread = std::this_thread::get_id();
        std::lock_guard guard(sys().lock);
        sys().queues[queue->id] = queue;
        threadQueue.queue = queue;
    }
    return threadQueue.queue;
}

void pushEntry(const std::shared_ptr<Queue>& queue, Entry entry, bool front)
{
    {
        std::lock_guard guard(queue->mutex);
        // An entry for a thread that has ended is dropped.
        if (!queue->alive) return;
        // Lets WinWaitServingSent notice entries that come while it is not holding the mutex.
        ++queue->arrivals;
        if (front)
            queue->items.push_front(entry);
        else
            queue->items.push_back(entry);
    }
    queue->wake.notify_all();
}

// The flag paintPending goes with one handle in the paints list: the first rectangle sets the flag
// and queues the handle, later ones only widen the area. Coordinates grow upwards, so a rectangle
// whose top is not above its bottom is empty and ignored.
void addPaint(WindowRecord& window, const RECTL& rect)
{
    if (rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom || !window.queue) return;
    if (window.paintPending) {
        // The result is the box around both: 0,0 to 10,10 joined with 20,5 to 30,15 gives 0,0 to
        // 30,15, including the gap between them.
        window.invalid = {std::min(window.invalid.xLeft, rect.xLeft), std::min(window.invalid.yBottom, rect.yBottom),
                          std::max(window.invalid.xRight, rect.xRight), std::max(window.invalid.yTop, rect.yTop)};
        return;  // coalesced into the WM_PAINT already queued
    }
    window.paintPending = true;
    window.invalid = rect;
    {
        std::lock_guard guard(window.queue->mutex);
        window.queue->paints.push_back(window.hwnd);
        ++window.queue->arrivals;
    }
    window.queue->wake.notify_all();
}

MRESULT callProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Only the pointer is fetched inside withWindow. The procedure runs after it has returned, so
    // it may itself look up or change windows.
    PFNWP proc = withWindow(hwnd, nullptr, [](WindowRecord& window) { return window.proc; });
    return proc ? proc(hwnd, msg, mp1, mp2) : nullptr;
}

// Waits until fn has run, so fn may capture the caller's locals by reference. If the window's
// thread has ended, fn does not run and nothing reports that; callers need a result that starts
// out as failure, as in WinSetParent.
void onWindowThread(HWND hwnd, const std::function<void()>& fn)
{
    auto queue = queueOf(hwnd);
    if (!queue || queue->thread == std::this_thread::get_id()) {
        fn();
        return;
    }
    SentMessage message;
    message.hwnd = hwnd;
    message.call = fn;
    sendAcross(queue, message);
}

}  // namespace wincore

using namespace wincore;

// The anchor block and the message queue share one id, that of the calling thread's queue. The
// matching end calls do nothing, because the queue lives until its thread ends.
HAB WinInitialize(ULONG) { return currentQueue()->id; }
BOOL WinTerminate(HAB) { return TRUE; }
HMQ WinCreateMsgQueue(HAB, LONG) { return currentQueue()->id; }
BOOL WinDestroyMsgQueue(HMQ) { return TRUE; }

HAB WinQueryAnchorBlock(HWND hwnd)
{
    auto queue = queueOf(resolve(hwnd));
    return queue ? queue->id : 0;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    auto window = findOrAdopt(resolve(hwnd));
    if (!window || !window->queue) return nullptr;
    // On the window's own thread this is a plain call, which overtakes whatever is still posted.
    if (window->queue->thread == std::this_thread::get_id()) return callProc(window->hwnd, msg, mp1, mp2);
    SentMessage message;
    message.hwnd = window->hwnd;
    message.msg = msg;
    message.mp1 = mp1;
    message.mp2 = mp2;
    return sendAcross(window->queue, message);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Without a window the message goes to the calling thread's own queue, and WinDispatchMsg
    // ignores it unless it is WM_TIMER.
    if (hwnd == 0) return WinPostQueueMsg(currentQueue()->id, msg, mp1, mp2);
    auto window = findOrAdopt(resolve(hwnd));
    if (!window || !window->queue) return FALSE;
    Entry entry;
    entry.msg = QMSG{window->hwnd, msg, mp1, mp2, ULONG(nowUs() / 1000), {}, 0};
    pushEntry(window->queue, entry);
    return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard guard(sys().lock);
        auto it = sys().queues.find(hmq);
        // Null if the owning thread has ended, even where its id is still in the table.
        if (it != sys().queues.end()) queue = it->second.lock();
    }
    if (!queue || !queue->alive) return FALSE;
    Entry entry;
    entry.msg = QMSG{0, msg, mp1, mp2, ULONG(nowUs() / 1000), {}, 0};
    pushEntry(queue, entry);
    return TRUE;
}

// Filters are not supported: every message is taken in order.
BOOL WinGetMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG)
{
    // With no deadline and no stop condition this returns only with a message, so qmsg is filled
    // in.
    nextMessage(qmsg, UINT64_MAX, nullptr);
    return qmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG, ULONG options)
{
    QMSG msg;
    // Does not wait, but still runs the messages sent by other threads, even when it then returns
    // FALSE.
    if (nextMessage(&msg, 0, nullptr) != Got::message) return FALSE;
    if (!(options & PM_REMOVE)) pushBack(msg);
    if (qmsg) *qmsg = msg;
    return TRUE;
}

BOOL WinWaitMsg(HAB, ULONG, ULONG)
{
    QMSG msg;
    nextMessage(&msg, UINT64_MAX, nullptr);
    pushBack(msg);
    return TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg)
{
    if (qmsg->hwnd == 0) {
        if (qmsg->msg != WM_TIMER) return nullptr;
        std::function<void()> fn;
        {
            auto queue = currentQueue();
            std::lock_guard guard(queue->mutex);
            // The function is copied under the mutex and called after it is released, so it may
            // start or stop timers, its own included. If the timer was stopped after its message
            // was taken, nothing is found and nothing runs.
            for (Timer& timer : queue->timers)
                if (timer.hwnd == 0 && timer.id == LONGFROMMP(qmsg->mp1)) fn = timer.fn;
        }
        if (fn) fn();
        return nullptr;
    }
    return callProc(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

BOOL WinInSendMsg(HAB) { return currentQueue()->inSend > 0; }

bool WinProcessUntil(const std::function<bool()>& done, long timeoutMs)
{
    std::uint64_t deadline = deadlineAfter(timeoutMs);
    while (!done()) {
        QMSG msg;
        // The condition goes along too, because sent messages are processed inside nextMessage
        // without coming back to this loop.
        Got got = nextMessage(&msg, deadline, &done);
        // Tested once more, as another thread may have met the condition just as time ran out.
        if (got == Got::timeout) return done();
        if (got == Got::stopped) return true;
        if (msg.msg == WM_QUIT) {
            pushBack(msg);  // for the loop outside this one
            return false;
        }
        WinDispatchMsg(0, &msg);
    }
    return true;
}

// Unlike WinProcessUntil, this runs only messages sent by other threads. Posted messages, painting
// and timers stay queued, so the caller is not re-entered by its own input.
bool WinWaitServingSent(const std::function<bool()>& done, long timeoutMs)
{
    std::uint64_t deadline = deadlineAfter(timeoutMs);
    auto queue = currentQueue();
    std::unique_lock lock(queue->mutex);
    for (;;) {
        while (!queue->sent.empty()) {
            SentMessage* incoming = queue->sent.front();
            queue->sent.pop_front();
            lock.unlock();
            processSent(*queue, incoming);
            lock.lock();
        }
        // Remembered because done() runs unlocked. If the count is 7 here and 8 afterwards,
        // something came whose wake-up was missed, so the loop goes round again instead of
        // sleeping.
        unsigned long arrivals = queue->arrivals;
        lock.unlock();
        if (done()) return true;
        lock.lock();
        std::uint64_t now = nowUs();
        if (now >= deadline) return false;
        if (queue->arrivals != arrivals) continue;  // something came while done() was tested
        if (deadline == UINT64_MAX)
            queue->wake.wait(lock);
        else
            queue->wake.wait_for(lock, std::chrono::microseconds(deadline - now));
    }
}

ULONG WinProcessDlg(HWND hwnd)
{
    hwnd = resolve(hwnd);
    // Cleared before the loop starts, so a dialog dismissed earlier can be run again.
    if (!withWindow(hwnd, [](WindowRecord& window) { window.dismissed = false; })) return 0;
    if (!WinIsWindowVisible(hwnd)) WinShowWindow(hwnd, TRUE);
    ULONG result = 0;
    WinProcessUntil([&] {
        // A window destroyed during the loop counts as done, and the result is then 0, as it is
        // when WM_QUIT ends the loop.
        return withWindow(hwnd, true, [&](WindowRecord& window) {
            if (!window.dismissed) return false;
            result = window.dismissResult;
            return true;
        });
    });
    return result;
}

BOOL WinDismissDlg(HWND hwnd, ULONG result)
{
    hwnd = resolve(hwnd);
    std::shared_ptr<Queue> queue;
    // The flag and the result are set in one step, so the loop in WinProcessDlg cannot see the one
    // without the other. The window is only hidden; destroying it is left to its owner.
    bool known = withWindow(hwnd, [&](WindowRecord& window) {
        window.dismissed = true;
        window.dismissResult = result;
        queue = window.queue;
    });
    if (!known) return FALSE;
    WinShowWindow(hwnd, FALSE);
    if (queue) queue->wake.notify_all();
    return TRUE;
}

namespace {

ULONG startTimer(HWND hwnd, ULONG id, ULONG milliseconds, std::function<void()> fn)
{
    auto queue = currentQueue();
    // At least 1 ms: a zero interval would be due at every scan, and nextMessage would never get
    // to wait.
    std::uint64_t interval = std::uint64_t(std::max<ULONG>(milliseconds, 1)) * 1000;
    {
        std::lock_guard guard(queue->mutex);
        // Starting a timer that already runs resets its interval, due time and function instead of
        // adding a second one.
        for (Timer& timer : queue->timers)
            if (timer.hwnd == hwnd && timer.id == id) {
                timer.intervalUs = interval;
                timer.due = nowUs() + interval;
                timer.fn = std::move(fn);
                return id;
            }
        queue->timers.push_back(Timer{hwnd, id, interval, nowUs() + interval, std::move(fn)});
    }
    queue->wake.notify_all();
    return id;
}

// Looks only at the calling thread's timers, so a timer has to be stopped on the thread that
// started it.
bool stopTimer(HWND hwnd, ULONG id)
{
    auto queue = currentQueue();
    std::lock_guard guard(queue->mutex);
    auto& timers = queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return false;
    timers.erase(it);
    return true;
}

}  // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG milliseconds)
{
    // Without a window the given id is ignored and a new one returned, which the caller needs to
    // stop the timer.
    if (hwnd == 0) return startTimer(0, nextTimerId++, milliseconds, nullptr);
    hwnd = resolve(hwnd);
    auto queue = queueOf(hwnd);
    // A timer fires on the thread that made it, so the window must be that thread's.
    if (!queue || queue != currentQueue() || id == 0) return 0;
    return startTimer(hwnd, id, milliseconds, nullptr);
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) { return stopTimer(hwnd ? resolve(hwnd) : 0, id); }

ULONG platformStartTimer(ULONG milliseconds, std::function<void()> fn)
{
    return startTimer(0, nextTimerId++, milliseconds, std::move(fn));
}

void platformStopTimer(ULONG id) { stopTimer(0, id); }
