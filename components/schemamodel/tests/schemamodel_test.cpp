#include "schemamodel.h"
#include "schemamodelserver.h"

#include "catalogue/catalogue.h"
#include "testsupport/scopedregistryfile.h"
#include "com/classes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace tamzo;

namespace {

class SchemaModelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerSchemaModelClassesInProcess(); }
    static void TearDownTestSuite() { revokeSchemaModelClassesInProcess(); }
};

bool answers(com::IUnknown *object, const com::Guid &iid)
{
    void *out = nullptr;
    if (com::failed(object->queryInterface(iid, &out)))
        return false;
    static_cast<com::IUnknown *>(out)->release();
    return true;
}

const catalogue::Entry *interfaceNamed(const char *name)
{
    return catalogue::find(catalogue::EntryKind::Interface, name);
}

// Every SQL Server class of the model is created by its identifier and
// answers each interface on the catalogue's path from its default
// interface up to IDispatch.
TEST_F(SchemaModelTest, EveryClassAnswersItsInterfacePath)
{
    int classes = 0;
    for (const catalogue::Entry &entry : catalogue::entries()) {
        if (entry.kind != catalogue::EntryKind::Class || std::strcmp(entry.library, "SQLServerSchemaModel") != 0)
            continue;
        ++classes;
        SCOPED_TRACE(entry.name);
        const auto object = com::createObject<com::IUnknown>(entry.id);
        ASSERT_TRUE(object);
        int depth = 0;
        for (const char *name = entry.related; std::strcmp(name, "IDispatch") != 0; ++depth) {
            const catalogue::Entry *iface = interfaceNamed(name);
            ASSERT_NE(iface, nullptr) << name;
            EXPECT_TRUE(answers(object.get(), iface->id)) << name;
            name = iface->related;
        }
        EXPECT_TRUE(answers(object.get(), com::IDispatch::iid));
        EXPECT_GE(depth, 1);
    }
    EXPECT_EQ(classes, 48);
}

// Sub-items answer their interface and ISortableObject but not
// IBaseObject; the stopword dictionary answers neither.
TEST_F(SchemaModelTest, PartsAndDictionaryAreNotSchemaObjects)
{
    const struct
    {
        com::Guid classId;
        bool sortable;
        bool baseObject;
    } cases[] = {
        {catalogue::CLASS_SQLColumn, true, false},
        {catalogue::CLASS_SQLConstraintCol, true, false},
        {catalogue::CLASS_SQLIndex, true, false},
        {catalogue::CLASS_SQLForeignKey, true, false},
        {catalogue::CLASS_SQLDependency, true, false},
        {catalogue::CLASS_SQLStopword, true, false},
        {catalogue::CLASS_SQLTablePartition, true, false},
        {catalogue::CLASS_SQLTable, true, true},
        {catalogue::CLASS_SQLView, true, true},
        {catalogue::CLASS_SQLStopwordDictionary, false, false},
    };
    for (const auto &c : cases) {
        const auto object = com::createObject<com::IUnknown>(c.classId);
        EXPECT_EQ(answers(object.get(), ISortableObject::iid), c.sortable) << catalogue::findById(c.classId)->name;
        EXPECT_EQ(answers(object.get(), IBaseObject::iid), c.baseObject) << catalogue::findById(c.classId)->name;
    }
    const auto column = CoSQLColumn::Create();
    EXPECT_TRUE(column.query<IColumn>());
    EXPECT_FALSE(column.query<IBaseObject>());
}


