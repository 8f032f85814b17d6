// The main window offscreen over the bundled sample's comparison: the
// texts it shows and hands on. A definition compared side by side keeps
// every line on its row; copied result rows carry the words their
// pictures stand for in every format; the ribbon's buttons carry their
// hints; a balloon writes nothing to the program's output.

#include "mainwindowtestsupport.h"

#include "displaylistmodel.h"
#include "gridcopy.h"

#include "../../cmppanel/tests/panelrows.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>

using namespace tamzo;
using namespace tamzo::mainwindowtest;

namespace {

class ResultTextsTest : public MainWindowTest
{
};

// Sales.trOrders_Audit lost DELETE between the two snapshots, whose texts
// end every line with CR LF: the changed line is one row on both sides,
// and every other row holds its own line.
TEST_F(ResultTextsTest, ADefinitionFromTheSampleKeepsEveryLineOnItsRow)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    const int trigger = sampleRow(shown, QStringLiteral("trOrders_Audit"), otTrigger);
    ASSERT_GE(trigger, 0);
    focusSampleRow(shown, trigger);
    results::TfDefinitionCompare *view = results::DefinitionCompareForm();
    ASSERT_NE(view, nullptr);
    cmppanel::TTamzoCmpPanel *panel = view->defCompare;
    tamzo::testing::ProcessEvents();
    ASSERT_FALSE(panel->IsComparing());

    const QStringList left = panel->LeftText(), right = panel->RightText();
    for (const QStringList *lines : {&left, &right})
        for (const QString &line : *lines)
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    // The development side (A) triggers on DELETE as well.
    const qsizetype changed = left.indexOf(QStringLiteral("AFTER INSERT, UPDATE, DELETE"));
    ASSERT_GE(changed, 0) << left.join(u'|').toStdString();
    int row = -1;
    for (int r = 0; r < panel->DiffList().size() && row < 0; ++r)
        if (tamzo::cmppanel::testing::EditorLine(panel->SynEditLeft(), r).startsWith(left[changed]))
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(panel->DiffList()[row].Kind, cmppanel::rkModified);
    EXPECT_EQ(tamzo::cmppanel::testing::EditorLine(panel->SynEditRight(), row).trimmed().toStdString(),
              "AFTER INSERT, UPDATE");
    for (QsciScintilla *editor : {panel->SynEditLeft(), panel->SynEditRight()})
        EXPECT_EQ(tamzo::cmppanel::testing::EditorLine(editor, row + 1).toStdString(), "AS");
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("definition-trigger-rows"));
    tamzo::cmppanel::testing::ExpectRowsHoldTheirLines(*panel, left, right);
    closeResults();
}

