// The SQL Server 2000 scripter as a component: its dispatch over every
// kind and action (writer called with which objects, converter calls with
// their owner modes, kind words), conversion failures, the kinds SQL
// Server 2000 lacks, the database properties script, the diagram
// comments, the writers not yet written, and the scripter as the plug-in
// serves it.

#include "sqlscripter.h"
#include "sqlserver.h"
#include "sql2008testsupport.h"

#include "isqlscripter.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace tamzo::script::testing {
namespace {

// The scripter with its writers recording what they were given:
// "<writer> <arguments by label>"; each appends "script" and answers
// `answer`; the definition writers set the line numbers to 11 and 4.
class RecordingScripter : public TSQLScripter
{
public:
    std::shared_ptr<Labels> labels;
    QStringList calls;
    bool answer = true;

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
    TAMZO_SQL2000_OBJECT_KINDS(TAMZO_RECORD_WRITERS)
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
        Script += QStringLiteral("script");
        return answer;
    }
};

using Call = std::function<bool(IScripter &, IBaseCompare *, QString &, int &, int &)>;
#define TAMZO_ITEM(Name) [](IScripter &s, IBaseCompare *i, QString &t, int &, int &) { return s.Name(i, t); }
#define TAMZO_LINES(Name) [](IScripter &s, IBaseCompare *i, QString &t, int &n, int &b) { return s.Name(i, t, n, b); }

// One member's expected behaviour for every action 0 to 7: the writer's
// call (empty: none) and the converter calls, "|" between calls.
struct Row
{
    const char *member;
    Call call;
    int objectType;
    const char *byAction[8];
    const char *conversions[8];
};

