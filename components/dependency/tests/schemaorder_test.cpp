// The script order of fixture comparisons: what depends on what, ties,
// circles, the database properties row, and the same order every time.

#include "dependtest.h"

#include "dependencyrules.h"
#include "idependency.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "ischemamodel.h"
#include "isettings.h"
#include "schemamodel.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <functional>

using namespace tamzo;

namespace {

// Builds two schemas in memory, compares them and orders the result. A test adds objects to a and
// b with the helpers, calls compareSchemas, then OrderSchema, and reads the list through rows().
// The order of these calls matters, because the engine works on the pairs that the comparison has
// found.
class SchemaOrder : public ::testing::Test
{
public:
    static void SetUpTestSuite() { dependtest::registerClasses(); }

    void SetUp() override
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
// The two flag lists expand this once for each flag, which turns them all on and ignores the
// listed defaults. No case then depends on which kinds are compared by default.
#define TAMZO_TEST_KIND_ON(Name, Default) settings->Set##Name(com::WordTrue);
        TAMZO_FLAGS_Compare(TAMZO_TEST_KIND_ON, )
        TAMZO_FLAGS_SQLCompare(TAMZO_TEST_KIND_ON, )
#undef TAMZO_TEST_KIND_ON
        compare = CoSQLSchemaCompare::Create();
        engine = CoSQL2008DependencyEngine::Create();
        engine->Initialise(events->asEvents(), options.get());
        list = CoSchemaOrderList::Create();
        list->Initialise(events->asEvents());
    }

    void TearDown() override { reset(); }

    // Empties the fixture between cases and after each test, from the outside in: the order
    // entries refer to pairs, and the pairs to the schemas' objects. The log is cleared last, so
    // reports made while clearing go too.
    void reset()
    {
        list->Clear();
        compare->ClearComparison();
        a->Clear();
        b->Clear();
        events->clearLog();
    }

    // An object of a list kind (TObjectType) added to `schema`.
    com::ComPtr<IBaseObject> object(ISQLSchema *schema, int kind, const QString &name, int id,
                                    const QString &owner = QStringLiteral("dbo"))
    {
        // The result of kindOfListType is used without a check, so kind must be one it knows; it
        // answers null for a number that is no list kind.
        model::KindRef made = model::createKind(*model::kindOfListType(kind));
        auto o = com::queryAs<IBaseObject>(made.unknown());
        o->Initialise(events->asEvents(), options.get());
        o->SetName(name);
        o->SetOwner(owner);
        o->SetID(id);
        int at = 0;
        schema->List(kind)->Add(o.get(), at);
        return o;
    }

    // A code object that depends on the objects of `ids`.
    com::ComPtr<IBaseObject> code(ISQLSchema *schema, int kind, const QString &name, int id, QList<int> ids = {})
    {
        // The dependency is recorded by ID alone, so it means the object with that ID in the same
        // schema, which may be added later or not at all. The kind has to offer IComplexDefinition
        // for ids to be given.
        auto o = object(schema, kind, name, id);
        for (int on : ids) {
            auto d = CoSQLDependency::Create();
            d->Initialise(events->asEvents());
            d->SetParentID(id);
            d->SetDependencyID(on);
            int at = 0;
            com::queryAs<IComplexDefinition>(o.get())->Dependencies()->Add(d.get(), at);
        }
        return o;
    }

    // A table whose foreign keys refer to the tables of `refIds`.
    com::ComPtr<IBaseObject> table(ISQLSchema *schema, const QString &name, int id, QList<int> refIds = {})
    {
        auto o = object(schema, otTable, name, id);
        // Each key carries the ID of its table and no name. Tables can therefore refer to one
        // another before both exist, which the circle cases rely on.
        for (int ref : refIds) {
            auto key = CoSQLForeignKey::Create();
            key->Initialise(events->asEvents());
            key->SetKeyName(QStringLiteral("FK_%1_%2").arg(name).arg(ref));
            key->SetRefTableID(ref);
            int at = 0;
            com::queryAs<ITable>(o.get())->ForeignKeys()->Add(key.get(), at);
        }
        return o;
    }