// Logins and application roles make their own random passwords; every
// user holds a login, which its copies carry as a copy.
TEST_F(SchemaModelTest, GeneratedPasswordsAndTheUsersLogin)
{
    const auto login = com::createObject<ISQLLogin>(catalogue::CLASS_SQLLogin);
    login->GeneratePassword();
    const QString first = login->Password();
    login->GeneratePassword();
    EXPECT_NE(login->Password(), first);
    for (const QString &password : {first, login->Password()}) {
        EXPECT_EQ(password.size(), 24);
        const auto has = [&password](auto test) { return int(std::any_of(password.begin(), password.end(), test)); };
        const int classes = has([](QChar c) { return c.isUpper(); }) + has([](QChar c) { return c.isLower(); }) +
                            has([](QChar c) { return c.isDigit(); }) +
                            has([](QChar c) { return !c.isLetterOrNumber(); });
        EXPECT_EQ(classes, 4) << password.toStdString();
        EXPECT_FALSE(password.contains(QLatin1Char('\'')) || password.contains(QLatin1Char(']')));
    }
    const auto role = com::createObject<ISQLRole>(catalogue::CLASS_SQLRole);
    role->GeneratePassword();
    EXPECT_EQ(role->Password().size(), 24);
    role->SetUsers(QStringLiteral("a\r\nb"));
    EXPECT_EQ(role->Members(), QStringLiteral("a\r\nb"));

    const auto user = com::createObject<ISQLUser>(catalogue::CLASS_SQLUser);
    ASSERT_TRUE(user->Login());
    EXPECT_TRUE(com::sameObject(user->Login().get(), user->Login().get()));
    EXPECT_EQ(user->Login()->ObjectType(), 38);
    user->Login()->SetName(QStringLiteral("L"));
    EXPECT_EQ(user->GetColumnValue(QStringLiteral("DefaultSchema")), QString());
    const auto copy = com::createObject<ISQLUser>(catalogue::CLASS_SQLUser);
    ASSERT_TRUE(copy->CopyFrom(user.get(), true));
    EXPECT_EQ(copy->Login()->Name(), QStringLiteral("L"));
    EXPECT_FALSE(com::sameObject(copy->Login().get(), user->Login().get()));
    QString where;
    EXPECT_TRUE(model::sameValues(model::kind_SQLUser(), static_cast<ISQLUser *>(copy.get()),
                                  static_cast<ISQLUser *>(user.get()), &where))
        << where.toStdString();
}

} // namespace

