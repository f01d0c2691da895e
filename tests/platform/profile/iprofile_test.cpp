// IProfile on real files: round trips, the snapshot, where profiles live, and the file on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/profile/profilefile.hpp"
#include "tests/platform/profile/profile_fixture.hpp"

using profile_test::listFolder;
using profile_test::readFile;
using profile_test::writeFile;

namespace {

class IProfileTest : public profile_test::ProfileTest {};

// Built from a count and a character, because a "\0" literal passed as a C string would end at
// once and give an empty string.
const std::string nul(1, '\0');

}  // namespace

TEST_F(IProfileTest, IntegersRoundTrip)
{
    const std::string file = path("p.ini");
    {
        // The inner scope ends this profile before the file is opened again, so the values checked
        // below come from the disk.
        IProfile profile(file.c_str());
        profile.setDefaultApplicationName("Numbers");
        profile.addOrReplaceElementWithKey("zero", 0L)
            .addOrReplaceElementWithKey("one", 1L)
            .addOrReplaceElementWithKey("minus", -5L)
            .addOrReplaceElementWithKey("min", static_cast<long>(INT32_MIN))
            .addOrReplaceElementWithKey("max", static_cast<long>(INT32_MAX))
            .addOrReplaceElementWithKey("allbits", 0xFFFFFFFFL);
        EXPECT_EQ(profile.integerWithKey("minus"), -5);
    }
    IProfile again(file.c_str());
    EXPECT_EQ(again.integerWithKey("zero", "Numbers"), 0);
    EXPECT_EQ(again.integerWithKey("one", "Numbers"), 1);
    EXPECT_EQ(again.integerWithKey("minus", "Numbers"), -5);
    EXPECT_EQ(again.integerWithKey("min", "Numbers"), INT32_MIN);
    EXPECT_EQ(again.integerWithKey("max", "Numbers"), INT32_MAX);
    // A value is kept as 32 bits, so 0xFFFFFFFF is accepted on writing but comes back as the
    // signed number with the same bits, -1.
    EXPECT_EQ(again.integerWithKey("allbits", "Numbers"), -1);
    // An integer is stored as four bytes, lowest first: 1 is 01 00 00 00, and INT32_MIN,
    // 0x80000000, is 00 00 00 80. The explicit length 4 keeps the NULs in the expected strings.
    EXPECT_EQ(again.elementWithKey("one", "Numbers"), IString(std::string("\x01\x00\x00\x00", 4)));
    EXPECT_EQ(again.elementWithKey("min", "Numbers").str(), std::string("\x00\x00\x00\x80", 4));
    // Accepted integers run from -2147483648 to 4294967295, the signed and unsigned 32-bit ranges
    // together. These two calls are one step past each end.
    EXPECT_THROW(again.addOrReplaceElementWithKey("big", 0x100000000L, "Numbers"), IInvalidParameter);
    EXPECT_THROW(again.addOrReplaceElementWithKey("small", -2147483649L, "Numbers"), IInvalidParameter);
}

