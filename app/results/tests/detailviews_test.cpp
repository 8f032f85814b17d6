// The detail views of the focused result row offscreen: the pause between
// focus changes and the view built for the last row, the close and open
// order by kind, DisplayPage's routing; the two-database definition and
// diagram views and the one-database definition and diagram views over
// the sample (captions, texts, colours, find, a failing display), with
// their screenshots.

#include "reportsamplefixture.h"

#include "compareresults.h"
#include "definition.h"
#include "definitioncompare.h"
#include "diagramcompare.h"
#include "diagramdef.h"
#include "gridcopy.h"
#include "resultunits.h"
#include "sqlviewer.h"
#include "tabledef.h"

#include "definitiontexts.h"
#include "displaycore/idisplaycore.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

using namespace tamzo;
using namespace tamzo::results;
using namespace tamzo::reports::testing;

namespace {

class DetailViewsTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        new QVBoxLayout(host.get());
        page = std::make_unique<QWidget>();
        page->resize(900, 400);
        new QVBoxLayout(page.get());
        hosts.Structure = host.get();
        hosts.Information = host.get();
        hosts.Details = page.get();
        host->show();
        page->show();
        resultUnitHooks().ViewCall = [this](const QString &Routine) {
            trace << Routine;
            if (DuringShow)
                std::exchange(DuringShow, nullptr)();
        };
    }
    void TearDown() override
    {
        CloseCompareResults(events->asEvents());
        resultUnitHooks() = {};
        host.reset();
        page.reset();
        SampleReportTest::TearDown();
    }

    // Compare items of the given kinds named R0, R1, ... in a window
    // without a comparison display.
    TfCompareResults *madeWindow(const std::vector<int> &Kinds)
    {
        list = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
        list->Initialise(events->asEvents());
        for (size_t i = 0; i < Kinds.size(); ++i) {
            auto item = CoCompareItem::Create<ICompareItem>();
            item->Initialise();
            item->SetObjectType(Kinds[i]);
            item->SetName(QStringLiteral("R%1").arg(i));
            item->SetStatus(osModified);
            list->Add(item.get());
        }
        form = new TfCompareResults(host.get());
        host->layout()->addWidget(form);
        form->Events = com::ComPtr<IEvents>(events->asEvents());
        form->grid = list;
        form->compareModel->SetEvents(events->asEvents());
        form->compareModel->SetList(list.get());
        form->compareModel->Refill();
        form->gridStructure->hide();
        form->gridCompare->show();
        tamzo::testing::ProcessEvents();
        trace.clear();
        return form;
    }

    void select(TResultTree *Grid, int Row)
    {
        Grid->selectionModel()->setCurrentIndex(Grid->model()->index(Row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Waits out the pause between a focus change and the detail it asks for.
    void rest()
    {
        tamzo::testing::ProcessEvents();
        QList<QPointer<TfCompareResults>> windows;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *window = qobject_cast<TfCompareResults *>(widget))
                windows << window;
        for (const QPointer<TfCompareResults> &window : windows)
            if (window)
                tamzo::testing::WaitForTimer(window->FocusTimer);
    }

    QStringList shows() const { return trace.filter(QStringLiteral("Show")); }

    int rowOf(DisplayListModel *Model, const QString &Name, int Kind) const
    {
        for (int r = 0; r < Model->rowCount(); ++r)
            if (Model->Text(r, "Name") == Name && Model->Integer(r, "ObjectType") == Kind)
                return r;
        return -1;
    }

    QStringList tabs() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::UpdateStructureComparisonTabs))
            out << call.args.value(0);
        return out;
    }

    // The sample's comparison in the window; the row of Name (kind Kind)
    // focused and shown.
    TfCompareResults *showSampleRow(const QString &Name, int Kind)
    {
        com::ComPtr<ICompareDisplay> shown;
        ShowCompareResults(hosts, sampleCompareRequest(), shown);
        TfCompareResults *window = CompareResultsForm();
        if (!window)
            return nullptr;
        const int row = rowOf(window->compareModel, Name, Kind);
        if (row < 0)
            return nullptr;
        select(window->gridCompare, row);
        rest();
        DisplayPage(0, page.get());
        page->resize(900, 400);
        tamzo::testing::ProcessEvents();
        return window;
    }

    // The window over side A of the sample alone.
    TfCompareResults *sampleStructure()
    {
        ISchema *schema = sampleSideA();
        if (!schema)
            return nullptr;
        ShowStructureResults(hosts, events->asEvents(), options.get(), schema, 1);
        return CompareResultsForm();
    }

    std::unique_ptr<QWidget> host, page;
    ResultHosts hosts;
    com::ComPtr<IDisplayList> list;
    QPointer<TfCompareResults> form;
    QStringList trace;
    std::function<void()> DuringShow;
};

