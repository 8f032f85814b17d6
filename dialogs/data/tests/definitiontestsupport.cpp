#include "definitiontestsupport.h"

#include "displaycore/displaycoreserver.h"
#include "options.h"
#include "server.h"
#include "sql2005load.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"

namespace tamzo::datatest {

// ---- doubles ---------------------------------------------------------------------------

bool DisplayDouble::LoadItemList(IDisplayList *Items, IComparisonList *Previous)
{
    log << (Previous ? QStringLiteral("LoadItemList(stored)") : QStringLiteral("LoadItemList(none)"));
    lastList = ComPtr<IDisplayList>(Items);
    if (!loads)
        return false;
    Items->Clear();
    if (offer)
        offer(Items);
    return true;
}

bool DisplayDouble::UpdateItemList(IDisplayList *)
{
    log << QStringLiteral("UpdateItemList");
    return updates;
}

bool DisplayDouble::DisplaySelectColumns(com::IDispatch *WizardItem, IDisplayList *Items)
{
    log << QStringLiteral("DisplaySelectColumns");
    if (!selects)
        return false;
    Items->Clear();
    const ComPtr<IDataWizardItem> item = com::queryAs<IDataWizardItem>(WizardItem);
    const ComPtr<IColumnList> columns = item->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        columns->GetItem(i, entry);
        const ComPtr<IColumn> column = entry.query<IColumnListItem>()->LeftColumn().query<IColumn>();
        const ComPtr<IColumnSelectionItem> row = CoColumnSelectionItem::Create<IColumnSelectionItem>();
        row->Initialise();
        row->SetColumn(com::queryAs<com::IDispatch>(column.get()).get());
        row->SetColName(column->ColName());
        row->SetDataType(column->DataType());
        Items->Add(row.get());
    }
    return true;
}

bool DisplayDouble::DisplayScriptItems(IDataOrderList *Order, IDisplayList *ListA, IDisplayList *ListB)
{
    log << QStringLiteral("DisplayScriptItems");
    ListA->Clear();
    ListB->Clear();
    for (int i = 0; i < Order->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        Order->GetItem(i, entry);
        const ComPtr<IDataOrderItem> step = entry.query<IDataOrderItem>();
        const ComPtr<IDataCompareItem> table = step->Item().query<IDataCompareItem>();
        const ComPtr<IDataScriptItem> item = CoDataScriptItem::Create<IDataScriptItem>();
        item->Initialise();
        item->SetDataCompareItem(step->Item().get());
        item->SetDisplayName(table->DisplayName());
        item->SetRecordType(step->RecordType());
        item->SetSelected(com::WordTrue);
        item->SetVisible(com::WordTrue);
        (table->Direction() == mvRight ? ListB : ListA)->Add(item.get());
    }
    return true;
}

bool RecordingLoader::OpenConnection()
{
    *m_log << m_side + (opens ? QStringLiteral(" OpenConnection") : QStringLiteral(" OpenConnection refused"));
    return opens;
}

bool RecordingLoader::CloseConnection()
{
    *m_log << m_side + QStringLiteral(" CloseConnection");
    return true;
}

bool RecordingLoader::CheckDataQuery(const QString &Query, com::WordBool, QString &ErrorText)
{
    *m_log << m_side + QStringLiteral(" CheckDataQuery(") + Query + u')';
    ErrorText.clear();
    if (!failWhen.isEmpty() && Query.contains(failWhen)) {
        ErrorText = queryError;
        return false;
    }
    return true;
}

bool RecordingLoader::AddColumnToQuery(IColumn *Column, QString &Query)
{
    Query += QuoteName(Column->ColName());
    return true;
}

bool RecordingLoader::AddOrderByColumnToQuery(IColumn *Column, QString &Query)
{
    Query += QuoteName(Column->ColName());
    return true;
}

// ---- the fixture -----------------------------------------------------------------------

void DefinitionTest::SetUpTestSuite()
{
    static const bool registered = [] {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(rowcompare::rowCompareClasses());
        return true;
    }();
    (void)registered;
}

void DefinitionTest::SetUp()
{
    ASSERT_TRUE(temp.isValid());
    events = tamzo::testing::RecordingEvents::create();
    options = CoOptions::Create<IOptions>();
    options->Initialise(events->asEvents());
    options->LoadDefaults();
    options->GeneralOptions()->SetTempLocation(temp.path() + u'/');
    display = ComPtr<DisplayDouble>(new DisplayDouble);
    display->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr);
}

void DefinitionTest::TearDown()
{
    display->offer = nullptr;
    display->lastList = {};
}

ComPtr<IColumn> WizardTables::newColumn(const QString &Name, const QString &Type, const QString &Size)
{
    ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
    c->Initialise(m_events);
    c->SetColName(Name);
    c->SetUDTType(-1);
    c->SetDataType(Type);
    c->SetBaseType(Type);
    c->SetSize(Size);
    return c;
}

ComPtr<ITable> WizardTables::newTable(const QString &Owner, const QString &Name,
                                      const QList<QPair<QString, QString>> &Columns)
{
    ComPtr<ITable> t = CoSQLTable::Create<ITable>();
    t->Initialise(m_events, m_options);
    t->SetOwner(Owner);
    t->SetName(Name);
    int index = 0;
    if (!Columns.isEmpty()) {
        for (const auto &column : Columns)
            t->Columns()->Add(newColumn(column.first, column.second).get(), index);
        return t;
    }
    t->Columns()->Add(newColumn(QStringLiteral("id"), QStringLiteral("int")).get(), index);
    t->Columns()->Add(newColumn(QStringLiteral("txt"), QStringLiteral("nvarchar"), QStringLiteral("50")).get(), index);
    return t;
}

