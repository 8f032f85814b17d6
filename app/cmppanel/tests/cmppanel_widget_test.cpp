// The panel on screen (offscreen): texts with any line break on their rows,
// synchronized scrolling, the keys of the navigation, the differences-only view, a long comparison that the user
// or the host stops while it runs, the overview bar of a short text, and
// the screenshots.

#include "panelrows.h"
#include "tamzocmppanel.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tamzo::cmppanel;
using namespace tamzo::testing;

// Adds a beep counter to the shared widget fixture, so that tests can check a refused command
// without a sound.
class CmpPanelTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The hook belongs to the class, not to one panel, so it also serves the panels a test
        // creates later. It captures this fixture.
        TTamzoCmpPanel::SetBeepHook([this] { ++beeps; });
    }
    void TearDown() override
    {
        // Taken out before the fixture goes away; otherwise the class would keep a function that
        // points at a destroyed counter.
        TTamzoCmpPanel::SetBeepHook({});
        WidgetTest::TearDown();
    }
    // GoogleTest creates a new fixture object for each test, so the count starts at 0 without a
    // reset.
    int beeps = 0;
};

namespace {

// Makes lines that differ from one another by the number after SELECT, so that no line of a list
// matches a second one by chance.
QStringList numbered(int count, const QString &prefix)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("SELECT %1 FROM [dbo].[%2%1]").arg(i).arg(prefix));
    return lines;
}

// The line counts from 0, as QScintilla gives it, while the rows of the comparison count from 1.
int caretLine(QsciScintilla *editor)
{
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    return line;
}

// Two definitions of Count lines each whose line difference runs through
// many yield points: the second swaps every hundredth line with the next.
void longPair(int Count, QStringList &Left, QStringList &Right)
{
    Left = numbered(Count, QStringLiteral("T"));
    Right = Left;
    // The bound keeps the partner i + 1 inside the list. With a million lines this gives 10000
    // swaps spread over the text, so the equal stretches between them stay below a hundred lines.
    for (int i = 0; i + 1 < Count; i += 100)
        Right.swapItemsAt(i, i + 1);
}

// Runs Act once the panel's comparison has let events run a few times (a
// zero timer fires only while the comparison yields: Compare does not
// return to the event loop), recording whether the panel said it was
// comparing and offered its Cancel button by then. Answers Compare's.
struct DuringTheRun
{
    // Counts the timer calls made while a comparison was running. It stays at 3 once the action
    // has run, which is what the tests check.
    int ticks = 0;
    bool comparingShown = false;

    bool run(TTamzoCmpPanel *Panel, const std::function<void()> &Act, const QString &Shot = QString())
    {
        // The action may delete the panel. This pointer then turns null, which a plain one would
        // not, and the timer function tests it before use.
        QPointer<TTamzoCmpPanel> panel(Panel);
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // A timer call outside a running comparison does not count, so three ticks prove that
            // the comparison yielded three times.
            if (!panel || !panel->IsComparing())
                return;
            if (++ticks != 3)
                return;
            // Read before the action, because the action ends the comparison and takes the hint
            // and the button with it.
            comparingShown = panel->IsHintVisible() && panel->CancelBtn()->isVisible();
            if (!Shot.isEmpty())
                SaveScreenshot(panel, Shot);
            // Stopped before the action runs: the action may start a comparison of its own that
            // lets events run, and further ticks would spoil the count of 3.
            ticker.stop();
            Act();
        });
        ticker.start();
        // The timer fires inside this call. When the action deletes the panel, the object is
        // already gone by the time the answer comes back.
        return Panel->Compare();
    }
};

} // namespace

