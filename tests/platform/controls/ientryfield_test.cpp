// Entry fields: the editing of one line, and the control on the virtual X server.
#include <gtest/gtest.h>

#include "platform/controls/icombobox.hpp"
#include "platform/controls/ientryfield.hpp"
#include "platform/controls/ilistbox.hpp"
#include "platform/controls/imultilineedit.hpp"
#include "platform/controls/inotebook.hpp"
#include "platform/controls/inumericspinbutton.hpp"
#include "platform/graphics/look.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

TEST(EditBuffer, TypingReplacesTheSelectionAndStopsAtTheLimit)
{
    IEditBuffer buffer;
    buffer.setLimit(5);
    EXPECT_TRUE(buffer.insert("abc"));
    // Only "de" fits after "abc" with a limit of 5. A partial insertion still counts as success;
    // false means that nothing went in.
    EXPECT_TRUE(buffer.insert("defg"));
    EXPECT_EQ(buffer.text(), "abcde");
    EXPECT_FALSE(buffer.insert("x"));
    // The end is exclusive: 1 to 3 covers the bytes at 1 and 2.
    buffer.selectRange(1, 3);
    EXPECT_EQ(buffer.selectedText(), "bc");
    EXPECT_TRUE(buffer.insert("XYZ"));  // two freed, so two fit
    EXPECT_EQ(buffer.text(), "aXYde");
    // The insertion began at 1 and two characters went in, so the caret stands at 3.
    EXPECT_EQ(buffer.caret(), 3u);
}

TEST(EditBuffer, ProgramTextIsKeptWholePastTheLimit)
{
    IEditBuffer buffer;
    buffer.setLimit(3);
    // The limit binds insert but not setText: 28 characters stay although the limit is 3. Deleting
    // still works while the text is too long.
    buffer.setText("/home/user/Pictures/holidays");
    EXPECT_EQ(buffer.text(), "/home/user/Pictures/holidays");
    EXPECT_EQ(buffer.caret(), buffer.text().size());
    EXPECT_FALSE(buffer.insert("x"));
    EXPECT_TRUE(buffer.backspace());
    EXPECT_EQ(buffer.text(), "/home/user/Pictures/holiday");
}

TEST(EditBuffer, DeletionAndCaretStepOverWholeCharacters)
{
    IEditBuffer buffer;
    // Positions are byte offsets: a is at 0, the two-byte character at 1 and 2, z at 3. A caret at
    // 2 would split the character, and deleting there would leave broken UTF-8.
    buffer.setText("a\xc3\xa9z");  // a, e acute (two bytes), z
    buffer.moveCaret(3);
    EXPECT_EQ(buffer.previousPosition(3), 1u);
    EXPECT_EQ(buffer.nextPosition(1), 3u);
    buffer.moveCaret(2);  // inside the sequence: to its start
    EXPECT_EQ(buffer.caret(), 1u);
    EXPECT_TRUE(buffer.deleteForward());
    EXPECT_EQ(buffer.text(), "az");
    EXPECT_TRUE(buffer.backspace());
    EXPECT_EQ(buffer.text(), "z");
    EXPECT_FALSE(buffer.backspace());
    buffer.moveCaret(1);
    EXPECT_FALSE(buffer.deleteForward());
    // The second argument keeps the old position as the anchor, so moving from 1 to 0 selects the
    // character between them.
    buffer.moveCaret(0, true);
    EXPECT_EQ(buffer.selectedText(), "z");
}

}  // namespace

namespace {

using EntryField = ControlTest;

TEST_F(EntryField, TypingEditsTheTextAndTellsTheOwner)
{
    auto* field = new IEntryField(23, top.get(), top.get(), IRectangle(20, 20, 220, 44));
    field->setAutoDeleteObject();
    field->setText("C:\\OS2");
    clickAt(field->handle(), IPoint(195, 12));  // past the end: the caret goes to the end
    ASSERT_TRUE(wintest::runUntil([&] { return field->hasFocus(); }));
    EXPECT_EQ(field->cursorPosition(), 6u);
    // Typing gives "C:\OS2\bi" and BackSpace takes the i. Home and Delete remove the C, d replaces
    // it, and End with Left puts the caret before the b, so Shift+Left then selects the last
    // backslash.
    for (KeySym key : {XK_backslash, XK_b, XK_i, XK_BackSpace, XK_Home, XK_Delete, XK_d, XK_End, XK_Left}) typeKey(key);
    typeKey(XK_Left, true);  // Shift+Left selects
    // The selection comes from the last key sent, so once it exists the earlier keys have been
    // handled and the text can be checked.
    ASSERT_TRUE(wintest::runUntil([&] { return field->hasSelection(); }));
    EXPECT_EQ(field->text(), "d:\\OS2\\b");
    EXPECT_EQ(field->selectedText(), "\\");
    long changes = 0;
    for (const auto& m : received(WM_CONTROL)) changes += SHORT1FROMMP(m.mp1) == 23 && SHORT2FROMMP(m.mp1) == EN_CHANGE;
    // Three typed characters, BackSpace, Delete and the d make six. The total leaves no room for a
    // notification from setText or from caret moves.
    EXPECT_EQ(changes, 6);
    // The selection is drawn highlighted in the white field.
    ASSERT_TRUE(wintest::runUntil([&] {
        pixels::Snapshot shot(field->handle());
        return shot.count(look::highlightBackground, IRectangle(0, 0, 200, 24)) > 4 &&
               shot.at(look::edgeWidth + 1, 2 + look::edgeWidth) == look::entryBackground;
    }));
}

TEST_F(EntryField, TabReachesEveryControlInTurn)
{
    // Kept in creation order, which is the order Tab is expected to follow.
    std::vector<IControl*> controls;
    auto add = [&](IControl* control) {
        control->setAutoDeleteObject();
        controls.push_back(control);
    };
    add(new IEntryField(1, top.get(), top.get(), IRectangle(5, 170, 145, 192)));
    auto* combo = new IComboBox(2, top.get(), top.get(), IRectangle(150, 170, 295, 192));
    combo->addAsLast("one");
    add(combo);
    add(new INumericSpinButton(3, top.get(), top.get(), IRectangle(5, 140, 80, 164)));
    add(new IListBox(4, top.get(), top.get(), IRectangle(5, 60, 145, 135)));
    add(new IMultiLineEdit(5, top.get(), top.get(), IRectangle(150, 60, 295, 135)));
    add(new INotebook(6, top.get(), top.get(), IRectangle(5, 5, 295, 55)));
    controls.front()->setFocus();
    // Runs up to and including the size: with six controls the sixth Tab gives index 6 % 6 = 0,
    // which checks the way round from the notebook to the first field.
    for (std::size_t i = 1; i <= controls.size(); ++i) {
        typeKey(XK_Tab);
        IControl* expected = controls[i % controls.size()];
        // Each Tab waits for its focus change before the next is sent, so a failure names the
        // control that was not reached. The ids run from 1, hence the + 1.
        ASSERT_TRUE(wintest::runUntil([&] { return expected->hasFocus(); })) << "control " << i % controls.size() + 1;
    }
}

}  // namespace
