/*
 * Builds a fresh in-process setting for every test: a recorded data source standing in for the
 * database, loaders, options, tables and an item wired to them. SetUp creates these in dependency
 * order and TearDown releases them with the item first and the data source last. The table and
 * column builders supply the model that pairs and defineItem turn into an item definition.
 * describe and reports go the other way, flattening results into strings that a test can compare
 * in one line.
 */
#include "itemtestsupport.h"

#include "server.h"

#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

namespace tamzo::rowcompare::testing {

void ItemTest::SetUpTestSuite()
{
    // GoogleTest runs this once for each suite derived from the fixture, so the function-local
    // static keeps the registration to one run per process. It has to happen before the
    // createObject calls in SetUp.
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(rowCompareClasses());
        return true;
    }();
    (void)registered;
}

ComPtr<ILoad> ItemTest::newLoader(const QString &database)
{
    ComPtr<ILoad> loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    loader->Initialise(events->asEvents(), options.get());
    loader->SetConnectionString(QStringLiteral("Driver={SQL Server Native Client 10.0};Server=MAIN;Database=") +
                                database);
    // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function that
    // returns a value. A failed open is recorded and set-up carries on.
    EXPECT_TRUE(loader->OpenConnection());
    return loader;
}

void ItemTest::SetUp()
{
    source = std::make_shared<data::FixtureSource>();
    // A statement without a recorded result fails the test here, even if the code under test
    // swallows the error.
    source->setUnexpectedQueryHandler(
        [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    // The source must be current before newLoader opens a connection, and events and options must
    // exist before they are handed to the loaders and tables.
    data::DataSource::setCurrent(source);
    events = tamzo::testing::RecordingEvents::create();
    options = com::createObject<IOptions>(catalogue::CLASS_Options);
    ASSERT_TRUE(options->Initialise(events->asEvents()));
    ASSERT_TRUE(options->LoadDefaults());
    loaderA = newLoader(QStringLiteral("SalesA"));
    loaderB = newLoader(QStringLiteral("SalesB"));
    left = newTable(QStringLiteral("dbo"), QStringLiteral("Orders"));
    right = newTable(QStringLiteral("sales"), QStringLiteral("Orders"));
    item = newItem();
    // Tests compare whole logs, so anything logged during set-up is dropped.
    source->clearLog();
    events->clearLog();
}

void ItemTest::TearDown()
{
    item = nullptr;
    // Iterates over addresses so that the members themselves become null. A loader is still null
    // here if an ASSERT ended SetUp early, since TearDown runs even then.
    for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
        if (!*loader)
            continue;
        // The root holds the loader: let both go.
        if (const ComPtr<ISchema> root = (*loader)->Schema())
            root->Initialise(nullptr, nullptr, nullptr);
        (*loader)->Initialise(nullptr, nullptr);
        *loader = nullptr;
    }
    left = nullptr;
    right = nullptr;
    options = nullptr;
    data::DataSource::setCurrent(nullptr);
}

ComPtr<IDataCompareItem> ItemTest::newItem()
{
    ComPtr<IDataCompareItem> made = CoDataCompareItem::Create();
    made->Initialise(events->asEvents());
    return made;
}

void ItemTest::defineItem(IDataCompareItem *Item)
{
    Item->SetDatabaseType(0);
    Item->SetLeftItem(left.get());
    Item->SetRightItem(right.get());
    ASSERT_TRUE(Item->CopySelectColumns(pairs({"Id", "Line", "Amount", "Note"}).get()));
    Item->SetIndexName(QStringLiteral("PK_Orders"));
    ASSERT_TRUE(Item->CopyConstraintColumns(keyColumnsOf(left.get()).get()));
    ASSERT_TRUE(Item->CopyCompareColumns(pairs({"Amount", "Note"}).get()));
    Item->SetDisplayName(QStringLiteral("dbo.Orders"));
}

ComPtr<IColumn> ItemTest::newColumn(const QString &name, const QString &type, const QString &size)
{
    ComPtr<IColumn> column = CoSQLColumn::Create<IColumn>();
    column->Initialise(events->asEvents());
    column->SetColName(name);
    column->SetUDTType(-1);
    column->SetDataType(type);
    column->SetBaseType(type);
    // Size is text, so one argument can hold "18,2" for a decimal or nothing for an int.
    column->SetSize(size);
    return column;
}

ComPtr<ITable> ItemTest::newTable(const QString &owner, const QString &name)
{
    ComPtr<ITable> table = CoSQLTable::Create<ITable>();
    table->Initialise(events->asEvents(), options.get());
    table->SetOwner(owner);
    table->SetName(name);
    int index = 0;
    const struct
    {
        const char *name;
        const char *type;
        const char *size;
    } columns[] = {{"Id", "int", ""},
                   {"Line", "smallint", ""},
                   {"Amount", "decimal", "18,2"},
                   {"Note", "nvarchar", "50"},
                   {"Extra", "int", ""}};
    for (const auto &c : columns)
        table->Columns()->Add(newColumn(c.name, c.type, c.size).get(), index);

    // The key is the table's only index and so sits at position 0, where keyColumnsOf looks for
    // it.
    ComPtr<IIndex> key = CoSQLIndex::Create<IIndex>();
    key->Initialise(events->asEvents());
    key->SetIndexName(QStringLiteral("PK_Orders"));
    key->SetIndexType(itPrimary);
    for (const char *c : {"Id", "Line"}) {
        ComPtr<IConstraintCol> keyColumn = CoSQLConstraintCol::Create<IConstraintCol>();
        keyColumn->Initialise(events->asEvents());
        // The key column is tied to its table column by name alone, so both spellings must match.
        keyColumn->SetColName(c);
        key->Columns()->Add(keyColumn.get(), index);
    }
    table->Indexes()->Add(key.get(), index);
    return table;
}

ComPtr<IColumn> ItemTest::columnOf(ITable *table, const QString &name)
{
    const ComPtr<IPropertyList> columns = table->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        columns->GetItem(i, entry);
        ComPtr<IColumn> column = entry.query<IColumn>();
        if (column && column->ColName() == name)
            return column;
    }
    // The match is case-sensitive. A miss fails the test but still returns null to the caller.
    ADD_FAILURE() << "no column " << name.toStdString();
    return nullptr;
}