namespace {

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

com::ComPtr<ISQLTable> table(int id, const QString &owner, const QString &name)
{
    auto table = CoSQLTable::Create();
    table->SetID(id);
    table->SetOwner(owner);
    table->SetName(name);
    return table;
}

// A root whose objects point at one another: tables A and B with foreign
// keys A to B, B to A and A to itself, a trigger in A's and the root's
// lists, a type whose table has a key to itself; the root names `loader`.
com::ComPtr<ISQLSchema> linkedSchema(com::IDispatch *loader)
{
    auto schema = CoSQLSchema::Create();
    schema->Initialise(nullptr, nullptr, loader);
    auto a = table(1, QStringLiteral("dbo"), QStringLiteral("A"));
    auto b = table(2, QStringLiteral("dbo"), QStringLiteral("B"));
    auto type = CoSQLUDT::Create();
    type->CreateTableType(9, QStringLiteral("tt"), QStringLiteral("dbo"));
    const com::ComPtr<ITable> typeTable = type->Table();
    using Link = std::pair<ITable *, ITable *>;
    for (const auto &[owner, referenced] : {Link{a.get(), b.get()}, Link{b.get(), a.get()}, Link{a.get(), a.get()},
                                            Link{typeTable.get(), typeTable.get()}}) {
        auto key = CoSQLForeignKey::Create();
        key->SetTable(owner);
        key->SetRefTable(referenced);
        add(owner->ForeignKeys().get(), key.get());
    }
    auto trigger = CoSQLTrigger::Create();
    add(a->Triggers().get(), trigger.get());
    add(schema->Triggers().get(), trigger.get());
    add(schema->Tables().get(), a.get());
    add(schema->Tables().get(), b.get());
    add(schema->UDTs().get(), type.get());
    return schema;
}

// Clearing the root releases every object and leaves none of them linked.
TEST_F(SchemaModelTest, ClearReleasesLinkedObjects)
{
    const long before = com::moduleObjectCount();
    {
        auto schema = linkedSchema(nullptr);
        EXPECT_GT(com::moduleObjectCount(), before);
        EXPECT_TRUE(schema->Clear());
        EXPECT_EQ(schema->Tables()->Count(), 0);
    }
    EXPECT_EQ(com::moduleObjectCount(), before);

    // Initialising a table again with nothing cuts its links as well.
    {
        auto t = table(1, QStringLiteral("dbo"), QStringLiteral("T"));
        auto key = CoSQLForeignKey::Create();
        key->SetTable(t.get());
        add(t->ForeignKeys().get(), key.get());
        t->Initialise(nullptr, nullptr);
        EXPECT_FALSE(key->Table());
    }
    EXPECT_EQ(com::moduleObjectCount(), before);
}

// Releasing the last outside reference frees a whole schema, with no
// clearing first: foreign keys do not hold their table or the referenced
// one, nor the root its loader. A link reads as null once its table is
// gone, also from a key that outlives the table or was copied from one
// of its keys.
TEST_F(SchemaModelTest, ReleasingTheLastReferenceFreesEverything)
{
    const long before = com::moduleObjectCount();
    com::ComPtr<IForeignKey> survivor, copied;
    {
        auto loader = com::makeObject<com::ComObject<com::IDispatch>>();
        auto schema = linkedSchema(loader->self());
        EXPECT_TRUE(com::sameObject(schema->Loader().get(), loader->self()));
        const auto named = [&schema](const char *name) {
            return com::queryAs<ITable>(schema->FindObject(0, QStringLiteral("dbo"), QLatin1String(name), true).get());
        };
        const auto a = named("A");
        const auto b = named("B");
        com::ComPtr<com::IDispatch> item;
        ASSERT_TRUE(b->ForeignKeys()->GetItem(0, item));
        survivor = com::queryAs<IForeignKey>(item.get());
        EXPECT_TRUE(com::sameObject(survivor->Table().get(), b.get()));
        EXPECT_TRUE(com::sameObject(survivor->RefTable().get(), a.get()));
        copied = CoSQLForeignKey::Create();
        ASSERT_TRUE(copied->CopyFrom(survivor.get()));
        EXPECT_TRUE(com::sameObject(copied->Table().get(), b.get()));
        EXPECT_GT(com::moduleObjectCount(), before);
    }
    EXPECT_FALSE(survivor->Table());
    EXPECT_FALSE(survivor->RefTable());
    EXPECT_FALSE(copied->Table());
    survivor = nullptr;
    copied = nullptr;
    EXPECT_EQ(com::moduleObjectCount(), before);
}

// Lookups through the lists' index: first in list order, with or without
// regard to case, and still right after an object was renamed or the list
// grew.
TEST_F(SchemaModelTest, FindObjectByNameAndID)
{
    auto schema = CoSQLSchema::Create();
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        add(schema->Tables().get(), table(i, QStringLiteral("dbo"), QStringLiteral("Table%1").arg(i)).get());
    auto duplicate = table(n, QStringLiteral("DBO"), QStringLiteral("table7"));
    add(schema->Tables().get(), duplicate.get());

    auto found = schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("TABLE7"), false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ID(), 7);
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("DBO"), QStringLiteral("table7"), true)->ID(), n);
    EXPECT_FALSE(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("TABLE7"), true));
    EXPECT_EQ(schema->FindObjectByID(0, 12345)->Name(), QStringLiteral("Table12345"));
    EXPECT_FALSE(schema->FindObjectByID(1, 7)) << "another kind's list";

    found->SetName(QStringLiteral("Renamed"));
    EXPECT_FALSE(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("Table7"), true));
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("renamed"), false)->ID(), 7);
    add(schema->Tables().get(), table(-5, QStringLiteral("x"), QStringLiteral("Late")).get());
    EXPECT_EQ(schema->FindObjectByID(0, -5)->Name(), QStringLiteral("Late"));
}

