#include "dbxmlschema.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"

#include "com/classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

class SnapshotTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
    }
    static void TearDownTestSuite()
    {
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_events = RecordingEvents::create();
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QString write(const char *name, const QByteArray &text) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    // The error reports received, as "code: text".
    QStringList errors() const
    {
        QStringList result;
        for (const auto &call : m_events->callsOf(EventsMember::ErrorDetails))
            result << call.args.value(1) + QStringLiteral(": ") + call.args.value(0);
        return result;
    }

    QTemporaryDir m_dir;
    com::ComPtr<RecordingEvents> m_events;
};

template <class I>
com::ComPtr<I> make(const com::Guid &classId)
{
    return com::createObject<I>(classId);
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

const QDateTime kModified(QDate(2024, 3, 15), QTime(14, 30, 5, 123));

void setBase(IBaseObject *object, int id, const QString &owner, const QString &name)
{
    object->SetID(id);
    object->SetOwner(owner);
    object->SetName(name);
    object->SetSystemObject(com::WordFalse);
    object->SetModified(kModified.addDays(id));
    object->SetPrincipal(QStringLiteral("dbo"));
}

void setCode(IComplexDefinition *object, const QString &definition)
{
    object->SetDefinition(definition);
    object->SetQualifiedName(com::WordTrue);
    object->SetOwnerLine(2);
    object->SetOwnerPos(14);
    object->SetBracketName(com::WordTrue);
    object->SetQuoted(com::WordTrue);
    object->SetAnsiNulls(com::WordTrue);
    object->SetSetPos(3);
}

void addProperty(IPropertyList *list, const QString &name, const QString &value)
{
    auto property = make<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    property->SetParent(QStringLiteral("Orders"));
    property->SetParentType(QStringLiteral("TABLE"));
    property->SetParentOwner(QStringLiteral("dbo"));
    property->SetOwnerName(QStringLiteral("OrderID"));
    property->SetOwnerType(QStringLiteral("COLUMN"));
    property->SetTypeDesc(QStringLiteral("OBJECT_OR_COLUMN"));
    property->SetPropName(name);
    property->SetPropValue(value);
    add(list, property.get());
}

void addPermission(IPropertyList *list, const QString &user)
{
    auto permission = make<ISQLPermission>(catalogue::CLASS_SQLPermission);
    permission->SetUser(user);
    permission->SetAction(193);
    permission->SetProtectType(205);
    permission->SetActionName(QStringLiteral("SELECT"));
    permission->SetIncludeOwner(com::WordTrue);
    add(list, permission.get());
}

void addDependency(IPropertyList *list, int parent, int on)
{
    auto dependency = make<ISQLDependency>(catalogue::CLASS_SQLDependency);
    dependency->SetParentID(parent);
    dependency->SetDependencyID(on);
    add(list, dependency.get());
}

void addKeyColumn(IPropertyList *list, const QString &name, int pos, int sort)
{
    auto column = make<ISQLConstraintCol>(catalogue::CLASS_SQLConstraintCol);
    column->SetColName(name);
    column->SetColPos(pos);
    column->SetSortDir(sort);
    add(list, column.get());
}

com::ComPtr<ISQLColumn> addColumn(IPropertyList *list, const QString &name, int pos, const QString &type)
{
    auto column = make<ISQLColumn>(catalogue::CLASS_SQLColumn);
    column->SetColName(name);
    column->SetPos(pos);
    column->SetUDTType(-1);
    column->SetDataType(type);
    column->SetBaseType(type);
    add(list, column.get());
    return column;
}

void addIndex(IPropertyList *list, const QString &name, const QString &filter)
{
    auto index = make<ISQLIndex>(catalogue::CLASS_SQLIndex);
    index->SetIndexName(name);
    index->SetIndexType(1);
    index->SetIsUnique(com::WordTrue);
    index->SetFillFactor(80);
    index->SetIndexGroup(QStringLiteral("PRIMARY"));
    index->SetIncluded(QStringLiteral("[Total]"));
    index->SetIndexID(2);
    index->SetPartitionCol(QStringLiteral("OrderDate"));
    index->SetFilterDefinition(filter);
    index->SetBoxXMax(100);
    index->SetCellsPerObject(16);
    addKeyColumn(index->Columns().get(), QStringLiteral("CustomerID"), 1, 1);
    addKeyColumn(index->Columns().get(), QStringLiteral("OrderDate"), 2, 2);
    add(list, index.get());
}

// A schema holding every kind the snapshot file carries here and every
// value form: empty and multi-line texts, texts kept exactly, markup and
// non-ASCII characters, flags, numbers, dates with milliseconds,
// hexadecimal diagram data, sub-lists never touched.
com::ComPtr<ISQLSchema> fixtureSchema()
{
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);

    auto orders = make<ISQLTable>(catalogue::CLASS_SQLTable);
    setBase(orders.get(), 101, QStringLiteral("dbo"), QStringLiteral("Orders"));
    orders->SetFileGroup(QStringLiteral("PRIMARY"));
    orders->SetPartitionCol(QStringLiteral("OrderDate"));
    orders->SetFilestream(QStringLiteral("FS1"));
    orders->SetLockEscalation(3);
    orders->SetTrackChanges(com::WordTrue);
    auto id = addColumn(orders->Columns().get(), QStringLiteral("OrderID"), 1, QStringLiteral("int"));
    id->SetIdentity(com::WordTrue);
    id->SetIdentitySettings(QStringLiteral("(1, 1)"));
    auto date = addColumn(orders->Columns().get(), QStringLiteral("OrderDate"), 2, QStringLiteral("datetime"));
    date->SetNullable(com::WordTrue);
    date->SetDefaultValue(QStringLiteral("(\r\n  getdate()\r\n)"));
    date->SetDefaultID(7);
    date->SetCollation(QStringLiteral(" ")); // blanks alone
    auto note = addColumn(orders->Columns().get(), QStringLiteral("Größe & <Note>"), 3, QStringLiteral("nvarchar"));
    note->SetSize(QStringLiteral("-1"));
    note->SetCollation(QStringLiteral("Latin1_General_CI_AS"));
    note->SetComputed(com::WordTrue);
    note->SetComputedValue(QStringLiteral("([a]+N'\u00e9')"));
    note->SetIsSparse(com::WordTrue);
    note->SetIsColumnSet(com::WordTrue);
    addIndex(orders->Indexes().get(), QStringLiteral("IX_Orders"), QStringLiteral("[a] > 1\nAND [b] < 2\r\n  OR\r[c] = 3"));
    auto check = make<ISQLConstraint>(catalogue::CLASS_SQLConstraint);
    check->SetConstraintName(QStringLiteral("CK_Orders"));
    check->SetConstraintType(1);
    check->SetCheckClause(QStringLiteral("([Total] >= 0\r\nAND [Total] < 1000)"));
    check->SetNotTrusted(com::WordTrue);
    check->SetForceTrusted(2);
    addKeyColumn(check->Columns().get(), QStringLiteral("Total"), 1, 0);
    add(orders->Constraints().get(), check.get());
    auto key = make<ISQLForeignKey>(catalogue::CLASS_SQLForeignKey);
    key->SetID(501);
    key->SetKeyName(QStringLiteral("FK_Orders_Customers"));
    key->SetIndex(QStringLiteral("PK_Customers"));
    key->SetUpdateAction(1);
    key->SetDeleteAction(2);
    key->SetDisabled(com::WordTrue);
    key->SetRefTableID(102);
    key->SetTable(orders.get());
    addKeyColumn(key->Columns().get(), QStringLiteral("CustomerID"), 1, 0);
    addKeyColumn(key->References().get(), QStringLiteral("ID"), 1, 0);
    add(orders->ForeignKeys().get(), key.get());
    addProperty(orders->Properties().get(), QStringLiteral("MS_Description"), QStringLiteral("Line one\r\nLine two"));
    addPermission(orders->Permissions().get(), QStringLiteral("public"));
    auto fullText = com::queryAs<ISQLFullTextIndex>(orders->FullTextIndex().get());
    fullText->SetCatalog(QStringLiteral("FT"));
    fullText->SetUniqueIndex(QStringLiteral("PK_Orders"));
    fullText->SetActive(com::WordTrue);
    fullText->SetTrackChanges(1);
    fullText->SetStoplist(QStringLiteral("SL"));
    auto ftColumn = make<ISQLFullTextColumn>(catalogue::CLASS_SQLFullTextColumn);
    ftColumn->SetColName(QStringLiteral("Note"));
    ftColumn->SetLanguage(1033);
    add(fullText->FullTextColumns().get(), ftColumn.get());
    for (int p = 1; p <= 2; ++p) {
        auto partition = make<ISQLTablePartition>(catalogue::CLASS_SQLTablePartition);
        partition->SetPartition(p);
        partition->SetCompression(p);
        add(orders->TablePartitions().get(), partition.get());
    }
    add(schema->Tables().get(), orders.get());

    // A table with empty values and sub-lists never asked for.
    auto customers = make<ISQLTable>(catalogue::CLASS_SQLTable);
    customers->SetID(102);
    customers->SetName(QStringLiteral("Customers"));
    customers->SetModified(kModified);
    addColumn(customers->Columns().get(), QStringLiteral("ID"), 1, QStringLiteral("int"));
    add(schema->Tables().get(), customers.get());

    auto view = make<ISQLView>(catalogue::CLASS_SQLView);
    setBase(view.get(), 201, QStringLiteral("sales"), QStringLiteral("vOrders"));
    setCode(view.get(), QStringLiteral("CREATE VIEW [sales].[vOrders]\r\nWITH SCHEMABINDING\r\nAS SELECT 1 AS [x]"));
    view->SetSchemaBound(com::WordTrue);
    view->SetWithCheck(com::WordTrue);
    addProperty(view->Properties().get(), QStringLiteral("P"), QString());
    addPermission(view->Permissions().get(), QStringLiteral("reader"));
    addDependency(view->Dependencies().get(), 201, 101);
    addIndex(view->Indexes().get(), QStringLiteral("IX_v"), QString());
    view->FullTextIndex()->SetCatalog(QStringLiteral("FTV"));
    add(schema->Views().get(), view.get());

    auto procedure = make<ISQLStoredProcedure>(catalogue::CLASS_SQLStoredProcedure);
    setBase(procedure.get(), 301, QStringLiteral("dbo"), QStringLiteral("GetOrders"));
    setCode(procedure.get(), QStringLiteral("CREATE PROCEDURE GetOrders\r\nAS\r\nSELECT * FROM Orders"));
    procedure->SetProcedureType(1);
    addDependency(procedure->Dependencies().get(), 301, 101);
    procedure->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE GetOrders;2\r\nAS SELECT 2"));
    procedure->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE GetOrders;3 AS SELECT 3"));
    add(schema->Procedures().get(), procedure.get());

    auto trigger = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger);
    setBase(trigger.get(), 401, QStringLiteral("dbo"), QStringLiteral("trOrders"));
    setCode(trigger.get(), QStringLiteral("CREATE TRIGGER trOrders ON Orders\r\nFOR INSERT AS RETURN"));
    trigger->SetParentID(101);
    trigger->SetEnabled(com::WordTrue);
    trigger->SetOwnerOwner(QStringLiteral("dbo"));
    trigger->SetOwnerName(QStringLiteral("Orders"));
    add(schema->Triggers().get(), trigger.get());

    auto function = make<ISQLUserFunction>(catalogue::CLASS_SQLUserFunction);
    setBase(function.get(), 501, QStringLiteral("dbo"), QStringLiteral("fTotal"));
    setCode(function.get(), QStringLiteral("CREATE FUNCTION fTotal()\r\nRETURNS int AS BEGIN RETURN 1 END"));
    function->SetFunctionType(1);
    function->SetNullOnNullInput(com::WordTrue);
    add(schema->Functions().get(), function.get());

    auto defaultObject = make<ISQLDefault>(catalogue::CLASS_SQLDefault);
    setBase(defaultObject.get(), 601, QStringLiteral("dbo"), QStringLiteral("dfZero"));
    defaultObject->SetDefinition(QStringLiteral("CREATE DEFAULT dfZero AS 0"));
    defaultObject->SetNameFixed(com::WordTrue);
    add(schema->Defaults().get(), defaultObject.get());

    auto rule = make<ISQLRule>(catalogue::CLASS_SQLRule);
    setBase(rule.get(), 701, QStringLiteral("dbo"), QStringLiteral("rPositive"));
    rule->SetDefinition(QStringLiteral("CREATE RULE rPositive AS @v >= 0"));
    addPermission(rule->Permissions().get(), QStringLiteral("public"));
    add(schema->Rules().get(), rule.get());

    auto tableType = make<ISQLUDT>(catalogue::CLASS_SQLUDT);
    setBase(tableType.get(), 801, QStringLiteral("dbo"), QStringLiteral("OrderList"));
    tableType->SetUDTType(2);
    tableType->CreateTableType(802, QStringLiteral("TT_OrderList"), QStringLiteral("dbo"));
    addColumn(tableType->Table()->Columns().get(), QStringLiteral("OrderID"), 1, QStringLiteral("int"));
    addIndex(tableType->Table()->Indexes().get(), QStringLiteral("PK_TT"), QString());
    add(schema->UDTs().get(), tableType.get());
    auto alias = make<ISQLUDT>(catalogue::CLASS_SQLUDT);
    setBase(alias.get(), 803, QStringLiteral("dbo"), QStringLiteral("Money2"));
    alias->SetBaseType(QStringLiteral("decimal"));
    alias->SetSize(QStringLiteral("18, 2"));
    alias->SetNullable(com::WordTrue);
    alias->SetAssemblyClass(QStringLiteral("Ns.Class"));
    addProperty(alias->Properties().get(), QStringLiteral("MS_Description"), QStringLiteral("money"));
    add(schema->UDTs().get(), alias.get());

    auto diagram = make<ISQLDiagram>(catalogue::CLASS_SQLDiagram);
    setBase(diagram.get(), 901, QStringLiteral("dbo"), QStringLiteral("Main"));
    diagram->SetVersion(QStringLiteral("1"));
    diagram->SetSchemaGUID(QStringLiteral("{5F1C6E92-0000-0000-0000-000000000001}"));
    diagram->SetDSRefBytes(QStringLiteral("3"));
    diagram->SetDSRefData(QStringLiteral("0A1BFF"));
    diagram->SetSchemaBytes(QStringLiteral("0"));
    add(schema->Diagrams().get(), diagram.get());

    auto dbProperty = make<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    dbProperty->SetPropName(QStringLiteral("Version"));
    dbProperty->SetPropValue(QStringLiteral("5.0\r\nbuild 7"));
    dbProperty->SetForeignKey(com::WordTrue);
    add(schema->Properties().get(), dbProperty.get());

    auto synonym = make<ISQLSynonym>(catalogue::CLASS_SQLSynonym);
    setBase(synonym.get(), 1001, QStringLiteral("dbo"), QStringLiteral("sOrders"));
    synonym->SetReference(QStringLiteral("[dbo].[Orders]"));
    synonym->SetReferenceID(101);
    add(schema->Synonyms().get(), synonym.get());

    auto ddlTrigger = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger);
    setBase(ddlTrigger.get(), 1101, QString(), QStringLiteral("trDDL"));
    setCode(ddlTrigger.get(), QStringLiteral("CREATE TRIGGER trDDL ON DATABASE\r\nFOR CREATE_TABLE AS RETURN"));
    ddlTrigger->SetTriggerOwner(2);
    add(schema->DDLTriggers().get(), ddlTrigger.get());
    return schema;
}

