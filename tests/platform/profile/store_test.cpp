// The profile's text form, in memory: lossless round trips, the readable layout, hand-written
// files, and damaged text.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "platform/base/iexception.hpp"
#include "platform/profile/store.hpp"

using namespace nimgl::profile;

namespace {

// Bytes that stress the escaping: controls, the format's own characters, blanks, high bytes,
// well-formed and broken UTF-8.
std::string randomBytes(std::mt19937& random, std::size_t maxLength)
{
    // A table, kept as a grid.
    // clang-format off
    static const std::vector<std::string> pieces = {
        std::string(1, '\0'), "\n", "\r", "\r\n", "\t", " ", "  ", "\"", "\\", "\\x41", "[", "]", "=", ";", "#",
        "a", "Z", "0", "-1", "\x7f", "\x80", "\xff", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc3",
        "\xed\xa0\x80", "\xef\xbb\xbf", "\xe2\x80\xa8", "\xc2\x85", "Scale", "x y"};
    // clang-format on
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    // The upper bound is inclusive, so it is the last index and not the size.
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // Drawn as int because the standard does not allow char types for this distribution.
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string out;
    // Counts pieces, not bytes: with a maxLength of 6 the result can reach 30 bytes, six times
    // "Scale". It can also be 0, so empty names and values come up as well.
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i) {
        // About one draw in three is an arbitrary byte. The rest come from the table, where
        // sequences that matter to the format are far likelier than by chance.
        if (random() % 3 == 0)
            out += static_cast<char>(anyByte(random));
        else
            out += pieces[piece(random)];
    }
    return out;
}

// True when the text is what a person can read: printable ASCII, tab-free, newlines, UTF-8.
bool isPlainText(const std::string& text)
{
    // Read as unsigned char, since with a signed char the bytes from 0x80 up would be negative and
    // fail the test for controls. Such bytes pass here without a check that they form valid UTF-8.
    for (unsigned char c : text) {
        if (c == '\n') continue;
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Parses text that must be refused and returns the error's message for the caller to search. If
// nothing is raised it records a failure and returns an empty string, so the caller's searches
// fail as well. An exception of another type is not caught and fails the test by itself.
std::string expectDamaged(const std::string& text)
{
    try {
        parse(text, "/some/where/test.ini");
    } catch (const IAccessError& error) {
        return error.what();
    }
    ADD_FAILURE() << "parsed without an error: " << ::testing::PrintToString(text);
    return {};
}

}  // namespace

TEST(ProfileStore, RandomBytesRoundTripLosslessly)
{
    // A fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        ProfileData data;
        const int apps = static_cast<int>(random() % 4);
        for (int a = 0; a < apps; ++a) {
            const std::string app = randomBytes(random, 6);
            // At least one key, because an application without keys does not exist in ProfileData.
            const int keys = 1 + static_cast<int>(random() % 5);
            // Names may repeat by chance. A repeated key then replaces the earlier value, which
            // the round trip must handle like other data.
            for (int k = 0; k < keys; ++k) data.write(app, randomBytes(random, 6), randomBytes(random, 12));
        }
        const std::string text = serialize(data);
        EXPECT_TRUE(isPlainText(text)) << text;
        const ProfileData back = parse(text, "round-trip");
        ASSERT_EQ(back, data) << text;
        // Equal data must also give identical text, so loading and saving a file unchanged does
        // not alter it.
        EXPECT_EQ(serialize(back), text);
    }
}

TEST(ProfileStore, SpecialBytesInNamesAndValues)
{
    ProfileData data;
    // Built with a count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    const std::vector<std::string> samples = {"",    nul,        "a" + nul + "b", "\n",     "\"quoted\"", "\\",
                                              "[x]", "k=v",      " lead",         "trail ", " ",          ";c",
                                              "#c",  "\xff\xfe", "caf\xc3\xa9",   "\x80",   "\r\n",       "\t"};
    const std::size_t n = samples.size();
    // Mixes both indexes into the value, so a mix-up of application and key shows. For a = 2 and k
    // = 5 the first index is (14 + 5) % 18 = 1, giving a NUL, then a backslash, then "a", NUL,
    // "b".
    auto valueFor = [&](std::size_t a, std::size_t k) { return samples[(a * 7 + k) % n] + samples[k] + samples[a]; };
    // Uses each of the 18 samples both as application and as key, 324 pairs in all, since section
    // names and key names are separate places in the text.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t k = 0; k < n; ++k) data.write(samples[a], samples[k], valueFor(a, k));
    const ProfileData back = parse(serialize(data), "special");
    EXPECT_EQ(back, data);
    // Looks the values up one by one as well, so the result does not rest on ProfileData's
    // comparison alone.
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t k = 0; k < n; ++k) {
            const std::string* value = back.value(samples[a], samples[k]);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, valueFor(a, k));
        }
}

