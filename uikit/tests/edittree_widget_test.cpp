/*
 * Drives a shown TVirtualEditTree with synthetic keys, mouse input and focus changes, then
 * compares the model's cells, the signals, the geometry and the painted pixels. The fixture
 * supplies five rows and one edit link per column. A typical case opens an edit through
 * startEdit(), types, ends the edit by a key or a focus change and reads the cell back. How an
 * edit ended shows in the edited and editCancelled signals; whether the cell was written is a
 * separate question, which the counting model answers.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/comboeditlinks.h"
#include "uikit/editlinklogic.h"
#include "uikit/virtualedittree.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::testing;

// Counts what the tree writes into the cells.
class EditTreeCountingModel : public QStandardItemModel
{
public:
    // Counts before the base class decides, so a refused write would count too. The tests' own
    // setData() calls land here as well, so a case has to zero writes after preparing a cell.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override
    {
        if (role == Qt::EditRole) {
            ++writes;
            lastWrite = value.toString();
        }
        return QStandardItemModel::setData(index, value, role);
    }
    int writes = 0;
    QString lastWrite;
};

class EditTreeTest : public WidgetTest
{
protected:
    // The links are named before comboLink() is called, because its cast gives null until column 1
    // holds a combo link. Filling rows with ready-made items bypasses setData(), so writes is
    // still 0 afterwards. If the window fails to show, the fatal failure makes gtest skip the test
    // body.
    void SetUp() override
    {
        model.setColumnCount(3);
        for (const char *name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
            model.appendRow({new QStandardItem(name), new QStandardItem("one"), new QStandardItem("True")});
        tree.setModel(&model);
        tree.AddColumn()->SetEditLinkName("Edit");
        tree.AddColumn()->SetEditLinkName("Combo");
        tree.AddColumn()->SetEditLinkName("Check");
        comboLink()->SetPickList({"one", "two", "three"});
        tree.setColumnWidth(0, 150);
        tree.setColumnWidth(1, 120);
        tree.resize(420, 260);
        ASSERT_TRUE(ShowAndWait(&tree));
    }

    TComboEditLink *comboLink() { return qobject_cast<TComboEditLink *>(tree.Column(1)->EditLink()); }
    QModelIndex cell(int row, int column) { return model.index(row, column); }
    QPoint centre(int row, int column) { return tree.visualRect(cell(row, column)).center(); }
    // Changing the current cell ends an edit still running elsewhere. Pending show and focus
    // events are handled before the caller sends keys.
    void startEdit(int row, int column)
    {
        tree.setCurrentIndex(cell(row, column));
        tree.edit(cell(row, column));
        ProcessEvents();
    }
    // Needs a running edit that uses a link: EditLinkInUse() is null for the plain editor and is
    // dereferenced here.
    QLineEdit *editLine() { return qobject_cast<QLineEdit *>(tree.EditLinkInUse()->EditControl()); }

    // Declared before the tree, so it is destroyed after the view that uses it.
    EditTreeCountingModel model;
    TVirtualEditTree tree;
};

TEST_F(EditTreeTest, KeysEndOrCancelTheEdit)
{
    const struct
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool stillEditing;
        bool written;
    } cases[] = {
        {"Enter ends and writes", Qt::Key_Return, Qt::NoModifier, false, true},
        {"keypad Enter ends", Qt::Key_Enter, Qt::KeypadModifier, false, true},
        {"Shift+Enter does not end", Qt::Key_Return, Qt::ShiftModifier, true, false},
        {"Ctrl+Enter does not end", Qt::Key_Return, Qt::ControlModifier, true, false},
        {"Escape cancels", Qt::Key_Escape, Qt::NoModifier, false, false},
        {"Shift+Escape cancels", Qt::Key_Escape, Qt::ShiftModifier, false, false},
        {"Tab never reaches the edit", Qt::Key_Tab, Qt::NoModifier, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous row's result, as Enter leaves xy in the cell. This call counts as a
        // write itself, so the counter is zeroed after it.
        model.setData(cell(0, 0), "Alpha");
        model.writes = 0;
        QSignalSpy edited(&tree, &TCustomVirtualEditTree::edited);
        QSignalSpy cancelled(&tree, &TCustomVirtualEditTree::editCancelled);
        startEdit(0, 0);
        ASSERT_TRUE(tree.IsEditing());
        ASSERT_NE(editLine(), nullptr);
        EXPECT_EQ(editLine()->text(), "Alpha");
        // The letters replace Alpha instead of extending it, so the editor must open with its text
        // selected.
        KeyClicks(&tree, "xy");
        KeyClick(&tree, c.key, c.modifiers);
        EXPECT_EQ(tree.IsEditing(), c.stillEditing);
        EXPECT_EQ(model.writes, c.written ? 1 : 0);
        EXPECT_EQ(model.data(cell(0, 0)).toString(), c.written ? "xy" : "Alpha");
        if (c.stillEditing) {
            EXPECT_EQ(editLine()->text(), "xy");
            // The key left the editor open; close it here so that the next row starts without an
            // edit.
            tree.CancelEditNode();
            ProcessEvents();
        } else {
            EXPECT_EQ(edited.count(), c.written ? 1 : 0);
            EXPECT_EQ(cancelled.count(), c.written ? 0 : 1);
            EXPECT_TRUE(tree.hasFocus());
        }
        EXPECT_FALSE(tree.IsEditing());
    }
}

// Ending an edit and writing the cell are separate: edited is emitted for an unchanged text too,
// while setData() is called when the text differs, even in case.
TEST_F(EditTreeTest, WritesOnlyATextThatDiffers)
{
    QSignalSpy edited(&tree, &TCustomVirtualEditTree::edited);
    startEdit(0, 0);
    KeyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(model.writes, 0); // unchanged: nothing written

    // One letter in another case is a change.
    startEdit(0, 0);
    editLine()->selectAll();
    KeyClicks(&tree, "alpha");
    KeyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(model.writes, 1);
    EXPECT_EQ(model.data(cell(0, 0)).toString(), "alpha");

    // Moving away ends the edit the link's way.
    startEdit(1, 0);
    KeyClicks(&tree, "B2");
    // Row 1 is left for row 3 without an ending key; B2 must go to the row that was edited, not to
    // the new current one.
    tree.setCurrentIndex(cell(3, 0));
    ProcessEvents();
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(model.data(cell(1, 0)).toString(), "B2");
}

TEST_F(EditTreeTest, FocusLeavingTheEditorEndsTheEdit)
{
    // Parented into the tree's window, but a local: it is destroyed before the fixture's tree and
    // removes itself from its parent, so it is not deleted twice.
    QLineEdit other(tree.window());
    other.move(0, 230);
    other.show();
    startEdit(2, 0);
    KeyClicks(&tree, "G");
    other.setFocus();
    ProcessEvents();
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(model.data(cell(2, 0)).toString(), "G");
    EXPECT_TRUE(other.hasFocus()); // the user's choice of focus is kept
}

// The key that opens the edit becomes its whole text: a, not Gammaa. Space and k are codes for
// which StartsEditByTyping() is false, so they open nothing.
TEST_F(EditTreeTest, TypingALetterStartsTheEditWithIt)
{
    tree.setCurrentIndex(cell(2, 0));
    tree.setFocus();
    KeyClicks(&tree, "a");
    ASSERT_TRUE(tree.IsEditing());
    EXPECT_EQ(editLine()->text(), "a");
    KeyClick(&tree, Qt::Key_Escape);
    EXPECT_FALSE(tree.IsEditing());

    KeyClick(&tree, Qt::Key_Space);
    EXPECT_FALSE(tree.IsEditing());
    KeyClicks(&tree, "k"); // no edit, and no search either
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(tree.currentIndex(), cell(2, 0));
}

// Column 0 is made not editable, so g goes to the search instead of opening an edit. The state
// signal comes once when typed text starts to collect and once when it is forgotten, not per key.
TEST_F(EditTreeTest, CharactersThatStartNoEditSearchTheVisibleRows)
{
    tree.Column(0)->SetEditable(false);
    tree.SetIncrementalSearch(isVisibleOnly);
    // The typed text must outlive the time between two keys however slowly
    // the test runs (a short timeout forgets "g" before "A" comes on a busy
    // machine).
    tree.SetSearchTimeout(10 * 60 * 1000);
    QSignalSpy state(&tree, &TCustomVirtualEditTree::incrementalSearchStateChanged);
    tree.setCurrentIndex(cell(0, 0));
    tree.setFocus();
    KeyClicks(&tree, "g");
    EXPECT_EQ(tree.currentIndex().row(), 2); // Gamma
    // The comparison ignores case, since gA has to match the Ga of Gamma, while the buffer keeps
    // the letters as typed.
    KeyClicks(&tree, "A");
    EXPECT_EQ(tree.currentIndex().row(), 2); // "gA" still Gamma
    EXPECT_EQ(tree.SearchBuffer(), "gA");
    ASSERT_EQ(state.count(), 1);
    EXPECT_TRUE(state.at(0).at(0).toBool());
    // A key restarts the timer with the timeout of the moment; when it runs
    // out the typed text is forgotten. The wait's bound is only a safety net.
    tree.SetSearchTimeout(60);
    KeyClicks(&tree, "m");
    EXPECT_EQ(tree.currentIndex().row(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.count() >= 2; }, 60 * 1000));
    ASSERT_EQ(state.count(), 2);
    EXPECT_FALSE(state.at(1).at(0).toBool());
    EXPECT_TRUE(tree.SearchBuffer().isEmpty());
    // The window decides the match when it wants to.
    tree.OnIncrementalSearch = [](TBaseVirtualTree *, const QModelIndex &node, const QString &, int &result) {
        // 0 means a match. No name begins with z, so landing on row 4 must come from this handler.
        result = node.row() == 4 ? 0 : 1;
    };
    KeyClicks(&tree, "z");
    EXPECT_EQ(tree.currentIndex().row(), 4);
    EXPECT_FALSE(tree.IsEditing());
}

// A click belongs to the cell where the button went down: pressing on row 0, column 1 and
// releasing on row 2, column 0 reports the pressed cell.
TEST_F(EditTreeTest, PressDragReleaseClicksThePressedCellOnce)
{
    int calls = 0;
    QModelIndex clicked;
    int clickedColumn = -1;
    // The row arrives as its column 0 index and the column as a separate number, so clicked is
    // compared with cell(0, 0) although column 1 was pressed.
    tree.Column(1)->OnClick = [&](TBaseVirtualTree *, const QModelIndex &node, int column) {
        ++calls;
        clicked = node;
        clickedColumn = column;
        // Mouse input while the handler runs is not taken.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, centre(4, 1));
        EXPECT_TRUE(tree.DoingClick);
    };
    MouseDrag(tree.viewport(), centre(0, 1), centre(2, 0));
    // A nested click that got through would raise calls to 2 or make row 4 current; this count and
    // the row check below catch both.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clicked, cell(0, 0));
    EXPECT_EQ(clickedColumn, 1);
    EXPECT_NE(tree.currentIndex().row(), 4);
    EXPECT_FALSE(tree.DoingClick);
    EXPECT_FALSE(tree.ActualClick.Clicking);

    // A press outside the column with the handler clicks nothing.
    calls = 0;
    MouseClick(tree.viewport(), centre(1, 0));
    EXPECT_EQ(calls, 0);
}

// Follows column 1 through its link names: a known name, in whatever case, creates a link owned by
// the column, and an unknown one removes the link without an error.
TEST_F(EditTreeTest, EditLinkNameCreatesAndNamesTheLink)
{
    TVirtualEditableColumn *column = tree.Column(1);
    column->SetEditLinkName("combo");
    EXPECT_NE(qobject_cast<TComboEditLink *>(column->EditLink()), nullptr);
    EXPECT_EQ(column->EditLink()->Owner(), column);
    EXPECT_EQ(column->EditLinkName(), "Combo");
    column->SetEditLinkName("nothing");
    EXPECT_EQ(column->EditLink(), nullptr);
    EXPECT_EQ(column->EditLinkName(), "");
    // Without a link the plain editor edits the cell.
    startEdit(1, 1);
    EXPECT_TRUE(tree.IsEditing());
    EXPECT_EQ(tree.EditLinkInUse(), nullptr);
    KeyClicks(&tree, "x");
    KeyClick(&tree, Qt::Key_Return);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(model.data(cell(1, 1)).toString(), "x");
    // Assign copies the editor name with a fresh link.
    column->Assign(*tree.Column(2));
    EXPECT_EQ(column->EditLinkName(), "Check");
    EXPECT_NE(column->EditLink(), tree.Column(2)->EditLink());
    // A column that is not editable is not edited.
    tree.Column(0)->SetEditable(false);
    startEdit(1, 0);
    EXPECT_FALSE(tree.IsEditing());
}

// The edit raises the row to 120, puts the caller's form into a panel there, and on ending lowers
// the row to 21 and hands the form back without a parent. The cell is not written, although edited
// is emitted.
TEST_F(EditTreeTest, ExpandButtonOpensAPanelAndEndsAt21)
{
    tree.Column(1)->SetEditLinkName("ExpandButton");
    auto *expand = qobject_cast<TExpandButtonEditLink *>(tree.Column(1)->EditLink());
    ASSERT_NE(expand, nullptr);
    expand->SetPanelHeight(120);
    // Lives on the stack, so it must not be a child of the panel when that is destroyed: Qt would
    // then delete an object not allocated with new.
    QWidget form;
    auto *line = new QLineEdit(&form);
    (new QVBoxLayout(&form))->addWidget(line);
    expand->SetMergeForm(&form);
    QSignalSpy edited(&tree, &TCustomVirtualEditTree::edited);

    startEdit(1, 1);
    ASSERT_TRUE(tree.IsEditing());
    EXPECT_EQ(tree.NodeHeight(cell(1, 0)), 120);
    EXPECT_EQ(tree.visualRect(cell(1, 0)).height(), 120);
    TVPanel *panel = expand->Panel();
    ASSERT_NE(panel, nullptr);
    // A QRect built from two points includes both: in a viewport 400 wide the panel runs from x 1
    // to x 399.
    EXPECT_EQ(panel->geometry(), QRect(QPoint(1, tree.visualRect(cell(1, 0)).top()),
                                       QPoint(tree.viewport()->width() - 1, tree.visualRect(cell(1, 0)).bottom())));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.parentWidget(), panel);

    // The focus going elsewhere in the window (a drop-down panel the form
    // opens beside itself, say) leaves the edit running.
    QLineEdit outside(&tree);
    outside.setGeometry(300, 200, 60, 20);
    outside.show();
    // This link keeps its edit when the focus moves away, unlike the line editor in
    // FocusLeavingTheEditorEndsTheEdit.
    outside.setFocus();
    ProcessEvents();
    EXPECT_TRUE(outside.hasFocus());
    EXPECT_TRUE(tree.IsEditing());
    EXPECT_TRUE(form.isVisible());

    // Typing in the form is the form's; Escape there hands the focus back
    // to the tree, which ends the edit.
    line->setFocus();
    ProcessEvents();
    KeyClicks(line, "hello");
    EXPECT_TRUE(tree.IsEditing());
    // Sent to the form's line, so the key has to be passed on to the tree. Here Escape ends the
    // edit with edited, whereas in the line editor it cancels.
    KeyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(tree.NodeHeight(cell(1, 0)), TExpandButtonEditLink::kClosedRowHeight);
    EXPECT_EQ(tree.visualRect(cell(1, 0)).height(), 21);
    EXPECT_EQ(form.parentWidget(), nullptr);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(model.writes, 0);
}

// Enter has two meanings in a combo cell: with the list open it takes the highlighted entry and
// the edit goes on; with the list closed it ends the edit and writes.
TEST_F(EditTreeTest, EnterInAnOpenComboListKeepsTheEdit)
{
    startEdit(0, 1);
    auto *link = qobject_cast<TComboEditLink *>(tree.EditLinkInUse());
    ASSERT_NE(link, nullptr);
    QComboBox *combo = link->GetEditControl();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "one");
    combo->showPopup();
    ProcessEvents();
    ASSERT_TRUE(link->IsDroppedDown());
    combo->view()->setCurrentIndex(combo->model()->index(2, 0));
    KeyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(link->IsDroppedDown());
    EXPECT_TRUE(tree.IsEditing());
    EXPECT_EQ(combo->currentText(), "three");
    KeyClick(&tree, Qt::Key_Return);
    EXPECT_FALSE(tree.IsEditing());
    EXPECT_EQ(model.data(cell(0, 1)).toString(), "three");
}

// Takes one link through its completion modes and styles. Settings change between edits, and cells
// are set before startEdit(), since the editor takes its text on opening.
TEST_F(EditTreeTest, ComboCompletesAndNarrows)
{
    TComboEditLink *link = comboLink();
    link->SetPickList({"Alpha", "alpine", "Beta"});
    link->SetAutoCompleteMode(acComplete);
    int changes = 0;
    link->OnComboChange = [&](TComboEditLink *) { ++changes; };
    startEdit(0, 1);
    QLineEdit *line = link->GetEditControl()->lineEdit();
    line->clear();
    KeyClicks(&tree, "al");
    // The typed letters keep their case and the first match, Alpha, supplies the rest: al plus
    // pha. The added part is selected, so the next key types over it.
    EXPECT_EQ(line->text(), "alpha");
    EXPECT_EQ(line->selectedText(), "pha");
    EXPECT_GE(changes, 2);
    tree.CancelEditNode();

    link->SetAutoCompleteMode(acLimit);
    startEdit(0, 1);
    QComboBox *combo = link->GetEditControl();
    combo->lineEdit()->clear();
    KeyClicks(&tree, "AL");
    EXPECT_EQ(combo->lineEdit()->text(), "AL");
    // AL fits Alpha and alpine regardless of case and drops Beta, leaving 2 of 3; emptying the
    // line below brings Beta back.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Alpha");
    EXPECT_EQ(combo->itemText(1), "alpine");
    KeyClick(&tree, Qt::Key_Backspace);
    KeyClick(&tree, Qt::Key_Backspace);
    EXPECT_EQ(combo->count(), 3);
    tree.CancelEditNode();

    // The list style selects the item of the text, or none.
    link->SetStyle(csDropDownList);
    model.setData(cell(0, 1), "beta");
    startEdit(0, 1);
    // beta finds Beta at index 2 without regard to case; gamma below has no entry and gives -1.
    EXPECT_EQ(link->GetEditControl()->currentIndex(), 2);
    tree.CancelEditNode();
    model.setData(cell(0, 1), "gamma");
    startEdit(0, 1);
    EXPECT_EQ(link->GetEditControl()->currentIndex(), -1);
    tree.CancelEditNode();

    // The simple style: an edit over a list, 104 tall.
    link->SetStyle(csSimple);
    startEdit(0, 1);
    ASSERT_NE(link->SimpleControl(), nullptr);
    EXPECT_EQ(link->SimpleControl()->height(), kSimpleComboHeight);
    tree.CancelEditNode();
}

TEST_F(EditTreeTest, CheckCellsArePaintedFromTheirValues)
{
    const char *values[] = {"1", "0", "2", "3", "none"};
    // Replaces the model's True in column 2 by one value per row and leaves the text of the other
    // columns as passed in.
    tree.OnGetNonText = [&](TBaseVirtualTree *, const QModelIndex &node, int column, const QRect &rect,
                            QString &text) {
        EXPECT_TRUE(rect.isNull());
        if (column == 2)
            text = QString::fromLatin1(values[node.row()]);
    };
    tree.viewport()->update();
    ProcessEvents();
    const QImage shot = tree.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The three tests exclude one another: dim needs red over 140, which the others rule out, and
    // dark and green part at the green channel, below 100 against over 120.
    const auto dark = [](QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; };
    const auto green = [](QRgb p) { return qGreen(p) > 120 && qRed(p) < 80 && qBlue(p) < 80; };
    const auto dim = [](QRgb p) { return qRed(p) > 140 && qRed(p) < 200 && qRed(p) == qGreen(p); };
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(values[row]);
        // The picture's top left corner, taken from the placement function, so the sample points
        // hold whatever the row height and margin are.
        const QPoint at = CheckPicturePlacement(tree.visualRect(cell(row, 2)), Qt::AlignLeft, tree.Margin());
        const QRgb frame = shot.pixel(at + QPoint(1, 8));
        const QRgb tick = shot.pixel(at + QPoint(6, 9));
        switch (row) {
        case 0: // ticked
            EXPECT_TRUE(dark(frame));
            EXPECT_TRUE(green(tick));
            break;
        case 1: // empty
            EXPECT_TRUE(dark(frame));
            EXPECT_FALSE(green(tick));
            break;
        case 2: // dimmed with tick
            EXPECT_TRUE(dim(frame));
            EXPECT_TRUE(dim(tick));
            break;
        case 3: // dimmed, empty
            EXPECT_TRUE(dim(frame));
            EXPECT_FALSE(dim(tick));
            break;
        case 4: // none
            EXPECT_FALSE(dark(frame) || dim(frame));
            break;
        }
    }
    // An image of the tree's list replaces every picture of the column.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    tree.SetImages({QIcon(red)});
    tree.Column(2)->SetImageIndex(0);
    ProcessEvents();
    const QImage replaced = tree.viewport()->grab().toImage();
    // Row 4 is included: its value gives no check picture, yet the column's image is drawn there
    // too.
    for (int row = 0; row < 5; ++row) {
        const QPoint at = CheckPicturePlacement(tree.visualRect(cell(row, 2)), Qt::AlignLeft, tree.Margin());
        EXPECT_EQ(QColor(replaced.pixel(at + QPoint(8, 8))), QColor(Qt::red)) << row;
    }
}

// The link's separator differs from the process one. Cell text is read and written with the
// link's, while the process setting must show its dot during the edit and after it.
TEST_F(EditTreeTest, DateLinkKeepsTheProcessSeparator)
{
    ScopedDateSettings restore;
    ProcessDateSettings() = DateSettings{"dd/MM/yyyy", QLatin1Char('.'), "HH:mm:ss"};
    tree.Column(1)->SetEditLinkName("Date");
    auto *date = qobject_cast<TDateEditLink *>(tree.Column(1)->EditLink());
    ASSERT_NE(date, nullptr);
    date->SetDateSeparator(QLatin1Char('-'));
    // Day first, as in dd/MM/yyyy with the link's separator in place of the slash: 7 March.
    model.setData(cell(0, 1), "07-03-2009");
    startEdit(0, 1);
    ASSERT_TRUE(tree.IsEditing());
    auto *picker = qobject_cast<QDateTimeEdit *>(date->EditControl());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->date(), QDate(2009, 3, 7));
    EXPECT_EQ(ProcessDateSettings().dateSeparator, QLatin1Char('.'));
    picker->setDate(QDate(2010, 12, 31));
    KeyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(model.data(cell(0, 1)).toString(), "31-12-2010");
    EXPECT_EQ(ProcessDateSettings().dateSeparator, QLatin1Char('.'));
    // A text that does not convert leaves the editor's date.
    model.setData(cell(0, 1), "31.12.2010");
    startEdit(0, 1);
    // Dots do not fit the link's separator, so the date is QDateTimeEdit's initial 1 January 2000,
    // not the 31 December of the edit before.
    EXPECT_EQ(qobject_cast<QDateTimeEdit *>(date->EditControl())->date(), QDate(2000, 1, 1));
    tree.CancelEditNode();
}

TEST_F(EditTreeTest, MemoGripResizesTheMemo)
{
    TGripMemo memo;
    memo.resize(100, 60);
    memo.show();
    ProcessEvents();
    TSizeGrip *grip = memo.Grip();
    // A 100 by 60 memo ends at pixel (99, 59), so the grip sits one pixel inside the corner.
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(98, 58));
    const QPoint inside(grip->width() - 2, grip->height() - 2);
    MousePress(grip, inside);
    QTest::mouseMove(grip, inside + QPoint(30, 20));
    ProcessEvents();
    EXPECT_EQ(memo.size(), QSize(130, 80));
    // The grip has moved with the corner, so the target is given relative to the memo and mapped
    // into the grip's coordinates. It lies above and left of the memo, where the size stops at 16
    // by 16.
    QTest::mouseMove(grip, grip->mapFromGlobal(memo.mapToGlobal(QPoint(-300, -300))));
    ProcessEvents();
    EXPECT_EQ(memo.size(), QSize(16, 16));
    MouseRelease(grip, inside);
}


// A tree without columns of its own takes the edit link from its header, which is then the link's
// owner.
TEST_F(EditTreeTest, ATreeWithoutColumnsEditsThroughItsHeader)
{
    QStandardItemModel plain;
    plain.appendRow(new QStandardItem("text"));
    TVirtualEditTree bare;
    bare.setModel(&plain);
    bare.Header()->SetEditLinkName("memo");
    EXPECT_EQ(bare.Header()->EditLinkName(), "Memo");
    EXPECT_EQ(bare.Header()->EditLink()->Owner(), bare.Header());
    bare.resize(200, 100);
    ASSERT_TRUE(ShowAndWait(&bare));
    bare.setCurrentIndex(plain.index(0, 0));
    bare.edit(plain.index(0, 0));
    ProcessEvents();
    ASSERT_TRUE(bare.IsEditing());
    EXPECT_EQ(bare.EditLinkInUse(), bare.Header()->EditLink());
    // The memo is twice the row's height and keeps Shift+Enter as a line break.
    QWidget *memo = bare.EditLinkInUse()->EditControl();
    EXPECT_EQ(memo->height(), 2 * bare.visualRect(plain.index(0, 0)).height());
    // Puts the cursor behind the text and drops a selection; otherwise the line break would
    // replace the cell's text.
    KeyClick(&bare, Qt::Key_End, Qt::ControlModifier);
    KeyClick(&bare, Qt::Key_Return, Qt::ShiftModifier);
    KeyClicks(&bare, "more");
    EXPECT_TRUE(bare.IsEditing());
    KeyClick(&bare, Qt::Key_Return);
    EXPECT_FALSE(bare.IsEditing());
    EXPECT_EQ(plain.data(plain.index(0, 0)).toString(), "text\nmore");
    // The header's divider under a point.
    const int right = bare.header()->sectionSize(0);
    // The right edge of section 0 counts as divider 0; the middle of the section is near no
    // divider and gives -1.
    EXPECT_EQ(bare.Header()->DetermineSplitterIndex(QPoint(right, 5)), 0);
    EXPECT_EQ(bare.Header()->DetermineSplitterIndex(QPoint(right / 2, 5)), -1);
}