// Texts as servers and snapshots give them (lines ended by CR LF), and by
// CR or LF alone, with lines of unequal length: every row of both editors
// holds its own line, the rows are numbered alike, and copying an editor
// gives its rows back.
TEST_F(CmpPanelTest, TextsWithAnyLineBreakStayOnTheirRows)
{
    struct Pair
    {
        const char *name;
        QStringList left, right;
        QList<int> kinds;
    };
    // In the first pair the shortened AFTER line is a modified row, and the two lines from UNION
    // ALL on exist only on the left. The second pair ends with an empty line, which must count as
    // a row of its own.
    const Pair pairs[] = {
        {"a trigger that lost DELETE",
         {"CREATE TRIGGER Sales.trOrders_Audit ON Sales.Orders", "AFTER INSERT, UPDATE, DELETE", "AS",
          "INSERT INTO Admin.AuditLog (EventData)", "SELECT (SELECT OrderId FROM inserted FOR XML PATH('order'), TYPE)",
          "UNION ALL", "SELECT (SELECT OrderId FROM deleted FOR XML PATH('removed'), TYPE)", "GO"},
         {"CREATE TRIGGER Sales.trOrders_Audit ON Sales.Orders", "AFTER INSERT, UPDATE", "AS",
          "INSERT INTO Admin.AuditLog (EventData)", "SELECT (SELECT OrderId FROM inserted FOR XML PATH('order'), TYPE)",
          "GO"},
         {rkSame, rkModified, rkSame, rkSame, rkSame, rkOnlyLeft, rkOnlyLeft, rkSame}},
        {"a longer line and a line only on the right",
         {"SELECT a", "FROM t", "WHERE x = 1", ""},
         {"SELECT a, b, c", "FROM t", "JOIN u ON u.id = t.id", "WHERE x = 1", ""},
         {rkModified, rkSame, rkOnlyRight, rkSame, rkSame}},
    };
    struct Breaks
    {
        const char *name;
        const char *left, *right;
    };
    // The last entry gives the two sides different breaks. The expected kinds are the same for all
    // four, so a break alone must not make a line differ.
    const Breaks breaks[] = {
        {"CR LF", "\r\n", "\r\n"}, {"CR", "\r", "\r"}, {"LF", "\n", "\n"}, {"CR LF beside LF", "\r\n", "\n"}};
    for (const Pair &pair : pairs) {
        for (const Breaks &brk : breaks) {
            SCOPED_TRACE(std::string(pair.name) + ", " + brk.name);
            TTamzoCmpPanel panel;
            panel.resize(1000, 400);
            ASSERT_TRUE(ShowAndWait(&panel));
            // Every line ended by its break, the last one included.
            const auto text = [](const QStringList &Lines, const char *Break) {
                QString joined;
                for (const QString &line : Lines)
                    joined += line + QLatin1String(Break);
                return joined;
            };
            // The panel gets whole strings here and has to find the lines itself. The break after
            // the last line must not add a row: eight lines with eight breaks give eight kinds.
            panel.SetTexts(text(pair.left, brk.left), text(pair.right, brk.right));
            ASSERT_TRUE(panel.Compare());
            ProcessEvents();
            QList<int> kinds;
            for (const TDiffEntry &row : panel.DiffList())
                kinds << row.Kind;
            EXPECT_EQ(kinds, pair.kinds);
            tamzo::cmppanel::testing::ExpectRowsHoldTheirLines(panel, pair.left, pair.right);
        }
    }
}

