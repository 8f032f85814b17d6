// SQL Server 2000 table scripts: goldens of an added table (every column
// form, bound defaults and rules, properties, permissions, the full-text
// section, foreign keys) and of rebuilds; the way a changed table takes;
// the update of its parts with the full-text sections under each
// condition; the copy lists of a rebuild; dropped tables; failures part
// way; and every script split at its GO lines as the script runner splits
// it, no batch holding a BEGIN without its END.

#include "sqlscripter.h"
#include "golden2000.h"
#include "sql2008testsupport.h"

#include "iwarnings.h"

#include "definitiontexts.h"
#include "isettings.h"
#include "scriptlines.h"
#include "settingsserver.h"
#include "worklists.h"
#include "tamzoconstants.h"

#include "com/classes.h"

#include <QFile>

#include <functional>

namespace tamzo::script::testing {
namespace {

constexpr quint8 kDefinitionChanged = diff::ccDefinition | diff::ccDefinitionNoCase;

// The batches of Script as the script runner cuts them (at "GO" lines and
// after a rename), each checked: as many BEGIN lines as END lines
// ("BEGIN TRANSACTION" is no block).
void expectBlocksWithinBatches(const QString &Script)
{
    const QStringList lines = splitLines(Script);
    const ScriptLines kinds(lines, -1, 0);
    int begins = 0;
    int ends = 0;
    int first = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines[i].trimmed();
        if (kinds.startsInCode(i)) {
            begins += text == u"BEGIN";
            ends += text == u"END" || text == u"END ELSE";
        }
        const ScriptLineKind kind = kinds.kind(i);
        if (kind == ScriptLineKind::Go || kind == ScriptLineKind::Rename || i == lines.size() - 1) {
            EXPECT_EQ(begins, ends) << "the batch of lines " << first + 1 << " to " << i + 1 << ":\n"
                                    << lines.mid(first, i - first + 1).join(u'\n').toStdString();
            begins = ends = 0;
            first = i + 1;
        }
    }
}

class Tables2000Test : public ScripterTest<TSQLScripter>
{
protected:
    static void SetUpTestSuite()
    {
        ScripterTest::SetUpTestSuite();
        static const bool registered = [] {
            com::registerClassesInProcess(settings::settingsClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        ScripterTest::SetUp();
        settings = CoSQLCompareSettings::Create<ICompareSettings>();
        settings->Initialise();
        setLanguage(false);
        initialiseWith(false);
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
    }
    void TearDown() override
    {
        for (const QString &script : scripts)
            expectBlocksWithinBatches(script);
    }

    void initialiseWith(bool Converters)
    {
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), settings.get(),
                             Converters ? converterA.get() : nullptr, Converters ? converterB.get() : nullptr,
                             nullptr);
    }
    void setLanguage(bool Compared)
    {
        settings->GetFullTextColumnSettings()->SetLanguage(Compared ? com::WordTrue : com::WordFalse);
    }
    void setOption(void (ITableCompareOptions::*Set)(com::WordBool), bool Value)
    {
        (options->TableCompareOptions().get()->*Set)(Value ? com::WordTrue : com::WordFalse);
    }

    void setIgnoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    // Table's full-text index on Catalog over Columns (name, language,
    // type column).
    static void fullText(ITable *Table, const QString &Catalog, const QString &KeyIndex, bool Active,
                         const QList<std::tuple<QString, int, QString>> &Columns)
    {
        const ComPtr<IFullTextIndex> index = Table->FullTextIndex();
        index->SetCatalog(Catalog);
        index->SetUniqueIndex(KeyIndex);
        index->SetActive(Active ? com::WordTrue : com::WordFalse);
        for (const auto &[name, language, typeColumn] : Columns) {
            const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
            c->SetColName(name);
            c->SetLanguage(language);
            c->SetTypeCol(typeColumn);
            int at = 0;
            index->FullTextColumns()->Add(c.get(), at);
        }
    }
    static ComPtr<IFullTextColumn> fullTextColumn(ITable *Table, int Index)
    {
        return listEntry<IFullTextColumn>(Table->FullTextIndex()->FullTextColumns().get(), Index);
    }
    static void addKeyColumn(IPropertyList *List, const QString &Name)
    {
        const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
        c->SetColName(Name);
        c->SetColPos(1);
        int at = 0;
        List->Add(c.get(), at);
    }
    static ComPtr<IIndex> index(ITable *On, const QString &Name, int Type, const QString &Column)
    {
        const ComPtr<IIndex> i = CoSQLIndex::Create<IIndex>();
        i->SetIndexName(Name);
        i->SetIndexType(Type);
        addKeyColumn(i->Columns().get(), Column);
        if (On) {
            int at = 0;
            On->Indexes()->Add(i.get(), at);
        }
        return i;
    }
    static ComPtr<IConstraint> constraint(ITable *On, const QString &Name, const QString &Check)
    {
        const ComPtr<IConstraint> c = CoSQLConstraint::Create<IConstraint>();
        c->SetConstraintName(Name);
        c->SetConstraintType(ctCheck);
        c->SetCheckClause(Check);
        if (On) {
            int at = 0;
            On->Constraints()->Add(c.get(), at);
        }
        return c;
    }
    static ComPtr<IForeignKey> foreignKey(ITable *On, const QString &Name, const QString &Column, ITable *Referenced,
                                          const QString &RefColumn, const QString &Index)
    {
        const ComPtr<IForeignKey> k = CoSQLForeignKey::Create<IForeignKey>();
        k->SetKeyName(Name);
        k->SetIndex(Index);
        k->SetTable(On);
        k->SetRefTable(Referenced);
        k->SetRefTableID(Referenced->ID());
        addKeyColumn(k->Columns().get(), Column);
        addKeyColumn(k->References().get(), RefColumn);
        int at = 0;
        On->ForeignKeys()->Add(k.get(), at);
        return k;
    }
    static ComPtr<IPermission> permission(ITable *On, const QString &User, const QString &Action)
    {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName(Action);
        p->SetProtectType(205);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }
    // A trigger on [dbo].[Parent] made with the two settings, its text
    // wrapped as the loader leaves it.
    static ComPtr<ITrigger> trigger(const QString &Name, const QString &Parent, bool Quoted, bool AnsiNulls,
                                    const QString &Body)
    {
        const ComPtr<ITrigger> t = CoSQLTrigger::Create<ITrigger>();
        t->SetOwner(QStringLiteral("dbo"));
        t->SetName(Name);
        t->SetOwnerOwner(QStringLiteral("dbo"));
        t->SetOwnerName(Parent);
        t->SetQuoted(Quoted ? com::WordTrue : com::WordFalse);
        t->SetAnsiNulls(AnsiNulls ? com::WordTrue : com::WordFalse);
        t->SetEnabled(com::WordFalse);
        t->SetDefinition(definitions::wrapInSettings(QStringLiteral("CREATE TRIGGER [") + Name +
                                                         QStringLiteral("] ON [") + Parent +
                                                         QStringLiteral("] FOR INSERT AS\r\n") + Body,
                                                     AnsiNulls, Quoted)
                             .text);
        return t;
    }

    static ComPtr<IBaseCompare> columnPair(IColumn *Left, IColumn *Right, int Fix, int Status, quint8 Checks = 0)
    {
        const ComPtr<IBaseCompare> pair = newPartPair(Left, Right, Fix);
        diff::PairState *state = diff::pairOf(pair.get());
        state->status = quint8(Status);
        state->columnChecks = Checks;
        return pair;
    }
    static ComPtr<IColumn> columnOf(ITable *Table, int Index)
    {
        return listEntry<IColumn>(Table->Columns().get(), Index);
    }
    // A changed pair of the target's and the source's columns at Index.
    static ComPtr<IBaseCompare> changedColumn(ITable *Target, ITable *Source, int Index,
                                              quint8 Checks = kDefinitionChanged)
    {
        return columnPair(columnOf(Target, Index).get(), columnOf(Source, Index).get(), fxModifyLeft, osModified,
                          Checks);
    }
    // A table pair of Left (the target) and Right (the source) changed on
    // the left, each column pair the same unless Pairs names others.
    static ComPtr<IBaseCompare> tablePair(ITable *Left, ITable *Right, QList<ComPtr<IBaseCompare>> Pairs = {})
    {
        if (Pairs.isEmpty())
            for (int i = 0; i < Left->Columns()->Count(); ++i)
                Pairs << columnPair(columnOf(Left, i).get(), columnOf(Right, i).get(), fxSame, osSame);
        const ComPtr<IBaseCompare> pair = newPair(otTable, Left, Right, fxModifyLeft);
        diff::pairOf(pair.get())->status = osModified;
        addSubPairs(pair.get(), diff::slColumns, Pairs);
        addSubPairs(pair.get(), diff::slOrderedColumns, Pairs);
        return pair;
    }
    static ComPtr<IBaseCompare> partPair(com::IDispatch *Left, com::IDispatch *Right, int Fix)
    {
        const ComPtr<IBaseCompare> pair = newPartPair(Left, Right, Fix);
        diff::pairOf(pair.get())->status = Fix == fxAddLeft ? osAdded : Fix == fxDeleteLeft ? osDeleted : osModified;
        return pair;
    }

    QString added(ITable *Table, ISchema *Schema = nullptr)
    {
        QString script;
        EXPECT_TRUE(scripter->ScriptAddedTable(script, Table, QStringLiteral("SalesA"), nullptr, Schema))
            << reports().join(u'\n').toStdString();
        scripts << script;
        return script;
    }
    QString modified(ITable *Target, ITable *Source, IBaseCompare *Pair, IConverter *TargetConverter = nullptr,
                     IConverter *SourceConverter = nullptr)
    {
        QString script;
        EXPECT_TRUE(scripter->ScriptModifiedTable(script, Target, Source, com::queryAs<ITableCompare>(Pair).get(),
                                                  QStringLiteral("SalesA"), TargetConverter, SourceConverter,
                                                  schemaA.get(), schemaB.get()))
            << reports().join(u'\n').toStdString();
        scripts << script;
        return script;
    }
    static QStringList updateScript(const QString &Name, const QStringList &Body)
    {
        return objectScriptLines(QStringLiteral("Update"), QStringLiteral("Table"), Name, Body,
                                 QStringLiteral("SalesB"));
    }