const Row kRows[] = {
    {"CreateCatalogScript",
     TAMZO_ITEM(CreateCatalogScript),
     otCatalog,
     {"", "ScriptAdddedCatalog R DispA B", "ScriptDeletedCatalog L DispA - SA", "ScriptAdddedCatalog L DispB A",
      "ScriptDeletedCatalog R DispB - SB", "", "", ""},
     {"", "", "", "", "", "", "", ""}},
    {"CreateTableScript",
     TAMZO_ITEM(CreateTableScript),
     otTable,
     {"", "ScriptAddedTable R DispA B SB", "ScriptDeletedTable L DispA - SA", "ScriptAddedTable L DispB A SA",
      "ScriptDeletedTable R DispB - SB", "ScriptModifiedTable L R item DispA A B SA SB",
      "ScriptModifiedTable R L item DispB B A SB SA", ""},
     {"", "", "", "", "", "", "", ""}},
    {"CreateViewScript",
     TAMZO_LINES(CreateViewScript),
     otView,
     {"", "ScriptAddedComplexDefinition cR R View DispA B", "ScriptDeletedDefinition L View DispA SA",
      "ScriptAddedComplexDefinition cL L View DispB A", "ScriptDeletedDefinition R View DispB SB",
      "ScriptModifiedComplexDefinition cL cR L R item View DispA A B SA SB",
      "ScriptModifiedComplexDefinition cR cL R L item View DispB B A SB SA", ""},
     {"", "B ConvertView(R, -, 1, 1)", "", "A ConvertView(L, -, 1, 1)", "",
      "A ConvertView(L, R, 1, 2)|B ConvertView(R, L, 1, 2)", "A ConvertView(L, R, 1, 2)|B ConvertView(R, L, 1, 2)",
      ""}},
    {"CreateProcedureScript",
     TAMZO_LINES(CreateProcedureScript),
     otSP,
     {"", "ScriptAddedComplexDefinition cR R Procedure DispA B", "ScriptDeletedDefinition L Procedure DispA SA",
      "ScriptAddedComplexDefinition cL L Procedure DispB A", "ScriptDeletedDefinition R Procedure DispB SB",
      "ScriptModifiedComplexDefinition cL cR L R item Procedure DispA A B SA SB",
      "ScriptModifiedComplexDefinition cR cL R L item Procedure DispB B A SB SA", ""},
     {"", "B ConvertProcedure(R, -, 1, 1)", "", "A ConvertProcedure(L, -, 1, 1)", "",
      "A ConvertProcedure(L, R, 1, 2)|B ConvertProcedure(R, L, 1, 2)",
      "A ConvertProcedure(L, R, 1, 2)|B ConvertProcedure(R, L, 1, 2)", ""}},
    {"CreateFunctionScript",
     TAMZO_LINES(CreateFunctionScript),
     otFunction,
     {"", "ScriptAddedComplexDefinition cR R Function DispA B", "ScriptDeletedDefinition L Function DispA SA",
      "ScriptAddedComplexDefinition cL L Function DispB A", "ScriptDeletedDefinition R Function DispB SB",
      "ScriptModifiedComplexDefinition cL cR L R item Function DispA A B SA SB",
      "ScriptModifiedComplexDefinition cR cL R L item Function DispB B A SB SA", ""},
     {"", "B ConvertFunction(R, -, 1, 1)", "", "A ConvertFunction(L, -, 1, 1)", "",
      "A ConvertFunction(L, R, 1, 2)|B ConvertFunction(R, L, 1, 2)",
      "A ConvertFunction(L, R, 1, 2)|B ConvertFunction(R, L, 1, 2)", ""}},
    {"CreateTriggerScript",
     TAMZO_LINES(CreateTriggerScript),
     otTrigger,
     {"", "ScriptAddedComplexDefinition cR R Trigger DispA B", "ScriptDeletedDefinition L Trigger DispA SA",
      "ScriptAddedComplexDefinition cL L Trigger DispB A", "ScriptDeletedDefinition R Trigger DispB SB",
      "ScriptModifiedComplexDefinition cL cR L R item Trigger DispA A B SA SB",
      "ScriptModifiedComplexDefinition cR cL R L item Trigger DispB B A SB SA", ""},
     {"", "B ConvertTrigger(R, -, 1, 1)", "", "A ConvertTrigger(L, -, 1, 1)", "",
      "A ConvertTrigger(L, R, 1, 2)|B ConvertTrigger(R, L, 1, 2)",
      "A ConvertTrigger(L, R, 1, 2)|B ConvertTrigger(R, L, 1, 2)", ""}},
    {"CreateDefaultScript",
     TAMZO_ITEM(CreateDefaultScript),
     otDefault,
     {"", "ScriptAddedDefault cR R DispA B", "ScriptDeletedDefault L L DispA SA", "ScriptAddedDefault cL L DispB A",
      "ScriptDeletedDefault R R DispB SB", "ScriptModifiedDefault cL cR L R item DispA A B SA SB",
      "ScriptModifiedDefault cR cL R L item DispB B A SB SA", ""},
     {"", "B ConvertDefault(R, -, 1)", "", "A ConvertDefault(L, -, 1)", "",
      "A ConvertDefault(L, -, 1)|B ConvertDefault(R, -, 1)", "A ConvertDefault(L, -, 1)|B ConvertDefault(R, -, 1)",
      ""}},
    {"CreateRuleScript",
     TAMZO_ITEM(CreateRuleScript),
     otRule,
     {"", "ScriptAddedRule cR R DispA B", "ScriptDeletedRule L L DispA SA", "ScriptAddedRule cL L DispB A",
      "ScriptDeletedRule R R DispB SB", "ScriptModifiedRule cL cR L R item DispA A B SA SB",
      "ScriptModifiedRule cR cL R L item DispB B A SB SA", ""},
     {"", "B ConvertRule(R, -, 1)", "", "A ConvertRule(L, -, 1)", "", "A ConvertRule(L, -, 1)|B ConvertRule(R, -, 1)",
      "A ConvertRule(L, -, 1)|B ConvertRule(R, -, 1)", ""}},
    {"CreateUDTScript",
     TAMZO_ITEM(CreateUDTScript),
     otUDT,
     {"", "ScriptAddedUDT cR R DispA B", "ScriptDeletedUDT L L DispA SA", "ScriptAddedUDT cL L DispB A",
      "ScriptDeletedUDT R R DispB SB", "ScriptModifiedUDT cL cR L R item DispA A B SA SB",
      "ScriptModifiedUDT cR cL R L item DispB B A SB SA", ""},
     {"", "B ConvertUDT(R, -, 1, 1)", "", "A ConvertUDT(L, -, 1, 1)", "",
      "A ConvertUDT(L, -, 1, 1)|B ConvertUDT(R, -, 1, 1)", "A ConvertUDT(L, -, 1, 1)|B ConvertUDT(R, -, 1, 1)", ""}},
    {"CreateUserScript",
     TAMZO_ITEM(CreateUserScript),
     otUser,
     {"", "ScriptAddedUser cR R DispA B", "ScriptDeletedUser L L DispA SA", "ScriptAddedUser cL L DispB A",
      "ScriptDeletedUser R R DispB SB", "ScriptModifiedUser cL cR L R item DispA A B SA SB",
      "ScriptModifiedUser cR cL R L item DispB B A SB SA", ""},
     {"", "B ConvertUser(R, -, 1, 1)", "", "A ConvertUser(L, -, 1, 1)", "",
      "A ConvertUser(L, R, 1, 2)|B ConvertUser(R, L, 1, 2)", "A ConvertUser(L, R, 1, 2)|B ConvertUser(R, L, 1, 2)",
      ""}},
    {"CreateRoleScript",
     TAMZO_ITEM(CreateRoleScript),
     otRole,
     {"", "ScriptAddedRole cR R DispA B", "ScriptDeletedRole L L DispA SA", "ScriptAddedRole cL L DispB A",
      "ScriptDeletedRole R R DispB SB", "ScriptModifiedRole cL cR L R item DispA A B SA SB",
      "ScriptModifiedRole cR cL R L item DispB B A SB SA", ""},
     {"", "B ConvertRole(R, 1)", "", "A ConvertRole(L, 1)", "", "A ConvertRole(L, 1)|B ConvertRole(R, 1)",
      "A ConvertRole(L, 1)|B ConvertRole(R, 1)", ""}},
};