TEST_F(CmpPanelTest, ALongComparisonStaysResponsiveAndStopsWhenTheUserCancels)
{
    // Swapped lines: a long line difference. Every line changed: a quick
    // difference, then a million modified rows with their word comparison.
    QStringList left, right;
    longPair(1000000, left, right);
    // Starts from the left text, not from the swapped one, and renames the table in each line. No
    // line finds an equal partner, so the line difference is short and the time goes into the
    // words of the modified rows.
    QStringList changed = left;
    for (QString &line : changed)
        line.replace(QStringLiteral("[T"), QStringLiteral("[U"));
    const auto clickCancel = [](TTamzoCmpPanel &P) { MouseClick(P.CancelBtn(), P.CancelBtn()->rect().center()); };
    struct Control
    {
        const char *name;
        // Points at one of the two lists above, which outlive the table and the loop.
        const QStringList *right;
        std::function<void(TTamzoCmpPanel &)> cancel;
    };
    const Control controls[] = {
        {"the Cancel button of the top strip", &right, clickCancel},
        {"Esc in an editor", &right,
         [](TTamzoCmpPanel &P) {
             // Esc is sent to an editor and not to the panel, so this checks that the key also
             // works from where the user's caret is.
             P.SynEditRight()->setFocus();
             KeyClick(P.SynEditRight(), Qt::Key_Escape);
         }},
        {"the Cancel button while the modified rows are compared", &changed, clickCancel},
    };
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        TTamzoCmpPanel panel;
        panel.resize(900, 360);
        ASSERT_TRUE(ShowAndWait(&panel));
        panel.SetLeftText(left);
        panel.SetRightText(*control.right);
        DuringTheRun during;
        // Compare answers true even though the user stopped it; the cancel is reported by
        // CompareCancelled. The picture is taken during the run, before the action.
        EXPECT_TRUE(during.run(&panel, [&] { control.cancel(panel); }, QStringLiteral("cmppanel-comparing")));
        EXPECT_EQ(during.ticks, 3); // the window ran its events; the cancel stopped the run
        EXPECT_TRUE(during.comparingShown);
        EXPECT_TRUE(panel.CompareCancelled());
        EXPECT_FALSE(panel.IsComparing());
        // A cancelled comparison leaves nothing half done on screen: no rows, two empty editors
        // and no arrow buttons.
        EXPECT_TRUE(panel.DiffList().isEmpty());
        EXPECT_TRUE(panel.SynEditLeft()->text().isEmpty());
        EXPECT_TRUE(panel.SynEditRight()->text().isEmpty());
        // The hint stays up after the cancel, now with the notice that the next comparison clears,
        // while the Cancel button beside it goes away.
        EXPECT_TRUE(panel.IsHintVisible());
        EXPECT_TRUE(panel.CancelBtn()->isHidden());
        EXPECT_TRUE(panel.DiffNextBtn()->isHidden());
        ProcessEvents();
        SaveScreenshot(&panel, QStringLiteral("cmppanel-cancelled"));

        // The next comparison runs to its end and clears the notice.
        panel.SetLeftText({QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")});
        // The same panel is used again on purpose: a cancel flag left set by the stopped run would
        // end this comparison or show in the checks below.
        panel.SetRightText({QStringLiteral("SELECT 1"), QStringLiteral("SELECT 3")});
        EXPECT_TRUE(panel.Compare());
        EXPECT_FALSE(panel.CompareCancelled());
        EXPECT_FALSE(panel.IsHintVisible());
        EXPECT_EQ(panel.DiffList().size(), 2);
    }
}

// What a host does while a long comparison runs: shows another object
// (new texts and Compare), empties the view, or closes it (the view and
// its panel freed at once).
TEST_F(CmpPanelTest, TheHostReplacingEmptyingOrClosingStopsALongComparison)
{
    QStringList left, right;
    longPair(1000000, left, right);
    enum class Host { Replace, Empty, Close };
    struct Case
    {
        const char *name;
        Host host;
    };
    for (const Case &c : {Case{"another object shown", Host::Replace}, Case{"the view emptied", Host::Empty},
                          Case{"the view closed", Host::Close}}) {
        SCOPED_TRACE(c.name);
        // Created with new, unlike the panels of the other tests, because the Close case deletes
        // it in the middle of a run. The QPointer tells afterwards that it is gone.
        QPointer<TTamzoCmpPanel> panel = new TTamzoCmpPanel;
        panel->resize(900, 360);
        ASSERT_TRUE(ShowAndWait(panel));
        panel->SetLeftText(left);
        panel->SetRightText(right);
        DuringTheRun during;
        const bool answer = during.run(panel, [&] {
            switch (c.host) {
            case Host::Replace:
                // This runs inside a yield of the first Compare, so the second one is nested in
                // it. It must finish with its own result, and the outer one must then return
                // without touching that result.
                panel->SetLeftText({QStringLiteral("SELECT a"), QStringLiteral("FROM b")});
                panel->SetRightText({QStringLiteral("SELECT a"), QStringLiteral("FROM c")});
                EXPECT_TRUE(panel->Compare()); // at once: the running one stops first
                break;
            case Host::Empty:
                panel->LeftText().clear();
                panel->RightText().clear();
                panel->Clear();
                break;
            case Host::Close:
                // Frees the panel while its Compare is still on the call stack. Compare has to
                // notice this when the events return and leave without using its members.
                delete panel.data();
                break;
            }
        });
        EXPECT_EQ(during.ticks, 3);
        if (c.host == Host::Close) {
            // False is the answer for a panel that no longer exists, so a caller knows not to use
            // it after the call.
            EXPECT_FALSE(answer);
            EXPECT_TRUE(panel.isNull());
            // Everything below reads the panel, which is gone in this case.
            continue;
        }
        // A run that the host replaced or emptied still answers true, as the panel is alive. It is
        // not counted as cancelled by the user either, so no notice appears.
        EXPECT_TRUE(answer);
        EXPECT_FALSE(panel->CompareCancelled());
        EXPECT_FALSE(panel->IsHintVisible());
        if (c.host == Host::Replace) {
            // These are the two rows of the small texts. Had the stopped run gone on and stored
            // its rows, the list would be far longer.
            EXPECT_EQ(panel->DiffList(), QList<TDiffEntry>({{rkSame, 0}, {rkModified, 1}}));
            EXPECT_EQ(panel->SynEditLeft()->text(), QStringLiteral("SELECT a\nFROM b"));
            EXPECT_EQ(panel->SynEditRight()->text(), QStringLiteral("SELECT a\nFROM c"));
        } else {
            EXPECT_TRUE(panel->DiffList().isEmpty());
            EXPECT_TRUE(panel->SynEditLeft()->text().isEmpty());
        }
        // The panel has no parent to free it, so the cases that keep it alive delete it here.
        delete panel.data();
    }
}

// A short text whose rows all fit in view: the overview bar paints the
// differing row in its colour and nothing over the same rows.
TEST_F(CmpPanelTest, TheOverviewBarOfAShortTextPaintsOnlyWhatDiffers)
{
    TTamzoCmpPanel panel;
    panel.resize(700, 400);
    ASSERT_TRUE(ShowAndWait(&panel));
    QStringList left = numbered(6, QStringLiteral("T")), right = left;
    // One changed line of six: the bar should show one band of about a sixth of its height.
    right[3] = QStringLiteral("SELECT 3 FROM [dbo].[Other]");
    panel.SetLeftText(left);
    panel.SetRightText(right);
    panel.Compare();
    ProcessEvents();
    ASSERT_TRUE(panel.GraphBar()->isVisible());
    // A condition for the rest: only when all six rows fit may the test demand that no view marker
    // is painted.
    ASSERT_GE(panel.RowsInView(), 6);
    const TGraphSettings &colours = panel.GraphOptions();
    // The settings keep red in the lowest byte and blue in the third one, so 0x0000FF is red.
    // QColor takes them in the order red, green, blue.
    const auto rgb = [](std::uint32_t Bgr) { return QColor(int(Bgr & 0xFF), int((Bgr >> 8) & 0xFF), int((Bgr >> 16) & 0xFF)); };
    const QImage bar = panel.GraphBar()->grab().toImage();
    int background = 0, different = 0, other = 0;
    for (int y = 0; y < bar.height(); ++y) {
        // One column through the middle is enough, as the bands run across the bar, and it keeps
        // clear of the edges.
        const QColor pixel = bar.pixelColor(bar.width() / 2, y);
        if (pixel == rgb(colours.GraphColor))
            ++background;
        else if (pixel == rgb(colours.Different))
            ++different;
        else
            ++other;
    }
    EXPECT_EQ(other, 0) << "a view marker or another colour over the bar";
    EXPECT_GT(different, 0);
    // A sixth of the height is expected, and a third leaves room for rounding and for the extra
    // pixel of a band. The five same rows fill more than half in the check below.
    EXPECT_LT(different, bar.height() / 3); // the one modified row of six
    EXPECT_GT(background, bar.height() / 2);
    SaveScreenshot(&panel, QStringLiteral("cmppanel-short-text"));
}

TEST_F(CmpPanelTest, ScrollingOneEditorMovesTheOther)
{
    TTamzoCmpPanel panel;
    panel.resize(800, 300);
    QStringList left = numbered(300, "T"), right = left;
    right[150] = QStringLiteral("SELECT 150 FROM [dbo].[Changed] WHERE 1 = 1 AND 2 = 2 AND 3 = 3 AND 4 = 4 AND 5 = 5 AND 6 = 6");
    panel.SetLeftText(left);
    panel.SetRightText(right);
    panel.Compare();
    ASSERT_TRUE(ShowAndWait(&panel));

    panel.SynEditLeft()->setFirstVisibleLine(120);
    ProcessEvents();
    EXPECT_EQ(panel.SynEditRight()->firstVisibleLine(), 120);
    // The rows that came into view are numbered on both sides.
    char number[16] = {};
    panel.SynEditRight()->SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, 125, number);
    EXPECT_STREQ(number, "126");
    panel.SynEditLeft()->SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, 125, number);
    EXPECT_STREQ(number, "126");
    // The other way round: the right editor leads now, so the link must work in both directions
    // without the two chasing each other.
    panel.SynEditRight()->setFirstVisibleLine(40);
    ProcessEvents();
    EXPECT_EQ(panel.SynEditLeft()->firstVisibleLine(), 40);
    // The sideways position is sent straight to Scintilla, in pixels, and must reach the other
    // editor like the vertical one.
    panel.SynEditRight()->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 30);
    ProcessEvents();
    EXPECT_EQ(panel.SynEditLeft()->SendScintilla(QsciScintilla::SCI_GETXOFFSET), 30);
}