    void trigger(ISQLSchema *schema, const QString &name, int id, IBaseObject *parent)
    {
        // The trigger ends up in two places, the schema's own trigger list and the list of its
        // table. The case "a trigger after its table, once" checks that this does not give two
        // entries.
        auto t = com::queryAs<ITrigger>(object(schema, otTrigger, name, id).get());
        t->SetParentID(parent->ID());
        t->SetTriggerOwner(toTable);
        t->SetOwnerOwner(parent->Owner());
        t->SetOwnerName(parent->Name());
        int at = 0;
        com::queryAs<ITable>(parent)->Triggers()->Add(t.get(), at);
    }

    // Adds an extended property to the schema itself, not to one of its objects, so a difference
    // shows up as the database properties row.
    void property(ISQLSchema *schema, const QString &name)
    {
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(name);
        int at = 0;
        schema->Properties()->Add(p.get(), at);
    }

    bool compareSchemas()
    {
        // Initialises the comparison afresh on each call, after the objects are in place, so one
        // comparison object serves all cases.
        compare->Initialise(events->asEvents(), options.get(), settings.get(), a.get(), b.get(), nullptr, nullptr);
        return compare->Compare(false);
    }

    // The order list as "name action" rows ("Database Properties 6" for
    // the database row, which has no pair).
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) {
            com::ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            const auto item = com::queryAs<ISchemaOrderItem>(entry.get());
            const auto pair = com::queryAs<IBaseCompare>(item->CompareItem().get());
            // The database row should have no pair. If it has one, "(a pair)" takes the place of
            // the expected text and the test fails on it.
            if (item->ObjectType() == otDB)
                out << (pair ? QStringLiteral("(a pair)") : QStringLiteral("Database Properties ")) +
                           QString::number(compare->DatabaseFixStatus());
            else
                out << pair->GetValue(QStringLiteral("Name")) + QLatin1Char(' ') + QString::number(pair->FixStatus());
        }
        return out;
    }

    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<ISQLSchema> a, b;
    com::ComPtr<IOptions> options;
    com::ComPtr<ISQLCompareSettings> settings;
    com::ComPtr<ISQLSchemaCompare> compare;
    com::ComPtr<ISQL2008DependencyEngine> engine;
    com::ComPtr<ISchemaOrderList> list;
};

struct OrderCase
{
    const char *name;
    std::function<void(SchemaOrder &)> build;
    QStringList order;
    // The one circle reported (code -3); empty when nothing is reported.
    QString circle = {};
};