TEST(ProfileStore, IntegersAreWrittenAsDecimalText)
{
    ProfileData data;
    data.write("Asteroids", "Scale", encodeInteger(2));
    data.write("Asteroids", "Min", encodeInteger(INT32_MIN));
    data.write("Asteroids", "Max", encodeInteger(INT32_MAX));
    data.write("Asteroids", "Minus", encodeInteger(-1));
    data.write("Asteroids", "Zero", encodeInteger(0));
    const std::string text = serialize(data);
    // The newlines on both sides pin a whole line, so "Scale=2" could not match inside "Scale=25".
    EXPECT_NE(text.find("\n[Asteroids]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nScale=2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMin=-2147483648\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMax=2147483647\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMinus=-1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nZero=0\n"), std::string::npos) << text;
    const ProfileData back = parse(text, "ints");
    EXPECT_EQ(decodeInteger(*back.value("Asteroids", "Min")), INT32_MIN);
    EXPECT_EQ(decodeInteger(*back.value("Asteroids", "Max")), INT32_MAX);
    // In memory an integer is four bytes, lowest first, so 2 is 02 00 00 00. The decimal form
    // exists in the text alone.
    EXPECT_EQ(*back.value("Asteroids", "Scale"), std::string("\x02\x00\x00\x00", 4));
}

TEST(ProfileStore, StringsAreQuotedAndReadable)
{
    ProfileData data;
    data.write("SlideShow", "Dir", "/home/me/Bilder/\xc3\x9crlaub");
    data.write("NimGL", "Module", " << Inactive >>");
    data.write("NimGL", "WinPos", "");
    data.write("NimGL", "Quote", "say \"hi\"\\");
    data.write("NimGL", "Four", "abcd");  // four printable bytes stay a string
    const std::string text = serialize(data);
    EXPECT_NE(text.find("\nDir=\"/home/me/Bilder/\xc3\x9crlaub\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nModule=\" << Inactive >>\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nWinPos=\"\"\n"), std::string::npos) << text;
    // Without the C++ escaping the line reads Quote="say \"hi\"\\": a quote or a backslash inside
    // the value gets a backslash before it.
    EXPECT_NE(text.find("\nQuote=\"say \\\"hi\\\"\\\\\"\n"), std::string::npos) << text;
    // As four bytes, "abcd" could equally be the integer 1684234849. Read back as either form it
    // gives the same bytes, but the string is what a person can read.
    EXPECT_NE(text.find("\nFour=\"abcd\"\n"), std::string::npos) << text;
    EXPECT_EQ(parse(text, "strings"), data);
}

TEST(ProfileStore, ZeroLengthValueIsAKey)
{
    ProfileData data;
    data.write("A", "Empty", "");
    // An empty value still counts as a key, so it is enough to make the application exist.
    ASSERT_NE(data.application("A"), nullptr);
    const ProfileData back = parse(serialize(data), "empty");
    ASSERT_NE(back.value("A", "Empty"), nullptr);
    EXPECT_TRUE(back.value("A", "Empty")->empty());
}

TEST(ProfileStore, EmptyApplicationsDoNotExist)
{
    ProfileData data;
    data.write("A", "k", "v");
    EXPECT_TRUE(data.eraseKey("A", "k"));
    // Erasing the last key takes the application with it, which is why both erasures below find
    // nothing and answer false.
    EXPECT_EQ(data.application("A"), nullptr);
    EXPECT_FALSE(data.eraseKey("A", "k"));
    EXPECT_FALSE(data.eraseApplication("A"));
    // The same rule holds for parsing: a section header with no keys under it is valid but leaves
    // no application.
    const ProfileData parsed = parse("[Lonely]\n[Other]\nk=1\n", "empty-app");
    EXPECT_EQ(parsed.application("Lonely"), nullptr);
    EXPECT_EQ(parsed.applications().size(), 1u);
}

TEST(ProfileStore, WriteReportsWhetherAnythingChanged)
{
    ProfileData data;
    EXPECT_TRUE(data.write("A", "k", "1"));
    // Writing the value already stored answers false, so the result tells whether the data
    // differs, not whether the call worked.
    EXPECT_FALSE(data.write("A", "k", "1"));
    EXPECT_TRUE(data.write("A", "k", "2"));
    EXPECT_TRUE(data.eraseApplication("A"));
}

