// Profile files that cannot be used as they are: something that is not a regular file, a file that
// cannot be read, a folder that cannot be written, links out of the folder. Each is refused at
// once (never read, never waited on), said with the file's name, and left as it is; a link is moved
// aside as a link and never followed to make a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/profile/profilefile.hpp"
#include "tests/platform/profile/profile_fixture.hpp"

using profile_test::readFile;
using profile_test::writeFile;

namespace {

namespace fs = std::filesystem;

class UnusableProfile : public profile_test::ProfileTest {
protected:
    // A settings folder and a folder elsewhere, fresh for each case.
    void makeFolders(const std::string& name)
    {
        settings = path(name + "/settings");
        elsewhere = path(name + "/elsewhere");
        fs::create_directories(settings);
        fs::create_directories(elsewhere);
    }
    std::string file() const { return settings + "/user.ini"; }

    std::string settings, elsewhere;
};

struct Unusable {
    const char* what;
    std::function<void(const std::string& file, const std::string& elsewhere)> make;
    const char* reason;  // in the text that says why changes are lost
    bool readable;       // reading gives what the file holds (the folder is only read-only)
    bool rootIgnoresIt;  // decided by file permissions, which do not hold for root
};

// Root reads and writes whatever the permissions say: a test run as root takes the cases that
// permissions decide as nobody, with the folders given to nobody, and is root again afterwards.
class AsNobody {
public:
    static constexpr uid_t nobody = 65534;
    explicit AsNobody(bool wanted, const std::string& folder) : active_(wanted && geteuid() == 0)
    {
        if (!active_) return;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (lchown(entry.path().c_str(), nobody, nobody) != 0) ADD_FAILURE() << entry.path();
        if (lchown(folder.c_str(), nobody, nobody) != 0) ADD_FAILURE() << folder;
        // The saved ids stay 0, so the process can be root again.
        if (setresgid(nobody, nobody, 0) != 0 || setresuid(nobody, nobody, 0) != 0) ADD_FAILURE() << "no nobody";
    }
    ~AsNobody()
    {
        if (active_ && (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0)) std::abort();
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    bool active_;
};

const std::string sound = "[NimGL]\nLockup=1\n";
const std::string damaged = "[NimGL]\nLockup=1\nLockup=2\n";

}  // namespace

TEST_F(UnusableProfile, EachIsRefusedSaidAndLeftAlone)
{
    const std::vector<Unusable> table = {
        {"a FIFO", [](const std::string& f, const std::string&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "not a regular file", false, false},
        {"a folder", [](const std::string& f, const std::string&) { fs::create_directory(f); }, "folder", false, false},
        {"a link to /dev/zero", [](const std::string& f, const std::string&) { fs::create_symlink("/dev/zero", f); },
         "not a regular file", false, false},
        {"a link loop",
         [](const std::string& f, const std::string&) {
             fs::create_symlink(f + ".other", f);
             fs::create_symlink(f, f + ".other");
         },
         "symbolic links", false, false},
        {"an unreadable file",
         [](const std::string& f, const std::string&) {
             writeFile(f, sound);
             ASSERT_EQ(chmod(f.c_str(), 0), 0);
         },
         "Permission denied", false, true},
        {"a read-only folder",
         [](const std::string& f, const std::string&) {
             writeFile(f, sound);
             ASSERT_EQ(chmod(fs::path(f).parent_path().c_str(), 0500), 0);
         },
         "cannot be written: Permission denied", true, true},
        {"a link to a damaged file elsewhere",
         [](const std::string& f, const std::string& elsewhere) {
             writeFile(elsewhere + "/theirs.ini", damaged);
             fs::create_symlink(elsewhere + "/theirs.ini", f);
         },
         "damaged at line 3", false, false},
        {"a dangling link",
         [](const std::string& f, const std::string& elsewhere) { fs::create_symlink(elsewhere + "/missing.ini", f); },
         "does not exist", true, false},
    };
    for (const Unusable& row : table) {
        SCOPED_TRACE(row.what);
        makeFolders("case" + std::to_string(&row - table.data()));
        row.make(file(), elsewhere);
        const AsNobody asNobody(row.rootIgnoresIt, dir);
        const auto before = folderState(dir);

        const std::optional<std::string> why = nimgl::profile::whyChangesWouldBeLost(file());
        ASSERT_TRUE(why);
        EXPECT_NE(why->find(file()), std::string::npos) << *why;
        EXPECT_NE(why->find(row.reason), std::string::npos) << *why;

        if (row.readable) {
            EXPECT_NO_THROW(nimgl::profile::readProfileFile(file(), false));
        } else {
            EXPECT_THROW(nimgl::profile::readProfileFile(file(), false), IAccessError);
        }
        // Opening makes a missing file; none of these gives one, nor a file at a link's target.
        if (std::string(row.what) != "a read-only folder") {
            EXPECT_THROW(IProfile(file().c_str()), IAccessError);
        }
        EXPECT_THROW(nimgl::profile::changeProfileFile(file(), nimgl::profile::Change::writeKey, "NimGL", "Lockup",
                                                       nimgl::profile::encodeInteger(0)),
                     IAccessError);
        EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere + "/missing.ini")));

        // Only damage is set aside, and a link goes as a link: what it points to stays.
        std::optional<nimgl::profile::SetAside> aside;
        try {
            aside = nimgl::profile::setAsideIfDamaged(file());
        } catch (const IAccessError& e) {
            ADD_FAILURE() << e.what();
        }
        if (row.reason == std::string("damaged at line 3")) {
            ASSERT_TRUE(aside);
            EXPECT_EQ(aside->movedTo, file() + ".damaged");
            EXPECT_TRUE(fs::is_symlink(file() + ".damaged"));
            EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
            EXPECT_EQ(readFile(elsewhere + "/theirs.ini"), damaged);
            EXPECT_FALSE(fs::exists(elsewhere + "/theirs.ini.damaged"));
            // The name is free for a fresh file in the folder; the other file stays untouched.
            IProfile fresh(file().c_str());
            fresh.addOrReplaceElementWithKey("Lockup", 0L, "NimGL");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
            EXPECT_EQ(readFile(elsewhere + "/theirs.ini"), damaged);
        } else {
            EXPECT_FALSE(aside);
            EXPECT_EQ(folderState(dir), before);
        }
        // So that the scratch folder can be removed.
        chmod(settings.c_str(), 0700);
        if (!fs::is_symlink(file())) chmod(file().c_str(), 0600);
    }
}

TEST_F(UnusableProfile, UsableFilesGiveNoReason)
{
    makeFolders("usable");
    EXPECT_FALSE(nimgl::profile::whyChangesWouldBeLost(file())) << "missing, in a folder that can be written";
    writeFile(file(), sound);
    EXPECT_FALSE(nimgl::profile::whyChangesWouldBeLost(file())) << "sound";
    writeFile(elsewhere + "/theirs.ini", sound);
    fs::remove(file());
    fs::create_symlink(elsewhere + "/theirs.ini", file());
    EXPECT_FALSE(nimgl::profile::whyChangesWouldBeLost(file())) << "a link to a sound file";
}