ComPtr<IColumnList> ItemTest::pairs(const QStringList &names)
{
    ComPtr<IColumnList> list = CoColumnList::Create();
    list->Initialise(events->asEvents());
    for (const QString &name : names) {
        ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
        pair->Initialise();
        // Both sides are looked up by the same name, so left and right must already be built.
        pair->SetLeftColumn(columnOf(left.get(), name).get());
        pair->SetRightColumn(columnOf(right.get(), name).get());
        list->Add(pair.get());
    }
    return list;
}

ComPtr<IPropertyList> ItemTest::keyColumnsOf(ITable *table)
{
    ComPtr<com::IDispatch> entry;
    table->Indexes()->GetItem(0, entry);
    return entry.query<IIndex>()->Columns();
}

QStringList ItemTest::describe(IColumnList *list)
{
    QStringList out;
    for (int i = 0; i < list->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        list->GetItem(i, entry);
        const ComPtr<IColumnListItem> pair = entry.query<IColumnListItem>();
        const ComPtr<IColumn> column = pair ? pair->LeftColumn().query<IColumn>() : nullptr;
        // A pair without a left column shows as "-" with its index, and an entry that is no pair
        // as "-@-1", so broken lists still print.
        out << (column ? column->ColName() : QStringLiteral("-")) + u'@' +
                   QString::number(pair ? pair->FieldIndex() : -1);
    }
    return out;
}

QStringList ItemTest::reports() const
{
    QStringList out;
    // The event carries the text first and the code second; they are swapped here, giving for
    // example "0|Error in GetRecords: Loader not assigned".
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        out << call.args.value(1) + u'|' + call.args.value(0);
    return out;
}

} // namespace tamzo::rowcompare::testing