TEST_F(IProfileTest, ArbitraryBytesInNamesAndValuesRoundTrip)
{
    const std::string file = path("bytes.ini");
    // Every byte value from 0 to 255 once, so that no single byte can be mishandled unnoticed.
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    // The names and values hold what has a meaning in the file's own syntax: quotes, brackets, =,
    // ;, #, backslashes, line ends, and blanks at the edges. An empty key name and an empty value
    // are ordinary entries as well.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"plain", "text"},
        {"with\nnewline", "line one\nline two\r\n"},
        {"quote\"s", "\"quoted\" and 'single'"},
        {"high\xff\x80\xc3\xa9", std::string("\xfe\xff\x00\x01", 4) + all},
        {"\\back[slash]=;#", "= [x] ; # \\"},
        {" blanks ", "  "},
        {"", "empty key name"},
        {"empty value", ""},
    };
    // Application names are C strings (no NUL); keys and values via IString hold anything else.
    const std::vector<std::string> apps = {"App", "App with \"quotes\"\n\x01\xff", "[x]", " "};
    {
        IProfile profile(file.c_str());
        for (const std::string& app : apps)
            for (const auto& [key, value] : entries)
                profile.addOrReplaceElementWithKey(key.c_str(), IString(value), app.c_str());
        // IString takes the length from the std::string, so a value may hold NULs in the middle
        // and at the end.
        profile.addOrReplaceElementWithKey("nul", IString("a" + nul + "b" + nul), "App");
    }
    IProfile again(file.c_str());
    EXPECT_EQ(again.numberOfApplications(), apps.size());
    for (const std::string& app : apps) {
        // Names the application in a failure message, since the same eight entries are checked
        // under each one.
        SCOPED_TRACE(app);
        EXPECT_TRUE(again.containsApplication(app.c_str()));
        for (const auto& [key, value] : entries) {
            EXPECT_TRUE(again.containsKeyName(key.c_str(), app.c_str()));
            EXPECT_EQ(again.elementWithKey(key.c_str(), app.c_str()).str(), value);
        }
    }
    EXPECT_EQ(again.elementWithKey("nul", "App").str(), "a" + nul + "b" + nul);
    EXPECT_EQ(again.elementWithKey("empty value", "App").length(), 0u);
    // The eight entries and the "nul" key, which only "App" has: 9.
    EXPECT_EQ(again.numberOfKeys("App"), entries.size() + 1);
    // The file is text: every byte that is not printable is escaped.
    for (unsigned char c : readFile(file)) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << int(c);
}

TEST_F(IProfileTest, ZeroLengthValueMeansTheKeyExists)
{
    IProfile profile(path("z.ini").c_str());
    // A caller can use such a key as a flag: the value is empty, but the key and its application
    // both count as present.
    profile.addOrReplaceElementWithKey("WinPos", IString(""), "NimGL");
    EXPECT_TRUE(profile.containsApplication("NimGL"));
    EXPECT_TRUE(profile.containsKeyName("WinPos", "NimGL"));
    EXPECT_EQ(profile.numberOfKeys("NimGL"), 1u);
    IProfile again(path("z.ini").c_str());
    EXPECT_TRUE(again.containsKeyName("WinPos", "NimGL"));
    EXPECT_TRUE(again.elementWithKey("WinPos", "NimGL").empty());
    // An integer needs exactly four bytes, so an empty value raises instead of reading as 0.
    EXPECT_THROW(again.integerWithKey("WinPos", "NimGL"), IAccessError);
}

TEST_F(IProfileTest, WrongSizeOrMissingIntegerRaises)
{
    IProfile profile(path("w.ini").c_str());
    profile.setDefaultApplicationName("A");
    // Text and integers share one kind of storage, a run of bytes with no type kept. Only the
    // length decides whether a value can be read as an integer.
    profile.addOrReplaceElementWithKey("three", IString("abc"));
    profile.addOrReplaceElementWithKey("five", IString("abcde"));
    profile.addOrReplaceElementWithKey("four", IString("abcd"));
    EXPECT_THROW(profile.integerWithKey("three"), IAccessError);
    EXPECT_THROW(profile.integerWithKey("five"), IAccessError);
    // Four bytes of text do pass as an integer: a, b, c, d are 61 62 63 64, lowest byte first,
    // which gives 0x64636261.
    EXPECT_EQ(profile.integerWithKey("four"), 0x64636261);
    EXPECT_THROW(profile.integerWithKey("missing"), IAccessError);
    EXPECT_THROW(profile.elementWithKey("missing"), IAccessError);
    EXPECT_THROW(profile.integerWithKey("four", "NoSuchApp"), IAccessError);
    // Looks only at the wording: the message must name the key, the length found and the file.
    // That the call raises at all is checked above, since this block would pass silently if it did
    // not.
    try {
        profile.integerWithKey("three");
    } catch (const IAccessError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("three"), std::string::npos) << text;
        EXPECT_NE(text.find("3 bytes"), std::string::npos) << text;
        EXPECT_NE(text.find(path("w.ini")), std::string::npos) << text;
    }
}