// Ctrl+C on result rows: the Type, Status and Update cells, which show
// pictures, are copied as the object kind, the status and the update
// choice in the text, CSV, HTML and RTF forms alike.
TEST_F(ResultTextsTest, CopiedRowsCarryTheWordsOfTheirPictures)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    results::DisplayListModel *model = shown->compareModel;
    results::TResultTree *grid = shown->gridCompare;

    struct Row
    {
        const char *name;
        int kind;
        bool ignore; // the user clears its Update box first
        QStringList cells; // Type, Status, Update
    };
    const Row rows[] = {
        {"Customers", otTable, false, {"Table", "Different", "Yes"}},
        // Only in the development database, side A.
        {"Returns", otTable, false, {"Table", "Missing", "Yes"}},
        // Only in the live database, side B.
        {"Settings", otTable, false, {"Table", "Added", "Yes"}},
        {"GetCustomerOrders", otSP, true, {"Procedure", "Different", "No"}},
        {"trOrders_Audit", otTrigger, false, {"Trigger", "Different", "Yes"}},
        // The same on both sides: nothing to update.
        {"AllCustomers", otView, false, {"View", "Equal", "N/A"}},
    };
    for (const Row &row : rows) {
        const int r = sampleRow(shown, QString::fromLatin1(row.name), row.kind);
        ASSERT_GE(r, 0) << row.name;
        if (row.ignore) {
            const QModelIndex update = model->index(r, 4);
            grid->scrollTo(update);
            tamzo::testing::MouseClick(grid->viewport(), grid->visualRect(update).center());
        }
    }
    QItemSelectionModel *selection = grid->selectionModel();
    selection->clearSelection();
    for (const Row &row : rows)
        selection->select(model->index(sampleRow(shown, QString::fromLatin1(row.name), row.kind), 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->setFocus();
    QApplication::clipboard()->clear();
    tamzo::testing::KeyClick(grid, Qt::Key_C, Qt::ControlModifier);
    tamzo::testing::ProcessEvents();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);

    // The copied lines by name (the rows come in grid order).
    QHash<QString, QStringList> plain, csv;
    for (const QString &line : copied->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        plain.insert(line.section(u'\t', 1, 1), line.split(u'\t'));
    for (const QString &line :
         QString::fromUtf8(copied->data(QStringLiteral("text/csv"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        csv.insert(line.section(u',', 1, 1), line.split(u','));
    const QString html = copied->html();
    const QByteArray rtf = copied->data(QStringLiteral("text/rtf"));
    ASSERT_EQ(plain.size(), int(std::size(rows)) + 1) << copied->text().toStdString();
    EXPECT_EQ(plain.value(QStringLiteral("Name")),
              (QStringList{"Type", "Name", "Owner", "Status", "Update", "Action"}));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        const QStringList text = plain.value(name), comma = csv.value(name);
        ASSERT_EQ(text.size(), 6);
        ASSERT_EQ(comma.size(), 6);
        const QStringList got{text[0], text[3], text[4]};
        EXPECT_EQ(got, row.cells);
        EXPECT_EQ((QStringList{comma[0], comma[3], comma[4]}), row.cells);
        // HTML and RTF: the row's cells in order, the pictures' words among them.
        QString htmlRow = QStringLiteral("<tr>");
        QByteArray rtfRow;
        for (const QString &cell : text) {
            htmlRow += QStringLiteral("<td>") + (cell.isEmpty() ? QStringLiteral("&nbsp;") : cell.toHtmlEscaped()) +
                       QStringLiteral("</td>");
            rtfRow += "\\pard\\intbl " + cell.toLatin1() + "\\cell\r\n";
        }
        EXPECT_TRUE(html.contains(htmlRow + QStringLiteral("</tr>"))) << htmlRow.toStdString();
        EXPECT_TRUE(rtf.contains(rtfRow)) << rtfRow.toStdString();
    }
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("results-copied-pictures"));
    closeResults();
}

// The hints of the ribbon's buttons that the user points at.
TEST_F(ResultTextsTest, RibbonButtonsCarryTheirHints)
{
    startUp();
    const std::pair<const char *, const char *> hints[] = {
        {"bStructureDirection", "Change Update Direction"},
        {"bModifiedObjects", "Show/Hide Modified Objects"},
        {"bDeletedObjects", "Show/Hide Missing Objects"},
        {"bAddedObjects", "Show/Hide Added Objects"},
        {"bSameObjects", "Show/Hide Same Objects"},
        {"bDataSelectAll", "Check All Objects"},
        {"bDataScript", "Synchronize Data (Ctrl G)"},
        {"bZoom", "Expand the detail display into a new window"},
        {"bDataRefresh", "Reload the Compare Data (F5)"},
    };
    for (const auto &[name, hint] : hints) {
        QWidget *button = form->Control(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip().toStdString(), hint) << name;
    }
}

// A balloon says its text on the screen only: no debug line on the
// program's output unless the user's logging rules ask for one.
TEST_F(ResultTextsTest, ABalloonWritesNothingToTheOutput)
{
    startUp();
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &Context, const QString &Text) {
            messages << QString::fromLatin1(Context.category ? Context.category : "") + QStringLiteral(": ") + Text;
        });
    form->PopUpMsg(nullptr, 1, QStringLiteral("Compare"), QStringLiteral("Run the comparison"), 9000, QPoint());
    tamzo::testing::ProcessEvents();
    qInstallMessageHandler(previous);
    ASSERT_NE(form->PopUp(), nullptr);
    EXPECT_TRUE(messages.filter(QStringLiteral("balloonhint")).isEmpty()) << messages.join(u'\n').toStdString();
}

} // namespace