// A load's pattern: a key's ID set, its table looked up, a table renamed
// and found under its new name, a table added and found. The lists'
// indexes are built once whatever the schema's size: each change touches
// only the entries of the object changed.
TEST_F(SchemaModelTest, LookupsBetweenChangesDoNotRebuildTheIndex)
{
    quint64 rebuilds[2] = {};
    const int sizes[2] = {300, 3000};
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        auto schema = CoSQLSchema::Create();
        for (int i = 0; i < n; ++i)
            add(schema->Tables().get(), table(i, QStringLiteral("dbo"), QStringLiteral("T%1").arg(i)).get());
        const quint64 before = model::indexRebuilds();
        for (int i = 0; i < n; ++i) {
            auto key = CoSQLForeignKey::Create();
            key->SetID(i);
            const auto found = schema->FindObjectByID(0, i);
            ASSERT_TRUE(found) << i;
            found->SetName(QStringLiteral("R%1").arg(i));
            ASSERT_TRUE(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("r%1").arg(i), false)) << i;
            EXPECT_FALSE(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("T%1").arg(i), false)) << i;
            add(schema->Tables().get(), table(n + i, QStringLiteral("x"), QStringLiteral("N%1").arg(i)).get());
            ASSERT_TRUE(schema->FindObjectByID(0, n + i)) << i;
        }
        rebuilds[s] = model::indexRebuilds() - before;
    }
    EXPECT_LE(rebuilds[0], 1u);
    EXPECT_EQ(rebuilds[1], rebuilds[0]);
}

// After changes the lookups still answer the first object in list order:
// an earlier object renamed to (or given the ID of) a later one is found
// in its place; a deleted or re-sorted list is looked up afresh.
TEST_F(SchemaModelTest, LookupsAfterChangesKeepListOrder)
{
    auto schema = CoSQLSchema::Create();
    auto first = table(1, QStringLiteral("dbo"), QStringLiteral("A"));
    auto second = table(2, QStringLiteral("dbo"), QStringLiteral("B"));
    add(schema->Tables().get(), first.get());
    add(schema->Tables().get(), second.get());
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("B"), true)->ID(), 2);
    first->SetName(QStringLiteral("B"));
    first->SetID(2);
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("b"), false)->Name(), QStringLiteral("B"));
    EXPECT_TRUE(com::sameObject(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("B"), true).get(),
                                first.get()));
    EXPECT_TRUE(com::sameObject(schema->FindObjectByID(0, 2).get(), first.get()));
    EXPECT_FALSE(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("A"), false));
    first->SetOwner(QStringLiteral("sales"));
    EXPECT_TRUE(com::sameObject(schema->FindObject(0, QStringLiteral("dbo"), QStringLiteral("B"), true).get(),
                                second.get()));
    // The same object twice in one list, then removed once.
    add(schema->Tables().get(), second.get());
    second->SetID(7);
    EXPECT_TRUE(com::sameObject(schema->FindObjectByID(0, 7).get(), second.get()));
    ASSERT_TRUE(schema->Tables()->Delete(1));
    EXPECT_TRUE(com::sameObject(schema->FindObjectByID(0, 7).get(), second.get()));
    ASSERT_TRUE(schema->Tables()->Delete(1));
    EXPECT_FALSE(schema->FindObjectByID(0, 7));
    schema->Tables()->SetSortField(QStringLiteral("Name"));
    add(schema->Tables().get(), table(3, QStringLiteral("sales"), QStringLiteral("A")).get());
    ASSERT_TRUE(schema->Tables()->Sort());
    com::ComPtr<com::IDispatch> top;
    schema->Tables()->GetItem(0, top);
    EXPECT_EQ(com::queryAs<IBaseObject>(top.get())->ID(), 3);
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("SALES"), QStringLiteral("a"), false)->ID(), 3);
    EXPECT_EQ(schema->FindObject(0, QStringLiteral("SALES"), QStringLiteral("b"), false)->ID(), 2);
}

