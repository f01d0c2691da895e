// Settings files in any state: the configuration window opens whatever its user profile is (not a
// regular file, unreadable, in a read-only folder, a link out of the folder), says so in a message
// box and loses nothing; a lock-up without a settings folder runs on the defaults.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/host/running_nimgl.hpp"

namespace {

using namespace hosttest;
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
const std::string title = "Nimbra GL 97c";
const std::string sound = "[NimGL]\nModule=\"Warp\"\n";
const std::string damaged = "[NimGL]\nModule=\"Warp\"\nModule=\"DNA\"\n";

class UnusableSettings : public NimglRun {
protected:
    void SetUp() override
    {
        NimglRun::SetUp();
        freshFolders();
    }
    // An empty settings folder and an empty folder elsewhere, the program run as the test's user.
    void freshFolders()
    {
        chmod(folder().c_str(), 0700);
        fs::remove_all(folder());
        fs::remove_all(elsewhere());
        ASSERT_EQ(mkdir(folder().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(elsewhere().c_str(), 0700), 0);
        user = 0;
    }
    void TearDown() override
    {
        NimglRun::TearDown();
        chmod(folder().c_str(), 0700);  // so that the scratch folder can be removed
    }
    std::string folder() const { return dir + "/nimgl"; }
    std::string elsewhere() const { return dir + "/elsewhere"; }
    std::string userIni() const { return folder() + "/user.ini"; }

    // As root, permissions hold nothing back: the program then runs as nobody, owning the folders.
    void runAsNobodyWhenRoot()
    {
        if (geteuid() != 0) return;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
        ASSERT_EQ(lchown(dir.c_str(), nobody, nobody), 0);
        user = nobody;
    }

    // Until the window and the message box show, both titled by the window's title; false at
    // once when the program ends first.
    bool windowAndMessageBox()
    {
        const std::vector<std::string> both{title, title};
        return waitFor([&] {
                   siginfo_t info{};
                   const bool ended =
                       waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == program;
                   return ended || topLevelNames() == both;
               }) &&
               topLevelNames() == both;
    }

    // The names of the viewable top-level windows.
    std::vector<std::string> topLevelNames()
    {
        std::vector<std::string> names;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            char* name = nullptr;
            names.emplace_back(XFetchName(display, children[i], &name) && name ? name : "");
            if (name) XFree(name);
        }
        if (children) XFree(children);
        return names;
    }
};

struct Unusable {
    const char* what;
    std::function<void(const std::string& file, const std::string& elsewhere)> make;
    bool permissions;               // decided by file permissions
    const char* name = "user.ini";  // the file made so
};

}  // namespace

