// The installed tree: `cmake --install` into a staging folder, then the installed program run
// from elsewhere, as a daemon's programs line runs it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

class Installed : public NimglRun {
protected:
    void SetUp() override
    {
        NimglRun::SetUp();
        std::string command = "DESTDIR='" + dir +
                              "/stage' cmake --install '" NIMGL_BINARY_DIR "' --prefix /usr/local >'" + dir +
                              "/install.log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir + "/install.log");
        executable = dir + "/stage/usr/local/bin/nimgl";
        workingDirectory = "/";
    }
};

}  // namespace

TEST_F(Installed, RunsFromAnyFolderAndDrawsTheScene)
{
    start({"lockup", "--module", "warp", "--window-id", plainWindow(display)}, "");
    ASSERT_TRUE(drawing(true)) << errors();
    kill(program, SIGTERM);
    EXPECT_TRUE(end().ended);
    EXPECT_EQ(errors(), "");
}

// Without its help file the configuration window says so in a message box, a second window; the
// installed one finds its own.
TEST_F(Installed, TheConfigurationWindowFindsItsHelpFile)
{
    for (bool withHelp : {true, false}) {
        SCOPED_TRACE(withHelp ? "installed" : "help file removed");
        if (!withHelp) {
            ASSERT_EQ(std::remove((dir + "/stage/usr/local/share/nimgl/NIMGL.HLP").c_str()), 0);
        }
        start({"config"}, "DNA");
        ASSERT_TRUE(drawing(true)) << errors();  // the message box, if any, came before the preview
        EXPECT_TRUE(waitFor([&] { return viewableTopLevels() == (withHelp ? 1u : 2u); })) << viewableTopLevels();
        if (withHelp) {
            EXPECT_EQ(viewableTopLevels(), 1u);
        }
        kill(program, SIGTERM);
        EXPECT_TRUE(end().ended);
    }
}
