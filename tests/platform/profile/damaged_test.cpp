// Damaged profile files: each raises IAccessError naming the file, through every way in, and the
// file's bytes stay as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/profile/prf.hpp"
#include "platform/profile/profilefile.hpp"
#include "tests/platform/profile/profile_fixture.hpp"

using profile_test::readFile;
using profile_test::writeFile;

namespace {

class DamagedProfile : public profile_test::ProfileTest {};

// One way to spoil a profile. make is given the path of a file that already exists and holds a
// sound entry, and replaces its contents or the file itself.
struct Damage {
    const char* what;
    std::function<void(const std::string& file)> make;
    int line;  // the line the message names; 0 when it names none
};

std::string garbage()
{
    // The seed is fixed and the generator's output is laid down by the C++ standard, so the bytes
    // are the same in every run and the expected line number holds.
    std::mt19937 random(7);
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

// What the file is now, so that a change shows: its bytes, or its kind and size.
std::string fingerprint(const std::string& file)
{
    struct stat st {};
    // lstat does not follow a symbolic link, so a link put in place of the file would show as a
    // change.
    if (lstat(file.c_str(), &st) != 0) return "missing";
    if (S_ISDIR(st.st_mode)) return "folder";
    // A FIFO must not be read here: opening it would wait for a writer.
    if (!S_ISREG(st.st_mode)) return "special " + std::to_string(st.st_mode);
    // Above 1 MiB the size and the nanoseconds of the modification time stand in for the contents,
    // which spares reading 17 MiB several times.
    if (st.st_size > (1 << 20)) return "large " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_nsec);
    return readFile(file);
}

// Runs the call and answers the text of its IAccessError. Raising another exception, or none,
// marks the test as failed and gives an empty text, so a caller that drops the result still checks
// that the call raised.
std::string messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const IAccessError& error) {
        return error.what();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "raised something else: " << other.what();
        return {};
    }
    ADD_FAILURE() << "raised nothing";
    return {};
}

}  // namespace