// A list without a sort field sorts by each item's own key: schema
// objects by owner, then name (ignoring case); columns by position, other
// parts by name.
TEST_F(SchemaModelTest, ListsWithoutASortFieldUseTheModelsOrder)
{
    auto schema = CoSQLSchema::Create();
    for (const auto &[id, owner, name] : {std::tuple{1, "sales", "A"}, {2, "dbo", "b"}, {3, "db", "Z"}, {4, "dbo", "A"}})
        add(schema->Tables().get(), table(id, QString::fromLatin1(owner), QString::fromLatin1(name)).get());
    ASSERT_TRUE(schema->Tables()->Sort());
    QList<int> ids;
    for (int i = 0; i < 4; ++i) {
        com::ComPtr<com::IDispatch> item;
        schema->Tables()->GetItem(i, item);
        ids << com::queryAs<IBaseObject>(item.get())->ID();
    }
    EXPECT_EQ(ids, (QList<int>{3, 4, 2, 1}));

    auto t = table(5, QStringLiteral("dbo"), QStringLiteral("T"));
    for (const auto &[pos, name] : {std::pair{2, "a"}, {1, "z"}}) {
        auto column = CoSQLColumn::Create();
        column->SetPos(pos);
        column->SetColName(QString::fromLatin1(name));
        add(t->Columns().get(), column.get());
    }
    for (const char *name : {"IX_b", "IX_a"}) {
        auto index = CoSQLIndex::Create();
        index->SetIndexName(QString::fromLatin1(name));
        add(t->Indexes().get(), index.get());
    }
    ASSERT_TRUE(t->Columns()->Sort());
    ASSERT_TRUE(t->Indexes()->Sort());
    com::ComPtr<com::IDispatch> item;
    t->Columns()->GetItem(0, item);
    EXPECT_EQ(com::queryAs<IColumn>(item.get())->ColName(), QStringLiteral("z"));
    t->Indexes()->GetItem(0, item);
    EXPECT_EQ(com::queryAs<IIndex>(item.get())->IndexName(), QStringLiteral("IX_a"));
}

