/*
 * Tests the registry that holds the screen saver modules: an array that grows in fixed blocks,
 * keeps the order of addition, looks modules up by index or name and deletes them at its end.
 * FakeModule gives each entry a chosen name and can report its destruction. Most tests fill a
 * registry of their own; the last one uses the single registry shared by the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/registry.hpp"

namespace {

struct FakeModule : ScreenSaverModule {
    FakeModule(std::string n, int* deleted = nullptr) : text(std::move(n)), deletions(deleted) {}
    ~FakeModule() override
    {
        if (deletions) ++*deletions;
    }
    const char* name() override { return text.c_str(); }
    void settings() override {}
    HWND createWindow(HWND) override { return 0; }
    void destroy() override {}
    void reserved1() override {}
    void reserved2() override {}
    std::string text;
    int* deletions;
};

}  // namespace

TEST(ScreenSaverModules, GrowsInStepsOf64AndKeepsTheOrder)
{
    ScreenSaverModules registry;
    std::vector<ScreenSaverModule*> added;
    struct Step {
        int count;
        int capacity;
    };
    // Each pair sits on an edge of a block: 64 modules still fit in 64 places, the 65th takes the
    // capacity to 128, and the 129th to 192.
    for (Step step : {Step{64, 64}, Step{65, 128}, Step{128, 128}, Step{129, 192}}) {
        while (registry.count() < step.count) {
            added.push_back(new FakeModule("m" + std::to_string(added.size())));
            registry.add(added.back());
        }
        EXPECT_EQ(registry.capacity(), step.capacity) << "after " << step.count;
    }
    // The pointers are compared after the array has grown, so a module lost or swapped while
    // growing shows up here.
    for (int i = 0; i < registry.count(); ++i) ASSERT_EQ(registry.item(i), added[i]);
    EXPECT_EQ(registry.item(registry.count()), nullptr);
    EXPECT_EQ(registry.item(-1), nullptr);
}

TEST(ScreenSaverModules, IgnoresNullAndFindsTheFirstOfEqualNamesExactly)
{
    ScreenSaverModules registry;
    registry.add(nullptr);
    EXPECT_EQ(registry.count(), 0);
    registry.add(new FakeModule("Warp"));
    registry.add(new FakeModule("DNA"));
    registry.add(new FakeModule("Warp"));
    EXPECT_EQ(registry.count(), 3);
    EXPECT_EQ(registry.indexOf("Warp"), 0);
    EXPECT_EQ(registry.indexOf("DNA"), 1);
    EXPECT_EQ(registry.indexOf("warp"), -1) << "names compare case-sensitively";
    EXPECT_EQ(registry.indexOf(""), -1);
    EXPECT_EQ(registry.indexOf(nullptr), -1);
}

TEST(ScreenSaverModules, DeletesEveryModuleItOwns)
{
    int deleted = 0;
    {
        ScreenSaverModules registry;
        // 70 is past the first block of 64, so the count also covers modules held through a
        // growth.
        for (int i = 0; i < 70; ++i) registry.add(new FakeModule("x", &deleted));
    }
    EXPECT_EQ(deleted, 70);
}

TEST(ScreenSaverModules, TheProcessRegistryStartsWithTheSlideShow)
{
    ScreenSaverModules& registry = screenSaverModules();
    ASSERT_GE(registry.count(), 1);
    EXPECT_STREQ(registry.item(0)->name(), "Slide Show");
    int before = registry.count();
    // A name of its own each time: the process's registry keeps what earlier runs added.
    const std::string name = "Outside " + std::to_string(before);
    // No deletion counter is passed, because this registry outlives the test and its locals. The
    // module lands at the end, so its index is the count from before.
    addModule(new FakeModule(name.c_str()));
    EXPECT_EQ(registry.count(), before + 1);
    EXPECT_EQ(registry.indexOf(name.c_str()), before);
}
