// The C-style profile calls over the same store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/profile/iprofile.hpp"
#include "platform/profile/prf.hpp"
#include "tests/platform/profile/profile_fixture.hpp"

namespace {

// Adds nothing to ProfileTest but the suite name. From it each test gets its own scratch folder
// and a USER_INI pointing inside it, and TearDown puts the working folder and environment back, so
// a test may change either freely.
class PrfCalls : public profile_test::ProfileTest {};

}  // namespace

TEST_F(PrfCalls, WriteQueryAndDelete)
{
    const HINI hini = PrfOpenProfile(0, path("p.ini").c_str());
    ASSERT_NE(hini, 0u);
    ASSERT_NE(hini, HINI_USERPROFILE);
    // Seven bytes that text handling would spoil: NULs, a newline, a quote and a backslash. The
    // length has to come from sizeof, since strlen would stop after the first byte.
    const unsigned char record[] = {1, 0, 0x0A, 0xFF, 0, '"', '\\'};
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", "WinPos", record, sizeof record));
    ULONG size = 0;
    EXPECT_TRUE(PrfQueryProfileSize(hini, "NimGL", "WinPos", &size));
    EXPECT_EQ(size, sizeof record);

    unsigned char buffer[16] = {};
    // The size argument goes both ways: it takes in the buffer's capacity, 16 here, and comes back
    // as the value's length, 7. It must be set again before another data query.
    size = sizeof buffer;
    EXPECT_TRUE(PrfQueryProfileData(hini, "NimGL", "WinPos", buffer, &size));
    EXPECT_EQ(size, sizeof record);
    EXPECT_EQ(std::memcmp(buffer, record, sizeof record), 0);

    // Too small a buffer: FALSE, nothing copied, the size needed.
    unsigned char small[3] = {9, 9, 9};
    size = sizeof small;
    EXPECT_FALSE(PrfQueryProfileData(hini, "NimGL", "WinPos", small, &size));
    EXPECT_EQ(size, sizeof record);
    EXPECT_EQ(small[0], 9);

    // Missing keys and applications.
    size = sizeof buffer;
    // A missing key is told apart from a small buffer by the size: 0 here, but 7 after the refusal
    // above.
    EXPECT_FALSE(PrfQueryProfileData(hini, "NimGL", "Nothing", buffer, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Nothing", "WinPos", &size));

    // The same store as IProfile.
    IProfile profile(path("p.ini").c_str());
    // IProfile takes the key first and the application second, the reverse of the Prf calls. The
    // expected string is built with a length because the record holds NULs.
    EXPECT_EQ(profile.elementWithKey("WinPos", "NimGL").str(),
              std::string(reinterpret_cast<const char*>(record), sizeof record));

    // data null deletes the key; key null deletes the application.
    const LONG one = 1;
    // A second key keeps the application alive, so the next lines can show that deleting WinPos
    // leaves Lockup in place.
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", "Lockup", &one, sizeof one));
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", "WinPos", nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "NimGL", "WinPos", &size));
    EXPECT_TRUE(PrfQueryProfileSize(hini, "NimGL", "Lockup", &size));
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", nullptr, nullptr, 0));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "NimGL", "Lockup", &size));
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", "WinPos", nullptr, 0));  // nothing to delete: fine
    EXPECT_FALSE(PrfWriteProfileData(hini, nullptr, "WinPos", &one, sizeof one));

    EXPECT_TRUE(PrfCloseProfile(hini));
    // A handle is good for one close. After that a write and a query through it must fail too,
    // although the file is still there.
    EXPECT_FALSE(PrfCloseProfile(hini));
    EXPECT_FALSE(PrfWriteProfileData(hini, "NimGL", "Lockup", &one, sizeof one));
    EXPECT_FALSE(PrfQueryProfileSize(hini, "NimGL", "Lockup", &size));
}

TEST_F(PrfCalls, ZeroLengthValues)
{
    const HINI hini = PrfOpenProfile(0, path("z.ini").c_str());
    const char none = 0;
    // The pointer is what separates storing from deleting: non-null with length 0 stores an empty
    // value, while null would delete the key.
    EXPECT_TRUE(PrfWriteProfileData(hini, "NimGL", "WinPos", &none, 0));
    // Starts at 99 so that the 0 expected below can only have been written by the call.
    ULONG size = 99;
    EXPECT_TRUE(PrfQueryProfileSize(hini, "NimGL", "WinPos", &size));
    EXPECT_EQ(size, 0u);
    size = 0;
    // A null buffer is accepted here because a capacity of 0 is enough for a value of 0 bytes.
    EXPECT_TRUE(PrfQueryProfileData(hini, "NimGL", "WinPos", nullptr, &size));
    EXPECT_TRUE(IProfile(path("z.ini").c_str()).containsKeyName("WinPos", "NimGL"));
    PrfCloseProfile(hini);
}

TEST_F(PrfCalls, NameLists)
{
    const HINI hini = PrfOpenProfile(0, path("l.ini").c_str());
    const LONG v = 3;
    // Written out of order, Beta before Alpha and y before x, so the sorted lists below can't
    // simply be the order of writing.
    PrfWriteProfileData(hini, "Beta", "y", &v, 4);
    PrfWriteProfileData(hini, "Beta", "x", &v, 4);
    PrfWriteProfileData(hini, "Alpha", "k", &v, 4);
    ULONG size = 0;
    // With key and application both null the call measures the list of application names: "Alpha"
    // and "Beta" with a NUL each, then a closing NUL, 6 + 5 + 1 = 12. The size then serves as the
    // capacity for the data query.
    ASSERT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &size));
    std::string apps(size, '?');
    ASSERT_TRUE(PrfQueryProfileData(hini, nullptr, nullptr, apps.data(), &size));
    EXPECT_EQ(apps, std::string("Alpha\0Beta\0\0", 12));
    // With just the key null the list holds the application's key names, here 2 + 2 + 1 = 5 bytes.
    ASSERT_TRUE(PrfQueryProfileSize(hini, "Beta", nullptr, &size));
    std::string keys(size, '?');
    ASSERT_TRUE(PrfQueryProfileData(hini, "Beta", nullptr, keys.data(), &size));
    EXPECT_EQ(keys, std::string("x\0y\0\0", 5));
    // An unknown application is a failure, not an empty list.
    EXPECT_FALSE(PrfQueryProfileSize(hini, "Gamma", nullptr, &size));
    PrfCloseProfile(hini);
}

