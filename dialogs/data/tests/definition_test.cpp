// The data comparison definition over loader doubles: the unattended
// comparison's stops, the filter check's statements, the building of the
// engine's new list and the wizard's Compare.

#include "definitiontestsupport.h"

#include "events/ievents.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo::datatest {
namespace {

// Reports are compared as one text, code and message joined by a bar, so a change of wording in
// the definition fails these tests.
const QString kKeyMissing = QStringLiteral(
    "0|Comparison Key Missing: [main].[nokey] requires a comparison key, normally a primary key which is missing in "
    "this case.");
const QString kNothingLeft = QStringLiteral(
    "-11|Data Comparison Error##The compare process previously had a selection of tables and these tables are no "
    "longer available. There is nothing to compare.");

// Fixture with a recording loader for each side. Both write to one shared log and start their
// lines with A or B, so a test can check the calls of one side as well as the order across both.
class DoublesTest : public DefinitionTest
{
protected:
    // The base part must run first, since events and options are used here. Tests with a case
    // table call SetUp and TearDown themselves for each case, on top of gtest's own calls, so both
    // have to bear being run repeatedly. Anything arranged on the doubles before such a call is
    // lost, because the loaders are made anew.
    void SetUp() override
    {
        DefinitionTest::SetUp();
        log = std::make_shared<QStringList>();
        loaderA = ComPtr<RecordingLoader>(new RecordingLoader(QStringLiteral("A"), log));
        loaderB = ComPtr<RecordingLoader>(new RecordingLoader(QStringLiteral("B"), log));
        for (RecordingLoader *loader : {loaderA.get(), loaderB.get()}) {
            loader->Initialise(events->asEvents(), options.get());
            loader->SetServerType(stSQLServer2005);
        }
        engine = newEngine(loaderA.get(), loaderB.get());
    }

    // Runs the whole unattended comparison in one call. Tests that need to look in between use
    // definition() and go through its steps one by one.
    bool execute()
    {
        return dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                             loaderA.get(), loaderB.get());
    }
    std::unique_ptr<dialogs::DataCompareDefinition> definition()
    {
        return std::make_unique<dialogs::DataCompareDefinition>(events->asEvents(), options.get(), engine.get(),
                                                                 display.get(), loaderA.get(), loaderB.get());
    }
    // Every connection opened was closed again.
    void expectClosed() const
    {
        // Only the numbers are compared, so a side that was never opened passes with 0 and 0. On
        // failure the whole log is printed.
        for (const QString &side : {QStringLiteral("A"), QStringLiteral("B")})
            EXPECT_EQ(log->count(side + QStringLiteral(" OpenConnection")),
                      log->count(side + QStringLiteral(" CloseConnection")))
                << side.toStdString() << ": " << log->join(u'\n').toStdString();
    }

    // Shared with the loaders, which write to the same list the tests read.
    std::shared_ptr<QStringList> log;
    ComPtr<RecordingLoader> loaderA, loaderB;
    ComPtr<IDataCompare> engine;
};

WizardTable withoutKey()
{
    WizardTable shape;
    shape.name = QStringLiteral("nokey");
    shape.key.clear();
    return shape;
}

// ---- the unattended comparison: where it stops --------------------------------------

struct StopCase
{
    const char *name;
    QList<WizardTable> tables;
    // Runs after the tables are offered and just before the comparison, to switch on the failure
    // the case is about.
    std::function<void(DisplayDouble &, RecordingLoader &, RecordingLoader &)> arrange;
    QStringList reports;    // "code|text"; a text ending in "..." is a prefix
    bool opensConnections;  // whether any connection was opened
};

