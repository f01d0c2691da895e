/*
 * Checks what the resource lookups give for the tables built into two shared libraries and the
 * platform library, then runs the resource compiler script on malformed input. The free functions
 * take a module handle and report a missing resource by an empty result; IResourceLibrary and the
 * application's user resource library raise IAccessError instead. Tests that need handles make a
 * local Libraries object, so a handle is good only within its test. Bitmap and icon bytes pass
 * through one header reader, which also checks that the pixel rows fit into the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/iexception.hpp"
#include "platform/module/module.hpp"
#include "platform/resource/iapplication.hpp"
#include "platform/resource/resource.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

// Both libraries as the saver reaches them.
struct Libraries {
    IDynamicLinkLibrary nimgl{"nimgl"};
    IDynamicLinkLibrary nimglr{"nimglr.dll"};
};

// Builds the value byte by byte, so neither alignment nor the host's byte order matters. It checks
// no bounds: the caller makes sure that at + 3 lies within the span.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    // A byte is promoted to int before a shift, and one of 0x80 or more moved up by 24 bits would
    // not fit an int, hence the cast on the top byte.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

struct BitmapHeader {
    std::uint32_t headerSize, width, height, planes, bpp, compression, bitsOffset;
};

// Reads the file and information headers of a bitmap file and checks that its bits fit.
BitmapHeader readHeader(std::span<const std::uint8_t> file)
{
    EXPECT_GE(file.size(), 54u);
    // EXPECT_GE records the failure but goes on, so this return keeps the reads below inside the
    // span. The 54 bytes are the 14-byte file header and a 40-byte information header.
    if (file.size() < 54) return {};
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    BitmapHeader h{le32(file, 14), le32(file, 18), le32(file, 22), le16(file, 26),
                   le16(file, 28), le32(file, 30), le32(file, 10)};
    // Rows are padded to a multiple of four bytes: 43 pixels of 8 bits are 344 bits, (344 + 31) /
    // 32 = 11 words, 44 bytes. The 64-bit arithmetic keeps width times depth from wrapping round
    // at 32 bits.
    std::uint64_t stride = (std::uint64_t{h.width} * h.bpp + 31) / 32 * 4;
    EXPECT_LE(h.bitsOffset + stride * h.height, file.size());
    return h;
}

TEST(ResourceStrings, TextsOfNimgl)
{
    Libraries libs;
    const std::pair<ULONG, const char*> cases[] = {
        {256, "Nimbra GL 97c"},
        {257, "NimGL"},
        {258, "Nimbra Help"},
        {769,
         "Help is unavailable.  Ensure that the help file is present in the current directory "
         "or on your HELP path"},
    };
    for (auto [id, text] : cases) {
        auto found = resourceString(libs.nimgl.handle(), id);
        ASSERT_TRUE(found) << id;
        EXPECT_EQ(*found, text) << id;
    }
    for (ULONG id : {259u, 260u, 768u, 770u}) {
        auto found = resourceString(libs.nimgl.handle(), id);
        ASSERT_TRUE(found) << id;
        EXPECT_FALSE(found->empty()) << id;
    }
}

TEST(ResourceStrings, WinLoadStringCopiesTruncatesAndFails)
{
    Libraries libs;
    char buffer[64];
    EXPECT_EQ(WinLoadString(0, libs.nimgl.handle(), 256, sizeof buffer, buffer), 13);
    EXPECT_STREQ(buffer, "Nimbra GL 97c");
    // The size includes the terminator and the result does not: room for 7 holds six characters,
    // so the text is cut after Nimbra.
    EXPECT_EQ(WinLoadString(0, libs.nimgl.handle(), 256, 7, buffer), 6);
    EXPECT_STREQ(buffer, "Nimbra");

    EXPECT_EQ(WinLoadString(0, libs.nimgl.handle(), 9999, sizeof buffer, buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Each library answers from its own table only.
    EXPECT_EQ(WinLoadString(0, libs.nimglr.handle(), 256, sizeof buffer, buffer), 0);

    // With size 0 there is no room even for a terminator; the marker shows that the buffer stays
    // untouched.
    buffer[0] = 'x';
    EXPECT_EQ(WinLoadString(0, libs.nimgl.handle(), 256, 0, buffer), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(WinLoadString(0, libs.nimgl.handle(), 256, 10, nullptr), 0);
}

TEST(ResourceTables, ProgramWithoutTableSeesNoneOfItsLibraries)
{
    // A lookup in the program also searches the libraries loaded globally; their tables are theirs.
    // In a child, because a globally loaded library stays visible to every later load.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        void* nimglr = dlopen(modulePath("nimglr").c_str(), RTLD_NOW | RTLD_GLOBAL);
        // The dlsym check first proves that the symbol really is visible through the null handle;
        // only then does an empty result for the program mean that the foreign table was
        // recognised and left out. The last term shows that the same bitmap is found when its own
        // library is asked.
        bool ok = nimglr && dlsym(nullptr, NIMGL_RESOURCE_TABLE_SYMBOL) && resourceEntries(nullptr).empty() &&
                  resourceBitmap(nullptr, 4355).empty() && !resourceBitmap(nimglr, 4355).empty();
        // The outcome travels as the exit status, since a failed expectation in the child would
        // not reach the parent's results. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ResourceBitmaps, HeadersMatchTheirPictures)
{
    Libraries libs;
    struct Case {
        HMODULE module;
        ULONG id;
        std::uint32_t width, height, bpp, headerSize;
    };
    std::vector<Case> cases = {{libs.nimglr.handle(), 4355, 232, 150, 24, 64}};
    for (ULONG id : {4368u, 4369u, 4384u, 4385u, 4400u, 4401u})
        cases.push_back({libs.nimgl.handle(), id, 16, 16, 4, 40});
    for (ULONG id = 4096; id <= 4107; ++id) cases.push_back({libs.nimgl.handle(), id, 43, 19, 8, 40});
    // The system bitmaps are the platform library's own.
    ASSERT_NE(systemBitmapModule(), nullptr);
    for (ULONG id : {SBMP_SYSMENU, SBMP_SYSMENUDEP}) cases.push_back({systemBitmapModule(), id, 20, 18, 4, 40});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto file = resourceBitmap(c.module, c.id);
        ASSERT_FALSE(file.empty());
        BitmapHeader h = readHeader(file);
        EXPECT_EQ(h.headerSize, c.headerSize);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.planes, 1u);
        EXPECT_EQ(h.bpp, c.bpp);
        EXPECT_EQ(h.compression, 0u);
        // Up to 8 bits a pixel there is a full palette of four-byte entries, otherwise none. The
        // bits then start at 14 + 40 + 4 * 16 = 118 for 4 bits, at 14 + 40 + 4 * 256 = 1078 for 8
        // and at 14 + 64 = 78 for the 24-bit logo.
        std::uint32_t paletteEntries = c.bpp <= 8 ? 1u << c.bpp : 0;
        EXPECT_EQ(h.bitsOffset, 14 + c.headerSize + 4 * paletteEntries);
    }
    // The logo belongs to libnimglr.so alone, the system bitmaps to the platform library.
    EXPECT_TRUE(resourceBitmap(libs.nimgl.handle(), 4355).empty());
    EXPECT_TRUE(resourceBitmap(libs.nimgl.handle(), SBMP_SYSMENU).empty());
    EXPECT_TRUE(resourceBitmap(nullptr, SBMP_SYSMENU).empty());
}

TEST(ResourceBitmaps, ButtonsHavePaleGreyBackgroundAndDistinctPressedPicture)
{
    Libraries libs;
    for (ULONG normal : {4368u, 4384u, 4400u}) {
        SCOPED_TRACE(normal);
        auto file = resourceBitmap(libs.nimgl.handle(), normal);
        // 118 bytes of headers and palette, then 16 rows of 16 four-bit pixels, 8 bytes a row: 246
        // bytes that the reads below rely on.
        ASSERT_GE(file.size(), 118u + 8 * 16);
        // Top-left pixel: high nibble of the first byte of the last (topmost) row.
        std::uint8_t index = file[118 + 15 * 8] >> 4;
        // The palette starts at 54 with four bytes an entry, so index 7 would be read at 82. The
        // fourth byte is no colour and is left out.
        auto entry = file.subspan(54 + 4 * index, 3);
        EXPECT_EQ(entry[0], 204);
        EXPECT_EQ(entry[1], 204);
        EXPECT_EQ(entry[2], 204);
        auto pressed = resourceBitmap(libs.nimgl.handle(), normal + 1);
        EXPECT_FALSE(std::equal(file.begin(), file.end(), pressed.begin(), pressed.end()));
    }
}

TEST(ResourceIcon, FrameIconIsABitmap)
{
    Libraries libs;
    auto icon = resourceIcon(libs.nimgl.handle(), 16);
    ASSERT_FALSE(icon.empty());
    BitmapHeader h = readHeader(icon);
    EXPECT_EQ(h.width, 32u);
    EXPECT_EQ(h.height, 32u);
    EXPECT_EQ(h.bpp, 32u);
    // Types are separate: there is no bitmap 16.
    EXPECT_TRUE(resourceBitmap(libs.nimgl.handle(), 16).empty());
}

TEST(ResourceDialog, SettingsTemplate)
{
    Libraries libs;
    auto dialog = resourceDialog(libs.nimgl.handle(), 60);
    ASSERT_TRUE(dialog);
    const DialogItem& frame = dialog->frame;
    EXPECT_EQ(frame.className, "WC_FRAME");
    EXPECT_EQ(frame.text, "Settings");
    EXPECT_EQ(std::vector<LONG>({frame.x, frame.y, frame.cx, frame.cy}), std::vector<LONG>({23, 3, 384, 252}));
    EXPECT_EQ(frame.id, 60u);
    // Dialog border, clip siblings, save bits; not visible.
    EXPECT_EQ(frame.style, 0x00000080u | 0x10000000u | 0x04000000u);
    // Title bar, system menu, dialog border, close button.
    EXPECT_EQ(frame.frameFlags, 0x1u | 0x2u | 0x100u | 0x04000000u);

    ASSERT_EQ(dialog->controls.size(), 1u);
    const DialogItem& notebook = dialog->controls[0];
    EXPECT_EQ(notebook.className, "WC_NOTEBOOK");
    EXPECT_EQ(notebook.text, "");
    EXPECT_EQ(std::vector<LONG>({notebook.x, notebook.y, notebook.cx, notebook.cy}),
              std::vector<LONG>({0, 0, 380, 230}));
    EXPECT_EQ(notebook.id, 256u);
    // Visible, tab stop, group, tabbed dialog.
    EXPECT_EQ(notebook.style, 0x80000000u | 0x00020000u | 0x00010000u | 0x800u);
    EXPECT_EQ(notebook.frameFlags, 0u);
}

TEST(ResourceHelp, TablesOfTheConfigurationWindow)
{
    Libraries libs;
    auto table = resourceHelpTable(libs.nimgl.handle(), 1280);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].windowId, 16);
    EXPECT_EQ(table[0].subtableId, 1281);
    EXPECT_EQ(table[0].extendedPanel, 1);
    auto subtable = resourceHelpSubtable(libs.nimgl.handle(), 1281);
    ASSERT_EQ(subtable.size(), 1u);
    EXPECT_EQ(subtable[0].itemId, 1024);
    EXPECT_EQ(subtable[0].panelId, 1);
    // Tables and subtables are looked up by type as well as id, so 1281 is no table.
    EXPECT_TRUE(resourceHelpTable(libs.nimgl.handle(), 1281).empty());
}

TEST(ResourceLibrary, FindsWhatItHoldsAndRaisesForTheRest)
{
    IResourceLibrary nimgl("nimgl");
    EXPECT_EQ(nimgl.loadString(256), "Nimbra GL 97c");
    EXPECT_EQ(nimgl.dialogTemplate(60).controls.size(), 1u);
    EXPECT_EQ(nimgl.helpTable(1280).size(), 1u);
    EXPECT_FALSE(IResourceLibrary("nimglr.dll").bitmapData(4355).empty());

    EXPECT_THROW(nimgl.loadString(9999), IAccessError);
    EXPECT_THROW(nimgl.bitmapData(4355), IAccessError);
    EXPECT_THROW(nimgl.dialogTemplate(61), IAccessError);
    EXPECT_THROW(nimgl.helpTable(1281), IAccessError);
    EXPECT_THROW(nimgl.iconData(17), IAccessError);
    // A name that cannot be loaded raises in the constructor; an object made without a name is
    // valid and raises when asked for a string.
    EXPECT_THROW(IResourceLibrary("no-such-library"), IAccessError);
    EXPECT_THROW(IResourceLibrary().loadString(256), IAccessError);
}

TEST(IApplication, UserResourceLibrary)
{
    IApplication& app = IApplication::current();
    // The user resource library is the process's: none is left behind, whatever fails here.
    struct Release {
        ~Release() { IApplication::current().setUserResourceLibrary(nullptr); }
    } release;
    EXPECT_FALSE(app.userResourceLibrary().isLoaded());
    EXPECT_THROW(app.userResourceLibrary().loadString(256), IAccessError);

    app.setUserResourceLibrary("nimgl");
    EXPECT_EQ(app.userResourceLibrary().loadString(256), "Nimbra GL 97c");
    // A failed change leaves the earlier library in place, as the next line shows.
    EXPECT_THROW(app.setUserResourceLibrary("no-such-library"), IAccessError);
    EXPECT_EQ(app.userResourceLibrary().loadString(256), "Nimbra GL 97c");

    app.setUserResourceLibrary(nullptr);
    EXPECT_THROW(app.userResourceLibrary().loadString(256), IAccessError);
}

TEST(ResourceCompiler, RejectsMalformedScriptsWithTheirLine)
{
    const ScratchFolder scratch("nimgl-rc");
    const std::string& dir = scratch.path();
    const std::string compiler = std::string(NIMGL_SOURCE_DIR) + "/platform/resource/rc.py";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the compiler reads it. It exists but does not begin with BM, the bitmap signature.
    std::ofstream(dir + "/text.bmp") << "not a bitmap, but long enough to be read";

    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE { 256 \"no end }", 1, "unterminated string"},
        {"STRINGTABLE { 1 \"a\" }\nSTRINGTABLE { 1 \"b\" }", 2, "string 1 is defined twice"},
        {"DIALOG 1 \"x\", 1, 0, 0, 10, 10\n  STYLE WS_VISIBLE | WS_BOGUS { }", 2, "unknown flag 'WS_BOGUS'"},
        {"BITMAP 5 \"missing.bmp\"", 1, "file 'missing.bmp' not found"},
        {"BITMAP 5 \"text.bmp\"", 1, "is not a bitmap"},
        {"// comment\nBITMAP 0 \"text.bmp\"", 2, "resource id 0 is outside"},
        {"HELPTABLE 3 { }", 1, "helpTable 3 has no entries"},
        {"HELPSUBTABLE 3 { HELPSUBITEM 1 }", 1, "expected ','"},
        {"MENU 1 { }", 1, "unknown statement 'MENU'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::ofstream(dir + "/bad.rc") << c.script;
        std::string command =
            "/usr/bin/python3 '" + compiler + "' -o '" + dir + "/out.cpp' '" + dir + "/bad.rc' 2>'" + dir + "/err.txt'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // An uncaught Python exception ends with 1 as well, so the line and message below are what
        // identify the error.
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::stringstream err;
        err << std::ifstream(dir + "/err.txt").rdbuf();
        EXPECT_NE(err.str().find("bad.rc:" + std::to_string(c.line) + ": error: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // A rejected script must leave no output. The cases share one output name, so a file left
        // by one would also fail those after it.
        EXPECT_NE(access((dir + "/out.cpp").c_str(), F_OK), 0);
    }
}

}  // namespace