TEST_F(IProfileTest, DefaultApplication)
{
    IProfile profile(path("d.ini").c_str());
    // Without a default application, a call that leaves the application out has nothing to work on
    // and raises IInvalidRequest. A null key is a different error, IInvalidParameter, even when
    // the application is given.
    EXPECT_THROW(profile.containsApplication(), IInvalidRequest);
    EXPECT_THROW(profile.addOrReplaceElementWithKey("k", 1L), IInvalidRequest);
    EXPECT_THROW(profile.containsKeyName(nullptr, "A"), IInvalidParameter);
    profile.setDefaultApplicationName("Cube");
    EXPECT_EQ(profile.defaultApplicationName(), IString("Cube"));
    // Setting the default only remembers a name; the application comes into being with its first
    // key.
    EXPECT_FALSE(profile.containsApplication());
    profile.addOrReplaceElementWithKey("Scale", 2L);
    EXPECT_TRUE(profile.containsApplication());
    EXPECT_TRUE(profile.containsApplication("Cube"));
    EXPECT_TRUE(profile.containsKeyName("Scale"));
    EXPECT_FALSE(profile.containsKeyName("Scale", "Other"));
    EXPECT_EQ(profile.integerWithKey("Scale", "Cube"), 2);
    // An empty name is a name, distinct from the default application.
    profile.addOrReplaceElementWithKey("k", 7L, "");
    EXPECT_TRUE(profile.containsApplication(""));
    // The key k went to the application with the empty name, so "Cube" still has only "Scale".
    EXPECT_EQ(profile.numberOfKeys("Cube"), 1u);
}

TEST_F(IProfileTest, DeletingKeysAndApplications)
{
    IProfile profile(path("del.ini").c_str());
    profile.addOrReplaceElementWithKey("a", 1L, "One").addOrReplaceElementWithKey("b", 2L, "One");
    profile.addOrReplaceElementWithKey("c", 3L, "Two");
    profile.deleteElementWithKey("a", "One");
    EXPECT_FALSE(profile.containsKeyName("a", "One"));
    EXPECT_TRUE(profile.containsApplication("One"));
    profile.deleteElementWithKey("b", "One");
    // An application exists only as long as it has keys: deleting the last one, b, removed "One"
    // as well.
    EXPECT_FALSE(profile.containsApplication("One"));
    profile.deleteElementWithKey("b", "One");  // nothing there: nothing happens
    profile.addOrReplaceElementWithKey("d", IString("x"), "Two");
    profile.deleteElementWithApplication("Two");
    EXPECT_EQ(profile.numberOfApplications(), 0u);
    // Deleting an application that is already gone does nothing and does not raise.
    profile.deleteElementWithApplication("Two");
    IProfile again(path("del.ini").c_str());
    EXPECT_EQ(again.numberOfApplications(), 0u);
}

TEST_F(IProfileTest, NamesAreListedInByteOrder)
{
    IProfile profile(path("n.ini").c_str());
    // Stored as z before a, and B before A, so the order in the lists below cannot come from the
    // order of the calls.
    profile.addOrReplaceElementWithKey("z", 1L, "B").addOrReplaceElementWithKey("a", 1L, "B");
    profile.addOrReplaceElementWithKey("m", 1L, "A");
    EXPECT_EQ(profile.applicationNames(), (std::vector<IString>{"A", "B"}));
    EXPECT_EQ(profile.keyNames("B"), (std::vector<IString>{"a", "z"}));
    // Listing or counting the keys of an unknown application gives nothing, whereas reading a
    // value from one raises.
    EXPECT_TRUE(profile.keyNames("None").empty());
    EXPECT_EQ(profile.numberOfKeys("None"), 0u);
    profile.setDefaultApplicationName("B");
    // With no argument, both calls use the default application, B.
    EXPECT_EQ(profile.keyNames().size(), 2u);
    EXPECT_EQ(profile.numberOfKeys(), 2u);
}