    ComPtr<ICompareSettings> settings;
    QStringList scripts; // every script written, checked batch by batch at the end
};

// ---- added tables ------------------------------------------------------------------

TEST_F(Tables2000Test, AddedTableWritesEveryPartInTheTwoThousandForms)
{
    addFlagTypes(schemaB.get());
    const auto udt = userType;
    const ComPtr<ISQLTable> t = table(
        "dbo", "Or]d'ers",
        {{"Id", "int", "4", false, {}, {}, [](ISQLColumn *c) {
              c->SetIdentity(com::WordTrue);
              c->SetIdentitySettings(QStringLiteral("(1, 1)"));
              c->SetNotForReplication(com::WordTrue);
          }},
         {"Note", "nvarchar", "-1", true, {}, {}, [](ISQLColumn *c) {
              c->SetCollation(QStringLiteral("Latin1_General_CI_AS"));
          }},
         {"Raw", "varbinary", "-1"},
         {"Text", "varchar", "-1", true, "('')", "DF_Text"},
         {"Odd", "char", "-1"},
         {"Amount", "decimal", "18, 2", true, "((0))"},
         {"Count", "int", "4"},
         {"Total", "int", "4", true, {}, {}, [](ISQLColumn *c) {
              c->SetComputed(com::WordTrue);
              c->SetComputedValue(QStringLiteral("([Id]*(2))"));
              c->SetPersisted(com::WordTrue);
              c->SetCollation(QStringLiteral("Latin1_General_CI_AS"));
          }},
         {"Row", "uniqueidentifier", "16", false, "(newid())", "DF_Row", [](ISQLColumn *c) {
              c->SetGUIDCol(com::WordTrue);
          }},
         {"Same", "bit", "1", true, "((1))", "DF_Same", udt("Flag")},
         {"Other", "bit", "1", true, "((0))", "DF_Other", udt("Flag")},
         {"Open", "bit", "1", true, "((0))", {}, udt("Plain")},
         {"Kind", "int", "4", true, "[dbo].[Zero]", "Zero", [](ISQLColumn *c) {
              c->SetDefaultOwner(QStringLiteral("dbo"));
              c->SetRuleOwner(QStringLiteral("dbo"));
              c->SetRuleName(QStringLiteral("Posi'tive"));
          }},
         {"Body", "ntext", ""},
         {"Doc", "image", ""}},
        schemaB.get(), 7);
    t->SetFileGroup(QStringLiteral("PRIMARY"));
    t->SetTextFileGroup(QStringLiteral("TEXT]S"));
    const ComPtr<IIndex> key = index(t.get(), "PK_Orders", itPrimary, "Id");
    key->SetIsClustered(com::WordTrue);
    constraint(t.get(), "CK_Count", "([Count] > 0)");
    addProperty(t.get(), QStringLiteral("TABLE"), QStringLiteral("MS_Description"), QStringLiteral("Orders'"));
    permission(t.get(), "public", "SELECT");
    fullText(t.get(), "Cat'", "PK_Orders", true, {{"Note", 1033, {}}, {"Doc", 0, "Kind"}});
    const ComPtr<ISQLTable> customers = table("dbo", "Customers", {{"Id", "int", "4", false}}, schemaB.get(), 8);
    foreignKey(t.get(), "FK_Orders_Customers", "Count", customers.get(), "Id", "PK_Customers");
    const ComPtr<IExtendedProperty> keyProperty =
        addProperty(t.get(), QStringLiteral("TABLE"), QStringLiteral("Why"), QStringLiteral("kept"));
    keyProperty->SetOwnerName(QStringLiteral("FK_Orders_Customers"));
    keyProperty->SetOwnerType(QStringLiteral("CONSTRAINT"));
    keyProperty->SetForeignKey(com::WordTrue);
    EXPECT_SAME_TEXT(added(t.get(), schemaB.get()), goldenScript(QStringLiteral("added_table.sql")));

    // The language compared: every column added without language and type
    // column; file groups ignored: no ON clauses.
    setLanguage(true);
    setOption(&ITableCompareOptions::SetIgnoreFileGroups, true);
    const QString again = added(t.get(), schemaB.get());
    EXPECT_TRUE(again.contains(QStringLiteral("\r\n   [Doc] [image] NULL\r\n)\r\nGO\r\n"))) << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("exec sp_fulltext_column N'[dbo].[Or]]d''ers]', N'Note', 'add'\r\n")))
        << again.toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("exec sp_fulltext_column N'[dbo].[Or]]d''ers]', N'Doc', 'add'\r\n")))
        << again.toStdString();
}

TEST_F(Tables2000Test, FileGroupsCloseTheStatementByWhatIsSet)
{
    const struct
    {
        const char *group;
        const char *textGroup;
        const char *closing;
    } cases[] = {
        {"FG", "", ") ON [FG]"},
        {"", "TX", ") TEXTIMAGE_ON [TX]"},
        {"", "", ")"},
    };
    for (const auto &c : cases) {
        const ComPtr<ISQLTable> t = table("dbo", "T", {{"Id", "int", "4"}});
        t->SetFileGroup(QLatin1StringView(c.group));
        t->SetTextFileGroup(QLatin1StringView(c.textGroup));
        EXPECT_TRUE(added(t.get()).contains(QStringLiteral("   [Id] [int] NULL\r\n") + QLatin1StringView(c.closing) +
                                            QStringLiteral("\r\nGO\r\n")))
            << c.closing;
    }
}

