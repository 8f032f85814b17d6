// Objects that others use, changed the way SQL Server lets them be
// changed: partition functions split and merged where they stand, their
// schemes given what their function's change does not make, contracts
// taken off their services (and broker priorities) and put back around
// their re-creation, the OBJECT plan guides of a changed procedure taken
// off and put back as the source has them around its ALTER (and those of
// a trigger around the drop of the trigger, its view or its table; those
// of a dropped procedure, function, trigger or table's trigger taken off
// before the drop), and whatever cannot be changed in place while it is
// used left as it is, with a comment and a warning, and no drop.
//
// The bundled sample's three such objects (a sliding window of a
// partition function and its scheme, a contract with a new message type)
// are scripted from the sample generator's own models of the live
// (version 1) and the development (version 2) database; the other cases
// from small models. Each whole script against its golden file.

#include "golden2008.h"
#include "sql2008testsupport.h"

#include "sampleversions.h"

#include "iwarnings.h"

#include <functional>
#include <string_view>

namespace tamzo::script::testing {
namespace {

class InUseTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        warnings = CoWarnings::Create();
        warnings->Initialise(events->asEvents());
        use(schemaA.get(), schemaB.get());
    }

    // The scripter over A and B, without converters, with the warnings.
    void use(ISchema *A, ISchema *B)
    {
        scripter->Initialise(events->asEvents(), options.get(), A, B, nullptr, nullptr, nullptr, warnings.get());
    }

    QStringList warningTexts() const { return warningMessages(warnings.get()); }

    // Object added to the root list of Kind of Schema, or Part to List.
    template <class T>
    static void add(ISchema *Schema, int Kind, const ComPtr<T> &Object)
    {
        int at = 0;
        Schema->List(Kind)->Add(Object.get(), at);
    }
    template <class T>
    static void add(IPropertyList *List, const ComPtr<T> &Part)
    {
        int at = 0;
        List->Add(Part.get(), at);
    }

    ComPtr<IWarnings> warnings;
    bool done = false; // what the last script's writer answered
};

// ---- the sample ----

// Both versions of the sample, as the generator builds them: A the
// development database, B the live one, which the scripts change.
class SampleInUseTest : public InUseTest
{
protected:
    void SetUp() override
    {
        InUseTest::SetUp();
        const QDateTime modified(QDate(2025, 11, 3), QTime(14, 5), Qt::UTC);
        dev = std::make_unique<samples::SampleDatabase>(QStringLiteral("Latin1_General_CI_AS"), modified);
        live = std::make_unique<samples::SampleDatabase>(QStringLiteral("Latin1_General_CI_AS"), modified);
        samples::buildVersion1(*live);
        QList<samples::SampleChange> changes;
        samples::buildVersion2(*dev, changes);
        for (const auto &[db, name] : {std::pair{dev.get(), "WholesaleDev"}, std::pair{live.get(), "WholesaleLive"}}) {
            db->Root->SetServerName(QStringLiteral("SAMPLE"));
            db->Root->SetDatabaseName(QString::fromLatin1(name));
            db->Root->SetDisplayName(QStringLiteral("SAMPLE.") + QString::fromLatin1(name));
        }
        use(dev->Root.get(), live->Root.get());
    }
    void TearDown() override
    {
        use(nullptr, nullptr);
        dev.reset();
        live.reset();
        InUseTest::TearDown();
    }

    // The live database brought to the development one's object.
    ComPtr<IBaseCompare> livePair(int Kind, const QString &Name)
    {
        return newPair(Kind, dev->find(Kind, QString(), Name).get(), live->find(Kind, QString(), Name).get(),
                       fxModifyRight);
    }

    std::unique_ptr<samples::SampleDatabase> dev;
    std::unique_ptr<samples::SampleDatabase> live;
};

