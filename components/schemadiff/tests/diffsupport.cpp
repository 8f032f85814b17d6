/*
 * Sets up what the engine tests work on: the server classes are registered once for a suite, while
 * schemas, options, settings, events and engine are made anew for each test. A builder creates an
 * object, fills in its names, adds it to the list of its schema or table and returns it, so that a
 * test can still alter it before comparing. Each compare() initialises the engine again with the
 * fixture's current objects, so a test may change a schema or a setting and compare once more with
 * the same engine.
 */
#include "diffsupport.h"

#include "options.h"
#include "schemadiffserver.h"
#include "schemamodel.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shared/sharedserver.h"
#include "tamzoconstants.h"

namespace difftest {

QString row(IBaseCompare *pair)
{
    if (!pair)
        return QStringLiteral("(null)");
    return pair->GetValue(QStringLiteral("Name")) + QLatin1Char(' ') + QString::number(pair->Status()) +
           QLatin1Char(' ') + QString::number(pair->FixStatus());
}

QStringList rows(IComparisonList *list)
{
    QStringList out;
    // A null list reads as an empty one, so a test that expected rows fails on the comparison of
    // the rows.
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i)
        out << row(item<IBaseCompare>(list, i).get());
    return out;
}

void add(IObjectList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}

void add(IPropertyList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}

void DiffTest::SetUpTestSuite()
{
    // These calls must come before the first SetUp, whose Create() calls need the classes
    // registered in this process.
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(settings::settingsClasses());
    com::registerClassesInProcess(options::optionsClasses());
    registerSchemaDiffClassesInProcess();
}

void DiffTest::SetUp()
{
    events = tamzo::testing::RecordingEvents::create();
    a = CoSQLSchema::Create();
    b = CoSQLSchema::Create();
    a->Initialise(events->asEvents(), nullptr, nullptr);
    b->Initialise(events->asEvents(), nullptr, nullptr);
    options = CoOptions::Create();
    options->Initialise(events->asEvents());
    settings = CoSQLCompareSettings::Create();
    settings->Initialise();
    engine = CoSQLSchemaCompare::Create();
}

void DiffTest::TearDown()
{
    // The engine lets go first: its pairs hold objects of both schemas, which are emptied after
    // it.
    engine->ClearComparison();
    a->Clear();
    b->Clear();
}

bool DiffTest::compare(IConverter *converterA, IConverter *converterB)
{
    engine->Initialise(events->asEvents(), options.get(), settings.get(), a.get(), b.get(), converterA, converterB);
    return engine->Compare(false);
}

com::ComPtr<ISQLTable> DiffTest::table(ISQLSchema *schema, const QString &name, const QString &owner)
{
    auto t = CoSQLTable::Create();
    t->Initialise(events->asEvents(), options.get());
    t->SetName(name);
    t->SetOwner(owner);
    add(schema->Tables().get(), t.get());
    return t;
}

com::ComPtr<ISQLColumn> DiffTest::column(ITable *table, const QString &name, const QString &type)
{
    auto c = CoSQLColumn::Create();
    c->Initialise(events->asEvents());
    c->SetColName(name);
    c->SetDataType(type);
    c->SetBaseType(type);
    // Positions start at 1 and are taken before the column is added: the third column of a table
    // finds two in the list and gets 3.
    c->SetPos(table->Columns()->Count() + 1);
    add(table->Columns().get(), c.get());
    return c;
}

com::ComPtr<ISQLIndex> DiffTest::index(ITable *table, const QString &name, const QStringList &columns)
{
    auto i = CoSQLIndex::Create();
    i->Initialise(events->asEvents());
    i->SetIndexName(name);
    i->SetIndexType(itIndex);
    for (const QString &c : columns) {
        auto col = CoSQLConstraintCol::Create();
        col->Initialise(events->asEvents());
        col->SetColName(c);
        // Counted as for a table's columns, so the order of the names in the argument becomes the
        // order of the key columns.
        col->SetColPos(i->Columns()->Count() + 1);
        add(i->Columns().get(), col.get());
    }
    add(table->Indexes().get(), i.get());
    return i;
}