// By default the comparison makes B like A: an object only in A is
// created on B (3), one only in B dropped from B (4), one that differs
// changed on B (6).
const OrderCase orderCases[] = {
    {"a view over a function over a table is created in that order",
     [](SchemaOrder &t) {
         // The objects are added in the reverse of the expected order, so the order found cannot
         // give the right answer by chance.
         t.code(t.a.get(), otView, "V", 3, {2});
         t.code(t.a.get(), otFunction, "F", 2, {1});
         t.table(t.a.get(), "T", 1);
     },
     {"T 3", "F 3", "V 3"}},
    {"and dropped in reverse",
     [](SchemaOrder &t) {
         t.code(t.b.get(), otView, "V", 3, {2});
         t.code(t.b.get(), otFunction, "F", 2, {1});
         t.table(t.b.get(), "T", 1);
     },
     {"V 4", "F 4", "T 4"}},
    {"a function over a view comes after the view, ahead of its rank",
     [](SchemaOrder &t) {
         // Functions rank before views, so by rank alone G and H would both precede W. G reads W
         // and has to wait: H goes first, then W, and only then G.
         t.code(t.a.get(), otFunction, "G", 2, {1});
         t.code(t.a.get(), otView, "W", 1);
         t.code(t.a.get(), otFunction, "H", 3);
     },
     {"H 3", "W 3", "G 3"}},
    {"a changed function follows the new view it reads",
     [](SchemaOrder &t) {
         t.code(t.a.get(), otFunction, "G", 2, {1});
         // Marking only B's copy as a system object makes the two differ, so G becomes a change
         // (6) rather than an identical pair. By rank G would come before the view W.
         t.code(t.b.get(), otFunction, "G", 2)->SetSystemObject(com::WordTrue);
         t.code(t.a.get(), otView, "W", 1);
     },
     {"W 3", "G 6"}},
    {"a procedure on an unchanged table goes by its rank and name",
     [](SchemaOrder &t) {
         t.table(t.a.get(), "T", 1);
         t.table(t.b.get(), "T", 1);
         // T is the same on both sides and so is no change; the dependency on ID 1 holds nothing
         // back. The table, the function and the procedure then follow their rank, against the
         // order of their names.
         t.code(t.a.get(), otSP, "A_Proc", 5, {1});
         t.table(t.a.get(), "Z_Table", 7);
         t.code(t.a.get(), otFunction, "Z_Func", 8);
     },
     {"Z_Table 3", "Z_Func 3", "A_Proc 3"}},
    {"two tables whose keys refer to each other are ordered without a report",
     [](SchemaOrder &t) {
         // T1 and T2 form the circle, while T0 only refers to T2 from outside. T0 has the first
         // name but still waits for T2; the circle is broken at a key, which gives T1, T2, T0 and
         // no report.
         t.table(t.a.get(), "T0", 3, {2});
         t.table(t.a.get(), "T1", 1, {2});
         t.table(t.a.get(), "T2", 2, {1});
     },
     {"T1 3", "T2 3", "T0 3"}},
    {"procedures that use each other are placed by name and reported once",
     [](SchemaOrder &t) {
         // The same shape as the tables above, but without a foreign key to break at, so the
         // circle is reported. P0 waits for P2 and is not part of the text.
         t.code(t.a.get(), otSP, "P2", 2, {1});
         t.code(t.a.get(), otSP, "P1", 1, {2});
         t.code(t.a.get(), otSP, "P0", 3, {2});
     },
     {"P1 3", "P2 3", "P0 3"},
     "dbo.P1 -> dbo.P2 -> dbo.P1"},
    {"the database properties come after every create",
     [](SchemaOrder &t) {
         t.property(t.a.get(), "Author");
         t.table(t.a.get(), "T", 1);
     },
     {"T 3", "Database Properties 6"}},
    {"a trigger after its table, once",
     [](SchemaOrder &t) {
         t.trigger(t.a.get(), "A_Trigger", 2, t.table(t.a.get(), "T", 1).get());
     },
     {"T 3", "A_Trigger 3"}},
    {"drops come before creates",
     [](SchemaOrder &t) {
         // By rank the table A_New would precede the view Z_Old; the drop goes first all the same.
         t.table(t.a.get(), "A_New", 1);
         t.code(t.b.get(), otView, "Z_Old", 9);
     },
     {"Z_Old 4", "A_New 3"}},
    {"a schema after the user that owns it, a table after its schema",
     [](SchemaOrder &t) {
         // S and U have the same rank and S comes first by name, so only the principal of S puts U
         // ahead. The table names its schema through its owner, S.
         t.object(t.a.get(), otUser, "U", 5, "");
         t.object(t.a.get(), otSchema, "S", 6, "")->SetPrincipal("U");
         t.object(t.a.get(), otTable, "A", 7, "S");
     },
     {"U 3", "S 3", "A 3"}},
    {"identical objects give an empty order",
     [](SchemaOrder &t) {
         t.table(t.a.get(), "T", 1);
         t.table(t.b.get(), "T", 1);
     },
     {}},
};

TEST_F(SchemaOrder, FixtureComparisons)
{
    for (const OrderCase &c : orderCases) {
        SCOPED_TRACE(c.name);
        reset();
        c.build(*this);
        ASSERT_TRUE(compareSchemas());
        // Drops whatever the comparison itself reported, so the check below sees only the reports
        // of the ordering.
        events->clearLog();
        ASSERT_TRUE(engine->OrderSchema(compare.get(), list.get()));
        EXPECT_EQ(rows(), c.order);
        const QStringList reported = dependtest::reports(*events);
        if (c.circle.isEmpty()) {
            EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
        } else {
            ASSERT_EQ(reported.size(), 1);
            // Only the start and the end of the report are checked; the wording between the "##"
            // and the last "|" is left open.
            EXPECT_TRUE(reported[0].startsWith("-3: Circular Dependencies##")) << reported[0].toStdString();
            EXPECT_TRUE(reported[0].endsWith("|" + c.circle)) << reported[0].toStdString();
        }
    }
}

