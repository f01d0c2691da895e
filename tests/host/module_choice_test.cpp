// What a daemon's command line chooses: --module runs a scene for one run only, and a window
// named by the option or the environment must be a window.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

class ModuleChoice : public NimglRun {
protected:
    // start writes this file before it forks; a missing file reads as an empty string.
    std::string storedChoice() { return readFile(dir + "/nimgl/user.ini"); }
};

}  // namespace

// Written in any case, the name runs its scene; the user's stored choice is not touched. The
// stored choice is the inactive entry, which draws nothing: a scene that draws is the one asked for.
TEST_F(ModuleChoice, AModuleRunsForThisRunOnlyWhateverItsCase)
{
    for (const char* name : {"warp", "WARP", "Warp"}) {
        SCOPED_TRACE(name);
        start({"lockup", "--module", name, "--window-id", plainWindow(display)}, " << Inactive >>");
        const std::string before = storedChoice();
        ASSERT_TRUE(drawing(true)) << errors();
        kill(program, SIGTERM);
        ASSERT_TRUE(end().ended);
        EXPECT_EQ(storedChoice(), before);
        EXPECT_EQ(errors(), "");
    }
}

TEST_F(ModuleChoice, AnUnknownNameIsAnErrorThatListsTheScenes)
{
    start({"lockup", "--module", "NoSuch"}, "DNA");
    const std::string before = storedChoice();
    EXPECT_EQ(exitStatus(), 2);
    // The local name hides the member function even within its own initialiser, hence the explicit
    // this.
    const std::string errors = this->errors();
    EXPECT_EQ(errors.rfind("nimgl: no scene named \"NoSuch\"\n", 0), 0u) << errors;
    for (const char* scene : {"\"3D Lines\"", "\"Slide Show\"", "\"Warp\""})
        EXPECT_NE(errors.find(scene), std::string::npos) << scene;
    EXPECT_EQ(storedChoice(), before);
}

// Settings that cannot be written stop nothing of a lock-up: it only reads them.
TEST_F(ModuleChoice, AReadOnlySettingsFolderDoesNotStopALockup)
{
    ASSERT_EQ(mkdir((dir + "/nimgl").c_str(), 0700), 0);
    // Root writes into any folder: as root the program runs as another user, who owns the folder.
    // An ordinary user is bound by the folder's mode already, and cannot give files away.
    if (geteuid() == 0) {
        const uid_t nobody = 65534;
        ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown((dir + "/nimgl").c_str(), nobody, nobody), 0);
        user = nobody;
    }
    ASSERT_EQ(chmod((dir + "/nimgl").c_str(), 0500), 0);
    environment = {{"HOME", dir}};
    start({"lockup", "--module", "Warp", "--window-id", plainWindow(display)}, "DNA");
    ASSERT_TRUE(drawing(true)) << errors();
    kill(program, SIGTERM);
    EXPECT_TRUE(end().ended);
    chmod((dir + "/nimgl").c_str(), 0700);
}

// An id too wide for 32 bits must be refused, not cut: 0x100200001 would become 0x200001, which
// could be a real window.
TEST_F(ModuleChoice, AWindowThatIsNoWindowIdIsAnError)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* daemonWindow;
        const char* message;
    } cases[] = {
        {"environment", {"lockup"}, "junk", "nimgl: XSCREENSAVER_WINDOW is not a window id: \"junk\"\n"},
        {"environment, negative", {"lockup"}, "-5", "nimgl: XSCREENSAVER_WINDOW is not a window id: \"-5\"\n"},
        {"option above 32 bits", {"lockup", "--window-id", "0x100200001"}, nullptr, "bad window id 0x100200001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case sets no variable; without this it would inherit "-5" from the case before,
        // and two bad ids would compete for the message.
        environment.clear();
        if (c.daemonWindow) environment = {{"XSCREENSAVER_WINDOW", c.daemonWindow}};
        start(c.arguments, "Warp");
        EXPECT_EQ(exitStatus(), 2);
        EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
        EXPECT_EQ(viewableTopLevels(), 0u) << "no lock-up of the whole screen";
    }
}

// What cannot be used is named, with the reason; a profile's missing folder is not made.
TEST_F(ModuleChoice, EachFailureNamesWhatFailed)
{
    const std::string nowhere = dir + "/nowhere";
    const struct {
        const char* what;
        // Applied after the defaults of start, so these values replace the test server's display
        // and the scratch settings folder.
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {"a profile in a missing folder",
         {},
         {"lockup", "--profile", nowhere + "/p.ini"},
         2,
         "nimgl: Profile file \"" + nowhere + "/p.ini\" cannot be used: its folder \"" + nowhere +
             "\" does not exist\n"},
        {"no display", {{"DISPLAY", ""}}, {"lockup"}, 1, "nimgl: no X display: DISPLAY is not set\n"},
        {"a display that is not there",
         {{"DISPLAY", ":97"}},
         {"lockup"},
         1,
         "nimgl: the X display :97 cannot be opened\n"},
        {"a settings folder that cannot be made",
         {{"XDG_CONFIG_HOME", "/proc/nimgl-test"}},
         {"config"},
         1,
         "nimgl: The settings folder \"/proc/nimgl-test/nimgl\" cannot be made: \"/proc/nimgl-test\" cannot be "
         "made: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        environment = c.environment;
        // With no module given, no user.ini is written. The comparison below covers the whole of
        // stderr, so an additional warning fails the case as well.
        start(c.arguments, std::nullopt);
        EXPECT_EQ(exitStatus(), c.status);
        EXPECT_EQ(errors(), c.message);
    }
    struct stat info {};
    EXPECT_NE(stat(nowhere.c_str(), &info), 0) << "not made";
}