TEST_F(CmpPanelTest, CtrlDownMovesBothCaretsToTheNextDifference)
{
    TTamzoCmpPanel panel;
    panel.resize(800, 300);
    QStringList left = numbered(60, "T"), right = left;
    right[10] = QStringLiteral("changed ten");
    right.removeAt(40);
    panel.SetLeftText(left);
    panel.SetRightText(right);
    panel.Compare();
    ASSERT_TRUE(ShowAndWait(&panel));
    // With the focus in the editor the search starts at its caret, which is set to the first row
    // below, so the first key press finds row 10.
    panel.SynEditLeft()->setFocus();
    panel.SynEditLeft()->setCursorPosition(0, 0);
    ProcessEvents();

    KeyClick(panel.SynEditLeft(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 10);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 10);
    // The same row as in the two checks above: the marked row counts from 1 and the caret line
    // from 0.
    EXPECT_EQ(panel.MarkedRow(), 11);
    KeyClick(panel.SynEditLeft(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 40);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 40);
    EXPECT_EQ(beeps, 0);
    KeyClick(panel.SynEditLeft(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 10);
    // From the last row there is nothing further down: a beep.
    panel.SynEditLeft()->setCursorPosition(59, 0);
    KeyClick(panel.SynEditLeft(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
}

TEST_F(CmpPanelTest, ArrowButtonsAndDifferencesOnlyFollowTheComparison)
{
    TTamzoCmpPanel panel;
    // The panel is not shown in this test. isHidden tells whether the button itself was hidden,
    // while isVisible would be false for any child of a panel that is not on screen.
    EXPECT_TRUE(panel.DiffNextBtn()->isHidden());
    EXPECT_FALSE(panel.mSetDiff->isEnabled());
    panel.SetLeftText({"a", "b", "c"});
    panel.SetRightText({"a", "x", "c"});
    panel.Compare();
    EXPECT_FALSE(panel.DiffNextBtn()->isHidden());
    EXPECT_TRUE(panel.mSetDiff->isEnabled());
    EXPECT_EQ(panel.SynEditLeft()->lines(), 3);

    // Triggering the menu action shows the result again with the same rows left out; no new
    // Compare call is needed here. The second trigger below must bring back all three rows.
    panel.mSetDiff->trigger();
    EXPECT_TRUE(panel.ShowOnlyDiffs());
    EXPECT_TRUE(panel.IsHintVisible());
    EXPECT_EQ(panel.SynEditRight()->text(), QStringLiteral("x"));
    // One modified row is left, and it keeps position 1 from the full comparison, which its line
    // number needs.
    EXPECT_EQ(panel.DiffList(), (QList<TDiffEntry>{{2, 1}}));
    panel.mSetDiff->trigger();
    EXPECT_FALSE(panel.IsHintVisible());
    EXPECT_EQ(panel.SynEditLeft()->lines(), 3);
}

TEST_F(CmpPanelTest, ClicksOnTheOverviewBarMoveBothCarets)
{
    TTamzoCmpPanel panel;
    panel.resize(800, 300);
    // The tables differ in every line, so 500 rows are modified on both sides and none needs a
    // placeholder.
    panel.SetLeftText(numbered(500, "T"));
    panel.SetRightText(numbered(500, "U"));
    panel.Compare();
    ASSERT_TRUE(ShowAndWait(&panel));
    QWidget *bar = panel.GraphBar();
    ASSERT_TRUE(bar->isVisible()); // shown after the comparison (AutoGraph)
    MouseClick(bar, QPoint(5, bar->height() - 1));
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 499);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 499);
    MouseClick(bar, QPoint(5, 0));
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 0);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 0);
}