com::ComPtr<ISQLConstraint> DiffTest::constraint(ITable *table, const QString &name, int type, const QString &clause)
{
    auto c = CoSQLConstraint::Create();
    c->Initialise(events->asEvents());
    c->SetConstraintName(name);
    c->SetConstraintType(type);
    c->SetCheckClause(clause);
    add(table->Constraints().get(), c.get());
    return c;
}

com::ComPtr<ISQLForeignKey> DiffTest::foreignKey(ITable *table, const QString &name, int refTableID)
{
    auto k = CoSQLForeignKey::Create();
    k->Initialise(events->asEvents());
    k->SetKeyName(name);
    // The referenced table is given by its number, which a test must have set with SetID on a
    // table of the same schema if the reference is to mean one.
    k->SetRefTableID(refTableID);
    k->SetTable(table);
    add(table->ForeignKeys().get(), k.get());
    return k;
}

com::ComPtr<ISQLView> DiffTest::view(ISQLSchema *schema, const QString &name, const QString &definition)
{
    auto v = CoSQLView::Create();
    v->Initialise(events->asEvents(), options.get());
    v->SetName(name);
    v->SetOwner(QStringLiteral("dbo"));
    v->SetDefinition(definition);
    add(schema->Views().get(), v.get());
    return v;
}

com::ComPtr<ISQLTrigger> DiffTest::trigger(ISQLSchema *schema, const QString &name, ITable *parent)
{
    auto t = CoSQLTrigger::Create();
    t->Initialise(events->asEvents(), options.get());
    t->SetName(name);
    t->SetOwner(parent->Owner());
    // A trigger sits in the schema's own list and says which table it belongs to by that table's
    // owner and name, so both are copied from the parent here; renaming the parent afterwards
    // would leave the trigger with the old name.
    t->SetTriggerOwner(toTable);
    t->SetOwnerOwner(parent->Owner());
    t->SetOwnerName(parent->Name());
    add(schema->Triggers().get(), t.get());
    return t;
}

com::ComPtr<IBaseObject> DiffTest::object(ISQLSchema *schema, int listType, const QString &name, const QString &owner)
{
    // The list type leads to the kind, the kind makes the object, and the object is then handled
    // through IBaseObject alone, so one builder serves each kind. The listType must be one that
    // has a kind, as the answer is used directly.
    const model::KindInfo *kind = model::kindOfListType(listType);
    model::KindRef made = model::createKind(*kind);
    auto o = com::queryAs<IBaseObject>(made.unknown());
    o->Initialise(events->asEvents(), options.get());
    o->SetName(name);
    o->SetOwner(owner);
    add(schema->List(listType).get(), o.get());
    return o;
}

void DiffTest::compareEveryKind()
{
// The flag lists expand this once per flag; the default they carry is dropped, since each flag is
// turned on whatever it was.
#define TAMZO_TEST_KIND_ON(Name, Default) settings->Set##Name(com::WordTrue);
    TAMZO_FLAGS_Compare(TAMZO_TEST_KIND_ON, )
    TAMZO_FLAGS_SQLCompare(TAMZO_TEST_KIND_ON, )
#undef TAMZO_TEST_KIND_ON
}

void DiffTest::clearTableOptions()
{
    const auto group = options->TableCompareOptions();
// Options that are not WordBool are left as they are. As this function is not a template, the
// branch not taken is still compiled, so the setter of such an option must accept WordFalse as an
// argument too.
#define TAMZO_TEST_OPTION_OFF(Name, Type, ...)                                                           \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                                \
        group->Set##Name(com::WordFalse);
    TAMZO_TABLECOMPARE_OPTIONS(TAMZO_TEST_OPTION_OFF)
#undef TAMZO_TEST_OPTION_OFF
}

} // namespace difftest