TEST_F(Tables2000Test, AFailurePartWayStopsTheAddedTableWithWhatWasWritten)
{
    const struct
    {
        const char *failing;  // the converter member that fails
        const char *lastText; // what the script ends with ("": empty)
    } cases[] = {
        {"ConvertTable", ""},
        {"ConvertColumn", "-- ** Script Begin **"},
        {"ConvertIndex", "GO"},
        {"ConvertFullTextIndex", "   exec sp_addextendedproperty"},
        {"ConvertFullTextColumn", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failing);
        const ComPtr<ISQLTable> t = table("dbo", "T", {{"Id", "int", "4", false}});
        index(t.get(), "PK_T", itPrimary, "Id");
        addProperty(t.get(), QStringLiteral("TABLE"), QStringLiteral("Note"), QStringLiteral("x"));
        fullText(t.get(), "Cat", "PK_T", false, {{"Id", 0, {}}});
        converterB->failOn = {QLatin1StringView(c.failing)};
        QString script;
        EXPECT_FALSE(scripter->ScriptAddedTable(script, t.get(), QStringLiteral("SalesA"), converterB.get(),
                                                schemaB.get()));
        EXPECT_FALSE(script.contains(QStringLiteral("Added Successfully")));
        if (QByteArrayView(c.failing) == "ConvertFullTextColumn")
            EXPECT_FALSE(script.contains(QStringLiteral("Full-Text"))) << script.toStdString();
        else if (*c.lastText == 0)
            EXPECT_TRUE(script.isEmpty());
        else
            EXPECT_TRUE(script.contains(QLatin1StringView(c.lastText))) << script.toStdString();
    }
    // Conversions report nothing of their own.
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// ---- dropped tables ----------------------------------------------------------------

TEST_F(Tables2000Test, DroppedTableGoesAfterTheKeysThatReferenceIt)
{
    const ComPtr<ISQLTable> orders = table("dbo", "Orders", {{"Id", "int", "4", false}}, schemaA.get(), 1);
    const ComPtr<ISQLTable> lines = table("dbo", "Lines", {{"OrderId", "int", "4"}}, schemaA.get(), 2);
    foreignKey(lines.get(), "FK_Lines_Orders", "OrderId", orders.get(), "Id", "PK_Orders");
    QString script;
    ASSERT_TRUE(scripter->ScriptDeletedTable(script, orders.get(), QStringLiteral("SalesA"), nullptr, schemaA.get()));
    scripts << script;
    EXPECT_SAME_TEXT(
        script,
        crlf(objectScriptLines(
            "Delete", "Table", "dbo.Orders",
            QStringList{""} + kGuardLines +
                QStringList{"   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Lines_Orders' AND parent_obj = "
                            "OBJECT_ID(N'[dbo].[Lines]'))",
                            "      ALTER TABLE [dbo].[Lines] DROP CONSTRAINT [FK_Lines_Orders]", "GO"} +
                guardedAfterEmpty({"   DROP TABLE [dbo].[Orders]"}),
            "SalesB")));
}

// ---- the way of a changed table ----------------------------------------------------

// Records the way ScriptModifiedTable takes instead of writing it.
class WayScripter : public TSQLScripter
{
public:
    bool ScriptTableRecreate(QString &Script, ISQLTable *, ISQLTable *, ITable *, ITable *, ITableCompare *,
                             IConverter *, IConverter *, ISchema *) override
    {
        Script += QStringLiteral("rebuild\r\n");
        return true;
    }
    bool ScriptTableColumnUpdate(QString &Script, ISQLTable *, ISQLTable *, ITable *, ITable *, ITableCompare *,
                                 IConverter *, IConverter *, ISchema *, ISchema *) override
    {
        Script += QStringLiteral("columns\r\n");
        return true;
    }
    bool ScriptTableUpdate(QString &Script, ISQLTable *, ISQLTable *, ITable *, ITable *, ITableCompare *,
                           IConverter *, IConverter *, ISchema *, ISchema *) override
    {
        Script += QStringLiteral("parts\r\n");
        return true;
    }
};

TEST_F(Tables2000Test, ChangedTableTakesTheWayOfTheFirstRuleThatApplies)
{
    const auto identity = [](ISQLColumn *c) {
        c->SetIdentity(com::WordTrue);
        c->SetIdentitySettings(QStringLiteral("(1, 1)"));
    };
    struct Case
    {
        const char *what;
        QList<ColumnSpec> target;
        QList<ColumnSpec> source;
        int fix;    // the second column pair's action
        int status; // and its status
        const char *way;
        bool preserveOrder = false;
        std::function<void(ISQLTable *, ISQLTable *)> tables = {};
        quint8 checks = 0;
    };
    const QList<ColumnSpec> idOnly = {{"Id", "int", "4", false}};
    const Case cases[] = {
        {"a nullable column added", idOnly, {{"Id", "int", "4", false}, {"N", "int", "4"}}, fxAddLeft, osAdded,
         "columns"},
        {"a nullable column added, column order kept", idOnly, {{"Id", "int", "4", false}, {"N", "int", "4"}},
         fxAddLeft, osAdded, "rebuild", true},
        {"a NOT NULL column added", idOnly, {{"Id", "int", "4", false}, {"N", "int", "4", false}}, fxAddLeft, osAdded,
         "rebuild"},
        {"an identity column added", idOnly, {{"Id", "int", "4", false}, {"N", "int", "4", true, {}, {}, identity}},
         fxAddLeft, osAdded, "rebuild"},
        {"identity made", {{"Id", "int", "4", false}, {"N", "int", "4", false}},
         {{"Id", "int", "4", false}, {"N", "int", "4", false, {}, {}, identity}}, fxModifyLeft, osModified, "rebuild"},
        {"identity removed", {{"Id", "int", "4", false}, {"N", "int", "4", false, {}, {}, identity}},
         {{"Id", "int", "4", false}, {"N", "int", "4", false}}, fxModifyLeft, osModified, "rebuild"},
        {"a text column changed", {{"Id", "int", "4", false}, {"N", "text", "16"}},
         {{"Id", "int", "4", false}, {"N", "text", "16", false}}, fxModifyLeft, osModified, "rebuild"},
        {"NOT FOR REPLICATION changed", {{"Id", "int", "4", false}, {"N", "int", "4"}},
         {{"Id", "int", "4", false}, {"N", "int", "4", true, {}, {}, [](ISQLColumn *c) {
               c->SetNotForReplication(com::WordTrue);
           }}},
         fxModifyLeft, osModified, "rebuild"},
        {"a column made ROWGUIDCOL", {{"Id", "int", "4", false}, {"N", "uniqueidentifier", "16"}},
         {{"Id", "int", "4", false}, {"N", "uniqueidentifier", "16", true, {}, {}, [](ISQLColumn *c) {
               c->SetGUIDCol(com::WordTrue);
           }}},
         fxModifyLeft, osModified, "rebuild"},
        {"a column widened", {{"Id", "int", "4", false}, {"N", "varchar", "10"}},
         {{"Id", "int", "4", false}, {"N", "varchar", "20"}}, fxModifyLeft, osModified, "columns"},
        {"another file group", idOnly + QList<ColumnSpec>{{"N", "int", "4"}},
         idOnly + QList<ColumnSpec>{{"N", "int", "4"}}, fxSame, osSame, "rebuild", false,
         [](ISQLTable *, ISQLTable *s) { s->SetFileGroup(QStringLiteral("FG2")); }},
        {"another text file group", idOnly + QList<ColumnSpec>{{"N", "int", "4"}},
         idOnly + QList<ColumnSpec>{{"N", "int", "4"}}, fxSame, osSame, "rebuild", false,
         [](ISQLTable *t, ISQLTable *) { t->SetTextFileGroup(QStringLiteral("TX")); }},
        {"another partition column", idOnly + QList<ColumnSpec>{{"N", "int", "4"}},
         idOnly + QList<ColumnSpec>{{"N", "int", "4"}}, fxSame, osSame, "rebuild", false,
         [](ISQLTable *, ISQLTable *s) { s->SetPartitionCol(QStringLiteral("N")); }},
        {"nothing but a permission", idOnly + QList<ColumnSpec>{{"N", "int", "4"}},
         idOnly + QList<ColumnSpec>{{"N", "int", "4"}}, fxSame, osSame, "parts", false,
         [this](ISQLTable *, ISQLTable *s) { permission(s, "public", "SELECT"); }},
    };
    scripter = com::makeObject<WayScripter>();
    initialiseWith(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setOption(&ITableCompareOptions::SetPreserveColOrder, c.preserveOrder);
        const ComPtr<ISQLTable> target = table("dbo", "T", c.target);
        const ComPtr<ISQLTable> source = table("dbo", "T", c.source);
        if (c.tables)
            c.tables(target.get(), source.get());
        const ComPtr<IColumn> second = target->Columns()->Count() > 1 ? columnOf(target.get(), 1) : nullptr;
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             columnPair(c.fix == fxAddLeft ? nullptr : second.get(), columnOf(source.get(), 1).get(), c.fix, c.status,
                        c.fix == fxModifyLeft ? kDefinitionChanged : 0)});
        const QString script = modified(target.get(), source.get(), pair.get());
        EXPECT_TRUE(script.contains(QStringLiteral("GO\r\n\r\n") + QLatin1StringView(c.way) + QStringLiteral("\r\n")))
            << script.toStdString();
    }
}

TEST_F(Tables2000Test, ColumnStatusSortsPairsIntoFourListsAndThreeFlags)
{
    const ComPtr<ISQLTable> target =
        table("dbo", "T", {{"Id", "int", "4", false}, {"name", "varchar", "10"}, {"Gone", "int", "4"}, {"N", "int", "4"}});
    const ComPtr<ISQLTable> source =
        table("dbo", "T", {{"Id", "int", "4", false}, {"Name", "varchar", "10"}, {"New", "int", "4"}, {"N", "int", "4"}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified),
         columnPair(columnOf(target.get(), 2).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(nullptr, columnOf(source.get(), 2).get(), fxAddLeft, osAdded),
         columnPair(columnOf(target.get(), 3).get(), columnOf(source.get(), 3).get(), fxModifyLeft | 0x80,
                    osModified)});
    const auto names = [](IPropertyList *List) {
        QStringList out;
        for (int i = 0; i < List->Count(); ++i)
            out << listEntry<IColumn>(List, i)->ColName();
        return out.join(u',');
    };
    for (const bool ignoreCase : {false, true}) {
        setIgnoreCase(ignoreCase);
        WorkLists<IPropertyList, 4> lists(ptColumn, events->asEvents());
        bool identityChanged = false;
        bool identityRemoved = false;
        bool rebuild = false;
        ASSERT_TRUE(scripter->DetermineColumnStatus(lists[0], lists[1], lists[2], lists[3], identityChanged,
                                                    identityRemoved, rebuild,
                                                    com::queryAs<ITableCompare>(pair.get()).get()));
        // The name pair differing in case only: the same column when the
        // case is ignored; the N pair (high bit set) matched by its low
        // bits, its definition unchanged.
        EXPECT_EQ(names(lists[0]), ignoreCase ? "New" : "Name,New");
        EXPECT_EQ(names(lists[1]), ignoreCase ? "Name,N" : "N");
        EXPECT_EQ(names(lists[2]), ignoreCase ? "Gone" : "name,Gone");
        EXPECT_EQ(names(lists[3]), ignoreCase ? "Name,N" : "N");
        EXPECT_FALSE(identityChanged || identityRemoved || rebuild);
    }
}

// ---- the update of a table's parts ---------------------------------------------------

TEST_F(Tables2000Test, UpdateDropsIndexesStatisticsKeysAndConstraintsOfTheTargetsTable)
{
    initialiseWith(true);
    // The source's owner differs: the drops and adds name the target's.
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}}, schemaA.get(), 1);
    const ComPtr<ISQLTable> source = table("sales", "t", {{"Id", "int", "4", false}}, schemaB.get(), 11);
    const ComPtr<ISQLTable> other = table("dbo", "R", {{"Id", "int", "4", false}}, schemaA.get(), 2);
    const ComPtr<IIndex> statistic = index(target.get(), "ST_Id", itPrimary, "Id");
    statistic->SetStatistic(com::WordTrue);
    const ComPtr<IIndex> oldKey = index(target.get(), "PK_T", itPrimary, "Id");
    const ComPtr<IIndex> newKey = index(source.get(), "PK_T", itPrimary, "Id");
    newKey->SetIsClustered(com::WordTrue);
    const ComPtr<IIndex> gone = index(target.get(), "IX_Gone", itIndex, "Id");
    const ComPtr<IConstraint> check = constraint(target.get(), "CK_Old", "([Id] > 0)");
    const ComPtr<IForeignKey> key = foreignKey(target.get(), "FK_T_R", "Id", other.get(), "Id", "PK_R");
    const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get());
    addSubPairs(pair.get(), diff::slIndexes,
                {partPair(statistic.get(), nullptr, fxDeleteLeft), partPair(oldKey.get(), newKey.get(), fxModifyLeft),
                 partPair(gone.get(), nullptr, fxDeleteLeft)});
    addSubPairs(pair.get(), diff::slConstraints, {partPair(check.get(), nullptr, fxDeleteLeft)});
    addSubPairs(pair.get(), diff::slForeignKeys, {partPair(key.get(), nullptr, fxDeleteLeft)});
    labels->set(statistic, QStringLiteral("ST_Id"));
    labels->set(oldKey, QStringLiteral("PK_T"));
    labels->set(gone, QStringLiteral("IX_Gone"));
    const auto test = [](const char *View, const char *Name, const char *Table) {
        return QStringLiteral("   IF EXISTS (SELECT name FROM %1 WHERE name = N'%2' AND %3 = OBJECT_ID(N'[dbo].[%4]'))")
            .arg(QLatin1StringView(View), QLatin1StringView(Name),
                 QLatin1StringView(QByteArrayView(View) == "sysindexes" ? "id" : "parent_obj"),
                 QLatin1StringView(Table));
    };
    EXPECT_SAME_TEXT(
        modified(target.get(), source.get(), pair.get(), converterA.get(), converterB.get()),
        crlf(updateScript(
            "sales.t",
            QStringList{""} + kGuardLines +
                QStringList{test("sysobjects", "PK_T", "T"), "      ALTER TABLE [dbo].[T] DROP CONSTRAINT [PK_T]", "GO"} +
                QStringList{""} + kGuardLines +
                QStringList{test("sysindexes", "ST_Id", "T"), "      DROP STATISTICS [dbo].[T].[ST_Id]", "GO"} +
                QStringList{""} + kGuardLines +
                QStringList{test("sysindexes", "IX_Gone", "T"), "      DROP INDEX [dbo].[T].[IX_Gone]", "GO"} +
                QStringList{""} + kGuardLines +
                QStringList{test("sysobjects", "CK_Old", "T"), "      ALTER TABLE [dbo].[T] DROP CONSTRAINT [CK_Old]",
                            "GO"} +
                QStringList{""} + kGuardLines +
                QStringList{test("sysobjects", "FK_T_R", "T"), "      ALTER TABLE [dbo].[T] DROP CONSTRAINT [FK_T_R]",
                            "GO"} +
                guardedAfterEmpty({"   ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([Id])"}))));
    // The deleted parts through the target's converter, the changed key's
    // new form through the source's.
    EXPECT_TRUE(conversions->contains(QStringLiteral("A ConvertIndex(ST_Id)"))) << conversions->join(u'\n').toStdString();
    EXPECT_TRUE(conversions->contains(QStringLiteral("A ConvertIndex(PK_T)"))) << conversions->join(u'\n').toStdString();
}

