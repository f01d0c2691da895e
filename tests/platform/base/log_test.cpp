// The one logging function: whole "nimgl: " lines on standard error, and its once-only form.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/log.hpp"

TEST(Log, WritesOnePrefixedLineAndCutsALongOneToItsBuffer)
{
    testing::internal::CaptureStderr();
    platformLog("%s %d", "a line", 7);
    platformLog("%s", std::string(5000, 'x').c_str());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(log.rfind("nimgl: a line 7\nnimgl: xxx", 0), 0u) << log;
    EXPECT_EQ(log.back(), '\n');
    EXPECT_LT(log.size(), 1024u + 20u) << "the long line is cut, not spread over several";
}

TEST(Log, OnceWritesEachLineOnlyTheFirstTime)
{
    static int run = 0;  // the process remembers its lines: each repeat of the test has its own
    ++run;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        platformLogOnce("settings file a%d.ini is damaged", run);
        platformLogOnce("settings file b%d.ini is damaged", run);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string n = std::to_string(run);
    EXPECT_EQ(log, "nimgl: settings file a" + n + ".ini is damaged\nnimgl: settings file b" + n + ".ini is damaged\n");
}

// A reader's complaint about a file is keyed by the file: the first line about a key is written,
// later ones about it are not, whatever they say; keys and whole lines do not silence each other.
TEST(Log, OnceForWritesOnlyTheFirstLineAboutEachKey)
{
    static int run = 0;
    const std::string a = "/pictures/a" + std::to_string(++run) + ".pict";
    const std::string b = "/pictures/b" + std::to_string(run) + ".pict";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        platformLogOnceFor(a.c_str(), "%s: try %d", a.c_str(), i);
        platformLogOnceFor(b.c_str(), "%s: try %d", b.c_str(), i);
    }
    platformLogOnce("%s", a.c_str());
    const std::string sameAsThatLine = "nimgl: " + a + "\n";
    platformLogOnceFor(sameAsThatLine.c_str(), "%s", a.c_str());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "nimgl: " + a + ": try 0\nnimgl: " + b + ": try 0\nnimgl: " + a + "\nnimgl: " + a + "\n");
}
