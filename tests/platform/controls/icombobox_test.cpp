// Combo boxes: the drop-down list opened by mouse and keyboard, the choice and its notifications.
#include "platform/controls/icombobox.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"
#include "tests/platform/window/x_properties.hpp"

namespace {

class ComboBox : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        combo = new IComboBox(5556, top.get(), top.get(), IRectangle(20, 150, 220, 172));
        combo->setAutoDeleteObject();
        for (const char* name :
             {"Warp", "3D Lines", " << Inactive >>", "DNA", "Bubbles", "Asteroids", "Droplets", "Color Cube"})
            combo->addAscending(name);
        combo->select(0);
        wintest::Recorder::clear();
    }
    // Notification codes from the combo box that reached the owner, in order.
    std::vector<USHORT> codes()
    {
        std::vector<USHORT> out;
        for (const auto& m : received(WM_CONTROL))
            if (SHORT1FROMMP(m.mp1) == 5556) out.push_back(SHORT2FROMMP(m.mp1));
        return out;
    }
    // The middle of a row of the open list.
    IPoint listRow(unsigned long row)
    {
        RECTL rect{};
        WinQueryWindowRect(combo->listHandle(), &rect);
        long height = combo->font().maxCharHeight() + 2;
        return IPoint(rect.xRight / 2, rect.yTop - look::edgeWidth - long(row) * height - height / 2);
    }
    IComboBox* combo = nullptr;
};

TEST_F(ComboBox, AClickOpensTheListAndAClickedItemIsChosenAndEntered)
{
    EXPECT_EQ(combo->itemText(0), " << Inactive >>");
    EXPECT_EQ(combo->itemText(1), "3D Lines");
    EXPECT_EQ(combo->itemText(combo->count() - 1), "Warp");
    EXPECT_EQ(combo->locateText("dna", false), 5u);
    EXPECT_EQ(combo->locateText("dna"), IComboBox::notFound);

    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    ASSERT_TRUE(wintest::waitViewable(combo->listHandle()));
    // Six rows at most, just below the box, and the selected row highlighted.
    RECTL list{};
    WinQueryWindowRect(combo->listHandle(), &list);
    EXPECT_EQ(list.yTop, 6 * (combo->font().maxCharHeight() + 2) + 2 * look::edgeWidth);
    POINTL listOrigin{0, 0}, comboOrigin{0, 0};
    WinMapWindowPoints(combo->listHandle(), HWND_DESKTOP, &listOrigin, 1);
    WinMapWindowPoints(combo->handle(), HWND_DESKTOP, &comboOrigin, 1);
    EXPECT_EQ(listOrigin.y + list.yTop, comboOrigin.y);
    EXPECT_TRUE(pixels::waitForPixel(combo->listHandle(), IPoint(8, listRow(0).y()), look::highlightBackground));

    clickAt(combo->listHandle(), listRow(2));
    ASSERT_TRUE(wintest::runUntil([&] { return !codes().empty() && codes().back() == CBN_ENTER; }));
    EXPECT_EQ(combo->selection(), 2u);
    EXPECT_FALSE(combo->isListShowing());
    EXPECT_EQ(codes(), (std::vector<USHORT>{CBN_SHOWLIST, CBN_LBSELECT, CBN_ENTER}));
}

TEST_F(ComboBox, KeysMoveTheSelectionAndEscapeOrAnOutsideClickCloses)
{
    combo->setFocus();
    typeKey(XK_Down);
    typeKey(XK_Down);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->selection() == 2; }));
    typeKey(XK_Up);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->selection() == 1; }));
    // On the closed box each key that shows another item chooses it.
    EXPECT_EQ(codes(),
              (std::vector<USHORT>{CBN_LBSELECT, CBN_ENTER, CBN_LBSELECT, CBN_ENTER, CBN_LBSELECT, CBN_ENTER}));

    // In the open list the keys move the highlight; Escape keeps the old selection.
    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    typeKey(XK_Down);
    typeKey(XK_Escape);
    ASSERT_TRUE(wintest::runUntil([&] { return !combo->isListShowing(); }));
    EXPECT_EQ(combo->selection(), 1u);

    // Enter in the open list chooses.
    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    typeKey(XK_End);
    typeKey(XK_Return);
    ASSERT_TRUE(wintest::runUntil([&] { return !codes().empty() && codes().back() == CBN_ENTER; }));
    EXPECT_EQ(combo->selection(), combo->count() - 1);

    // A press anywhere outside the list closes it without a choice.
    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    wintest::Recorder::clear();
    clickAt(topHandle, IPoint(280, 10));
    ASSERT_TRUE(wintest::runUntil([&] { return !combo->isListShowing(); }));
    EXPECT_EQ(combo->selection(), combo->count() - 1);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ComboBox, KeysOnTheClosedBoxChooseWhatTheyShow)
{
    // " << Inactive >>", "3D Lines", "Asteroids", "Bubbles", "Color Cube", "DNA", "Droplets", "Warp"
    const std::vector<USHORT> chosen{CBN_LBSELECT, CBN_ENTER};
    const struct {
        KeySym key;
        bool shift;
        unsigned long selected;
        bool chooses;
    } steps[] = {
        {XK_d, false, 5, true},                             // the first item starting so
        {XK_d, false, 6, true},                             // again: the next one
        {XK_D, true, 5, true},                              // round to the first, whatever the case
        {XK_z, false, 5, false},                            // none starts so
        {XK_w, false, 7, true},   {XK_w, false, 7, false},  // the only one: it stays
        {XK_3, false, 1, true},   {XK_Home, false, 0, true},  {XK_Home, false, 0, false},
        {XK_End, false, 7, true}, {XK_Down, false, 7, false}, {XK_Up, false, 6, true},
    };
    combo->setFocus();
    ASSERT_TRUE(wintest::runUntil([&] { return combo->hasFocus(); }));
    // F2, which the closed box passes on to its owner, marks where a key has been processed.
    auto f2Presses = [&] {
        long n = 0;
        for (const auto& m : received(WM_CHAR))
            n += SHORT2FROMMP(m.mp2) == VK_F1 + 1 && !(SHORT1FROMMP(m.mp1) & KC_KEYUP);
        return n;
    };
    for (const auto& step : steps) {
        wintest::Recorder::clear();
        typeKey(step.key, step.shift);
        typeKey(XK_F2);
        ASSERT_TRUE(wintest::runUntil([&] { return f2Presses() > 0; }));
        EXPECT_EQ(combo->selection(), step.selected) << XKeysymToString(step.key);
        EXPECT_EQ(codes(), step.chooses ? chosen : std::vector<USHORT>{}) << XKeysymToString(step.key);
        EXPECT_FALSE(combo->isListShowing());
    }
}