// The full-text sections of a table update by what changed: Language the
// comparison settings' flag.
TEST_F(Tables2000Test, UpdateWritesTheFullTextSectionsByWhatChanged)
{
    struct Case
    {
        const char *golden;
        std::function<ComPtr<IBaseCompare>(Tables2000Test &, ITable *, ITable *)> change;
    };
    const Case cases[] = {
        {"update_fulltext_column_dropped.sql",
         [](Tables2000Test &t, ITable *target, ITable *source) {
             // Body leaves the index, which stays and is active.
             fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}, {"Body", 1033, {}}});
             fullText(source, "Cat", "PK_T", true, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index =
                 newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
             addSubPairs(index.get(), diff::slColumns,
                         {t.partPair(fullTextColumn(target, 1).get(), nullptr, fxDeleteLeft)});
             return index;
         }},
        {"update_fulltext_column_added.sql",
         [](Tables2000Test &t, ITable *target, ITable *source) {
             fullText(target, "Cat", "PK_T", false, {{"Title", 1033, {}}});
             fullText(source, "Cat", "PK_T", false, {{"Title", 1033, {}}, {"Body", 1031, "Kind"}});
             const ComPtr<IBaseCompare> index =
                 newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
             addSubPairs(index.get(), diff::slColumns,
                         {t.partPair(nullptr, fullTextColumn(source, 1).get(), fxAddLeft)});
             return index;
         }},
        {"update_fulltext_index_deleted.sql",
         [](Tables2000Test &, ITable *target, ITable *) {
             // Deleted without any column change: the index still goes.
             fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index = newPartPair(target->FullTextIndex().get(), nullptr, fxDeleteLeft);
             diff::pairOf(index.get())->status = osDeleted;
             return index;
         }},
        {"update_fulltext_index_recreated.sql",
         [](Tables2000Test &, ITable *target, ITable *source) {
             // On another catalog, the same columns: dropped and made again.
             fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}});
             fullText(source, "Cat2", "PK_T", true, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index =
                 newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxModifyLeft);
             diff::PairState *state = diff::pairOf(index.get());
             state->status = osModified;
             state->ownDiff = true;
             return index;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        const ComPtr<ISQLTable> target =
            table("dbo", "Do]cs", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"Body", "ntext", "16"}});
        const ComPtr<ISQLTable> source =
            table("dbo", "Do]cs", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"Body", "ntext", "16"}});
        const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get());
        setFullTextPair(pair.get(), c.change(*this, target.get(), source.get()).get());
        EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()), goldenScript(QLatin1StringView(c.golden)));
    }
}

TEST_F(Tables2000Test, UpdateMakesTheFullTextIndexAgainOnTheTargetsTable)
{
    // The source's owner differs and its name differs in letter case.
    const ComPtr<ISQLTable> target = table("dbo", "Docs", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}});
    const ComPtr<ISQLTable> source = table("sales", "DOCS", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}});
    fullText(target.get(), "Cat", "PK_Docs", true, {{"Title", 1033, {}}});
    fullText(source.get(), "Cat", "PK_Docs2", true, {{"Title", 1033, {}}});
    const ComPtr<IBaseCompare> index =
        newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxModifyLeft);
    diff::pairOf(index.get())->status = osModified;
    diff::pairOf(index.get())->ownDiff = true;
    const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get());
    setFullTextPair(pair.get(), index.get());
    const QString script = modified(target.get(), source.get(), pair.get());
    EXPECT_TRUE(script.contains(QStringLiteral("exec sp_fulltext_table N'[dbo].[Docs]', 'drop'"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("exec sp_fulltext_table N'[dbo].[Docs]', 'create', N'Cat', N'PK_Docs2'")))
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'add', 1033")));
    EXPECT_FALSE(script.contains(QStringLiteral("[sales]"))) << script.toStdString();
}

TEST_F(Tables2000Test, UpdateAddsTheDroppedAndNewKeysUnderOneHeading)
{
    // [dbo].[T]'s unique index goes; [dbo].[R]'s key on it is dropped and
    // made again, and T gains a key of its own.
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}}, schemaA.get(), 1);
    const ComPtr<ISQLTable> referencing = table("dbo", "R", {{"TId", "int", "4"}}, schemaA.get(), 2);
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}}, schemaB.get(), 11);
    const ComPtr<ISQLTable> referencingB = table("dbo", "R", {{"TId", "int", "4"}}, schemaB.get(), 12);
    const ComPtr<IIndex> oldIndex = index(target.get(), "UX_T", itIndex, "Id");
    oldIndex->SetIsUnique(com::WordTrue);
    const ComPtr<IIndex> newIndex = index(source.get(), "UX_T", itIndex, "Id");
    newIndex->SetIsUnique(com::WordTrue);
    newIndex->SetIsClustered(com::WordTrue);
    foreignKey(referencing.get(), "FK_R_T", "TId", target.get(), "Id", "UX_T");
    foreignKey(referencingB.get(), "FK_R_T", "TId", source.get(), "Id", "UX_T");
    const ComPtr<IForeignKey> own = foreignKey(source.get(), "FK_T_R", "Id", referencingB.get(), "TId", "PK_R");
    const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get());
    addSubPairs(pair.get(), diff::slIndexes, {partPair(oldIndex.get(), newIndex.get(), fxModifyLeft)});
    addSubPairs(pair.get(), diff::slForeignKeys, {partPair(nullptr, own.get(), fxAddLeft)});
    const QString script = modified(target.get(), source.get(), pair.get());
    EXPECT_EQ(script.count(QStringLiteral("-- Adding Foreign Keys")), 1) << script.toStdString();
    const qsizetype heading = script.indexOf(QStringLiteral("-- Adding Foreign Keys"));
    EXPECT_LT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[R] DROP CONSTRAINT [FK_R_T]")), heading);
    EXPECT_GT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[R] ADD CONSTRAINT [FK_R_T]")), heading);
    EXPECT_GT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_T_R]")), heading);
    EXPECT_GT(script.indexOf(QStringLiteral("-- Finished Adding Foreign Keys")), heading);
}

TEST_F(Tables2000Test, UpdateEmptiesItsWorkListsOnEveryWayOut)
{
    initialiseWith(true);
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        WorkListWatch watch;
        const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}});
        const ComPtr<IIndex> gone = index(target.get(), "IX_Gone", itIndex, "Id");
        const ComPtr<IBaseCompare> pair = tablePair(target.get(), source.get());
        addSubPairs(pair.get(), diff::slIndexes, {partPair(gone.get(), nullptr, fxDeleteLeft)});
        converterA->failOn = failing ? QSet<QString>{QStringLiteral("ConvertIndex")} : QSet<QString>{};
        QString script;
        EXPECT_EQ(scripter->ScriptModifiedTable(script, target.get(), source.get(),
                                                com::queryAs<ITableCompare>(pair.get()).get(), QStringLiteral("SalesA"),
                                                converterA.get(), converterB.get(), schemaA.get(), schemaB.get()),
                  !failing);
        EXPECT_EQ(script.contains(QStringLiteral("DROP INDEX [dbo].[T].[IX_Gone]")), !failing);
        EXPECT_GT(watch.state().made, 18);
        EXPECT_EQ(watch.state().releasedHoldingEntries, 0);
        EXPECT_EQ(watch.state().alive, 0);
    }
}

// ---- rebuilds ----------------------------------------------------------------------------

TEST_F(Tables2000Test, DefinitionBodyTakesOffOnlyTheWrappingThatStands)
{
    const QString text = QStringLiteral("CREATE TRIGGER [t] ON [T] FOR INSERT AS\r\nSELECT 1");
    for (const bool quoted : {false, true})
        for (const bool ansiNulls : {false, true}) {
            SCOPED_TRACE(std::to_string(quoted) + std::to_string(ansiNulls));
            const QString wrapped = definitions::wrapInSettings(text, ansiNulls, quoted).text;
            EXPECT_EQ(TSQLScripter::DefinitionBody(wrapped, quoted, ansiNulls), text + QStringLiteral("\r\n"));
            // Settings that the text does not carry take nothing off it.
            const QString plain = text + QStringLiteral("\r\nGO\r\n");
            EXPECT_EQ(TSQLScripter::DefinitionBody(plain, quoted, ansiNulls), text + QStringLiteral("\r\n"));
        }
}