TEST(ProfileStore, ReadsHandWrittenFiles)
{
    // Gathers the liberties a person may take: a byte order mark, CRLF endings, indentation,
    // blanks around names and signs, comments after values, and a section opened twice.
    const std::string text =
        "\xef\xbb\xbf; written by hand\r\n"
        "  # another comment\n"
        "\n"
        "[ Asteroids ]\n"
        "  Scale = 3   \n"
        "Count\t=\t-12\n"
        "Dir = \"C:\\\\Pics\" \n"
        "Mixed\\x20Case\\x3d = \"\\x41\\x62\"\n"
        "[Other] ; a comment after the name\n"
        "k=\"\"# and after a value\n"
        "n=-1 ; or an integer\n"
        "[Asteroids]\n"
        "Later=0007\n"
        "caf\xc3\xa9=\"\xe2\x82\xac\"\n";
    const ProfileData data = parse(text, "hand");
    EXPECT_EQ(decodeInteger(*data.value("Asteroids", "Scale")), 3);
    EXPECT_EQ(decodeInteger(*data.value("Asteroids", "Count")), -12);
    EXPECT_EQ(*data.value("Asteroids", "Dir"), "C:\\Pics");
    // Escapes work in key names too: \x20 is a blank and \x3d an equals sign, which unescaped
    // would end the name. In the value \x41\x62 gives "Ab".
    EXPECT_EQ(*data.value("Asteroids", "Mixed Case="), "Ab");
    EXPECT_EQ(decodeInteger(*data.value("Asteroids", "Later")), 7);
    EXPECT_EQ(*data.value("Asteroids", "caf\xc3\xa9"), "\xe2\x82\xac");
    EXPECT_EQ(*data.value("Other", "k"), "");
    EXPECT_EQ(decodeInteger(*data.value("Other", "n")), -1);
    // The two [Asteroids] sections join into one application: four keys from the first and two
    // from the second.
    EXPECT_EQ(data.application("Asteroids")->size(), 6u);
    EXPECT_TRUE(parse("", "empty").applications().empty());
    EXPECT_TRUE(parse("; only a comment\n\n", "comment").applications().empty());
}

// One damaged input with the line its error must name, counted from 1. The text is a std::string
// because some entries hold NUL bytes.
struct DamagedText {
    const char* what;
    std::string text;
    int line;  // 0: no line number expected
};

TEST(ProfileStore, DamagedTextRaisesWithFileAndLine)
{
    const std::string nul(1, '\0');
    const std::vector<DamagedText> table = {
        {"truncated string", "[A]\nk=\"abc\n", 2},
        {"truncated last line", "[A]\nk=\"abc\"\nj=1", 3},
        {"truncated name", "[A]\nk=1\n[Ot", 3},
        {"missing bracket", "[A]\nk=1\n[Other\nj=2\n", 3},
        {"bracket only at the end", "A]\nk=1\n", 1},
        {"text after bracket", "[A] x\nk=1\n", 1},
        {"no equals sign", "[A]\njust words\n", 2},
        {"key before any application", "k=1\n[A]\n", 1},
        {"bad escape letter", "[A]\nk=\"\\q\"\n", 2},
        {"short hex escape", "[A]\nk=\"\\x4\"\n", 2},
        {"bad hex digits", "[A]\nk=\"\\xZZ\"\n", 2},
        {"escape at end of name", "[A\\", 1},
        {"bad escape in name", "[A]\nk\\n=1\n", 2},
        {"unquoted text value", "[A]\nDir=/home/me\n", 2},
        {"text after closing quote", "[A]\nk=\"a\"b\n", 2},
        {"text after an integer", "[A]\nk=12 b\n", 2},
        {"integer with a plus sign", "[A]\nk=+12\n", 2},
        {"integer too large", "[A]\nk=2147483648\n", 2},
        {"integer too small", "[A]\nk=-2147483649\n", 2},
        {"integer far too large", "[A]\nk=99999999999999999999999999\n", 2},
        {"minus alone", "[A]\nk=-\n", 2},
        {"missing value", "[A]\nk=\n", 2},
        {"duplicate key", "[A]\nk=1\n[B]\nj=1\n[A]\nk=2\n", 6},
        {"NUL byte", "[A]\nk=\"a" + nul + "b\"\n", 2},
        {"control byte", "[A]\nk=\"\x01\"\n", 2},
        {"lone carriage return", "[A]\r\rk=1\n", 1},
        {"DEL byte", "[A\x7f]\n", 1},
        {"invalid UTF-8", "[A]\nk=\"\xff\"\n", 2},
        {"overlong UTF-8", "[A]\nk=\"\xc0\xaf\"\n", 2},
        {"surrogate in UTF-8", "[A]\nk=\"\xed\xa0\x80\"\n", 2},
        {"binary garbage",
         "\x7f"
         "ELF\x02\x01\x01" +
             nul + nul + "\n",
         1},
    };
    for (const DamagedText& entry : table) {
        SCOPED_TRACE(entry.what);
        const std::string message = expectDamaged(entry.text);
        EXPECT_NE(message.find("/some/where/test.ini"), std::string::npos) << message;
        if (entry.line > 0) {
            EXPECT_NE(message.find("line " + std::to_string(entry.line) + ":"), std::string::npos) << message;
        }
    }
}

TEST(ProfileStore, RefusesTextAboveTheLimit)
{
    // The x's alone fill the limit, and the header, key, quotes and newlines add 9 bytes, so the
    // text is just over it.
    std::string text = "[A]\nk=\"" + std::string(maxProfileSize, 'x') + "\"\n";
    const std::string message = expectDamaged(text);
    EXPECT_NE(message.find("16 MiB"), std::string::npos) << message;
}