void saveAll(TDBxmlSchema &doc, ISQLSchema *schema)
{
    EXPECT_TRUE(doc.SaveTables(schema->Tables().get()));
    EXPECT_TRUE(doc.SaveViews(schema->Views().get()));
    EXPECT_TRUE(doc.SaveProcedures(schema->Procedures().get()));
    EXPECT_TRUE(doc.SaveTriggers(schema->Triggers().get()));
    EXPECT_TRUE(doc.SaveFunctions(schema->Functions().get()));
    EXPECT_TRUE(doc.SaveDefaults(schema->Defaults().get()));
    EXPECT_TRUE(doc.SaveRules(schema->Rules().get()));
    EXPECT_TRUE(doc.SaveUDTs(schema->UDTs().get()));
    EXPECT_TRUE(doc.SaveDiagrams(schema->Diagrams().get()));
    EXPECT_TRUE(doc.SaveProperties(schema->Properties().get()));
    EXPECT_TRUE(doc.SaveSynonyms(schema->Synonyms().get()));
    EXPECT_TRUE(doc.SaveDDLTriggers(schema->DDLTriggers().get()));
}

void loadAll(TDBxmlSchema &doc)
{
    EXPECT_TRUE(doc.LoadTables());
    EXPECT_TRUE(doc.LoadViews());
    EXPECT_TRUE(doc.LoadProcedures());
    EXPECT_TRUE(doc.LoadTriggers());
    EXPECT_TRUE(doc.LoadFunctions());
    EXPECT_TRUE(doc.LoadDefaults());
    EXPECT_TRUE(doc.LoadRules());
    EXPECT_TRUE(doc.LoadUDTs());
    EXPECT_TRUE(doc.LoadDiagrams());
    EXPECT_TRUE(doc.LoadProperties());
    EXPECT_TRUE(doc.LoadSynonyms());
    EXPECT_TRUE(doc.LoadDDLTriggers());
}

