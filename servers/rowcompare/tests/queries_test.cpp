// The item's queries and record sets, driven through two 2005 loaders over
// the recorded-result data source: the statements each side sends, in
// order and to the character, the ORDER BY and WHERE rules, the
// no-time-out marker, the field types, and that side B is never attempted
// after side A failed.

#include "itemtestsupport.h"

#include "tamzoconstants.h"

namespace tamzo::rowcompare::testing {

namespace {

using data::fixtureField;

const QString selectList =
    "SELECT [Id], [Line], CAST([Amount] AS varchar(30)) as [tamzo_Amount], [Note]\r\n";

QString countStatement(const QString &owner, const QString &filter = QString())
{
    return "SELECT Count(*) AS Records FROM [" + owner + "].[Orders] WITH (NOLOCK)\r\n" +
           (filter.isEmpty() ? QString() : "WHERE " + filter);
}

QString selectStatement(const QString &owner, const QString &filter = QString(), bool ordered = true)
{
    return selectList + "FROM [" + owner + "].[Orders] WITH (NOLOCK)\r\n" +
           (filter.isEmpty() ? QString() : "WHERE " + filter + "\r\n") +
           (ordered ? QStringLiteral("ORDER BY [Id], [Line]") : QString());
}

class QueryTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        defineItem(item.get());
    }

    void recordCount(const QString &statement, int rows)
    {
        source->addResult(statement, data::Recordset({fixtureField("Records", data::adInteger)}, {{rows}}));
    }

    // Rows of a select; side B's fields have other types than side A's, so
    // that every field type says where it came from.
    void recordRows(const QString &statement, bool sideB)
    {
        source->addResult(statement,
                          data::Recordset({fixtureField("Id", sideB ? data::adBigInt : data::adInteger),
                                           fixtureField("Line", sideB ? data::adInteger : data::adSmallInt),
                                           fixtureField("tamzo_Amount", data::adVarChar),
                                           fixtureField("Note", sideB ? data::adWChar : data::adVarWChar)},
                                          {{1, 1, "1.50", "a"}, {1, 2, "2.00", data::Value()}}));
    }

    // The statement entries of the log, each with its time-out.
    QStringList statements() const { return source->statements(); }
    int timeoutOf(const QString &statement) const
    {
        for (const data::FixtureLogEntry &e : source->log())
            if (e.kind == data::FixtureLogEntry::Statement && e.text == statement)
                return e.timeout;
        return -2;
    }

    // Field types of a column list, in order.
    static QList<int> fieldTypes(IColumnList *list)
    {
        QList<int> out;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            out << entry.query<IColumnListItem>()->FieldType();
        }
        return out;
    }
};