// ---- Focus ------------------------------------------------------------------------------

TEST_F(DetailViewsTest, TenQuickChangesBuildOneViewForTheLastRow)
{
    madeWindow(std::vector<int>(12, otView));
    for (int r = 0; r < 10; ++r)
        select(form->gridCompare, r);
    EXPECT_TRUE(shows().isEmpty());
    rest();
    EXPECT_EQ(shows(), QStringList{QStringLiteral("ShowDefinitionCompare")});
    EXPECT_EQ(form->CurrentNode.row(), 9);
    EXPECT_EQ(form->ObjectType, int(otView));

    // The same row again builds nothing; a change while a view builds
    // lets the pause fire once more, for the newest row.
    trace.clear();
    form->StartFocusTimer();
    rest();
    EXPECT_TRUE(shows().isEmpty());
    DuringShow = [this] { select(form->gridCompare, 11); };
    select(form->gridCompare, 10);
    rest();
    EXPECT_EQ(shows().size(), 2);
    EXPECT_EQ(form->CurrentNode.row(), 11);
    EXPECT_FALSE(form->FocusTimer->isActive());

    // A hidden or cleared selection empties the row shown.
    form->gridCompare->setRowHidden(11, QModelIndex(), true);
    form->StartFocusTimer();
    rest();
    EXPECT_FALSE(form->CurrentNode.isValid());
    select(form->gridCompare, 3);
    rest();
    EXPECT_EQ(form->CurrentNode.row(), 3);
    form->gridCompare->selectionModel()->clearSelection();
    rest();
    EXPECT_FALSE(form->CurrentNode.isValid());
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(DetailViewsTest, ViewsCloseAndOpenByKind)
{
    // (The made rows have no comparison objects: the displays report that.)
    ASSERT_TRUE(compareSample());
    madeWindow({otView, otTable, otSP, otDiagram, otView});
    form->Options = options;
    form->CompareDisplay = compareDisplay;
    for (int r : {0, 1, 2, 3, 4}) {
        select(form->gridCompare, r);
        rest();
    }
    EXPECT_EQ(trace, (QStringList{"ShowDefinitionCompare", "CloseDefinitionCompare", "ShowTableCompare",
                                  "CloseTableCompare", "ShowDefinitionCompare", "CloseDefinitionCompare",
                                  "ShowDiagramCompare", "CloseDiagramCompare", "ShowDefinitionCompare"}));
}

TEST_F(DetailViewsTest, DisplayPageRoutesByModeAndKindAndIsSilentWithoutARow)
{
    DisplayPage(0, page.get());
    ASSERT_TRUE(compareSample());
    TfCompareResults *window = showSampleRow(QStringLiteral("Sales overview"), otDiagram);
    ASSERT_TRUE(window);
    trace.clear();
    DisplayPage(0, page.get());
    EXPECT_EQ(trace, QStringList{"ShowDiagramComparePage"});
    EXPECT_EQ(DiagramCompareForm()->parentWidget(), page.get());
    // Giving the focus back rebuilds the row shown.
    const int shownRow = window->CurrentNode.row();
    trace.clear();
    FocusCompareResults();
    EXPECT_EQ(trace, QStringList{"ShowDiagramCompare"});
    EXPECT_EQ(window->CurrentNode.row(), shownRow);
    window->gridCompare->selectionModel()->clearSelection();
    rest();
    trace.clear();
    DisplayPage(0, page.get());
    EXPECT_TRUE(trace.isEmpty());

    // One database: the definition view's page.
    ISchema *schema = road->LoadA->Schema().get();
    ShowStructureResults(hosts, events->asEvents(), options.get(), schema, 1);
    window = CompareResultsForm();
    const int row = rowOf(window->structureModel, QStringLiteral("RecentOrders"), otView);
    ASSERT_GE(row, 0);
    select(window->gridStructure, row);
    rest();
    trace.clear();
    DisplayPage(0, page.get());
    EXPECT_EQ(trace, QStringList{"ShowDefinitionPage"});
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// ---- Two-database views -----------------------------------------------------------------

TEST_F(DetailViewsTest, ChangedProcedureComparisonAndAFailingDisplay)
{
    ASSERT_TRUE(compareSample());
    ASSERT_TRUE(showSampleRow(QStringLiteral("GetCustomerOrders"), otSP));
    TfDefinitionCompare *view = DefinitionCompareForm();
    ASSERT_TRUE(view);
    EXPECT_EQ(tabs().value(tabs().size() - 1), QStringLiteral("\"Procedure Comparison\""));
    EXPECT_FALSE(view->defCompare->LeftText().isEmpty());
    EXPECT_NE(view->defCompare->LeftText(), view->defCompare->RightText());
    EXPECT_FALSE(view->defCompare->DiffList().isEmpty());
    EXPECT_TRUE(view->lObjectNameA->text().contains(QStringLiteral("GetCustomerOrders")));
    EXPECT_EQ(view->parentWidget(), page.get());
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("definitioncompare"));

    // Options that cannot be read: every switch on, and a report.
    TfCompareResults *shownWindow = CompareResultsForm();
    const auto procedure = shownWindow->compareModel->Item(shownWindow->CurrentNode.row()).query<ICompareItem>();
    const auto unread = CoOptions::Create();
    view->defCompare->SetIgnoreSpaces(false);
    ShowDefinitionCompare(events->asEvents(), unread.get(), QStringLiteral("A"), QStringLiteral("B"), procedure.get(),
                          shownWindow->CompareDisplay.get(), nullptr);
    EXPECT_TRUE(view->defCompare->IgnoreCase());
    EXPECT_TRUE(view->defCompare->IgnoreSpaces());
    EXPECT_TRUE(view->defCompare->IgnoreTabs());
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("ErrorDetails(Error Definition Comparison Details - options: ")));
    EXPECT_TRUE(errors()[0].endsWith(QStringLiteral(", -200)")));
    EXPECT_FALSE(view->defCompare->LeftText().isEmpty());
    events->clearLog();

    // A display that fails leaves neither the old texts nor the old names.
    auto broken = CoCompareItem::Create<ICompareItem>();
    broken->Initialise();
    broken->SetObjectType(otSP);
    const int captions = tabs().size();
    ShowDefinitionCompare(events->asEvents(), options.get(), QStringLiteral("A.x"), QStringLiteral("B.x"),
                          broken.get(), CompareResultsForm()->CompareDisplay.get(), nullptr);
    EXPECT_TRUE(view->defCompare->LeftText().isEmpty());
    EXPECT_TRUE(view->defCompare->RightText().isEmpty());
    EXPECT_EQ(view->lObjectNameA->text(), QStringLiteral("A.x"));
    EXPECT_EQ(tabs().size(), captions);
    // (The display reports its own failure.)
    EXPECT_EQ(errors().size(), 1);
    events->clearLog();

    // The database's own row takes its texts from the database properties.
    TfCompareResults *window = CompareResultsForm();
    const int dbRow = [&] {
        for (int r = 0; r < window->compareModel->rowCount(); ++r)
            if (window->compareModel->Integer(r, "ObjectType") == otDB)
                return r;
        return -1;
    }();
    ASSERT_GE(dbRow, 0);
    select(window->gridCompare, dbRow);
    rest();
    QString a, b;
    const auto dbItem = window->compareModel->Item(dbRow).query<ICompareItem>();
    ASSERT_TRUE(window->CompareDisplay->DisplayDatabaseProperties(
        dbItem->CompareObject().query<IComparisonList>().get(), a, b));
    EXPECT_EQ(view->defCompare->LeftText(), definitions::splitLines(a));
    EXPECT_EQ(tabs().last(), QLatin1Char('"') + ObjectTypeName(otDB) + QStringLiteral(" Comparison\""));

    // Closing withdraws the caption; closing again sends nothing.
    CloseDefinitionCompare();
    EXPECT_EQ(tabs().last(), QString());
    const int sent = tabs().size();
    CloseDefinitionCompare();
    CloseDiagramCompare();
    CloseDefinition();
    CloseDiagramDef();
    EXPECT_EQ(tabs().size(), sent);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(DetailViewsTest, DiagramComparisonRowsAndColours)
{
    ASSERT_TRUE(compareSample());
    ASSERT_TRUE(showSampleRow(QStringLiteral("Sales overview"), otDiagram));
    TfDiagramCompare *view = DiagramCompareForm();
    ASSERT_TRUE(view);
    EXPECT_EQ(tabs().last(), QStringLiteral("\"Diagram Comparison\""));
    ASSERT_GT(view->modelA->rowCount(), 0);
    EXPECT_EQ(view->modelA->rowCount(), view->modelB->rowCount());
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("diagramcompare"));

    // Status pictures, and a changed value blue on the left, red on the right.
    EXPECT_EQ(TfDiagramCompare::CalcStatusIndex(0), 50);
    EXPECT_EQ(TfDiagramCompare::CalcStatusIndex(1), 62);
    EXPECT_EQ(TfDiagramCompare::CalcStatusIndex(2), 61);
    EXPECT_EQ(TfDiagramCompare::CalcStatusIndex(3), 63);
    EXPECT_EQ(TfDiagramCompare::CalcStatusIndex(7), 0);
    int changed = -1;
    for (int r = 0; r < view->modelA->rowCount(); ++r)
        if (view->modelA->Integer(r, "Status") == osModified)
            changed = r;
    ASSERT_GE(changed, 0);
    EXPECT_EQ(view->CellTextColour(false, changed, 2, true), QColor(Qt::blue));
    EXPECT_EQ(view->CellTextColour(true, changed, 2, false), QColor(Qt::red));
    EXPECT_EQ(view->CellTextColour(false, changed, 1, true), view->palette().color(QPalette::HighlightedText));
    EXPECT_EQ(view->CellTextColour(false, changed, 1, false), view->palette().color(QPalette::Text));

    // The focus moves the other grid along.
    view->gridProperties2->selectionModel()->setCurrentIndex(view->modelB->index(1, 0),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    EXPECT_EQ(view->gridProperties->currentIndex().row(), 1);

    // A placeholder row: grey unless selected, no picture.
    auto placeholders = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
    placeholders->Initialise(events->asEvents());
    auto empty = CoDiagramItem::Create<IDiagramItem>();
    empty->Initialise();
    empty->SetStatus(osDeleted);
    placeholders->Add(empty.get());
    view->modelA->SetList(placeholders.get());
    EXPECT_EQ(view->CellBackground(false, 0, false), QColor(223, 223, 223));
    EXPECT_EQ(view->CellBackground(false, 0, true), view->palette().color(QPalette::Base));
    EXPECT_FALSE(view->modelA->data(view->modelA->index(0, 0), Qt::DecorationRole).isValid());
    EXPECT_TRUE(view->modelB->data(view->modelB->index(0, 0), Qt::DecorationRole).isValid());

    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

// ---- One-database views -----------------------------------------------------------------

TEST_F(DetailViewsTest, OneDatabaseDefinitionFindAndDiagram)
{
    TfCompareResults *window = sampleStructure();
    ASSERT_TRUE(window);
    const int viewRow = rowOf(window->structureModel, QStringLiteral("RecentOrders"), otView);
    ASSERT_GE(viewRow, 0);
    select(window->gridStructure, viewRow);
    rest();
    DisplayPage(0, page.get());
    tamzo::testing::ProcessEvents();
    TfDefinition *view = DefinitionForm();
    ASSERT_TRUE(view);
    EXPECT_EQ(tabs().last(), QStringLiteral("\"View Definition\""));
    const QString text = view->cDef->text();
    EXPECT_TRUE(text.contains(QStringLiteral("RecentOrders"))) << text.toStdString();
    EXPECT_EQ(view->cDef->mFindNext->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("definition"));

    // Find backward from the end, then Find Next forward.
    const QString word = QStringLiteral("SELECT");
    const int first = text.indexOf(word, 0, Qt::CaseInsensitive);
    ASSERT_GE(first, 0);
    view->cDef->Find1Click();
    EXPECT_FALSE(view->cDef->mFindNext->isEnabled());
    view->cDef->setCursorPosition(view->cDef->lines() - 1, 0);
    view->cDef->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    ASSERT_TRUE(view->cDef->FindDialogFind(word, false));
    EXPECT_TRUE(view->cDef->mFindNext->isEnabled());
    EXPECT_EQ(view->cDef->LastSearch, word);
    int line, index, lineTo, indexTo;
    view->cDef->getSelection(&line, &index, &lineTo, &indexTo);
    // Backward from the end: the last one.
    const int backHit = int(view->cDef->positionFromLineIndex(line, index));
    EXPECT_EQ(backHit, text.lastIndexOf(word, -1, Qt::CaseInsensitive));
    view->cDef->setCursorPosition(0, 0);
    ASSERT_TRUE(view->cDef->FindNext1Click());
    view->cDef->getSelection(&line, &index, &lineTo, &indexTo);
    // Forward from the start: the first one.
    const int nextHit = int(view->cDef->positionFromLineIndex(line, index));
    EXPECT_LE(nextHit, backHit);
    EXPECT_EQ(nextHit, first);
    EXPECT_FALSE(view->cDef->FindDialogFind(QStringLiteral("no such text anywhere"), true));

    // A failing display empties the view and sends no caption.
    const int captions = tabs().size();
    ShowDefinition(events->asEvents(), QStringLiteral("dbo.none"), nullptr, window->Display.get(), otView, nullptr);
    EXPECT_TRUE(view->cDef->text().isEmpty());
    EXPECT_EQ(view->lObjectName->text(), QStringLiteral("dbo.none"));
    EXPECT_EQ(tabs().size(), captions);
    events->clearLog();

    // The diagram: its properties and caption, the definition view closed first.
    const int diagramRow = rowOf(window->structureModel, QStringLiteral("Sales overview"), otDiagram);
    ASSERT_GE(diagramRow, 0);
    trace.clear();
    select(window->gridStructure, diagramRow);
    rest();
    EXPECT_EQ(trace, (QStringList{"CloseDefinition", "ShowDiagramDef"}));
    EXPECT_EQ(tabs(), (QStringList{QString(), QStringLiteral("\"Diagram\"")}));
    DisplayPage(0, page.get());
    tamzo::testing::ProcessEvents();
    TfDiagramDef *diagram = DiagramDefForm();
    ASSERT_TRUE(diagram);
    EXPECT_GT(diagram->model->rowCount(), 0);
    EXPECT_FALSE(diagram->model->Text(0, "PropName").isEmpty());
    EXPECT_EQ(diagram->gridProperties->currentIndex().row(), 0);
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("diagramdef"));
}