// The kinds of the file and the root's list types.
const int kListTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 10, 13, 14};

TEST_F(SnapshotTest, FixtureSchemaRoundTripsByValue)
{
    const auto schema = fixtureSchema();
    const QString file = path("fixture.xml");
    {
        TDBxmlSchema doc;
        doc.StartSave(m_events->asEvents(), QStringLiteral("SRV1"), QStringLiteral("Sales"), 7, 3);
        saveAll(doc, schema.get());
        doc.EndSave(file);
        doc.ClearLists();
    }
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_EQ(doc.Server(), QStringLiteral("SRV1"));
    EXPECT_EQ(doc.Database(), QStringLiteral("Sales"));
    EXPECT_EQ(doc.ServerType(), 7);
    EXPECT_EQ(doc.ServerVersion(), 3);
    bool ok = false;
    parseSnapshotDate(doc.Saved(), ok);
    EXPECT_TRUE(ok) << doc.Saved().toStdString();
    loadAll(doc);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();

    for (const int type : kListTypes) {
        QString where;
        EXPECT_TRUE(model::sameLists(*model::kindOfListType(type), schema->List(type).get(), doc.List(type).get(),
                                     &where, QStringLiteral("List(%1)").arg(type)))
            << where.toStdString();
        EXPECT_EQ(doc.List(type)->Count(), schema->List(type)->Count()) << type;
    }

    // What the field tables do not carry: links and binary forms.
    com::ComPtr<com::IDispatch> item;
    doc.Tables()->GetItem(0, item);
    const auto orders = com::queryAs<ISQLTable>(item.get());
    com::ComPtr<com::IDispatch> keyItem;
    orders->ForeignKeys()->GetItem(0, keyItem);
    EXPECT_TRUE(com::sameObject(com::queryAs<IForeignKey>(keyItem.get())->Table().get(), orders.get()));
    doc.Diagrams()->GetItem(0, item);
    EXPECT_EQ(com::queryAs<IDiagram>(item.get())->DSRefBinary(), QByteArray::fromHex("0A1BFF"));

    // The comparison sees a difference deep in a table.
    com::ComPtr<com::IDispatch> column;
    orders->Columns()->GetItem(1, column);
    com::queryAs<IColumn>(column.get())->SetDefaultValue(QStringLiteral("(getdate())"));
    QString where;
    EXPECT_FALSE(model::sameLists(model::kind_SQLTable(), schema->Tables().get(), doc.Tables().get(), &where,
                                  QStringLiteral("Tables")));
    EXPECT_EQ(where, QStringLiteral("Tables[0].Columns[1].DefaultValue: \"(\r\n  getdate()\r\n)\" / \"(getdate())\""));
    doc.ClearLists();
    EXPECT_FALSE(doc.Tables());

    // Releasing each item's elements as it is read builds the same lists.
    TDBxmlSchema once;
    once.ReleaseReadItems = true;
    ASSERT_TRUE(once.StartLoad(file, m_events->asEvents(), nullptr));
    loadAll(once);
    for (const int type : kListTypes) {
        QString where;
        EXPECT_TRUE(model::sameLists(*model::kindOfListType(type), schema->List(type).get(), once.List(type).get(),
                                     &where, QStringLiteral("List(%1)").arg(type)))
            << where.toStdString();
    }
    EXPECT_TRUE(once.LoadTables()) << "read again: nothing left, the list stays";
    EXPECT_EQ(once.Tables()->Count(), 2);
}