// The run's order: both counts, then both data queries; then names and
// types, rows, and the close.
TEST_F(QueryTest, CountsComeBeforeTheDataQueriesAndFieldTypesFollowTheSelectList)
{
    recordCount(countStatement("dbo"), 2);
    recordCount(countStatement("sales"), 3);
    recordRows(selectStatement("dbo"), false);
    recordRows(selectStatement("sales"), true);

    ASSERT_TRUE(item->LoadRecordCounts(loaderA.get(), loaderB.get()));
    EXPECT_EQ(item->RecordCountA(), 2);
    EXPECT_EQ(item->RecordCountB(), 3);
    ASSERT_TRUE(item->LoadRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_EQ(statements(), (QStringList{countStatement("dbo"), countStatement("sales"), selectStatement("dbo"),
                                         selectStatement("sales")}));
    EXPECT_NE(timeoutOf(selectStatement("dbo")), 0);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("dbo.Orders"));

    QVariant fieldsA = "stale";
    QVariant fieldsB;
    QString fieldList = "kept";
    ASSERT_TRUE(item->LoadColumnNames(loaderA.get(), loaderB.get(), fieldsA, fieldsB, fieldList));
    EXPECT_EQ(fieldsA.toList(), (QVariantList{"Id", "Line", "tamzo_Amount", "Note"}));
    EXPECT_EQ(fieldsB.toList(), fieldsA.toList());
    EXPECT_EQ(fieldList, QStringLiteral("kept"));
    // The select pairs carry side B's types; key and compare pairs the type
    // of the select pair they point to.
    EXPECT_EQ(fieldTypes(item->SelectCols().get()),
              (QList<int>{data::adBigInt, data::adInteger, data::adVarChar, data::adWChar}));
    EXPECT_EQ(describe(item->KeyCols().get()), (QStringList{"Id@0", "Line@1"}));
    EXPECT_EQ(fieldTypes(item->KeyCols().get()), (QList<int>{data::adBigInt, data::adInteger}));
    EXPECT_EQ(describe(item->CompareCols().get()), (QStringList{"Amount@2", "Note@3"}));
    EXPECT_EQ(fieldTypes(item->CompareCols().get()), (QList<int>{data::adVarChar, data::adWChar}));

    QVariant records;
    ASSERT_TRUE(item->GetRecords(loaderB.get(), QVariantList{"Line", "Note"}, records));
    EXPECT_EQ(records.toList().value(1).toList(), QVariantList{QStringLiteral("a")});
    ASSERT_TRUE(item->CloseRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(statements().size(), 4); // nothing more was sent
}

// Which side is sorted, and where the filters go.
TEST_F(QueryTest, OrderAndFilterLinesOfEachSide)
{
    const struct
    {
        int rowsA;
        int rowsB;
        const char *filterA;
        const char *filterB;
        bool orderedA;
        bool orderedB;
    } rows[] = {
        {0, 0, "", "", true, true},
        {2000000, 0, "", "", false, true},
        {1000000, 0, "", "", true, true},
        {1000001, 1, "", "", true, true},
        {0, 2000000, "", "", true, false},
        {2000000, 2000000, "", "", true, true},
        {5, 5, "", "Amount > 10", true, true},
        {5, 5, "Note = N'x'", "", true, true},
    };
    for (const auto &row : rows) {
        item->SetRecordCountA(row.rowsA);
        item->SetRecordCountB(row.rowsB);
        item->SetFilterA(row.filterA);
        item->SetFilterB(row.filterB);
        QString a;
        QString b;
        ASSERT_TRUE(item->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
        EXPECT_EQ(a, selectStatement("dbo", row.filterA, row.orderedA)) << row.rowsA << "/" << row.rowsB;
        EXPECT_EQ(b, selectStatement("sales", row.filterB, row.orderedB)) << row.rowsA << "/" << row.rowsB;
    }

    // The count statement's WHERE line has no line end.
    item->SetFilterA(QString());
    item->SetFilterB("Amount > 10");
    recordCount(countStatement("dbo"), 4);
    recordCount(countStatement("sales", "Amount > 10"), 1);
    ASSERT_TRUE(item->LoadRecordCounts(loaderA.get(), loaderB.get()));
    EXPECT_EQ(statements(), (QStringList{"SELECT Count(*) AS Records FROM [dbo].[Orders] WITH (NOLOCK)\r\n",
                                         "SELECT Count(*) AS Records FROM [sales].[Orders] WITH (NOLOCK)\r\n"
                                         "WHERE Amount > 10"}));
    EXPECT_EQ(item->RecordCountB(), 1);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(QueryTest, NoSelectedColumnsIsSaidInIntErrorMsg)
{
    const ComPtr<IDataCompareItem> empty = newItem();
    empty->SetLeftItem(left.get());
    empty->SetRightItem(right.get());
    QString a = "stale";
    QString b = "stale";
    EXPECT_FALSE(empty->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
    EXPECT_EQ(empty->IntErrorMsg(), QStringLiteral("The Source Query has no selected columns."));
    EXPECT_EQ(a, QString());
    EXPECT_EQ(b, QString());
    EXPECT_TRUE(reports().isEmpty());

    // Without a table, or without a loader, the failure is the item's own.
    empty->SetLeftItem(nullptr);
    ASSERT_TRUE(empty->CopySelectColumns(pairs({"Id"}).get()));
    EXPECT_FALSE(empty->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
    EXPECT_FALSE(empty->CreateSelectQuery(nullptr, loaderB.get(), a, b));
    EXPECT_EQ(reports(), (QStringList{"0|Error in CreateSelectQuery: Table not assigned",
                                      "0|Error in CreateSelectQuery: Loader not assigned"}));
}

// A side of more than a million rows opens without a time-out: the loader
// gets the display name with "--" in front, and the item's name is as
// before afterwards, also when the open fails.
TEST_F(QueryTest, LargeSideOpensWithoutTimeOut)
{
    item->SetRecordCountA(2000000);
    item->SetRecordCountB(5);
    recordRows(selectStatement("dbo"), false);
    recordRows(selectStatement("sales"), true);
    ASSERT_TRUE(item->LoadRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_EQ(timeoutOf(selectStatement("dbo")), 0);
    EXPECT_NE(timeoutOf(selectStatement("sales")), 0);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("dbo.Orders"));

    item->SetRecordCountA(5);
    item->SetRecordCountB(2000000);
    source->addError(selectStatement("sales"), 1205, "Transaction was deadlocked.");
    source->clearLog();
    EXPECT_FALSE(item->LoadRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_EQ(timeoutOf(selectStatement("sales")), 0);
    EXPECT_EQ(item->DisplayName(), QStringLiteral("dbo.Orders"));
    // The loader names the table without the marker.
    EXPECT_EQ(reports(), QStringList{"-15|Data Query Failure##The SQL query for dbo.Orders has unexpectedly failed, "
                                     "the data compare cannot continue.|SQL: " +
                                     selectStatement("sales") + "\r\n\r\nError: Transaction was deadlocked."});
}

// Every operation over both sides stops at a failure of side A.
TEST_F(QueryTest, SideBIsNeverAttemptedAfterSideAFails)
{
    // A count that raises is shown in a dialog; the old count stays.
    item->SetRecordCountA(42);
    source->addError(countStatement("dbo"), 208, "Invalid object name 'dbo.Orders'.");
    EXPECT_FALSE(item->LoadRecordCounts(loaderA.get(), loaderB.get()));
    EXPECT_EQ(statements(), QStringList{countStatement("dbo")});
    EXPECT_EQ(item->RecordCountA(), 42);
    EXPECT_EQ(events->callTexts(),
              QStringList{"ShowRespMsgDialog(Record count detection, Cannot determine the record for [dbo].[Orders], "
                          "Invalid object name 'dbo.Orders'., , , , Ok, 2, 0)"});

    // A data query that cannot open: no statement for side B.
    source->clearLog();
    events->clearLog();
    source->addError(selectStatement("dbo"), 207, "Invalid column name 'Note'.");
    EXPECT_FALSE(item->LoadRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_EQ(statements(), QStringList{selectStatement("dbo")});
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-15|Table Structure Unexpectedly Changed##"));

    // A column that side A's loader refuses: side B's statement is not built.
    events->clearLog();
    const ComPtr<IDataCompareItem> bad = newItem();
    bad->SetLeftItem(left.get());
    bad->SetRightItem(right.get());
    const ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
    pair->Initialise();
    pair->SetLeftColumn(newColumn("Price", "decimal", "max").get());
    pair->SetRightColumn(columnOf(right.get(), "Amount").get());
    const ComPtr<IColumnList> list = CoColumnList::Create();
    list->Initialise(events->asEvents());
    list->Add(pair.get());
    ASSERT_TRUE(bad->CopySelectColumns(list.get()));
    QString a;
    QString b = "stale";
    EXPECT_FALSE(bad->CreateSelectQuery(loaderA.get(), loaderB.get(), a, b));
    EXPECT_EQ(b, QString());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-150|Error in AddColumnToQuery: "));
    EXPECT_EQ(bad->IntErrorMsg(), QString());
}

TEST_F(QueryTest, SideBStaysOpenWhenSideACannotClose)
{
    recordRows(selectStatement("dbo"), false);
    recordRows(selectStatement("sales"), true);
    ASSERT_TRUE(item->LoadRecordSets(loaderA.get(), loaderB.get()));

    // Names of side A cannot be read: side B's are not asked for.
    const ComPtr<IDataCompareItem> unopened = newItem();
    defineItem(unopened.get());
    ASSERT_TRUE(loaderA->CloseDataQuery());
    QVariant fieldsA;
    QVariant fieldsB = "untouched";
    QString fieldList;
    EXPECT_FALSE(unopened->LoadColumnNames(loaderA.get(), loaderB.get(), fieldsA, fieldsB, fieldList));
    EXPECT_EQ(fieldsB, QVariant("untouched"));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-150|Error in LoadDataColumnNames: ")) << reports()[0].toStdString();

    // Side A's loader has lost its query object: side B's query stays open.
    events->clearLog();
    loaderA->Initialise(nullptr, nullptr);
    EXPECT_FALSE(item->CloseRecordSets(loaderA.get(), loaderB.get()));
    EXPECT_EQ(reports(), QStringList{"-150|Q not assigned 5"});
    QVariant records;
    EXPECT_TRUE(item->GetRecords(loaderB.get(), QVariantList{"Id"}, records));
    EXPECT_EQ(records.toList().value(0).toList(), QVariantList{qlonglong(1)});

    // A loader that answers false for its count reports itself; no dialog.
    events->clearLog();
    EXPECT_FALSE(item->LoadRecordCounts(loaderA.get(), loaderB.get()));
    EXPECT_EQ(reports(), QStringList{"-150|Q not assigned 3"});
    EXPECT_EQ(events->count(EventsMember::ShowRespMsgDialog), 0);

    events->clearLog();
    EXPECT_FALSE(item->GetRecords(nullptr, QVariantList{"Id"}, records));
    EXPECT_FALSE(item->CloseRecordSets(loaderB.get(), nullptr));
    EXPECT_EQ(reports(), (QStringList{"0|Error in GetRecords: Loader not assigned",
                                      "0|Error in CloseRecordSets: Loader not assigned"}));
}

} // namespace

} // namespace tamzo::rowcompare::testing