TEST_F(Tables2000Test, RebuildNamesTheTargetsTableWhenTheSourcesOwnerDiffers)
{
    initialiseWith(true);
    setOption(&ITableCompareOptions::SetIgnoreFileGroups, true);
    const auto identity = [](const char *Settings) {
        return [Settings](ISQLColumn *c) {
            c->SetIdentity(com::WordTrue);
            c->SetIdentitySettings(QLatin1StringView(Settings));
        };
    };
    const ComPtr<ISQLTable> target =
        table("dbo", "Orders", {{"Id", "int", "4", false, {}, {}, identity("(1, 1)")},
                                {"At", "datetime", "8", false, "(getdate())", "DF_At"},
                                {"Qty", "int", "4", true, "[dbo].[Zero]", "Zero", [](ISQLColumn *c) {
                                     c->SetDefaultOwner(QStringLiteral("dbo"));
                                 }}},
              schemaA.get(), 1);
    const ComPtr<ISQLTable> source =
        table("sales", "orders", {{"Id", "int", "4", false, {}, {}, identity("(100, 5)")},
                                  {"At", "datetime", "8", false, "(getdate())", "DF_At"},
                                  {"Qty", "int", "4", true, "[dbo].[Zero]", "Zero", [](ISQLColumn *c) {
                                       c->SetDefaultOwner(QStringLiteral("dbo"));
                                       c->SetRuleOwner(QStringLiteral("dbo"));
                                       c->SetRuleName(QStringLiteral("Positive"));
                                   }},
                                  {"Made", "smalldatetime", "4", false},
                                  {"Tag", "uniqueidentifier", "16", false}},
              schemaB.get(), 11);
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxModifyLeft, osModified,
                    kDefinitionChanged),
         columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 2).get(), columnOf(source.get(), 2).get(), fxSame, osSame),
         columnPair(nullptr, columnOf(source.get(), 3).get(), fxAddLeft, osAdded),
         columnPair(nullptr, columnOf(source.get(), 4).get(), fxAddLeft, osAdded)});
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get(), converterA.get(), converterB.get()),
                     goldenScript(QStringLiteral("rebuild_owner_differs.sql")));
}

// A table to be made again (another identity seed) while a schema-bound
// view uses it: SQL Server 2000 cannot drop it, so it is left as it is
// with a comment and an "In Use" warning.
TEST_F(Tables2000Test, ATableThatASchemaBoundViewUsesIsNotMadeAgain)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    const auto identity = [](const char *Settings) {
        return [Settings](ISQLColumn *c) {
            c->SetIdentity(com::WordTrue);
            c->SetIdentitySettings(QLatin1StringView(Settings));
        };
    };
    const ComPtr<ISQLTable> target =
        table("dbo", "Orders", {{"Id", "int", "4", false, {}, {}, identity("(1, 1)")}}, schemaA.get(), 5);
    const ComPtr<ISQLTable> source =
        table("dbo", "Orders", {{"Id", "int", "4", false, {}, {}, identity("(100, 5)")}}, schemaB.get(), 5);
    const ComPtr<ISQLView> view = newObject<ISQLView>(otView);
    view->SetOwner(QStringLiteral("dbo"));
    view->SetName(QStringLiteral("OrderIds"));
    view->SetSchemaBound(com::WordTrue);
    const ComPtr<IDependency> uses = CoSQLDependency::Create<IDependency>();
    uses->SetDependencyID(5);
    int at = 0;
    view->Dependencies()->Add(uses.get(), at);
    schemaA->Views()->Add(view.get(), at);
    const ComPtr<IBaseCompare> pair =
        tablePair(target.get(), source.get(),
                  {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxModifyLeft,
                              osModified, kDefinitionChanged)});
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()),
                     goldenScript(QStringLiteral("table_kept_by_schema_bound_view.sql")));
    ASSERT_EQ(warnings->WarningCount(), 1);
    EXPECT_EQ(warnings->GetWarning(0)->Message(),
              QStringLiteral("In Use|Table [dbo].[Orders] is left as it is: its change needs it made again, and SQL "
                             "Server cannot drop it while view [dbo].[OrderIds] uses it."));
}

TEST_F(Tables2000Test, RebuildKeepsIdentityValuesOnlyForANamesake)
{
    setOption(&ITableCompareOptions::SetIgnoreIdentitySettings, true);
    const auto identity = [](const char *Settings) {
        return [Settings](ISQLColumn *c) {
            c->SetIdentity(com::WordTrue);
            c->SetIdentitySettings(QLatin1StringView(Settings));
        };
    };
    const struct
    {
        const char *what;
        const char *targetName; // the target's identity column
        const char *sourceName; // the source's identity column
        bool ignoreCase;
        const char *settings; // the temporary table's identity
        bool identityInsert;
    } cases[] = {
        {"the same name: kept", "Id", "Id", false, "(1, 1)", true},
        {"a name in another case, case ignored: values kept, settings new", "Id", "ID", true, "(100, 5)", true},
        {"a name in another case, case counted: new", "Id", "ID", false, "(100, 5)", false},
        {"a new identity column", "Old", "Id", false, "(100, 5)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setIgnoreCase(c.ignoreCase);
        const ComPtr<ISQLTable> target =
            table("dbo", "T", {{QLatin1StringView(c.targetName), "int", "4", false, {}, {}, identity("(1, 1)")},
                               {"N", "int", "4"}});
        const ComPtr<ISQLTable> source =
            table("dbo", "T", {{QLatin1StringView(c.sourceName), "int", "4", false, {}, {}, identity("(100, 5)")},
                               {"N", "int", "4"}, {"M", "int", "4", false}});
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxModifyLeft, osModified),
             columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
             columnPair(nullptr, columnOf(source.get(), 2).get(), fxAddLeft, osAdded)});
        const QString script = modified(target.get(), source.get(), pair.get());
        EXPECT_TRUE(script.contains(QStringLiteral("] [int] IDENTITY ") + QLatin1StringView(c.settings) +
                                    QStringLiteral(" NOT NULL,")))
            << script.toStdString();
        EXPECT_EQ(script.contains(QStringLiteral("SET IDENTITY_INSERT [dbo].[tmp_T] ON")), c.identityInsert)
            << script.toStdString();
        EXPECT_EQ(script.contains(QStringLiteral("SET IDENTITY_INSERT [dbo].[tmp_T] OFF")), c.identityInsert);
    }
}

TEST_F(Tables2000Test, RebuildMakesItsTriggersAgainUnderEachSetting)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4", false}});
    const QString body = QStringLiteral("SELECT N'\u0417\u0430\u043a\u0430\u0437 \u6ce8\u6587' WHERE 1 = 1");
    QList<ComPtr<IBaseCompare>> triggers;
    for (const auto &[name, quoted, ansiNulls] :
         {std::tuple{"trgOn", true, true}, std::tuple{"trgQuotedOff", false, true},
          std::tuple{"trgNullsOff", true, false}, std::tuple{"trgBothOff", false, false}}) {
        const ComPtr<ITrigger> t = trigger(QLatin1StringView(name), QStringLiteral("T"), quoted, ansiNulls, body);
        triggers << newPair(otTrigger, t.get(), t.get(), fxSame);
    }
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)});
    addSubPairs(pair.get(), diff::slTriggers, triggers);
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()),
                     goldenScript(QStringLiteral("rebuild_triggers.sql")));
}

TEST_F(Tables2000Test, RebuildWithOnlyDroppedKeysAddsThemBack)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}}, schemaA.get(), 1);
    const ComPtr<ISQLTable> referencing = table("dbo", "R", {{"TId", "int", "4"}}, schemaA.get(), 2);
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4", false}},
                                           schemaB.get(), 11);
    foreignKey(referencing.get(), "FK_R_T", "TId", target.get(), "Id", "PK_T");
    const QString script = modified(
        target.get(), source.get(),
        tablePair(target.get(), source.get(),
                  {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
                   columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)})
            .get());
    const qsizetype heading = script.indexOf(QStringLiteral("\r\n-- Adding Foreign Keys\r\n"));
    ASSERT_GT(heading, 0) << script.toStdString();
    EXPECT_LT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[R] DROP CONSTRAINT [FK_R_T]")), heading);
    EXPECT_GT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[R] ADD CONSTRAINT [FK_R_T] FOREIGN KEY")), heading);
    EXPECT_GT(script.indexOf(QStringLiteral("-- Finished Adding Foreign Keys")), heading);
}

TEST_F(Tables2000Test, AFailingCopyListLeavesTheRebuildAtItsGuard)
{
    initialiseWith(true);
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4", false}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)});
    // The third conversion of a target column is the copy list's.
    converterA->failOnce = QStringLiteral("ConvertColumn");
    converterA->failAt = 3;
    QString script;
    EXPECT_FALSE(scripter->ScriptModifiedTable(script, target.get(), source.get(),
                                               com::queryAs<ITableCompare>(pair.get()).get(), QStringLiteral("SalesA"),
                                               converterA.get(), converterB.get(), schemaA.get(), schemaB.get()));
    EXPECT_TRUE(script.endsWith(QStringLiteral("\r\n") + kGuard)) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("INSERT INTO")));
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// ---- the copy lists ----------------------------------------------------------------------