// Each case must return false with exactly the listed reports, close what it opened and leave both
// engine lists empty, however far it got.
TEST_F(DoublesTest, TheUnattendedComparisonStopsWithTheReportOfTheFailedCheck)
{
    WizardTable badFilterB;
    badFilterB.filterB = QStringLiteral("nope = 1");
    WizardTable keyNotAnIndex;
    // The type promises an index while the object below is a constraint, so copying the key fails
    // with an exception instead of an ordinary check.
    keyNotAnIndex.keyType = 2; // an index key, but a constraint chosen
    {
        const ComPtr<IConstraint> constraint = CoSQLConstraint::Create<IConstraint>();
        constraint->SetConstraintName(QStringLiteral("PK_orders"));
        keyNotAnIndex.keyObject = com::queryAs<com::IDispatch>(constraint.get());
    }
    auto none = [](DisplayDouble &, RecordingLoader &, RecordingLoader &) {};
    // The first stops come before any connection is made. The two badFilterB cases use the same
    // table: failing on "nope" hits the filter check, the first statement containing the filter,
    // while failing on "ORDER BY" lets that pass and hits the later trial query. The display and
    // connection failures add no report here, so their lists are empty.
    const QList<StopCase> cases{
        {"a selected table without a key", {WizardTable{}, withoutKey()}, none, {kKeyMissing}, false},
        {"no table selected", {[] { WizardTable s; s.selected = false; return s; }()}, none, {kNothingLeft}, false},
        {"no table at all", {}, none, {kNothingLeft}, false},
        {"the display cannot list the tables", {WizardTable{}},
         [](DisplayDouble &d, RecordingLoader &, RecordingLoader &) { d.loads = false; }, {}, false},
        {"the display cannot update the items", {WizardTable{}},
         [](DisplayDouble &d, RecordingLoader &, RecordingLoader &) { d.updates = false; }, {}, false},
        {"side B cannot connect", {WizardTable{}},
         [](DisplayDouble &, RecordingLoader &, RecordingLoader &b) { b.opens = false; }, {}, true},
        {"a bad filter on side B", {badFilterB},
         [](DisplayDouble &, RecordingLoader &, RecordingLoader &b) { b.failWhen = QStringLiteral("nope"); },
         {QStringLiteral("100|Error in Filter B|Invalid column name 'nope'.")}, true},
        // The filter check passes, side A's trial run too; side B's fails.
        {"side B's trial query fails", {badFilterB},
         [](DisplayDouble &, RecordingLoader &, RecordingLoader &b) { b.failWhen = QStringLiteral("ORDER BY"); },
         {QStringLiteral("-15|Data Query Failure##The data cannot be retrieved for orders. Please ensure you can "
                         "access this table from other sources. To compare data you may need to deselect this "
                         "table.|Invalid column name 'nope'.")},
         true},
        {"an exception while the key is copied", {keyNotAnIndex}, none,
         {QStringLiteral("0|Error in CheckComparisonItems: (9) ...")}, true},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        offer(c.tables);
        c.arrange(*display, *loaderA, *loaderB);
        EXPECT_FALSE(execute());
        const QStringList got = reports();
        // This must be an ASSERT: the loop below reads both lists by the same index and would run
        // past the end of the shorter one.
        ASSERT_EQ(got.size(), c.reports.size()) << got.join(u'\n').toStdString();
        for (int i = 0; i < got.size(); ++i) {
            // Cutting the three dots leaves the prefix to look for. For "(9) ..." everything up to
            // and including the blank after "(9)" must match, and the rest of the exception's text
            // is free.
            if (c.reports[i].endsWith(QLatin1String("...")))
                EXPECT_TRUE(got[i].startsWith(c.reports[i].chopped(3))) << got[i].toStdString();
            else
                EXPECT_EQ(got[i], c.reports[i]);
        }
        // The loaders log every connection, so a case that stops early must leave the log
        // completely empty.
        EXPECT_EQ(!log->isEmpty(), c.opensConnections) << log->join(u'\n').toStdString();
        expectClosed();
        // Neither the list being built nor the current one may keep an item from a stopped run,
        // even when the failure comes as late as the trial query.
        EXPECT_EQ(engine->NewComparisonList()->Count(), 0);
        EXPECT_EQ(engine->ComparisonList()->Count(), 0);
        // The definition let go of its list.
        ASSERT_TRUE(display->lastList);
        EXPECT_EQ(display->lastList->Count(), 0);
        TearDown();
    }
}

// ---- the filter check ---------------------------------------------------------------

struct FilterCase
{
    const char *name;
    int serverType; // side A's
    QStringList statements;
};

