/*
 * Builds small SQL Server schemas in memory, runs the real comparison engine on them and turns the
 * items of display lists into lines of text that a test can match. SetUp registers the classes and
 * makes two empty schemas, a and b; the builders then fill them, compareSchemas leaves its result
 * in engine, and tablePair looks a pair up there. The schemas, the displays and the engine share
 * one options object and one events recorder. Build the schemas before comparing, and compare
 * before calling tablePair, which uses engine without a null check.
 */
#include "listfixture.h"

#include "displaylists.h"

#include "displaycore/displaycoreserver.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"

namespace tamzo::display::testing {

namespace {

QString flag(com::WordBool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

// Empty values keep their place between the bars, so the number of fields in a row stays fixed. A
// bar inside a value is not escaped and would read as one more field.
QString fields(const QStringList &Values)
{
    return Values.join(u'|');
}

} // namespace

void add(IObjectList *List, com::IDispatch *Item)
{
    // Add takes the position by name, so it needs a variable; the builders have no use for what it
    // holds afterwards.
    int at = 0;
    List->Add(Item, at);
}

void add(IPropertyList *List, com::IDispatch *Item)
{
    int at = 0;
    List->Add(Item, at);
}

QString schemaRow(ISchemaItem *Item)
{
    return fields({QString::number(Item->ObjectType()), Item->Name(), Item->Owner(), flag(Item->IncorrectName()),
                   Item->FullName()});
}

// A nullable int column c1 at position 1, with no default, rule or other details, reads
// "c1|int||||1|1".
QString columnRow(IColumnItem *Item)
{
    return fields({Item->ColName(), Item->DataType(), Item->Default(), Item->Rule(), Item->OtherDetails(),
                   flag(Item->Nullable()), QString::number(Item->Pos())});
}

// Pos is already text in this item, unlike in a column item, so it goes in without
// QString::number.
QString indexRow(IIndexItem *Item)
{
    return fields({Item->Pos(), Item->IndexName(), Item->Columns(), flag(Item->Unique()), flag(Item->Clustered()),
                   Item->OtherDetails()});
}

QString constraintRow(IConstraintItem *Item)
{
    return fields({Item->Pos(), Item->ConstraintName(), Item->Details(), Item->OtherDetails()});
}

QString foreignKeyRow(IForeignKeyItem *Item)
{
    return fields({Item->Pos(), Item->KeyName(), Item->Columns(), Item->RefTable(), Item->RefColumns(),
                   Item->OtherDetails()});
}

QString propertyRow(IPropertyItem *Item)
{
    return fields({Item->OwnerName(), Item->OwnerType(), Item->PropertyName(), Item->PropertyValue()});
}

QString permissionRow(IPermissionItem *Item)
{
    return fields({Item->Action(), Item->ProtectType(), Item->User(), Item->Column()});
}

QString fullTextRow(IFullTextColumnItem *Item)
{
    return fields({Item->ColName(), QString::number(Item->Language()), Item->TypeCol(), Item->Catalog(),
                   Item->FullTextIndex(), flag(Item->Active())});
}

void ListTest::SetUp()
{
    // Registration has to come before the first Create below, which makes its object from a
    // registered class.
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(settings::settingsClasses());
    com::registerClassesInProcess(options::optionsClasses());
    registerSchemaDiffClassesInProcess();
    registerDisplayCoreClassesInProcess();

    events = tamzo::testing::RecordingEvents::create();
    options = CoOptions::Create();
    options->Initialise(events->asEvents());
    a = CoSQLSchema::Create();
    b = CoSQLSchema::Create();
    a->Initialise(events->asEvents(), options.get(), nullptr);
    b->Initialise(events->asEvents(), options.get(), nullptr);
    a->SetDisplayName(QStringLiteral("DB A"));
    b->SetDisplayName(QStringLiteral("DB B"));
    display = com::makeObject<TSQL2008Display>();
    display->Initialise(events->asEvents(), options.get());
    // The same display object serves both sides of the comparison, so what a test changes on it
    // shows for a and b alike.
    compare = com::makeObject<TSQL2008CompareDisplay>();
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, a.get(), b.get(), display.get(),
                        display.get());
}

void ListTest::TearDown()
{
    // engine stays null in a test that never compared. The comparison is cleared while both
    // schemas still hold their contents, and the schemas are emptied after it.
    if (engine)
        engine->ClearComparison();
    a->Clear();
    b->Clear();
    // These objects are let go before their classes are revoked, and the classes are revoked in
    // the reverse order of their registration in SetUp.
    compare = nullptr;
    display = nullptr;
    engine = nullptr;
    settings = nullptr;
    options = nullptr;
    revokeDisplayCoreClassesInProcess();
    revokeSchemaDiffClassesInProcess();
    com::revokeClassesInProcess(options::optionsClasses());
    com::revokeClassesInProcess(settings::settingsClasses());
    revokeSchemaModelClassesInProcess();
    revokeSharedClassesInProcess();
}

ComPtr<IDisplayList> ListTest::newList()
{
    ComPtr<IDisplayList> list = CoDisplayList::Create();
    list->Initialise(events->asEvents());
    return list;
}

ComPtr<ISQLTable> ListTest::table(ISQLSchema *Schema, const QString &Name)
{
    auto t = CoSQLTable::Create();
    t->Initialise(events->asEvents(), options.get());
    // The count is read before the table is added, so the first table gets 100 and the second 101.
    // Numbering starts again in each schema: the first tables of a and b both have ID 100.
    t->SetID(Schema->Tables()->Count() + 100);
    t->SetName(Name);
    t->SetOwner(QStringLiteral("dbo"));
    add(Schema->Tables().get(), t.get());
    return t;
}

ComPtr<ISQLColumn> ListTest::column(ITable *Table, const QString &Name, const QString &Type)
{
    auto c = CoSQLColumn::Create();
    c->Initialise(events->asEvents());
    c->SetColName(Name);
    c->SetDataType(Type);
    c->SetBaseType(Type);
    // Positions start at 1: with two columns already in the table, the new one gets 3.
    c->SetPos(Table->Columns()->Count() + 1);
    add(Table->Columns().get(), c.get());
    return c;
}

// The index gets a single key column named c1, whether or not the table has such a column. A test
// that needs other keys changes the returned index.
ComPtr<ISQLIndex> ListTest::index(ITable *Table, const QString &Name, int Type)
{
    auto i = CoSQLIndex::Create();
    i->Initialise(events->asEvents());
    i->SetIndexName(Name);
    i->SetIndexType(Type);
    auto key = CoSQLConstraintCol::Create();
    key->Initialise(events->asEvents());
    key->SetColName(QStringLiteral("c1"));
    key->SetColPos(1);
    add(i->Columns().get(), key.get());
    add(Table->Indexes().get(), i.get());
    return i;
}

// Clause is stored whatever Type is, and the one key column is c1 here too.
ComPtr<ISQLConstraint> ListTest::constraint(ITable *Table, const QString &Name, int Type, const QString &Clause)
{
    auto c = CoSQLConstraint::Create();
    c->Initialise(events->asEvents());
    c->SetConstraintName(Name);
    c->SetConstraintType(Type);
    c->SetCheckClause(Clause);
    auto key = CoSQLConstraintCol::Create();
    key->Initialise(events->asEvents());
    key->SetColName(QStringLiteral("c1"));
    key->SetColPos(1);
    add(c->Columns().get(), key.get());
    add(Table->Constraints().get(), c.get());
    return c;
}

// The key runs from c1 of Table to id of RefTable. RefTable must not be null, because its ID is
// copied into the key.
ComPtr<ISQLForeignKey> ListTest::foreignKey(ITable *Table, const QString &Name, ITable *RefTable)
{
    auto k = CoSQLForeignKey::Create();
    k->Initialise(events->asEvents());
    k->SetKeyName(Name);
    k->SetTable(Table);
    k->SetRefTable(RefTable);
    k->SetRefTableID(RefTable->ID());
    // The loop holds bare pointers, so it relies on k owning both lists. The name is chosen by
    // comparing pointers, which needs Columns() to hand out the same list object each time.
    for (IPropertyList *list : {k->Columns().get(), k->References().get()}) {
        auto key = CoSQLConstraintCol::Create();
        key->Initialise(events->asEvents());
        key->SetColName(list == k->Columns().get() ? QStringLiteral("c1") : QStringLiteral("id"));
        key->SetColPos(1);
        add(list, key.get());
    }
    add(Table->ForeignKeys().get(), k.get());
    return k;
}

// The property is filed in the list of Object, but its fields always describe column c1 of a
// TABLE, even when Object is of another kind.
ComPtr<ISQLExtendedProperty> ListTest::property(IBaseObject *Object, const QString &Name, const QString &Value)
{
    auto p = CoSQLExtendedProperty::Create();
    p->Initialise(events->asEvents());
    p->SetParent(Object->Name());
    p->SetParentOwner(Object->Owner());
    p->SetParentType(QStringLiteral("TABLE"));
    p->SetOwnerName(QStringLiteral("c1"));
    p->SetOwnerType(QStringLiteral("COLUMN"));
    p->SetPropName(Name);
    p->SetPropValue(Value);
    add(Object->Properties().get(), p.get());
    return p;
}

ComPtr<ISQLPermission> ListTest::permission(IBaseObject *Object, const QString &User, int Action,
                                            const QString &ActionName)
{
    auto p = CoSQLPermission::Create();
    p->Initialise(events->asEvents());
    p->SetUser(User);
    p->SetAction(Action);
    p->SetActionName(ActionName);
    // Each permission starts with this same protect type; a test that needs another sets it on the
    // returned object.
    p->SetProtectType(205);
    add(Object->Permissions().get(), p.get());
    return p;
}

ComPtr<ISQLFullTextColumn> ListTest::fullTextColumn(ITable *Table, const QString &Name, int Language)
{
    auto c = CoSQLFullTextColumn::Create();
    c->Initialise(events->asEvents());
    c->SetColName(Name);
    c->SetLanguage(Language);
    // The column goes into the full text index of the table, so the table must already return one
    // here.
    add(Table->FullTextIndex()->FullTextColumns().get(), c.get());
    return c;
}

ComPtr<IBaseObject> ListTest::object(ISQLSchema *Schema, int ListType, const QString &Name, const QString &Owner)
{
    // The result of kindOfListType is dereferenced unchecked, so ListType must be one it knows. No
    // ID is set, unlike in table().
    model::KindRef made = model::createKind(*model::kindOfListType(ListType));
    auto o = com::queryAs<IBaseObject>(made.unknown());
    o->Initialise(events->asEvents(), options.get());
    o->SetName(Name);
    o->SetOwner(Owner);
    add(Schema->List(ListType).get(), o.get());
    return o;
}

bool ListTest::compareSchemas()
{
    // Each call makes new settings and a new engine, so tablePair answers from the latest
    // comparison.
    settings = CoSQLCompareSettings::Create();
    settings->Initialise();
// Expands to one setter call for each flag in the two lists below, so a flag added to them is
// switched on here without an edit.
#define TAMZO_TEST_KIND_ON(Kind, Default) settings->Set##Kind(com::WordTrue);
    TAMZO_FLAGS_Compare(TAMZO_TEST_KIND_ON, )
    TAMZO_FLAGS_SQLCompare(TAMZO_TEST_KIND_ON, )
#undef TAMZO_TEST_KIND_ON
    settings->GetStoredProcedureSettings().query<ISQLStoredProcedureSettings>()->SetNumberedProcedures(com::WordTrue);
    engine = CoSQLSchemaCompare::Create();
    engine->Initialise(events->asEvents(), options.get(), settings.get(), a.get(), b.get(), nullptr, nullptr);
    return engine->Compare(false);
}

bool FixedTextDisplay::DisplayDiagramProperties(IDiagram *, IDisplayList *List)
{
    // Clearing first leaves two rows however often the list is reused. The result of Clear is
    // ignored, so a RefusingList still counts 2 additions. The fail flag has no effect on this
    // method.
    List->Clear();
    for (int i = 0; i < 2; ++i)
        List->Add(newItem<CoDiagramItem>().get());
    return true;
}

ComPtr<ITableCompare> ListTest::compareTables(const QString &Name)
{
    // A null result means either that the comparison failed or that no pair has this name.
    return compareSchemas() ? tablePair(Name) : ComPtr<ITableCompare>();
}

ComPtr<ITableCompare> ListTest::tablePair(const QString &Name)
{
    const ComPtr<IComparisonList> tables = engine->Tables();
    for (int i = 0, n = tables->Count(); i < n; ++i) {
        ComPtr<com::IDispatch> entry;
        tables->GetItem(i, entry);
        const auto pair = entry.query<ITableCompare>();
        // Entries that are not table pairs are skipped. The owner is not looked at, so of two
        // pairs with the same name the first in the list is returned.
        if (pair && pair->GetValue(QStringLiteral("Name")) == Name)
            return pair;
    }
    return {};
}

void ListTest::clearTableOptions()
{
    const auto group = options->TableCompareOptions();
// Options of other types keep their values. Outside a template the branch not taken by if
// constexpr is still compiled, so the setter of each option must accept a WordBool argument.
#define TAMZO_TEST_OPTION_OFF(Name, Type, ...)                                                         \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                              \
        group->Set##Name(com::WordFalse);
    TAMZO_TABLECOMPARE_OPTIONS(TAMZO_TEST_OPTION_OFF)
#undef TAMZO_TEST_OPTION_OFF
}

void ListTest::setOption(const char *Name, bool On)
{
    const auto group = options->TableCompareOptions();
    const QString name = QLatin1StringView(Name);
// Becomes a chain of name tests, one per flag option, that returns at the first match. Names match
// exactly, including case, and an option that is not a flag is never matched here.
#define TAMZO_TEST_OPTION_SET(Option, Type, ...)                                                       \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                              \
        if (name == QLatin1StringView(#Option))                                                         \
            return group->Set##Option(On ? com::WordTrue : com::WordFalse);
    TAMZO_TABLECOMPARE_OPTIONS(TAMZO_TEST_OPTION_SET)
#undef TAMZO_TEST_OPTION_SET
    const auto filters = options->ObjectFilters();
    // Reached when the table group has no flag of that name; these two switches belong to the
    // object filters instead.
    if (name == QLatin1StringView("CompareTables"))
        return filters->SetCompareTables(On ? com::WordTrue : com::WordFalse);
    if (name == QLatin1StringView("CompareViews"))
        return filters->SetCompareViews(On ? com::WordTrue : com::WordFalse);
    // FAIL marks the test as failed and returns from this method alone, so the calling test runs
    // on with the option unchanged.
    FAIL() << "no option " << Name;
}

void ListTest::setSortColsBy(int Value)
{
    options->TableCompareOptions()->SetSortColsBy(Value);
}

} // namespace tamzo::display::testing
