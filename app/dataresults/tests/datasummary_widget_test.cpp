// The data comparison summary offscreen over the data comparison's own
// items and the data display that fills and changes them: the cells, the
// sort, the clicks and actions, the update filters, the search, the row
// menu and the CSV export, the focus follow into the row viewer and the
// temporary files removed on closing, and the setup of the compared
// tables stored in the project document.

#include "datacmp.h"
#include "datacompareresults.h"
#include "datacomparefixture.h"
#include "datasetup.h"
#include "tablefiles.h"

#include "irowcompare.h"
#include "options.h"
#include "server.h"
#include "sql2008display.h"

#include "dialogservice.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "project/xmlcomponent.h"
#include "project/projectrecords.h"
#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/widgets/widgettestsupport.h"

#include "catalogue/catalogue.h"
#include "com/server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <QSplitter>
#include <QTest>

namespace tamzo::dataresults {
namespace {

using com::ComPtr;
using tamzo::testing::RecordingEvents;

// One row of a test's grid. {"dbo.Mixed", 4, 2, 1, 0, "MI"} has 4 identical, 2 modified, 1 missing
// and no added records, and only its modified and missing records may be updated. The counts and
// letters are set independently, so a test must keep them consistent itself.
struct Table
{
    const char *Name;
    int Identical, Modified, Missing, Added;
    const char *Updateable; // "M", "I", "A" letters
};

// Host callbacks write into the members at the end of the class, so a test fills the comparison
// list, opens the window, drives it through clicks or the free functions, and then reads the
// grid's model or those members. The window, the data display and the row viewer share the one
// dataCompare object.
class DataSummary : public fixtures::DataCompareTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below use events, options and dataCompare,
        // which come from it.
        DataCompareTest::SetUp();
        display = com::makeObject<display::TSQL2008DataCompareDisplay>();
        // The last argument is the same comparison that addTable fills, so the display changes the
        // very items the grid shows.
        display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, dataCompare.get());
        DataSummaryHost host;
        // The three texts are joined with a bar so that one comparison checks them together; with
        // no filter active the result is "||".
        host.ShowFilterState = [this](const QString &Text, const QString &Hint, const QString &Title) {
            status = Text + u'|' + Hint + u'|' + Title;
        };
        host.HideDataPanels = [this](bool) { ++hidden; };
        host.DisplayDirectionInfo = [this] { ++directions; };
        // Returns a copy of the member as it is at the time of the call, so a test that changes
        // filters must call ApplyFilter before the rows react.
        host.UpdateFilters = [this] { return filters; };
        host.ExportDataRows = [this](IOptions *, int Kind, const QString &File) {
            exported << QStringLiteral("%1:%2").arg(Kind).arg(File);
        };
        host.ShowDataBulkExport = [this](QWidget *, IEvents *, IOptions *, IDataCompare *, IDataCompareDisplay *) {
            exported << QStringLiteral("bulk");
        };
        host.SaveToGlobalOptions = [this](IOptions *) { exported << QStringLiteral("saved"); };
        SetDataSummaryHost(host);
        // The dialog service is a singleton, so questions and queued answers left by an earlier
        // test would otherwise show up in this one.
        DialogService::instance().quiet().clear();
    }

    void TearDown() override
    {
        // The window closes first, while events, the display and the host callbacks are still in
        // place. The callbacks capture this fixture and so must be taken out before it is
        // destroyed, and the base fixture goes last because closing still uses events.
        CloseDataSummary(events->asEvents());
        DataCmp::CloseDataDisplay();
        SetDataSummaryHost({});
        display = nullptr;
        DialogService::instance().quiet().clear();
        DataCompareTest::TearDown();
    }

    // Adds one item to the comparison list without opening anything, so it has to run before
    // open() for the row to be there at the start. File may stay empty for tests that need no
    // stored rows. The item is returned for tests that add more to it, such as column lists.
    ComPtr<IDataCompareItem> addTable(const Table &T, const QString &File = QString())
    {
        auto item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(events->asEvents());
        const QString name = QString::fromLatin1(T.Name);
        item->SetDisplayName(name);
        item->SetDisplayNameA(QStringLiteral("A.") + name);
        item->SetDisplayNameB(QStringLiteral("B.") + name);
        item->SetIdenticalCount(T.Identical);
        item->SetModifiedCount(T.Modified);
        item->SetMissingCount(T.Missing);
        item->SetAddedCount(T.Added);
        const QString updateable = QString::fromLatin1(T.Updateable);
        item->SetModifiedUpdateable(updateable.contains(u'M') ? com::WordTrue : com::WordFalse);
        item->SetMissingUpdateable(updateable.contains(u'I') ? com::WordTrue : com::WordFalse);
        item->SetAddedUpdateable(updateable.contains(u'A') ? com::WordTrue : com::WordFalse);
        item->SetDirection(mvSame);
        item->SetFilename(File);
        int index = -1;
        dataCompare->ComparisonList()->Add(item.get(), index);
        return item;
    }

    // The rows open in the order given, so until a header click a row number equals the table's
    // position in the list.
    TfDataCompareResults *show(const std::vector<Table> &Tables)
    {
        for (const Table &t : Tables)
            addTable(t);
        return open();
    }

    // Opens the window over whatever the list holds. The check is an EXPECT because ASSERT macros
    // cannot be used in a function that returns a value, so the result may be null and callers
    // test it themselves.
    TfDataCompareResults *open()
    {
        DataSummaryRequest request;
        request.Events = events->asEvents();
        request.Options = options.get();
        request.DataCompare = dataCompare.get();
        request.DataDisplay = display.get();
        ShowDataSummary(request);
        TfDataCompareResults *form = DataCompareResultsForm();
        EXPECT_NE(form, nullptr);
        if (form)
            form->resize(900, 300);
        return form;
    }

    // Reads each row through the model, including rows the filters hide; visibleNames is the
    // variant that leaves those out.
    QStringList column(TfDataCompareResults *Form, int Column, int Role = Qt::DisplayRole) const
    {
        QStringList out;
        for (int r = 0; r < Form->model->rowCount(); ++r)
            out << Form->model->data(Form->model->index(r, Column), Role).toString();
        return out;
    }

    QStringList names(TfDataCompareResults *Form) const { return column(Form, 0); }

    QStringList visibleNames(TfDataCompareResults *Form) const
    {
        QStringList out;
        for (int r = 0; r < Form->model->rowCount(); ++r)
            if (Form->RowVisible(r))
                out << Form->model->Text(r, "DisplayName");
        return out;
    }

    // Gives the current row of a table, which changes with sorting, or -1 if there is none. The
    // match is case-sensitive, so "dbo.B" and "dbo.b" are told apart.
    int rowOf(TfDataCompareResults *Form, const QString &Name) const { return int(names(Form).indexOf(Name)); }

    // Modified, missing, added update flags and direction of a row.
    QString choices(TfDataCompareResults *Form, int Row) const
    {
        // The item is looked up by its current row. A result of "010 d2" means that only missing
        // records are to be updated and that the direction's numeric value is 2.
        const auto item = Form->RowItem(Row);
        return QStringLiteral("%1%2%3 d%4")
            .arg(item->UpdateModified() ? 1 : 0)
            .arg(item->UpdateMissing() ? 1 : 0)
            .arg(item->UpdateAdded() ? 1 : 0)
            .arg(item->Direction());
    }

    // Collects the first argument of each reported error, so that a failing check can print the
    // texts as well as the fact.
    QStringList errors() const
    {
        QStringList list;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            list << call.args.value(0);
        return list;
    }

    // Counts the row viewer's openings by the tab update event each one sends; clearing the event
    // log sets the count back to zero.
    int viewerOpenings() const { return int(events->callsOf(EventsMember::UpdateRowComparisonTabs).size()); }

    ComPtr<display::TSQL2008DataCompareDisplay> display;
    DataUpdateFilters filters;
    QString status;
    int hidden = 0;
    int directions = 0;
    // One list for three callbacks, so it also shows their order: "kind:file" for a row export,
    // "bulk" for the bulk export and "saved" for storing the options.
    QStringList exported;
};