TEST_F(CmpPanelTest, FindSearchesWithRegularExpressionsBothWays)
{
    TTamzoCmpPanel panel;
    panel.SetLeftText({"SELECT 1", "UPDATE T1 SET A = 1", "SELECT 2", "UPDATE T2 SET A = 2"});
    panel.SetRightText({"x"});
    panel.Compare();
    // There is nothing to repeat before a first search, so Find Next is disabled until FindText
    // has run.
    EXPECT_FALSE(panel.mFindNext->isEnabled());
    EXPECT_TRUE(panel.FindText(QStringLiteral("UPDATE T\\d+"), true));
    EXPECT_TRUE(panel.mFindNext->isEnabled());
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 1);
    panel.FindNextCmd();
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 3);
    EXPECT_EQ(panel.SynEditLeft()->selectedText(), QStringLiteral("UPDATE T2"));
    // The search does not start over at the top: after the second UPDATE line it beeps.
    panel.FindNextCmd(); // no further match: a beep
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(panel.FindText(QStringLiteral("SELECT [0-9]"), false));
    EXPECT_EQ(panel.SynEditLeft()->selectedText(), QStringLiteral("SELECT 2"));
}

TEST_F(CmpPanelTest, PopupMenuItemsInOrderAndTheLineNumbersToggle)
{
    TTamzoCmpPanel panel;
    QStringList captions;
    // Separators are written as a dash, so the check covers the grouping as well as the order. The
    // & in a caption marks the letter for the keyboard.
    for (QAction *action : panel.PopupMenu()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"Cu&t", "&Copy", "&Paste", "Select &All", "-", "&Find", "Find &Next", "-",
                                     "Hide &Line Numbers", "Show &Differences Only", "Show &Graphic Overview"}));
    EXPECT_TRUE(panel.mSetGraph->isChecked());
    EXPECT_EQ(panel.mFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(panel.mFindNext->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));

    panel.SetLeftText({"a", "b"});
    panel.SetRightText({"b"});
    panel.Compare();
    // Margin 0 holds the line numbers, and a width of 0 hides them. Both editors must follow the
    // one menu item.
    EXPECT_GT(panel.SynEditLeft()->marginWidth(0), 0);
    // The item has no check mark to show its state; its caption names what the next click does, so
    // it must change each time.
    panel.mHideNums->trigger();
    EXPECT_EQ(panel.mHideNums->text(), QStringLiteral("Show &Line Numbers"));
    EXPECT_EQ(panel.SynEditLeft()->marginWidth(0), 0);
    EXPECT_EQ(panel.SynEditRight()->marginWidth(0), 0);
    panel.mHideNums->trigger();
    EXPECT_EQ(panel.mHideNums->text(), QStringLiteral("Hide &Line Numbers"));
    EXPECT_GT(panel.SynEditRight()->marginWidth(0), 0);
}

