/*
 * Drives a drop-down edit, its button and its panels through real widgets, with simulated keys,
 * clicks and focus changes. Many tests use a small window whose handlers record the opening and
 * closing events in a list, so that the order of the events can be compared as well as the result.
 * The list is usually cleared between opening and closing, which leaves only the events of the
 * step being checked. The last tests leave the edit out and look at a floating panel: sizing by
 * its edges, closing on an outside click and drawing its corner.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/dropdownedit.h"
#include "uikit/generalrescomps.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// A window with a drop-down edit, its panel holding a list, and a plain
// edit to take the focus elsewhere.
struct PickerWindow
{
    // Before the window: closing events arrive while it goes.
    QStringList events;
    QWidget window;
    // These pointers do not own anything. The widgets are children of the window, which deletes
    // them.
    TDropDownEdit *edit;
    TDropDownPanel *panel;
    TResListBox *list;
    QLineEdit *other;

    PickerWindow()
    {
        window.resize(320, 320);
        edit = new TDropDownEdit(&window);
        edit->setGeometry(20, 20, 200, 22);
        other = new QLineEdit(&window);
        other->setGeometry(20, 280, 200, 22);
        panel = new TDropDownPanel(&window);
        panel->resize(200, 120);
        panel->SetBorderWidth(3);
        panel->SetBevelOuter(bvNone);
        panel->SetColor(KitColors::clWhite);
        panel->SetBorderColor(KitColors::clOlive);
        list = new TResListBox(panel);
        auto *layout = new QVBoxLayout(panel);
        // The margins equal the panel's border width of 3, which keeps the list from covering the
        // border.
        layout->setContentsMargins(3, 3, 3, 3);
        layout->addWidget(list);
        edit->SetDropDownPanel(panel);
        // The handlers hold a pointer to this object, so it must stay where it was created.
        edit->OnDoDropDown = [this](QObject *, bool &) { events << "DoDropDown"; };
        edit->OnDroppedDown = [this](QObject *) { events << "DroppedDown"; };
        edit->OnDoCloseUp = [this](QObject *) { events << "DoCloseUp"; };
        edit->OnClosedUp = [this](QObject *) { events << "ClosedUp"; };
    }

    // Asks whether the panel itself was hidden. isVisible() would also be false whenever the
    // window around it is not shown.
    bool Open() const { return !panel->isHidden(); }
};

// Counts the cancel-mode notifications that reach it.
class CancelModeCounter : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    int count = 0;

protected:
    bool event(QEvent *event) override
    {
        // Only counts and then passes the event on, so the edit behaves like a plain one.
        if (event->type() == KitCancelModeEvent())
            ++count;
        return QLineEdit::event(event);
    }
};

} // namespace

class DropDownEditTest : public WidgetTest
{
};

TEST_F(DropDownEditTest, OpeningAndClosingEventsInOrder)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    EXPECT_TRUE(w.panel->isHidden());
    EXPECT_EQ(w.panel->ParentEdit(), w.edit);

    // The text is set before opening because LastValue is taken at that moment.
    w.edit->setText("SERVER01");
    w.edit->ShowPanel(w.edit);
    EXPECT_EQ(w.events, QStringList({"DoDropDown", "DroppedDown"}));
    EXPECT_TRUE(w.Open());
    EXPECT_TRUE(w.edit->ShowingPanel());
    EXPECT_EQ(w.edit->LastValue(), "SERVER01");
    // Right below the edit, as wide as it.
    EXPECT_EQ(w.panel->geometry(), QRect(20, 20 + w.edit->height(), 200, 120));

    // Drops the two opening events, so the next comparison sees only those of the closing.
    w.events.clear();
    w.edit->HidePanel(w.edit);
    EXPECT_EQ(w.events, QStringList({"DoCloseUp", "ClosedUp"}));
    EXPECT_FALSE(w.Open());
    EXPECT_FALSE(w.edit->ShowingPanel());
}

TEST_F(DropDownEditTest, CancelledOpeningStillTakesTheValueAndPlacesThePanel)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    // Moves the panel away first, so that its position at the end proves it was placed despite the
    // cancel.
    w.panel->move(0, 0);
    // Replaces the handler from the constructor and therefore records the event itself. The
    // missing "DroppedDown" further down shows that the second event belongs to a panel that
    // really opened.
    w.edit->OnDoDropDown = [&](QObject *, bool &cancel) {
        w.events << "DoDropDown";
        cancel = true;
    };
    w.edit->setText("DB_A");
    w.edit->ShowPanel(w.edit);
    EXPECT_EQ(w.events, QStringList({"DoDropDown"}));
    EXPECT_FALSE(w.Open());
    EXPECT_FALSE(w.edit->ShowingPanel());
    EXPECT_EQ(w.edit->LastValue(), "DB_A");
    EXPECT_EQ(w.panel->pos(), QPoint(20, 20 + w.edit->height()));
}

TEST_F(DropDownEditTest, HideWithoutFocusRestoresTheTextWithoutEvents)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.edit->setText("before");
    // Remembers "before", the text that the hiding below has to bring back.
    w.edit->ShowDropDownPanel();
    w.edit->setText("typed while open");
    w.events.clear();

    // The first argument asks for the old text back, the second for the focus to return to the
    // edit. Without the second the closing events are left out as well.
    w.edit->HideDropDownPanel(true, false);
    EXPECT_FALSE(w.Open());
    EXPECT_TRUE(w.events.isEmpty());
    EXPECT_EQ(w.edit->text(), "before");
    EXPECT_TRUE(w.edit->LastRestored());
    // Only hidden: the edit still counts it as its showing.
    EXPECT_TRUE(w.edit->ShowingPanel());

    // With the focus: the closing events, the text kept, the edit focused.
    w.other->setFocus();
    // Opening has to work again from the state just checked, in which the panel is hidden but
    // still counted as showing.
    w.edit->ShowDropDownPanel();
    w.edit->setText("kept");
    w.events.clear();
    w.edit->HideDropDownPanel(false, true);
    EXPECT_EQ(w.events, QStringList({"DoCloseUp", "ClosedUp"}));
    EXPECT_EQ(w.edit->text(), "kept");
    EXPECT_FALSE(w.edit->LastRestored());
    EXPECT_TRUE(w.edit->hasFocus());
    // Getting the focus back also selects the whole text.
    EXPECT_EQ(w.edit->selectedText(), "kept");
}

TEST_F(DropDownEditTest, KeysOpenCloseAndToggle)
{
    PickerWindow w;
    QStringList keys;
    QStringList typed;
    w.edit->OnKeyDown = [&](QObject *, int &key, Qt::KeyboardModifiers) {
        // Presses of Ctrl and Shift themselves are left out, so the list holds only the keys that
        // were combined with them.
        if (key != Qt::Key_Control && key != Qt::Key_Shift)
            keys << QString::number(key, 16);
    };
    w.edit->OnKeyPress = [&](QObject *, QChar &key) { typed << QString(key); };
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.edit->setFocus();

    // The same combination opens the panel here and closes it again two steps later.
    KeyClick(w.edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(w.Open());
    KeyClick(w.edit, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.Open()) << "Ctrl+Shift+Enter does not toggle";
    KeyClick(w.edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(w.Open());

    KeyClick(w.edit, Qt::Key_Down);
    EXPECT_TRUE(w.Open());
    KeyClick(w.edit, Qt::Key_Up);
    EXPECT_FALSE(w.Open());
    KeyClick(w.edit, Qt::Key_Down);
    KeyClick(w.edit, Qt::Key_Escape);
    EXPECT_FALSE(w.Open());

    // Only Ctrl+Shift+Enter reached OnKeyDown; Down, Up and Esc did not.
    EXPECT_EQ(keys, QStringList({QString::number(Qt::Key_Return, 16)}));

    // Enter reaches OnKeyPress, never the text.
    keys.clear();
    w.edit->setText("abc");
    // Puts the caret at the end with nothing selected. Otherwise the "d" typed below could replace
    // the text or land elsewhere instead of giving "abcd".
    w.edit->end(false);
    KeyClick(w.edit, Qt::Key_Return);
    // Enter arrives as a carriage return, the last character the handler has recorded so far.
    EXPECT_EQ(typed.last(), "\r");
    EXPECT_EQ(w.edit->text(), "abc");
    KeyClicks(w.edit, "d");
    EXPECT_EQ(w.edit->text(), "abcd");

    // A handler can swallow a key.
    w.edit->OnKeyDown = [](QObject *, int &key, Qt::KeyboardModifiers) {
        // The key is passed by reference, and setting it to 0 tells the edit to ignore the press.
        if (key == Qt::Key_X)
            key = 0;
    };
    KeyClicks(w.edit, "x");
    EXPECT_EQ(w.edit->text(), "abcd");

    // Read-only: Delete does nothing.
    w.edit->SetReadOnly(true);
    // Delete removes the character after the caret, so the caret must be in front of the text. At
    // the end the key would have no effect even in an editable field.
    w.edit->home(false);
    KeyClick(w.edit, Qt::Key_Delete);
    EXPECT_EQ(w.edit->text(), "abcd");
}

TEST_F(DropDownEditTest, ButtonTogglesUnlessOverridden)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    TCustomEditButton *button = w.edit->Button();
    // Taken after the window is shown, when the button has its final size.
    const QPoint middle = button->rect().center();
    MouseClick(button, middle);
    EXPECT_TRUE(w.Open());
    EXPECT_TRUE(button->hasFocus());
    MouseClick(button, middle);
    EXPECT_FALSE(w.Open());

    bool asked = false;
    // The handler runs before the panel is toggled. Setting the flag leaves the reaction to the
    // handler, so the panel stays closed.
    w.edit->OnButtonClick = [&](QObject *, bool &manualOverride) {
        asked = true;
        manualOverride = true;
    };
    MouseClick(button, middle);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(w.Open());
}

TEST_F(DropDownEditTest, PressOnTheButtonTellsTheFocusedControlFirst)
{
    // Built without PickerWindow because the neighbour has to count notifications. This edit has
    // no panel, and the click handler overrides the default action.
    QWidget window;
    window.resize(300, 120);
    auto *focused = new CancelModeCounter(&window);
    focused->setGeometry(10, 60, 150, 22);
    auto *edit = new TDropDownEdit(&window);
    edit->setGeometry(10, 10, 150, 22);
    int clicks = 0;
    edit->OnButtonClick = [&](QObject *, bool &manualOverride) {
        ++clicks;
        manualOverride = true;
    };
    ASSERT_TRUE(ShowAndWait(&window));
    // The notification goes to whichever control has the focus at the time of the press, so the
    // counter must really have it before the click.
    focused->setFocus();
    ProcessEvents();

    MouseClick(edit->Button(), edit->Button()->rect().center());
    EXPECT_EQ(focused->count, 1);
    EXPECT_TRUE(edit->Button()->hasFocus());
    EXPECT_EQ(clicks, 1) << "the click of a press that took the focus still counts once";

    // Focused already: nobody else is told.
    MouseClick(edit->Button(), edit->Button()->rect().center());
    EXPECT_EQ(focused->count, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(DropDownEditTest, ButtonWidthNeverBelowFifteenAndAtTheRightEdge)
{
    TDropDownEdit edit;
    edit.resize(200, 24);
    EXPECT_EQ(edit.ButtonWidth(), 15);
    edit.SetButtonWidth(10);
    EXPECT_EQ(edit.ButtonWidth(), 15);
    // The lower limit also holds when the button is resized directly, past the edit's own setter:
    // 5 becomes 15.
    edit.Button()->resize(5, 10);
    EXPECT_EQ(edit.Button()->width(), 15);
    edit.SetButtonWidth(20);
    EXPECT_EQ(edit.ButtonWidth(), 20);
    // The button keeps 2 pixels free on three sides. For an edit of 200 x 24 and a width of 20
    // that gives x = 178, y = 2 and a height of 20.
    EXPECT_EQ(edit.Button()->geometry(), QRect(200 - 2 - 20, 2, 20, 24 - 4));
    // The text stays clear of the button.
    EXPECT_GE(edit.textMargins().right(), 20);
    // Never lower than the font allows.
    edit.resize(200, 5);
    EXPECT_EQ(edit.height(), edit.GetMinHeight());
}

TEST_F(DropDownEditTest, DisabledColourAndBack)
{
    TDropDownEdit edit;
    const QColor cream = KitColors::clCream;
    edit.SetColor(cream);
    // Disabling changes the reported colour to silver, so the edit has to remember the cream one
    // to give it back afterwards.
    edit.SetEnabledValue(false);
    EXPECT_FALSE(edit.Button()->isEnabled());
    EXPECT_EQ(edit.Color(), KitColors::clSilver);
    edit.SetEnabledValue(true);
    EXPECT_TRUE(edit.EnabledValue());
    EXPECT_EQ(edit.Color(), cream);
}

TEST_F(DropDownEditTest, TextAreaClicks)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    // Editable: a click closes the open panel.
    w.edit->ShowDropDownPanel();
    // The point is near the left edge, in the text and well clear of the button, which would
    // toggle the panel by itself.
    MouseClick(w.edit, QPoint(10, 10));
    EXPECT_FALSE(w.Open());
    // The panel is closed by now, and a click in editable text must not open it.
    MouseClick(w.edit, QPoint(10, 10));
    EXPECT_FALSE(w.Open());
    // Read-only: a drop-down list; every click opens or closes.
    w.edit->SetReadOnly(true);
    // The arrow replaces the text cursor, as the field now acts as a list to pick from.
    EXPECT_EQ(w.edit->cursor().shape(), Qt::ArrowCursor);
    MouseClick(w.edit, QPoint(10, 10));
    EXPECT_TRUE(w.Open());
    MouseClick(w.edit, QPoint(10, 10));
    EXPECT_FALSE(w.Open());
}

TEST_F(DropDownEditTest, HideOnNoFocus)
{
    PickerWindow w;
    ASSERT_TRUE(ShowAndWait(&w.window));
    w.edit->setFocus();
    w.edit->ShowDropDownPanel();
    // Without the option the panel stays.
    w.other->setFocus();
    // Lets pending events run before the check, so that a late closing would still be noticed.
    ProcessEvents();
    EXPECT_TRUE(w.Open());

    // Closes the panel left open by the first half, so the second half starts afresh with the
    // option set.
    w.edit->HidePanel(w.edit);
    w.edit->SetHideOnNoFocus(true);
    w.edit->setFocus();
    w.edit->ShowDropDownPanel();
    // Into the panel or onto the button: it stays.
    w.list->setFocus();
    ProcessEvents();
    EXPECT_TRUE(w.Open());
    w.edit->Button()->setFocus();
    ProcessEvents();
    EXPECT_TRUE(w.Open());
    w.events.clear();
    w.other->setFocus();
    ProcessEvents();
    EXPECT_FALSE(w.Open());
    // Losing the focus closes the panel with its events, unlike HideDropDownPanel without focus,
    // which stays silent.
    EXPECT_EQ(w.events, QStringList({"DoCloseUp", "ClosedUp"}));
}

TEST_F(DropDownEditTest, NewParentOpensAboveWhenNoRoomBelow)
{
    QWidget window;
    window.resize(400, 400);
    auto *frame = new QWidget(&window);
    // The frame is 300 high and the panel is moved into it, so the available room is measured in
    // the frame and not in the window.
    frame->setGeometry(0, 100, 400, 300); // client from window y 100 to 400
    auto *edit = new TDropDownEdit(frame);
    auto *panel = new TDropDownPanel(&window);
    panel->resize(200, 197);
    edit->SetDropDownPanel(panel);
    edit->SetNewParent(frame);
    ASSERT_TRUE(ShowAndWait(&window));

    // The pickers' example with the edit's client origin 258, 100 and 50
    // below the frame's top (window y 358, 200, 150); the edit is as high
    // as its font needs (22 in the example).
    const int h = edit->height();
    // With a height of 22 the first edit covers rows 257 to 278. The 21 rows below are too few for
    // 197, so the panel goes above, from row 59 to 255. At origin 100 neither side has room: 179
    // rows are left below, and above the panel shrinks to 98. At origin 50 it starts at row 71 and
    // ends well inside the frame.
    const struct
    {
        int origin;
        int top, height;
    } rows[] = {
        {258, 258 - 197 - 2, 197}, // above
        {100, 1, 100 - 1 - 1},     // above, shrunk to run from 1 to the pixel over the edit
        {50, 50 + h - 1, 197},     // below
    };
    for (const auto &r : rows) {
        // The origin is that of the edit's client area, one pixel inside its border, hence the 1
        // taken off for the outer top edge.
        edit->setGeometry(10, r.origin - 1, 200, h);
        // The second row shrinks the panel, so its full height must be restored before each
        // opening.
        panel->resize(200, 197);
        edit->ShowDropDownPanel();
        EXPECT_EQ(panel->parentWidget(), frame);
        EXPECT_EQ(panel->geometry(), QRect(10, r.top, 200, r.height)) << r.origin;
        edit->HidePanel(edit);
    }
}

TEST_F(DropDownEditTest, ButtonFaceDrawing)
{
    QWidget window;
    window.resize(240, 60);
    auto *edit = new TDropDownEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    auto *other = new QLineEdit(&window);
    other->setGeometry(10, 40, 50, 16);
    ASSERT_TRUE(ShowAndWait(&window));
    // Gives the focus to the other control, so that the first picture shows the button of an
    // unfocused edit.
    other->setFocus();
    ProcessEvents();

    TCustomEditButton *button = edit->Button();
    QImage face = button->grab().toImage();
    // The arrow's position is asked from the button, which keeps the pixel test independent of the
    // button's size.
    const QPoint o = button->Face().ArrowOrigin;
    EXPECT_EQ(QColor(face.pixel(button->width() - 1, 1)), KitColors::clWhite);
    EXPECT_EQ(QColor(face.pixel(o.x() + 4, o.y() + 2)), EditButtonArrowColor());

    // The focused edit's colour behind the arrow.
    edit->SetFocusColor(KitColors::clSkyBlue);
    edit->setFocus();
    ProcessEvents();
    // The first image is a snapshot and does not follow the change, so the button has to be drawn
    // again.
    face = button->grab().toImage();
    EXPECT_EQ(QColor(face.pixel(button->width() - 1, 1)), KitColors::clSkyBlue);
    // The two leftmost columns stay white.
    EXPECT_EQ(QColor(face.pixel(0, 1)), KitColors::clWhite);
}

// --- The floating panel --------------------------------------------------------

TEST_F(DropDownEditTest, FloatingPanelSizesByItsEdges)
{
    TCustomDropDownPanel panel;
    // The later checks build on this default size: the grip point, the point outside and the
    // corner pixels are all chosen for 150 x 200.
    EXPECT_EQ(panel.size(), QSize(150, 200));
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.Color(), KitColors::clWhite);
    panel.move(100, 100);
    panel.show();
    ProcessEvents();

    // 2 inside the right edge, 10 from the bottom: the bottom-right corner.
    const QPoint grip(148, 190);
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(panel.SizingEdge(), phBottomRight);
    // Built by hand so that the move reports the left button as held and carries matching local
    // and global positions, as a real drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(30, 20)), panel.mapToGlobal(QPointF(grip + QPoint(30, 20))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
    // The drag adds its distance to the old size: 150 + 30 and 200 + 20.
    EXPECT_EQ(panel.size(), QSize(180, 220));
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
    // The release ends the sizing, so later moves no longer change the panel.
    EXPECT_EQ(panel.SizingEdge(), phClient);

    // A press inside is the panel's own.
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(panel.SizingEdge(), phClient);
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
}

TEST_F(DropDownEditTest, FloatingPanelClosesOnAClickOutsideWithAutoCaptureMouse)
{
    QWidget window;
    window.resize(300, 300);
    ASSERT_TRUE(ShowAndWait(&window));
    TCustomDropDownPanel panel(&window);
    // Despite its parent the panel is a window of its own, not a child inside the parent.
    EXPECT_EQ(panel.windowType(), Qt::Tool);
    // Done before the panel is shown, as Qt hides a widget when its window flags change. The
    // parent has to survive the switch, which is checked below.
    panel.SetAutoCaptureMouse(true);
    EXPECT_EQ(panel.windowType(), Qt::Popup);
    EXPECT_EQ(panel.parentWidget(), &window);
    // A top-level window is placed in screen coordinates, so the point in the parent has to be
    // converted.
    panel.move(window.mapToGlobal(QPoint(10, 10)));
    panel.show();
    ProcessEvents();
    // Qt sends presses outside an open popup to the popup itself. That is why the click below is
    // sent to the panel, at a point beyond its 150 x 200 pixels.
    EXPECT_EQ(QApplication::activePopupWidget(), &panel);
    // A press outside it closes it.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(250, 260));
    ProcessEvents();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(DropDownEditTest, FloatingPanelCornerWithoutSizeGrip)
{
    TCustomDropDownPanel panel;
    panel.SetShowSizeGrip(false);
    panel.SetBorderWidth(2);
    panel.SetBorderCol(KitColors::clOlive);
    // The panel is never shown; grab() draws it all the same.
    const QImage image = panel.grab().toImage();
    // Two olive lines along the corner square's bottom and right.
    EXPECT_EQ(QColor(image.pixel(149, 195)), KitColors::clOlive);
    // With a border of 2 the bottom line covers rows 198 and 199, so this hits its upper row. The
    // point 140,190 in the next check is well inside both lines and keeps the background colour.
    EXPECT_EQ(QColor(image.pixel(145, 198)), KitColors::clOlive);
    EXPECT_EQ(QColor(image.pixel(140, 190)), KitColors::clWhite);
}
