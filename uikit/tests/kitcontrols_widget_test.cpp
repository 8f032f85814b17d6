/*
 * Checks the kit's widgets by their painted pixels and their answers to events. A test builds a
 * widget, sets it up, renders it with Grab, then reads single colours with Pixel or tallies them
 * with CountColour. Hover is simulated by events sent straight to the widget, and two event
 * filters count paints and wheel turns. Where layout, focus or mouse clicks matter, the window is
 * shown first and pending events are processed before positions are read. Steps inside a test
 * build on each other: hover, text and queued moves carry over to later checks, so their order
 * matters.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/generalrescomps.h"
#include "uikit/htmlcheckbox.h"
#include "uikit/imgbutton.h"
#include "uikit/qorvedit.h"
#include "uikit/splitter.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// One flat colour for the whole picture, so a single sampled pixel tells which picture was drawn.
QPixmap SolidPicture(int size, const QColor &color)
{
    QPixmap picture(size, size);
    picture.fill(color);
    return picture;
}

// QWidget::grab paints at once, even for a widget that was never shown. Format_RGB32 drops the
// alpha channel, so the colours compare equal to plain opaque ones.
QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The point must lie inside the image. Tests pass widget coordinates, which match image pixels
// only at a device pixel ratio of 1.
QColor Pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Pixels of exactly this colour inside `area`.
int CountColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    // Clipping keeps pixel() within the image. An area wholly outside gives an empty rectangle,
    // whose bottom is above its top, so the loops do not run and the count is 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

// Delivers the enter event directly, so the hover state does not depend on where the real pointer
// is. It lasts until a leave event arrives.
void SendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; true would swallow it and the widget would never paint.
        return false;
    }
    int paints = 0;
};

// Counts the wheel turns that reach it.
class WheelCounter : public QObject
{
public:
    // Installed on a parent window, this sees the wheel events that a child ignored, because Qt
    // then offers them to the parent.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++turns;
        return false;
    }
    int turns = 0;
};

} // namespace

// Adds nothing to WidgetTest; the separate type gives these tests their own suite name.
class KitControlsTest : public WidgetTest
{
};

// --- Splitter -----------------------------------------------------------

TEST_F(KitControlsTest, SplitterDragsQueuesAndReplays)
{
    // The window is on the stack and owns the rest: adding a widget to the layout or the box makes
    // it a child, deleted with its parent.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new TSplitterBox(Qt::Vertical);
    box->setHandleWidth(6);
    auto *top = new QFrame;
    auto *bottom = new QFrame;
    box->addWidget(top);
    box->addWidget(bottom);
    box->setSizes({200, 200});
    layout->addWidget(box);
    // 200 + 6 + 200 = 406, so the two panels and the handle fit exactly and the sizes set above
    // need no rescaling.
    window.resize(300, 406);
    ASSERT_TRUE(ShowAndWait(&window));
    TTSplitter *handle = box->Splitter(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->Align(), alBottom);
    EXPECT_EQ(handle->FindControl(), bottom);

    // Pressed at (0, 1), released at (0, 51): 50 pixels down.
    const int start = handle->y();
    // Taken before the drag, because the lower panel must lose exactly what the handle moves.
    const int bottomHeight = bottom->height();
    handle->ManualResize(0, 51);
    EXPECT_EQ(handle->y(), start + 50);
    EXPECT_EQ(bottom->height(), bottomHeight - 50);
    EXPECT_EQ(handle->LastManPosition, handle->pos());

    // The panel below hidden: the drag waits.
    bottom->hide();
    ProcessEvents();
    EXPECT_EQ(handle->FindControl(), nullptr);
    handle->ManualResize(0, 31);
    // The queue keeps the raw point (0, 31), not the 30-pixel offset it stands for.
    EXPECT_EQ(handle->DelayedMoves(), QList<QPoint>({QPoint(0, 31)}));

    bottom->show();
    ProcessEvents();
    // Read again after the panel is back, since hiding and showing it lays the box out anew and
    // the earlier start no longer applies.
    const int shownAt = handle->y();
    handle->SetVisibleEx(true);
    EXPECT_EQ(handle->DelayedMoves().size(), 1); // not without AllowDelayedSize
    EXPECT_EQ(handle->y(), shownAt);

    // With delayed sizing allowed, SetVisibleEx replays the queued (0, 31): 31 - 1 = 30 pixels
    // down from shownAt, and the queue ends up empty.
    handle->SetAllowDelayedSize(true);
    handle->SetVisibleEx(true);
    EXPECT_TRUE(handle->DelayedMoves().isEmpty());
    EXPECT_EQ(handle->y(), shownAt + 30);
    EXPECT_EQ(handle->LastManPosition.y(), shownAt + 30);

    // Replayed while still without a control: queued anew.
    bottom->hide();
    ProcessEvents();
    handle->ManualResize(0, 11);
    handle->SetVisibleEx(true);
    // Still one entry: the replayed move left the queue and came back once, neither lost nor
    // doubled.
    EXPECT_EQ(handle->DelayedMoves().size(), 1);

    // A top-aligned handle resizes the panel above it.
    handle->SetAlign(alTop);
    EXPECT_EQ(handle->FindControl(), top);
    // A disabled panel counts as no control, just as a hidden one does.
    top->setEnabled(false);
    EXPECT_EQ(handle->FindControl(), nullptr);
}

TEST_F(KitControlsTest, AVerticalHandleIsNotDragged)
{
    // Qt::Horizontal puts the panels side by side, so the handle between them is an upright bar.
    TSplitterBox box(Qt::Horizontal);
    box.addWidget(new QFrame);
    box.addWidget(new QFrame);
    box.resize(400, 200);
    ASSERT_TRUE(ShowAndWait(&box));
    TTSplitter *handle = box.Splitter(1);
    EXPECT_EQ(handle->Align(), alRight);
    const QPoint before = handle->pos();
    // Both coordinates differ from the press point, so a move along either axis would show up in
    // the position.
    handle->ManualResize(40, 51);
    EXPECT_EQ(handle->pos(), before);
    EXPECT_EQ(handle->LastManPosition, before);

    // The panel finder only remembers what it is given.
    TPanelFinder finder;
    auto *panel = qobject_cast<QFrame *>(box.widget(0));
    finder.SetActive(panel);
    finder.SetActivePanel(panel);
    EXPECT_EQ(finder.Active(), panel);
    EXPECT_EQ(finder.ActivePanel(), panel);
    // Guards the two checks above: had the cast given null, they could have passed by comparing
    // null with null.
    EXPECT_EQ(box.widget(0), panel);
    EXPECT_EQ(handle->pos(), before);
}

TEST_F(KitControlsTest, SplitterHoverLook)
{
    TSplitterBox box(Qt::Vertical);
    box.setHandleWidth(6);
    box.addWidget(new QFrame);
    box.addWidget(new QFrame);
    box.resize(300, 200);
    ASSERT_TRUE(ShowAndWait(&box));
    TTSplitter *handle = box.Splitter(1);
    handle->SetColor(QColor(255, 255, 255));
    handle->SetColorTo(QColor(0, 0, 255));
    // clNone as the mirror colour selects one gradient from left to right over the whole handle,
    // instead of two halves running top to bottom.
    handle->SetMirrorColorFrom(KitColors::clNone);
    handle->SetDotsColor(QColor(0, 128, 0));
    handle->SetDotsHighColor(QColor(255, 0, 0));

    QImage image = Grab(handle);
    // Nine dots, 4 apart and 2 wide, span 8 * 4 + 2 = 34 pixels. For a handle 300 wide the first
    // starts at (300 - 34) / 2 + 1 = 134.
    const int dotX = (handle->width() - 34) / 2 + 1;
    EXPECT_EQ(Pixel(image, dotX, 2), QColor(0, 128, 0));

    SendEnter(handle);
    ASSERT_TRUE(handle->MouseInControl());
    image = Grab(handle);
    // The ninth dot lies 8 * 4 = 32 pixels right of the first, and under the mouse it takes the
    // high colour.
    EXPECT_EQ(Pixel(image, dotX + 32, 2), QColor(255, 0, 0));
    // Left to right from white to blue.
    EXPECT_EQ(Pixel(image, 1, 0), QColor(255, 255, 255));
    // The last column belongs to band 31 of 32, so the blend stops at 31/32: red and green are 255
    // - 255 * 31 / 32, rounded to 8. Pure blue is never reached.
    EXPECT_EQ(Pixel(image, handle->width() - 1, 0), QColor(8, 8, 255));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(handle, &leave);
    EXPECT_FALSE(handle->MouseInControl());
}

// --- Image button -------------------------------------------------------

TEST_F(KitControlsTest, ImageButtonLook)
{
    // Declared before the window so that it is destroyed after the button, which is handed its
    // address.
    TPngImageList images(24);
    images.Add(SolidPicture(24, QColor(220, 30, 30)));
    QWidget window;
    auto *button = new TImgButton(&window);
    ApplyDialogButtonLook(button, &images, 0, 24);
    button->SetCaption("&OK");
    button->setGeometry(0, 0, 77, 34);
    window.resize(100, 50);
    ASSERT_TRUE(ShowAndWait(&window));
    QEvent leave(QEvent::Leave); // wherever the pointer starts
    QApplication::sendEvent(button, &leave);

    const TImgButtonLayout layout = button->CurrentLayout();
    // The margin of 5 above and below leaves 34 - 2 * 5 = 24 rows for the face, rows 5 to 28.
    EXPECT_EQ(layout.Face, QRect(0, 5, 77, 24));
    // QRect::right() is the last column inside the rectangle, so + 1 steps just past the picture
    // and 4 is the gap to the caption.
    EXPECT_EQ(layout.Caption.left(), layout.Picture.right() + 1 + 4);
    const QPoint pictureCentre = layout.Picture.center();

    // Column 3 is left of both picture and caption, so it shows bare background: row 2 lies above
    // the face and row 17 in its middle.
    QImage image = Grab(button);
    EXPECT_EQ(Pixel(image, 3, 2), TColorToQColor(0xFFDBBF));     // the band above the face
    EXPECT_EQ(Pixel(image, 3, 17), KitColors::clCream);          // the face
    EXPECT_EQ(Pixel(image, 0, 17), KitColors::clGray);           // its outline
    EXPECT_EQ(Pixel(image, pictureCentre.x(), pictureCentre.y()), QColor(220, 30, 30));

    SendEnter(button);
    image = Grab(button);
    EXPECT_EQ(Pixel(image, 3, 17), KitColors::clSkyBlue);
    EXPECT_EQ(Pixel(image, 1, 17), KitColors::clWhite);          // the highlight

    // The caption's mnemonic clicks it.
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Sent to the window and not to the button, so it works only if the "&O" in the caption
    // registered Alt+O as a shortcut.
    KeyClick(&window, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; })); // a mnemonic click is animated

    // Sets the pressed look without a mouse. It has to be undone below, or the disabled picture
    // would be drawn one pixel off the sampled centre.
    button->setDown(true);
    image = Grab(button);
    EXPECT_EQ(Pixel(image, 3, 17), KitColors::clGray);
    EXPECT_EQ(button->CurrentLayout().Picture, layout.Picture.translated(1, 1));
    button->setDown(false);

    // Disabled: the picture gray at half opacity over the face, the
    // caption white and gray.
    button->setEnabled(false);
    image = Grab(button);
    const QColor faded = Pixel(image, pictureCentre.x(), pictureCentre.y());
    // qGray weighs red, green and blue 11, 16 and 5 out of 32: (2420 + 480 + 150) / 32 = 95.
    const int gray = qGray(qRgb(220, 30, 30));
    const QColor cream = KitColors::clSkyBlue; // the mouse is still over it
    // Half opacity is 127 of 255 for the gray picture and the remaining 128 for the face behind
    // it. The tolerance of 2 absorbs rounding in the painting.
    EXPECT_NEAR(faded.red(), (gray * 127 + cream.red() * 128) / 255, 2);
    EXPECT_NEAR(faded.blue(), (gray * 127 + cream.blue() * 128) / 255, 2);
    // White is looked for in an area one column and one row larger than the caption; gray must be
    // found within the caption itself.
    EXPECT_GT(CountColour(image, layout.Caption.adjusted(0, 0, 1, 1), KitColors::clWhite), 0);
    EXPECT_GT(CountColour(image, layout.Caption, KitColors::clGray), 0);
    EXPECT_EQ(CountColour(image, layout.Caption, KitColors::clBlack), 0);
}

TEST_F(KitControlsTest, ImageButtonResourcePictures)
{
    TImgButton button;
    EXPECT_THROW(button.SetImageResource("close32"), EResNotFound);
    // EXPECT_THROW cannot look at the exception, so the message, which must name the resource, is
    // checked in a catch block.
    try {
        button.SetImageResource("cross32");
    } catch (const EResNotFound &e) {
        EXPECT_STREQ(e.what(), "Resource cross32 not found");
    }
    button.SetImageResource("teal16");
    button.SetImageResLoad(true);
    button.setGeometry(0, 0, 80, 30);
    const QImage image = Grab(&button);
    const QPoint centre = button.CurrentLayout().Picture.center();
    EXPECT_EQ(Pixel(image, centre.x(), centre.y()), QColor(0, 128, 128));
}

// --- Bordered edit and list box -------------------------------------------

TEST_F(KitControlsTest, BorderedEditErrorLine)
{
    TResEdit edit;
    edit.resize(120, 24);
    // The edit is 24 high, so row 22 is the one just inside the bottom row. It is white until an
    // error is set.
    QImage image = Grab(&edit);
    EXPECT_EQ(Pixel(image, 0, 0), TColorToQColor(0xFFB3B3));
    EXPECT_EQ(Pixel(image, 60, 22), QColor(Qt::white));

    edit.SetIsInError(true);
    image = Grab(&edit);
    EXPECT_EQ(Pixel(image, 60, 22), QColor(Qt::red));
    // The error line starts at column 2; column 1 beside it keeps the background.
    EXPECT_EQ(Pixel(image, 2, 22), QColor(Qt::red));
    EXPECT_EQ(Pixel(image, 1, 22), QColor(Qt::white));

    edit.SetIsInError(false);
    image = Grab(&edit);
    EXPECT_EQ(Pixel(image, 60, 22), QColor(Qt::white));
}

TEST_F(KitControlsTest, ListBoxPicturesReservedEntriesAndMissingPictures)
{
    TPngImageList images(16);
    // Three distinct colours, added in order, so a sampled colour gives the index of the picture.
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 200)};
    for (const QColor &c : colours)
        images.Add(SolidPicture(16, c));
    TResListBox list;
    list.SetImages(&images);
    list.SetUseReservedCols(true);
    // The marker picks picture 2 for entry 0 and is cut from the text. "Second" has no marker and
    // takes the picture of its own index, 1.
    list.AddItem("IDX:2 Local server");
    list.AddItem("Second");
    list.AddItem("Reserved", 1);
    list.AddItem("Indented", 2);
    list.resize(200, 120);
    ASSERT_TRUE(ShowAndWait(&list));

    // The viewport is grabbed, not the list, because visualItemRect uses viewport coordinates and
    // the list's frame would shift them.
    QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect first = list.visualItemRect(list.item(0));
    const QRect second = list.visualItemRect(list.item(1));
    const QRect reserved = list.visualItemRect(list.item(2));
    // Left margin 1 after the 2-pixel text offset.
    EXPECT_EQ(Pixel(image, first.left() + 3 + 8, first.center().y()), colours[2]);
    EXPECT_EQ(Pixel(image, second.left() + 3 + 8, second.center().y()), colours[1]);
    // Sampled near the right edge, away from the text, where only the entry's background shows.
    EXPECT_EQ(Pixel(image, reserved.right() - 2, reserved.center().y()), KitColors::clOlive);
    EXPECT_EQ(list.EntryAt(0), (TResListEntry{2, "Local server"}));
    // Entry 3 would need picture 3, but the list ends at index 2, so it gets none.
    EXPECT_EQ(list.EntryAt(3).Picture, -1);

    // Picture names: one the application carries, one it does not. The
    // entry without its picture is still drawn, its text where the
    // picture would start.
    list.SetImages(nullptr);
    // Names go by position: entry 0 takes "teal16", whatever its IDX:2 marker says, and entry 1
    // takes "missing16". The rectangles read earlier are reused, so the rows must stay where they
    // were.
    list.SetImageList({"teal16", "missing16"});
    image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Pixel(image, first.left() + 3 + 8, first.center().y()), QColor(0, 128, 128));
    EXPECT_NE(Pixel(image, second.left() + 3 + 8, second.center().y()), QColor(0, 128, 128));

    // A fixed entry height (the editor's database list's 26), then back to
    // the font's (no image list now).
    const int fitted = std::max(16, list.fontMetrics().height() + 2);
    list.SetItemHeight(26);
    ProcessEvents();
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 26);
    // Rows follow each other without gaps, so entry 3 starts at 3 * 26 = 78.
    EXPECT_EQ(list.visualItemRect(list.item(3)).top(), 3 * 26);
    list.SetItemHeight(0);
    ProcessEvents();
    EXPECT_EQ(list.visualItemRect(list.item(0)).height(), fitted);
}

TEST_F(KitControlsTest, ListBoxKeepsItsWheelAndReportsClicksElsewhere)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *list = new TResListBox;
    auto *other = new QPushButton("Elsewhere");
    layout->addWidget(list);
    layout->addWidget(other);
    list->AddItem("Only entry");
    int away = 0;
    list->OnClickAway = [&](QObject *sender) {
        EXPECT_EQ(sender, list);
        ++away;
    };
    WheelCounter counter;
    window.installEventFilter(&counter);
    window.resize(200, 200);
    ASSERT_TRUE(ShowAndWait(&window));

    // One notch down, 120 units. With a single entry there is nothing to scroll, which is when a
    // Qt scroll area would normally leave the event to its parent; the count of 0 shows the list
    // keeps it.
    QWheelEvent wheel(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(counter.turns, 0);

    MouseClick(list->viewport(), QPoint(10, 5));
    EXPECT_EQ(away, 0);
    MouseClick(other, QPoint(5, 5));
    EXPECT_EQ(away, 1);
    // A hidden list no longer reports clicks elsewhere, so the count stays at 1.
    list->hide();
    MouseClick(other, QPoint(5, 5));
    EXPECT_EQ(away, 1);
}

// --- Line label -------------------------------------------------------------

TEST_F(KitControlsTest, LineLabelRules)
{
    TResLabel label("Objects");
    label.SetLineColor(QColor(231, 184, 97));
    // Height 17 puts the rules on row 17 / 2 = 8, the row sampled below.
    label.resize(300, 17);
    const TResLabelRules rules = label.RuleGeometry();
    ASSERT_EQ(rules.Rules.size(), 2);
    const QImage image = Grab(&label);
    EXPECT_EQ(Pixel(image, 0, 8), QColor(231, 184, 97));
    // The first rule runs from 0 to 5 with the end left out: column 4 is painted and column 5 is
    // not. In the same way the second rule, which ends at 300, paints up to column 299.
    EXPECT_EQ(Pixel(image, 4, 8), QColor(231, 184, 97));
    EXPECT_NE(Pixel(image, 5, 8), QColor(231, 184, 97));
    EXPECT_EQ(Pixel(image, rules.Rules[1].From.x(), 8), QColor(231, 184, 97));
    EXPECT_NE(Pixel(image, rules.Rules[1].From.x() - 1, 8), QColor(231, 184, 97));
    EXPECT_EQ(Pixel(image, 299, 8), QColor(231, 184, 97));
    // Rule 5 + gap 3 = 8 is where the text starts; after the text comes another gap of 3. A
    // caption 60 wide would put the second rule at 71.
    EXPECT_NEAR(rules.Rules[1].From.x(), 8 + label.fontMetrics().horizontalAdvance("Objects") + 3, 1);
}

// --- Search edit with progress ------------------------------------------------

TEST_F(KitControlsTest, SearchEditEnterRunsTheRightButton)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new TTImgEdit;
    auto *ok = new QPushButton("OK");
    // In a QDialog an unhandled Return presses the default button, which here closes the dialog.
    // That it stays open shows the edit consumed the key.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(edit);
    layout->addWidget(ok);
    int searches = 0;
    edit->OnRightButtonClick = [&](QObject *) { ++searches; };
    ASSERT_TRUE(ShowAndWait(&dialog));
    edit->setFocus();
    KeyClicks(edit, "orders");
    KeyClick(edit, Qt::Key_Return);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(edit->text(), "orders");
    EXPECT_TRUE(dialog.isVisible()); // the default button saw nothing
    // The keypad's Enter is a different key code with its own modifier, yet it searches like
    // Return. Shift+Return does not.
    KeyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(searches, 2);
    KeyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(searches, 2);

    edit->SetTextHint("Find");
    EXPECT_EQ(edit->placeholderText(), "Find");
}

TEST_F(KitControlsTest, SearchEditProgressAndDisabledLook)
{
    TTImgEdit edit;
    // The visible left button takes the first 18 pixels, which is why the bar below starts at 18.
    edit.LeftButton()->SetVisible(true);
    edit.resize(200, 24);
    ASSERT_TRUE(ShowAndWait(&edit));
    EXPECT_FALSE(edit.Active());
    QImage image = Grab(&edit);
    EXPECT_EQ(Pixel(image, 60, 12), QColor(Qt::white));

    // Drawn at once, without turning the progress on or moving Position.
    PaintCounter counter;
    edit.installEventFilter(&counter);
    edit.DrawProgress(30, 100);
    // No events are processed since the filter went in, so this one paint happened inside
    // DrawProgress itself.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(edit.Position(), 1);
    edit.removeEventFilter(&counter);

    edit.SetProgess(50, 100);
    EXPECT_TRUE(edit.Active());
    image = Grab(&edit);
    // The bar ends at 18 + round(165 * 0.5) = 101, so it is 83 wide. Column 60 lies inside it and
    // column 150 beyond it.
    const TProgressBarGeometry bar = edit.ProgressGeometry(50, 100);
    EXPECT_EQ(bar.Left, 18);
    EXPECT_EQ(bar.Width, 83);
    const QColor inside = Pixel(image, 60, 12);
    // The bar is a gradient, so the test asks for a reddish tone and not an exact colour.
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 220);
    EXPECT_EQ(Pixel(image, 150, 12), QColor(Qt::white));

    // The bar no longer drawn, the box still active (its filter applied).
    edit.StopDrawing();
    EXPECT_TRUE(edit.Active());
    EXPECT_EQ(Pixel(Grab(&edit), 60, 12), QColor(Qt::white));
    // The same values as before must bring the bar back, so the setter may not return early when
    // nothing changed.
    edit.SetProgess(50, 100);
    EXPECT_NE(Pixel(Grab(&edit), 60, 12), QColor(Qt::white));

    edit.StopProgress();
    EXPECT_FALSE(edit.Active());
    image = Grab(&edit);
    EXPECT_EQ(Pixel(image, 60, 12), QColor(Qt::white));

    // Disabling changes both the background and the left button's state; enabling has to restore
    // both.
    edit.setEnabled(false);
    EXPECT_EQ(edit.Color(), TColorToQColor(0xECE4DD));
    EXPECT_FALSE(edit.LeftButton()->Enabled());
    EXPECT_EQ(Pixel(Grab(&edit), 150, 12), TColorToQColor(0xECE4DD));
    edit.setEnabled(true);
    EXPECT_EQ(edit.Color(), KitColors::clWindow);
    EXPECT_TRUE(edit.LeftButton()->Enabled());
}

// --- Bordered edit with placeholder --------------------------------------------

TEST_F(KitControlsTest, PlaceholderShownHiddenOnFocusAndKeptAwayAfterTyping)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TQORVEdit;
    auto *other = new QPushButton("Other");
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->SetEmptyText("User name");
    QPalette p = edit->palette();
    // Blue text keeps typed letters from being counted as the gray placeholder.
    p.setColor(QPalette::Text, QColor(0, 0, 255));
    edit->setPalette(p);
    other->setFocus();
    ASSERT_TRUE(ShowAndWait(&window));
    // Asked for again now that the window is up, so that the edit, first in the layout, surely
    // does not hold the focus.
    other->setFocus();
    ProcessEvents();

    // Leaves out both one-pixel frames. The outer one is clGray like the placeholder and would
    // otherwise be counted as text.
    const QRect textArea = edit->rect().adjusted(2, 2, -2, -2);
    EXPECT_TRUE(edit->PlaceholderShown());
    EXPECT_GT(CountColour(Grab(edit), textArea, KitColors::clGray), 0);
    EXPECT_EQ(Pixel(Grab(edit), 0, 0), KitColors::clGray);            // the outer frame
    EXPECT_EQ(Pixel(Grab(edit), 1, 1), KitColors::clWindow);          // the inner one

    edit->setFocus();
    ProcessEvents();
    EXPECT_FALSE(edit->PlaceholderShown());
    EXPECT_EQ(CountColour(Grab(edit), textArea, KitColors::clGray), 0);

    KeyClicks(edit, "sa");
    other->setFocus();
    ProcessEvents();
    EXPECT_EQ(edit->text(), "sa");
    // Focus has gone again, but the text "sa" alone is enough to keep the placeholder away.
    EXPECT_FALSE(edit->PlaceholderShown());
    EXPECT_EQ(CountColour(Grab(edit), textArea, KitColors::clGray), 0);
}

TEST_F(KitControlsTest, PlaceholderEditDisabledColourAndBack)
{
    TQORVEdit edit;
    // Set before disabling, because this colour has to survive the disabled state and return
    // afterwards.
    edit.SetColor(KitColors::clCream);
    edit.setEnabled(false);
    EXPECT_EQ(edit.Color(), KitColors::clSilver);
    EXPECT_FALSE(edit.EnabledValue());
    edit.resize(100, 22);
    // Pixel (1, 1) is the inner frame and (90, 11) the field; both follow the current colour,
    // while the outer frame has its own.
    EXPECT_EQ(Pixel(Grab(&edit), 1, 1), KitColors::clSilver);
    EXPECT_EQ(Pixel(Grab(&edit), 90, 11), KitColors::clSilver);
    edit.SetEnabledValue(true);
    EXPECT_EQ(edit.Color(), KitColors::clCream);
    EXPECT_EQ(Pixel(Grab(&edit), 1, 1), KitColors::clCream);

    edit.SetBorderColor(KitColors::clRed);
    EXPECT_EQ(Pixel(Grab(&edit), 0, 0), KitColors::clRed);
}

// --- HTML check box ---------------------------------------------------------------

TEST_F(KitControlsTest, HtmlCheckBoxPicturesArriveLater)
{
    // Container and image list are declared before the box, so they are destroyed after it.
    TPictureContainer pictures;
    TPngImageList images(16);
    images.Add(SolidPicture(16, QColor(200, 0, 0)));
    THTMLAutoSizeCheckBox box;
    box.SetPictureContainer(&pictures);
    box.SetImages(&images);
    box.SetCaption("<IMG src=\"Table\">   <b>Tables</b> <IMG src=\"IDX:0\">");
    // "IDX:0" is found in the image list at once; "Table" has to come from the container, which is
    // still empty.
    EXPECT_EQ(box.MissingPictures(), QStringList({"Table"}));
    // toPlainText puts an object replacement character where a picture stands. These are removed,
    // and since trimmed() also strips no-break spaces, both sides come down to "Tables".
    EXPECT_EQ(box.Document().toPlainText().trimmed().remove(QChar::ObjectReplacementCharacter).trimmed(),
              QString::fromUtf8("\u00a0\u00a0Tables").trimmed());
    const int before = box.width();

    // The lower-case name matches "Table", so the lookup ignores case. Adding the picture must
    // update the box without any call on the box itself.
    pictures.Add("table", SolidPicture(16, QColor(0, 0, 200)));
    EXPECT_TRUE(box.MissingPictures().isEmpty());
    // The 16-pixel picture adds only 15, as the missing one already took up 1.
    EXPECT_EQ(box.width(), before + 15);
    EXPECT_EQ(box.size(), box.sizeHint());

    const QImage image = Grab(&box);
    const QRect caption = box.CaptionRect();
    // A picture has 16 * 16 = 256 pixels; asking for more than 200 proves it is drawn without
    // demanding every pixel.
    EXPECT_GT(CountColour(image, caption, QColor(0, 0, 200)), 200);
    EXPECT_GT(CountColour(image, caption, QColor(200, 0, 0)), 200);

    // A click on the caption ticks it.
    EXPECT_FALSE(box.isChecked());
    ASSERT_TRUE(ShowAndWait(&box));
    MouseClick(&box, caption.center());
    EXPECT_TRUE(box.isChecked());
}