TEST_F(CmpPanelTest, ReadOnlyDisablesCutAndPasteAndPasteWithoutFocusBeeps)
{
    TTamzoCmpPanel panel;
    panel.SetReadOnly(true);
    EXPECT_TRUE(panel.SynEditLeft()->isReadOnly());
    EXPECT_FALSE(panel.mCut->isEnabled());
    EXPECT_FALSE(panel.mPaste->isEnabled());
    // Calls the command directly, past the disabled menu item. The panel was not shown, so neither
    // editor has the focus and there is no target to paste into.
    panel.PasteCmd();
    EXPECT_EQ(beeps, 1);
}

namespace {

// The lines of a procedure's definition in a sample file.
QStringList sampleProcedure(const QString &file, const QString &name)
{
    QFile in(SamplePath(file));
    // An empty list stands for a file that cannot be opened and for a procedure that is not found.
    // The size checks in the test turn both into a failure.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(in.readAll());
    // Finds the first definition whose text begins with this name. A longer name with the same
    // beginning would match too, so the name has to be chosen with care.
    const qsizetype at = xml.indexOf(QStringLiteral("<Definition>CREATE PROCEDURE %1").arg(name));
    if (at < 0)
        return {};
    const qsizetype start = at + 12; // after <Definition>
    // A < inside the definition is written as &lt; in XML, so the next plain < belongs to the
    // closing tag.
    const qsizetype end = xml.indexOf(u'<', start);
    QString text = xml.mid(start, end - start);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#13;"), QString()).replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    // Replaced after the other entities. Done first, it would turn &amp;lt; into &lt; and the
    // steps above would then make a < of it, where the text means the four characters &lt;.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.remove(u'\r');
    return text.split(u'\n');
}

} // namespace

