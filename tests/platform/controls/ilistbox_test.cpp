// List boxes: the item list, and the control on the virtual X server.
#include <gtest/gtest.h>

#include "platform/base/iexception.hpp"
#include "platform/controls/ilistbox.hpp"

namespace {

std::vector<std::string> texts(const IListItems& items)
{
    std::vector<std::string> out;
    for (unsigned long i = 0; i < items.count(); ++i)
        out.push_back(items.itemText(i).str());
    return out;
}

TEST(ListItems, AscendingInsertionSortsInByteOrder)
{
    IListItems items;
    for (const char* name : {" << Inactive >>", "Slide Show", "Warp", "3D Lines", "Asteroids", "DNA", "Droplets",
                             "Quorvane Logo"})
        items.addAscending(name);
    EXPECT_EQ(texts(items), (std::vector<std::string>{" << Inactive >>", "3D Lines", "Asteroids", "DNA", "Droplets",
                                                       "Quorvane Logo", "Slide Show", "Warp"}));
    IListItems down;
    for (const char* name : {"b", "c", "a"})
        down.addDescending(name);
    EXPECT_EQ(texts(down), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ListItems, SelectionFollowsItsItemThroughInsertionAndRemoval)
{
    IListItems items;
    items.addAsLast("b");
    items.addAsLast("d");
    items.select(1);
    items.addAsFirst("a");
    EXPECT_EQ(items.selection(), 2u);
    items.add(99, "e");  // past the end: last
    EXPECT_EQ(items.itemText(3), "e");
    items.remove(0);
    EXPECT_EQ(items.selection(), 1u);
    EXPECT_EQ(items.itemText(items.selection()), "d");
    items.remove(1);
    EXPECT_EQ(items.selection(), IListItems::notFound);
    items.remove(42);  // nothing there: nothing happens
    EXPECT_EQ(items.count(), 2u);
    EXPECT_THROW(items.select(2), IInvalidParameter);
    EXPECT_THROW(items.itemText(2), IInvalidParameter);
}

TEST(ListItems, LocateTextMatchesWholeTexts)
{
    IListItems items;
    for (const char* name : {" << Inactive >>", "DNA", "Dna Helix", "dna"})
        items.addAsLast(name);
    struct Case {
        const char* text;
        bool caseSensitive;
        unsigned long start;
        unsigned long found;
    };
    const Case cases[] = {
        {"dna", false, 0, 1},  {"dna", true, 0, 3},  {"DNA", false, 2, 3},
        {"Dna", true, 0, IListItems::notFound}, {"DN", false, 0, IListItems::notFound},
        {"", false, 0, IListItems::notFound},   {" << inactive >>", false, 0, 0},
        {"dna", false, 9, IListItems::notFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items.locateText(c.text, c.caseSensitive, c.start), c.found) << c.text << " from " << c.start;
}

}  // namespace