TEST_F(Tables2000Test, CopyListsFillEveryNewColumnByItsKind)
{
    const auto identity = [](ISQLColumn *c) { c->SetIdentity(com::WordTrue); };
    const ComPtr<ISQLTable> oldTable = table("dbo", "T", {{"Id", "int", "4", false}, {"name", "varchar", "10"}});
    const ComPtr<ISQLTable> newTable = table(
        "dbo", "T",
        {{"Id", "int", "4", false},
         {"Name", "varchar", "10"},
         {"Stamp", "timestamp", "8", false},
         {"Twice", "int", "4", true, {}, {}, [](ISQLColumn *c) { c->SetComputedValue(QStringLiteral("([Id]*2)")); }},
         {"Nullable", "int", "4"},
         {"Defaulted", "int", "4", false, "((1))"},
         {"Counter", "int", "4", false, {}, {}, identity},
         {"Small", "tinyint", "1", false},
         {"Money", "smallmoney", "4", false},
         {"When", "datetime", "8", false},
         {"Day", "date", "3", false},
         {"Blob", "image", "16", false},
         {"Guid", "uniqueidentifier", "16", false},
         {"Text", "nvarchar", "10", false}});
    const struct
    {
        int fix;
        bool skipIdentity;
        bool ignoreCase;
        const char *insert;
        const char *select;
    } cases[] = {
        {fxModifyLeft, true, false,
         "[Id], [Name], [Nullable], [Small], [Money], [When], [Day], [Blob], [Guid], [Text]",
         "[Id], NULL, NULL, 0, 0, getdate(), '', 0x0, newid(), ''"},
        // The high bit set: the sides by the low seven bits; the identity
        // column copied when not skipped; names in any case.
        {fxModifyLeft | 0x80, false, true,
         "[Id], [Name], [Nullable], [Counter], [Small], [Money], [When], [Day], [Blob], [Guid], [Text]",
         "[Id], [name], NULL, 0, 0, 0, getdate(), '', 0x0, newid(), ''"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fix);
        const ComPtr<IBaseCompare> pair = newPair(otTable, oldTable.get(), newTable.get(), c.fix);
        QString insert = QStringLiteral("old");
        QString select = QStringLiteral("old");
        ASSERT_TRUE(scripter->PrepareInsertStatement(insert, select, com::queryAs<ITableCompare>(pair.get()).get(),
                                                     c.skipIdentity, nullptr, nullptr, c.ignoreCase));
        EXPECT_EQ(insert, QLatin1StringView(c.insert));
        EXPECT_EQ(select, QLatin1StringView(c.select));
    }
    // Both lists empty when no column qualifies.
    const ComPtr<ISQLTable> onlyStamp = table("dbo", "T", {{"Stamp", "timestamp", "8", false}});
    const ComPtr<IBaseCompare> pair = newPair(otTable, oldTable.get(), onlyStamp.get(), fxModifyLeft);
    QString insert;
    QString select;
    ASSERT_TRUE(scripter->PrepareInsertStatement(insert, select, com::queryAs<ITableCompare>(pair.get()).get(), true,
                                                 nullptr, nullptr, false));
    EXPECT_TRUE(insert.isEmpty());
    EXPECT_TRUE(select.isEmpty());
}

// ---- columns changed in place ----------------------------------------------------

TEST_F(Tables2000Test, ColumnUpdateAddsNullableColumnsOneStatementEach)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source =
        table("dbo", "T", {{"Id", "int", "4", false}, {"A", "int", "4"}, {"B", "varchar", "20"}});
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded),
         columnPair(nullptr, columnOf(source.get(), 2).get(), fxAddLeft, osAdded)});
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()),
                     crlf(updateScript("dbo.T", QStringList{""} + kGuardLines +
                                                    QStringList{"   ALTER TABLE [dbo].[T]", "      ADD [A] [int] NULL",
                                                                "GO", ""} +
                                                    kGuardLines +
                                                    QStringList{"   ALTER TABLE [dbo].[T]",
                                                                "      ADD [B] [varchar] (20) NULL", "GO"})));
}

// Three dropped columns in one statement, changed columns by their sizes and
// collations, a changed column whose definition stays (no ALTER COLUMN, its
// index and default still dropped and put back) and an added ROWGUIDCOL
// column, which takes ROWGUIDCOL as CREATE TABLE writes it.
TEST_F(Tables2000Test, ColumnUpdateWritesTheColumnStatementsAroundWhatStandsOnThem)
{
    const auto collated = [](ISQLColumn *c) { c->SetCollation(QStringLiteral("Latin1_General_CI_AS")); };
    const auto defaulted = [](ISQLColumn *c) {
        c->SetDefaultValue(QStringLiteral("(0)"));
        c->SetDefaultName(QStringLiteral("DF_T_U"));
    };
    const ComPtr<ISQLTable> target = table(
        "dbo", "T",
        {{"Id", "int", "4", false}, {"Code", "varchar", "10", true, {}, {}, collated}, {"N", "int", "4", false},
         {"Wide", "nvarchar", "50"}, {"U", "int", "4", true, {}, {}, defaulted}, {"D1", "int", "4"}, {"D2", "int", "4"},
         {"D3", "int", "4"}},
        schemaA.get(), 1);
    const ComPtr<ISQLTable> source =
        table("dbo", "T",
              {{"Id", "int", "4", false}, {"Code", "varchar", "20"}, {"N", "int", "4"}, {"Wide", "nvarchar", "-1"},
               {"U", "int", "4", true, {}, {}, defaulted}, {"Bin", "varbinary", "-1"}, {"Note", "ntext", "-1"},
               {"G", "uniqueidentifier", "16", true, {}, {}, [](ISQLColumn *c) { c->SetGUIDCol(com::WordTrue); }}},
              schemaB.get(), 11);
    const ComPtr<IIndex> onU = index(target.get(), "IX_U", itIndex, "U");
    const ComPtr<IIndex> onUSource = index(source.get(), "IX_U", itIndex, "U");
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         changedColumn(target.get(), source.get(), 1), changedColumn(target.get(), source.get(), 2),
         changedColumn(target.get(), source.get(), 3), changedColumn(target.get(), source.get(), 4, 0),
         columnPair(columnOf(target.get(), 5).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 6).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 7).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(nullptr, columnOf(source.get(), 5).get(), fxAddLeft, osAdded),
         columnPair(nullptr, columnOf(source.get(), 6).get(), fxAddLeft, osAdded),
         columnPair(nullptr, columnOf(source.get(), 7).get(), fxAddLeft, osAdded)});
    const ComPtr<IBaseCompare> same = partPair(onU.get(), onUSource.get(), fxSame);
    diff::pairOf(same.get())->status = osSame;
    addSubPairs(pair.get(), diff::slIndexes, {same});
    EXPECT_SAME_TEXT(modified(target.get(), source.get(), pair.get()), goldenScript("columns_in_place.sql"));
}

TEST_F(Tables2000Test, ColumnUpdateDropsWhatStandsOnChangedColumnsOnce)
{
    setIgnoreCase(true);
    const auto bound = [](ISQLColumn *c) {
        c->SetDefaultValue(QStringLiteral("[dbo].[Zero]"));
        c->SetDefaultOwner(QStringLiteral("dbo"));
        c->SetDefaultName(QStringLiteral("Zero"));
        c->SetRuleOwner(QStringLiteral("dbo"));
        c->SetRuleName(QStringLiteral("Positive"));
    };
    const auto inlineDefault = [](ISQLColumn *c) {
        c->SetDefaultValue(QStringLiteral("(0)"));
        c->SetDefaultName(QStringLiteral("DF_T_B"));
    };
    const auto guid = [](ISQLColumn *c) { c->SetGUIDCol(com::WordTrue); };
    const ComPtr<ISQLTable> target =
        table("dbo", "T'x",
              {{"Id", "int", "4", false}, {"a", "int", "4", true, {}, {}, bound}, {"b", "int", "4", true, {}, {}, inlineDefault},
               {"G", "uniqueidentifier", "16", true, {}, {}, guid}, {"K", "uniqueidentifier", "16", true, {}, {}, guid},
               {"Gone", "int", "4"}, {"OldGuid", "uniqueidentifier", "16", true, {}, {}, guid}},
              schemaA.get(), 1);
    const ComPtr<ISQLTable> source =
        table("dbo", "T'x",
              {{"Id", "int", "4", false}, {"A", "bigint", "8", true, {}, {}, bound},
               {"b", "bigint", "8", true, {}, {}, inlineDefault}, {"G", "uniqueidentifier", "16"},
               {"K", "uniqueidentifier", "16", true, {}, {}, guid}},
              schemaB.get(), 11);
    const ComPtr<IIndex> both = index(target.get(), "IX_AB", itIndex, "A");
    addKeyColumn(both->Columns().get(), QStringLiteral("b"));
    const ComPtr<IIndex> key = index(target.get(), "PK_T", itPrimary, "b");
    const ComPtr<IIndex> statistic = index(target.get(), "ST_Gone", itIndex, "Gone");
    statistic->SetStatistic(com::WordTrue);
    const ComPtr<IIndex> newBoth = index(source.get(), "ix_ab", itIndex, "A");
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         changedColumn(target.get(), source.get(), 1), changedColumn(target.get(), source.get(), 2),
         columnPair(columnOf(target.get(), 3).get(), columnOf(source.get(), 3).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 4).get(), columnOf(source.get(), 4).get(), fxSame, osSame),
         columnPair(columnOf(target.get(), 5).get(), nullptr, fxDeleteLeft, osDeleted),
         columnPair(columnOf(target.get(), 6).get(), nullptr, fxDeleteLeft, osDeleted)});
    // The changed index, named by another letter case, was dropped for its
    // columns already.
    addSubPairs(pair.get(), diff::slIndexes, {partPair(both.get(), newBoth.get(), fxModifyLeft)});
    QString script;
    ASSERT_TRUE(scripter->ScriptTableColumnUpdate(script, target.get(), source.get(), target.get(), source.get(),
                                                  com::queryAs<ITableCompare>(pair.get()).get(), nullptr, nullptr,
                                                  schemaA.get(), schemaB.get()))
        << reports().join(u'\n').toStdString();
    scripts << script;
    const QStringList expectedInOrder = {
        "      DROP INDEX [dbo].[T'x].[IX_AB]",
        "      ALTER TABLE [dbo].[T'x] DROP CONSTRAINT [PK_T]",
        "      DROP STATISTICS [dbo].[T'x].[ST_Gone]",
        "   ALTER TABLE [dbo].[T'x] ALTER COLUMN [G] DROP ROWGUIDCOL",
        "      ALTER TABLE [dbo].[T'x] DROP CONSTRAINT [DF_T_B]",
        "   exec sp_unbindefault N'[dbo].[T''x].[a]'",
        "   exec sp_unbindrule N'[dbo].[T''x].[a]'",
        "      DROP COLUMN [Gone],",
        "                  [OldGuid]",
        "      ALTER COLUMN [A] [bigint] NULL",
        "      ALTER COLUMN [b] [bigint] NULL",
        "   ALTER TABLE [dbo].[T'x] ADD CONSTRAINT [DF_T_B] DEFAULT (0) FOR [b]",
        "   exec sp_bindefault N'[dbo].[Zero]', N'[dbo].[T''x].[A]', futureonly",
        "   exec sp_bindrule N'[dbo].[Positive]', N'[dbo].[T''x].[A]', futureonly",
    };
    qsizetype at = 0;
    for (const QString &line : expectedInOrder) {
        const qsizetype found = script.indexOf(line + QStringLiteral("\r\n"), at);
        EXPECT_GE(found, at) << line.toStdString() << "\n" << script.toStdString();
        if (found >= 0)
            at = found;
    }
    EXPECT_EQ(script.count(QStringLiteral("DROP INDEX [dbo].[T'x].[IX_AB]")), 1) << script.toStdString();
    // Only the column that stays loses ROWGUIDCOL: the one that stays one and
    // the one dropped get no statement.
    EXPECT_EQ(script.count(QStringLiteral("ROWGUIDCOL")), 1) << script.toStdString();
}