TEST_F(IProfileTest, ReadsAnswerFromTheSnapshotAndWritesRefreshIt)
{
    const std::string file = path("s.ini");
    // Both snapshots are taken while the file is empty, so each profile starts out unaware of what
    // the other writes.
    IProfile first(file.c_str());
    IProfile second(file.c_str());
    second.addOrReplaceElementWithKey("fromSecond", 2L, "A");
    EXPECT_FALSE(first.containsKeyName("fromSecond", "A"));  // the snapshot of when it was built
    first.addOrReplaceElementWithKey("fromFirst", 1L, "A");  // merged with the file as it is now
    EXPECT_TRUE(first.containsKeyName("fromSecond", "A"));
    // Reads the file afresh. Had the first profile saved its own snapshot instead of merging,
    // fromSecond would be gone from the disk.
    IProfile third(file.c_str());
    EXPECT_EQ(third.integerWithKey("fromFirst", "A"), 1);
    EXPECT_EQ(third.integerWithKey("fromSecond", "A"), 2);
}

TEST_F(IProfileTest, IsMovableAndCopyable)
{
    IProfile profile(path("m.ini").c_str());
    profile.setDefaultApplicationName("A").addOrReplaceElementWithKey("k", 5L);
    IProfile moved(std::move(profile));
    // Read without naming the application, so the default application must have moved along with
    // the rest.
    EXPECT_EQ(moved.integerWithKey("k"), 5);
    IProfile copy = moved;
    copy.addOrReplaceElementWithKey("j", 6L);
    // A copy works on the same file as its source, so what it writes is found there by a new
    // profile.
    EXPECT_EQ(IProfile(path("m.ini").c_str()).integerWithKey("j", "A"), 6);
    IProfile user = IProfile::userProfile();
    // Assignment changes which file the object stands for: afterwards user is bound to m.ini and
    // no longer to the user profile.
    user = std::move(moved);
    EXPECT_EQ(user.name(), IString(path("m.ini")));
}

TEST_F(IProfileTest, BareNameIsMadeEmptyInTheWorkingFolder)
{
    std::filesystem::current_path(dir);
    IProfile profile("nimgl.ini");
    // The path is made absolute when the profile is opened, and that is what keeps it in place
    // when the working folder changes further down.
    EXPECT_EQ(profile.name(), IString(path("nimgl.ini")));
    ASSERT_TRUE(std::filesystem::is_regular_file(path("nimgl.ini")));
    // Opening creates the file at once, with no contents, and an empty file is a sound profile
    // with no applications.
    EXPECT_EQ(std::filesystem::file_size(path("nimgl.ini")), 0u);
    EXPECT_EQ(profile.numberOfApplications(), 0u);
    // A later change of the working folder does not move the profile.
    std::filesystem::create_directory(path("elsewhere"));
    std::filesystem::current_path(path("elsewhere"));
    profile.addOrReplaceElementWithKey("Scale", 2L, "Asteroids");
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere/nimgl.ini")));
    EXPECT_NE(readFile(path("nimgl.ini")).find("[Asteroids]\nScale=2\n"), std::string::npos);
    // A relative path with a folder works alike.
    IProfile relative("../nimgl.ini");
    // The ".." is resolved as well, so two ways of writing a path give the same name.
    EXPECT_EQ(relative.name(), IString(path("nimgl.ini")));
    EXPECT_EQ(relative.integerWithKey("Scale", "Asteroids"), 2);
    IProfile dotted("./other.ini");
    EXPECT_EQ(dotted.name(), IString(path("elsewhere/other.ini")));
}

TEST_F(IProfileTest, ExistingFileIsNotChangedByOpening)
{
    // A save writes entries as "Scale=2", without blanks round the sign, so even a needless save
    // would show as a different text here.
    const std::string text = "; mine\n[A]\nk = 1\n";
    writeFile(path("mine.ini"), text);
    IProfile profile(path("mine.ini").c_str());
    EXPECT_EQ(profile.integerWithKey("k", "A"), 1);
    profile.deleteElementWithKey("absent", "A");  // no change: not saved
    EXPECT_EQ(readFile(path("mine.ini")), text);
}