TEST_F(PrfCalls, UserProfileHandle)
{
    std::filesystem::create_directories(path("cfg"));
    // Has to be set before the first use of HINI_USERPROFILE below, so that the calls work on this
    // file and not on the fixture's default.
    setenv("USER_INI", path("cfg/user.ini").c_str(), 1);
    const LONG one = 1;
    EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "NimGL", "Lockup", &one, sizeof one));
    EXPECT_EQ(IProfile::userProfile().integerWithKey("Lockup", "NimGL"), 1);
    // Queries read the file each time, so they see what others saved at once.
    IProfile::userProfile().addOrReplaceElementWithKey("Lockup", 0L, "NimGL");
    // Starts at 7, so that reading back 0 proves the buffer was filled.
    LONG value = 7;
    ULONG size = sizeof value;
    EXPECT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "NimGL", "Lockup", &value, &size));
    EXPECT_EQ(value, 0);
    // The user profile's handle can't be closed: the call answers FALSE and the handle goes on
    // working.
    EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));
    EXPECT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "NimGL", "Lockup", &size));
}

TEST_F(PrfCalls, OpenMakesABareNameInTheWorkingFolder)
{
    std::filesystem::current_path(dir);
    const HINI hini = PrfOpenProfile(0, "nimgl.ini");
    ASSERT_NE(hini, 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(path("nimgl.ini")));
    EXPECT_EQ(std::filesystem::file_size(path("nimgl.ini")), 0u);
    // Changing folder between open and write shows that the handle keeps the full path found at
    // opening. If the bare name were resolved again, the write would land in sub.
    std::filesystem::create_directory(path("sub"));
    std::filesystem::current_path(path("sub"));
    const LONG two = 2;
    EXPECT_TRUE(PrfWriteProfileData(hini, "DIVE", "DIVEFS", &two, 4));
    EXPECT_EQ(IProfile(path("nimgl.ini").c_str()).integerWithKey("DIVEFS", "DIVE"), 2);
    // Must come before the second open, which makes a file of that name in sub.
    EXPECT_FALSE(std::filesystem::exists(path("sub/nimgl.ini")));
    const HINI second = PrfOpenProfile(0, "nimgl.ini");
    EXPECT_NE(second, hini);
    EXPECT_TRUE(PrfCloseProfile(second));
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_EQ(PrfOpenProfile(0, nullptr), 0u);
    // Opening makes a missing file but not its missing folders.
    EXPECT_EQ(PrfOpenProfile(0, path("no/such/x.ini").c_str()), 0u);
}

// A call answers a damaged file by its result, and the log says which call failed on which file.
TEST_F(PrfCalls, AFailureIsAnsweredAndLoggedOnce)
{
    const std::string damaged = "[App]\nKey=2\nno equals sign\n";
    const LONG one = 1;
    struct Case {
        const char* call;
        std::function<bool(const std::string& file)> fails;
    } cases[] = {
        {"PrfOpenProfile", [](const std::string& file) { return PrfOpenProfile(0, file.c_str()) == 0; }},
        {"PrfWriteProfileData",
         [&](const std::string& file) {
             // Opening a damaged file fails, so a write can meet one only if the damage comes
             // later. The handle is opened on a new, empty file, and the rename then replaces that
             // file under the same path.
             const HINI hini = PrfOpenProfile(0, path("opened.ini").c_str());
             std::filesystem::rename(file, path("opened.ini"));  // damaged after it was opened
             const bool failed = !PrfWriteProfileData(hini, "App", "Other", &one, sizeof one);
             PrfCloseProfile(hini);
             return failed;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string file = path(std::string(c.call) + ".ini");
        profile_test::writeFile(file, damaged);
        // Capturing starts after the file is prepared and ends before the log is checked, so it
        // holds just the output of the failing case.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(c.fails(file));
        const std::string log = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(log.rfind(std::string("nimgl: ") + c.call + ": ", 0), 0u) << log;
        EXPECT_NE(log.find("damaged at line 3"), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}