// The functions here are called freely from outside the window, so each must return quietly when
// none is open, without a status text or a question.
TEST_F(DataSummary, NoWindowNoWork)
{
    // All four start as true so that the false values afterwards prove that SelectedDataCounts
    // wrote to each of them even though it returned false.
    bool a = true, b = true, c = true, d = true;
    EXPECT_FALSE(IsDataSummaryActive());
    EXPECT_FALSE(SelectedDataCounts(a, b, c, d));
    EXPECT_FALSE(a || b || c || d);
    DataMakeBEqualAClick();
    ClearDataSummary();
    ShowFilterD();
    DataExportAllRecords();
    FocusDataCompareResults();
    CloseDataSummary(events->asEvents());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(DialogService::instance().quiet().records().isEmpty());
}

TEST_F(DataSummary, CellsPicturesAndHintsFollowTheFlags)
{
    TfDataCompareResults *form = show({{"dbo.Mixed", 4, 2, 1, 0, "MI"},
                                       {"dbo.Same", 9, 0, 0, 0, ""},
                                       {"dbo.Added", 0, 0, 0, 3, "A"}});
    ASSERT_TRUE(form);
    EXPECT_EQ(names(form), (QStringList{"dbo.Mixed", "dbo.Same", "dbo.Added"}));
    EXPECT_EQ(column(form, 1), (QStringList{"4", "9", "0"}));
    // The switch columns are drawn as pictures and give no text.
    EXPECT_EQ(column(form, 6), (QStringList{"", "", ""}));
    // Joins a row's nine image numbers into one string, so a single comparison also catches a
    // change in a neighbouring column. Columns 0, 1 and 5 have no picture and give -1.
    const auto images = [form](int Row) {
        QStringList out;
        for (int c = 0; c < 9; ++c)
            out << QString::number(form->model->ImageIndex(Row, c));
        return out.join(u' ');
    };
    // Not updateable 68; update flags start off (the engine's choice).
    EXPECT_EQ(images(0), QStringLiteral("-1 -1 35 35 68 -1 35 35 35"));
    // No differences: the switches do not apply.
    EXPECT_EQ(images(1), QStringLiteral("-1 -1 68 68 68 -1 68 68 68"));
    // In row 0 these clicks turn columns 2 and 7 from 35 to 36 and leave column 3 at 35, which
    // shows that each click reaches its own switch only.
    form->ColumnClick(0, 2);
    form->ColumnClick(0, 7);
    form->ColumnClick(2, 3); // missing rows not updateable there
    EXPECT_EQ(images(0), QStringLiteral("-1 -1 36 35 68 -1 35 36 35"));
    EXPECT_EQ(images(2), QStringLiteral("-1 -1 68 68 35 -1 35 35 35"));
    EXPECT_EQ(form->model->data(form->model->index(0, 1), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // Hints: a text that fits shows none; the switch columns say what
    // they do when cut.
    EXPECT_EQ(form->CellHint(0, 0), QString());
    EXPECT_EQ(form->CellHint(0, 6), QStringLiteral("Disable foreign keys on this table while updating data"));
    EXPECT_EQ(form->CellHint(0, 8),
              QStringLiteral("Disable indexes and constraints on this table while updating data"));
    // At 20 pixels the name no longer fits its column, and the hint that was empty a moment ago
    // now gives the full name.
    form->gridCompare->header()->resizeSection(0, 20);
    EXPECT_EQ(form->CellHint(0, 0), QStringLiteral("dbo.Mixed"));
}

TEST_F(DataSummary, EmptyGridLines)
{
    TfDataCompareResults *form = show({});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->EmptyListText(),
              QStringLiteral("No results available. Try refreshing to re-load the data or re-run the data compare wizard."));
    // With no rows there is nothing to focus, so no row viewer is opened.
    EXPECT_EQ(DataCmp::DataDisplay(), nullptr);
    CloseDataSummary(events->asEvents());

    form = show({{"dbo.Same", 2, 0, 0, 0, ""}});
    EXPECT_EQ(form->EmptyListText(), QString());
    // The only table has nothing but identical records, so this filter empties the grid, and the
    // message must now blame the filters and not missing results.
    filters.Same = true;
    // Set back to zero so that only calls made by ApplyFilter below are counted.
    hidden = 0;
    form->ApplyFilter();
    EXPECT_EQ(form->EmptyListText(),
              QStringLiteral("Your filters have hidden all objects - change your filter options to re-display details"));
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(status, QStringLiteral("<b>Filters Active</b>|Exclude only identical records\r\n|Currently Applied Filters"));
}

TEST_F(DataSummary, SortsByEachRuleAndReverses)
{
    TfDataCompareResults *form = show({{"dbo.b", 3, 1, 0, 0, "M"},
                                       {"dbo.B", 1, 5, 0, 0, "M"},
                                       {"dbo.a", 2, 0, 0, 0, ""}});
    ASSERT_TRUE(form);
    form->HeaderClick(0);
    // Case-insensitive first; names equal but for case by exact comparison.
    const QStringList ascending = names(form);
    // Ignoring case, "dbo.a" comes before the other two, which are equal. The exact comparison
    // then puts "dbo.B" ahead of "dbo.b", because a capital B has the lower character code.
    EXPECT_EQ(ascending.first(), QStringLiteral("dbo.a"));
    EXPECT_EQ(ascending.mid(1), (QStringList{"dbo.B", "dbo.b"}));
    form->HeaderClick(0);
    // A second click on the same header reverses the whole order, including the pair that differs
    // only by case.
    EXPECT_EQ(names(form), (QStringList{ascending[2], ascending[1], ascending[0]}));
    // A row hidden by the filters stays hidden after the sort.
    filters.Same = true;
    form->ApplyFilter();
    form->HeaderClick(1);
    // The identical counts 1, 2, 3 belong to dbo.B, dbo.a and dbo.b. The hidden dbo.a is sorted
    // along with the others into the middle row, and its hidden state has to move with it.
    EXPECT_EQ(column(form, 1), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(visibleNames(form), (QStringList{"dbo.B", "dbo.b"}));
    // Booleans: a true first sorts after a false.
    form->ColumnClick(rowOf(form, "dbo.B"), 7);
    // CompareItems takes positions in the order the tables were added, not sorted rows: 0 is
    // dbo.b, 1 is dbo.B and 2 is dbo.a. Only dbo.B has the switch on, so 1 against 0 gives 1, the
    // reverse gives -1, and 0 against 2 is a tie.
    EXPECT_EQ(form->model->CompareItems(1, 0, 7), 1);
    EXPECT_EQ(form->model->CompareItems(0, 1, 7), -1);
    EXPECT_EQ(form->model->CompareItems(0, 2, 7), 0);
    // The switch columns take no header clicks.
    const QStringList before = names(form);
    form->HeaderClick(7);
    EXPECT_EQ(names(form), before);
    // The ignored click also leaves the remembered sort column at 1, from the last header that was
    // accepted.
    EXPECT_EQ(form->model->SortColumn(), 1);
}

TEST_F(DataSummary, ClicksAndActionsGoThroughTheDisplay)
{
    TfDataCompareResults *form = show({{"dbo.T", 1, 2, 3, 4, "MIA"}, {"dbo.U", 1, 2, 0, 0, "M"}});
    ASSERT_TRUE(form);
    form->SelectRow(0);
    const QString start = choices(form, 0);
    for (int c : {0, 1, 5})
        form->ColumnClick(0, c);
    // The name, identical count and action columns hold no switch, so clicking them changes no
    // choice and reports no direction.
    EXPECT_EQ(choices(form, 0), start);
    EXPECT_EQ(directions, 0);
    form->ColumnClick(0, 3);
    // Column 3 is the missing count, so the middle of the three flags goes on while the other two
    // stay off.
    EXPECT_EQ(choices(form, 0).left(3), QStringLiteral("010"));
    EXPECT_EQ(directions, 1);

    // From here to the check for 9, nine action functions are called and each must report the
    // direction exactly once.
    directions = 0;
    DataUpdateRightClick();
    EXPECT_EQ(form->RowItem(0)->Direction(), int(mvRight));
    EXPECT_EQ(form->model->Text(0, "ActionDetails"), QStringLiteral("Update B.dbo.T"));
    DataUpdateLeftClick();
    EXPECT_EQ(form->model->Text(0, "ActionDetails"), QStringLiteral("Update A.dbo.T"));
    DataUpdateIgnoreClick();
    EXPECT_EQ(form->RowItem(0)->Direction(), int(mvIgnore));
    DataMakeBEqualAClick();
    // Making B equal to A changes both rows, not just the selected one, and switches on only what
    // a table allows: all three kinds for dbo.T, but modified alone for dbo.U.
    EXPECT_EQ(choices(form, 0), QStringLiteral("111 d2"));
    EXPECT_EQ(choices(form, 1), QStringLiteral("100 d2"));
    DataIgnoreMissingClick();
    EXPECT_EQ(choices(form, 0).left(3), QStringLiteral("101"));
    DataIgnoreModifiedClick();
    DataIgnoreAddedClick();
    EXPECT_EQ(choices(form, 0).left(3), QStringLiteral("000"));
    DataMakeAEqualBClick();
    EXPECT_EQ(choices(form, 1), QStringLiteral("100 d1"));
    DataIgnoreAllClick();
    EXPECT_EQ(choices(form, 0), QStringLiteral("000 d3"));
    EXPECT_EQ(directions, 9);

    // The row menu's ignore switches every kind off first.
    DataMakeBEqualAClick();
    // The action just before has switched all three kinds on again, so the zeros below are the
    // work of this menu entry.
    form->mIgnore->trigger();
    EXPECT_EQ(choices(form, 0), QStringLiteral("000 d3"));

    // SelectAll only on visible rows; kinds not updateable stay off.
    filters.Missing = true; // hides dbo.T
    form->ApplyFilter();
    EXPECT_EQ(visibleNames(form), QStringList{"dbo.U"});
    // dbo.T allows every kind but is hidden, so its flags must stay at 000, while the visible
    // dbo.U gets only its modified flag.
    form->SelectAll(true);
    EXPECT_EQ(choices(form, rowOf(form, "dbo.U")).left(3), QStringLiteral("100"));
    EXPECT_EQ(choices(form, rowOf(form, "dbo.T")).left(3), QStringLiteral("000"));
    form->SelectAll(false);
    EXPECT_EQ(choices(form, rowOf(form, "dbo.U")).left(3), QStringLiteral("000"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(DataSummary, UpdateFiltersHideByKind)
{
    TfDataCompareResults *form = show({{"dbo.Same", 5, 0, 0, 0, ""},
                                       {"dbo.Modified", 5, 2, 0, 0, "M"},
                                       {"dbo.Missing", 0, 0, 2, 0, "I"},
                                       {"dbo.Empty", 0, 0, 0, 0, ""}});
    ASSERT_TRUE(form);
    // The positional values of Filters end with modified and then identical; the first two,
    // missing and added, are only set together here. What is the filter text the window should
    // build, one line for each active filter.
    const struct
    {
        DataUpdateFilters Filters;
        QStringList Visible;
        QString What;
    } cases[] = {
        {{}, {"dbo.Same", "dbo.Modified", "dbo.Missing", "dbo.Empty"}, ""},
        {{false, false, false, true}, {"dbo.Modified", "dbo.Missing"}, "Exclude only identical records\r\n"},
        {{false, false, true, false}, {"dbo.Same", "dbo.Missing", "dbo.Empty"},
         "Exclude records that contain modified records\r\n"},
        {{true, true, false, false}, {"dbo.Same", "dbo.Modified", "dbo.Empty"},
         "Exclude records that contain missing records\r\nExclude records that contain added records\r\n"},
    };
    // The cases run on one open window, so each also checks that rows hidden by the case before
    // come back. dbo.Empty goes away with the identical filter, as a table without any records has
    // no differences either.
    for (const auto &c : cases) {
        filters = c.Filters;
        form->ApplyFilter();
        EXPECT_EQ(visibleNames(form), c.Visible) << c.What.toStdString();
        EXPECT_EQ(form->WhatFilter, c.What);
        EXPECT_EQ(form->FilterActive, !c.What.isEmpty());
        EXPECT_EQ(status, c.What.isEmpty() ? QStringLiteral("||")
                                           : QStringLiteral("<b>Filters Active</b>|") + c.What +
                                                 QStringLiteral("|Currently Applied Filters"));
        // The first visible row is selected.
        EXPECT_EQ(form->model->Text(form->SelectedRow(), "DisplayName"), c.Visible.first());
    }
}

TEST_F(DataSummary, SearchDataVisitsEveryRowOnce)
{
    TfDataCompareResults *form = show({{"dbo.orders", 1, 0, 0, 0, ""},
                                       {"sales.dbo_orders", 1, 0, 0, 0, ""},
                                       {"plainorders", 1, 0, 0, 0, ""},
                                       {"dbo.Hidden", 1, 1, 0, 0, "M"}});
    ASSERT_TRUE(form);
    filters.Modified = true;
    form->ApplyFilter();
    ASSERT_FALSE(form->RowVisible(3));
    // Reads the grid's current row, which is where SearchData starts from and where it puts its
    // result.
    const auto focused = [form] { return form->model->Text(form->gridCompare->currentIndex().row(), "DisplayName"); };

    // From the row after the focused one; no wrap past the last.
    form->SelectRow(0);
    // The focused dbo.orders would match too, but the search begins one row further down and so
    // finds the second row. The capitals show that case is ignored.
    EXPECT_TRUE(form->SearchData(QStringLiteral("ORD"), false));
    EXPECT_EQ(focused(), QStringLiteral("sales.dbo_orders"));
    EXPECT_TRUE(form->SearchData(QStringLiteral("ord"), false));
    EXPECT_EQ(focused(), QStringLiteral("plainorders"));
    EXPECT_FALSE(form->SearchData(QStringLiteral("ord"), false));
    // Hidden rows are visited; from the last row the search starts again.
    EXPECT_TRUE(form->SearchData(QStringLiteral("hidden"), false));
    EXPECT_EQ(focused(), QStringLiteral("dbo.Hidden"));
    EXPECT_TRUE(form->SearchData(QStringLiteral("orders"), false));
    EXPECT_EQ(focused(), QStringLiteral("dbo.orders"));

    // IgnoreOwner: the name after its first "."; a name without one whole.
    form->SelectRow(3);
    // From the last row the search starts at the top and compares "orders", "dbo_orders",
    // "plainorders" and "Hidden". None holds "dbo.", because the owner and its point are cut off
    // first.
    EXPECT_FALSE(form->SearchData(QStringLiteral("dbo."), true));
    // The last row is selected again so that the next search also covers the whole list from the
    // top.
    form->SelectRow(3);
    EXPECT_TRUE(form->SearchData(QStringLiteral("dbo_"), true));
    EXPECT_EQ(focused(), QStringLiteral("sales.dbo_orders"));
    EXPECT_TRUE(form->SearchData(QStringLiteral("plain"), true));
    EXPECT_EQ(focused(), QStringLiteral("plainorders"));

    // The main window's data find box goes through the result views.
    DataSummaryViews views;
    EXPECT_TRUE(views.IsDataSummaryActive());
    // Without this the search would start below the row found last and, since it does not wrap
    // there, would miss the second row.
    form->SelectRow(3);
    EXPECT_TRUE(views.SearchData(QStringLiteral("dbo_"), true));
    EXPECT_EQ(focused(), QStringLiteral("sales.dbo_orders"));

    // Incremental search: a prefix of the whole name.
    EXPECT_EQ(form->IncrementalSearch(0, QStringLiteral("DBO.O")), 0);
    // Two tables contain "orders", but none begins with it, so the incremental search finds
    // nothing. The label still shows the text that was typed.
    EXPECT_EQ(form->IncrementalSearch(0, QStringLiteral("orders")), -1);
    EXPECT_EQ(form->lSearch->text(), QStringLiteral("Searching for: orders"));
}

TEST_F(DataSummary, RowMenuAndCsvExport)
{
    TfDataCompareResults *form = show({{"dbo.None", 0, 0, 0, 0, ""},
                                       {"dbo.Same", 3, 0, 0, 0, ""},
                                       {"dbo/Odd:Name*", 1, 2, 0, 0, "M"}});
    ASSERT_TRUE(form);
    // A table with no records at all gets no menu. One with only identical records gets the menu,
    // but without the update and ignore entries.
    EXPECT_FALSE(form->PreparePopup(0));
    ASSERT_TRUE(form->PreparePopup(1));
    EXPECT_FALSE(form->mUpdateRight->isVisible());
    EXPECT_FALSE(form->mIgnore->isVisible());
    ASSERT_TRUE(form->PreparePopup(2));
    // Preparing the menu also selects its row, and the export further down relies on that to act
    // on this table.
    EXPECT_EQ(form->SelectedRow(), 2);
    EXPECT_TRUE(form->mUpdateRight->isVisible());
    EXPECT_EQ(form->mUpdateRight->text(), QStringLiteral("Update B.dbo/Odd:Name*"));
    EXPECT_EQ(form->mUpdateLeft->text(), QStringLiteral("Update A.dbo/Odd:Name*"));
    EXPECT_TRUE(form->mModifiedRecords->isEnabled());
    // Each export entry depends on its own count: this table has 2 modified records but no missing
    // or added ones.
    EXPECT_FALSE(form->mMissingRecords->isEnabled());
    EXPECT_FALSE(form->mAddedRecords->isEnabled());
    EXPECT_TRUE(form->mAllRecords->isEnabled());

    // In the table's name the slash becomes a hyphen, while the colon and the asterisk are
    // dropped. The folder is kept as given.
    EXPECT_EQ(TfDataCompareResults::ProposedCsvName(QStringLiteral("/docs/"), QStringLiteral("dbo/Odd:Name*")),
              QStringLiteral("/docs/dbo-OddName.csv"));

    // The question, then the row viewer's export of the kind.
    DialogService::instance().quiet().clear();
    QTemporaryDir dir;
    // Queues the answer to the next save question, so the export runs on without a real dialog.
    DialogService::instance().quiet().queueSaveFile(dir.filePath(QStringLiteral("out.csv")));
    DataExportModifiedRecords();
    const auto &asked = DialogService::instance().quiet().records();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Request.Title, QStringLiteral("Save CSV File to Disk"));
    EXPECT_TRUE(asked[0].Request.Content.endsWith(QStringLiteral("dbo-OddName.csv"))) << asked[0].Request.Content.toStdString();
    // The folder of the chosen file is kept in the options.
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), dir.path());
    // Modified records are exported as kind 0, to the file that was chosen and not to the proposed
    // name.
    EXPECT_EQ(exported, QStringList{QStringLiteral("0:") + dir.filePath(QStringLiteral("out.csv"))});
    // Cancelled: nothing is written; without a row viewer neither.
    exported.clear();
    // No answer is queued for this call, which counts as cancelling the question.
    DataExportAllRecords();
    // The second attempt does get a file name, so it is the closed row viewer that keeps the
    // export from running.
    DataCmp::CloseDataDisplay();
    DialogService::instance().quiet().queueSaveFile(dir.filePath(QStringLiteral("out.csv")));
    DataExportAllRecords();
    EXPECT_TRUE(exported.isEmpty());
    DataExportBulkExport();
    // The bulk export works without a row viewer, and the options are saved after it.
    EXPECT_EQ(exported, (QStringList{"bulk", "saved"}));
}

TEST_F(DataSummary, FocusFollowsAfterTheFocusRestsAndFilesGoOnClose)
{
    // The record statuses must agree with the counts given below. In {0, 1, 3, 4} there is one
    // identical and one missing record, and 3 with 4 is one modified record; {2, 2} is two added
    // ones. These objects own the temporary folders, so they have to outlive the window.
    fixtures::TableFiles first({0, 1, 3, 4}), second({2, 2}), third({0});
    addTable({"dbo.First", 1, 1, 1, 0, "MI"}, first.name);
    addTable({"dbo.Second", 0, 0, 0, 2, "A"}, second.name);
    addTable({"dbo.Third", 1, 0, 0, 0, ""}, third.name);
    QFile::remove(indexFileNameOf(third.name)); // a missing one is skipped
    TfDataCompareResults *form = open();
    ASSERT_TRUE(form);
    form->show();
    ASSERT_NE(DataCmp::DataDisplay(), nullptr);
    // Opening the window loads the first table's rows at once, without waiting for the focus
    // delay.
    EXPECT_EQ(DataCmp::DataDisplay()->FileName(), first.name);

    // Several focus changes within the delay: one opening, the last table.
    events->clearLog();
    form->gridCompare->setCurrentIndex(form->model->index(1, 0));
    form->gridCompare->setCurrentIndex(form->model->index(2, 0));
    form->gridCompare->setCurrentIndex(form->model->index(1, 0));
    // No events are processed between the three focus changes and this check, so the delayed
    // opening cannot have happened yet.
    EXPECT_EQ(viewerOpenings(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewerOpenings() > 0; }, 2000));
    // Waits for twice the delay after the first opening, so that a wrongly queued second one would
    // have time to arrive and be counted.
    QTest::qWait(TfDataCompareResults::FocusDelay * 2);
    EXPECT_EQ(viewerOpenings(), 1);
    EXPECT_EQ(DataCmp::DataDisplay()->FileName(), second.name);

    // No visible selection closes the viewer.
    form->gridCompare->clearSelection();
    // Called directly, so the check that follows does not depend on the focus delay.
    form->ChangeDataCompareFocus();
    EXPECT_EQ(DataCmp::DataDisplay(), nullptr);

    CloseDataSummary(events->asEvents());
    EXPECT_FALSE(IsDataSummaryActive());
    // Closing removes the data and index files of every table, not only of those that were viewed.
    // The third table was never opened, and its index file was already gone.
    for (const auto *files : {&first, &second, &third}) {
        EXPECT_FALSE(QFile::exists(files->name));
        EXPECT_FALSE(QFile::exists(indexFileNameOf(files->name)));
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(DataSummary, ClearingKeepsTheWindowAndAFailedRefreshChangesNothing)
{
    fixtures::TableFiles files({0, 1});
    addTable({"dbo.T", 1, 0, 1, 0, "I"}, files.name);
    TfDataCompareResults *form = open();
    ASSERT_TRUE(form);
    // The comparison list cannot be tested without schemas: nothing runs.
    form->RefreshData();
    EXPECT_EQ(form->model->rowCount(), 1);
    // No progress event means that the refresh stopped before starting any work, so the row from
    // before is still in the grid.
    EXPECT_TRUE(events->callsOf(EventsMember::ShowProgress).empty());
    // Unlike closing, clearing keeps the window open, but it still empties the grid, closes the
    // row viewer and deletes the tables' files.
    ClearDataSummary();
    EXPECT_TRUE(IsDataSummaryActive());
    EXPECT_EQ(form->model->rowCount(), 0);
    EXPECT_FALSE(QFile::exists(files.name));
    EXPECT_EQ(DataCmp::DataDisplay(), nullptr);
}

TEST_F(DataSummary, Screenshot)
{
    // Ten statuses make eight records: four 0s, one 1, one 2 and two pairs of 3 and 4. These are
    // the 4 identical, 1 missing, 1 added and 2 modified records passed to addTable.
    fixtures::TableFiles orders({0, 1, 3, 4, 0, 2, 3, 4, 0, 0});
    fixtures::TableFiles lines({0, 0, 2});
    const auto ordersItem = addTable({"dbo.Orders", 4, 2, 1, 1, "MIA"}, orders.name);
    // The second pair has different names on its two sides, so the picture covers a column mapped
    // to one with another name.
    for (const auto &[a, b] : {std::pair{"OrderId", "OrderId"}, {"Customer", "CustomerName"}}) {
        const auto column = [this](const char *Name) {
            const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
            c->Initialise(events->asEvents());
            c->SetColName(QString::fromLatin1(Name));
            return c;
        };
        const ComPtr<IColumnListItem> pair = CoColumnListItem::Create<IColumnListItem>();
        pair->Initialise();
        pair->SetLeftColumn(column(a).get());
        pair->SetRightColumn(column(b).get());
        ordersItem->SelectCols()->Add(pair.get());
    }
    addTable({"dbo.OrderLines", 2, 0, 0, 1, "A"}, lines.name);
    addTable({"dbo.Customers", 12, 0, 0, 0, ""});
    addTable({"sales.Regions", 3, 1, 0, 0, "M"});
    QSplitter window(Qt::Vertical);
    window.resize(900, 520);
    // A widget created with a splitter as its parent becomes one of its panes, so the order of
    // creation puts top above bottom.
    QWidget *top = new QWidget(&window);
    top->setLayout(new QVBoxLayout);
    top->layout()->setContentsMargins(0, 0, 0, 0);
    QWidget *bottom = new QWidget(&window);
    bottom->setLayout(new QVBoxLayout);
    bottom->layout()->setContentsMargins(0, 0, 0, 0);
    // Changes only this field of the installed host, so the callbacks from SetUp stay in force.
    DataSummaryHostOf().Data = top;
    // Built here and not through open() because the row viewer has to go into the bottom pane.
    DataSummaryRequest request;
    request.Events = events->asEvents();
    request.Options = options.get();
    request.DataCompare = dataCompare.get();
    request.DataDisplay = display.get();
    request.BottomPanel = bottom;
    ShowDataSummary(request);
    TfDataCompareResults *form = DataCompareResultsForm();
    ASSERT_TRUE(form);
    DataMakeBEqualAClick();
    window.show();
    ASSERT_NE(DataCmp::DataDisplay(), nullptr);
    EXPECT_EQ(DataCmp::DataDisplay()->parentWidget(), bottom);
    tamzo::testing::SaveScreenshot(&window, QStringLiteral("datasummary"));
    // Closes while the splitter and its panes still exist, since the row viewer is a child of the
    // bottom one.
    CloseDataSummary(events->asEvents());
    EXPECT_FALSE(QFile::exists(orders.name));
}

// ---- The project's data comparison setup ----

// The summary's fixture with compared tables that name both sides and
// carry column lists.
class DataSetupTest : public DataSummary
{
protected:
    ComPtr<ITable> table(const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = CoSQLTable::Create<ITable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetOwner(Owner);
        t->SetName(Name);
        return t;
    }

    // Puts the same column object on both sides of each pair, as these tests look only at how the
    // names are stored.
    void addColumns(IColumnList *List, const QStringList &Names)
    {
        for (const QString &name : Names) {
            const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
            c->Initialise(events->asEvents());
            c->SetColName(name);
            const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
            pair->SetLeftColumn(c.get());
            pair->SetRightColumn(c.get());
            List->Add(pair.get());
        }
    }

    // The owner is dbo on the left and sales on the right, so a mix-up of the two sides shows in
    // the stored names. An empty IndexName leaves the table without a chosen key index.
    ComPtr<IDataCompareItem> addNamedTable(const QString &Name, const QString &IndexName)
    {
        auto item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(events->asEvents());
        item->SetDisplayName(Name);
        item->SetLeftItem(table(QStringLiteral("dbo"), Name).get());
        item->SetRightItem(table(QStringLiteral("sales"), Name).get());
        item->SetIndexName(IndexName);
        int index = -1;
        dataCompare->ComparisonList()->Add(item.get(), index);
        return item;
    }

};

TEST_F(DataSetupTest, OneEntryPerTableWithQuotedColumns)
{
    const auto orders = addNamedTable(QStringLiteral("Orders"), QStringLiteral("PK_Orders"));
    // The comma and the quotes in the second name are the two characters that could break a
    // comma-separated list.
    addColumns(orders->SelectCols().get(), {QStringLiteral("Id"), QStringLiteral("Name, \"full\"")});
    addColumns(orders->CompareCols().get(), {QStringLiteral("Name, \"full\"")});
    orders->SetFilterA(QStringLiteral("Id > 1"));
    orders->SetInsertAll(com::WordTrue);
    orders->SetModifiedUpdateable(com::WordTrue);
    orders->SetUpdateModified(com::WordTrue);
    orders->SetDirection(mvLeft);
    orders->SetDisableTriggers(com::WordTrue);
    const auto lines = addNamedTable(QStringLiteral("Lines"), QString());
    dataCompare->SetSaveIdentical(com::WordFalse);
    options->DataCompareOptions()->SetDisableForeignKeys(com::WordFalse);

    TXMLComponent document;
    // The setup is gathered from the compared items, the options and the display, and then written
    // into the document.
    ASSERT_TRUE(StoreDataSetup(document, events->asEvents(), options.get(), dataCompare.get(), display.get()));
    TData *record = nullptr;
    ASSERT_TRUE(document.GetRowComparison(record));
    // This is the direction of the whole comparison. It is B although the first table's own
    // direction is stored as A further down.
    EXPECT_EQ(record->Direction, QStringLiteral("B"));
    EXPECT_TRUE(record->SelectAll);
    EXPECT_FALSE(record->StoreIdentical);
    EXPECT_FALSE(record->DisableForeignKeys);
    ASSERT_EQ(record->Selected.size(), 2u);

    const TSelectedData &first = *record->Selected[0];
    EXPECT_EQ(first.LeftItemName, QStringLiteral("dbo.Orders"));
    EXPECT_EQ(first.RightItemName, QStringLiteral("sales.Orders"));
    EXPECT_EQ(first.Key, QStringLiteral("PK_Orders"));
    // Each name is put in quotes and a quote inside it is doubled, so Name, "full" ends in three
    // quotes: two for its own and one that closes the entry. Reading the text back must give the
    // two original names.
    EXPECT_EQ(first.SelectedColumns, QStringLiteral("\"Id\",\"Name, \"\"full\"\"\""));
    EXPECT_EQ(CommaTextToList(first.SelectedColumns),
              (QStringList{QStringLiteral("Id"), QStringLiteral("Name, \"full\"")}));
    EXPECT_EQ(CommaTextToList(first.Columns), QStringList{QStringLiteral("Name, \"full\"")});
    EXPECT_EQ(first.FilterA, QStringLiteral("Id > 1"));
    EXPECT_TRUE(first.InsertAll);
    EXPECT_TRUE(first.UpdateModified);
    // Update is set for this table, which has its modified records switched on, and stays false
    // for the second one, where nothing is switched on.
    EXPECT_TRUE(first.Update);
    EXPECT_EQ(first.Direction, QStringLiteral("A"));
    EXPECT_TRUE(first.DisableTriggers);

    const TSelectedData &second = *record->Selected[1];
    EXPECT_EQ(second.LeftItemName, QStringLiteral("dbo.Lines"));
    // With no index name, the key columns' display text is stored instead.
    EXPECT_EQ(second.Key, lines->DisplayKeyCols());
    EXPECT_EQ(second.Columns, QString());
    EXPECT_FALSE(second.Update);
    EXPECT_EQ(second.Direction, QStringLiteral("B"));
}

TEST_F(DataSetupTest, AFailedFillKeepsTheOldEntries)
{
    TXMLComponent document;
    // The old comparison has direction A, while a successful store in the test above writes B, so
    // the last check would notice a partly replaced record.
    document.AddRowComparison(true, true, true, true, QString(), QString(), QStringLiteral("A"), false, false, false,
                              false, false, false, 0);
    document.AddDataItem(QStringLiteral("dbo.Old"), QStringLiteral("dbo.Old"), true, QString(), QString(), QString(),
                         true, false, QString(), QString(), QStringLiteral("B"), false, false, false, false, false,
                         false, false);
    // The display is set up again as in SetUp but with no comparison as its last argument, which
    // makes the fill fail.
    display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr);

    EXPECT_FALSE(StoreDataSetup(document, events->asEvents(), options.get(), dataCompare.get(), display.get()));
    TData *record = nullptr;
    ASSERT_TRUE(document.GetRowComparison(record));
    // The old entry is still there alone, so the stored entries must not be cleared before the
    // fill has succeeded.
    ASSERT_EQ(record->Selected.size(), 1u);
    EXPECT_EQ(record->Selected[0]->LeftItemName, QStringLiteral("dbo.Old"));
    EXPECT_EQ(record->Direction, QStringLiteral("A"));
}

} // namespace
} // namespace tamzo::dataresults