// Values by name through the field table, and copies compared by value.
TEST_F(SchemaModelTest, ValuesByNameCopiesAndComparison)
{
    auto t = table(42, QStringLiteral("sales"), QStringLiteral("Orders"));
    t->SetModified(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
    t->SetTrackChanges(1); // stored as the canonical true
    auto column = CoSQLColumn::Create();
    column->SetColName(QStringLiteral("Total"));
    column->SetSize(QStringLiteral("-1"));
    column->SetNullable(com::WordTrue);
    add(t->Columns().get(), column.get());
    auto index = CoSQLIndex::Create();
    index->SetIndexName(QStringLiteral("IX"));
    index->SetFillFactor(80);
    auto key = CoSQLConstraintCol::Create();
    key->SetColName(QStringLiteral("Total"));
    add(index->Columns().get(), key.get());
    add(t->Indexes().get(), index.get());

    const struct
    {
        QString id;
        QString text;
        int number;
        bool flag;
    } rows[] = {
        {"owner", "sales", 0, false},
        {"ID", "42", 42, true},
        {"TrackChanges", "-1", -1, true},
        {"Modified", "2024-01-02T03:04:05.006", 0, false},
        {"NoSuchField", "", 0, false},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(t->GetColumnValue(row.id), row.text) << row.id.toStdString();
        EXPECT_EQ(t->GetColumnIntValue(row.id), row.number) << row.id.toStdString();
        EXPECT_EQ(t->GetColumnBoolValue(row.id) != 0, row.flag) << row.id.toStdString();
    }
    EXPECT_EQ(t->TrackChanges(), com::WordTrue);
    EXPECT_EQ(column->GetColumnValue(QStringLiteral("size")), QStringLiteral("-1"));
    EXPECT_EQ(index->SortValue(QStringLiteral("FillFactor")), QVariant(80));
    EXPECT_FALSE(index->SortValue(QStringLiteral("Owner")).isValid());

    auto copy = CoSQLTable::Create();
    ASSERT_TRUE(copy->CopyFrom(t.get(), true));
    QString where;
    EXPECT_TRUE(model::sameValues(model::kind_SQLTable(), static_cast<ISQLTable *>(copy.get()),
                                  static_cast<ISQLTable *>(t.get()), &where))
        << where.toStdString();
    EXPECT_EQ(copy->Columns()->Count(), 1);
    EXPECT_FALSE(copy->CopyFrom(column.get(), true)) << "a part is no table";

    com::ComPtr<com::IDispatch> copiedIndex;
    copy->Indexes()->GetItem(0, copiedIndex);
    com::ComPtr<com::IDispatch> copiedKey;
    com::queryAs<IIndex>(copiedIndex.get())->Columns()->GetItem(0, copiedKey);
    com::queryAs<IConstraintCol>(copiedKey.get())->SetSortDir(2);
    EXPECT_FALSE(model::sameValues(model::kind_SQLTable(), static_cast<ISQLTable *>(copy.get()),
                                   static_cast<ISQLTable *>(t.get()), &where));
    EXPECT_EQ(where, QStringLiteral("SQLTable.Indexes[0].Columns[0].SortDir: \"2\" / \"0\""));

    auto shallow = CoSQLTable::Create();
    shallow->CopyFrom(t.get(), false);
    EXPECT_EQ(shallow->Name(), QStringLiteral("Orders"));
    EXPECT_EQ(shallow->Columns()->Count(), 0);
}

// An object copied onto itself stays as it was, its sub-lists included.
TEST_F(SchemaModelTest, CopyOntoItselfChangesNothing)
{
    auto t = table(5, QStringLiteral("dbo"), QStringLiteral("T"));
    auto column = CoSQLColumn::Create();
    column->SetColName(QStringLiteral("C"));
    add(t->Columns().get(), column.get());
    auto index = CoSQLIndex::Create();
    auto keyColumn = CoSQLConstraintCol::Create();
    keyColumn->SetColName(QStringLiteral("C"));
    add(index->Columns().get(), keyColumn.get());
    add(t->Indexes().get(), index.get());
    auto key = CoSQLForeignKey::Create();
    key->SetTable(t.get());
    add(key->Columns().get(), CoSQLConstraintCol::Create().get());
    add(t->ForeignKeys().get(), key.get());
    t->FullTextIndex()->SetCatalog(QStringLiteral("cat"));
    auto before = CoSQLTable::Create();
    ASSERT_TRUE(before->CopyFrom(t.get(), true));

    EXPECT_TRUE(t->CopyFrom(t.get(), true));
    EXPECT_TRUE(t->Assign(t.get(), true));
    EXPECT_TRUE(index->CopyFrom(index.get()));
    EXPECT_TRUE(key->Assign(key.get()));
    QString where;
    EXPECT_TRUE(model::sameValues(model::kind_SQLTable(), static_cast<ISQLTable *>(t.get()),
                                  static_cast<ISQLTable *>(before.get()), &where))
        << where.toStdString();
    EXPECT_EQ(index->Columns()->Count(), 1);
    EXPECT_EQ(key->Columns()->Count(), 1);
    EXPECT_TRUE(com::sameObject(key->Table().get(), t.get()));
}

// The key columns of an index or constraint as a script writes them: by
// key position whatever the list order, brackets with "]" doubled, DESC
// where descending; nothing for no columns.
TEST_F(SchemaModelTest, DisplayColumnsOfIndexesAndConstraints)
{
    const struct
    {
        const char *name;
        int pos;
        int sortDir;
    } columns[] = {{"Second", 2, 2}, {"Odd]Name", 1, 1}, {"Third col", 3, 0}};
    auto index = CoSQLIndex::Create();
    auto constraint = CoSQLConstraint::Create();
    EXPECT_EQ(index->DisplayColumns(), QString());
    for (const auto &c : columns) {
        for (IPropertyList *list : {index->Columns().get(), constraint->Columns().get()}) {
            auto column = CoSQLConstraintCol::Create();
            column->SetColName(QString::fromLatin1(c.name));
            column->SetColPos(c.pos);
            column->SetSortDir(c.sortDir);
            add(list, column.get());
        }
    }
    const QString expected = QStringLiteral("[Odd]]Name], [Second] DESC, [Third col]");
    EXPECT_EQ(index->DisplayColumns(), expected);
    EXPECT_EQ(constraint->DisplayColumns(), expected);
    auto copy = CoSQLIndex::Create();
    ASSERT_TRUE(copy->CopyFrom(index.get()));
    EXPECT_EQ(copy->DisplayColumns(), expected);

    // The key text has no DESC (the data comparison's key column form);
    // every derived text is answered by name too.
    const QString key = QStringLiteral("[Odd]]Name], [Second], [Third col]");
    EXPECT_EQ(index->KeyColumnText(), key);
    EXPECT_EQ(constraint->KeyColumnText(), key);
    EXPECT_EQ(index->GetColumnValue(QStringLiteral("keycolumntext")), key);
    EXPECT_EQ(constraint->GetColumnValue(QStringLiteral("KeyColumnText")), key);
    EXPECT_EQ(index->GetColumnValue(QStringLiteral("DisplayColumns")), expected);
    EXPECT_EQ(constraint->GetColumnValue(QStringLiteral("DisplayColumns")), expected);
    constraint->SetConstraintName(QStringLiteral("UQ_1"));
    EXPECT_EQ(constraint->GetColumnValue(QStringLiteral("ConstraintName")), QStringLiteral("UQ_1"));
}

// An index's included columns: the Included text as held (one bracketed
// name a line), and for INCLUDE ( ) those names joined by ", "; both empty
// without included columns, also by name.
TEST_F(SchemaModelTest, IncludedColumnsOfAnIndex)
{
    auto index = CoSQLIndex::Create();
    EXPECT_EQ(index->IncludedColumns(), QString());
    EXPECT_EQ(index->DisplayIncludedColumns(), QString());
    const QString held = QStringLiteral("[Phone]\r\n[Bal]]ance]\r\n");
    index->SetIncluded(held);
    EXPECT_EQ(index->IncludedColumns(), held);
    EXPECT_EQ(index->DisplayIncludedColumns(), QStringLiteral("[Phone], [Bal]]ance]"));
    EXPECT_EQ(index->GetColumnValue(QStringLiteral("IncludedColumns")), held);
    EXPECT_EQ(index->GetColumnValue(QStringLiteral("DisplayIncludedColumns")), QStringLiteral("[Phone], [Bal]]ance]"));
    EXPECT_EQ(index->GetColumnValue(QStringLiteral("Included")), held);
    auto copy = CoSQLIndex::Create();
    ASSERT_TRUE(copy->CopyFrom(index.get()));
    EXPECT_EQ(copy->DisplayIncludedColumns(), QStringLiteral("[Phone], [Bal]]ance]"));
}

// A foreign key's two column texts: key position order, brackets with "]"
// doubled, no DESC; the referenced table's owner and name by name, empty
// while no table is linked.
TEST_F(SchemaModelTest, ForeignKeyColumnTextsAndReferencedTableByName)
{
    auto key = CoSQLForeignKey::Create();
    const struct
    {
        const char *own;
        const char *referenced;
        int pos;
    } columns[] = {{"B", "Y]", 2}, {"A col", "X", 1}};
    for (const auto &c : columns) {
        auto own = CoSQLConstraintCol::Create();
        own->SetColName(QString::fromLatin1(c.own));
        own->SetColPos(c.pos);
        own->SetSortDir(2);
        add(key->Columns().get(), own.get());
        auto referenced = CoSQLConstraintCol::Create();
        referenced->SetColName(QString::fromLatin1(c.referenced));
        referenced->SetColPos(c.pos);
        add(key->References().get(), referenced.get());
    }
    EXPECT_EQ(key->DisplayColumns(), QStringLiteral("[A col], [B]"));
    EXPECT_EQ(key->DisplayRefColumns(), QStringLiteral("[X], [Y]]]"));
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("displaycolumns")), key->DisplayColumns());
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("DisplayRefColumns")), key->DisplayRefColumns());
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("RefTableName")), QString());
    auto table = CoSQLTable::Create();
    table->SetOwner(QStringLiteral("arch"));
    table->SetName(QStringLiteral("Sale"));
    key->SetRefTable(table.get());
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("RefTableOwner")), QStringLiteral("arch"));
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("RefTableName")), QStringLiteral("Sale"));
    key->SetKeyName(QStringLiteral("FK_1"));
    EXPECT_EQ(key->GetColumnValue(QStringLiteral("KeyName")), QStringLiteral("FK_1"));
}

