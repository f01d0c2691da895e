/*
 * Runs at most one platform timer per object; id 0 means none, so stopping twice does no harm.
 */
#include "platform/window/itimer.hpp"

#include "platform/window/pmwin.hpp"

ITimer& ITimer::start(unsigned long milliseconds, std::function<void()> fn)
{
    stop();
    interval_ = milliseconds;
    id_ = platformStartTimer(ULONG(milliseconds), std::move(fn));
    return *this;
}

ITimer& ITimer::stop()
{
    if (id_) platformStopTimer(ULONG(id_));
    id_ = 0;
    return *this;
}