// Each side's objects are matched on their own side: a function created
// on A reads B's object 1, which is no change; the view with ID 1 created
// on B is A's object and does not hold the function back.
TEST_F(SchemaOrder, EachSideMatchesItsOwnObjects)
{
    code(a.get(), otView, "W", 1);
    code(b.get(), otFunction, "G", 2, {1});
    table(b.get(), "T", 1);
    table(a.get(), "T", 1);
    ASSERT_TRUE(compareSchemas());
    const auto functions = compare->Functions();
    com::ComPtr<com::IDispatch> g;
    functions->GetItem(0, g);
    // G exists only in B, so it starts as a drop on B (4); fxAddLeft turns it into a create on A
    // (1). If its ID 1 were matched with A's objects, G would wait for the view and the order
    // would be W 3, G 1.
    ASSERT_TRUE(com::queryAs<IBaseCompare>(g.get())->SetFixStatus(fxAddLeft));
    ASSERT_TRUE(engine->OrderSchema(compare.get(), list.get()));
    EXPECT_EQ(rows(), QStringList({"G 1", "W 3"}));
}

// The same comparison gives the same order every time, and so does an
// equal one whose objects were loaded in another order.
TEST_F(SchemaOrder, SameInputSameOrder)
{
    // Three parts: T and U refer to each other by key, P and V hang on them, and W and X read each
    // other with no key between them. Reversing the steps changes the order in which objects are
    // loaded, but not their names, IDs or dependencies.
    auto build = [this](bool reversed) {
        QList<std::function<void()>> steps = {
            [&] { code(a.get(), otSP, "P", 4, {1, 3}); },
            [&] { table(a.get(), "T", 1, {2}); },
            [&] { table(a.get(), "U", 2, {1}); },
            [&] { code(a.get(), otView, "V", 3, {2}); },
            [&] { code(a.get(), otView, "W", 5, {6}); },
            [&] { code(a.get(), otView, "X", 6, {5}); },
        };
        if (reversed)
            std::reverse(steps.begin(), steps.end());
        for (const auto &step : steps)
            step();
    };
    build(false);
    ASSERT_TRUE(compareSchemas());
    ASSERT_TRUE(engine->OrderSchema(compare.get(), list.get()));
    const QStringList first = rows();
    const QStringList reported = dependtest::reports(*events);
    // The tables' circle is broken at a key, the views' circle only when
    // nothing else can come next.
    EXPECT_EQ(first, QStringList({"T 3", "U 3", "V 3", "P 3", "W 3", "X 3"}));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith("-3: ") && reported[0].endsWith("|dbo.W -> dbo.X -> dbo.W"));
    // The list still holds the first result. Getting the same rows again shows that the engine
    // empties it instead of appending to it.
    ASSERT_TRUE(engine->OrderSchema(compare.get(), list.get()));
    EXPECT_EQ(rows(), first);

    reset();
    build(true);
    ASSERT_TRUE(compareSchemas());
    ASSERT_TRUE(engine->OrderSchema(compare.get(), list.get()));
    EXPECT_EQ(rows(), first);
    // The report has to be the same as well, so the circle must start at the same object, W,
    // whichever view was loaded first.
    EXPECT_EQ(dependtest::reports(*events), reported);
}

// What the rules read, named "path.field: what": owner.name, a name alone,
// or #ID.
struct RuleCase
{
    const char *name;
    int kind;
    std::function<void(SchemaOrder &, IBaseObject *)> build;
    QStringList named;
};