// A changed key of the table that rests on a changed column was dropped
// with the keys on the changed parts already: it is not dropped again.
TEST_F(Tables2000Test, ColumnUpdateDropsAChangedKeyOnlyOnce)
{
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4"}}, schemaA.get(), 1);
    const ComPtr<ISQLTable> source =
        table("dbo", "T", {{"Id", "int", "4", false}, {"N", "bigint", "8"}}, schemaB.get(), 11);
    const ComPtr<ISQLTable> referenced = table("dbo", "R", {{"Id", "int", "4", false}}, schemaA.get(), 2);
    const ComPtr<ISQLTable> referencedB = table("dbo", "R", {{"Id", "int", "4", false}}, schemaB.get(), 12);
    const ComPtr<IForeignKey> oldKey = foreignKey(target.get(), "FK_T_R", "N", referenced.get(), "Id", "PK_R");
    const ComPtr<IForeignKey> newKey = foreignKey(source.get(), "FK_T_R", "N", referencedB.get(), "Id", "PK_R");
    newKey->SetDeleteAction(1);
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         changedColumn(target.get(), source.get(), 1)});
    addSubPairs(pair.get(), diff::slForeignKeys, {partPair(oldKey.get(), newKey.get(), fxModifyLeft)});
    const QString script = modified(target.get(), source.get(), pair.get());
    // Before the column statements; after them the recorded key is made
    // again and the changed one replaces it.
    const qsizetype column = script.indexOf(QStringLiteral("ALTER COLUMN [N] [bigint] NULL"));
    EXPECT_EQ(script.left(column).count(QStringLiteral("ALTER TABLE [dbo].[T] DROP CONSTRAINT [FK_T_R]")), 1)
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("REFERENCES [dbo].[R] ([Id]) ON DELETE CASCADE")));
    EXPECT_GT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK_T_R]")),
              script.indexOf(QStringLiteral("-- Adding Foreign Keys")));
}

// The defaults of added columns of a user-defined type by what
// CompareTypeDefault answers for the type's bound default.
TEST_F(Tables2000Test, ColumnUpdateAddsDefaultsOfUserTypeColumnsByTheTypesDefault)
{
    const ComPtr<IDefault> zero = CoSQLDefault::Create<IDefault>();
    zero->SetOwner(QStringLiteral("dbo"));
    zero->SetName(QStringLiteral("Zero"));
    zero->SetDefinition(QStringLiteral("create default Zero as (0)"));
    int at = 0;
    schemaA->Defaults()->Add(zero.get(), at);
    const ComPtr<IUDT> money = CoSQLUDT::Create<IUDT>();
    money->SetOwner(QStringLiteral("dbo"));
    money->SetName(QStringLiteral("Money2"));
    money->SetDefaultOwner(QStringLiteral("dbo"));
    money->SetDefaultName(QStringLiteral("Zero"));
    schemaA->UDTs()->Add(money.get(), at);
    const ComPtr<IUDT> plainType = CoSQLUDT::Create<IUDT>();
    plainType->SetOwner(QStringLiteral("dbo"));
    plainType->SetName(QStringLiteral("Plain"));
    schemaA->UDTs()->Add(plainType.get(), at);
    const auto typed = [](const char *Type, const char *Value) {
        return [=](ISQLColumn *c) {
            c->SetDataType(QLatin1StringView(Type));
            c->SetBaseType(QStringLiteral("int"));
            c->SetUDTOwner(QStringLiteral("dbo"));
            c->SetDefaultValue(QLatin1StringView(Value));
            c->SetDefaultName(QStringLiteral("DF_") + QLatin1StringView(Type));
        };
    };
    struct Case
    {
        const char *what;
        const char *type;
        const char *value;
        QStringList expected;
    };
    const Case cases[] = {
        {"the type's default replaced (2)", "Money2", "(1)",
         {"   EXECUTE sp_unbindefault N'[dbo].[T].[C]'",
          "   ALTER TABLE [dbo].[T] ADD CONSTRAINT [DF_Money2] DEFAULT (1) FOR [C]"}},
        {"the type's default the same (1): nothing", "Money2", "(0)", {}},
        {"a type without a default (255)", "Plain", "(5)",
         {"   ALTER TABLE [dbo].[T] ADD CONSTRAINT [DF_Plain] DEFAULT (5) FOR [C]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source =
            table("dbo", "T", {{"Id", "int", "4", false}, {"C", "int", "4", true, {}, {}, typed(c.type, c.value)}});
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             columnPair(nullptr, columnOf(source.get(), 1).get(), fxAddLeft, osAdded)});
        QString script;
        ASSERT_TRUE(scripter->ScriptTableColumnUpdate(script, target.get(), source.get(), target.get(), source.get(),
                                                      com::queryAs<ITableCompare>(pair.get()).get(), nullptr, nullptr,
                                                      schemaA.get(), schemaB.get()));
        scripts << script;
        // After the ADD statement, which carries no default of its own.
        const QString addLine = QStringLiteral("      ADD [C] [") + QLatin1StringView(c.type) +
                                QStringLiteral("] NULL\r\nGO\r\n");
        const qsizetype added = script.indexOf(addLine);
        ASSERT_GE(added, 0) << script.toStdString();
        QStringList statements;
        for (const QString &line : splitLines(script.mid(added + addLine.size())))
            if (line.startsWith(QStringLiteral("   ")) && !line.startsWith(QStringLiteral("   IF")))
                statements << line;
        EXPECT_EQ(statements, c.expected) << script.toStdString();
    }
}

// The foreign keys after the columns: no heading without keys; one
// heading for an added key, and for another table's key on the changed
// column, dropped before the column statements and made again after them.
TEST_F(Tables2000Test, ColumnUpdateAddsForeignKeysUnderOneHeading)
{
    for (const char *kind : {"none", "added", "dropped and added"}) {
        SCOPED_TRACE(kind);
        const ComPtr<ISchema> a = newSchema(QStringLiteral("DispA"), QStringLiteral("SalesA"));
        const ComPtr<ISchema> b = newSchema(QStringLiteral("DispB"), QStringLiteral("SalesB"));
        const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "int", "4"}}, a.get(), 1);
        const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "bigint", "8"}}, b.get(), 11);
        const ComPtr<ISQLTable> other = table("dbo", "R", {{"Id", "int", "4", false}}, b.get(), 12);
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             changedColumn(target.get(), source.get(), 1)});
        if (QByteArrayView(kind) != "none") {
            const ComPtr<IForeignKey> key = foreignKey(source.get(), "FK_T_R", "N", other.get(), "Id", "PK_R");
            addSubPairs(pair.get(), diff::slForeignKeys, {partPair(nullptr, key.get(), fxAddLeft)});
        }
        if (QByteArrayView(kind) == "dropped and added") {
            const ComPtr<ISQLTable> referencing = table("dbo", "S", {{"TN", "int", "4"}}, a.get(), 2);
            const ComPtr<ISQLTable> referencingB = table("dbo", "S", {{"TN", "bigint", "8"}}, b.get(), 13);
            foreignKey(referencing.get(), "FK_S_T", "TN", target.get(), "N", "UX_N");
            foreignKey(referencingB.get(), "FK_S_T", "TN", source.get(), "N", "UX_N");
        }
        QString script;
        const bool done = scripter->ScriptTableColumnUpdate(
            script, target.get(), source.get(), target.get(), source.get(),
            com::queryAs<ITableCompare>(pair.get()).get(), nullptr, nullptr, a.get(), b.get());
        EXPECT_TRUE(done);
        scripts << script;
        EXPECT_EQ(script.count(QStringLiteral("-- Adding Foreign Keys")), QByteArrayView(kind) == "none" ? 0 : 1);
        EXPECT_EQ(script.count(QStringLiteral("-- Finished Adding Foreign Keys")),
                  QByteArrayView(kind) == "none" ? 0 : 1);
        if (QByteArrayView(kind) == "dropped and added") {
            const qsizetype column = script.indexOf(QStringLiteral("ALTER COLUMN [N] [bigint] NULL"));
            const qsizetype heading = script.indexOf(QStringLiteral("-- Adding Foreign Keys"));
            EXPECT_LT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[S] DROP CONSTRAINT [FK_S_T]")), column)
                << script.toStdString();
            EXPECT_GT(script.indexOf(QStringLiteral("ALTER TABLE [dbo].[S] ADD CONSTRAINT [FK_S_T]")), heading)
                << script.toStdString();
            EXPECT_LT(column, heading);
        }
    }
}