// The grids of an object's view copy the selected row, with the
// captions and a flag's picture in words, by Ctrl+C and by the grid's
// context menu.
TEST_F(DetailViewsTest, AnObjectViewsGridCopiesItsRowByKeyAndMenu)
{
    TfCompareResults *window = sampleStructure();
    ASSERT_TRUE(window);
    const int row = rowOf(window->structureModel, QStringLiteral("Customers"), otTable);
    ASSERT_GE(row, 0);
    select(window->gridStructure, row);
    rest();
    TfTableDef *view = TableDefForm();
    ASSERT_TRUE(view);
    DisplayPage(0, page.get());
    tamzo::testing::ProcessEvents();
    QTreeView *grid = view->Grids[0];
    ItemListModel *columns = view->Models[0];
    ASSERT_GT(columns->rowCount(), 1);
    grid->selectionModel()->setCurrentIndex(columns->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->setFocus();
    const QString name = columns->index(1, 1).data().toString();
    ASSERT_FALSE(name.isEmpty());

    const std::function<void()> ways[] = {
        [&] { tamzo::testing::KeyClick(grid, Qt::Key_C, Qt::ControlModifier); },
        [&] {
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                tamzo::testing::SaveScreenshot(page.get(), {menu}, QStringLiteral("tabledef-copy-menu"));
                for (QAction *action : menu->actions())
                    if (action->text() == QStringLiteral("&Copy"))
                        tamzo::testing::MouseClick(menu, menu->actionGeometry(action).center());
            });
            const QPoint at = grid->visualRect(columns->index(1, 1)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &event);
        },
    };
    for (const auto &copy : ways) {
        QApplication::clipboard()->clear();
        copy();
        tamzo::testing::ProcessEvents();
        const QMimeData *copied = QApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        for (const char *format : {"text/csv", "text/html", "text/plain", "text/rtf"})
            EXPECT_TRUE(copied->hasFormat(QLatin1String(format))) << format;
        EXPECT_FALSE(copied->hasFormat(QLatin1String(kVirtualTreeDataMime)));
        const QStringList lines = copied->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << copied->text().toStdString();
        EXPECT_EQ(lines[0].section(QLatin1Char('\t'), 1, 1), columns->headerData(1, Qt::Horizontal, Qt::DisplayRole));
        EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 1, 1), name);
        // The "Nullable" picture in words.
        EXPECT_EQ(lines[1].section(QLatin1Char('\t'), 2, 2),
                  columns->Flag(1, "Nullable") ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(DetailViewsTest, OneDatabaseTableViewPages)
{
    TfCompareResults *window = sampleStructure();
    ASSERT_TRUE(window);
    ISchema *schema = window->SchemaA.get();
    const int row = rowOf(window->structureModel, QStringLiteral("Customers"), otTable);
    ASSERT_GE(row, 0);
    select(window->gridStructure, row);
    rest();
    EXPECT_EQ(shows(), QStringList{"ShowTableDef"});
    EXPECT_EQ(tabs().last(), QStringLiteral("\"Columns\",\"Primary Keys && Indexes\",\"Foreign Keys\",\"Constraints\","
                                            "\"Properties\",\"Permissions\",\"Full-Text Indexes\",\"Script\""));
    TfTableDef *view = TableDefForm();
    ASSERT_TRUE(view);

    // The columns page: read once, the flags as a ticked (36) and an empty
    // box (35).
    DisplayPage(0, page.get());
    tamzo::testing::ProcessEvents();
    ItemListModel *columns = view->Models[0];
    ASSERT_GT(columns->rowCount(), 1);
    const IDisplayList *first = view->Lists[0].get();
    EXPECT_TRUE(view->Pages[0]->isVisible());
    QSet<int> pictures;
    for (int r = 0; r < columns->rowCount(); ++r) {
        EXPECT_EQ(columns->ImageIndex(r, 2), columns->Flag(r, "Nullable") ? 36 : 35);
        EXPECT_TRUE(columns->data(columns->index(r, 2), Qt::DisplayRole).toString().isEmpty());
        pictures << columns->ImageIndex(r, 2);
    }
    EXPECT_EQ(pictures, (QSet<int>{35, 36}));
    EXPECT_EQ(columns->ImageIndex(0, 0), -1);
    EXPECT_EQ(view->Labels[0]->text(), window->structureModel->Text(row, "DisplayName"));
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("tabledef-columns"));
    DisplayPage(1, page.get());
    DisplayPage(0, page.get());
    EXPECT_EQ(view->Lists[0].get(), first);
    EXPECT_TRUE(view->Lists[1]);
    EXPECT_FALSE(view->Lists[2]);

    // The script page is read at every show.
    DisplayPage(7, page.get());
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(view->cDef->text().contains(QStringLiteral("CREATE TABLE")));
    tamzo::testing::SaveScreenshot(page.get(), QStringLiteral("tabledef-script"));
    view->cDef->clear();
    DisplayPage(7, page.get());
    EXPECT_FALSE(view->cDef->text().isEmpty());

    // The same view for the next table, its pages read again.
    const int other = rowOf(window->structureModel, QStringLiteral("Orders"), otTable);
    ASSERT_GE(other, 0);
    select(window->gridStructure, other);
    rest();
    EXPECT_EQ(TableDefForm(), view);
    EXPECT_FALSE(view->Lists[0]);
    EXPECT_EQ(view->Models[0]->rowCount(), 0);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();

    // A failing display leaves its page empty; the others still load.
    ShowTableDef(events->asEvents(), QStringLiteral("dbo.none"), nullptr, window->Display.get(), schema, nullptr);
    DisplayPage(0, page.get());
    EXPECT_EQ(view->Models[0]->rowCount(), 0);
    EXPECT_FALSE(errors().isEmpty());
}