TEST_F(IProfileTest, ProfileThatCannotBeMadeRaises)
{
    // Opening makes a missing file but not a missing folder.
    EXPECT_THROW(IProfile(path("no/such/folder/x.ini").c_str()), IAccessError);
    EXPECT_THROW(IProfile(""), IAccessError);
    EXPECT_THROW(IProfile(nullptr), IAccessError);
    // Permission bits do not stop root, so this part would fail when the tests run as root.
    if (geteuid() != 0) {
        std::filesystem::create_directory(path("ro"));
        // Written before the mode changes, as nothing can be created in the folder afterwards.
        writeFile(path("ro/p.ini"), "[A]\nk=1\n");
        // Mode 0500 allows listing and entering the folder but not creating files in it. Reading a
        // profile there works, but a save, which needs a temporary file beside the profile, does
        // not.
        chmod(path("ro").c_str(), 0500);
        IProfile readOnly(path("ro/p.ini").c_str());
        EXPECT_EQ(readOnly.integerWithKey("k", "A"), 1);
        EXPECT_THROW(readOnly.addOrReplaceElementWithKey("k", 2L, "A"), IAccessError);
        EXPECT_EQ(readOnly.integerWithKey("k", "A"), 1);  // the snapshot is unchanged by a failure
        EXPECT_THROW(IProfile(path("ro/new.ini").c_str()), IAccessError);
        // The owner needs write permission again before the folder's files can be deleted.
        chmod(path("ro").c_str(), 0700);
    }
}

TEST_F(IProfileTest, UserProfileFromUserIni)
{
    setenv("USER_INI", path("deep/folder/mine.ini").c_str(), 1);
    // Set as well, to show that USER_INI wins: the xdg folder must not appear.
    setenv("XDG_CONFIG_HOME", path("xdg").c_str(), 1);
    // The folder of a profile the user named is not made: a typing error must not make folders.
    EXPECT_THROW(IProfile::userProfile(), IAccessError);
    EXPECT_FALSE(std::filesystem::exists(path("deep")));
    std::filesystem::create_directories(path("deep/folder"));
    // Once the folder exists, the file itself is made like that of any other profile.
    IProfile user = IProfile::userProfile();
    EXPECT_EQ(user.name(), IString(path("deep/folder/mine.ini")));
    EXPECT_TRUE(std::filesystem::is_regular_file(path("deep/folder/mine.ini")));
    EXPECT_FALSE(std::filesystem::exists(path("xdg")));
    // A relative USER_INI is taken in the working folder.
    std::filesystem::current_path(dir);
    setenv("USER_INI", "relative.ini", 1);
    EXPECT_EQ(IProfile::userProfile().name(), IString(path("relative.ini")));
}

TEST_F(IProfileTest, UserProfileUnderXdgConfigHome)
{
    // setenv and unsetenv act on the whole process, so the test sets or clears each of the three
    // variables that decide the location.
    unsetenv("USER_INI");
    setenv("XDG_CONFIG_HOME", path("xdg").c_str(), 1);
    setenv("HOME", path("home").c_str(), 1);
    IProfile user = IProfile::userProfile();
    EXPECT_EQ(user.name(), IString(path("xdg/nimgl/user.ini")));
    // Unlike the folder in USER_INI, the program's own settings folder is made when it is missing.
    EXPECT_TRUE(std::filesystem::is_directory(path("xdg/nimgl")));
    EXPECT_EQ(std::filesystem::file_size(path("xdg/nimgl/user.ini")), 0u);
    // HOME names a folder that does not exist; with a usable XDG_CONFIG_HOME it must be neither
    // used nor made.
    EXPECT_FALSE(std::filesystem::exists(path("home")));
    user.addOrReplaceElementWithKey("Lockup", 1L, "NimGL");
    EXPECT_EQ(IProfile::userProfile().integerWithKey("Lockup", "NimGL"), 1);
    // An empty USER_INI counts as unset.
    setenv("USER_INI", "", 1);
    EXPECT_EQ(IProfile::userProfile().name(), IString(path("xdg/nimgl/user.ini")));
}