const RuleCase ruleCases[] = {
    {"a table's columns: types, bound defaults and rules, XML schema collections", otTable,
     [](SchemaOrder &, IBaseObject *o) {
         const auto columns = com::queryAs<ITable>(o)->Columns();
         auto c = CoSQLColumn::Create();
         c->SetDataType("Money2");
         c->SetUDTOwner("dbo");
         // One column gives two references for its type, the ID as "#12" and the name as
         // dbo.Money2.
         c->SetUDTType(12);
         c->SetDefaultName("D");
         c->SetDefaultOwner("dbo");
         c->SetRuleName("R");
         c->SetRuleOwner("s");
         int at = 0;
         columns->Add(c.get(), at);
         auto x = CoSQLColumn::Create();
         x->SetDataType("xml");
         x->SetCollectionName("X");
         x->SetCollectionOwner("s");
         x->SetDefaultName("DF_T_x"); // a default constraint: no owner
         // The second column names nothing but its collection: -1 is no type ID, "xml" has no type
         // owner, and a default without an owner is a constraint of the table.
         x->SetUDTType(-1);
         columns->Add(x.get(), at);
     },
     {"Columns.UDTType: #12", "Columns.DataType: dbo.Money2", "Columns.DefaultName: dbo.D",
      "Columns.RuleName: s.R", "Columns.CollectionName: s.X", "Owner: dbo"}},
    {"a table's storage, full-text catalog and stoplist", otTable,
     [](SchemaOrder &, IBaseObject *o) {
         const auto t = com::queryAs<ISQLTable>(o);
         t->SetFileGroup("PS");
         // The principal is read besides the owner, so a table can name both: "Owner: dbo" and
         // "Principal: U".
         t->SetPrincipal("U");
         auto index = CoSQLIndex::Create();
         index->SetIndexGroup("PS2");
         int at = 0;
         t->Indexes()->Add(index.get(), at);
         const auto fullText = com::queryAs<ISQLFullTextIndex>(t->FullTextIndex().get());
         fullText->SetCatalog("Cat");
         fullText->SetStoplist("SL");
     },
     {"FileGroup: PS", "Indexes.IndexGroup: PS2", "FullTextIndex.Catalog: Cat", "FullTextIndex.Stoplist: SL",
      "Owner: dbo", "Principal: U"}},
    {"a table type's columns", otUDT,
     [](SchemaOrder &, IBaseObject *o) {
         const auto type = com::queryAs<ISQLUDT>(o);
         type->CreateTableType(3, "TT", "dbo");
         auto c = CoSQLColumn::Create();
         c->SetDefaultName("D");
         c->SetDefaultOwner("dbo");
         int at = 0;
         // The columns of a table type go through its inner table, so the expected path is
         // Table.Columns where a plain table has Columns.
         type->Table()->Columns()->Add(c.get(), at);
         type->SetAssembly("Asm");
     },
     {"Table.Columns.DefaultName: dbo.D", "Assembly: Asm", "Owner: dbo"}},
    {"a trigger's parent", otTrigger,
     [](SchemaOrder &, IBaseObject *o) { com::queryAs<ITrigger>(o)->SetParentID(5); },
     {"ParentID: #5", "Owner: dbo"}},
    {"a user's certificate and its login's key", otUser,
     [](SchemaOrder &, IBaseObject *o) {
         const auto user = com::queryAs<ISQLUser>(o);
         user->SetCertificate("Cert");
         // The key belongs to the login inside the user, hence the path "Login." in the expected
         // name.
         user->Login()->SetAsymmetricKey("Key");
     },
     {"Certificate: Cert", "Login.AsymmetricKey: Key"}},
    {"a partition scheme's function", otPartitionScheme,
     [](SchemaOrder &, IBaseObject *o) { com::queryAs<IPartitionScheme>(o)->SetFunctionName("PF"); },
     {"FunctionName: PF"}},
    {"a queue's activation procedure, brackets and all", otQueue,
     [](SchemaOrder &, IBaseObject *o) { com::queryAs<IQueue>(o)->SetActivationProcedure("[dbo].[Act]]ivate]"); },
     {"ActivationProcedure: dbo.Act]ivate", "Owner: dbo"}},
    {"a service's queue and contracts, one a line", otService,
     [](SchemaOrder &, IBaseObject *o) {
         const auto service = com::queryAs<IService>(o);
         service->SetQueueName("Q");
         service->SetQueueOwner("dbo");
         // The text ends with a line break; the empty piece after it must not turn into a third
         // contract.
         service->SetContracts("C1\r\nC2\r\n");
     },
     {"QueueName: dbo.Q", "Contracts: C1", "Contracts: C2"}},
    {"a contract's message types", otContract,
     [](SchemaOrder &, IBaseObject *o) {
         auto message = CoSQLContractMessage::Create();
         message->SetName("M");
         int at = 0;
         com::queryAs<IContract>(o)->Messages()->Add(message.get(), at);
     },
     {"Messages.Name: M"}},
};