TEST_F(DamagedProfile, EachDamageRaisesAndLeavesTheFileAlone)
{
    const std::vector<Damage> table = {
        {"truncated line", [](const std::string& f) { writeFile(f, "[NimGL]\nModule=\"Shark T"); }, 2},
        {"truncated after a name", [](const std::string& f) { writeFile(f, "[NimGL]\nLockup=1\n[Sli"); }, 3},
        {"bad escape", [](const std::string& f) { writeFile(f, "[NimGL]\nModule=\"a\\qb\"\n"); }, 2},
        {"missing bracket", [](const std::string& f) { writeFile(f, "[NimGL]\nLockup=1\n[DIVE\nDIVEFS=1\n"); }, 3},
        {"binary garbage", [](const std::string& f) { writeFile(f, garbage()); }, 1},
        {"NUL bytes", [](const std::string& f) { writeFile(f, std::string(64, '\0')); }, 1},
        {"value out of range", [](const std::string& f) { writeFile(f, "[A]\nk=4294967296\n"); }, 2},
        {"a folder in place of the file",
         [](const std::string& f) {
             // The sound file has to go first, as create_directory does not replace a file.
             std::filesystem::remove(f);
             std::filesystem::create_directory(f);
         },
         0},
        {"huge size",
         [](const std::string& f) {
             const int fd = ::open(f.c_str(), O_WRONLY | O_TRUNC);
             // ASSERT_GE returns from this lambda only; the test goes on with the next steps.
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, (17 << 20)), 0);  // sparse: 17 MiB of NULs
             ::close(fd);
         },
         0},
        {"a FIFO in place of the file",
         [](const std::string& f) {
             // A plain open of a FIFO for reading blocks until a writer comes, so this case also
             // shows that opening a profile does not hang.
             std::filesystem::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         0},
    };
    int round = 0;
    for (const Damage& damage : table) {
        SCOPED_TRACE(damage.what);
        // Each case has a file of its own, p0.ini, p1.ini and so on, so what one case leaves
        // cannot disturb the next.
        const std::string file = path("p" + std::to_string(round++) + ".ini");
        // This profile and the handle below are both opened while the file is still sound; they
        // stand for a program that is running when the damage happens.
        IProfile before(file.c_str());
        before.addOrReplaceElementWithKey("Lockup", 1L, "NimGL");
        const HINI hini = PrfOpenProfile(0, file.c_str());
        ASSERT_NE(hini, 0u);

        damage.make(file);
        // Taken after the damage: from here on every call must leave exactly this state.
        const std::string bytes = fingerprint(file);

        const std::string message = messageOf([&] { IProfile again(file.c_str()); });
        EXPECT_NE(message.find(file), std::string::npos) << message;
        if (damage.line > 0) {
            EXPECT_NE(message.find("line " + std::to_string(damage.line) + ":"), std::string::npos) << message;
        }
        EXPECT_EQ(fingerprint(file), bytes);

        // Writes through a profile opened before the damage raise and change nothing.
        messageOf([&] { before.addOrReplaceElementWithKey("Lockup", 0L, "NimGL"); });
        messageOf([&] { before.addOrReplaceElementWithKey("Module", IString("x"), "NimGL"); });
        messageOf([&] { before.deleteElementWithKey("Lockup", "NimGL"); });
        messageOf([&] { before.deleteElementWithApplication("NimGL"); });
        // The refused calls tried to store 0 and to delete the key, yet the old 1 is still
        // answered: a change reaches the snapshot only when its save succeeds.
        EXPECT_EQ(before.integerWithKey("Lockup", "NimGL"), 1);  // the snapshot is intact
        EXPECT_EQ(fingerprint(file), bytes);

        // The C calls answer FALSE or 0 and change nothing either.
        ULONG size = 4;
        LONG value = 0;
        EXPECT_EQ(PrfOpenProfile(0, file.c_str()), 0u);
        EXPECT_FALSE(PrfQueryProfileSize(hini, "NimGL", "Lockup", &size));
        EXPECT_FALSE(PrfQueryProfileData(hini, "NimGL", "Lockup", &value, &size));
        EXPECT_FALSE(PrfWriteProfileData(hini, "NimGL", "Lockup", &value, 4));
        // A null value is the call's form for deleting a key, and a null key, on the next line,
        // the form for deleting the application. Both have to read the damaged file first and so
        // fail too.
        EXPECT_FALSE(PrfWriteProfileData(hini, "NimGL", "Lockup", nullptr, 0));
        EXPECT_FALSE(PrfWriteProfileData(hini, "NimGL", nullptr, nullptr, 0));
        // The handle can still be closed although its file is unusable.
        EXPECT_TRUE(PrfCloseProfile(hini));
        EXPECT_EQ(fingerprint(file), bytes);

        // Nothing was left beside it but the lock file.
        for (const std::string& name : profile_test::listFolder(dir))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST_F(DamagedProfile, DamageMessagesSayWhatIsWrong)
{
    const std::string file = path("m.ini");
    writeFile(file, "[A]\nk=1\nk=2\n");
    const std::string message = messageOf([&] { IProfile p(file.c_str()); });
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find("twice"), std::string::npos) << message;
    // The file holds \x4 and then the closing quote: one hex digit is not a whole escape.
    writeFile(file, "[A]\nk=\"\\x4\"\n");
    EXPECT_NE(messageOf([&] { IProfile p(file.c_str()); }).find("escape"), std::string::npos);
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_NE(messageOf([&] { IProfile p(file.c_str()); }).find("folder"), std::string::npos);
}

// Only damage moves a file aside, byte for byte, and never over an earlier copy.
TEST_F(DamagedProfile, SetAsideMovesOnlyDamageAndKeepsEarlierCopies)
{
    const std::string file = path("nimgl.ini");
    // The result tests as false when nothing was moved, which covers both a missing file and a
    // sound one.
    EXPECT_FALSE(nimgl::profile::setAsideIfDamaged(file)) << "missing";
    writeFile(file, "[App]\nKey=1\n");
    EXPECT_FALSE(nimgl::profile::setAsideIfDamaged(file)) << "sound";
    EXPECT_EQ(readFile(file), "[App]\nKey=1\n");

    const std::string damaged = "[App]\nKey=1\nKey=2\n";
    // The first choice of name is taken, so the copies must go to -2 and then -3.
    writeFile(path("nimgl.ini.damaged"), "earlier");
    for (const char* expected : {"nimgl.ini.damaged-2", "nimgl.ini.damaged-3"}) {
        // Written again in each pass, because the pass before moved the file away.
        writeFile(file, damaged);
        auto aside = nimgl::profile::setAsideIfDamaged(file);
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->movedTo, path(expected));
        EXPECT_NE(aside->reason.find("line 3"), std::string::npos) << aside->reason;
        EXPECT_EQ(readFile(path(expected)), damaged);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(readFile(path("nimgl.ini.damaged")), "earlier");
}