TEST_F(CmpPanelTest, Screenshots)
{
    // The pictures are for people to look at, so without a folder for them the test is skipped and
    // does not fail.
    if (ScreenshotDir().isEmpty())
        GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
    const QString name = QStringLiteral("Sales.GetCustomerOrders");
    const QStringList v1 = sampleProcedure(QStringLiteral("wholesale-v1.xml"), name);
    const QStringList v2 = sampleProcedure(QStringLiteral("wholesale-v2.xml"), name);
    // More than one line proves that the sample was read and split; a lookup that failed gives an
    // empty list and stops the test here.
    ASSERT_GT(v1.size(), 1);
    ASSERT_GT(v2.size(), 1);

    TTamzoCmpPanel panel;
    panel.resize(1100, 520);
    panel.SetLeftText(v1);
    panel.SetRightText(v2);
    panel.Compare();
    ASSERT_TRUE(ShowAndWait(&panel));
    // Moves to the first difference, so that the picture also shows a marked row.
    panel.NextDiff();
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&panel, QStringLiteral("cmppanel-procedure")));

    panel.ToggleDiffsOnly();
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&panel, QStringLiteral("cmppanel-differences-only")));

    TTamzoCmpPanel longPanel;
    longPanel.resize(1100, 520);
    QStringList left = numbered(3000, "T"), right = left;
    // Changes rows 100, 237, 374 and so on, which spreads modified rows over the whole overview
    // bar.
    for (int i = 100; i < 3000; i += 137)
        right[i] = QStringLiteral("UPDATE [dbo].[T%1] SET [Flag] = 1").arg(i);
    // Inserts from the bottom up, at 2900, 2489 and on down to 23, so that a new line does not
    // shift the places still to come.
    for (int i = 2900; i > 0; i -= 411)
        right.insert(i, QStringLiteral("-- added line %1").arg(i));
    // The left text gets its own extra lines at a different step, so the bar shows differences of
    // all three kinds.
    for (int i = 2500; i > 0; i -= 577)
        left.insert(i, QStringLiteral("-- removed line %1").arg(i));
    longPanel.SetLeftText(left);
    longPanel.SetRightText(right);
    longPanel.Compare();
    ASSERT_TRUE(ShowAndWait(&longPanel));
    // Scrolls to the middle, so that the view marker in the picture stands clear of both ends of
    // the bar.
    longPanel.SynEditLeft()->setFirstVisibleLine(1200);
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&longPanel, QStringLiteral("cmppanel-overview")));
}