// Side A is named by the table's owner and side B by its right owner, both with the same table
// name. Only names are quoted; the filter goes in exactly as the user wrote it.
TEST_F(DoublesTest, TheFilterCheckNamesBothSidesTablesAndKeepsTheFilterAsWritten)
{
    WizardTable shape;
    // The "]" inside the names shows the doubling: ma]in becomes [ma]]in]. The filter also holds a
    // "]", which must stay single because it belongs to the user's text.
    shape.owner = QStringLiteral("ma]in");
    shape.rightOwner = QStringLiteral("sales");
    shape.name = QStringLiteral("ord]ers");
    shape.filterA = QStringLiteral("txt <> ']'");
    shape.filterB = QStringLiteral("id > 0");
    const QList<FilterCase> cases{
        {"brackets: each name quoted, a \"]\" doubled", stSQLServer2005,
         {QStringLiteral("A CheckDataQuery(Select Count(*) From [ma]]in].[ord]]ers] Where txt <> ']')"),
          QStringLiteral("B CheckDataQuery(Select Count(*) From [sales].[ord]]ers] Where id > 0)")}},
        {"no brackets (MySQL): the names as they are", stMySQL,
         {QStringLiteral("A CheckDataQuery(Select Count(*) From ma]in.ord]ers Where txt <> ']')"),
          QStringLiteral("B CheckDataQuery(Select Count(*) From sales.ord]ers Where id > 0)")}},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Only side A's type changes; side B keeps the SQL Server type from SetUp. In the MySQL
        // case both statements lose their brackets, so side A's type decides the quoting for both.
        loaderA->SetServerType(c.serverType);
        offer({shape});
        const auto definition = this->definition();
        ASSERT_TRUE(definition->LoadItems(false));
        // Both outputs start with values that success must overwrite. Left unset by the check, 7
        // and "x" would show up in the two comparisons below.
        int index = 7;
        QString side = QStringLiteral("x");
        EXPECT_TRUE(definition->CheckComparisonFilters(definition->grid.get(), index, side));
        EXPECT_EQ(index, -1);
        EXPECT_EQ(side, QString());
        EXPECT_EQ(log->filter(QStringLiteral("CheckDataQuery")), c.statements);
        // The connection must be open before the first statement is sent.
        EXPECT_EQ(log->first(), QStringLiteral("A OpenConnection"));
        expectClosed();
        TearDown();
    }
}

TEST_F(DoublesTest, AFailedFilterNamesItsItemAndSide)
{
    WizardTable plain, filtered;
    plain.name = QStringLiteral("first");
    filtered.name = QStringLiteral("second");
    filtered.filterA = QStringLiteral("id > 0");
    filtered.filterB = QStringLiteral("nope = 1");
    // Only side B fails, so the item's filter on side A passes first and the report has to name B.
    loaderB->failWhen = QStringLiteral("nope");
    offer({plain, filtered});
    const auto definition = this->definition();
    ASSERT_TRUE(definition->LoadItems(false));
    int index = -1;
    QString side;
    EXPECT_FALSE(definition->CheckComparisonFilters(definition->grid.get(), index, side));
    // The index counts from 0 and covers all rows, including "first", which has no filter to
    // check.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(side, QStringLiteral("B"));
    EXPECT_EQ(reports(), QStringList{QStringLiteral("100|Error in Filter B|Invalid column name 'nope'.")});
    expectClosed();
}

// ---- the engine's new list ----------------------------------------------------------