class Dispatch2000Test : public ScripterTest<RecordingScripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        scripter->labels = labels;
    }
    ComPtr<IBaseCompare> pair(int ObjectType, int Fix, ComPtr<com::IDispatch> *Left = nullptr)
    {
        const ComPtr<com::IDispatch> left = newObject<com::IDispatch>(ObjectType);
        const ComPtr<com::IDispatch> right = newObject<com::IDispatch>(ObjectType);
        const ComPtr<IBaseCompare> item = newPair(ObjectType, left.get(), right.get(), Fix);
        labels->set(left, QStringLiteral("L"));
        labels->set(right, QStringLiteral("R"));
        labels->set(item, QStringLiteral("item"));
        if (Left)
            *Left = left;
        return item;
    }
};

TEST_F(Dispatch2000Test, EveryKindOverEveryAction)
{
    for (const Row &row : kRows) {
        for (int fix = 0; fix < 8; ++fix) {
            SCOPED_TRACE(std::string(row.member) + " action " + std::to_string(fix));
            scripter->calls.clear();
            conversions->clear();
            const ComPtr<IBaseCompare> item = pair(row.objectType, fix);
            QString script = QStringLiteral("old");
            int lines = -1, start = -1;
            EXPECT_TRUE(row.call(*scripter, item.get(), script, lines, start));
            const QString expected = QString::fromLatin1(row.byAction[fix]);
            // A changed catalog asks nothing of the writers.
            EXPECT_EQ(scripter->calls, expected.isEmpty() ? QStringList() : QStringList{expected});
            EXPECT_EQ(script, expected.isEmpty() ? QString() : QStringLiteral("script"));
            const QString converted = QString::fromLatin1(row.conversions[fix]);
            EXPECT_EQ(*conversions, converted.isEmpty() ? QStringList() : converted.split(u'|'));
        }
    }
    // fxSame and fxIgnore, also with the high bit set: empty, true.
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Dispatch2000Test, AFailingConversionEndsWithoutAScriptOrMessage)
{
    converterB->failOn = {QStringLiteral("ConvertView")};
    for (const int fix : {fxAddLeft, fxModifyRight}) {
        scripter->calls.clear();
        QString script = QStringLiteral("old");
        int lines = -1, start = -1;
        EXPECT_FALSE(scripter->CreateViewScript(pair(otView, fix).get(), script, lines, start));
        EXPECT_EQ(script, QString());
        EXPECT_TRUE(scripter->calls.isEmpty());
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Dispatch2000Test, ADroppedAggregateTakesItsWord)
{
    for (const int fix : {fxDeleteLeft, fxAddRight}) {
        scripter->calls.clear();
        ComPtr<com::IDispatch> left;
        const ComPtr<IBaseCompare> item = pair(otFunction, fix, &left);
        left.query<IUserFunction>()->SetFunctionType(ftAggregate);
        QString script;
        int lines = -1, start = -1;
        ASSERT_TRUE(scripter->CreateFunctionScript(item.get(), script, lines, start));
        ASSERT_EQ(scripter->calls.size(), 1);
        EXPECT_EQ(scripter->calls.at(0).contains(QStringLiteral(" Aggregate ")), fix == fxDeleteLeft)
            << scripter->calls.at(0).toStdString();
    }
}

// ---- the scripter as it stands: kinds it lacks, writers to come, comments ----

class Component2000Test : public ScripterTest<TSQLScripter>
{
};

TEST_F(Component2000Test, KindsSqlServer2000LacksAreReported)
{
    using Member = std::function<bool(IScripter &, QString &)>;
    const QString tail =
        " are not supported on the selected database and this problem is most likely caused by a compatibility "
        "level set to 2000. Databases can have compatibility levels set to 2000 when moved to SQL Server 2005."
        "\\n\\nCheck the compatibility level of the database by viewing the properties of the database, usually "
        "from within Management Studio.";
    const ComPtr<IBaseCompare> item = newPair(otSynonym, nullptr, nullptr, fxAddLeft);
    int n = 0, s = 0;
    const struct
    {
        Member call;
        const char *head;
    } rows[] = {
        {[&](IScripter &x, QString &t) { return x.CreateSynonymScript(item.get(), t); },
         "Cannot Create a Synonym##Synonyms"},
        {[&](IScripter &x, QString &t) { return x.CreateDDLTriggerScript(item.get(), t, n, s); },
         "Cannot Create a DDL Trigger##DDL Triggers"},
        {[&](IScripter &x, QString &t) { return x.CreateAssemblyScript(item.get(), t); },
         "Cannot Create an Assembly##Assemblies"},
        {[&](IScripter &x, QString &t) { return x.CreateXMLSchemaCollectionScript(item.get(), t); },
         "Cannot Create a XML Schema Collection##XML Schema Collections"},
        {[&](IScripter &x, QString &t) { return x.CreateMessageTypeScript(item.get(), t); },
         "Cannot Create a Message Type##Message Types"},
        {[&](IScripter &x, QString &t) { return x.CreateContractScript(item.get(), t); },
         "Cannot Create a Contract##Contracts"},
        {[&](IScripter &x, QString &t) { return x.CreateQueueScript(item.get(), t); }, "Cannot Create a Queue##Queues"},
        {[&](IScripter &x, QString &t) { return x.CreateServiceScript(item.get(), t); },
         "Cannot Create a Service##Services"},
        {[&](IScripter &x, QString &t) { return x.CreateRouteScript(item.get(), t); }, "Cannot Create a Route##Routes"},
        {[&](IScripter &x, QString &t) { return x.CreateRemoteServiceBindingScript(item.get(), t); },
         "Cannot Create a Remote Service Binding##Remote Service Bindings"},
        {[&](IScripter &x, QString &t) { return x.CreateSchemaScript(item.get(), t); },
         "Cannot Create a Schema##Schemas"},
        {[&](IScripter &x, QString &t) { return x.CreatePartitionFunctionScript(item.get(), t); },
         "Cannot Create a Partition Function##Partition Functions"},
        {[&](IScripter &x, QString &t) { return x.CreatePartitionSchemeScript(item.get(), t); },
         "Cannot Create a Partition Scheme##Partition Schemes"},
        {[&](IScripter &x, QString &t) { return x.CreateCertificateScript(item.get(), t); },
         "Cannot Create a Certificate##Certificates"},
        {[&](IScripter &x, QString &t) { return x.CreateAsymmetricKeyScript(item.get(), t); },
         "Cannot Create a Asymmetric Key##Asymmetric Keys"},
        {[&](IScripter &x, QString &t) { return x.CreateSymmetricKeyScript(item.get(), t); },
         "Cannot Create a Symmetric Key##Symmetric Keys"},
        {[&](IScripter &x, QString &t) { return x.CreateEventNotificationScript(item.get(), t); },
         "Cannot Create a Event Notification##Event Notifications"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.head);
        events->clearLog();
        QString script = QStringLiteral("as handed in");
        EXPECT_FALSE(row.call(*scripter, script));
        EXPECT_EQ(script, QStringLiteral("as handed in"));
        EXPECT_EQ(reports(), QStringList{"-15|" + QString::fromLatin1(row.head) + tail});
    }
}

TEST_F(Component2000Test, AChangedCatalogWritesNothing)
{
    const ComPtr<IBaseCompare> item =
        newPair(otCatalog, newObject<com::IDispatch>(otCatalog).get(), newObject<com::IDispatch>(otCatalog).get(),
                fxModifyRight);
    QString script = QStringLiteral("old");
    EXPECT_TRUE(scripter->CreateCatalogScript(item.get(), script));
    EXPECT_EQ(script, QString());
}

TEST_F(Component2000Test, DiagramCommentsByActionAndForm)
{
    const QString internal = QStringLiteral(
        "/****** The copying of diagrams can not be scripted, this update is processed internally. ******/");
    const QString form2005 =
        QStringLiteral("/****** Cannot transfer SQL Server 2005 diagrams to SQL Server 7 or 2000 servers. ******/");
    const struct
    {
        int fix;
        bool leftHas2000Form;
        bool rightHas2000Form;
        QString expected;
    } rows[] = {
        {fxAddLeft, true, false, form2005},       {fxModifyLeft, true, false, form2005},
        {fxAddRight, false, true, form2005},      {fxModifyRight, true, true, internal},
        {fxAddLeft, false, true, internal},       {fxDeleteLeft, false, false, internal},
        {fxDeleteRight, false, false, internal},  {fxSame, false, false, internal},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fix);
        const ComPtr<IDiagram> left = newObject<IDiagram>(otDiagram);
        const ComPtr<IDiagram> right = newObject<IDiagram>(otDiagram);
        if (row.leftHas2000Form)
            left->SetSchemaData(QByteArray("\x01\x02", 2));
        if (row.rightHas2000Form)
            right->SetSchemaData(QByteArray("\x01\x02", 2));
        QString script = QStringLiteral("old");
        EXPECT_TRUE(scripter->CreateDiagramScript(newPair(otDiagram, left.get(), right.get(), row.fix).get(), script));
        EXPECT_EQ(script, row.expected);
    }
}

