// List boxes: the item list, and the control on the virtual X server.
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/controls/ilistbox.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

// Copies the items out in index order, so that a whole list can be compared at once.
std::vector<std::string> texts(const IListItems& items)
{
    std::vector<std::string> out;
    for (unsigned long i = 0; i < items.count(); ++i) out.push_back(items.itemText(i).str());
    return out;
}

TEST(ListItems, AscendingInsertionSortsInByteOrder)
{
    IListItems items;
    for (const char* name :
         {" << Inactive >>", "Slide Show", "Warp", "3D Lines", "Asteroids", "DNA", "Droplets", "Quorvane Logo"})
        items.addAscending(name);
    // Byte order puts the leading space first, then the digit, then the capitals.
    EXPECT_EQ(texts(items), (std::vector<std::string>{" << Inactive >>", "3D Lines", "Asteroids", "DNA", "Droplets",
                                                      "Quorvane Logo", "Slide Show", "Warp"}));
    IListItems down;
    for (const char* name : {"b", "c", "a"}) down.addDescending(name);
    EXPECT_EQ(texts(down), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ListItems, SelectionFollowsItsItemThroughInsertionAndRemoval)
{
    IListItems items;
    items.addAsLast("b");
    items.addAsLast("d");
    items.select(1);
    // The selected "d" moves from index 1 to 2, and the selection moves with it. Removing "a"
    // later brings both back to 1.
    items.addAsFirst("a");
    EXPECT_EQ(items.selection(), 2u);
    items.add(99, "e");  // past the end: last
    EXPECT_EQ(items.itemText(3), "e");
    items.remove(0);
    EXPECT_EQ(items.selection(), 1u);
    EXPECT_EQ(items.itemText(items.selection()), "d");
    // Removing the selected item clears the selection instead of passing it to the neighbour "e".
    items.remove(1);
    EXPECT_EQ(items.selection(), IListItems::notFound);
    items.remove(42);  // nothing there: nothing happens
    EXPECT_EQ(items.count(), 2u);
    // "b" and "e" are left, so 2 is the first invalid index. Selecting or reading it throws,
    // unlike remove, which ignores a bad index.
    EXPECT_THROW(items.select(2), IInvalidParameter);
    EXPECT_THROW(items.itemText(2), IInvalidParameter);
}

TEST(ListItems, LocateTextMatchesWholeTexts)
{
    IListItems items;
    for (const char* name : {" << Inactive >>", "DNA", "Dna Helix", "dna"}) items.addAsLast(name);
    struct Case {
        const char* text;
        bool caseSensitive;
        unsigned long start;
        unsigned long found;
    };
    // The search includes the start index and does not wrap. From 2, "DNA" passes over "Dna
    // Helix", which only begins with it, and finds 3; from 9, past the end, "dna" is not found
    // although it stands at 1 and 3.
    const Case cases[] = {
        {"dna", false, 0, 1},
        {"dna", true, 0, 3},
        {"DNA", false, 2, 3},
        {"Dna", true, 0, IListItems::notFound},
        {"DN", false, 0, IListItems::notFound},
        {"", false, 0, IListItems::notFound},
        {" << inactive >>", false, 0, 0},
        {"dna", false, 9, IListItems::notFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items.locateText(c.text, c.caseSensitive, c.start), c.found) << c.text << " from " << c.start;
}

TEST(ListItems, ATypedCharacterFindsTheNextItemStartingWithItAndWrapsRound)
{
    IListItems items;
    for (const char* name : {"..", "alpha", "Beta", "bravo", "charlie", ""}) items.addAsLast(name);
    // The search begins after the given index and comes back round to that item last: 'c' after 4
    // finds 4 again. From 3, '.' passes the empty text at 5 without a match and wraps to 0. An
    // index past the end, such as 99, starts from the top.
    const struct {
        char typed;
        unsigned long after;
        unsigned long found;
    } cases[] = {
        {'b', IListItems::notFound, 2}, {'b', 2, 3},  {'B', 3, 2}, {'c', 0, 4}, {'c', 4, 4}, {'.', 3, 0},
        {'z', 1, IListItems::notFound}, {'a', 99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(items.nextStartingWith(c.typed, c.after), c.found) << c.typed << " after " << c.after;
    EXPECT_EQ(IListItems().nextStartingWith('a', IListItems::notFound), IListItems::notFound);
}

using ListBox = ControlTest;

TEST_F(ListBox, TypingALetterSelectsTheNextItemStartingWithItAndTellsTheOwner)
{
    auto* list = new IListBox(31, top.get(), top.get(), IRectangle(20, 20, 220, 180));
    list->setAutoDeleteObject();
    for (const char* name : {"..", "alpha", "Beta", "bravo", "charlie"}) list->addAsLast(name);
    list->setFocus();
    ASSERT_TRUE(wintest::runUntil([&] { return list->hasFocus(); }));
    // Drops what setting up and focusing may have sent, so that the counts below start from zero.
    wintest::Recorder::clear();
    auto selections = [&] {
        long n = 0;
        // Counts by control id and code together, since WM_CONTROL carries other notifications as
        // well.
        for (const auto& m : received(WM_CONTROL)) n += SHORT1FROMMP(m.mp1) == 31 && SHORT2FROMMP(m.mp1) == LN_SELECT;
        return n;
    };
    const struct {
        KeySym key;
        bool shift;
        unsigned long selected;
        long notifications;  // so far
    } steps[] = {
        {XK_b, false, 2, 1},                       // from no selection: the first one
        {XK_b, false, 3, 2},                       // again: the next one
        {XK_B, true, 2, 3},                        // round to the first, whatever the case
        {XK_z, false, 2, 3},                       // none starts so: nothing changes
        {XK_c, false, 4, 4}, {XK_c, false, 4, 4},  // the only one: it stays, no notification
    };
    // F2, which the list passes on to its owner, marks where the typed key has been processed.
    auto f2Presses = [&] {
        long n = 0;
        for (const auto& m : received(WM_CHAR))
            n += SHORT2FROMMP(m.mp2) == VK_F1 + 1 && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
        return n;
    };
    for (const auto& step : steps) {
        // The count is taken before typing and must grow afterwards. Waiting on the selection
        // itself would not do: for z and the second c nothing changes, so there would be no event
        // to wait for.
        long marks = f2Presses();
        typeKey(step.key, step.shift);
        typeKey(XK_F2);
        ASSERT_TRUE(wintest::runUntil([&] { return f2Presses() > marks; }));
        EXPECT_EQ(list->selection(), step.selected) << XKeysymToString(step.key);
        // The count is cumulative, so a stray notification in any step also fails the steps after
        // it.
        EXPECT_EQ(selections(), step.notifications) << XKeysymToString(step.key);
    }
}

}  // namespace
