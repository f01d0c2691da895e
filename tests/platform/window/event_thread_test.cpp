// The event thread: it waits, and does not spin, while another thread of the process waits for a
// reply whose bytes have arrived but that thread cannot run to read them (an idle-time render
// thread on busy cores).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <dirent.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/window/pmwin.hpp"
#include "platform/window/window_core.hpp"
#include "tests/support/window_test_util.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string readLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string taskPath(pid_t tid) { return "/proc/self/task/" + std::to_string(tid); }

// The thread of the process with that name; 0 when there is none.
pid_t threadNamed(const std::string& name)
{
    pid_t found = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (readLine(taskPath(tid) + "/comm") == name) found = tid;
    }
    closedir(dir);
    return found;
}

// User and system time of a thread, in clock ticks (fields 14 and 15 of its stat line).
long cpuTicks(pid_t tid)
{
    const std::string stat = readLine(taskPath(tid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; fields >> field && number <= 15; ++number)
        if (number >= 14) ticks += std::atol(field.c_str());
    return ticks;
}

// The system call a thread is blocked in, -1 when it runs or is in none.
long blockedInCall(pid_t tid)
{
    const std::string line = readLine(taskPath(tid) + "/syscall");
    return line.empty() || line[0] == 'r' ? -1 : std::atol(line.c_str());
}

// A signal whose handler holds the thread that takes it until it is let go.
sem_t letGo;
std::atomic<bool> held{false};
void holdHere(int)
{
    held = true;
    while (sem_wait(&letGo) != 0) {
    }
}

bool waitFor(const std::function<bool()>& done)
{
    const auto end = Clock::now() + std::chrono::milliseconds(wintest::generousMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(EventThread, WaitsWhileAnotherThreadCannotReadItsReply)
{
    Display* display = platformDisplay();
    ASSERT_NE(display, nullptr);
    pid_t events = 0;
    ASSERT_TRUE(waitFor([&] { return (events = threadNamed(wincore::eventThreadName)) != 0; }))
        << "no thread named " << wincore::eventThreadName;

    ASSERT_EQ(sem_init(&letGo, 0, 0), 0);
    held = false;
    struct sigaction hold {
    }, previous{};
    hold.sa_handler = holdHere;
    sigemptyset(&hold.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &hold, &previous), 0);

    // Another client holds the server, so the reader's request stays unanswered until it lets go.
    Display* holder = XOpenDisplay(DisplayString(display));
    ASSERT_NE(holder, nullptr);
    XGrabServer(holder);
    XSync(holder, False);

    std::atomic<pid_t> readerTid{0};
    std::thread reader([&] {
        readerTid = static_cast<pid_t>(syscall(SYS_gettid));
        XSync(display, False);  // waits inside Xlib for the reply, reading the socket itself
    });
    const bool waiting = waitFor([&] {
        const pid_t tid = readerTid.load();
        const long call = tid ? blockedInCall(tid) : -1;
        return call == SYS_poll || call == SYS_ppoll;
    });
    EXPECT_TRUE(waiting) << "the reader never waited for its reply";
    // The reader stops where it waits; then the reply comes and stays unread on the socket.
    if (waiting) {
        syscall(SYS_tgkill, getpid(), readerTid.load(), SIGUSR1);
        EXPECT_TRUE(waitFor([] { return held.load(); }));
    }
    XUngrabServer(holder);
    XSync(holder, False);

    // A spinning event thread would take the whole of a core while the reader is held.
    const auto start = Clock::now();
    const long ticks0 = cpuTicks(events);
    while (Clock::now() - start < std::chrono::seconds(1)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double wallTicks =
        std::chrono::duration<double>(Clock::now() - start).count() * static_cast<double>(sysconf(_SC_CLK_TCK));
    const long used = cpuTicks(events) - ticks0;

    sem_post(&letGo);
    reader.join();
    sigaction(SIGUSR1, &previous, nullptr);
    sem_destroy(&letGo);
    XCloseDisplay(holder);

    EXPECT_LT(static_cast<double>(used), 0.25 * wallTicks) << "the event thread ran while it had nothing to read";
    // The connection still serves the process.
    XSync(display, False);
}

}  // namespace
