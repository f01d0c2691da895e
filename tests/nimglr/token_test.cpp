#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "nimglr/nimglr.hpp"
#include "platform/base/iexception.hpp"
#include "platform/module/module.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

// The library as NIMGL reaches it: loaded by name, entry points by ordinal.
struct Nimglr {
    IDynamicLinkLibrary lib{"nimglr.dll"};
    nimglr::AcquireSaverTokenFn acquire = lib.entry(nimglr::acquireSaverToken);
    nimglr::ReleaseSaverTokenFn release = lib.entry(nimglr::releaseSaverToken);
    nimglr::SaverStartingFn starting = lib.entry(nimglr::saverStarting);
    nimglr::LockupNoticeFn on = lib.entry(nimglr::lockupOn);
    nimglr::LockupNoticeFn off = lib.entry(nimglr::lockupOff);
};

class SaverToken : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string because the setenv below may invalidate the pointer from getenv.
        // The optional keeps an unset variable apart from an empty one.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) previousRuntime = runtime;
        dir = scratch.path();
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // The environment is the process's: the runtime folder goes back to what it was.
    void TearDown() override
    {
        if (previousRuntime)
            setenv("XDG_RUNTIME_DIR", previousRuntime->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ScratchFolder scratch{"nimgl-token"};
    std::string dir;
    std::optional<std::string> previousRuntime;
};

// Forks a child that asks for the token once the parent writes to `go`, writes its answer to
// `answer`, and holds what it got until the parent closes `hold`.
pid_t racer(const int go[2], const int hold[2], const int answer[2])
{
    pid_t pid = fork();
    if (pid == 0) {
        // Each child drops its copy of the write end of `hold`. One copy left open in any child
        // would keep the read loop below from ever seeing end of file.
        close(go[1]);
        close(hold[1]);
        close(answer[0]);
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(99);
        Nimglr n;
        char granted = n.acquire(0) ? '1' : '0';
        if (write(answer[1], &granted, 1) != 1) _exit(99);
        // Nothing is ever written to `hold`, so this read blocks until the parent closes its end
        // and then returns 0.
        while (read(hold[0], &byte, 1) > 0) {
        }
        // _exit skips the destructors and the test framework's own exit work, which belong to the
        // parent. The token is never released by a call here.
        _exit(0);
    }
    return pid;
}

}  // namespace

TEST(NimglrExports, OrdinalsResolveAndUnknownOnesFail)
{
    IDynamicLinkLibrary lib("nimglr.dll");
    for (ULONG ordinal : {1000u, 1002u, 1004u, 1006u, 1008u}) EXPECT_NE(lib.procAddress(ordinal), nullptr);
    EXPECT_THROW(lib.procAddress(1001u), IAccessError);
    // Exported by ordinal only: the names are not visible.
    EXPECT_THROW(lib.procAddress("AcquireSaverToken"), IAccessError);
}

TEST_F(SaverToken, SameProcessIsRefusedUntilItGivesTheTokenBack)
{
    Nimglr n;
    EXPECT_EQ(n.acquire(0), 1u);
    // The token does not nest: its own holder is refused like anyone else.
    EXPECT_EQ(n.acquire(0), 0u);
    n.on();
    n.off();
    EXPECT_EQ(n.starting(0, 0), 1u);
    EXPECT_EQ(n.starting(7, 9), 1u);
    EXPECT_EQ(n.acquire(0), 0u) << "the notices change nothing";
    n.release();
    EXPECT_EQ(n.acquire(0), 1u);
    n.release();
}

TEST_F(SaverToken, ReleaseByANonHolderChangesNothing)
{
    Nimglr n;
    // Releases without a grant must not be saved up as credit: afterwards one acquire succeeds and
    // the second is still refused.
    n.release();
    n.release();
    EXPECT_EQ(n.acquire(0), 1u);
    EXPECT_EQ(n.acquire(0), 0u);
    n.release();
}

TEST_F(SaverToken, ExactlyOneOfRacingProcessesIsGrantedEachRound)
{
    constexpr int racers = 6;
    for (int round = 0; round < 5; ++round) {
        int go[2], hold[2], answer[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(hold), 0);
        ASSERT_EQ(pipe(answer), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < racers; ++i) children.push_back(racer(go, hold, answer));
        close(go[0]);
        close(hold[0]);
        close(answer[1]);
        // One byte for each racer, since each reads exactly one; the value is not looked at.
        std::string bytes(racers, 'x');
        ASSERT_EQ(write(go[1], bytes.data(), bytes.size()), racers);
        close(go[1]);
        int granted = 0;
        char reply;
        // All six answers are collected before `hold` is closed. If a winner could exit earlier, a
        // slower racer might be granted the token too and the count would reach 2.
        for (int i = 0; i < racers; ++i) {
            ASSERT_EQ(read(answer[0], &reply, 1), 1);
            granted += reply == '1';
        }
        close(answer[0]);
        close(hold[1]);  // now every child ends, and the token goes with its holder
        // Reaping every child ensures the last holder is gone before the next round, which expects
        // a grant again.
        for (pid_t child : children) ASSERT_EQ(waitpid(child, nullptr, 0), child);
        EXPECT_EQ(granted, 1) << "round " << round;
    }
}

TEST_F(SaverToken, AKilledHoldersTokenIsGrantedAgain)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        Nimglr n;
        char answer = n.acquire(0) ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char answer = 0;
    // Waiting for the answer makes sure that the child has the token before the parent asks for
    // it.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    Nimglr n;
    EXPECT_EQ(n.acquire(0), 0u) << "held by the other process";
    kill(holder, SIGKILL);
    // kill only sends the signal; the wait ensures that the process has ended before the token is
    // asked for again.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(n.acquire(0), 1u);
    n.release();
}

TEST_F(SaverToken, ASharedFallbackFolderOwnedBadlyRefusesTheToken)
{
    // A runtime folder whose nimgl entry is not a directory cannot hold the lock.
    std::system(("touch '" + dir + "/nimgl'").c_str());
    Nimglr n;
    // The failure comes back as the same 0 that a token held elsewhere gives, not as an exception.
    EXPECT_EQ(n.acquire(0), 0u);
}