class DatabaseProperties2000Test : public Component2000Test
{
protected:
    ComPtr<IExtendedProperty> property(const QString &Name, const QString &Value)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        labels->set(p, Name);
        return p;
    }
    static QString batch(const QString &Statement)
    {
        return QStringLiteral("\r\n") + kGuard + QStringLiteral("   ") + Statement + QStringLiteral("\r\nGO\r\n");
    }
    static QString head(const QString &Action, const QString &Database, const QString &Word)
    {
        return crlf(headerLines(Action, "Database Properties", "", Database, Word + "  Database Properties"));
    }
    static QString foot(const QString &Done, const QString &Type, const QString &Verb)
    {
        return crlf(footerLines(" " + Type + " " + Done + " Successfully", "Failed To " + Verb + "  " + Type));
    }
};

TEST_F(DatabaseProperties2000Test, AddedDeletedAndChanged)
{
    int at = 0;
    schemaB->Properties()->Add(property("OwnerB", "vB").get(), at);
    QString script = QStringLiteral("old");
    ASSERT_TRUE(scripter->CreatePropertyScript(fxAddLeft, nullptr, script));
    EXPECT_SAME_TEXT(script, head("Create", "SalesA", "Creating") + "\r\n" +
                                 batch("exec sp_addextendedproperty  N'OwnerB', N'vB'") +
                                 foot("Added", "Database Properties", "Add"));
    ASSERT_TRUE(scripter->CreatePropertyScript(fxDeleteRight, nullptr, script));
    EXPECT_SAME_TEXT(script, head("Delete", "SalesB", "Deleting") + "\r\n" +
                                 batch("exec sp_dropextendedproperty N'OwnerB'") +
                                 foot("Deleted", "Database Properties", "Delete"));

    const auto added = property("Added", "1");
    const auto changed = property("Changed", "2");
    const auto old = property("Old", "1");
    const auto comparisons = newComparisons(
        {newPair(otDB, added.get(), nullptr, fxAddRight), newPair(otDB, old.get(), changed.get(), fxModifyLeft)});
    ASSERT_TRUE(scripter->CreatePropertyScript(fxModifyRight, comparisons.get(), script));
    EXPECT_SAME_TEXT(script, head("Update", "SalesB", "Updating") + "\r\n" +
                                 batch("exec sp_addextendedproperty  N'Added', N'1'") +
                                 batch("exec sp_updateextendedproperty N'Changed', N'2'") +
                                 foot("Updated", "Database Properites", "Update"));
    // The sorting fails without the comparisons: false, nothing written.
    EXPECT_FALSE(scripter->CreatePropertyScript(fxModifyLeft, nullptr, script));
    EXPECT_EQ(script, QString());
    for (const int fix : {int(fxSame), int(fxIgnore)}) {
        EXPECT_TRUE(scripter->CreatePropertyScript(fix, nullptr, script));
        EXPECT_EQ(script, QString());
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// Created by class identifier from the built plug-in MsSqlScripter.
TEST(SqlScripterPlugin, ServesTheScripterClass)
{
    tamzo::testing::ScopedRegistryFile registry;
    registerTestClasses();
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSqlScripter.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    com::revokeClassesInProcess(sqlScripterClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_SQLScripter), path);
    {
        const ComPtr<ISQLScripter> scripter = CoSQLScripter::Create();
        ASSERT_TRUE(scripter);
        const ComPtr<IScripter> base = scripter.query<IScripter>();
        ASSERT_TRUE(base);
        base->Initialise(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        QString script = QStringLiteral("old");
        EXPECT_TRUE(base->CreateCatalogScript(newPair(otCatalog, nullptr, nullptr, fxSame).get(), script));
        EXPECT_EQ(script, QString());
        EXPECT_FALSE(scripter.query<ISQL2008Scripter>());
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_FALSE(com::isClassRegistered(catalogue::CLASS_SQLScripter));
}

} // namespace
} // namespace tamzo::script::testing
