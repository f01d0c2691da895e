/*
 * Checks the command line from outside: runHost passes arguments to the built program through a
 * shell, gathers everything it prints and returns that with its exit status. Bad arguments must
 * give status 2 and the usage, while a request for help gives the same usage with status 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct HostRun {
    int status;
    std::string output;  // standard output and standard error together
};

HostRun runHost(const std::string& arguments)
{
    std::string command = std::string(NIMGL_BINARY_DIR) + "/bin/nimgl " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    HostRun run{-1, {}};
    if (!pipe) return run;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    // pclose waits for the shell and returns a wait status, not an exit code, so status 2 has to
    // be unpacked; anything but a normal exit becomes -1.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(Host, ABadCommandLineGetsTheUsageAndStatus2)
{
    const char* bad[] = {"frobnicate",
                         "--bogus",
                         "config dialog",
                         "lockup --window-id",
                         "lockup --window-id xyz",
                         "config --window-id 0x10",
                         "--module"};
    for (const char* arguments : bad) {
        HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.output.find("usage: nimgl"), std::string::npos) << arguments;
    }
}

TEST(Host, HelpPrintsTheUsage)
{
    HostRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(run.output.rfind("usage: nimgl", 0), 0u);
}