// The sliding window: the function gains the boundary 2027-01-01 where it
// stands (its scheme told the file group of the new partition first), the
// scheme, whose only change is that partition, gets nothing of its own;
// the contract with its new message type is dropped and made again while
// the service that uses it is off it. No warning.
TEST_F(SampleInUseTest, TheSampleObjectsInUseAreChangedAsSqlServerAllows)
{
    QString script;
    ASSERT_TRUE(scripter->CreatePartitionFunctionScript(livePair(otPartitionFunction, "pfMovementYear").get(), script))
        << reports().join(u'\n').toStdString();
    EXPECT_SAME_TEXT(script, goldenScript("sample_partition_function.sql"));

    ASSERT_TRUE(scripter->CreatePartitionSchemeScript(livePair(otPartitionScheme, "psMovementYear").get(), script))
        << reports().join(u'\n').toStdString();
    EXPECT_SAME_TEXT(script, goldenScript("sample_partition_scheme.sql"));

    const ComPtr<IContract> developed =
        com::queryAs<IContract>(dev->find(otContract, QString(), "//Wholesale/OrderContract").get());
    const ComPtr<IContract> running =
        com::queryAs<IContract>(live->find(otContract, QString(), "//Wholesale/OrderContract").get());
    ASSERT_TRUE(developed && running);
    const ComPtr<IBaseCompare> contract = newPair(otContract, developed.get(), running.get(), fxModifyRight);
    // The message pairs: the two the versions share, and the new one.
    QList<ComPtr<IBaseCompare>> messages;
    const ComPtr<IPropertyList> wanted = developed->Messages();
    const ComPtr<IPropertyList> held = running->Messages();
    for (int i = 0; i < wanted->Count(); ++i) {
        const ComPtr<IContractMessage> message = listEntry<IContractMessage>(wanted.get(), i);
        ComPtr<IContractMessage> same;
        for (int j = 0; j < held->Count(); ++j)
            if (const auto other = listEntry<IContractMessage>(held.get(), j); other->Name() == message->Name())
                same = other;
        messages << newPartPair(message.get(), same.get(), same ? fxSame : fxAddRight);
    }
    addSubPairs(contract.get(), diff::slMessages, messages);
    ASSERT_TRUE(scripter->CreateContractScript(contract.get(), script)) << reports().join(u'\n').toStdString();
    EXPECT_SAME_TEXT(script, goldenScript("sample_contract.sql"));

    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// The sample's alias type dbo.Percentage grows from decimal(5, 2) to
// decimal(7, 4), but the live column Sales.OrderLines.Discount cannot be
// moved off it (the computed column LineTotal uses it): the type is left
// as it is, with the comment and the warning that say why.
TEST_F(SampleInUseTest, TheSampleTypeThatAComputedColumnKeepsIsLeft)
{
    QString script;
    const ComPtr<IBaseCompare> pair = newPair(otUDT, dev->find(otUDT, "dbo", "Percentage").get(),
                                              live->find(otUDT, "dbo", "Percentage").get(), fxModifyRight);
    ASSERT_TRUE(scripter->CreateUDTScript(pair.get(), script)) << reports().join(u'\n').toStdString();
    EXPECT_SAME_TEXT(script, goldenScript("sample_user_type.sql"));
    EXPECT_EQ(warningTexts(),
              QStringList{"In Use|User defined data type [dbo].[Percentage] is left as it is: its definition "
                          "changes, and SQL Server cannot drop it while column [Sales].[OrderLines].[Discount] "
                          "(used by computed column [LineTotal]) uses it."});
}

// ---- partition functions and schemes ----

class PartitionsInUseTest : public InUseTest
{
protected:
    // "CREATE PARTITION FUNCTION [Name](Type)\r\nAS RANGE <Side>\r\nFOR
    // VALUES (...)", as the loader writes it.
    static ComPtr<IPartitionFunction> function(const QString &Name, const QString &Type, bool Right,
                                               const QStringList &Values)
    {
        const ComPtr<IPartitionFunction> f = newObject<IPartitionFunction>(otPartitionFunction);
        f->SetName(Name);
        f->SetRightBoundary(Right ? com::WordTrue : com::WordFalse);
        f->SetDefinition("CREATE PARTITION FUNCTION " + QuoteName(Name) + u'(' + Type + ")\r\nAS RANGE " +
                         (Right ? "RIGHT" : "LEFT") + "\r\nFOR VALUES (" + Values.join(", ") + u')');
        return f;
    }
    static ComPtr<IPartitionScheme> scheme(const QString &Name, const QString &Function, const QStringList &Groups)
    {
        const ComPtr<IPartitionScheme> s = newObject<IPartitionScheme>(otPartitionScheme);
        s->SetName(Name);
        s->SetFunctionName(Function);
        QStringList groups;
        for (const QString &group : Groups)
            groups << QuoteName(group);
        s->SetDefinition("CREATE PARTITION SCHEME " + QuoteName(Name) + "\r\nAS PARTITION " + QuoteName(Function) +
                         "\r\nTO (" + groups.join(", ") + u')');
        return s;
    }
    // A table of Schema stored on the scheme Scheme.
    void tableOn(ISchema *Schema, const QString &Name, const QString &Scheme)
    {
        const ComPtr<ISQLTable> t = table("dbo", Name, {{"Id", "int", "4", false}}, Schema);
        t->SetFileGroup(Scheme);
        t->SetPartitionCol("Id");
    }
    // The script of the pair of A's Left and B's Right that makes A like B.
    template <class T>
    QString changed(int Kind, const ComPtr<T> &Left, const ComPtr<T> &Right)
    {
        QString script;
        const ComPtr<IBaseCompare> pair = newPair(Kind, Left.get(), Right.get(), fxModifyLeft);
        done = Kind == otPartitionFunction ? scripter->CreatePartitionFunctionScript(pair.get(), script)
                                           : scripter->CreatePartitionSchemeScript(pair.get(), script);
        return script;
    }
    // The statements of a script that change partitions, without their
    // guards.
    static QStringList partitionStatements(const QString &Script)
    {
        QStringList statements;
        for (const QString &line : Script.split("\r\n"))
            if (line.contains("ALTER PARTITION") || line.contains("DROP PARTITION") ||
                line.contains("CREATE PARTITION") || line.startsWith("IF @@TRANCOUNT = 1 AND"))
                statements << line.trimmed();
        return statements;
    }
};

// A function of RANGE LEFT loses a boundary and gains two: the merge
// first, then each split after a NEXT USED on both schemes built on it;
// the scheme the source has too gives each new partition the group it has
// there, the one only the target has (it may be gone by then) the group
// of the partition split, and only while it is there. The scheme whose
// partitions that makes what the source wants has nothing of its own.
TEST_F(PartitionsInUseTest, BoundariesMergedThenSplitOnEverySchemeOfTheFunction)
{
    const ComPtr<IPartitionFunction> current = function("pfRange", "[int]", false, {"10", "20", "30"});
    const ComPtr<IPartitionFunction> wanted = function("pfRange", "[int]", false, {"20", "30", "40", "50"});
    add(schemaA.get(), otPartitionFunction, current);
    add(schemaB.get(), otPartitionFunction, wanted);
    const ComPtr<IPartitionScheme> kept = scheme("psKept", "pfRange", {"FG1", "FG2", "FG3", "FGLast"});
    const ComPtr<IPartitionScheme> keptWanted =
        scheme("psKept", "pfRange", {"FG2", "FG3", "FG4", "FG5", "FGLast"});
    add(schemaA.get(), otPartitionScheme, kept);
    add(schemaA.get(), otPartitionScheme, scheme("psOld", "pfRange", {"G1", "G2", "G3", "G4"}));
    add(schemaB.get(), otPartitionScheme, keptWanted);
    tableOn(schemaA.get(), "Kept", "psKept");
    tableOn(schemaA.get(), "Old", "psOld");

    const QString functionScript = changed(otPartitionFunction, current, wanted);
    EXPECT_TRUE(done);
    EXPECT_SAME_TEXT(functionScript, goldenScript("partition_function_merged_and_split.sql"));

    const QString schemeScript = changed(otPartitionScheme, kept, keptWanted);
    EXPECT_TRUE(done);
    EXPECT_SAME_TEXT(schemeScript, goldenScript("partition_scheme_follows_its_function.sql"));
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// Where the new partition lies and which file group it takes, for either
// RANGE side: the one that holds the new boundary is new (the left piece
// of RANGE LEFT, the right piece of RANGE RIGHT), on the group the
// source's scheme gives it; a merge removes the partition that held the
// boundary.
TEST_F(PartitionsInUseTest, TheNewPartitionTakesTheGroupTheSourceGivesIt)
{
    const struct
    {
        const char *what;
        bool right;
        QStringList before, after;      // boundaries
        QStringList groups, wantedGroups;
        QStringList statements;
    } rows[] = {
        {"left, a boundary in the middle", false, {"1", "3"}, {"1", "2", "3"}, {"A", "B", "C"}, {"A", "N", "B", "C"},
         {"ALTER PARTITION SCHEME [ps] NEXT USED [N]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (2)"}},
        {"right, a boundary in the middle", true, {"1", "3"}, {"1", "2", "3"}, {"A", "B", "C"}, {"A", "B", "N", "C"},
         {"ALTER PARTITION SCHEME [ps] NEXT USED [N]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (2)"}},
        {"right, a first boundary", true, {"5"}, {"1", "5"}, {"A", "B"}, {"A", "N", "B"},
         {"ALTER PARTITION SCHEME [ps] NEXT USED [N]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (1)"}},
        {"left, two boundaries into one partition", false, {"9"}, {"3", "6", "9"}, {"A", "B"},
         {"N3", "N6", "A", "B"},
         {"ALTER PARTITION SCHEME [ps] NEXT USED [N3]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (3)",
          "ALTER PARTITION SCHEME [ps] NEXT USED [N6]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (6)"}},
        {"right, one merged and one split", true, {"1", "2"}, {"2", "3"}, {"A", "B", "C"}, {"A", "C", "N"},
         {"ALTER PARTITION FUNCTION [pf]() MERGE RANGE (1)", "ALTER PARTITION SCHEME [ps] NEXT USED [N]",
          "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (3)"}},
        {"character values with a comma and a quote", false, {"N'a,b'"}, {"N'a,b'", "N'it''s'"}, {"A", "B"},
         {"A", "N", "B"},
         {"ALTER PARTITION SCHEME [ps] NEXT USED [N]", "ALTER PARTITION FUNCTION [pf]() SPLIT RANGE (N'it''s')"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const ComPtr<IPartitionFunction> current = function("pf", "[int]", row.right, row.before);
        const ComPtr<IPartitionFunction> wanted = function("pf", "[int]", row.right, row.after);
        add(schemaA.get(), otPartitionFunction, current);
        add(schemaB.get(), otPartitionFunction, wanted);
        const ComPtr<IPartitionScheme> held = scheme("ps", "pf", row.groups);
        const ComPtr<IPartitionScheme> goal = scheme("ps", "pf", row.wantedGroups);
        add(schemaA.get(), otPartitionScheme, held);
        add(schemaB.get(), otPartitionScheme, goal);
        tableOn(schemaA.get(), "T", "ps");
        EXPECT_EQ(partitionStatements(changed(otPartitionFunction, current, wanted)), row.statements);
        EXPECT_TRUE(done);
        // The scheme's partitions are then the source's: nothing more.
        EXPECT_EQ(partitionStatements(changed(otPartitionScheme, held, goal)), QStringList());
        EXPECT_TRUE(done);
        EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    }
}

// What cannot be changed in place: dropped and created again when nothing
// uses it, else left as it is, with a comment, a warning and no drop. A
// scheme's NEXT USED mark alone is set or cleared where it stands.
TEST_F(PartitionsInUseTest, WhatCannotBeChangedInPlaceIsRecreatedOnlyWhenUnused)
{
    const QString leftFunction =
        "In Use|Partition function [pf] is left as it is: its parameter type or RANGE side changes, and SQL Server "
        "cannot drop it while partition scheme [ps] uses it.";
    const QString leftScheme =
        "In Use|Partition scheme [ps] is left as it is: its file groups or its partition function change in a way "
        "that cannot be made in place, and SQL Server cannot drop it while table [dbo].[T] and view [dbo].[V] use "
        "it.";
    const struct
    {
        const char *what;
        int kind;
        QString type;  // the source function's parameter type
        bool right;    // the source function's side
        QStringList wantedGroups;
        bool used;     // the scheme has a table and a view on it
        QStringList statements;
        QStringList warnings;
    } rows[] = {
        {"another parameter type, a scheme on it", otPartitionFunction, "[bigint]", false, {"A", "B"}, false, {},
         {leftFunction}},
        {"another RANGE side, a scheme on it", otPartitionFunction, "[int]", true, {"A", "B"}, false, {},
         {leftFunction}},
        {"another file group, a table on the scheme", otPartitionScheme, "[int]", false, {"A", "X"}, true, {},
         {leftScheme}},
        {"another file group, nothing on the scheme", otPartitionScheme, "[int]", false, {"A", "X"}, false,
         {"DROP PARTITION SCHEME [ps]", "CREATE PARTITION SCHEME [ps]"},
         {}},
        {"a NEXT USED group added", otPartitionScheme, "[int]", false, {"A", "B", "C"}, true,
         {"ALTER PARTITION SCHEME [ps] NEXT USED [C]"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const ComPtr<IPartitionFunction> current = function("pf", "[int]", false, {"1"});
        const ComPtr<IPartitionFunction> wanted = function("pf", row.type, row.right, {"1"});
        add(schemaA.get(), otPartitionFunction, current);
        add(schemaB.get(), otPartitionFunction, row.kind == otPartitionFunction ? wanted : current);
        const ComPtr<IPartitionScheme> held = scheme("ps", "pf", {"A", "B"});
        const ComPtr<IPartitionScheme> goal = scheme("ps", "pf", row.wantedGroups);
        add(schemaA.get(), otPartitionScheme, held);
        add(schemaB.get(), otPartitionScheme, goal);
        if (row.used) {
            tableOn(schemaA.get(), "T", "ps");
            const ComPtr<ISQLView> view = newObject<ISQLView>(otView);
            view->SetOwner("dbo");
            view->SetName("V");
            const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
            index->SetIndexName("IX_V");
            index->SetIndexGroup("ps");
            int at = 0;
            view->Indexes()->Add(index.get(), at);
            add(schemaA.get(), otView, view);
        }
        const QString script = row.kind == otPartitionFunction ? changed(row.kind, current, wanted)
                                                               : changed(row.kind, held, goal);
        EXPECT_TRUE(done);
        EXPECT_EQ(partitionStatements(script), row.statements) << script.toStdString();
        EXPECT_EQ(warningTexts(), row.warnings);
        for (const QString &warning : row.warnings)
            EXPECT_TRUE(script.contains("\r\n-- " + warning.mid(7) + "\r\n")) << script.toStdString();
    }
    {
        SCOPED_TRACE("another parameter type, nothing on it");
        SetUp();
        const ComPtr<IPartitionFunction> current = function("pf", "[int]", false, {"1"});
        const ComPtr<IPartitionFunction> wanted = function("pf", "[bigint]", false, {"1"});
        add(schemaA.get(), otPartitionFunction, current);
        EXPECT_EQ(partitionStatements(changed(otPartitionFunction, current, wanted)),
                  (QStringList{"DROP PARTITION FUNCTION [pf]", "CREATE PARTITION FUNCTION [pf]([bigint])"}));
        EXPECT_TRUE(warningTexts().isEmpty());
    }
}

// The whole script of a function left as it is: its changed extended
// properties still written, the comment saying why, no drop.
TEST_F(PartitionsInUseTest, AFunctionLeftAsItIsKeepsItsPropertyChanges)
{
    const ComPtr<IPartitionFunction> current = function("pfDay", "[date]", false, {"N'2025-01-01'"});
    const ComPtr<IPartitionFunction> wanted = function("pfDay", "[datetime2](0)", true, {"N'2025-01-01'"});
    add(schemaA.get(), otPartitionFunction, current);
    add(schemaA.get(), otPartitionScheme, scheme("psDay", "pfDay", {"PRIMARY", "PRIMARY"}));
    const ComPtr<IExtendedProperty> note = addProperty(wanted.get(), "PARTITION FUNCTION", "Note", "days");
    const ComPtr<IBaseCompare> pair = newPair(otPartitionFunction, current.get(), wanted.get(), fxModifyLeft);
    addSubPairs(pair.get(), diff::slProperties, {newPair(otDB, nullptr, note.get(), fxAddLeft)});
    QString script;
    EXPECT_TRUE(scripter->CreatePartitionFunctionScript(pair.get(), script));
    EXPECT_SAME_TEXT(script, goldenScript("partition_function_left_in_use.sql"));
    EXPECT_EQ(warningTexts().size(), 1);
}

// ---- contracts ----

class ContractsInUseTest : public InUseTest
{
protected:
    ComPtr<IContract> contract(const QString &Name, const QStringList &Messages)
    {
        const ComPtr<IContract> c = newObject<IContract>(otContract);
        c->SetName(Name);
        c->SetPrincipal("dbo");
        for (const QString &name : Messages) {
            const ComPtr<IContractMessage> m = CoSQLContractMessage::Create<IContractMessage>();
            m->SetName(name);
            m->SetSentBy(sbAny);
            int at = 0;
            c->Messages()->Add(m.get(), at);
        }
        return c;
    }
    static void service(ISchema *Schema, const QString &Name, const QStringList &Contracts)
    {
        const ComPtr<IService> s = newObject<IService>(otService);
        s->SetName(Name);
        s->SetQueueOwner("dbo");
        s->SetQueueName("q");
        s->SetContracts(Contracts.join("\r\n"));
        int at = 0;
        Schema->Services()->Add(s.get(), at);
    }
    static void priority(ISchema *Schema, const QString &Name, const QString &Contract)
    {
        const ComPtr<ISQLBrokerPriority> p = newObject<ISQLBrokerPriority>(otBrokerPriority);
        p->SetName(Name);
        p->SetServiceContract(Contract);
        p->SetLocalService("//svc/Local");
        p->SetPriority(7);
        int at = 0;
        Schema->List(otBrokerPriority)->Add(p.get(), at);
    }
};

// Every user of a changed contract is taken off it before the drop and
// put back after the create, in the same transaction: the services with
// DROP and ADD CONTRACT, a broker priority dropped and made again as it
// is; a user only the target has (it may have been dropped earlier in the
// script) only while it is there, such a priority set to any contract
// and back. A service that names the contract in another letter case
// names another contract and is left alone.
TEST_F(ContractsInUseTest, TheUsersOfAChangedContractAreTakenOffAndPutBack)
{
    const ComPtr<IContract> current = contract("//c/Orders", {"//m/Placed"});
    const ComPtr<IContract> wanted = contract("//c/Orders", {"//m/Placed", "//m/Cancelled"});
    service(schemaA.get(), "//svc/Both", {"//c/Other", "//c/Orders"});
    service(schemaB.get(), "//svc/Both", {"//c/Other", "//c/Orders"});
    service(schemaA.get(), "//svc/Gone", {"//c/Orders"});
    service(schemaA.get(), "//svc/Case", {"//C/ORDERS"});
    priority(schemaA.get(), "prKept", "//c/Orders");
    priority(schemaB.get(), "prKept", "//c/Orders");
    priority(schemaA.get(), "prGone", "//c/Orders");
    const ComPtr<IBaseCompare> pair = newPair(otContract, current.get(), wanted.get(), fxModifyLeft);
    const ComPtr<IContractMessage> placed = listEntry<IContractMessage>(current->Messages().get(), 0);
    const ComPtr<IContractMessage> cancelled = listEntry<IContractMessage>(wanted->Messages().get(), 1);
    addSubPairs(pair.get(), diff::slMessages,
                {newPartPair(placed.get(), listEntry<IContractMessage>(wanted->Messages().get(), 0).get(), fxSame),
                 newPartPair(nullptr, cancelled.get(), fxAddLeft)});
    QString script;
    EXPECT_TRUE(scripter->CreateContractScript(pair.get(), script)) << reports().join(u'\n').toStdString();
    EXPECT_SAME_TEXT(script, goldenScript("contract_users_taken_off_and_back.sql"));
    EXPECT_TRUE(warningTexts().isEmpty());
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// ---- user-defined types ----

class TypesInUseTest : public InUseTest
{
protected:
    static ComPtr<ISQLUDT> alias(const QString &Name, const QString &Base, const QString &Size)
    {
        const ComPtr<ISQLUDT> t = newObject<ISQLUDT>(otUDT);
        t->SetOwner("dbo");
        t->SetName(Name);
        t->SetBaseType(Base);
        t->SetSize(Size);
        t->SetNullable(com::WordTrue);
        t->SetUDTType(utUserDefined);
        return t;
    }
    // A column of the type dbo.Pct (on decimal), as a table lists it.
    static ColumnSpec typed(const QString &Name, std::function<void(ISQLColumn *)> More = {})
    {
        return {.name = Name, .type = "Pct", .size = "5, 2", .more = [More](ISQLColumn *c) {
                    c->SetBaseType("decimal");
                    c->SetUDTOwner("dbo");
                    if (More)
                        More(c);
                }};
    }
    static void keyColumns(IPropertyList *List, const QStringList &Names)
    {
        for (const QString &name : Names) {
            const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
            c->SetColName(name);
            int at = 0;
            List->Add(c.get(), at);
        }
    }
    QString modified(ISQLUDT *Current, ISQLUDT *New)
    {
        const ComPtr<IBaseCompare> pair = newPair(otUDT, Current, New, fxModifyLeft);
        QString text;
        done = scripter->CreateUDTScript(pair.get(), text);
        return text;
    }
};

// A type to be made again (another size) and what keeps it in the target:
// a column that cannot be moved to the base type (SQL Server refuses
// ALTER COLUMN while other parts of its table use it), a table type's
// column or a procedure's parameter. Then the type is left as it is: a
// comment, a warning naming what keeps it, and no DROP TYPE. Where
// nothing keeps it, the columns are moved and it is made again.
TEST_F(TypesInUseTest, ATypeIsMadeAgainOnlyWhenItCanBeTakenOffEverything)
{
    const struct
    {
        const char *what;
        std::function<void(ITable *)> setUp;
        QString keptBy; // empty: made again
    } rows[] = {
        {"nothing but the column", [](ITable *) {}, ""},
        {"a computed column",
         [this](ITable *Table) {
             add(Table->Columns().get(), column({.name = "Net", .type = "decimal", .more = [](ISQLColumn *c) {
                                                      c->SetComputed(com::WordTrue);
                                                      c->SetComputedValue("([Price]*((1)-[Discount]/(100)))");
                                                  }}));
         },
         "column [dbo].[Lines].[Discount] (used by computed column [Net])"},
        {"an index key",
         [](ITable *Table) {
             const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
             index->SetIndexName("IX_Discount");
             keyColumns(index->Columns().get(), {"discount"});
             add(Table->Indexes().get(), index);
         },
         "column [dbo].[Lines].[Discount] (in index [IX_Discount])"},
        {"an index's included column",
         [](ITable *Table) {
             const ComPtr<IIndex> index = CoSQLIndex::Create<IIndex>();
             index->SetIndexName("IX_Price");
             keyColumns(index->Columns().get(), {"Price"});
             index->SetIncluded("[Discount]\r\n");
             add(Table->Indexes().get(), index);
         },
         "column [dbo].[Lines].[Discount] (in index [IX_Price])"},
        {"a check constraint",
         [](ITable *Table) {
             const ComPtr<IConstraint> check = CoSQLConstraint::Create<IConstraint>();
             check->SetConstraintName("CK_Discount");
             check->SetConstraintType(1);
             check->SetCheckClause("([Discount]>=(0))");
             add(Table->Constraints().get(), check);
         },
         "column [dbo].[Lines].[Discount] (in constraint [CK_Discount])"},
        {"a foreign key",
         [](ITable *Table) {
             const ComPtr<IForeignKey> key = CoSQLForeignKey::Create<IForeignKey>();
             key->SetKeyName("FK_Lines_Rates");
             keyColumns(key->Columns().get(), {"Discount"});
             add(Table->ForeignKeys().get(), key);
         },
         "column [dbo].[Lines].[Discount] (in foreign key [FK_Lines_Rates])"},
        {"a default constraint",
         [](ITable *Table) {
             listEntry<IColumn>(Table->Columns().get(), 1)->SetDefaultValue("((0))");
         },
         "column [dbo].[Lines].[Discount] (with a default constraint)"},
        {"a bound default",
         [](ITable *Table) {
             const ComPtr<IColumn> c = listEntry<IColumn>(Table->Columns().get(), 1);
             c->SetDefaultValue("[dbo].[Zero]");
             c->SetDefaultOwner("dbo");
             c->SetDefaultName("Zero");
         },
         ""},
        {"the table's full-text index",
         [](ITable *Table) {
             const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
             c->SetColName("Discount");
             Table->FullTextIndex()->SetCatalog("Docs");
             add(Table->FullTextIndex()->FullTextColumns().get(), c);
         },
         "column [dbo].[Lines].[Discount] (in the full-text index of its table)"},
        {"a schema-bound view on the table",
         [this](ITable *Table) {
             for (const bool bound : {true, false}) {
                 const ComPtr<ISQLView> view = newObject<ISQLView>(otView);
                 view->SetOwner("dbo");
                 view->SetName(bound ? "LinesBound" : "LinesPlain");
                 view->SetSchemaBound(bound ? com::WordTrue : com::WordFalse);
                 const ComPtr<IDependency> d = CoSQLDependency::Create<IDependency>();
                 d->SetDependencyID(Table->ID());
                 add(view->Dependencies().get(), d);
                 add(schemaA.get(), otView, view);
             }
         },
         "column [dbo].[Lines].[Discount] (its table used by view [dbo].[LinesBound])"},
        {"a table type's column",
         [this](ITable *) {
             const ComPtr<ISQLUDT> list = newObject<ISQLUDT>(otUDT);
             list->SetOwner("dbo");
             list->SetName("LineList");
             list->SetUDTType(utTableType);
             ASSERT_TRUE(list->CreateTableType(99, "TT_LineList", "dbo"));
             add(list->Table()->Columns().get(), column(typed("Discount")));
             add(schemaA.get(), otUDT, list);
         },
         "column [Discount] of table type [dbo].[LineList]"},
        {"a procedure's parameter",
         [this](ITable *) {
             add(schemaA.get(), otSP,
                 storedCode(otSP, "dbo", "SetDiscount", "CREATE PROCEDURE dbo.SetDiscount @Rate DBO.PCT\r\nAS\r\n"
                                                        "SELECT @Rate"));
         },
         "procedure [dbo].[SetDiscount]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        const ComPtr<ISQLTable> lines =
            table("dbo", "Lines", {{"Price", "money", "", false}, typed("Discount")}, schemaA.get(), 77);
        row.setUp(lines.get());
        const QString script = modified(alias("Pct", "decimal", "5, 2").get(), alias("Pct", "decimal", "7, 4").get());
        EXPECT_TRUE(done) << reports().join(u'\n').toStdString();
        EXPECT_EQ(script.contains("DROP TYPE [dbo].[Pct]"), row.keptBy.isEmpty()) << script.toStdString();
        EXPECT_EQ(script.contains("ALTER COLUMN"), row.keptBy.isEmpty()) << script.toStdString();
        const QStringList expected =
            row.keptBy.isEmpty()
                ? QStringList()
                : QStringList{"In Use|User defined data type [dbo].[Pct] is left as it is: its definition changes, "
                              "and SQL Server cannot drop it while " +
                              row.keptBy + " uses it."};
        EXPECT_EQ(warningTexts(), expected);
        if (!expected.isEmpty()) {
            EXPECT_TRUE(script.contains("\r\n-- " + expected.first().mid(7) + "\r\n")) << script.toStdString();
        }
    }
}

// ---- queues, XML schema collections and stoplists ----

class OthersInUseTest : public InUseTest
{
protected:
    template <class T>
    static ComPtr<T> named(int Kind, const QString &Owner, const QString &Name)
    {
        const ComPtr<T> o = newObject<T>(Kind);
        o->SetOwner(Owner);
        o->SetName(Name);
        o->SetPrincipal("dbo");
        return o;
    }
    static ComPtr<IQueue> queue(const QString &Group, int Readers)
    {
        const ComPtr<IQueue> q = named<IQueue>(otQueue, "dbo", "Orders");
        q->SetReceiveEnabled(com::WordTrue);
        q->SetFileGroup(Group);
        q->SetActivationProcedure("[dbo].[Take]");
        q->SetActivationEnabled(com::WordTrue);
        q->SetExecuteAs("SELF");
        q->SetMaxReaders(Readers);
        return q;
    }
    static ComPtr<IXMLSchemaCollection> collection(const QString &Content)
    {
        const ComPtr<IXMLSchemaCollection> c = named<IXMLSchemaCollection>(otXMLSchemaCollection, "dbo", "Notes");
        c->SetContent(Content);
        return c;
    }
    static void messageType(ISchema *Schema, const QString &Name)
    {
        const ComPtr<IMessageType> m = named<IMessageType>(otMessageType, "", Name);
        m->SetValidation(1);
        m->SetCollectionOwner("dbo");
        m->SetCollectionName("Notes");
        add(Schema, otMessageType, m);
    }
    static ComPtr<ISQLStoplist> stoplist(bool SystemList)
    {
        const ComPtr<ISQLStoplist> l = named<ISQLStoplist>(otStoplist, "", "Words");
        l->SetUseSystemList(SystemList ? com::WordTrue : com::WordFalse);
        return l;
    }
    // A table or view of Schema with a full-text index on the stoplist Words.
    void indexedOn(ISchema *Schema, int Kind, const QString &Name)
    {
        com::ComPtr<IFullTextIndex> index;
        if (Kind == otTable) {
            const ComPtr<ISQLTable> t = table("dbo", Name, {{"Id", "int", "4", false}}, Schema);
            index = t->FullTextIndex();
        } else {
            const ComPtr<ISQLView> v = named<ISQLView>(otView, "dbo", Name);
            add(Schema, otView, v);
            index = v->FullTextIndex();
        }
        index->SetCatalog("Docs");
        com::queryAs<ISQLFullTextIndex>(index.get())->SetStoplist("Words");
    }
    // The script of Kind that makes A's Left like B's Right.
    template <class T>
    QString changed(int Kind, const ComPtr<T> &Left, const ComPtr<T> &Right)
    {
        const ComPtr<IBaseCompare> pair = newPair(Kind, Left.get(), Right.get(), fxModifyLeft);
        QString script;
        switch (Kind) {
        case otQueue: done = scripter->CreateQueueScript(pair.get(), script); break;
        case otXMLSchemaCollection: done = scripter->CreateXMLSchemaCollectionScript(pair.get(), script); break;
        default: done = scripter->CreateStoplistScript(pair.get(), script); break;
        }
        return script;
    }
};

// A queue that moves to another file group is made again only while no
// service is on it; with one it stays on its group (a comment, a
// warning) and its other changes are made where it stands.
TEST_F(OthersInUseTest, AQueueWithServicesStaysOnItsFileGroup)
{
    const QString recreated = changed(otQueue, queue("FG1", 1), queue("FG2", 5));
    EXPECT_TRUE(done);
    EXPECT_TRUE(recreated.contains("DROP QUEUE [dbo].[Orders]")) << recreated.toStdString();
    EXPECT_TRUE(warningTexts().isEmpty());

    const ComPtr<IService> service = named<IService>(otService, "", "//svc/Orders");
    service->SetQueueOwner("dbo");
    service->SetQueueName("orders");
    add(schemaA.get(), otService, service);
    EXPECT_SAME_TEXT(changed(otQueue, queue("FG1", 1), queue("FG2", 5)), goldenScript("queue_kept_by_service.sql"));
    EXPECT_TRUE(done);
    EXPECT_EQ(warningTexts(),
              QStringList{"In Use|Queue [dbo].[Orders] is left on its file group: SQL Server cannot move a queue to "
                          "another one, nor drop it while service [//svc/Orders] uses it; its other changes are made "
                          "where it stands."});
}

// An XML schema collection with other schemas is made again with the
// message types that validate against it taken off it (well-formed XML
// meanwhile) and put back; one the source lacks only while it is there.
// A typed column or a procedure naming it keeps it as it is.
TEST_F(OthersInUseTest, AnXmlSchemaCollectionIsMadeAgainAroundItsMessageTypes)
{
    const QString before = "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>";
    const QString after = "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><xsd:element name=\"n\"/>"
                          "</xsd:schema>";
    messageType(schemaA.get(), "//m/Note");
    messageType(schemaB.get(), "//m/Note");
    messageType(schemaA.get(), "//m/Old");
    EXPECT_SAME_TEXT(changed(otXMLSchemaCollection, collection(before), collection(after)),
                     goldenScript("collection_message_types_taken_off.sql"));
    EXPECT_TRUE(done);
    EXPECT_TRUE(warningTexts().isEmpty());

    table("dbo", "Orders",
          {{.name = "Note", .type = "xml", .more = [](ISQLColumn *c) {
                c->SetCollectionOwner("dbo");
                c->SetCollectionName("Notes");
            }}},
          schemaA.get());
    int at = 0;
    schemaA->Procedures()->Add(
        storedCode(otSP, "dbo", "AddNote", "CREATE PROCEDURE dbo.AddNote @n xml(CONTENT dbo.Notes)\r\nAS\r\nSELECT 1")
            .get(),
        at);
    const QString left = changed(otXMLSchemaCollection, collection(before), collection(after));
    EXPECT_TRUE(done);
    EXPECT_FALSE(left.contains("DROP XML SCHEMA COLLECTION")) << left.toStdString();
    EXPECT_FALSE(left.contains("ALTER MESSAGE TYPE")) << left.toStdString();
    const QString text = "XML schema collection [dbo].[Notes] is left as it is: its schemas change, and SQL Server "
                         "cannot drop it while column [dbo].[Orders].[Note] and procedure [dbo].[AddNote] use it.";
    EXPECT_EQ(warningTexts(), QStringList{"In Use|" + text});
    EXPECT_TRUE(left.contains("\r\n-- " + text + "\r\n")) << left.toStdString();
}

// A stoplist made again (another system list) is first taken off the
// full-text indexes that use it and given back to them afterwards,
// outside any transaction; a view the source lacks only while it is
// there.
TEST_F(OthersInUseTest, AStoplistIsMadeAgainAroundItsFullTextIndexes)
{
    indexedOn(schemaA.get(), otTable, "Docs");
    indexedOn(schemaB.get(), otTable, "Docs");
    indexedOn(schemaA.get(), otView, "OldDocs");
    EXPECT_SAME_TEXT(changed(otStoplist, stoplist(false), stoplist(true)),
                     goldenScript("stoplist_indexes_taken_off.sql"));
    EXPECT_TRUE(done);
    EXPECT_TRUE(warningTexts().isEmpty());
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// ---- users and roles ----

// The user Clerk (default schema Sales) of a login of LoginType: a pair
// of two kinds of login makes the user again.
ComPtr<IUser> clerk(int LoginType)
{
    const ComPtr<IUser> u = newObject<IUser>(otUser);
    u->SetName("Clerk");
    u->SetOwner("Clerk");
    u->SetDefaultSchema("Sales");
    const ComPtr<ILogin> l = u->Login();
    l->SetName("Clerk");
    l->SetLoginType(LoginType);
    return u;
}

// A user made again (its login changes kind) and a role made again (it
// becomes an application role) while they own a schema or an object:
// SQL Server cannot drop them, so they are left as they are, a comment
// and a warning naming what they own, their other changes made in place.
// Owning nothing, they are dropped and made again as before.
TEST_F(InUseTest, PrincipalsThatOwnSomethingAreNotMadeAgain)
{
    const auto user = clerk;
    const auto role = [](bool Application) {
        const ComPtr<IRole> r = newObject<IRole>(otRole);
        r->SetName("Readers");
        r->SetOwner("Readers");
        r->SetAppRole(Application ? com::WordTrue : com::WordFalse);
        return r;
    };
    const auto userScript = [&] {
        QString script;
        EXPECT_TRUE(scripter->CreateUserScript(newPair(otUser, user(0).get(), user(1).get(), fxModifyLeft).get(),
                                               script))
            << reports().join(u'\n').toStdString();
        return script;
    };
    const auto roleScript = [&] {
        QString script;
        EXPECT_TRUE(scripter->CreateRoleScript(newPair(otRole, role(false).get(), role(true).get(), fxModifyLeft).get(),
                                               script))
            << reports().join(u'\n').toStdString();
        return script;
    };
    EXPECT_TRUE(userScript().contains("DROP USER [Clerk]"));
    EXPECT_TRUE(roleScript().contains("DROP ROLE [Readers]"));
    EXPECT_TRUE(warningTexts().isEmpty());

    const ComPtr<IDBSchema> sales = newObject<IDBSchema>(otSchema);
    sales->SetName("Sales");
    sales->SetPrincipal("clerk");
    int at = 0;
    schemaA->Schemas()->Add(sales.get(), at);
    const ComPtr<ISQLTable> owned = table("dbo", "Notes", {{"Id", "int", "4", false}}, schemaA.get());
    owned->SetPrincipal("Readers");
    EXPECT_SAME_TEXT(userScript(), goldenScript("user_owning_a_schema_left.sql"));
    const QString kept = roleScript();
    EXPECT_FALSE(kept.contains("DROP ROLE")) << kept.toStdString();
    EXPECT_EQ(warningTexts(),
              (QStringList{"In Use|User [Clerk] is left as it is: its login or its kind changes, and SQL Server cannot "
                           "drop it while it owns schema [Sales].",
                           "In Use|Role [Readers] is left as it is: it changes between a database and an application "
                           "role, and SQL Server cannot drop it while it owns table [dbo].[Notes]."}));
}

// A user made again while a procedure, function, trigger or database
// trigger names it in the EXECUTE AS of its WITH clause, or a queue
// activates as it: SQL Server cannot drop it, so it is left as it is with
// a comment and a warning naming them. An EXECUTE AS of another user, of
// OWNER, in a comment or as the body's EXECUTE AS USER statement does not
// keep it.
TEST_F(InUseTest, UsersThatCodeExecutesAsAreNotMadeAgain)
{
    const auto code = [](int Kind, const QString &Owner, const QString &Name, const QString &Text) {
        return [=](ISchema *Schema) { add(Schema, Kind, storedCode(Kind, Owner, Name, Text)); };
    };
    const auto queue = [](const QString &ExecuteAs) {
        return [=](ISchema *Schema) {
            const ComPtr<IQueue> q = newObject<IQueue>(otQueue);
            q->SetOwner("dbo");
            q->SetName("Inbox");
            q->SetActivationProcedure("[dbo].[Post]");
            q->SetExecuteAs(ExecuteAs);
            add(Schema, otQueue, q);
        };
    };
    const QString leftText = "In Use|User [Clerk] is left as it is: its login or its kind changes, and SQL Server "
                             "cannot drop it while it ";
    const struct
    {
        const char *what;
        std::function<void(ISchema *)> add;
        QString warning; // empty: the user is made again
    } cases[] = {
        {"procedure", code(otSP, "dbo", "Post", "CREATE PROCEDURE dbo.Post @Id int\r\nWITH EXECUTE AS N'Clerk'\r\n"
                                                "AS SELECT @Id"),
         leftText + "is the execution context of procedure [dbo].[Post] (EXECUTE AS)."},
        {"function, EXEC and the name in other letter case after another option",
         code(otFunction, "dbo", "Rate",
              "create function dbo.Rate() returns int with schemabinding,exec as 'CLERK' as begin return 1 end"),
         leftText + "is the execution context of function [dbo].[Rate] (EXECUTE AS)."},
        {"trigger, the clause on the next line",
         code(otTrigger, "dbo", "Logged", "CREATE TRIGGER dbo.Logged ON dbo.Notes WITH ENCRYPTION ,\r\n"
                                          "  Execute  As 'Clerk' AFTER INSERT AS SELECT 1"),
         leftText + "is the execution context of trigger [dbo].[Logged] (EXECUTE AS)."},
        {"database trigger, a comment before the name",
         code(otDDLTrigger, "", "Audit", "CREATE TRIGGER Audit ON DATABASE WITH EXECUTE AS /* the clerk */ N'Clerk'\r\n"
                                         "FOR CREATE_TABLE AS SELECT 1"),
         leftText + "is the execution context of ddl trigger [Audit] (EXECUTE AS)."},
        {"queue", queue("Clerk"), leftText + "is the execution context of queue [dbo].[Inbox] (EXECUTE AS)."},
        {"owning a schema too",
         [&](ISchema *Schema) {
             const ComPtr<IDBSchema> sales = newObject<IDBSchema>(otSchema);
             sales->SetName("Sales");
             sales->SetPrincipal("Clerk");
             add(Schema, otSchema, sales);
             queue("Clerk")(Schema);
         },
         leftText + "owns schema [Sales] or is the execution context of queue [dbo].[Inbox] (EXECUTE AS)."},
        {"another user",
         code(otSP, "dbo", "Post", "CREATE PROCEDURE dbo.Post WITH EXECUTE AS N'Clerks' AS SELECT 1"), {}},
        {"another user's name with a doubled quote",
         code(otSP, "dbo", "Post", "CREATE PROCEDURE dbo.Post WITH EXECUTE AS N'Clerk''' AS SELECT 1"), {}},
        {"owner", code(otSP, "dbo", "Post", "CREATE PROCEDURE dbo.Post WITH EXECUTE AS OWNER AS SELECT 'Clerk'"), {}},
        {"the body's statement",
         code(otSP, "dbo", "Post", "CREATE PROCEDURE dbo.Post AS\r\nEXECUTE AS USER = 'Clerk', NO REVERT\r\nSELECT 1"),
         {}},
        {"a comment", code(otSP, "dbo", "Post", "-- WITH EXECUTE AS 'Clerk'\r\nCREATE PROCEDURE dbo.Post AS SELECT 1"),
         {}},
        {"a queue of another user", queue("Manager"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ComPtr<ISchema> target = newSchema(QStringLiteral("DispA"), QStringLiteral("SalesA"));
        c.add(target.get());
        use(target.get(), schemaB.get());
        const int before = warnings->WarningCount();
        QString script;
        EXPECT_TRUE(scripter->CreateUserScript(newPair(otUser, clerk(0).get(), clerk(1).get(), fxModifyLeft).get(),
                                               script))
            << reports().join(u'\n').toStdString();
        const QStringList warned = warningTexts().mid(before);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(script.contains("DROP USER [Clerk]")) << script.toStdString();
            EXPECT_TRUE(warned.isEmpty()) << warned.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(script.contains("DROP USER")) << script.toStdString();
            EXPECT_EQ(warned, QStringList{c.warning});
        }
        if (c.what == std::string_view("procedure")) {
            EXPECT_SAME_TEXT(script, goldenScript("user_run_as_by_procedure_left.sql"));
        }
    }
    use(schemaA.get(), schemaB.get());
}

// ---- views and functions ----

// A view that a schema-bound view uses, and a function that a check
// constraint calls, can neither be altered nor dropped: each is left as
// it is with a comment and a warning. Without such users they are
// altered as before.
TEST_F(InUseTest, CodeThatSchemaBoundObjectsUseIsLeft)
{
    const auto code = [](int Kind, const QString &Name, int ID, const QString &Text) {
        const ComPtr<IComplexDefinition> c = storedCode(Kind, "dbo", Name, Text);
        c->SetID(ID);
        return c;
    };
    const ComPtr<IComplexDefinition> view = code(otView, "Open", 31, "CREATE VIEW dbo.Open AS SELECT 1 AS One");
    const ComPtr<IComplexDefinition> newView = code(otView, "Open", 31, "CREATE VIEW dbo.Open AS SELECT 2 AS One");
    const ComPtr<IComplexDefinition> function =
        code(otFunction, "Rate", 32, "CREATE FUNCTION dbo.Rate() RETURNS int AS BEGIN RETURN 1 END");
    const ComPtr<IComplexDefinition> newFunction =
        code(otFunction, "Rate", 32, "CREATE FUNCTION dbo.Rate() RETURNS int AS BEGIN RETURN 2 END");
    const auto changed = [&](int Kind, IComplexDefinition *Left, IComplexDefinition *Right) {
        QString script;
        int lines = 0;
        int start = 0;
        const ComPtr<IBaseCompare> pair = newPair(Kind, Left, Right, fxModifyLeft);
        EXPECT_TRUE(Kind == otView ? scripter->CreateViewScript(pair.get(), script, lines, start)
                                   : scripter->CreateFunctionScript(pair.get(), script, lines, start))
            << reports().join(u'\n').toStdString();
        return script;
    };
    EXPECT_TRUE(changed(otView, view.get(), newView.get()).contains("ALTER VIEW dbo.Open"));
    EXPECT_TRUE(changed(otFunction, function.get(), newFunction.get()).contains("ALTER FUNCTION dbo.Rate"));
    EXPECT_TRUE(warningTexts().isEmpty());

    const ComPtr<IComplexDefinition> bound =
        code(otView, "OpenCount", 33, "CREATE VIEW dbo.OpenCount WITH SCHEMABINDING AS SELECT One FROM dbo.Open");
    com::queryAs<IView>(bound.get())->SetSchemaBound(com::WordTrue);
    const ComPtr<IDependency> uses = CoSQLDependency::Create<IDependency>();
    uses->SetDependencyID(31);
    int at = 0;
    bound->Dependencies()->Add(uses.get(), at);
    schemaA->Views()->Add(bound.get(), at);
    const ComPtr<ISQLTable> rates = table("dbo", "Rates", {{"Id", "int", "4", false}}, schemaA.get(), 34);
    const ComPtr<IConstraint> check = CoSQLConstraint::Create<IConstraint>();
    check->SetConstraintName("CK_Rates_Id");
    check->SetConstraintType(1);
    check->SetCheckClause("([Id]<[dbo].[Rate]())");
    rates->Constraints()->Add(check.get(), at);

    // The view's permissions change too: left as it is, it still gets
    // them, where it stands.
    const auto grant = [](IComplexDefinition *On, const QString &User) {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName("SELECT");
        p->SetProtectType(205);
        p->SetIncludeOwner(com::WordTrue);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
    };
    grant(view.get(), "clerk");
    grant(newView.get(), "reader");
    EXPECT_SAME_TEXT(changed(otView, view.get(), newView.get()), goldenScript("view_kept_by_schema_bound_view.sql"));
    const QString functionScript = changed(otFunction, function.get(), newFunction.get());
    EXPECT_FALSE(functionScript.contains("ALTER FUNCTION")) << functionScript.toStdString();
    EXPECT_FALSE(functionScript.contains("DROP FUNCTION")) << functionScript.toStdString();
    EXPECT_EQ(warningTexts(),
              (QStringList{"In Use|View [dbo].[Open] is left as it is: its definition changes, and SQL Server can "
                           "neither alter nor drop it while view [dbo].[OpenCount] uses it with schema binding.",
                           "In Use|Function [dbo].[Rate] is left as it is: its definition changes, and SQL Server can "
                           "neither alter nor drop it while constraint [CK_Rates_Id] of table [dbo].[Rates] uses it "
                           "with schema binding."}));
}

// ---- plan guides ----

// The procedure dbo.GetOrder, whose new text (B's) selects by another
// column, changed in A, and the plan guides of either side.
class PlanGuidesInUseTest : public InUseTest
{
protected:
    static constexpr int kObject = 1;
    static constexpr int kSql = 2;
    static constexpr int kTemplate = 3;

    // A guide of Schema: an OBJECT guide's Scope is its module, any
    // other's its batch.
    static void guide(ISchema *Schema, const QString &Name, int Type, const QString &Scope, const QString &Query,
                      const QString &Hints, bool Disabled = false)
    {
        const ComPtr<ISQLPlanGuide> g = newObject<ISQLPlanGuide>(otPlanGuide);
        g->SetName(Name);
        g->SetScopeType(Type);
        if (Type == kObject)
            g->SetScopeObject(Scope);
        else
            g->SetScopeBatch(Scope);
        g->SetQuery(Query);
        g->SetHints(Hints);
        g->SetDisabled(Disabled ? com::WordTrue : com::WordFalse);
        add(Schema, otPlanGuide, g);
    }
    // The statements of the procedure's old and new text.
    static QString oldQuery() { return "SELECT * FROM dbo.Orders WHERE Id = @Id"; }
    static QString newQuery() { return "SELECT * FROM dbo.Orders WHERE OrderNo = @Id"; }

    // The script of the module of Kind named Owner.Name (kept by the
    // fixture) whose body changes from A's statement to B's; done tells
    // what the writer answered.
    QString changed(int Kind, const QString &Owner = "dbo", const QString &Name = "GetOrder")
    {
        current = module(Kind, Owner, Name, oldQuery());
        wanted = module(Kind, Owner, Name, newQuery());
        return moduleScript(Kind, newPair(Kind, current.get(), wanted.get(), fxModifyLeft).get());
    }
    // The script that drops A's module of Kind, dbo.GetOrder, which the
    // source lacks.
    QString dropped(int Kind)
    {
        current = module(Kind, "dbo", "GetOrder", oldQuery());
        return moduleScript(Kind, newPair(Kind, current.get(), nullptr, fxDeleteLeft).get());
    }
    // The module of Kind named Owner.Name whose body runs Query (a DML
    // trigger on the table dbo.Orders).
    static ComPtr<IComplexDefinition> module(int Kind, const QString &Owner, const QString &Name,
                                             const QString &Query)
    {
        const QString name = Owner + u'.' + Name;
        switch (Kind) {
        case otFunction:
            return storedCode(Kind, Owner, Name,
                              "CREATE FUNCTION " + name + "(@Id int) RETURNS TABLE AS RETURN (" + Query + u')');
        case otTrigger:
            return triggerOn(otTable, "Orders", Name, Query, Owner).query<IComplexDefinition>();
        default: return storedCode(Kind, Owner, Name, "CREATE PROCEDURE " + name + " @Id int AS " + Query);
        }
    }
    // The script of Pair, a module pair of Kind.
    QString moduleScript(int Kind, IBaseCompare *Pair)
    {
        QString script;
        int lines = 0;
        int start = 0;
        switch (Kind) {
        case otFunction: done = scripter->CreateFunctionScript(Pair, script, lines, start); break;
        case otTrigger: done = scripter->CreateTriggerScript(Pair, script, lines, start); break;
        default: done = scripter->CreateProcedureScript(Pair, script, lines, start); break;
        }
        return script;
    }

    // The DML trigger Owner.<Name> of the view or table dbo.<Parent> (Kind)
    // whose body runs Query.
    static ComPtr<ITrigger> triggerOn(int Kind, const QString &Parent, const QString &Name, const QString &Query,
                                      const QString &Owner = "dbo")
    {
        const ComPtr<ITrigger> t =
            storedCode<ITrigger>(otTrigger, Owner, Name,
                                 "CREATE TRIGGER " + Owner + u'.' + Name + " ON dbo." + Parent +
                                     (Kind == otView ? " INSTEAD OF INSERT AS " : " AFTER INSERT AS ") + Query);
        t->SetTriggerOwner(Kind == otView ? toView : toTable);
        t->SetEnabled(com::WordTrue);
        t->SetOwnerOwner("dbo");
        t->SetOwnerName(Parent);
        return t;
    }
    // The trigger pair of dbo.tOrders on Parent (Kind), changed in A to
    // B's statement like its parent.
    static ComPtr<IBaseCompare> triggerPair(int Kind, const QString &Parent)
    {
        return newPair(otTrigger, triggerOn(Kind, Parent, "tOrders", oldQuery()).get(),
                       triggerOn(Kind, Parent, "tOrders", newQuery()).get(), fxModifyLeft);
    }
    // The script of the view dbo.vOrders, which gains a column in A, with
    // its trigger dbo.tOrders; DropView: under DropAndRecreateObjects.
    QString viewChanged(bool DropView)
    {
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(DropView ? com::WordTrue : com::WordFalse);
        current = storedCode(otView, "dbo", "vOrders", "CREATE VIEW dbo.vOrders AS SELECT Id FROM dbo.Orders");
        wanted = storedCode(otView, "dbo", "vOrders", "CREATE VIEW dbo.vOrders AS SELECT Id, OrderNo FROM dbo.Orders");
        const ComPtr<IBaseCompare> pair = newPair(otView, current.get(), wanted.get(), fxModifyLeft);
        addSubPairs(pair.get(), diff::slTriggers, {triggerPair(otView, "vOrders")});
        QString script;
        int lines = 0;
        int start = 0;
        done = scripter->CreateViewScript(pair.get(), script, lines, start);
        return script;
    }
    // The script of the table dbo.Orders, rebuilt for a NOT NULL column
    // added in A, with its trigger dbo.tOrders.
    QString tableRebuilt()
    {
        const ComPtr<ISQLTable> target = table("dbo", "Orders", {{"Id", "int", "4", false}});
        const ComPtr<ISQLTable> source = table("dbo", "Orders", {{"Id", "int", "4", false}, {"N", "int", "4", false}});
        const auto column = [](ITable *Table, int Index) { return listEntry<IColumn>(Table->Columns().get(), Index); };
        const auto columnPair = [](IColumn *Left, IColumn *Right, int Fix, int Status) {
            const ComPtr<IBaseCompare> pair = newPartPair(Left, Right, Fix);
            diff::pairOf(pair.get())->status = quint8(Status);
            return pair;
        };
        const QList<ComPtr<IBaseCompare>> columns = {
            columnPair(column(target.get(), 0).get(), column(source.get(), 0).get(), fxSame, osSame),
            columnPair(nullptr, column(source.get(), 1).get(), fxAddLeft, osAdded)};
        const ComPtr<IBaseCompare> pair = newPair(otTable, target.get(), source.get(), fxModifyLeft);
        diff::pairOf(pair.get())->status = osModified;
        addSubPairs(pair.get(), diff::slColumns, columns);
        addSubPairs(pair.get(), diff::slOrderedColumns, columns);
        addSubPairs(pair.get(), diff::slTriggers, {triggerPair(otTable, "Orders")});
        QString script;
        done = scripter->ScriptModifiedTable(script, target.get(), source.get(),
                                             com::queryAs<ITableCompare>(pair.get()).get(), "SalesA", nullptr, nullptr,
                                             schemaA.get(), schemaB.get());
        return script;
    }

    // The script that drops A's table dbo.Orders, which the source lacks,
    // with its trigger dbo.tOrders.
    QString tableDropped()
    {
        const ComPtr<ISQLTable> target = table("dbo", "Orders", {{"Id", "int", "4", false}});
        int at = 0;
        target->Triggers()->Add(triggerOn(otTable, "Orders", "tOrders", oldQuery()).get(), at);
        QString script;
        done = scripter->CreateTableScript(newPair(otTable, target.get(), nullptr, fxDeleteLeft).get(), script);
        return script;
    }

    // The script that drops A's view dbo.vOrders, which the source lacks,
    // with its trigger dbo.tOrders.
    QString viewDropped()
    {
        const ComPtr<IComplexDefinition> view =
            storedCode(otView, "dbo", "vOrders", "CREATE VIEW dbo.vOrders AS SELECT Id FROM dbo.Orders");
        int at = 0;
        com::queryAs<IView>(view.get())->Triggers()->Add(triggerOn(otView, "vOrders", "tOrders", oldQuery()).get(), at);
        QString script;
        int lines = 0;
        int start = 0;
        done = scripter->CreateViewScript(newPair(otView, view.get(), nullptr, fxDeleteLeft).get(), script, lines, start);
        return script;
    }

    // How the trigger's parent changes: a view altered, a view dropped
    // and made again, a table rebuilt.
    enum class Parent { AlteredView, DroppedView, RebuiltTable };
    QString parentChanged(Parent How)
    {
        return How == Parent::RebuiltTable ? tableRebuilt() : viewChanged(How == Parent::DroppedView);
    }

    ComPtr<IComplexDefinition> current;
    ComPtr<IComplexDefinition> wanted;
};

// The OBJECT guide on the procedure, which both sides have, is taken off
// (while it is still there) before the ALTER and put back after it as
// the source has it: the new statement, the source's hints, disabled. The
// target's SQL and TEMPLATE guides, and an OBJECT guide on another
// procedure, are left alone.
TEST_F(PlanGuidesInUseTest, AGuideBothSidesHaveIsTakenOffAndTheSourcesPutBack)
{
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaB.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", newQuery(), "OPTION (MAXDOP 2)", true);
    guide(schemaA.get(), "pg_Batch", kSql, "EXEC dbo.GetOrder 1", "EXEC dbo.GetOrder 1", "OPTION (RECOMPILE)");
    guide(schemaA.get(), "pg_Template", kTemplate, "", "SELECT * FROM dbo.Orders WHERE Id = @0",
          "OPTION (PARAMETERIZATION FORCED)");
    guide(schemaA.get(), "pg_Other", kObject, "[dbo].[GetOrders]", oldQuery(), "OPTION (MAXDOP 1)");
    EXPECT_SAME_TEXT(changed(otSP), goldenScript("procedure_plan_guide_taken_off_and_back.sql"));
    EXPECT_TRUE(done);
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// A guide on the procedure that the source lacks: whether the script
// drops it on its own is not known, so the procedure is left as it is,
// with a comment and a warning that name that guide; no guide is taken
// off, the one both sides have included.
TEST_F(PlanGuidesInUseTest, AGuideOnlyTheTargetHasLeavesTheModule)
{
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaB.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", newQuery(), "OPTION (MAXDOP 1)");
    guide(schemaA.get(), "pg_Old", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (RECOMPILE)", true);
    EXPECT_SAME_TEXT(changed(otSP), goldenScript("procedure_left_for_target_plan_guide.sql"));
    EXPECT_TRUE(done);
    EXPECT_EQ(warningTexts(),
              QStringList{"In Use|Procedure [dbo].[GetOrder] is left as it is: its definition changes, and SQL Server "
                          "can neither alter nor drop it while plan guide [pg_Old] names it, and the source has no "
                          "plan guide of that name on it to put back."});
}

// SQL and TEMPLATE guides name no module, whatever their batch or
// statement holds, also where only the target has them: the procedure is
// altered as it would be without them.
TEST_F(PlanGuidesInUseTest, SqlAndTemplateGuidesAreLeftAlone)
{
    guide(schemaA.get(), "pg_Batch", kSql, "[dbo].[GetOrder]", "EXEC dbo.GetOrder 1", "OPTION (RECOMPILE)");
    guide(schemaA.get(), "pg_Template", kTemplate, "[dbo].[GetOrder]", oldQuery(), "OPTION (PARAMETERIZATION FORCED)");
    const ComPtr<ISQLPlanGuide> batch = listEntry<ISQLPlanGuide>(schemaA->List(otPlanGuide).get(), 0);
    batch->SetScopeObject("[dbo].[GetOrder]"); // a stray module: not read for a SQL guide
    EXPECT_SAME_TEXT(changed(otSP), goldenScript("procedure_beside_sql_and_template_guides.sql"));
    EXPECT_TRUE(done);
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
}

// Which modules a guide names, and how: functions and DML triggers as
// procedures (a trigger under DropAndRecreateObjects dropped and made
// again between the take-off and the put-back), the module in any
// bracketed form and letter case; another schema's or name's module is
// not named.
TEST_F(PlanGuidesInUseTest, GuidesNameModulesAsTheServerComparesNames)
{
    const struct
    {
        const char *what;
        int kind;
        QString scope;
        bool dropAndRecreate;
        bool named;
        const char *change;
    } rows[] = {
        {"a function", otFunction, "[dbo].[GetOrder]", false, true, "ALTER FUNCTION dbo.GetOrder"},
        {"a DML trigger, made again", otTrigger, "[dbo].[GetOrder]", true, true, "CREATE TRIGGER dbo.GetOrder"},
        {"letter case", otSP, "[DBO].[getorder]", false, true, "ALTER PROCEDURE dbo.GetOrder"},
        {"no brackets", otSP, "dbo.GetOrder", false, true, "ALTER PROCEDURE dbo.GetOrder"},
        {"the schema bracketed", otSP, "[dbo].GetOrder", false, true, "ALTER PROCEDURE dbo.GetOrder"},
        {"another schema", otSP, "[sales].[GetOrder]", false, false, "ALTER PROCEDURE dbo.GetOrder"},
        {"a longer name", otSP, "[dbo].[GetOrderLines]", false, false, "ALTER PROCEDURE dbo.GetOrder"},
    };
    const QString takeOff =
        "IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM sys.plan_guides WHERE name = N'pg_Orders')\r\n"
        "   EXEC sp_control_plan_guide N'DROP', N'pg_Orders';";
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        options->DefinitionCompareOptions()->SetDropAndRecreateObjects(row.dropAndRecreate ? com::WordTrue
                                                                                           : com::WordFalse);
        schemaA->List(otPlanGuide)->Clear();
        schemaB->List(otPlanGuide)->Clear();
        guide(schemaA.get(), "pg_Orders", kObject, row.scope, oldQuery(), "OPTION (MAXDOP 1)");
        guide(schemaB.get(), "pg_Orders", kObject, row.scope, newQuery(), "OPTION (MAXDOP 2)");
        const QString script = changed(row.kind);
        EXPECT_TRUE(done);
        const qsizetype off = script.indexOf(takeOff);
        const qsizetype change = script.indexOf(row.change);
        const qsizetype back = script.indexOf("EXEC sp_create_plan_guide");
        ASSERT_GE(change, 0) << script.toStdString();
        if (row.named) {
            EXPECT_TRUE(off >= 0 && off < change && change < back) << script.toStdString();
            EXPECT_TRUE(script.contains("@hints = N'OPTION (MAXDOP 2)'")) << script.toStdString();
        } else {
            EXPECT_FALSE(script.contains("plan_guide")) << script.toStdString();
        }
        if (row.dropAndRecreate) {
            const qsizetype drop = script.indexOf("   DROP TRIGGER [dbo].[GetOrder]");
            EXPECT_TRUE(off < drop && drop < change) << script.toStdString();
        }
    }
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// A changed view's trigger and a rebuilt table's trigger that an OBJECT
// guide both sides have names: the guide is taken off (while it is still
// there) before the statement that drops the trigger (its own DROP
// TRIGGER after ALTER VIEW, DROP VIEW, the rebuild's DROP TABLE) and put
// back as the source has it once the trigger is made again; a guide on
// another module stays.
TEST_F(PlanGuidesInUseTest, AGuideOnATriggerThatIsMadeAgainIsTakenOffAndTheSourcesPutBack)
{
    const struct
    {
        const char *what;
        Parent parent;
        const char *golden;
    } rows[] = {
        {"an altered view", Parent::AlteredView,
         "view_trigger_plan_guide_taken_off_and_back.sql"},
        {"a view dropped and made again", Parent::DroppedView,
         "view_dropped_trigger_plan_guide_taken_off_and_back.sql"},
        {"a rebuilt table", Parent::RebuiltTable,
         "table_rebuilt_trigger_plan_guide_taken_off_and_back.sql"},
    };
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[tOrders]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaB.get(), "pg_Orders", kObject, "[dbo].[tOrders]", newQuery(), "OPTION (MAXDOP 2)", true);
    guide(schemaA.get(), "pg_Other", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_SAME_TEXT(parentChanged(row.parent), goldenScript(row.golden));
        EXPECT_TRUE(done);
    }
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// A guide on the trigger that the source lacks: an altered view's
// trigger, which can stay as it is, is left (the view is altered); a view
// that is dropped, and a table that is rebuilt, would drop it, so they
// are left as they are. No guide is taken off.
TEST_F(PlanGuidesInUseTest, AGuideOnATriggerOnlyTheTargetHasLeavesWhatWouldDropIt)
{
    const struct
    {
        const char *what;
        Parent parent;
        const char *golden;
        QString warning;
    } rows[] = {
        {"an altered view", Parent::AlteredView,
         "view_trigger_left_for_target_plan_guide.sql",
         "In Use|Trigger [dbo].[tOrders] is left as it is: its view changes, and SQL Server can neither alter nor "
         "drop it while plan guide [pg_Old] names it, and the source has no plan guide of that name on it to put "
         "back."},
        {"a view dropped and made again", Parent::DroppedView,
         "view_left_for_trigger_plan_guide.sql",
         "In Use|View [dbo].[vOrders] is left as it is: its definition changes, and SQL Server cannot drop it while "
         "plan guide [pg_Old] names its trigger [dbo].[tOrders], and the source has no plan guide of that name on "
         "that trigger to put back."},
        {"a rebuilt table", Parent::RebuiltTable,
         "table_left_for_trigger_plan_guide.sql",
         "In Use|Table [dbo].[Orders] is left as it is: its change needs it made again, and SQL Server cannot drop "
         "it while plan guide [pg_Old] names its trigger [dbo].[tOrders], and the source has no plan guide of that "
         "name on that trigger to put back."},
    };
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[tOrders]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaB.get(), "pg_Orders", kObject, "[dbo].[tOrders]", newQuery(), "OPTION (MAXDOP 1)");
    guide(schemaA.get(), "pg_Old", kObject, "dbo.tOrders", oldQuery(), "OPTION (RECOMPILE)", true);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        warnings->ClearList();
        EXPECT_SAME_TEXT(parentChanged(row.parent), goldenScript(row.golden));
        EXPECT_TRUE(done);
        EXPECT_EQ(warningTexts(), QStringList{row.warning});
    }
}

// A procedure, function or DML trigger that the source lacks is dropped,
// and SQL Server drops none while an OBJECT plan guide names it. Such a
// guide is the target's alone (the source has none on a module it lacks)
// and its own drop comes later in the run, so it is taken off first,
// while it is still there, and the drop runs only while the transaction
// is open. SQL and TEMPLATE guides and a guide on another module are left
// alone.
TEST_F(PlanGuidesInUseTest, AGuideOnADroppedModuleIsTakenOffFirst)
{
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaA.get(), "pg_Old", kObject, "dbo.getorder", oldQuery(), "OPTION (RECOMPILE)", true);
    guide(schemaA.get(), "pg_Batch", kSql, "EXEC dbo.GetOrder 1", "EXEC dbo.GetOrder 1", "OPTION (RECOMPILE)");
    guide(schemaA.get(), "pg_Other", kObject, "[dbo].[GetOrders]", oldQuery(), "OPTION (MAXDOP 1)");
    EXPECT_SAME_TEXT(dropped(otSP), goldenScript("procedure_dropped_plan_guides_taken_off.sql"));
    EXPECT_TRUE(done);

    const struct
    {
        const char *what;
        int kind;
        const char *drop;
    } rows[] = {
        {"a function", otFunction, "   DROP FUNCTION [dbo].[GetOrder]"},
        {"a DML trigger", otTrigger, "   DROP TRIGGER [dbo].[GetOrder]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString script = dropped(row.kind);
        EXPECT_TRUE(done);
        const qsizetype drop = script.indexOf(row.drop);
        ASSERT_GE(drop, 0) << script.toStdString();
        for (const char *name : {"pg_Orders", "pg_Old"}) {
            const qsizetype off = script.indexOf(
                "IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM sys.plan_guides WHERE name = N'" + QString(name) +
                "')\r\n   EXEC sp_control_plan_guide N'DROP', N'" + name + "';");
            EXPECT_TRUE(off >= 0 && off < drop) << name << '\n' << script.toStdString();
        }
        EXPECT_TRUE(script.mid(drop - 20, 20).endsWith("IF @@TRANCOUNT = 1\r\n")) << script.toStdString();
        EXPECT_FALSE(script.contains("pg_Other") || script.contains("pg_Batch")) << script.toStdString();
    }
    EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// A table or view that the source lacks is dropped, and SQL Server drops
// neither while an OBJECT plan guide names one of its triggers: the
// target's guides on them are taken off before DROP TABLE or DROP VIEW,
// each while it is still there (the trigger's own drop may have taken it
// off); a guide on another module stays.
TEST_F(PlanGuidesInUseTest, AGuideOnADroppedTableOrViewsTriggerIsTakenOffFirst)
{
    const struct
    {
        const char *Parent;
        bool View;
        const char *Golden;
    } cases[] = {
        {"table", false, "table_dropped_trigger_plan_guide_taken_off.sql"},
        {"view", true, "view_dropped_trigger_plan_guide_taken_off.sql"},
    };
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[tOrders]", oldQuery(), "OPTION (MAXDOP 1)");
    guide(schemaA.get(), "pg_Other", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Parent);
        EXPECT_SAME_TEXT(c.View ? viewDropped() : tableDropped(), goldenScript(c.Golden));
        EXPECT_TRUE(done);
        EXPECT_TRUE(warningTexts().isEmpty()) << warningTexts().join(u'\n').toStdString();
        EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    }
}

// A guide the source lacks is dropped by its own script, which comes
// after the drop of the module it names and may find it taken off
// already: its drop runs only while it is still there.
TEST_F(PlanGuidesInUseTest, ADroppedGuideIsDroppedOnlyWhileItIsThere)
{
    guide(schemaA.get(), "pg_Orders", kObject, "[dbo].[GetOrder]", oldQuery(), "OPTION (MAXDOP 1)");
    const ComPtr<IBaseCompare> pair =
        newPair(otPlanGuide, listEntry<ISQLPlanGuide>(schemaA->List(otPlanGuide).get(), 0).get(), nullptr,
                fxDeleteLeft);
    QString script;
    EXPECT_TRUE(scripter->CreatePlanGuideScript(pair.get(), script));
    EXPECT_SAME_TEXT(script, goldenScript("plan_guide_dropped_while_present.sql"));
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
