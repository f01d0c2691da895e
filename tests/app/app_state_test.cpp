/*
 * Checks how the application state and the user profile follow each other: loading, taking over
 * the settings of the older application "Nimbra", and storing the module choice and the lockup
 * flag. The state and the table of calls are global, so SetUp gives each test a fresh state, its
 * own profile path and calls that merely count. A test prepares the profile, runs a function of
 * the application, and then compares the state in memory with the stored keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_state.hpp"
#include "app/nimglr_client.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/resource/iapplication.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

int lockupOnCount = 0;
int lockupOffCount = 0;

class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        // The path must be set before a test opens the user profile, so that it works on a file in
        // the scratch folder.
        setenv("USER_INI", (dir + "/user.ini").c_str(), 1);
        appState() = AppState{};
        lockupOnCount = lockupOffCount = 0;
        IApplication::current().setUserResourceLibrary("nimgl");
        NimglrCalls& calls = nimglrCalls();
        calls.lockupOn = [] { ++lockupOnCount; };
        calls.lockupOff = [] { ++lockupOffCount; };
    }
    static IProfile user() { return IProfile::userProfile(); }
    ScratchFolder scratch{"nimgl-state"};
    std::string dir;
};

}  // namespace

TEST_F(AppStateTest, AFreshProfileLeavesTheDefaultsAndWritesNothing)
{
    loadProfile();
    EXPECT_EQ(appState().applicationName, "NimGL");
    EXPECT_TRUE(appState().currentModuleName.empty());
    EXPECT_FALSE(appState().lockupFlag);
    EXPECT_EQ(user().numberOfApplications(), 0u);
}

TEST_F(AppStateTest, TheOlderApplicationMovesOnceWithoutItsModule)
{
    {
        // The inner scope ends this profile object before loadProfile works on the same data.
        IProfile p = user();
        p.addOrReplaceElementWithKey("Lockup", 0x101L, "Nimbra");  // the low byte counts
        // The value has a zero byte in the middle, so its length of 9 is given; the move has to
        // carry over the bytes after the zero too.
        p.addOrReplaceElementWithKey("WinPos", IString("pos\0bytes", 9), "Nimbra");
        p.addOrReplaceElementWithKey("Module", IString("Warp"), "Nimbra");
    }
    loadProfile();
    EXPECT_TRUE(appState().lockupFlag);
    EXPECT_TRUE(appState().currentModuleName.empty());
    IProfile p = user();
    EXPECT_FALSE(p.containsApplication("Nimbra"));
    EXPECT_EQ(p.integerWithKey("Lockup", "NimGL"), 1);
    EXPECT_EQ(p.elementWithKey("WinPos", "NimGL"), IString("pos\0bytes", 9));
    EXPECT_FALSE(p.containsKeyName("Module", "NimGL"));

    // The flag is cleared in memory only. "Nimbra" is gone by now, so a true flag can come only
    // from "NimGL".
    appState().lockupFlag = false;
    loadProfile();
    EXPECT_TRUE(appState().lockupFlag) << "the second load reads the new application";
}

TEST_F(AppStateTest, AnOlderApplicationWithoutWinPosStoresItEmpty)
{
    // One unrelated key is enough for the older application to exist and be moved. The missing
    // flag then arrives as 0.
    user().addOrReplaceElementWithKey("Other", 3L, "Nimbra");
    loadProfile();
    IProfile p = user();
    ASSERT_TRUE(p.containsKeyName("WinPos", "NimGL"));
    EXPECT_EQ(p.elementWithKey("WinPos", "NimGL").length(), 0u);
    EXPECT_EQ(p.integerWithKey("Lockup", "NimGL"), 0);
}

TEST_F(AppStateTest, TheMoveKeepsAChoiceAlreadyStoredUnderTheNewName)
{
    {
        IProfile p = user();
        p.addOrReplaceElementWithKey("Lockup", 1L, "Nimbra");
        // Both applications exist here: the module stays as stored under the new name, while the
        // flag is still taken from the older one.
        p.addOrReplaceElementWithKey("Module", IString("DNA"), "NimGL");
    }
    loadProfile();
    EXPECT_EQ(appState().currentModuleName, "DNA");
    EXPECT_TRUE(appState().lockupFlag);
    EXPECT_FALSE(user().containsApplication("Nimbra"));
}

TEST_F(AppStateTest, SetLockupNotifiesOnlyChangesAndOnlyWithTheToken)
{
    loadProfile();
    appState().saverStarted = true;
    setLockup(true);
    // The repeated call changes nothing, so the count must stay at 1.
    setLockup(true);
    EXPECT_EQ(lockupOnCount, 1);
    EXPECT_EQ(user().integerWithKey("Lockup", "NimGL"), 1);
    setLockup(false);
    EXPECT_EQ(lockupOffCount, 1);
    EXPECT_EQ(user().integerWithKey("Lockup", "NimGL"), 0);

    appState().saverStarted = false;
    setLockup(true);
    EXPECT_EQ(lockupOnCount, 1) << "no notice without the token";
    EXPECT_EQ(user().integerWithKey("Lockup", "NimGL"), 1) << "but the flag is stored";
}

TEST_F(AppStateTest, ModulesAreMatchedCaseSensitively)
{
    loadProfile();
    checkModule("slide show");
    EXPECT_FALSE(appState().lockupFlag);
    checkModule("Slide Show");
    EXPECT_TRUE(appState().lockupFlag);
    // The name of the list's inactive entry is stored as it stands, leading blank included. It
    // matches no module, so checking it turns the flag off.
    saveModule(" << Inactive >>");
    EXPECT_EQ(user().elementWithKey("Module", "NimGL"), " << Inactive >>");
    checkModule(appState().currentModuleName);
    EXPECT_FALSE(appState().lockupFlag);
}

// A user profile that cannot be read or written stops nothing: the values live on in memory.
TEST_F(AppStateTest, AnUnusableUserProfileKeepsTheValuesInMemory)
{
    // A folder cannot be opened as a profile file whatever the user's rights are, so reading and
    // writing both fail.
    ASSERT_EQ(mkdir((dir + "/user.ini").c_str(), 0700), 0);  // a folder where the file should be
    EXPECT_NO_THROW(loadProfileOrLog());
    EXPECT_EQ(appState().applicationName, "NimGL");
    EXPECT_NO_THROW(saveModule("Warp"));
    EXPECT_EQ(appState().currentModuleName, "Warp");
    EXPECT_NO_THROW(setLockup(true));
    EXPECT_TRUE(appState().lockupFlag);
    EXPECT_THROW(loadProfile(), IAccessError) << "loadProfile itself still reports it";
}
