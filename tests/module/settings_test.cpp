/*
 * Exercises settings lists against a real profile file in a scratch folder that is the working
 * directory during each test. Values go into the file through IProfile, raw text or a list's own
 * save, and a newly built list then shows what loading makes of them. The cases cover the order of
 * the walk, defaults, the clamping of out-of-range numbers and a damaged file. Since a list loads
 * in its constructor, the file has to be prepared before the list is built.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "module/settings.hpp"
#include "platform/base/iexception.hpp"
#include "platform/profile/iprofile.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

// A model's settings class as every model writes it.
struct TwoSettings : GLSettings {
    // Loading comes last, when every setting has been added and the changed default is in place: a
    // key absent from the file then ends up with the default chosen here, while a stored one
    // replaces it.
    explicit TwoSettings(int scaleDefault = 2) : GLSettings("Two")
    {
        add(new NumericSetting("Count", "Count", "Count help", 10, 1, 50));
        add(new NumericSetting("Quality", "Quality", "Quality help", 3, 1, 5));
        setDefault("Scale", scaleDefault);
        load();
    }
};

// Collects the keys in the list's own iteration order, so a test can compare order and membership
// at once.
std::vector<std::string> walk(const GLSettings& list)
{
    std::vector<std::string> keys;
    for (const auto& s : list.settings()) keys.push_back(s->key().str());
    return keys;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = scratch.path();
        // GLSettings::fileName is opened relative to the working directory, so this change of
        // folder gives each test its own file.
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    // Runs before the scratch member is destroyed, so the process is no longer inside that folder
    // by then.
    void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
    ScratchFolder scratch{"nimgl-settings"};
    std::string dir;
};

}  // namespace

TEST_F(SettingsFile, WalksInReverseOrderOfAdditionWithChangedDefaults)
{
    TwoSettings list;
    // Reposition and Scale come from the base class and so were added before Count and Quality;
    // the walk shows them last.
    EXPECT_EQ(walk(list), (std::vector<std::string>{"Quality", "Count", "Scale", "Reposition"}));
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.get("Scale")->value, 2);
    EXPECT_EQ(list.get("Scale")->defaultValue, 2);
    EXPECT_EQ(list.getInt("Reposition"), 0);
    auto* reposition = static_cast<NumericSetting*>(list.get("Reposition"));
    EXPECT_EQ(reposition->kind(), Setting::numeric);
    EXPECT_EQ(reposition->maximum, 300);
    EXPECT_EQ(list.get("scale"), nullptr) << "keys compare case-sensitively";
    EXPECT_EQ(list.getInt("Nothing"), 0);
    list.setDefault("Nothing", 5);  // no such setting: nothing happens
}

TEST_F(SettingsFile, SaveStoresEveryKeyAsFourBytesAndANewListLoadsThem)
{
    {
        // The inner block ends this profile's life before the list opens the same file.
        IProfile other(GLSettings::fileName);
        other.addOrReplaceElementWithKey("Keep", 7L, "Other");
        other.addOrReplaceElementWithKey("Foreign", 9L, "Two");
    }
    TwoSettings list;
    list.get("Quality")->value = 5;
    list.get("Scale")->value = 8;
    list.get("Count")->value = 999;  // outside the range: stored unchanged, loaded as the maximum
    list.save();

    IProfile file(GLSettings::fileName);
    // Four settings of the list plus Foreign, which save leaves in place although the list has no
    // such setting.
    EXPECT_EQ(file.numberOfKeys("Two"), 5u);
    for (const char* key : {"Quality", "Count", "Scale", "Reposition"})
        EXPECT_EQ(file.elementWithKey(key, "Two").length(), 4u) << key;
    EXPECT_EQ(file.integerWithKey("Keep", "Other"), 7);
    EXPECT_EQ(file.integerWithKey("Foreign", "Two"), 9);
    EXPECT_EQ(file.integerWithKey("Count", "Two"), 999);

    TwoSettings again;
    EXPECT_EQ(again.getInt("Quality"), 5);
    EXPECT_EQ(again.getInt("Scale"), 8);
    EXPECT_EQ(again.getInt("Count"), 50);
    EXPECT_EQ(again.getInt("Reposition"), 0);
}

TEST_F(SettingsFile, MissingKeysTakeTheirDefaults)
{
    IProfile(GLSettings::fileName).addOrReplaceElementWithKey("Scale", 6L, "Two");
    TwoSettings list;
    EXPECT_EQ(list.getInt("Scale"), 6);
    EXPECT_EQ(list.getInt("Quality"), 3);
    EXPECT_EQ(list.getInt("Count"), 10);
    EXPECT_EQ(list.getInt("Reposition"), 0);
}

TEST_F(SettingsFile, SetDefaultChangesOnlyTheDefaultUntilReset)
{
    IProfile(GLSettings::fileName).addOrReplaceElementWithKey("Scale", 8L, "Two");
    TwoSettings list;
    EXPECT_EQ(list.getInt("Scale"), 8);
    // The value loaded from the file stays 8 here; only reset copies the new default 4 over it.
    list.setDefault("Scale", 4);
    EXPECT_EQ(list.getInt("Scale"), 8);
    list.reset();
    EXPECT_EQ(list.getInt("Scale"), 4);
    EXPECT_EQ(list.getInt("Quality"), 3);
}

TEST_F(SettingsFile, DiveSettingsDefaultsAndOrder)
{
    DiveSettings dive;
    EXPECT_EQ(walk(dive), (std::vector<std::string>{"DIVEFS", "DIVEPreview"}));
    EXPECT_EQ(dive.getInt("DIVEPreview"), 0);
    EXPECT_EQ(dive.getInt("DIVEFS"), 1);
    EXPECT_EQ(dive.get("DIVEFS")->kind(), Setting::boolean);
    EXPECT_EQ(dive.application(), "DIVE");
}

// A hand-edited file with one bad line: the lists run on their defaults, one line names the file,
// the line and the fault (once, however many lists read it), and the file stays as it was.
TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsOneLineAndIsLeftAlone)
{
    const std::string damaged = "[Two]\nCount=7\nCount=8\n";  // a duplicate key
    std::ofstream(GLSettings::fileName) << damaged;
    testing::internal::CaptureStderr();
    TwoSettings first, second;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first.getInt("Count"), first.get("Count")->defaultValue);
    EXPECT_EQ(second.getInt("Count"), second.get("Count")->defaultValue);
    EXPECT_NE(log.find("nimgl: Profile file \""), std::string::npos) << log;
    EXPECT_NE(log.find("nimgl.ini\" is damaged at line 3"), std::string::npos) << log;
    // The first newline must also be the last character. An empty log would pass this too, as both
    // sides wrap to the same value, so the text checks above are needed.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_THROW(first.save(), IAccessError) << "a damaged file is never written over";
    std::ifstream in(GLSettings::fileName);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, damaged);
}

// A hand-edited value outside a numeric setting's range loads as the nearer end, as the settings
// page holds it; the file keeps what the edit wrote.
TEST_F(SettingsFile, HandEditedValuesLoadWithinTheRange)
{
    struct Case {
        long stored;
        int loaded;
    };
    // Covers both sides of the range 1 to 50 and its upper end, then large magnitudes down to the
    // lowest 32-bit integer, which still fits the four stored bytes.
    for (Case c :
         {Case{-5, 1}, Case{0, 1}, Case{3, 3}, Case{50, 50}, Case{51, 50}, Case{1L << 30, 50}, Case{-(1L << 31), 1}}) {
        IProfile(GLSettings::fileName).addOrReplaceElementWithKey("Count", c.stored, "Two");
        TwoSettings list;
        EXPECT_EQ(list.getInt("Count"), c.loaded) << c.stored;
        EXPECT_EQ(IProfile(GLSettings::fileName).integerWithKey("Count", "Two"), c.stored);
    }
}