// The saved text keeps what must survive exactly and is well-formed after
// a failed writer.
TEST_F(SnapshotTest, ValueFormsInTheFile)
{
    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    saveAll(doc, fixtureSchema().get());
    EXPECT_TRUE(doc.SaveRules(nullptr)) << "an unassigned list writes nothing";
    const QByteArray text = doc.documentText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Data><Details><Server>S</Server>"));
    EXPECT_TRUE(text.contains("<Modified>2024-06-24T14:30:05.123</Modified>")) << "dates in ISO form";
    EXPECT_TRUE(text.contains("<FilterDefinition>[a] &gt; 1\nAND [b] &lt; 2&#13;\n  OR&#13;[c] = 3</FilterDefinition>"));
    EXPECT_TRUE(text.contains("<ColName>Größe &amp; &lt;Note&gt;</ColName>"));
    EXPECT_TRUE(text.contains("<TextFileGroup/>"));
    EXPECT_TRUE(text.contains("<DSRefData>0A1BFF</DSRefData>"));
    // Sub-lists written only when they have entries.
    const QByteArray customers = text.mid(text.indexOf("<Name>Customers</Name>"));
    EXPECT_FALSE(customers.left(customers.indexOf("</Table>")).contains("<Indexes>"));
}

// Files of the older form: dates in the local short form, text values
// with line breaks in one-line fields, elements found in any case and
// taken from the first sub-element that has them, flags as numbers.
TEST_F(SnapshotTest, ReadsOlderAndLooserFiles)
{
    const QString file = write("old.xml", R"(<?xml version="1.0"?>
<data><server>OLD</server>
<Tables>
  <table><ID>5</ID><Name>A
B</Name><Modified>3/15/2024 2:30:05 PM</Modified><SystemObject>TRUE</SystemObject>
    <Columns><Column><ColName>c1</ColName><Nullable>1</Nullable><Identity>yes</Identity></Column></Columns>
    <Indexes><Index><IndexName>ix</IndexName><PartitionCol>pc</PartitionCol></Index></Indexes>
    <ForeignKeys><ForeignKey><KeyName>fk</KeyName><IColumns/><Reference><ColName>r</ColName></Reference></ForeignKey></ForeignKeys>
    <Partitions><Partition><Partition>4</Partition><Compression>2</Compression></Partition></Partitions>
  </table>
  <Comment/>
  <TABLE><ID>6</ID><Modified>not a date</Modified></TABLE>
</Tables>
<Views><View/></Views>
<Diagrams><Diagram><ID>1</ID><DSRefData> ABC </DSRefData><SchemaData>ab</SchemaData></Diagram></Diagrams>
</data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_EQ(doc.Server(), QStringLiteral("OLD"));
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(doc.LoadTables());
    ASSERT_TRUE(doc.LoadViews());
    EXPECT_FALSE(doc.Views()) << "an empty first item gives no list";
    ASSERT_TRUE(doc.LoadProcedures());
    EXPECT_FALSE(doc.Procedures()) << "no collection: the list stays unassigned";
    ASSERT_EQ(doc.Tables()->Count(), 2);

    com::ComPtr<com::IDispatch> item;
    doc.Tables()->GetItem(0, item);
    const auto a = com::queryAs<ISQLTable>(item.get());
    EXPECT_EQ(a->Name(), QStringLiteral("AB"));
    EXPECT_EQ(a->Modified(), QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
    EXPECT_TRUE(a->SystemObject());
    EXPECT_EQ(a->PartitionCol(), QStringLiteral("pc")) << "taken from the first index";
    com::ComPtr<com::IDispatch> part;
    a->Columns()->GetItem(0, part);
    EXPECT_TRUE(com::queryAs<IColumn>(part.get())->Nullable());
    EXPECT_FALSE(com::queryAs<IColumn>(part.get())->Identity());
    a->ForeignKeys()->GetItem(0, part);
    EXPECT_EQ(com::queryAs<IForeignKey>(part.get())->References()->Count(), 0)
        << "no References element: no referenced columns";
    a->TablePartitions()->GetItem(0, part);
    EXPECT_EQ(com::queryAs<ISQLTablePartition>(part.get())->Partition(), 4);

    doc.Tables()->GetItem(1, item);
    EXPECT_GE(com::queryAs<ITable>(item.get())->Modified(), before.addSecs(-1)) << "unreadable date: now";

    // Diagram data: an odd number of digits gets a leading 0; lower-case
    // digits count 0.
    ASSERT_TRUE(doc.LoadDiagrams());
    doc.Diagrams()->GetItem(0, item);
    const auto diagram = com::queryAs<IDiagram>(item.get());
    EXPECT_EQ(diagram->DSRefBinary(), QByteArray::fromHex("0ABC"));
    EXPECT_EQ(diagram->SchemaBinary(), QByteArray(1, '\0'));
}

TEST_F(SnapshotTest, OracleVersionSkipsSqlServerClasses)
{
    const QString file = write("oracle.xml", R"(<Data><Details><Server>O</Server><ServerVersion>5</ServerVersion></Details>
<Tables><Table><ID>1</ID></Table></Tables><Defaults><Default><ID>2</ID><Definition>d</Definition></Default></Defaults></Data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_TRUE(doc.OracleServer);
    ASSERT_TRUE(doc.LoadTables());
    ASSERT_TRUE(doc.LoadDefaults());
    EXPECT_EQ(doc.Tables()->Count(), 0);
    EXPECT_EQ(doc.Defaults()->Count(), 1);
}

// The errors of the snapshot file with their texts and codes.
TEST_F(SnapshotTest, ErrorCases)
{
    const QString broken = write("broken.xml", "<Data><Details>");
    const QString noServer = write("noserver.xml", "<Data><Details><Database>D</Database></Details></Data>");
    const QString good = write("good.xml", "<Data><Server>S</Server><Tables><Table><ID>1</ID></Table></Tables></Data>");
    const QString missing = path("missing.xml");
    const QString invalidFile = QStringLiteral("-15: Invalid Snapshot File##The selected file \"%1\" is not a valid SQL "
                                               "Tamzo snapshot file. SQL Tamzo only supports snapshot files generated "
                                               "by SQL Tamzo.|");

    struct Case
    {
        const char *name;
        std::function<bool()> run;
        QString expected; // the report, or its beginning when `prefix`
        bool prefix;
    };
    TDBxmlSchema doc;
    const Case cases[] = {
        {"unparsable file", [&] { return doc.StartLoad(broken, m_events->asEvents(), nullptr); },
         invalidFile.arg(broken), true},
        {"missing file", [&] { return doc.StartLoad(missing, m_events->asEvents(), nullptr); },
         invalidFile.arg(missing), true},
        {"no server", [&] { return doc.StartLoad(noServer, m_events->asEvents(), nullptr); },
         QStringLiteral("-15: Invalid Snapshot##The selected file \"%1\" does not contain valid or the neccessary SQL "
                        "Tamzo snapshot elements. Please check to ensure the file is not corrupt and you have "
                        "selected a valid snapshot.")
             .arg(noServer),
         false},
        {"class not registered",
         [&] {
             EXPECT_TRUE(doc.StartLoad(good, m_events->asEvents(), nullptr));
             m_events->clearLog();
             com::revokeClassObject(catalogue::CLASS_SQLTable);
             const bool result = doc.LoadTables();
             registerSchemaModelClassesInProcess();
             return result;
         },
         QStringLiteral("0: Error in TDBxmlSchema.LoadTables: "), true},
        {"wrong item in a list",
         [&] {
             doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 2);
             const auto list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
             add(list.get(), make<ISQLView>(catalogue::CLASS_SQLView).get());
             return doc.SaveTables(list.get());
         },
         QStringLiteral("0: Error in TDBxmlSchema.SaveTables: item 0 of the list is not a SQLTable"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_events->clearLog();
        EXPECT_FALSE(c.run());
        const QStringList reports = errors();
        ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
        if (c.prefix)
            EXPECT_TRUE(reports[0].startsWith(c.expected)) << reports[0].toStdString();
        else
            EXPECT_EQ(reports[0], c.expected);
    }
    // After the failed writer the document is still well-formed.
    pugi::xml_document check;
    EXPECT_TRUE(check.load_string(doc.documentText().constData()));
    // A file that cannot be written is raised to the caller.
    EXPECT_THROW(doc.EndSave(path("no/such/folder/x.xml")), ESnapshotError);
}

} // namespace
