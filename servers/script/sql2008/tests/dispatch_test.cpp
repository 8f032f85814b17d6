// The per-kind dispatch: every Create<Kind>Script member over the eight
// actions (writer called, objects converted or not, converter, display
// name, schema, result, script), converter failures on the add and modify
// paths, writer failures, error reports, the definition kinds' words and
// line numbers, and the scripter as the plug-in serves it.

#include "sql2008testsupport.h"

#include "sql2008dispatch.h"
#include "sql2008server.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace tamzo::script::testing {
namespace {

// The scripter with every kind's writers recording what they were given:
// "<writer> <arguments by label>". A writer appends `written` to Script
// and answers `answer`; the definition writers set the line numbers to 11
// and 4.
class RecordingScripter : public TSQL2008Scripter
{
public:
    std::shared_ptr<Labels> labels;
    QStringList calls;
    bool answer = true;
    QString written = QStringLiteral("script");

#define TAMZO_RECORD_WRITERS(Kind, Type, Compare)                                                       \
    bool ScriptAdded##Kind(QString &Script, Type *NewObject, Type *Object, const QString &DisplayName,   \
                           IConverter *Converter) override                                              \
    {                                                                                                   \
        return record(Script, {"ScriptAdded" #Kind, l(NewObject), l(Object), DisplayName, l(Converter)}); \
    }                                                                                                   \
    bool ScriptModified##Kind(QString &Script, Type *NewTarget, Type *NewSource, Type *Target, Type *Source, \
                              Compare *CompareItem, const QString &DisplayName, IConverter *TargetConverter, \
                              IConverter *SourceConverter, ISchema *TargetSchema, ISchema *SourceSchema)      \
        override                                                                                        \
    {                                                                                                   \
        return record(Script, {"ScriptModified" #Kind, l(NewTarget), l(NewSource), l(Target), l(Source), \
                               l(CompareItem), DisplayName, l(TargetConverter), l(SourceConverter),        \
                               l(TargetSchema), l(SourceSchema)});                                        \
    }                                                                                                   \
    bool ScriptDeleted##Kind(QString &Script, Type *Object, Type *SameObject, const QString &DisplayName,  \
                             ISchema *Schema) override                                                  \
    {                                                                                                   \
        return record(Script, {"ScriptDeleted" #Kind, l(Object), l(SameObject), DisplayName, l(Schema)}); \
    }
    TAMZO_SQL2008_OBJECT_KINDS(TAMZO_RECORD_WRITERS)
#undef TAMZO_RECORD_WRITERS

    bool ScriptAddedComplexDefinition(QString &Script, int &LineCount, int &StartLine, IComplexDefinition *NewObject,
                                      IComplexDefinition *Object, const QString &KindWord, const QString &DisplayName,
                                      IConverter *Converter) override
    {
        LineCount = 11;
        StartLine = 4;
        return record(Script, {"ScriptAddedComplexDefinition", l(NewObject), l(Object), KindWord, DisplayName,
                               l(Converter)});
    }
    bool ScriptModifiedComplexDefinition(QString &Script, int &LineCount, int &StartLine,
                                         IComplexDefinition *NewTarget, IComplexDefinition *NewSource,
                                         IComplexDefinition *Target, IComplexDefinition *Source,
                                         IComplexCompare *CompareItem, const QString &KindWord,
                                         const QString &DisplayName, IConverter *TargetConverter,
                                         IConverter *SourceConverter, ISchema *TargetSchema,
                                         ISchema *SourceSchema) override
    {
        LineCount = 11;
        StartLine = 4;
        return record(Script, {"ScriptModifiedComplexDefinition", l(NewTarget), l(NewSource), l(Target), l(Source),
                               l(CompareItem), KindWord, DisplayName, l(TargetConverter), l(SourceConverter),
                               l(TargetSchema), l(SourceSchema)});
    }
    bool ScriptDeletedDefinition(QString &Script, IComplexDefinition *Object, const QString &KindWord,
                                 const QString &DisplayName, ISchema *Schema) override
    {
        return record(Script, {"ScriptDeletedDefinition", l(Object), KindWord, DisplayName, l(Schema)});
    }

    bool ScriptAddedTable(QString &Script, ITable *Table, const QString &DisplayName, IConverter *Converter,
                          ISchema *SourceSchema) override
    {
        return record(Script, {"ScriptAddedTable", l(Table), DisplayName, l(Converter), l(SourceSchema)});
    }
    bool ScriptModifiedTable(QString &Script, ITable *Target, ITable *Source, ITableCompare *CompareItem,
                             const QString &DisplayName, IConverter *TargetConverter, IConverter *SourceConverter,
                             ISchema *TargetSchema, ISchema *SourceSchema) override
    {
        return record(Script, {"ScriptModifiedTable", l(Target), l(Source), l(CompareItem), DisplayName,
                               l(TargetConverter), l(SourceConverter), l(TargetSchema), l(SourceSchema)});
    }
    bool ScriptDeletedTable(QString &Script, ITable *Table, const QString &DisplayName, IConverter *Converter,
                            ISchema *Schema) override
    {
        return record(Script, {"ScriptDeletedTable", l(Table), DisplayName, l(Converter), l(Schema)});
    }

    bool ScriptAdddedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName,
                             IConverter *Converter) override
    {
        return record(Script, {"ScriptAdddedCatalog", l(Catalog), DisplayName, l(Converter)});
    }
    bool ScriptModifiedCatalog(QString &Script, ICatalogCompare *CompareItem, const QString &DisplayName,
                               IConverter *Converter, ISchema *Schema) override
    {
        return record(Script, {"ScriptModifiedCatalog", l(CompareItem), DisplayName, l(Converter), l(Schema)});
    }
    bool ScriptDeletedCatalog(QString &Script, ICatalog *Catalog, const QString &DisplayName, IConverter *Converter,
                              ISchema *Schema) override
    {
        return record(Script, {"ScriptDeletedCatalog", l(Catalog), DisplayName, l(Converter), l(Schema)});
    }

private:
    template <class T>
    QString l(T *Object) const
    {
        return labels->of(Object);
    }
    bool record(QString &Script, const QStringList &Call)
    {
        calls << Call.join(u' ');
        Script += written;
        return answer;
    }
};

// How a member's writers are called.
enum class Shape { Common, Definition, Table, Catalog };

// What each action should give, per shape: the writer's call with "%K" for
// the writers' kind and "%W" for the kind word; empty for no call.
const QString kExpected[4][8] = {
    {{},
     "ScriptAdded%K cR R DispA B",
     "ScriptDeleted%K L L DispA SA",
     "ScriptAdded%K cL L DispB A",
     "ScriptDeleted%K R R DispB SB",
     "ScriptModified%K cL cR L R item DispA A B SA SB",
     "ScriptModified%K cR cL R L item DispB B A SB SA",
     {}},
    {{},
     "ScriptAddedComplexDefinition cR R %W DispA B",
     "ScriptDeletedDefinition L %W DispA SA",
     "ScriptAddedComplexDefinition cL L %W DispB A",
     "ScriptDeletedDefinition R %W DispB SB",
     "ScriptModifiedComplexDefinition cL cR L R item %W DispA A B SA SB",
     "ScriptModifiedComplexDefinition cR cL R L item %W DispB B A SB SA",
     {}},
    {{},
     "ScriptAddedTable R DispA B SB",
     "ScriptDeletedTable L DispA - SA",
     "ScriptAddedTable L DispB A SA",
     "ScriptDeletedTable R DispB - SB",
     "ScriptModifiedTable L R item DispA A B SA SB",
     "ScriptModifiedTable R L item DispB B A SB SA",
     {}},
    {{},
     "ScriptAdddedCatalog R DispA B",
     "ScriptDeletedCatalog L DispA - SA",
     "ScriptAdddedCatalog L DispB A",
     "ScriptDeletedCatalog R DispB - SB",
     "ScriptModifiedCatalog item DispA B SA",
     "ScriptModifiedCatalog item DispB A SB",
     {}},
};

// The arguments of each converter form after the object ("%O" the
// opposite object): on the add path and on the modify path.
struct FormArgs
{
    const char *add;
    const char *modify;
};
const FormArgs kPlain{"", ""};
const FormArgs kRole{", 1", ", 1"};
const FormArgs kDefault{", -, 1", ", -, 1"};
const FormArgs kFixedOwner{", -, 1, 1", ", -, 1, 1"};
const FormArgs kOwnerByPath{", -, 1, 1", ", %O, 1, 2"};

using Call = std::function<bool(ISQL2008Scripter &, IBaseCompare *, QString &, int &, int &)>;

struct Member
{
    const char *name;
    Call call;
    int objectType;
    Shape shape;
    const char *writerKind; // common shape: the writers' kind
    const char *kindWord;   // definition shape
    const char *convertMember; // null: nothing converted
    FormArgs form;
};

#define TAMZO_ITEM(Name) [](ISQL2008Scripter &s, IBaseCompare *i, QString &t, int &, int &) { return s.Name(i, t); }
#define TAMZO_LINES(Name)                                                                              \
    [](ISQL2008Scripter &s, IBaseCompare *i, QString &t, int &n, int &b) { return s.Name(i, t, n, b); }

// Every member the table serves, with the kind, shape, texts and converter
// member its row must have.
const Member kMembers[] = {
    {"CreateCatalogScript", TAMZO_ITEM(CreateCatalogScript), otCatalog, Shape::Catalog, "", "", nullptr, kPlain},
    {"CreateTableScript", TAMZO_ITEM(CreateTableScript), otTable, Shape::Table, "", "", nullptr, kPlain},
    {"CreateViewScript", TAMZO_LINES(CreateViewScript), otView, Shape::Definition, "", "View", "ConvertView",
     kOwnerByPath},
    {"CreateProcedureScript", TAMZO_LINES(CreateProcedureScript), otSP, Shape::Definition, "", "Procedure",
     "ConvertProcedure", kOwnerByPath},
    {"CreateFunctionScript", TAMZO_LINES(CreateFunctionScript), otFunction, Shape::Definition, "", "Function",
     "ConvertFunction", kOwnerByPath},
    {"CreateTriggerScript", TAMZO_LINES(CreateTriggerScript), otTrigger, Shape::Definition, "", "Trigger",
     "ConvertTrigger", kOwnerByPath},
    {"CreateDefaultScript", TAMZO_ITEM(CreateDefaultScript), otDefault, Shape::Common, "Default", "",
     "ConvertDefault", kDefault},
    {"CreateRuleScript", TAMZO_ITEM(CreateRuleScript), otRule, Shape::Common, "Rule", "", "ConvertRule", kDefault},
    {"CreateUDTScript", TAMZO_ITEM(CreateUDTScript), otUDT, Shape::Common, "UDT", "", "ConvertUDT", kFixedOwner},
    {"CreateUserScript", TAMZO_ITEM(CreateUserScript), otUser, Shape::Common, "User", "", "ConvertUser",
     kOwnerByPath},
    {"CreateRoleScript", TAMZO_ITEM(CreateRoleScript), otRole, Shape::Common, "Role", "", "ConvertRole", kRole},
    {"CreateSynonymScript", TAMZO_ITEM(CreateSynonymScript), otSynonym, Shape::Common, "Synonym", "",
     "ConvertSynonym", kPlain},
    {"CreateDDLTriggerScript", TAMZO_LINES(CreateDDLTriggerScript), otDDLTrigger, Shape::Definition, "", "Trigger",
     "ConvertTrigger", kOwnerByPath},
    {"CreateAssemblyScript", TAMZO_ITEM(CreateAssemblyScript), otAssembly, Shape::Common, "Assembly", "",
     "ConvertAssembly", kPlain},
    {"CreateXMLSchemaCollectionScript", TAMZO_ITEM(CreateXMLSchemaCollectionScript), otXMLSchemaCollection,
     Shape::Common, "XMLSchemaCollection", "", "ConvertXMLSchemaCollection", kPlain},
    {"CreateMessageTypeScript", TAMZO_ITEM(CreateMessageTypeScript), otMessageType, Shape::Common, "MessageType", "",
     "ConvertMessageType", kPlain},
    {"CreateContractScript", TAMZO_ITEM(CreateContractScript), otContract, Shape::Common, "Contract", "",
     "ConvertContract", kPlain},
    {"CreateQueueScript", TAMZO_ITEM(CreateQueueScript), otQueue, Shape::Common, "Queue", "", "ConvertQueue",
     kPlain},
    {"CreateServiceScript", TAMZO_ITEM(CreateServiceScript), otService, Shape::Common, "Service", "",
     "ConvertService", kPlain},
    {"CreateRouteScript", TAMZO_ITEM(CreateRouteScript), otRoute, Shape::Common, "Route", "", "ConvertRoute",
     kPlain},
    {"CreateRemoteServiceBindingScript", TAMZO_ITEM(CreateRemoteServiceBindingScript), otRemoteServiceBinding,
     Shape::Common, "RemoteServiceBinding", "", "ConvertRemoteServiceBinding", kPlain},
    {"CreateSchemaScript", TAMZO_ITEM(CreateSchemaScript), otSchema, Shape::Common, "DBSchema", "",
     "ConvertDBSchema", kPlain},
    {"CreatePartitionFunctionScript", TAMZO_ITEM(CreatePartitionFunctionScript), otPartitionFunction,
     Shape::Common, "PartitionFunction", "", "ConvertPartitionFunction", kOwnerByPath},
    {"CreatePartitionSchemeScript", TAMZO_ITEM(CreatePartitionSchemeScript), otPartitionScheme, Shape::Common,
     "PartitionScheme", "", "ConvertPartitionScheme", kOwnerByPath},
    {"CreateCertificateScript", TAMZO_ITEM(CreateCertificateScript), otCertificate, Shape::Common, "Certificate",
     "", "ConvertCertificate", kPlain},
    {"CreateAsymmetricKeyScript", TAMZO_ITEM(CreateAsymmetricKeyScript), otAsymmetricKey, Shape::Common,
     "AsymmetricKey", "", "ConvertAsymmetricKey", kPlain},
    {"CreateSymmetricKeyScript", TAMZO_ITEM(CreateSymmetricKeyScript), otSymmetricKey, Shape::Common,
     "SymmetricKey", "", "ConvertSymmetricKey", kPlain},
    {"CreateEventNotificationScript", TAMZO_ITEM(CreateEventNotificationScript), otEventNotification,
     Shape::Common, "EventNotification", "", "ConvertEventNotification", kPlain},
    {"CreateStoplistScript", TAMZO_ITEM(CreateStoplistScript), otStoplist, Shape::Common, "Stoplist", "",
     "ConvertStoplist", kPlain},
    {"CreatePlanGuideScript", TAMZO_ITEM(CreatePlanGuideScript), otPlanGuide, Shape::Common, "PlanGuide", "",
     "ConvertPlanGuide", kPlain},
    {"CreateBrokerPriorityScript", TAMZO_ITEM(CreateBrokerPriorityScript), otBrokerPriority, Shape::Common,
     "BrokerPriority", "", "ConvertBrokerPriority", kPlain},
};

#undef TAMZO_ITEM
#undef TAMZO_LINES

// The writer's call a member should make for an action.
QString expectedCall(const Member &M, int Fix, bool WithConverters)
{
    QString call = kExpected[static_cast<int>(M.shape)][Fix];
    call.replace(QStringLiteral("%K"), QString::fromLatin1(M.writerKind))
        .replace(QStringLiteral("%W"), QString::fromLatin1(M.kindWord));
    if (WithConverters || call.isEmpty())
        return call;
    QStringList words = call.split(u' ');
    for (QString &word : words) {
        if (word == u"cL" || word == u"cR")
            word = word.mid(1);
        else if (word == u"A" || word == u"B")
            word = QStringLiteral("-");
    }
    return words.join(u' ');
}

// The converter calls a member should make for an action.
QStringList expectedConversions(const Member &M, int Fix)
{
    if (!M.convertMember)
        return {};
    const QString member = QString::fromLatin1(M.convertMember);
    const auto call = [&](const char *Side, const char *Object, const char *Other, bool Modify) {
        QString args = QString::fromLatin1(Modify ? M.form.modify : M.form.add);
        args.replace(QStringLiteral("%O"), QString::fromLatin1(Other));
        return QString::fromLatin1(Side) + u' ' + member + u'(' + QString::fromLatin1(Object) + args + u')';
    };
    switch (Fix) {
    case fxAddLeft:
        return {call("B", "R", "L", false)};
    case fxAddRight:
        return {call("A", "L", "R", false)};
    case fxModifyLeft:
    case fxModifyRight:
        return {call("A", "L", "R", true), call("B", "R", "L", true)};
    default:
        return {};
    }
}

class DispatchTest : public ScripterTest<RecordingScripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        scripter->labels = labels;
    }

    // Objects of the member's kind on both sides and their pair.
    struct Case
    {
        ComPtr<com::IDispatch> left;
        ComPtr<com::IDispatch> right;
        ComPtr<IBaseCompare> item;
    };
    Case newCase(const Member &M, int Fix, bool WithLeft = true, bool WithRight = true)
    {
        Case c;
        if (WithLeft)
            c.left = newObject<com::IDispatch>(M.objectType);
        if (WithRight)
            c.right = newObject<com::IDispatch>(M.objectType);
        c.item = newPair(M.objectType, c.left.get(), c.right.get(), Fix);
        labels->set(c.left, QStringLiteral("L"));
        labels->set(c.right, QStringLiteral("R"));
        labels->set(c.item, QStringLiteral("item"));
        return c;
    }

    struct Outcome
    {
        bool result;
        QString script;
        int lines;
        int start;
    };
    Outcome run(const Member &M, IBaseCompare *Item)
    {
        Outcome o{false, QStringLiteral("old"), -1, -1};
        o.result = M.call(*scripter, Item, o.script, o.lines, o.start);
        return o;
    }
};