TEST_F(ComboBox, ALetterInTheOpenListMovesItsHighlight)
{
    combo->setFocus();
    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    typeKey(XK_c);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->selection() == 4; }));
    typeKey(XK_B, true);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->selection() == 3; }));
    EXPECT_TRUE(combo->isListShowing());
    EXPECT_EQ(codes(), std::vector<USHORT>{CBN_SHOWLIST}) << "nothing is chosen while the list is open";
    typeKey(XK_Return);
    ASSERT_TRUE(wintest::runUntil([&] { return !combo->isListShowing(); }));
    EXPECT_EQ(combo->selection(), 3u);
    EXPECT_EQ(codes(), (std::vector<USHORT>{CBN_SHOWLIST, CBN_LBSELECT, CBN_ENTER}));

    // Escape keeps the choice from before the list opened.
    clickCentre(*combo);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->isListShowing(); }));
    typeKey(XK_w);
    ASSERT_TRUE(wintest::runUntil([&] { return combo->selection() == 7; }));
    typeKey(XK_Escape);
    ASSERT_TRUE(wintest::runUntil([&] { return !combo->isListShowing(); }));
    EXPECT_EQ(combo->selection(), 3u);
}

TEST_F(ComboBox, TheClosedBoxIsOneRowHighAndShowsTheSelection)
{
    ISize minimum = combo->minimumSize();
    long row = combo->font().maxCharHeight() + 2;
    EXPECT_EQ(minimum.height(), row + 2 * look::edgeWidth);
    EXPECT_GE(minimum.width(), combo->font().textWidth(" << Inactive >>"));
    EXPECT_EQ(combo->minimumSizeCountingList().height(), minimum.height() + 6 * row + 2 * look::edgeWidth);
    combo->setFocus();
    // Focused: the text area shows the selection in the highlight colours, the edge stays.
    ASSERT_TRUE(
        pixels::waitForPixel(combo->handle(), IPoint(6, combo->size().height() / 2), look::highlightBackground));
    pixels::Snapshot shot(combo->handle());
    EXPECT_GT(shot.count(look::highlightText, IRectangle(0, 0, combo->size().width() - 20, combo->size().height())),
              10);
    EXPECT_EQ(shot.at(0, combo->size().height() - 1), look::edgeShadow);
}

TEST_F(ComboBox, TheListOpensInsideTheScreenNearItsBottomRightCorner)
{
    const long width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
               height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The box 10 pixels above the screen's bottom edge, running past its right edge.
    WinSetWindowPos(topHandle, 0, width - 100, 10 - 150, 0, 0, SWP_MOVE);
    combo->showList();
    ASSERT_TRUE(combo->isListShowing());
    SWP list{};
    WinQueryWindowPos(combo->listHandle(), &list);
    EXPECT_GE(list.x, 0);
    EXPECT_LE(list.x + list.cx, width);
    EXPECT_EQ(list.y, 32) << "just above the box";
    EXPECT_LE(list.y + list.cy, height);
    combo->hideList();
}

TEST_F(ComboBox, TheDropDownIsAnOverrideRedirectPopUpOfThisProcess)
{
    combo->showList();
    ASSERT_TRUE(combo->isListShowing());
    EXPECT_TRUE(xprops::overrideRedirect(combo->listHandle()));
    xprops::expectIdentity(combo->listHandle());  // a screenshot tool or `xdotool search --pid` finds it
    combo->hideList();
}

}  // namespace