namespace {

ComPtr<IColumn> columnNamed(ITable *Table, const QString &Name)
{
    const ComPtr<IPropertyList> columns = Table->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        columns->GetItem(i, entry);
        if (const ComPtr<IColumn> column = entry.query<IColumn>(); column && column->ColName() == Name)
            return column;
    }
    return {};
}

} // namespace

ComPtr<IDataWizardItem> WizardTables::newTableItem(const WizardTable &Shape)
{
    const ComPtr<ITable> left = newTable(Shape.owner, Shape.name, Shape.columns);
    const ComPtr<ITable> right = newTable(Shape.rightOwner.isEmpty() ? Shape.owner : Shape.rightOwner,
                                          Shape.rightName.isEmpty() ? Shape.name : Shape.rightName, Shape.columns);
    ComPtr<IDataWizardItem> item = CoDataWizardItem::Create<IDataWizardItem>();
    if (Shape.initialised)
        item->Initialise(m_events);
    item->SetCompareItem(ComPtr<TablePair>(new TablePair(left.get(), right.get())).get());
    item->SetName(Shape.name);
    item->SetOwnerA(Shape.owner);
    item->SetOwnerB(Shape.rightOwner.isEmpty() ? Shape.owner : Shape.rightOwner);
    item->SetOwner(Shape.owner);
    item->SetKeyType(Shape.keyType);
    item->SetSelectedKey(Shape.keyObject.get());
    item->SetInsertAll(Shape.insertAll ? com::WordTrue : com::WordFalse);
    item->SetFilterA(Shape.filterA);
    item->SetFilterB(Shape.filterB);
    item->SetSelected(Shape.selected ? com::WordTrue : com::WordFalse);
    if (!Shape.initialised)
        return item;
    QStringList names{QStringLiteral("id"), QStringLiteral("txt")};
    if (!Shape.columns.isEmpty()) {
        names.clear();
        for (const auto &column : Shape.columns)
            names << column.first;
    }
    for (const QString &name : names) {
        const ComPtr<IColumnListItem> pair = CoColumnListItem::Create<IColumnListItem>();
        pair->Initialise();
        pair->SetLeftColumn(columnNamed(left.get(), name).get());
        pair->SetRightColumn(columnNamed(right.get(), name).get());
        int index = 0;
        item->Columns()->Add(pair.get(), index);
        item->CompareColumns()->Add(pair.get(), index);
    }
    int index = 0;
    for (const QString &name : Shape.key)
        item->KeyColumns()->Add(columnNamed(left.get(), name).get(), index);
    for (const QString &name : Shape.indexes) {
        const ComPtr<IIndex> candidate = CoSQLIndex::Create().query<IIndex>();
        candidate->Initialise(m_events);
        candidate->SetIndexName(name);
        item->IndexKeys()->Add(candidate.get(), index);
    }
    for (const QString &name : Shape.constraints) {
        const ComPtr<IConstraint> candidate = CoSQLConstraint::Create().query<IConstraint>();
        candidate->Initialise(m_events);
        candidate->SetConstraintName(name);
        item->ConstraintKeys()->Add(candidate.get(), index);
    }
    return item;
}

void WizardTables::offer(DisplayDouble &Display, const QList<WizardTable> &Shapes)
{
    Display.offer = [tables = *this, Shapes](IDisplayList *Items) mutable {
        for (const WizardTable &shape : Shapes)
            Items->Add(tables.newTableItem(shape).get());
    };
}

ComPtr<ILoad> sqliteSide(IEvents *Events, IOptions *Options, const QString &File, const QStringList &Rows)
{
    ComPtr<ILoad> loader = CoSQL2005Load::Create<ILoad>();
    loader->Initialise(Events, Options);
    loader->SetConnectionString(
        QStringLiteral("Driver=%1;Database=%2;StepAPI=1;").arg(QStringLiteral(TAMZO_SQLITE_ODBC_DRIVER), File));
    QString error;
    EXPECT_TRUE(loader->ExecuteQuery(QStringLiteral("CREATE TABLE orders (id int PRIMARY KEY, txt nvarchar(50))"),
                                     com::WordFalse, error))
        << error.toStdString();
    EXPECT_TRUE(loader->ExecuteQuery(QStringLiteral("INSERT INTO orders VALUES ") + Rows.join(QStringLiteral(", ")),
                                     com::WordFalse, error))
        << error.toStdString();
    loader->CloseConnection();
    loader->SetServerType(stMySQL);
    return loader;
}

ComPtr<IDataCompare> DefinitionTest::newEngine(ILoad *A, ILoad *B)
{
    ComPtr<IDataCompare> engine = CoDataCompare::Create<IDataCompare>();
    engine->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, A, B);
    return engine;
}

QStringList DefinitionTest::reports() const
{
    QStringList texts;
    for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
        texts << call.args.value(1) + u'|' + call.args.value(0);
    return texts;
}

} // namespace tamzo::datatest