TEST_F(SchemaOrder, RulesNameTheObjectsUsed)
{
    for (const RuleCase &c : ruleCases) {
        SCOPED_TRACE(c.name);
        // These four kinds are created without an owner, in line with their expected lists, which
        // have no Owner entry.
        auto o = object(a.get(), c.kind, "O", 1, c.kind == otUser || c.kind == otService || c.kind == otContract ||
                                                         c.kind == otPartitionScheme
                                                     ? QString()
                                                     : QStringLiteral("dbo"));
        c.build(*this, o.get());
        QStringList named;
        dependency::references(c.kind, o.get(), [&](const dependency::Target &t) {
            const QString path = QLatin1String(t.rule->path);
            // A rule on the object itself has an empty path and gives "Owner: dbo"; one on a child
            // gives "Columns.UDTType: #12". An ID is shown only for rules that match by ID.
            named << (path.isEmpty() ? QString() : path + '.') + QLatin1String(t.rule->field) + ": " +
                         (t.rule->match == dependency::Match::ById ? "#" + QString::number(t.id)
                          : t.hasOwner                              ? t.owner + '.' + t.name
                                                                    : t.name);
        });
        // Both lists are sorted, so the test fixes which references are found, how often, and not
        // the order in which the rules run.
        named.sort();
        QStringList expected = c.named;
        expected.sort();
        EXPECT_EQ(named, expected);
    }
}

TEST(SplitQualified, NamesWithAndWithoutOwner)
{
    struct Row
    {
        const char *text, *owner, *name;
        bool hasOwner;
    };
    // A doubled "]]" stands for one bracket, a dot inside brackets does not split, and of a
    // three-part name only the last two parts are kept: db.dbo.p gives dbo and p.
    for (const Row &r : {Row{"[dbo].[a]]b]", "dbo", "a]b", true}, Row{"p", "", "p", false},
                         Row{"db.dbo.p", "dbo", "p", true}, Row{"[a.b]", "", "a.b", false}}) {
        QString owner, name;
        bool hasOwner = false;
        dependency::splitQualified(QString::fromLatin1(r.text), owner, name, hasOwner);
        EXPECT_EQ(owner, QLatin1String(r.owner)) << r.text;
        EXPECT_EQ(name, QLatin1String(r.name)) << r.text;
        EXPECT_EQ(hasOwner, r.hasOwner) << r.text;
    }
}

// Every kind's rules read objects of that kind (a rule naming a field or
// child the model does not have would raise here).
TEST_F(SchemaOrder, EveryKindsRulesReadItsObjects)
{
    for (int kind = 0; kind <= otBrokerPriority; ++kind) {
        const model::KindInfo *info = model::kindOfListType(kind);
        // Some numbers in the range have no list kind, and the database itself is not an object to
        // create here; both are passed over.
        if (!info || kind == otDB)
            continue;
        model::KindRef made = model::createKind(*info);
        auto o = com::queryAs<IBaseObject>(made.unknown());
        o->Initialise(events->asEvents(), options.get());
        int named = 0;
        EXPECT_NO_THROW(dependency::references(kind, o.get(), [&](const dependency::Target &) { ++named; }))
            << info->className;
        EXPECT_EQ(named, 0) << info->className; // a new object names nothing
    }
}

} // namespace
