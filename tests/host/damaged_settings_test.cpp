// Settings files damaged by a hand edit: a lock-up runs on its defaults and says which file and
// line, touching nothing; the configuration window opens anyway, moves the file aside byte for
// byte, goes on with a fresh one and says so in a message box.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;

const std::string damagedSettings = "[Warp]\nScale=2\nScale=3\n";  // a duplicate key, line 3
const std::string damagedChoice = "[NimGL]\nModule=\"Warp\n";      // no closing quote, line 2

class DamagedSettings : public NimglRun {
protected:
    void SetUp() override
    {
        NimglRun::SetUp();
        mkdir((dir + "/nimgl").c_str(), 0700);
    }
    std::string file(const char* name) { return dir + "/nimgl/" + name; }
    void write(const char* name, const std::string& text) { std::ofstream(file(name), std::ios::binary) << text; }
};

}  // namespace

TEST_F(DamagedSettings, ALockupRunsOnTheDefaultsAndTouchesNothing)
{
    write("nimgl.ini", damagedSettings);
    write("user.ini", damagedChoice);
    start({"lockup", "--module", "Warp", "--window-id", plainWindow(display)}, std::nullopt);
    ASSERT_TRUE(drawing(true)) << errors();
    kill(program, SIGTERM);
    ASSERT_TRUE(end().ended);
    EXPECT_EQ(readFile(file("nimgl.ini")), damagedSettings);
    EXPECT_EQ(readFile(file("user.ini")), damagedChoice);
    const std::string errors = this->errors();
    EXPECT_NE(errors.find("nimgl.ini\" is damaged at line 3"), std::string::npos) << errors;
    EXPECT_NE(errors.find("user.ini\" is damaged at line 2"), std::string::npos) << errors;
}

TEST_F(DamagedSettings, TheConfigurationWindowMovesTheFilesAsideAndSaysSo)
{
    write("nimgl.ini.damaged", "an earlier one\n");
    write("nimgl.ini", damagedSettings);
    write("user.ini", damagedChoice);
    start({"config"}, std::nullopt);
    // The window, and a message box for each file, one after the other.
    ASSERT_TRUE(waitFor([&] { return viewableTopLevels() == 2; })) << errors();
    EXPECT_EQ(readFile(file("nimgl.ini.damaged")), "an earlier one\n");
    EXPECT_EQ(readFile(file("nimgl.ini.damaged-2")), damagedSettings);
    EXPECT_EQ(readFile(file("user.ini.damaged")), damagedChoice);
    EXPECT_NE(readFile(file("user.ini")), damagedChoice) << "a fresh one";
    kill(program, SIGTERM);
    ASSERT_TRUE(end().ended);
    EXPECT_NE(readFile(file("user.ini")).find("WinPos="), std::string::npos) << "the fresh file is used";
}
