// The class library's threads over pthreads.
//
// Priority classes map to Linux scheduling policies: idle-time is SCHED_IDLE, the others SCHED_OTHER.
// A thread lowered to idle-time may be refused when it asks to be raised again (unprivileged
// processes cannot always leave SCHED_IDLE), so callers must work whatever the answer.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include <pthread.h>

#include "platform/base/os2def.hpp"

class IThreadFn {
public:
    virtual ~IThreadFn() = default;
    virtual void run() = 0;
};

class IThread {
public:
    enum PriorityClass { noChange = 0, idleTime = 1, regular = 2, timeCritical = 3, foregroundServer = 4 };

    IThread();
    ~IThread();  // joins a thread that is still running
    IThread(const IThread&) = delete;
    IThread& operator=(const IThread&) = delete;

    IThread& setStackSize(std::size_t bytes);

    // Starts fn on a new thread; the thread owns fn. Throws IInvalidRequest when already started.
    void start(IThreadFn* fn);
    void start(std::function<void()> body);

    // True from start until the thread's function has returned.
    bool isStarted() const { return running_.load(); }
    // Waits until the thread has ended. Returns at once if it never started or was joined.
    void join();
    // Returns false when the system refused the change.
    bool setPriority(PriorityClass priorityClass, long delta = 0);

    static bool setCurrentPriority(PriorityClass priorityClass, long delta = 0);
    static void sleep(ULONG milliseconds);

private:
    static void* trampoline(void* arg);
    struct Start;
    pthread_t thread_{};
    bool joinable_ = false;
    std::atomic<bool> running_{false};
    std::atomic<pid_t> tid_{0};
    std::size_t stackSize_ = 0;
};