// The full-text sections of a change in place: each condition gives its
// sections, the target's table named; a key index made again or an index
// dropped takes the index out also without column changes.
TEST_F(Tables2000Test, ColumnUpdateWritesTheFullTextSectionsByWhatChanged)
{
    struct Case
    {
        const char *what;
        bool language;
        std::function<ComPtr<IBaseCompare>(Tables2000Test &, ITable *, ITable *)> change;
        QStringList expected; // the full-text calls in order
    };
    const auto keep = [](Tables2000Test &, ITable *target, ITable *source) {
        fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}});
        fullText(source, "Cat", "PK_T", true, {{"Title", 1033, {}}});
        return newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
    };
    // Title takes another language and a type column; the wanted index
    // is Active or not.
    const auto titleChanged = [](bool Active) {
        return [Active](Tables2000Test &t, ITable *target, ITable *source) {
            fullText(target, "Cat", "PK_T", false, {{"Title", 1033, {}}});
            fullText(source, "Cat", "PK_T", Active, {{"Title", 1031, "Kind"}});
            const ComPtr<IBaseCompare> index =
                newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
            addSubPairs(index.get(), diff::slColumns,
                        {t.partPair(fullTextColumn(target, 0).get(), fullTextColumn(source, 0).get(), fxModifyLeft)});
            return index;
        };
    };
    const Case cases[] = {
        {"no full-text change", false, keep, {}},
        {"a full-text column dropped", false,
         [](Tables2000Test &t, ITable *target, ITable *source) {
             fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}, {"Body", 1033, {}}});
             fullText(source, "Cat", "PK_T", false, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index =
                 newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
             addSubPairs(index.get(), diff::slColumns,
                         {t.partPair(fullTextColumn(target, 1).get(), nullptr, fxDeleteLeft)});
             return index;
         },
         {"exec sp_fulltext_table N'[dbo].[Docs]', 'deactivate'",
          "exec sp_fulltext_column N'[dbo].[Docs]', N'Body', 'drop'"}},
        {"a full-text column changed", false, titleChanged(true),
         {"exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'drop'",
          "exec sp_fulltext_table N'[dbo].[Docs]', 'activate'",
          "exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'add', 1031, N'Kind'",
          "exec sp_fulltext_table N'[dbo].[Docs]', 'activate'"}},
        {"a full-text column changed, the language compared", true, titleChanged(false),
         {"exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'drop'",
          "exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'add'",
          "exec sp_fulltext_table N'[dbo].[Docs]', 'deactivate'"}},
        {"the index made again without column changes", false,
         [](Tables2000Test &, ITable *target, ITable *source) {
             fullText(target, "Cat", "PK_T", true, {{"Title", 1033, {}}});
             fullText(source, "Cat2", "PK_T", true, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index =
                 newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxModifyLeft);
             diff::pairOf(index.get())->status = osModified;
             diff::pairOf(index.get())->ownDiff = true;
             return index;
         },
         {"exec sp_fulltext_table N'[dbo].[Docs]', 'deactivate'", "exec sp_fulltext_table N'[dbo].[Docs]', 'drop'",
          "exec sp_fulltext_table N'[dbo].[Docs]', 'create', N'Cat2', N'PK_T'",
          "exec sp_fulltext_column N'[dbo].[Docs]', N'Title', 'add', 1033",
          "exec sp_fulltext_table N'[dbo].[Docs]', 'activate'"}},
        {"the index dropped without column changes", false,
         [](Tables2000Test &, ITable *target, ITable *) {
             fullText(target, "Cat", "PK_T", false, {{"Title", 1033, {}}});
             const ComPtr<IBaseCompare> index = newPartPair(target->FullTextIndex().get(), nullptr, fxDeleteLeft);
             diff::pairOf(index.get())->status = osDeleted;
             return index;
         },
         {"exec sp_fulltext_table N'[dbo].[Docs]', 'drop'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setLanguage(c.language);
        const ComPtr<ISQLTable> target =
            table("dbo", "Docs", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"N", "int", "4"}});
        // The source's owner and letter case differ: the target's table is named.
        const ComPtr<ISQLTable> source =
            table("sales", "DOCS", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"N", "bigint", "8"}});
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
             changedColumn(target.get(), source.get(), 2)});
        setFullTextPair(pair.get(), c.change(*this, target.get(), source.get()).get());
        const QString script = modified(target.get(), source.get(), pair.get());
        QStringList calls;
        for (const QString &line : splitLines(script))
            if (line.contains(QStringLiteral("sp_fulltext_")))
                calls << line.trimmed();
        EXPECT_EQ(calls, c.expected) << script.toStdString();
        EXPECT_TRUE(script.contains(QStringLiteral("ALTER COLUMN [N] [bigint] NULL"))) << script.toStdString();
    }
}

// A failure part way: a copy failing at each kind of item ends the update
// with false, no report of its own and what was written kept; an exception
// is reported with the step under way.
TEST_F(Tables2000Test, ColumnUpdateStopsAtAFailureWithItsStep)
{
    initialiseWith(true);
    struct Case
    {
        const char *member; // the converter member that fails
        bool target;        // on the target's converter
        const char *written; // what the script holds by then
    };
    const Case cases[] = {
        {"ConvertIndex", true, "-- Dropping Full-Text Indexes"},
        {"ConvertConstraint", true, "DROP INDEX [dbo].[T].[IX_N]"},
        {"ConvertForeignKey", false, "DROP CONSTRAINT [CK_N]"},
        {"ConvertColumn", false, "DROP CONSTRAINT [CK_N]"},
        {"ConvertFullTextColumn", false, ""}, // the section is written whole or not at all
        {"ConvertFullTextIndex", false, "ALTER COLUMN [N] [bigint] NULL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        const ComPtr<ISQLTable> target =
            table("dbo", "T", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"N", "int", "4"}}, schemaA.get(), 1);
        const ComPtr<ISQLTable> source =
            table("dbo", "T", {{"Id", "int", "4", false}, {"Title", "nvarchar", "50"}, {"N", "bigint", "8"}}, schemaB.get(), 11);
        const ComPtr<ISQLTable> other = table("dbo", "R", {{"Id", "int", "4", false}}, schemaB.get(), 12);
        index(target.get(), "IX_N", itIndex, "N");
        const ComPtr<IConstraint> check = constraint(target.get(), "CK_N", "([N] > 0)");
        addKeyColumn(check->Columns().get(), QStringLiteral("N"));
        const ComPtr<IForeignKey> key = foreignKey(source.get(), "FK_T_R", "Id", other.get(), "Id", "PK_R");
        fullText(target.get(), "Cat", "PK_T", false, {{"Title", 1033, {}}});
        fullText(source.get(), "Cat", "PK_T", false, {{"Title", 1031, {}}});
        const ComPtr<IBaseCompare> pair = tablePair(
            target.get(), source.get(),
            {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
             columnPair(columnOf(target.get(), 1).get(), columnOf(source.get(), 1).get(), fxSame, osSame),
             changedColumn(target.get(), source.get(), 2)});
        addSubPairs(pair.get(), diff::slForeignKeys, {partPair(key.get(), key.get(), fxModifyLeft)});
        const ComPtr<IBaseCompare> fullTextPair =
            newPartPair(target->FullTextIndex().get(), source->FullTextIndex().get(), fxSame);
        addSubPairs(fullTextPair.get(), diff::slColumns,
                    {partPair(fullTextColumn(target.get(), 0).get(), fullTextColumn(source.get(), 0).get(),
                              fxModifyLeft)});
        setFullTextPair(pair.get(), fullTextPair.get());
        (c.target ? converterA : converterB)->failOn = {QLatin1StringView(c.member)};
        QString script;
        EXPECT_FALSE(scripter->ScriptTableColumnUpdate(script, target.get(), source.get(), target.get(), source.get(),
                                                       com::queryAs<ITableCompare>(pair.get()).get(), converterA.get(),
                                                       converterB.get(), schemaA.get(), schemaB.get()));
        (c.target ? converterA : converterB)->failOn = {};
        EXPECT_TRUE(script.contains(QLatin1StringView(c.written))) << script.toStdString();
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    }
}

TEST_F(Tables2000Test, ColumnUpdateReportsAnExceptionWithItsStep)
{
    // The target's column list holds an entry that is no column before
    // the changed column, read when the changed column's statement looks
    // for its namesake.
    const ComPtr<ISQLTable> target = table("dbo", "T", {{"Id", "int", "4", false}});
    const ComPtr<ISQLTable> source = table("dbo", "T", {{"Id", "int", "4", false}, {"N", "bigint", "8"}});
    int at = 0;
    target->Columns()->Add(CoSQLIndex::Create<IIndex>().get(), at);
    const ComPtr<ISQLColumn> old = column({"N", "int", "4"});
    target->Columns()->Add(old.get(), at);
    const ComPtr<IBaseCompare> pair = tablePair(
        target.get(), source.get(),
        {columnPair(columnOf(target.get(), 0).get(), columnOf(source.get(), 0).get(), fxSame, osSame),
         columnPair(old.get(), columnOf(source.get(), 1).get(), fxModifyLeft, osModified, kDefinitionChanged)});
    QString script;
    EXPECT_FALSE(scripter->ScriptTableColumnUpdate(script, target.get(), source.get(), target.get(), source.get(),
                                                   com::queryAs<ITableCompare>(pair.get()).get(), nullptr, nullptr,
                                                   schemaA.get(), schemaB.get()));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("0|Error in ScriptTableColumnUpdate for 2000: 31 ...")))
        << reports()[0].toStdString();
}

} // namespace
} // namespace tamzo::script::testing
