/*
 * Runs a function on a pthread and tracks it with two flags: joinable_ says that a pthread still
 * has to be joined, running_ that its function has not finished. start() hands a heap-allocated
 * Start to trampoline(), which records the kernel thread id that setPriority() needs and then
 * calls the body. The IThread must outlive its thread, which the join in the destructor ensures.
 */
#include "platform/base/ithread.hpp"

#include <climits>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/base/clock.hpp"
#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"

struct IThread::Start {
    IThread* owner;
    std::function<void()> body;
};

namespace {
struct FunctionFn : IThreadFn {
    explicit FunctionFn(std::function<void()> f) : body(std::move(f)) {}
    void run() override { body(); }
    std::function<void()> body;
};

bool applyPriority(pid_t tid, IThread::PriorityClass priorityClass, long delta)
{
    if (priorityClass == IThread::noChange) return true;
    sched_param param{};
    int policy = priorityClass == IThread::idleTime ? SCHED_IDLE : SCHED_OTHER;
    bool ok = sched_setscheduler(tid, policy, &param) == 0;
    // Ordinary policies also set a nice value: time-critical with a positive delta asks for -5,
    // the rest for 0. Both calls must succeed for true.
    if (policy == SCHED_OTHER) {
        // Delta 0..31 within a class; only the time-critical class asks for a better nice value,
        // which an unprivileged process may be refused.
        int nice = priorityClass == IThread::timeCritical ? -static_cast<int>(delta > 0 ? 5 : 0) : 0;
        ok = setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 && ok;
    }
    return ok;
}
}  // namespace

IThread::IThread() = default;

IThread::~IThread() { join(); }

IThread& IThread::setStackSize(std::size_t bytes)
{
    stackSize_ = bytes;
    return *this;
}

void IThread::start(IThreadFn* fn)
{
    // std::function needs a copyable callable, hence shared ownership. It also deletes fn when
    // start() throws.
    std::shared_ptr<IThreadFn> owned(fn);
    start(std::function<void()>([owned] { owned->run(); }));
}

void IThread::start(std::function<void()> body)
{
    if (joinable_) throw IInvalidRequest("thread already started");
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize_) {
        std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to whole pages: 10000 bytes with 4096-byte pages become 12288.
        std::size_t size = (stackSize_ + page - 1) / page * page;
        if (size < static_cast<std::size_t>(PTHREAD_STACK_MIN)) size = static_cast<std::size_t>(PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attr, size);
    }
    auto* start = new Start{this, std::move(body)};
    // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
    // finished body has stored.
    running_ = true;
    int rc = pthread_create(&thread_, &attr, &IThread::trampoline, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        running_ = false;
        // No thread took over the Start, so it is freed here; on success trampoline() frees it.
        delete start;
        throw IOutOfSystemResource("thread could not be created", static_cast<ULONG>(rc));
    }
    joinable_ = true;
}

void* IThread::trampoline(void* arg)
{
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    start->owner->tid_ = static_cast<pid_t>(syscall(SYS_gettid));
    // An exception cannot cross the thread's start: the thread ends, and says why.
    try {
        start->body();
    } catch (const std::exception& e) {
        platformLog("a thread ended on an error: %s", e.what());
    } catch (...) {
        platformLog("a thread ended on an unknown error");
    }
    // The body and its captures are destroyed after this, so only join() shows that the thread is
    // done with them.
    start->owner->running_ = false;
    return nullptr;
}

void IThread::join()
{
    if (!joinable_) return;
    pthread_join(thread_, nullptr);
    // Clearing this lets start() be used again.
    joinable_ = false;
    running_ = false;
}

bool IThread::setPriority(PriorityClass priorityClass, long delta)
{
    pid_t tid = tid_.load();
    if (!running_ || tid == 0) return false;
    return applyPriority(tid, priorityClass, delta);
}

bool IThread::setCurrentPriority(PriorityClass priorityClass, long delta)
{
    // Linux takes id 0 as the calling thread in both calls.
    return applyPriority(0, priorityClass, delta);
}

void IThread::sleep(ULONG milliseconds) { DosSleep(milliseconds); }