TEST_F(DispatchTest, EveryMemberOverEveryActionWithAndWithoutConverters)
{
    for (const bool withConverters : {true, false}) {
        initialise(withConverters);
        for (const Member &m : kMembers) {
            for (int fix = 0; fix < 8; ++fix) {
                SCOPED_TRACE(std::string(m.name) + " action " + std::to_string(fix) +
                             (withConverters ? " with converters" : " without converters"));
                scripter->calls.clear();
                conversions->clear();
                const Case c = newCase(m, fix);
                ASSERT_TRUE(c.item);
                const Outcome o = run(m, c.item.get());
                const QString expected = expectedCall(m, fix, withConverters);
                EXPECT_TRUE(o.result);
                EXPECT_EQ(scripter->calls, expected.isEmpty() ? QStringList() : QStringList{expected});
                EXPECT_EQ(o.script, expected.isEmpty() ? QString() : QStringLiteral("script"));
                EXPECT_EQ(*conversions, withConverters ? expectedConversions(m, fix) : QStringList());
                if (m.shape == Shape::Definition) {
                    // Set by the add and modify writers, untouched otherwise.
                    const bool set = fix == fxAddLeft || fix == fxAddRight || fix == fxModifyLeft ||
                                     fix == fxModifyRight;
                    EXPECT_EQ(o.lines, set ? 11 : -1);
                    EXPECT_EQ(o.start, set ? 4 : -1);
                }
            }
        }
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// Only the low seven bits of the fix status are the action.
TEST_F(DispatchTest, HighBitOfTheFixStatusIsNotPartOfTheAction)
{
    const Member &m = kMembers[11]; // CreateSynonymScript
    const Case c = newCase(m, 0x80 | fxModifyRight);
    EXPECT_TRUE(run(m, c.item.get()).result);
    EXPECT_EQ(scripter->calls, QStringList{"ScriptModifiedSynonym cR cL R L item DispB B A SB SA"});
}

// The rows stand in interface order and name their members.
TEST_F(DispatchTest, RowsNameTheirMembersInInterfaceOrder)
{
    ASSERT_EQ(kindDispatches().size(), std::size(kMembers));
    for (std::size_t i = 0; i < std::size(kMembers); ++i)
        EXPECT_STREQ(kindDispatches()[i].member, kMembers[i].name);
}

// A writer's false is the member's; the writer's text stays.
TEST_F(DispatchTest, WriterFailureLeavesItsText)
{
    scripter->answer = false;
    scripter->written = QStringLiteral("part of a script");
    for (const Member &m : kMembers) {
        SCOPED_TRACE(m.name);
        for (const int fix : {fxAddLeft, fxDeleteRight, fxModifyLeft}) {
            const Case c = newCase(m, fix);
            const Outcome o = run(m, c.item.get());
            EXPECT_FALSE(o.result);
            EXPECT_EQ(o.script, QStringLiteral("part of a script"));
        }
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// A converter that answers failure ends the member with false and no
// script, without a report; on the modify path the right side is then not
// converted.
TEST_F(DispatchTest, ConverterFailureOnTheAddAndModifyPaths)
{
    for (const Member &m : kMembers) {
        if (!m.convertMember)
            continue;
        SCOPED_TRACE(m.name);
        const QString member = QString::fromLatin1(m.convertMember);
        converterA->failOn = {member};
        converterB->failOn = {member};
        for (const int fix : {fxAddLeft, fxAddRight, fxModifyLeft, fxModifyRight}) {
            scripter->calls.clear();
            conversions->clear();
            const Case c = newCase(m, fix);
            const Outcome o = run(m, c.item.get());
            EXPECT_FALSE(o.result);
            EXPECT_EQ(o.script, QString());
            EXPECT_TRUE(scripter->calls.isEmpty());
            EXPECT_EQ(*conversions, expectedConversions(m, fix).mid(0, 1));
        }
        // The left conversion succeeds, the right one fails.
        converterA->failOn.clear();
        conversions->clear();
        const Case c = newCase(m, fxModifyLeft);
        EXPECT_FALSE(run(m, c.item.get()).result);
        EXPECT_EQ(*conversions, expectedConversions(m, fxModifyLeft));
        EXPECT_TRUE(scripter->calls.isEmpty());
        converterB->failOn.clear();
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// A pair that lacks the object an action needs raises inside the member:
// reported under the member's name (one of them misspelt as it always
// was), false, no script.
TEST_F(DispatchTest, MissingObjectIsReportedUnderTheMembersName)
{
    for (const Member &m : kMembers) {
        SCOPED_TRACE(m.name);
        events->clearLog();
        const Case c = newCase(m, fxAddLeft, true, false);
        const Outcome o = run(m, c.item.get());
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.script, QString());
        const QString name = QString::fromLatin1(m.name) == u"CreateXMLSchemaCollectionScript"
                                 ? QStringLiteral("CreateXMLSchemaCollectioncript")
                                 : QString::fromLatin1(m.name);
        EXPECT_EQ(reports(), QStringList{"0|Error in " + name +
                                         " 2008: The comparison item holds no object of database B"});
    }
}

// An object of another kind than the member's is refused, not scripted.
TEST_F(DispatchTest, ObjectOfAnotherKindIsRefused)
{
    const Member &m = kMembers[11]; // CreateSynonymScript
    const ComPtr<com::IDispatch> table = newObject<com::IDispatch>(otTable);
    const ComPtr<IBaseCompare> item = newPair(otSynonym, nullptr, table.get(), fxAddLeft);
    initialise(false);
    const Outcome o = run(m, item.get());
    EXPECT_FALSE(o.result);
    EXPECT_EQ(reports(), QStringList{"0|Error in CreateSynonymScript 2008: The object is not an ISynonym"});
    EXPECT_TRUE(scripter->calls.isEmpty());
}

// A dropped aggregate takes the word "Aggregate"; an added or changed one
// stays a "Function".
TEST_F(DispatchTest, DroppedAggregateTakesItsOwnWord)
{
    const Member &m = kMembers[4]; // CreateFunctionScript
    ASSERT_STREQ(m.name, "CreateFunctionScript");
    for (const int fix : {fxDeleteLeft, fxDeleteRight, fxAddLeft, fxModifyRight}) {
        scripter->calls.clear();
        const Case c = newCase(m, fix);
        for (const auto &object : {c.left, c.right})
            object.query<IUserFunction>()->SetFunctionType(ftAggregate);
        EXPECT_TRUE(run(m, c.item.get()).result);
        ASSERT_EQ(scripter->calls.size(), 1);
        const bool dropped = fix == fxDeleteLeft || fix == fxDeleteRight;
        EXPECT_EQ(scripter->calls.at(0).contains(QStringLiteral(" Aggregate ")), dropped) << scripter->calls.at(0).toStdString();
        EXPECT_EQ(scripter->calls.at(0).contains(QStringLiteral(" Function ")), !dropped);
    }
}

// The diagram member writes one comment: a diagram whose schema data
// would be copied cannot come from SQL Server 7 or 2000; everything else
// is copied by the diagram transfer.
TEST_F(DispatchTest, DiagramScriptIsAComment)
{
    const QString legacy = QStringLiteral(
        "/****** Cannot transfer SQL Server 7 or 2000 diagrams to SQL Server 2008 servers. ******/");
    const QString internal = QStringLiteral(
        "/****** The copying of diagrams can not be scripted, this update is processed internally. ******/");
    const struct
    {
        int fix;
        bool leftData;
        bool rightData;
        QString expected;
    } rows[] = {
        {fxAddLeft, false, true, legacy},      {fxModifyLeft, false, true, legacy},
        {fxAddRight, true, false, legacy},     {fxModifyRight, true, false, legacy},
        {fxAddLeft, true, false, internal},    {fxAddRight, false, true, internal},
        {fxDeleteLeft, true, true, internal},  {fxDeleteRight, true, true, internal},
        {fxSame, true, true, internal},        {fxIgnore, true, true, internal},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fix);
        const ComPtr<IDiagram> left = newObject<IDiagram>(otDiagram);
        const ComPtr<IDiagram> right = newObject<IDiagram>(otDiagram);
        left->SetSchemaData(row.leftData ? QStringLiteral("0A0B") : QString());
        right->SetSchemaData(row.rightData ? QStringLiteral("0A0B") : QString());
        const ComPtr<IBaseCompare> item = newPair(otDiagram, left.get(), right.get(), row.fix);
        QString script = QStringLiteral("old");
        EXPECT_TRUE(scripter->CreateDiagramScript(item.get(), script));
        EXPECT_EQ(script, row.expected);
    }
}

// Created by class identifier from the built plug-in, the scripter answers
// ISQL2008Scripter and IScripter, and its members reach the table.
TEST(Sql2008ScripterPlugin, ServesTheScripterClass)
{
    tamzo::testing::ScopedRegistryFile registry;
    registerTestClasses();
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSql2008Scripter.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    com::revokeClassesInProcess(sql2008ScripterClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_SQL2008Scripter), path);
    {
        const ComPtr<ISQL2008Scripter> scripter = CoSQL2008Scripter::Create();
        ASSERT_TRUE(scripter);
        const ComPtr<IScripter> base = scripter.query<IScripter>();
        ASSERT_TRUE(base);
        EXPECT_TRUE(com::sameObject(base.get(), scripter.get()));
        base->Initialise(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        QString script = QStringLiteral("old");
        const ComPtr<IBaseCompare> item = newPair(otSynonym, nullptr, nullptr, fxSame);
        EXPECT_TRUE(base->CreateSynonymScript(item.get(), script));
        EXPECT_EQ(script, QString());
        EXPECT_TRUE(scripter->CreateStoplistScript(item.get(), script));
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_FALSE(com::isClassRegistered(catalogue::CLASS_SQL2008Scripter));
}

} // namespace
} // namespace tamzo::script::testing
