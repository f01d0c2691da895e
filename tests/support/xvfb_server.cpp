#include "tests/support/xvfb_server.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* aloneMark = "NIMGL_TEST_ALONE=1";

// Starts Xvfb on a free display number; its name (":N"), or empty after 20 s without it.
std::string startXvfb(const std::string& screen, bool endWithParent, pid_t& pid)
{
    std::string name;
    int fds[2];
    if (pipe(fds) != 0) return name;
    pid = fork();
    if (pid == 0) {
        if (endWithParent) prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end closed, read returns 0 once the child exits, so a
    // missing Xvfb fails at once instead of after the timeout.
    close(fds[1]);
    // Xvfb writes the display number and a newline once it accepts connections.
    std::string number;
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        // The timeout restarts for each byte. The bytes 9, 9 and newline give ":99".
        if (pid < 0 || poll(&ready, 1, 20000) <= 0 || read(fds[0], &c, 1) != 1) break;
        if (c == '\n') {
            name = ":" + number;
            break;
        }
        number += c;
    }
    close(fds[0]);
    return name;
}

}  // namespace

// pid_ is declared before displayName_, so its -1 is set before startXvfb stores the child's pid;
// swapping the members would overwrite that pid.
XvfbServer::XvfbServer(const std::string& screen) : displayName_(startXvfb(screen, false, pid_)) {}

namespace {
std::string privateScreenKind;  // what usePrivateScreen started, empty before
}  // namespace

bool usePrivateScreen(const char* screen)
{
    // Runs once per process: a failed start is remembered too, and a later call's screen is
    // ignored.
    static const bool started = [screen] {
        pid_t pid = -1;
        std::string name = startXvfb(screen, true, pid);
        if (name.empty()) return false;
        setenv("DISPLAY", name.c_str(), 1);
        privateScreenKind = screen;
        return true;
    }();
    return started;
}

bool privateScreenIs(const char* screen)
{
    // Only a test's own new process starts a screen of the test's kind: in a process that runs many
    // tests, the first one to ask would decide the screen of every test after it.
    if (privateScreenKind.empty() && runningAloneInNewProcess()) return usePrivateScreen(screen);
    return privateScreenKind == screen;
}

XvfbServer::~XvfbServer()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

void XvfbServer::kill()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Keeps the destructor from signalling a reaped pid, which the system may reuse.
    pid_ = -1;
}

bool runningAloneInNewProcess()
{
    const char* mark = std::getenv("NIMGL_TEST_ALONE");
    return mark && std::string(mark) == "1";
}

bool passesAloneInNewProcess()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return false;
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string program = "/proc/self/exe";
    char* arguments[] = {program.data(), filter.data(), nullptr};
    // The environment as it is, marked, so that this process's own stays untouched.
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    std::string mark = aloneMark;
    // The vector holds bare pointers, so mark must outlive the spawn call.
    environment.push_back(mark.data());
    environment.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child ended by a signal counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
