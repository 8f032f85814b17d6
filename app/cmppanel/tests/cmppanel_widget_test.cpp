// The panel on screen (offscreen): synchronized scrolling, the keys of the
// navigation, the differences-only view and the screenshots.

#include "tamzocmppanel.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolButton>

using namespace tamzo::cmppanel;
using namespace tamzo::testing;

class CmpPanelTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        TTamzoCmpPanel::SetBeepHook([this] { ++beeps; });
    }
    void TearDown() override
    {
        TTamzoCmpPanel::SetBeepHook({});
        WidgetTest::TearDown();
    }
    int beeps = 0;
};

namespace {

QStringList numbered(int count, const QString &prefix)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("SELECT %1 FROM [dbo].[%2%1]").arg(i).arg(prefix));
    return lines;
}

int caretLine(QsciScintilla *editor)
{
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    return line;
}

} // namespace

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
    panel.SynEditRight()->setFirstVisibleLine(40);
    ProcessEvents();
    EXPECT_EQ(panel.SynEditLeft()->firstVisibleLine(), 40);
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
    panel.SynEditLeft()->setFocus();
    panel.SynEditLeft()->setCursorPosition(0, 0);
    ProcessEvents();

    KeyClick(panel.SynEditLeft(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 10);
    EXPECT_EQ(caretLine(panel.SynEditRight()), 10);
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
    EXPECT_TRUE(panel.DiffNextBtn()->isHidden());
    EXPECT_FALSE(panel.mSetDiff->isEnabled());
    panel.SetLeftText({"a", "b", "c"});
    panel.SetRightText({"a", "x", "c"});
    panel.Compare();
    EXPECT_FALSE(panel.DiffNextBtn()->isHidden());
    EXPECT_TRUE(panel.mSetDiff->isEnabled());
    EXPECT_EQ(panel.SynEditLeft()->lines(), 3);

    panel.mSetDiff->trigger();
    EXPECT_TRUE(panel.ShowOnlyDiffs());
    EXPECT_TRUE(panel.IsHintVisible());
    EXPECT_EQ(panel.SynEditRight()->text(), QStringLiteral("x"));
    EXPECT_EQ(panel.DiffList(), (QList<TDiffEntry>{{2, 1}}));
    panel.mSetDiff->trigger();
    EXPECT_FALSE(panel.IsHintVisible());
    EXPECT_EQ(panel.SynEditLeft()->lines(), 3);
}

TEST_F(CmpPanelTest, ClicksOnTheOverviewBarMoveBothCarets)
{
    TTamzoCmpPanel panel;
    panel.resize(800, 300);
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
    EXPECT_FALSE(panel.mFindNext->isEnabled());
    EXPECT_TRUE(panel.FindText(QStringLiteral("UPDATE T\\d+"), true));
    EXPECT_TRUE(panel.mFindNext->isEnabled());
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 1);
    panel.FindNextCmd();
    EXPECT_EQ(caretLine(panel.SynEditLeft()), 3);
    EXPECT_EQ(panel.SynEditLeft()->selectedText(), QStringLiteral("UPDATE T2"));
    panel.FindNextCmd(); // no further match: a beep
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(panel.FindText(QStringLiteral("SELECT [0-9]"), false));
    EXPECT_EQ(panel.SynEditLeft()->selectedText(), QStringLiteral("SELECT 2"));
}

TEST_F(CmpPanelTest, PopupMenuItemsInOrderAndTheLineNumbersToggle)
{
    TTamzoCmpPanel panel;
    QStringList captions;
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
    EXPECT_GT(panel.SynEditLeft()->marginWidth(0), 0);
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
    panel.PasteCmd();
    EXPECT_EQ(beeps, 1);
}

namespace {

// The lines of a procedure's definition in a sample file.
QStringList sampleProcedure(const QString &file, const QString &name)
{
    QFile in(SamplePath(file));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(in.readAll());
    const qsizetype at = xml.indexOf(QStringLiteral("<Definition>CREATE PROCEDURE %1").arg(name));
    if (at < 0)
        return {};
    const qsizetype start = at + 12; // after <Definition>
    const qsizetype end = xml.indexOf(u'<', start);
    QString text = xml.mid(start, end - start);
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#13;"), QString()).replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.remove(u'\r');
    return text.split(u'\n');
}

} // namespace

TEST_F(CmpPanelTest, Screenshots)
{
    if (ScreenshotDir().isEmpty())
        GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
    const QString name = QStringLiteral("Sales.GetCustomerOrders");
    const QStringList v1 = sampleProcedure(QStringLiteral("wholesale-v1.xml"), name);
    const QStringList v2 = sampleProcedure(QStringLiteral("wholesale-v2.xml"), name);
    ASSERT_GT(v1.size(), 1);
    ASSERT_GT(v2.size(), 1);

    TTamzoCmpPanel panel;
    panel.resize(1100, 520);
    panel.SetLeftText(v1);
    panel.SetRightText(v2);
    panel.Compare();
    ASSERT_TRUE(ShowAndWait(&panel));
    panel.NextDiff();
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&panel, QStringLiteral("cmppanel-procedure")));

    panel.ToggleDiffsOnly();
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&panel, QStringLiteral("cmppanel-differences-only")));

    TTamzoCmpPanel longPanel;
    longPanel.resize(1100, 520);
    QStringList left = numbered(3000, "T"), right = left;
    for (int i = 100; i < 3000; i += 137)
        right[i] = QStringLiteral("UPDATE [dbo].[T%1] SET [Flag] = 1").arg(i);
    for (int i = 2900; i > 0; i -= 411)
        right.insert(i, QStringLiteral("-- added line %1").arg(i));
    for (int i = 2500; i > 0; i -= 577)
        left.insert(i, QStringLiteral("-- removed line %1").arg(i));
    longPanel.SetLeftText(left);
    longPanel.SetRightText(right);
    longPanel.Compare();
    ASSERT_TRUE(ShowAndWait(&longPanel));
    longPanel.SynEditLeft()->setFirstVisibleLine(1200);
    ProcessEvents();
    EXPECT_TRUE(SaveScreenshot(&longPanel, QStringLiteral("cmppanel-overview")));
}
