#pragma once
// What a compared pair of texts must look like in the panel, for the
// panel's own tests and for the views that host it: every row of both
// editors holds the line its difference entry says (a placeholder row
// nothing, a modified row its line padded with blanks), the two editors
// hold exactly one line per row, the gutters number the rows alike, and
// Select All + Copy in an editor gives that editor's rows back.

#include "tamzocmppanel.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

namespace tamzo::cmppanel::testing {

// The gutter number of an editor's line ("" when it has none).
inline QString GutterNumber(QsciScintilla *Editor, int Line)
{
    char number[32] = {};
    Editor->SendScintilla(QsciScintilla::SCI_MARGINGETTEXT, Line, number);
    return QString::fromLatin1(number);
}

// One editor's line as it shows it, without its line break.
inline QString EditorLine(QsciScintilla *Editor, int Line)
{
    QString text = Editor->text(Line);
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

// The rows of Panel after a comparison of Left with Right (the lines as
// the panel was given them). The panel must be tall enough to show every
// row: only the rows in view are numbered.
inline void ExpectRowsHoldTheirLines(TTamzoCmpPanel &Panel, const QStringList &Left, const QStringList &Right)
{
    const QList<TDiffEntry> &rows = Panel.DiffList();
    QsciScintilla *editors[] = {Panel.SynEditLeft(), Panel.SynEditRight()};
    for (QsciScintilla *editor : editors) {
        EXPECT_EQ(editor->lines(), std::max<qsizetype>(1, rows.size())) << "one editor line per row";
        EXPECT_FALSE(editor->text().contains(u'\r'));
    }
    ASSERT_GE(Panel.RowsInView(), rows.size()) << "a panel too short to number every row";
    qsizetype nextLeft = 0, nextRight = 0;
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const int kind = rows[r].Kind;
        const bool hasLeft = kind != rkOnlyRight, hasRight = kind != rkOnlyLeft;
        const QString number = QString::number(r + 1);
        const auto expectSide = [&](QsciScintilla *Editor, bool Has, const QStringList &Lines, qsizetype &Next) {
            const QString shown = EditorLine(Editor, r);
            if (!Has) {
                EXPECT_EQ(shown.toStdString(), "");
                EXPECT_EQ(GutterNumber(Editor, r).toStdString(), "");
                return;
            }
            ASSERT_LT(Next, Lines.size());
            const QString &line = Lines[Next++];
            // Only a modified row is padded, and only with blanks.
            if (kind == rkModified) {
                EXPECT_TRUE(shown.startsWith(line)) << shown.toStdString() << " | " << line.toStdString();
                EXPECT_EQ(shown.mid(line.size()).trimmed().toStdString(), "");
            } else {
                EXPECT_EQ(shown.toStdString(), line.toStdString());
            }
            EXPECT_EQ(GutterNumber(Editor, r).toStdString(), number.toStdString());
        };
        expectSide(editors[0], hasLeft, Left, nextLeft);
        expectSide(editors[1], hasRight, Right, nextRight);
    }
    EXPECT_EQ(nextLeft, Left.size()) << "every left line in a row";
    EXPECT_EQ(nextRight, Right.size()) << "every right line in a row";

    // Select All and Copy in each editor: its rows, one line each.
    for (QsciScintilla *editor : editors) {
        QStringList shown;
        for (int r = 0; r < rows.size(); ++r)
            shown << EditorLine(editor, r);
        editor->setFocus();
        QApplication::clipboard()->clear();
        tamzo::testing::KeyClick(editor, Qt::Key_A, Qt::ControlModifier);
        tamzo::testing::KeyClick(editor, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), shown.join(u'\n').toStdString());
    }
}

} // namespace tamzo::cmppanel::testing