// An assembly file keeps its bytes beside the hexadecimal text; copies of
// the file and of its assembly carry them, the comparison by value does
// not look at them.
TEST_F(SchemaModelTest, AssemblyFileBytesTravelWithCopies)
{
    const QByteArray bytes = QByteArray::fromHex("4D5A9000FF");
    auto assembly = CoSQLAssembly::Create();
    auto file = CoSQLAssemblyFile::Create();
    file->SetName(QStringLiteral("a.dll"));
    file->SetContent(QStringLiteral("4D5A9000FF"));
    file->SetContentBinary(bytes);
    add(assembly->Files().get(), file.get());

    auto fileCopy = CoSQLAssemblyFile::Create();
    ASSERT_TRUE(fileCopy->CopyFrom(file.get()));
    EXPECT_EQ(fileCopy->ContentBinary(), bytes);
    auto assemblyCopy = CoSQLAssembly::Create();
    ASSERT_TRUE(assemblyCopy->CopyFrom(assembly.get(), true));
    com::ComPtr<com::IDispatch> item;
    ASSERT_TRUE(assemblyCopy->Files()->GetItem(0, item));
    EXPECT_EQ(com::queryAs<IAssemblyFile>(item.get())->ContentBinary(), bytes);
    EXPECT_FALSE(fileCopy->CopyFrom(CoSQLColumn::Create().get())) << "a column is no file";

    fileCopy->SetContentBinary(QByteArray("other"));
    QString where;
    EXPECT_TRUE(model::sameValues(model::kind_SQLAssemblyFile(), static_cast<ISQLAssemblyFile *>(fileCopy.get()),
                                  static_cast<ISQLAssemblyFile *>(file.get()), &where))
        << where.toStdString();
}

} // namespace