TEST_F(DoublesTest, TheNewListIsClearedAfterAFailedQueryAndKeptAfterAFailedCopy)
{
    WizardTable good, failingQuery, failingCopy;
    failingQuery.name = QStringLiteral("bad");
    // The filter is what brings on a trial query. The "good" table has none, so it goes into the
    // list without one and the failure belongs to this table alone.
    failingQuery.filterA = QStringLiteral("id > 0");
    failingCopy.name = QStringLiteral("nocolumns");
    // An item never initialised has no column lists: copying its columns fails.
    failingCopy.initialised = false;
    struct Case
    {
        const char *name;
        WizardTable second;
        // After a failed query the list is emptied, so "good" goes too and 0 are left. After a
        // failed copy "good" stays, 1 is left, and no report is made. A caller must therefore go
        // by the success flag and not by the list's count.
        int left; // items in the new list afterwards
        int reports;
    };
    for (const Case &c : {Case{"query", failingQuery, 0, 1}, Case{"copy", failingCopy, 1, 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        loaderA->failWhen = QStringLiteral("ORDER BY");
        offer({good, c.second});
        const auto definition = this->definition();
        ASSERT_TRUE(definition->LoadItems(false));
        // Starts as the opposite of the expected result, so a check that never sets it fails the
        // test.
        bool success = true;
        definition->CheckComparisonItems(definition->grid.get(), success);
        EXPECT_FALSE(success);
        EXPECT_EQ(engine->NewComparisonList()->Count(), c.left);
        EXPECT_EQ(reports().size(), c.reports) << reports().join(u'\n').toStdString();
        expectClosed();
        TearDown();
    }
}

TEST_F(DoublesTest, EachSelectedTableBecomesAnItemOfTheNewList)
{
    // The unselected table sits in the middle, so the new list's index 1 must be "filtered" and
    // not "skipped".
    WizardTable keyed, skipped, filtered;
    keyed.name = QStringLiteral("keyed");
    skipped.name = QStringLiteral("skipped");
    skipped.selected = false;
    filtered.name = QStringLiteral("filtered");
    filtered.owner = QStringLiteral("dbo");
    filtered.rightOwner = QStringLiteral("sales");
    filtered.filterA = QStringLiteral("id > 1");
    filtered.filterB = QStringLiteral("id > 2");
    filtered.insertAll = true;
    offer({keyed, skipped, filtered});
    const auto definition = this->definition();
    ASSERT_TRUE(definition->LoadItems(false));
    EXPECT_EQ(definition->NumTablesSelected(), 2);
    bool success = false;
    // Builds the new list from the grid's ticked rows; the filter check is a separate call and has
    // not run here.
    definition->CheckComparisonItems(definition->grid.get(), success);
    ASSERT_TRUE(success) << reports().join(u'\n').toStdString();
    const ComPtr<IComparisonList> list = engine->NewComparisonList();
    ASSERT_EQ(list->Count(), 2);
    ComPtr<com::IDispatch> entry;
    list->GetItem(1, entry);
    const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("dbo.filtered"));
    // The two sides keep their own owners, while the display name is made with the left one.
    EXPECT_EQ(item->LeftItem()->Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(item->RightItem()->Owner(), QStringLiteral("sales"));
    // Key columns are shown in brackets, even a single one.
    EXPECT_EQ(item->DisplayKeyCols(), QStringLiteral("[id]"));
    EXPECT_EQ(item->FilterA(), QStringLiteral("id > 1"));
    EXPECT_EQ(item->FilterB(), QStringLiteral("id > 2"));
    EXPECT_TRUE(item->InsertAll());
    EXPECT_TRUE(item->AllColumnsSelected());
    EXPECT_EQ(item->DatabaseType(), 0);
    // Both sides' select queries had a trial run.
    EXPECT_EQ(log->filter(QStringLiteral("CheckDataQuery")).size(), 2);
    expectClosed();
}

struct KeyCase
{
    const char *name;
    int keyType;
    // The name expected on the finished item; it stays empty for the user's own columns, which
    // have no index or constraint behind them.
    QString indexName;
};

TEST_F(DoublesTest, TheKeyIsTheChosenIndexOrConstraintOrTheUsersColumns)
{
    const QList<KeyCase> cases{
        {"the user's key columns", 0, QString()},
        {"a key constraint", 1, QStringLiteral("PK_orders")},
        {"an index", 2, QStringLiteral("IX_orders")},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        WizardTable shape;
        // The default shape brings a key of its own. Cleared, it can't supply "[id]" in place of
        // the key object, and the test would fail if the object were ignored.
        shape.key.clear(); // only the chosen key object gives the columns
        shape.keyType = c.keyType;
        const ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create<ISQLConstraintCol>();
        column->SetColName(QStringLiteral("id"));
        int index = 0;
        // Type and object have to agree: 1 goes with a constraint, 2 with an index. A mismatch
        // raises while the key is copied.
        if (c.keyType == 1) {
            const ComPtr<IConstraint> constraint = CoSQLConstraint::Create<IConstraint>();
            constraint->SetConstraintName(c.indexName);
            constraint->Columns()->Add(column.get(), index);
            shape.keyObject = com::queryAs<com::IDispatch>(constraint.get());
        } else if (c.keyType == 2) {
            const ComPtr<IIndex> keyIndex = CoSQLIndex::Create<IIndex>();
            keyIndex->SetIndexName(c.indexName);
            keyIndex->Columns()->Add(column.get(), index);
            shape.keyObject = com::queryAs<com::IDispatch>(keyIndex.get());
        } else {
            // Type 0 has no key object, so the columns come from the shape's own key.
            shape.key = {QStringLiteral("id")};
        }
        offer({shape});
        const auto definition = this->definition();
        ASSERT_TRUE(definition->LoadItems(false));
        bool success = false;
        definition->CheckComparisonItems(definition->grid.get(), success);
        ASSERT_TRUE(success) << reports().join(u'\n').toStdString();
        ComPtr<com::IDispatch> entry;
        engine->NewComparisonList()->GetItem(0, entry);
        const ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
        ASSERT_TRUE(item);
        // The chosen key's name is kept whether it is a constraint or an index; the columns come
        // out the same in all three cases.
        EXPECT_EQ(item->IndexName(), c.indexName);
        EXPECT_EQ(item->DisplayKeyCols(), QStringLiteral("[id]"));
        TearDown();
    }
}

TEST_F(DoublesTest, TheDatabaseTypeFollowsSideAsServerType)
{
    const struct
    {
        // The three SQL Server types all map to 0, Oracle to 1 and MySQL to 2.
        int serverType, databaseType;
    } cases[] = {{stSQLServer2005, 0}, {stSQLServer2008, 0}, {stSQLServer, 0}, {stOracle, 1}, {stMySQL, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serverType);
        SetUp();
        loaderA->SetServerType(c.serverType);
        // Side B stays on SQL Server in every case, so an Oracle or MySQL result can only come
        // from side A.
        loaderB->SetServerType(stSQLServer2005);
        offer({WizardTable{}});
        const auto definition = this->definition();
        ASSERT_TRUE(definition->LoadItems(false));
        bool success = false;
        definition->CheckComparisonItems(definition->grid.get(), success);
        ASSERT_TRUE(success);
        ComPtr<com::IDispatch> entry;
        engine->NewComparisonList()->GetItem(0, entry);
        EXPECT_EQ(entry.query<IDataCompareItem>()->DatabaseType(), c.databaseType);
        // Building the list sets the type on the engine as well as on the item, and the two must
        // agree.
        EXPECT_EQ(engine->DatabaseType(), c.databaseType);
        TearDown();
    }
}

// ---- the wizard's Compare -----------------------------------------------------------

TEST_F(DoublesTest, CompareWritesTheSaveFlagsAndAlwaysClosesTheProgressWindow)
{
    // The four window calls to watch for, written as the events double logs them; other logged
    // calls are ignored.
    const QString show = QStringLiteral("ShowProgress()"), close = QStringLiteral("CloseRowComparisonResults()"),
                  display = QStringLiteral("DisplayRowComparisonResults()"), done = QStringLiteral("CloseProgress()");
    struct Case
    {
        const char *name;
        bool resultsWindowGone; // closing the results raises
        bool closes;            // the wizard closes
        QStringList window;
        QString report;         // prefix of the one report ("" none)
    };
    // When closing the old results raises, the comparison is given up before new results are
    // shown, the wizard stays open and one report is made. CloseProgress still comes last,
    // otherwise the progress window would be left standing after the failure.
    const QList<Case> cases{
        {"the comparison runs", false, true, {show, close, display, done}, QString()},
        {"the results window is gone", true, false, {show, close, done},
         QStringLiteral("0|Cannot Run Compare##There is an unexpected problem running the data compare.|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        offer({WizardTable{}});
        const auto definition = this->definition();
        ASSERT_TRUE(definition->LoadItems(true));
        // Mixed values, so that one flag copied to all four would be noticed.
        definition->SaveIdentical = false;
        definition->SaveModified = true;
        definition->SaveMissing = false;
        definition->SaveAdded = true;
        // Loading the items may log calls of its own. Clearing here leaves only what the Compare
        // does.
        events->clearLog();
        if (c.resultsWindowGone)
            events->setFailure(EventsMember::CloseRowComparisonResults, QStringLiteral("gone"));
        EXPECT_EQ(definition->CompareSelected(), c.closes);
        // Checked in the failing case too: the flags have to reach the engine before the results
        // window is closed.
        EXPECT_FALSE(engine->SaveIdentical());
        EXPECT_TRUE(engine->SaveModified());
        EXPECT_FALSE(engine->SaveMissing());
        EXPECT_TRUE(engine->SaveAdded());
        // Keeps the order of the calls, so the comparison checks the sequence and not just that
        // each one happened.
        QStringList window;
        for (const auto &call : events->calls())
            if (QStringList{show, close, display, done}.contains(call.text()))
                window << call.text();
        EXPECT_EQ(window, c.window);
        const QStringList got = reports();
        if (c.report.isEmpty()) {
            // The engine reports what its doubles cannot read; the Compare adds nothing.
            EXPECT_TRUE(got.filter(QStringLiteral("Cannot Run Compare")).isEmpty()) << got.join(u'\n').toStdString();
        } else {
            // An ASSERT again, because the next line reads the first report.
            ASSERT_EQ(got.size(), 1) << got.join(u'\n').toStdString();
            EXPECT_TRUE(got[0].startsWith(c.report)) << got[0].toStdString();
        }
        expectClosed();
        TearDown();
    }
}

// The check needs only the item, so it works without a definition. A null item counts as not being
// a system table, and callers may pass one.
TEST_F(DoublesTest, SystemTablesAreKnownByTheirName)
{
    const ComPtr<IDataWizardItem> user = newTableItem(WizardTable{});
    WizardTable system;
    system.name = QStringLiteral("sysobjects!#");
    const ComPtr<IDataWizardItem> sys = newTableItem(system);
    EXPECT_FALSE(dialogs::DataCompareDefinition::IsSysTable(user.get()));
    EXPECT_TRUE(dialogs::DataCompareDefinition::IsSysTable(sys.get()));
    EXPECT_FALSE(dialogs::DataCompareDefinition::IsSysTable(nullptr));
}

} // namespace
} // namespace tamzo::datatest
