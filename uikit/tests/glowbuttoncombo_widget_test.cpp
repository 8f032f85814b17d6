/*
 * Tests TGlowButtonCombo, a text field with a button and a drop-down list, inside a window with a
 * second field that can take the focus. The text and the list's index are separate state: choosing
 * an entry sets both, while setText() leaves the index and moving in the open list leaves the
 * text. Opening reports two events and closing through the combo two more, in a fixed order that
 * ComboWindow records; cases that examine a closing clear the record after opening.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/glowbuttoncombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// The first entry is the beginning of the other three, so a comparison that stopped at the shorter
// string would find index 0 where the cases expect 2.
const QStringList kServers{"MS SQL Server", "MS SQL Server 7/2000", "MS SQL Server 2005", "MS SQL Server 2008"};

// combo and other are children of window, which deletes them. The handlers capture this, so the
// object must stay at its address while the combo can still call them.
struct ComboWindow
{
    // Before the window: closing events arrive while it goes.
    QStringList events;
    QWidget window;
    TGlowButtonCombo *combo;
    QLineEdit *other;

    explicit ComboWindow(const QStringList &items = kServers)
    {
        window.resize(300, 200);
        combo = new TGlowButtonCombo(&window);
        combo->setGeometry(10, 10, 200, 22);
        combo->SetListItems(items);
        other = new QLineEdit(&window);
        other->setGeometry(10, 150, 100, 22);
        combo->OnDoDropDown = [this](QObject *) { events << "DoDropDown"; };
        combo->OnDroppedDown = [this](QObject *) { events << "DroppedDown"; };
        combo->OnDoCloseUp = [this](QObject *) { events << "DoCloseUp"; };
        combo->OnClosedUp = [this](QObject *) { events << "ClosedUp"; };
    }

    TCustomDropDownList *List() const { return combo->List(); }
    bool Open() const { return List()->isVisible(); }
};

} // namespace

class GlowButtonComboTest : public WidgetTest
{
};

TEST_F(GlowButtonComboTest, ListHeightFollowsTheDropDownCount)
{
    QStringList six;
    for (int i = 1; i <= 6; ++i)
        six << QStringLiteral("Entry %1").arg(i);
    ComboWindow w(six);
    w.combo->SetDropDownCount(3);
    w.combo->SetListItemHeight(16);
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->ShowListBox(true);
    // Three rows of 16 plus 3 pixels make 51, although there are six entries. The empty list below
    // still gets one row: 19.
    EXPECT_EQ(w.List()->height(), 3 * 16 + 3);
    EXPECT_EQ(w.List()->width(), w.combo->width());
    w.combo->ShowListBox(false);

    w.combo->SetListItems({});
    w.combo->ShowListBox(true);
    EXPECT_EQ(w.List()->height(), 16 + 3);
}

TEST_F(GlowButtonComboTest, OpensBelowOrAboveNearTheMonitorBottom)
{
    ComboWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->ShowListBox(true);
    EXPECT_EQ(w.events, QStringList({"DoDropDown", "DroppedDown"}));
    const QPoint bottomLeft = w.combo->mapToGlobal(QPoint(0, w.combo->height()));
    EXPECT_EQ(w.List()->pos(), bottomLeft);
    // The keyboard stays with the combo.
    EXPECT_EQ(QApplication::focusWidget(), w.combo);
    EXPECT_TRUE(w.window.isActiveWindow());
    w.combo->ShowListBox(false);
    EXPECT_EQ(w.events, QStringList({"DoDropDown", "DroppedDown", "DoCloseUp", "ClosedUp"}));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Leaves about 28 pixels under the combo (60 less its top at 10 and its height of 22), too few
    // for the list, which then ends at the combo's top edge.
    w.window.move(w.window.x(), screen.bottom() - 60);
    ProcessEvents();
    w.combo->ShowListBox(true);
    const QPoint top = w.combo->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(w.List()->pos(), QPoint(top.x(), top.y() - w.List()->height()));
}

// Keys depend on the list's state. Closed, Home and End change the text at once, while Down and Up
// open the list; open, Down and Up move the selection and the text waits for Enter.
TEST_F(GlowButtonComboTest, StepKeysWithTheListClosed)
{
    ComboWindow w;
    w.combo->SetReadOnly(true);
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->setFocus();
    w.combo->setText(kServers[2]);

    // End: the last entry, the list stays closed.
    KeyClick(w.combo, Qt::Key_End);
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.combo->text(), kServers[3]);
    EXPECT_EQ(w.combo->ListItemIndex(), 3);
    KeyClick(w.combo, Qt::Key_Home);
    EXPECT_EQ(w.combo->text(), kServers[0]);

    // Down: opens with the entry equal to the text.
    w.combo->setText(kServers[2]);
    KeyClick(w.combo, Qt::Key_Down);
    EXPECT_TRUE(w.Open());
    EXPECT_EQ(w.combo->ListItemIndex(), 2);
    EXPECT_EQ(w.combo->LastChosen(), 2);
    EXPECT_EQ(w.combo->selectedText(), kServers[2]);

    // Open: the keys go to the list first; Enter takes its entry.
    KeyClick(w.combo, Qt::Key_Down);
    EXPECT_EQ(w.combo->ListItemIndex(), 3);
    EXPECT_EQ(w.combo->text(), kServers[2]);
    KeyClick(w.combo, Qt::Key_Return);
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.combo->text(), kServers[3]);

    // Esc closes without a change.
    KeyClick(w.combo, Qt::Key_Up);
    EXPECT_TRUE(w.Open());
    KeyClick(w.combo, Qt::Key_Up);
    KeyClick(w.combo, Qt::Key_Escape);
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.combo->text(), kServers[3]);

    // F4 closes an open list.
    KeyClick(w.combo, Qt::Key_Down);
    EXPECT_TRUE(w.Open());
    KeyClick(w.combo, Qt::Key_F4);
    EXPECT_FALSE(w.Open());
}

TEST_F(GlowButtonComboTest, ButtonHandlerEmptyingTheListSelectsNothing)
{
    // Down picks the entry matching the text, then opens through the
    // button's handler, which here takes every entry away.
    ComboWindow w;
    w.combo->OnButtonClick = [&w](QObject *) { w.combo->SetListItems({}); };
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->setFocus();
    w.combo->setText(kServers[2]);
    KeyClick(w.combo, Qt::Key_Down);
    // Entry 2 matched before the handler ran and no longer exists, so the selection has to be made
    // against the list as the handler left it.
    EXPECT_EQ(w.combo->ListItemIndex(), -1);
    EXPECT_EQ(w.combo->text(), kServers[2]);
}

TEST_F(GlowButtonComboTest, OpeningWithoutAMatchSelectsTheFirstKeepingTheText)
{
    ComboWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->setText("Oracle");
    w.combo->ShowListBox(true);
    // The first entry is highlighted without being chosen, so the unmatched text survives.
    EXPECT_EQ(w.combo->ListItemIndex(), 0);
    EXPECT_EQ(w.combo->text(), "Oracle");
    // Chosen by a click: the entry becomes the text.
    const QRect second = w.List()->visualItemRect(w.List()->item(1));
    MouseClick(w.List()->viewport(), second.center());
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.combo->text(), kServers[1]);
    EXPECT_EQ(w.combo->LastChosen(), 1);
    EXPECT_EQ(w.combo->selectedText(), kServers[1]);
}

TEST_F(GlowButtonComboTest, ListItemIndex)
{
    ComboWindow w({"ANSI", "Unicode", "UTF-8"});
    EXPECT_EQ(w.combo->ListItemIndex(), -1);
    w.combo->SetListItemIndex(2);
    EXPECT_EQ(w.combo->text(), "UTF-8");
    EXPECT_EQ(w.combo->ListItemIndex(), 2);
    w.combo->SetListItemIndex(-1);
    EXPECT_EQ(w.combo->ListItemIndex(), -1);
    EXPECT_EQ(w.combo->text(), "UTF-8");
    // Setting the text leaves the index.
    w.combo->SetListItemIndex(0);
    w.combo->setText("Unicode");
    // Index and text now disagree, entry 0 against the text of entry 1, so code must not derive
    // one from the other.
    EXPECT_EQ(w.combo->ListItemIndex(), 0);
    // Outside the list: nothing selected, the text kept.
    w.combo->SetListItemIndex(7);
    EXPECT_EQ(w.combo->ListItemIndex(), -1);
    EXPECT_EQ(w.combo->text(), "Unicode");
}

TEST_F(GlowButtonComboTest, AutoDropDownOnALetterNotOnShift)
{
    ComboWindow w;
    w.combo->SetAutoDropDown(true);
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.combo->setFocus();
    // Shift alone yields no character, so it must not open the list.
    KeyClick(w.combo, Qt::Key_Shift);
    EXPECT_FALSE(w.Open());
    KeyClicks(w.combo, "M");
    EXPECT_TRUE(w.Open());
    // The opening key still reaches the field. Were M selected, the next typed letter would
    // replace it.
    EXPECT_EQ(w.combo->text(), "M");
    // With AutoDropDown the opening does not select the typed text.
    EXPECT_TRUE(w.combo->selectedText().isEmpty());
}

TEST_F(GlowButtonComboTest, DropDownCountMustBePositive)
{
    TGlowButtonCombo combo;
    EXPECT_EQ(combo.ListDropDownCount(), 8);
    // Caught by hand so that the message can be compared; EXPECT_THROW checks the type alone. A
    // refused value leaves the former count of 8 in place, and 1 is accepted.
    try {
        combo.SetDropDownCount(0);
        FAIL() << "no range error";
    } catch (const ERangeError &error) {
        EXPECT_STREQ(error.what(), "Value must be more than zero");
    }
    EXPECT_THROW(combo.SetDropDownCount(-2), ERangeError);
    EXPECT_EQ(combo.ListDropDownCount(), 8);
    combo.SetDropDownCount(1);
    EXPECT_EQ(combo.ListDropDownCount(), 1);
}

TEST_F(GlowButtonComboTest, ButtonAndClosingOtherwise)
{
    ComboWindow w;
    int buttonClicks = 0;
    w.combo->OnButtonClick = [&](QObject *) { ++buttonClicks; };
    ASSERT_TRUE(ShowAndWait(&w.window));

    TCustomEditButton *button = w.combo->Button();
    EXPECT_EQ(w.combo->ButtonCaption(), "6");
    MouseClick(button, button->rect().center());
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_TRUE(w.Open());
    EXPECT_EQ(QApplication::focusWidget(), w.combo);

    // A press elsewhere only hides the list and goes no further (sent as
    // the platform sends it, to the window first).
    w.events.clear();
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.other->geometry().center());
    ProcessEvents();
    EXPECT_FALSE(w.Open());
    // The list goes away here without DoCloseUp or ClosedUp, so a handler for these events does
    // not hear of this closing.
    EXPECT_TRUE(w.events.isEmpty());
    EXPECT_FALSE(w.other->hasFocus());

    // Losing the focus closes with the events.
    w.combo->ShowListBox(true);
    // Cleared after opening, so that the comparison below sees the closing events alone.
    w.events.clear();
    w.other->setFocus();
    ProcessEvents();
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.events, QStringList({"DoCloseUp", "ClosedUp"}));

    // So does the cancel-mode notice.
    w.combo->ShowListBox(true);
    QEvent cancel(KitCancelModeEvent());
    QApplication::sendEvent(w.combo, &cancel);
    EXPECT_FALSE(w.Open());

    // A read-only combo opens on a press on its text.
    w.combo->SetReadOnly(true);
    MouseClick(w.combo, QPoint(10, 10));
    EXPECT_TRUE(w.Open());
}

TEST_F(GlowButtonComboTest, HintsOnlyWithShowHint)
{
    ComboWindow w;
    EXPECT_FALSE(w.combo->ShowItemHint());
    // One setter reaches two places: it turns on the combo's own ShowHint and passes the setting
    // on to the list.
    w.combo->SetShowItemHint(true);
    EXPECT_TRUE(w.combo->ShowHint());
    EXPECT_TRUE(w.List()->ShowItemHints());
    EXPECT_TRUE(w.combo->EnabledValue());
    w.combo->SetEnabledValue(false);
    EXPECT_EQ(w.combo->Color(), KitColors::clSilver);
}