TEST_F(UnusableSettings, TheConfigurationWindowOpensSaysWhyAndLosesNothing)
{
    const std::vector<Unusable> table = {
        {"a FIFO", [](const std::string& f, const std::string&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, false},
        {"a folder", [](const std::string& f, const std::string&) { fs::create_directory(f); }, false},
        {"a link to /dev/zero", [](const std::string& f, const std::string&) { fs::create_symlink("/dev/zero", f); },
         false},
        {"a link loop",
         [](const std::string& f, const std::string&) {
             fs::create_symlink(f + ".other", f);
             fs::create_symlink(f, f + ".other");
         },
         false},
        {"an unreadable file",
         [](const std::string& f, const std::string&) {
             std::ofstream(f) << sound;
             ASSERT_EQ(chmod(f.c_str(), 0), 0);
         },
         true},
        {"a read-only folder",
         [](const std::string& f, const std::string&) {
             std::ofstream(f) << sound;
             ASSERT_EQ(chmod(fs::path(f).parent_path().c_str(), 0500), 0);
         },
         true},
        {"a dangling link",
         [](const std::string& f, const std::string& elsewhere) { fs::create_symlink(elsewhere + "/missing.ini", f); },
         false},
        {"nimgl.ini a FIFO", [](const std::string& f, const std::string&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         false, "nimgl.ini"},
    };
    for (const Unusable& row : table) {
        SCOPED_TRACE(row.what);
        freshFolders();
        row.make(folder() + "/" + row.name, elsewhere());
        if (row.permissions) runAsNobodyWhenRoot();
        const auto before = folderState(dir);
        start({"config"}, std::nullopt);
        ASSERT_TRUE(windowAndMessageBox()) << errors();
        kill(program, SIGTERM);
        const Ended ended = end();
        ASSERT_TRUE(ended.ended);
        EXPECT_TRUE(ended.bySignal && ended.code == SIGTERM) << ended.code;
        chmod(folder().c_str(), 0700);
        auto after = folderState(dir);
        // Missing files are made where they can be; nothing else changes.
        for (const std::string& made : {dir + "/stderr", folder() + "/user.ini", folder() + "/nimgl.ini"})
            if (!before.contains(made)) after.erase(made);
        auto expected = before;
        expected.erase(dir + "/stderr");
        after.erase(dir + "/stderr");
        EXPECT_EQ(after, expected) << errors();
        expectNoSanitizerReport(errors());
    }
}

TEST_F(UnusableSettings, ALinkToADamagedFileElsewhereIsMovedAsideAsALink)
{
    std::ofstream(elsewhere() + "/theirs.ini") << damaged;
    fs::create_symlink(elsewhere() + "/theirs.ini", userIni());
    start({"config"}, std::nullopt);
    ASSERT_TRUE(windowAndMessageBox()) << errors();
    kill(program, SIGTERM);
    ASSERT_TRUE(end().ended);
    EXPECT_EQ(readFile(elsewhere() + "/theirs.ini"), damaged);
    EXPECT_FALSE(fs::exists(elsewhere() + "/theirs.ini.damaged"));
    EXPECT_TRUE(fs::is_symlink(userIni() + ".damaged"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(userIni()))) << "a fresh file in the folder";
}

// Without a settings folder a lock-up draws on the defaults, says why once, and makes nothing in
// the folder it was started in.
TEST_F(UnusableSettings, ALockupWithoutASettingsFolderRunsOnTheDefaults)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> environment;
        bool asNobody;  // nobody's home folder does not exist
    };
    const std::string aFile = dir + "/afile";
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME names a file", {{"XDG_CONFIG_HOME", aFile}, {"HOME", dir}}, false},
        {"HOME unset, XDG_CONFIG_HOME names a file", {{"XDG_CONFIG_HOME", aFile}, {"HOME", ""}}, false},
        {"HOME names a file", {{"XDG_CONFIG_HOME", ""}, {"HOME", aFile}}, false},
        {"no HOME, a user without a home folder", {{"XDG_CONFIG_HOME", ""}, {"HOME", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asNobody) {
            const passwd* entry = getpwuid(nobody);
            if (geteuid() != 0 || !entry || fs::exists(entry->pw_dir)) {
                std::cout << "[  SKIPPED ] " << c.what << ": needs root, to run as nobody without a home folder\n";
                continue;
            }
        }
        std::ofstream(aFile) << "not a folder\n";
        fs::create_directories(dir + "/started-here");
        workingDirectory = dir + "/started-here";
        environment = c.environment;
        if (c.asNobody) runAsNobodyWhenRoot();
        start({"lockup", "--module", "Warp", "--window-id", plainWindow(display)}, std::nullopt);
        ASSERT_TRUE(drawing(true)) << errors();
        kill(program, SIGTERM);
        ASSERT_TRUE(end().ended);
        const std::string errors = this->errors();
        const std::string said = "the lock-up runs on the default settings";
        const std::size_t at = errors.find(said);
        EXPECT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find(said, at + 1), std::string::npos) << errors;
        EXPECT_TRUE(fs::is_empty(dir + "/started-here")) << "nothing made where it started";
        EXPECT_EQ(readFile(aFile), "not a folder\n");
        expectNoSanitizerReport(errors);
        freshFolders();
    }
}
