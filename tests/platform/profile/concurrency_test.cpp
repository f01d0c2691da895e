// Two processes and two threads saving different keys of one application at once lose neither.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/iexception.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/profile/prf.hpp"
#include "tests/platform/profile/profile_fixture.hpp"

namespace {

class ConcurrentProfile : public profile_test::ProfileTest {};

constexpr int rounds = 120;

// One writer's work: each round stores its counter and a new key of its own, then checks through
// a fresh profile that the file holds both (it is never torn, and never lost this writer's keys).
// Answers an empty text, or what went wrong.
std::string writeRounds(const std::string& file, const std::string& who)
{
    // Failures come back as text because this runs in a forked child and in threads, where an
    // escaping exception would end the process instead of failing one test.
    try {
        IProfile profile(file.c_str());
        profile.setDefaultApplicationName("Shared");
        for (int round = 1; round <= rounds; ++round) {
            profile.addOrReplaceElementWithKey((who + "Counter").c_str(), static_cast<long>(round));
            profile.addOrReplaceElementWithKey((who + "Key" + std::to_string(round)).c_str(),
                                               IString(who + " " + std::to_string(round)));
            IProfile check(file.c_str());
            // Only this writer stores this counter, so any value other than the current round
            // means that another writer's save put older contents back.
            if (check.integerWithKey((who + "Counter").c_str(), "Shared") != round)
                return who + ": counter lost in round " + std::to_string(round);
            // All earlier keys are looked up again in each round, because a later save by the
            // other writer could drop any of them. Over 120 rounds that is 7260 lookups a writer.
            for (int earlier = 1; earlier <= round; ++earlier)
                if (!check.containsKeyName((who + "Key" + std::to_string(earlier)).c_str(), "Shared"))
                    return who + ": key " + std::to_string(earlier) + " lost in round " + std::to_string(round);
        }
    } catch (const IException& error) {
        return who + ": " + error.what();
    }
    return {};
}

void expectAllKeys(const std::string& file, const std::vector<std::string>& writers)
{
    IProfile profile(file.c_str());
    // Each writer leaves 120 numbered keys and one counter, so two writers make 242 keys in
    // "Shared".
    EXPECT_EQ(profile.numberOfKeys("Shared"), writers.size() * (rounds + 1));
    for (const std::string& who : writers) {
        EXPECT_EQ(profile.integerWithKey((who + "Counter").c_str(), "Shared"), rounds) << who;
        for (int round = 1; round <= rounds; ++round)
            EXPECT_EQ(profile.elementWithKey((who + "Key" + std::to_string(round)).c_str(), "Shared"),
                      IString(who + " " + std::to_string(round)));
    }
}

}  // namespace

TEST_F(ConcurrentProfile, TwoProcessesLoseNoKey)
{
    const std::string file = path("shared.ini");
    // An entry that neither writer touches; it must survive all their saves.
    IProfile(file.c_str()).addOrReplaceElementWithKey("Other", 1L, "Untouched");
    // The pipe is the starting gate: the child blocks in read until the parent sends one byte.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With its own copy of the write end closed, the child's read answers 0 if the parent goes
        // away, instead of waiting for ever.
        close(go[1]);
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(98);
        const std::string failure = writeRounds(file, "child");
        if (!failure.empty()) {
            fprintf(stderr, "%s\n", failure.c_str());
            _exit(1);
        }
        // _exit ends the child here, without running the remaining tests a second time or flushing
        // output buffers copied from the parent.
        _exit(0);
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "g", 1), 1);  // both start together
    close(go[1]);
    const std::string failure = writeRounds(file, "parent");
    int status = 0;
    // The child must have finished before the keys are counted, and waiting first also means that
    // a failed check below leaves no child behind.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(failure.empty()) << failure;
    // Only a normal exit has an exit status; a child ended by a signal is caught here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectAllKeys(file, {"parent", "child"});
    EXPECT_EQ(IProfile(file.c_str()).integerWithKey("Other", "Untouched"), 1);
}

TEST_F(ConcurrentProfile, TwoThreadsLoseNoKey)
{
    const std::string file = path("threads.ini");
    std::string failures[2];
    std::atomic<int> ready{0};
    auto body = [&](int index) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        // Each thread writes only its own element, and both are read after the joins, so the array
        // needs no lock.
        failures[index] = writeRounds(file, index == 0 ? "left" : "right");
    };
    std::thread left(body, 0), right(body, 1);
    left.join();
    right.join();
    EXPECT_TRUE(failures[0].empty()) << failures[0];
    EXPECT_TRUE(failures[1].empty()) << failures[1];
    expectAllKeys(file, {"left", "right"});
}

TEST_F(ConcurrentProfile, ThreadsSharingOneHandleLoseNoKey)
{
    const std::string file = path("prf.ini");
    const HINI hini = PrfOpenProfile(0, file.c_str());
    ASSERT_NE(hini, 0u);
    constexpr int threads = 4;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value, as the loop changes it while the workers run. The rest is
        // captured by reference and outlives the joins.
        workers.emplace_back([&, t] {
            for (LONG round = 1; round <= 50; ++round) {
                const std::string key = "T" + std::to_string(t) + "-" + std::to_string(round);
                if (!PrfWriteProfileData(hini, "Shared", key.c_str(), &round, sizeof round)) failures++;
                LONG back = 0;
                ULONG size = sizeof back;
                if (!PrfQueryProfileData(hini, "Shared", key.c_str(), &back, &size) || back != round) failures++;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
    // A fresh profile reads the file itself, not the handle's view: 4 threads with 50 keys each
    // make 200.
    EXPECT_EQ(IProfile(file.c_str()).numberOfKeys("Shared"), threads * 50u);
    EXPECT_TRUE(PrfCloseProfile(hini));
}