namespace {

// The plug-in registers itself and serves the model's classes; a root
// initialised again keeps its objects.
TEST(SchemaModelServer, ServesItsClassesFromThePluginFolder)
{
    tamzo::testing::ScopedRegistryFile registry;
    const QString path = QDir(com::pluginFolder()).filePath(QStringLiteral("SchemaModel.so"));
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_SQLTable), QFileInfo(path).absoluteFilePath());
    const auto schema = CoSQLSchema::Create();
    const auto table = CoSQLTable::Create();
    table->SetName(QStringLiteral("T"));
    int index = 0;
    schema->Tables()->Add(table.get(), index);
    schema->Initialise(nullptr, nullptr, nullptr);
    EXPECT_EQ(schema->Tables()->Count(), 1);
    EXPECT_EQ(schema->FindObject(0, QString(), QStringLiteral("t"), false)->Name(), QStringLiteral("T"));
    EXPECT_FALSE(com::tryCreateObject<IBaseObject>(catalogue::CLASS_SQLStopwordDictionary));
}

} // namespace

namespace {

// The object count of each kind follows the rows the schema's display
// lists: numbered procedure versions count beside their procedure, the
// extended properties (10) make one row, a kind without a list none
// (kinds by their TObjectType ordinal: 0 tables, 2 procedures, 3 triggers,
// 7 types).
TEST_F(SchemaModelTest, ObjectCountAsTheDisplayListsThem)
{
    auto schema = linkedSchema(nullptr);
    auto numbered = CoSQLStoredProcedure::Create();
    ASSERT_TRUE(numbered->AddNumberedProcedure(2, QStringLiteral("create procedure p;2 as select 2")));
    ASSERT_TRUE(numbered->AddNumberedProcedure(3, QStringLiteral("create procedure p;3 as select 3")));
    add(schema->Procedures().get(), numbered.get());
    add(schema->Procedures().get(), CoSQLStoredProcedure::Create().get());
    for (int i = 0; i < 3; ++i)
        add(schema->Properties().get(), CoSQLExtendedProperty::Create().get());

    EXPECT_EQ(schema->ObjectCount(0), 2);
    EXPECT_EQ(schema->ObjectCount(3), 1);
    EXPECT_EQ(schema->ObjectCount(7), 1);
    EXPECT_EQ(schema->ObjectCount(2), 4);
    EXPECT_EQ(schema->ObjectCount(10), 1);
    EXPECT_EQ(schema->ObjectCount(1), 0);
    EXPECT_EQ(schema->ObjectCount(30), 0);
    EXPECT_EQ(schema->ObjectCount(99), 0);
    EXPECT_EQ(schema->ObjectCount(0 | 0x80), 2);
    schema->Clear();
}

} // namespace
