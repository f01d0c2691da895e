// The configuration window asks Mesa's software rasterizer for two threads, where the process may
// run on more cores and the user has chosen no count; a lock-up keeps Mesa's own count.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

// The rasterizer's threads of a process: llvmpipe names them "llvmpipe-<n>".
int rasterizerThreads(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.' && readFile(tasks + "/" + entry->d_name + "/comm").rfind("llvmpipe-", 0) == 0)
            ++count;
    closedir(dir);
    return count;
}

int coresOfThisProcess()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

struct RasterizerCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> usersCount;  // LP_NUM_THREADS of the user's environment
    int expected;                           // 0: more than two, Mesa's own count on this machine
};

void PrintTo(const RasterizerCase& c, std::ostream* os) { *os << c.name; }

class RasterizerThreads : public NimglRun, public ::testing::WithParamInterface<RasterizerCase> {};

}  // namespace

TEST_P(RasterizerThreads, TheConfigurationWindowAsksForTwoUnlessTheUserChose)
{
    if (coresOfThisProcess() <= 2) GTEST_SKIP() << "two cores or fewer: Mesa's own count is the one asked for";
    const RasterizerCase& c = GetParam();
    if (c.usersCount) environment.emplace_back("LP_NUM_THREADS", *c.usersCount);
    start(c.arguments, "Warp");
    ASSERT_TRUE(drawing(true));
    if (rasterizerThreads(program) == 0) GTEST_SKIP() << "the GL driver is not llvmpipe";
    if (c.expected > 0) {
        // Mesa starts them together with the context; a count above the expected one stays above.
        EXPECT_TRUE(waitFor([&] { return rasterizerThreads(program) == c.expected; })) << rasterizerThreads(program);
    } else {
        EXPECT_GT(rasterizerThreads(program), 2);
    }
    kill(program, SIGTERM);
    EXPECT_TRUE(end().ended);
}

INSTANTIATE_TEST_SUITE_P(Commands, RasterizerThreads,
                         ::testing::Values(RasterizerCase{"Config", {"config"}, std::nullopt, 2},
                                           RasterizerCase{"Dialog", {"dialog"}, std::nullopt, 2},
                                           RasterizerCase{"ConfigWithTheUsersCount", {"config"}, "3", 3},
                                           RasterizerCase{"Lockup", {"lockup"}, std::nullopt, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A thread may end between the listing of /proc/<pid>/task and the reading of its files, whose
// read then fails (ESRCH); so does a read of a folder (EISDIR). Either gives what was read.
TEST(ProcFiles, AReadThatFailsGivesWhatWasReadInsteadOfRaising)
{
    EXPECT_NO_THROW(EXPECT_EQ(readFile("/proc/self/task"), ""));
}