TEST_F(IProfileTest, UserProfileUnderHome)
{
    unsetenv("USER_INI");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", path("home").c_str(), 1);
    // With neither variable set, the path is .config/nimgl under HOME, and all the missing folders
    // on the way are made.
    EXPECT_EQ(IProfile::userProfile().name(), IString(path("home/.config/nimgl/user.ini")));
    EXPECT_TRUE(std::filesystem::is_regular_file(path("home/.config/nimgl/user.ini")));
    // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(IProfile::userProfile().name(), IString(path("home/.config/nimgl/user.ini")));
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(IProfile::userProfile().name(), IString(path("home/.config/nimgl/user.ini")));
}

TEST_F(IProfileTest, SavesLeaveOnlyTheFileAndItsLock)
{
    IProfile profile(path("clean.ini").c_str());
    // Twenty saves and then one that deletes the key: a temporary file left by any of them would
    // show in the listing. The lock file stays between saves.
    for (long i = 0; i < 20; ++i) profile.addOrReplaceElementWithKey("k", i, "A");
    profile.deleteElementWithKey("k", "A");
    EXPECT_EQ(listFolder(dir), (std::vector<std::string>{"clean.ini", "clean.ini.lock"}));
}

// A save killed before its rename leaves "<file>.tmp-XXXXXX"; the next save removes such files of
// its own profile once they are more than a minute old, and nothing else.
TEST_F(IProfileTest, ASaveRemovesItsProfilesStaleTemporaryFilesOnly)
{
    // Writes a file and sets its access and modification times back by the given number of
    // seconds. A file is always young when just written, so its age has to be set afterwards.
    auto aged = [&](const std::string& name, time_t seconds) {
        writeFile(path(name), "[A]\nk=1\n");
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const timespec times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    // This file and the next are the only two that the save must remove: the right prefix, six
    // letters or digits, a regular file, and old enough.
    aged("s.ini.tmp-a1B2c3", 120);
    aged("s.ini.tmp-ZZZZZZ", 3600);
    aged("s.ini.tmp-young1", 10);       // a save in progress elsewhere
    aged("other.ini.tmp-a1B2c3", 120);  // another profile's
    aged("s.ini.tmp-short", 120);       // not a name mkostemp makes
    aged("s.ini.tmp-a1B2c3.bak", 120);
    aged("s.ini.tmp-a1B2c!", 120);
    aged("target", 120);
    // The ending "link01" has the right form and the time set below is old enough, so only the
    // kind of file protects the link. The same goes for "folder" further down.
    std::filesystem::create_symlink(path("target"), path("s.ini.tmp-link01"));
    // One second after the start of 1970, older than any age limit in use here.
    const timespec old[2] = {{1, 0}, {1, 0}};
    // AT_SYMLINK_NOFOLLOW sets the time of the link itself; without it the target would be changed
    // and the link would stay young.
    ASSERT_EQ(utimensat(AT_FDCWD, path("s.ini.tmp-link01").c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    ASSERT_EQ(mkdir(path("s.ini.tmp-folder").c_str(), 0700), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, path("s.ini.tmp-folder").c_str(), old, 0), 0);
    // Someone else's file is left alone; only a process that may give files away can make one.
    const bool foreign = geteuid() == 0;
    if (foreign) {
        aged("s.ini.tmp-theirs", 120);
        ASSERT_EQ(chown(path("s.ini.tmp-theirs").c_str(), 12345, 12345), 0);
    }

    // Opening makes s.ini, and storing the key is the save that does the cleaning.
    IProfile(path("s.ini").c_str()).addOrReplaceElementWithKey("k", 2L, "A");

    std::vector<std::string> kept{"other.ini.tmp-a1B2c3", "s.ini",
                                  "s.ini.lock",           "s.ini.tmp-a1B2c!",
                                  "s.ini.tmp-a1B2c3.bak", "s.ini.tmp-folder",
                                  "s.ini.tmp-link01",     "s.ini.tmp-short",
                                  "s.ini.tmp-young1",     "target"};
    if (foreign) kept.push_back("s.ini.tmp-theirs");
    // The foreign file's name was added at the end but belongs before "target", and the comparison
    // goes element by element.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listFolder(dir), kept);
    EXPECT_EQ(IProfile(path("s.ini").c_str()).integerWithKey("k", "A"), 2);
}

TEST_F(IProfileTest, SaveKeepsTheFileModeAndFollowsSymbolicLinks)
{
    writeFile(path("real.ini"), "");
    // Set explicitly, so that the mode does not depend on the umask of the test run.
    chmod(path("real.ini").c_str(), 0640);
    std::filesystem::create_symlink(path("real.ini"), path("link.ini"));
    IProfile profile(path("link.ini").c_str());
    // The link is resolved on opening. Renaming a new file onto the link's own path would replace
    // the link, so saves have to go to the file behind it.
    EXPECT_EQ(profile.name(), IString(path("real.ini")));
    profile.addOrReplaceElementWithKey("k", 1L, "A");
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.ini")));
    struct stat st {};
    ASSERT_EQ(stat(path("real.ini").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. As a save puts a new file in
    // place by renaming, the old mode has to be carried over to it.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(IProfile(path("link.ini").c_str()).integerWithKey("k", "A"), 1);
}

TEST_F(IProfileTest, ValueThatWouldPassTheSizeLimitIsRefused)
{
    IProfile profile(path("big.ini").c_str());
    profile.addOrReplaceElementWithKey("small", 1L, "A");
    const std::string before = readFile(path("big.ini"));
    // 17 << 20 is 17825792 bytes, the size that the tests of damaged files use for a file too
    // large to open. Refusing it on writing keeps a profile from becoming one that can no longer
    // be read.
    EXPECT_THROW(profile.addOrReplaceElementWithKey("huge", IString(std::string(17u << 20, 'x')), "A"), IAccessError);
    EXPECT_EQ(readFile(path("big.ini")), before);
    // The refused value must not stay in memory either, or reads would answer something the file
    // does not hold.
    EXPECT_FALSE(profile.containsKeyName("huge", "A"));
}

TEST_F(IProfileTest, SettingsLikeUseGivesAReadableFile)
{
    std::filesystem::current_path(dir);
    {
        IProfile ini("nimgl.ini");
        ini.setDefaultApplicationName("Asteroids");
        // The keys are stored in another order than the sorted one expected in the text below.
        for (const char* key : {"Quality", "Count", "Scale", "Reposition"}) ini.addOrReplaceElementWithKey(key, 3L);
        ini.addOrReplaceElementWithKey("Dir", IString("/home/me/Pictures"), "SlideShow");
    }
    const std::string text = readFile(path("nimgl.ini"));
    // The line break before the bracket means that the section does not begin on the file's first
    // line. Integers are written as plain numbers and text in quotes.
    EXPECT_NE(text.find("\n[Asteroids]\nCount=3\nQuality=3\nReposition=3\nScale=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[SlideShow]\nDir=\"/home/me/Pictures\"\n"), std::string::npos) << text;
    IProfile ini("nimgl.ini");
    EXPECT_TRUE(ini.containsApplication("Asteroids"));
    EXPECT_EQ(ini.integerWithKey("Scale", "Asteroids"), 3);
}

// Without HOME (a daemon's bare environment) the settings are where the user's home is.
TEST_F(IProfileTest, WithoutHomeTheSettingsFolderIsInThePasswordDatabasesHome)
{
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    // The expected folder comes from the password database and not from a fixed path, so the test
    // holds for any account that has an entry there.
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(nimgl::profile::homeFolder(), user->pw_dir);
    EXPECT_EQ(nimgl::profile::settingsFolder(), std::string(user->pw_dir) + "/.config/nimgl");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is passed over here too, and the search goes on to the same home
    // folder as before.
    EXPECT_EQ(nimgl::profile::settingsFolder(), std::string(user->pw_dir) + "/.config/nimgl");
}