TEST_F(DetailViewsTest, TableViewSortsPosAsTextAndReadsOwnername)
{
    TfTableDef view;
    auto indexes = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
    indexes->Initialise(events->asEvents());
    for (const char *pos : {"2", "10", "1"}) {
        auto item = CoIndexItem::Create<IIndexItem>();
        item->Initialise();
        item->SetIndexName(QStringLiteral("IX") + QLatin1String(pos));
        item->SetPos(QLatin1String(pos));
        indexes->Add(item.get());
    }
    view.Models[1]->SetList(indexes.get());
    view.Models[1]->SortByText(5);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << view.Models[1]->Text(r, "Pos");
    EXPECT_EQ(order, (QStringList{"1", "10", "2"}));
    EXPECT_TRUE(view.Grids[1]->isColumnHidden(5));

    auto properties = com::createObject<IDisplayList>(catalogue::CLASS_DisplayList);
    properties->Initialise(events->asEvents());
    auto property = CoPropertyItem::Create<IPropertyItem>();
    property->Initialise();
    property->SetOwnerName(QStringLiteral("Customers"));
    properties->Add(property.get());
    view.Models[4]->SetList(properties.get());
    EXPECT_EQ(QLatin1String(view.Models[4]->Columns()[0].Key), QLatin1String("Ownername"));
    EXPECT_EQ(view.Models[4]->data(view.Models[4]->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Customers"));
}

// ---- Context menu and data viewing ------------------------------------------------------

namespace {

class PopupMenuTest : public DetailViewsTest
{
protected:
    com::ComPtr<ISchema> side(const char *Name, bool Live)
    {
        auto schema = com::createObject<ISchema>(catalogue::CLASS_SQLSchema);
        schema->SetDisplayName(QString::fromUtf8(Name));
        schema->SetOffline(!Live);
        return schema;
    }

    // The captions of the visible items ("-" a separator; "View Data"
    // followed by its visible entries in brackets).
    static QStringList shown(QMenu *Menu)
    {
        QStringList out;
        for (QAction *action : Menu->actions()) {
            if (!action->isVisible())
                continue;
            if (action->isSeparator())
                out << QStringLiteral("-");
            else if (action->menu())
                out << action->text() + QStringLiteral(" [") + shown(action->menu()).join(QStringLiteral(", ")) +
                           QStringLiteral("]");
            else
                out << action->text();
        }
        return out;
    }
};

TEST_F(PopupMenuTest, ComparisonRowsByStatusKindAndLiveSides)
{
    struct Case
    {
        int status, kind;
        bool liveA, liveB;
        const char *menu;
    } cases[] = {
        {osAdded, otTable, true, true,
         "Drop from B, Create on A, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All, -, "
         "View Data [B [Return All Rows, Return Top...]]"},
        {osAdded, otTable, true, false,
         "Drop from B, Create on A, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All, -"},
        {osDeleted, otView, true, false,
         "Drop from A, Create on B, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All, -, "
         "View Data [A [Return All Rows, Return Top...]]"},
        {osModified, otView, true, false,
         "Update on B, Update on A, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All, -, "
         "View Data [A [Return All Rows, Return Top...]]"},
        {osModified, otTable, true, true,
         "Update on B, Update on A, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All, -, "
         "View Data [A [Return All Rows, Return Top...], B [Return All Rows, Return Top...]]"},
        {osSame, otSP, true, true, "Make B The Same As A, Make A The Same As B, Ignore All"},
        {osColOrderDiffers, otTable, false, true,
         "Make B The Same As A, Make A The Same As B, Ignore All, -, View Data [B [Return All Rows, Return Top...]]"},
        {osModified, otFunction, true, true,
         "Update on B, Update on A, Ignore, -, Make B The Same As A, Make A The Same As B, Ignore All"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        madeWindow({c.kind, c.kind});
        auto item = form->compareModel->Item(0).query<ICompareItem>();
        item->SetStatus(c.status);
        form->SchemaA = side("A", c.liveA);
        form->SchemaB = side("B", c.liveB);
        QMenu *menu = form->gridCompareGetPopupMenu(form->gridCompare, form->compareModel->index(0, 1));
        ASSERT_EQ(menu, form->popup);
        // Every menu ends with the copy of the selected rows.
        EXPECT_EQ(shown(menu).join(QStringLiteral(", ")), QLatin1String(c.menu) + QStringLiteral(", -, &Copy"));
        EXPECT_TRUE(form->PopUpMenuActive);
        EXPECT_EQ(form->FirstSelected(form->gridCompare).row(), 0);
        delete form.data();
    }

    // Two rows selected: only the three bulk commands.
    madeWindow({otTable, otTable});
    form->SchemaA = side("A", true);
    form->SchemaB = side("B", true);
    form->gridCompare->selectAll();
    QMenu *menu = form->gridCompareGetPopupMenu(form->gridCompare, form->compareModel->index(1, 0));
    EXPECT_EQ(shown(menu), (QStringList{"Make B The Same As A", "Make A The Same As B", "Ignore All", "-", "&Copy"}));
    EXPECT_EQ(form->gridCompare->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(PopupMenuTest, OneDatabaseMenuAndTheQuery)
{
    EXPECT_EQ(DataQueryText(QStringLiteral("a]b"), QStringLiteral("t]"), 0), QStringLiteral("SELECT * FROM [a]]b].[t]]]"));
    EXPECT_EQ(DataQueryText(QStringLiteral("dbo"), QStringLiteral("T"), 25),
              QStringLiteral("SELECT TOP 25 * FROM [dbo].[T]"));

    TfCompareResults *window = sampleStructure();
    ASSERT_TRUE(window);
    ISchema *schema = window->SchemaA.get();
    const int table = rowOf(window->structureModel, QStringLiteral("Customers"), otTable);
    ASSERT_GE(table, 0);
    // A snapshot offers no data viewing, only the copy.
    EXPECT_EQ(shown(window->gridStructureGetPopupMenu(window->gridStructure, window->structureModel->index(table, 0))),
              (QStringList{"-", "&Copy"}));

    // A live database: all rows, or the first n once asked.
    schema->SetOffline(false);
    EXPECT_EQ(shown(window->gridStructureGetPopupMenu(window->gridStructure, window->structureModel->index(table, 0))),
              (QStringList{"View Data [Return All Rows, Return Top...]", "-", "&Copy"}));
    QStringList queries;
    resultUnitHooks().DataQuery = [&](com::IDispatch *, const QString &Query) { queries << Query; };
    int answer = 0;
    resultUnitHooks().RecordNumber = [&] { return answer; };
    window->mReturnTop->trigger();
    EXPECT_TRUE(queries.isEmpty());
    answer = 10;
    window->mReturnTop->trigger();
    window->mReturnAll->trigger();
    window->mReturnAllAClick(nullptr);
    const QString owner = window->structureModel->Text(table, "Owner");
    const QString object = QuoteName(owner) + QStringLiteral(".[Customers]");
    EXPECT_EQ(queries, (QStringList{"SELECT TOP 10 * FROM " + object, "SELECT * FROM " + object,
                                    "SELECT * FROM " + object}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(PopupMenuTest, SampleComparisonViewsSideData)
{
    ASSERT_TRUE(compareSample());
    TfCompareResults *window = showSampleRow(QStringLiteral("Customers"), otTable);
    ASSERT_TRUE(window);
    window->SchemaA->SetOffline(false);
    const int row = window->CurrentNode.row();
    QMenu *menu = window->gridCompareGetPopupMenu(window->gridCompare, window->compareModel->index(row, 0));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(window->mDataA->isVisible());
    EXPECT_FALSE(window->mDataB->isVisible());
    QStringList queries;
    resultUnitHooks().DataQuery = [&](com::IDispatch *Load, const QString &Query) {
        EXPECT_TRUE(Load);
        queries << Query;
    };
    window->mReturnAllA->trigger();
    window->mReturnAllRowsB->trigger();
    ASSERT_EQ(queries.size(), 2);
    EXPECT_TRUE(queries[0].startsWith(QStringLiteral("SELECT * FROM [")));
    EXPECT_TRUE(queries[0].endsWith(QStringLiteral(".[Customers]")));
    menu->popup(QPoint(40, 40));
    tamzo::testing::ProcessEvents();
    tamzo::testing::SaveScreenshot(host.get(), QList<QWidget *>{menu}, QStringLiteral("resultsmenu"));
    menu->hide();
    EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

} // namespace

} // namespace
