// The class library's timer: calls a function every interval on the thread that started it,
// from that thread's message loop.
#pragma once
#include <functional>

class ITimer {
public:
    ITimer() = default;
    ~ITimer() { stop(); }
    ITimer(const ITimer&) = delete;
    ITimer& operator=(const ITimer&) = delete;

    // Restarts a running timer with the new interval and function. The function may stop or
    // delete the timer.
    ITimer& start(unsigned long milliseconds, std::function<void()> fn);
    ITimer& stop();
    bool isStarted() const { return id_ != 0; }
    unsigned long interval() const { return interval_; }

private:
    unsigned long id_ = 0;
    unsigned long interval_ = 0;
};
