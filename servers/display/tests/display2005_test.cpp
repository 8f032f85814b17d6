// The display of one SQL Server 2005 database (TSQL2005Display, and the
// SQL Server 2000 class TSQLDisplay with the same record) beside the 2008
// one: one schema through both, the rows that differ named one by one;
// the 2005 table text whole (its own clause order, the storage clause,
// the full-text index through the system procedures), its statements and
// object texts; a SQL Server 2000 schema through TSQLDisplay, its
// permissions held as action numbers shown by their names.

#include "definitionfixture.h"

#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include <QFile>
#include <QTemporaryDir>

namespace tamzo::display::testing {
namespace {

// The two older displays report to the same events object and read the same options as the 2008
// one, so setOption and the log checks apply to whichever display a test calls.
class Display2005Test : public DefinitionTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the events object and the options handed to both
        // displays come from the fixture.
        DefinitionTest::SetUp();
        display2005 = com::makeObject<TSQL2005Display>();
        display2005->Initialise(events->asEvents(), options.get());
        display2000 = com::makeObject<TSQLDisplay>();
        display2000->Initialise(events->asEvents(), options.get());
    }
    void TearDown() override
    {
        // The displays are released before the base class takes down the fixture objects they were
        // given.
        display2005 = nullptr;
        display2000 = nullptr;
        DefinitionTest::TearDown();
    }


    // The table's text through Display; the events object hears nothing.
    QString tableText(IDisplay *Display, ITable *T)
    {
        // The expectation does not stop the caller. After a failure it returns whatever text there
        // is, and the caller's own comparison reports that too.
        QString text;
        EXPECT_TRUE(Display->DisplayTableDefintion(T, a.get(), text)) << events->callTexts().join(' ').toStdString();
        return text;
    }
    QString objectText(IDisplay *Display, IBaseObject *Object, int Kind)
    {
        // Kind is passed apart from the object, and the callers give the same constant with which
        // the object was made.
        QString text;
        EXPECT_TRUE(Display->DisplayDefinition(Object, Kind, text)) << events->callTexts().join(' ').toStdString();
        return text;
    }

    ComPtr<TSQL2005Display> display2005;
    ComPtr<TSQLDisplay> display2000;
};

// The statements of a table's text between "-- Indexes & Constraints" and
// the next empty line.
QString statementsAfterIndexHeading(const QString &Text)
{
    const QString head = QStringLiteral("-- Indexes & Constraints\r\n");
    const qsizetype from = Text.indexOf(head);
    // A text without the heading gives a null string, so a row whose version writes no statement
    // at all would be compared with nothing.
    if (from < 0)
        return {};
    const QString rest = Text.mid(from + head.size());
    // An empty line ends a section. The last section of a text has none after it, as a finished
    // text ends at its GO, and then everything to the end is taken.
    const qsizetype end = rest.indexOf(QStringLiteral("\r\n\r\n"));
    return end < 0 ? rest : rest.left(end);
}

// ---- one schema through both versions ---------------------------------------------------

TEST_F(Display2005Test, TheVersionsDifferInTheirOwnRowsOnly)
{
    struct Row
    {
        const char *name;
        // It is called once for each display, so it must rebuild its objects from scratch every
        // time.
        std::function<QString(IDisplay *)> probe; // builds what it needs in schema A
        QString in2008, in2005;                   // equal when the versions agree
    };
    // Returns a probe that builds a table and cuts the index section out of its text. Build is
    // captured by value because the probe is stored in rows and called long after this call, and
    // its argument, have ended.
    const auto section = [&](const std::function<void(ITable *)> &Build) {
        return [this, Build](IDisplay *D) {
            a->Clear();
            const auto t = table(a.get(), QStringLiteral("T"));
            // The column c1 is the one that the helpers' indexes and constraints refer to, as
            // "([c1])" in the expected statements shows.
            col(t.get(), "c1", "int", "4");
            Build(t.get());
            return statementsAfterIndexHeading(tableText(D, t.get()));
        };
    };
    // The same pattern for the detail lists: Indexes chooses between index and column rows, and
    // several rows are joined by line breaks into one text to compare.
    const auto detailRows = [&](const std::function<void(ITable *)> &Build, bool Indexes) {
        return [this, Build, Indexes](IDisplay *D) {
            a->Clear();
            const auto t = table(a.get(), QStringLiteral("T"));
            Build(t.get());
            const auto list = newList();
            EXPECT_TRUE(Indexes ? D->DisplayIndexes(t.get(), list.get()) : D->DisplayColumns(t.get(), list.get()));
            return (Indexes ? rowsOf(list.get(), indexRow) : rowsOf(list.get(), columnRow)).join(u'\n');
        };
    };
    // The result of the call is left aside, since the point is the message and the class name in
    // it.
    const auto failure = [&](const std::function<void(IDisplay *)> &Call) {
        return [this, Call](IDisplay *D) {
            // Each probe looks at the whole log, so the message left by the display called before
            // must go first.
            events->clearLog();
            Call(D);
            return events->callTexts().join(u'\n');
        };
    };
    // The first text of a row is what the 2008 display gives, the second what the 2005 display
    // gives. Rows with two equal texts pin down behaviour that the versions share.
    const Row rows[] = {
        {"the class the definition messages name",
         failure([](IDisplay *D) {
             QString text;
             D->DisplayTableDefintion(nullptr, nullptr, text);
         }),
         "ErrorDetails(Error in TSQL2008Display.DisplayTableDefintion: Table not assigned, 0)",
         "ErrorDetails(Error in TSQL2005Display.DisplayTableDefintion: Table not assigned, 0)"},
        {"the database properties' message names the 2000 class",
         failure([](IDisplay *D) {
             // The 2005 display reports under the name TSQLDisplay here, unlike its table text,
             // which names TSQL2005Display.
             QString text;
             D->DisplayDatabaseProperties(nullptr, text);
         }),
         "ErrorDetails(Error in TSQL2008Display.DisplayDatabaseProperties: Extended property list not assigned, 0)",
         "ErrorDetails(Error in TSQLDisplay.DisplayDatabaseProperties: Extended property list not assigned, 0)"},
        {"the schema list ends with the event notifications",
         [this](IDisplay *D) {
             // Four kinds of object without an owner, numbered 29, 32, 33 and 34 in the rows. The
             // 2005 list leaves out the last three without reporting an error.
             a->Clear();
             object(a.get(), otEventNotification, QStringLiteral("en"), QString());
             object(a.get(), otStoplist, QStringLiteral("sl"), QString());
             object(a.get(), otPlanGuide, QStringLiteral("pg"), QString());
             object(a.get(), otBrokerPriority, QStringLiteral("bp"), QString());
             const auto list = newList();
             EXPECT_TRUE(D->DisplaySchema(a.get(), list.get(), true));
             return rowsOf(list.get(), schemaRow).join(u'\n');
         },
         "29|en||0|DB A.en\n32|sl||0|DB A.sl\n33|pg||0|DB A.pg\n34|bp||0|DB A.bp", "29|en||0|DB A.en"},
        {"a flat list lists every trigger in its section",
         [this](IDisplay *D) {
             a->Clear();
             const auto t = table(a.get(), QStringLiteral("T"));
             const auto tr = com::queryAs<ITrigger>(object(a.get(), otTrigger, QStringLiteral("tr")).get());
             tr->SetTriggerOwner(toTable);
             // The trigger now stands in the schema's list and in its table's. In the flat list it
             // still comes as one row, of kind 3, after the table's.
             add(t->Triggers().get(), tr.get());
             const auto list = newList();
             EXPECT_TRUE(D->DisplaySchema(a.get(), list.get(), true));
             return rowsOf(list.get(), schemaRow).join(u'\n');
         },
         "0|T|dbo|0|DB A.dbo.T\n3|tr|dbo|0|DB A.dbo.tr", "0|T|dbo|0|DB A.dbo.T\n3|tr|dbo|0|DB A.dbo.tr"},
        {"column notes: sparse, FILESTREAM and column set",
         detailRows(
             [this](ITable *T) {
                 // The columns are nullable, hence the 1 before the position. In the 2005 rows the
                 // notes are empty, while type, flag and position agree; "xml (-1)" shows that
                 // this type keeps its number in both.
                 col(T, "s", "varchar", "10", true)->SetIsSparse(com::WordTrue);
                 col(T, "f", "varbinary", "-1", true)->SetIsFilestream(com::WordTrue);
                 col(T, "x", "xml", "-1", true)->SetIsColumnSet(com::WordTrue);
             },
             false),
         "s|varchar (10)|||Sparse|1|1\nf|varbinary (max)|||Filestream|1|2\n"
         "x|xml (-1)|||XML Column Set For All Sparse Columns|1|3",
         "s|varchar (10)||||1|1\nf|varbinary (max)||||1|2\nx|xml (-1)||||1|3"},
        {"index notes: the spatial key and grid, the filter",
         detailRows(
             [this](ITable *T) {
                 // The 2008 key starts with Z for a spatial index and the 2005 key with X, the
                 // letter that an XML index has.
                 const auto s = index(T, QStringLiteral("SP"), itSpatial);
                 s->SetSpatialIndexType(2);
                 index(T, QStringLiteral("IX"))->SetFilterDefinition("([c1]>(0))");
             },
             true),
         "ZSP|SP|[c1]|0|0|Spatial Index Using Geography Grid\nDIX|IX|[c1]|0|0|Filter Definition: ([c1]>(0))",
         "XSP|SP|[c1]|0|0|\nDIX|IX|[c1]|0|0|"},
        {"a primary key: no IGNORE_DUP_KEY, a blank before its other options",
         section([this](ITable *T) {
             // Sets every option that the two texts treat differently together with some they
             // treat alike. IGNORE_DUP_KEY is missing from the 2005 statement, and the options
             // after it close up.
             const auto pk = lockingIndex(T, QStringLiteral("PK"), itPrimary);
             pk->SetIsClustered(com::WordTrue);
             pk->SetFillFactor(80);
             pk->SetPadIndex(com::WordTrue);
             pk->SetIgnoreDupKey(com::WordTrue);
             pk->SetNoRecompute(com::WordTrue);
             // An index from lockingIndex writes no lock option until one is switched off, so the
             // page lock is the one that appears.
             pk->SetAllowPageLocks(com::WordFalse);
             // This key has no fill factor, so the recompute option comes first. In the 2005 text
             // its leading blank then shows after the parenthesis, "WITH (
             // STATISTICS_NORECOMPUTE", where after FILLFACTOR it is simply the blank behind the
             // comma.
             const auto bare = lockingIndex(T, QStringLiteral("PK2"), itPrimary);
             bare->SetNoRecompute(com::WordTrue);
         }),
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK] PRIMARY KEY CLUSTERED ([c1]) WITH (FILLFACTOR = 80, PAD_INDEX = "
         "ON, IGNORE_DUP_KEY = ON, STATISTICS_NORECOMPUTE = ON, ALLOW_PAGE_LOCKS = OFF)\r\nGO\r\n"
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK2] PRIMARY KEY NONCLUSTERED ([c1]) WITH (STATISTICS_NORECOMPUTE = "
         "ON)\r\nGO",
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK] PRIMARY KEY CLUSTERED ([c1]) WITH (FILLFACTOR = 80, PAD_INDEX = "
         "ON, STATISTICS_NORECOMPUTE = ON, ALLOW_PAGE_LOCKS = OFF)\r\nGO\r\n"
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK2] PRIMARY KEY NONCLUSTERED ([c1]) WITH ( STATISTICS_NORECOMPUTE = "
         "ON)\r\nGO"},
        {"an index: PAD_INDEX only with a fill factor, no filter",
         section([this](ITable *T) {
             const auto i = lockingIndex(T, QStringLiteral("IX"), itIndex);
             // Padding is set without a fill factor. The 2008 text writes PAD_INDEX all the same;
             // the 2005 text leaves it out, and the filter's WHERE with it.
             i->SetPadIndex(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetFilterDefinition("([c1]>(0))");
         }),
         "CREATE INDEX [IX] ON [dbo].[T] ([c1]) WHERE ([c1]>(0)) WITH (PAD_INDEX = ON, IGNORE_DUP_KEY = ON)\r\nGO",
         "CREATE INDEX [IX] ON [dbo].[T] ([c1]) WITH (IGNORE_DUP_KEY = ON)\r\nGO"},
        {"XML indexes: their options without parentheses",
         section([this](ITable *T) {
             // No primary index is named on this one, so it is written as the primary XML index.
             // The 2005 form has a bare PAD_INDEX and STATISTICS_NORECOMPUTE, without "= ON".
             const auto primary = lockingIndex(T, QStringLiteral("XP"), itXML);
             primary->SetFillFactor(80);
             primary->SetPadIndex(com::WordTrue);
             primary->SetNoRecompute(com::WordTrue);
             const auto secondary = lockingIndex(T, QStringLiteral("XS"), itXML);
             // Naming a primary index turns the statement into that of a secondary one, with USING
             // XML INDEX [XP] and the type after FOR.
             secondary->SetXMLPrimaryIndex("XP");
             secondary->SetXMLSecondaryType("PATH");
             secondary->SetNoRecompute(com::WordTrue);
         }),
         "CREATE PRIMARY XML INDEX [XP] ON [dbo].[T] ([c1]) WITH  (FILLFACTOR = 80, PAD_INDEX = ON, "
         "STATISTICS_NORECOMPUTE = ON)\r\nGO\r\n"
         "CREATE XML INDEX [XS] ON [dbo].[T] ([c1]) USING XML INDEX  [XP] FOR PATH WITH (STATISTICS_NORECOMPUTE = "
         "ON)\r\nGO",
         "CREATE PRIMARY XML INDEX [XP] ON [dbo].[T] ([c1]) WITH  FILLFACTOR = 80,  PAD_INDEX, "
         "STATISTICS_NORECOMPUTE\r\nGO\r\n"
         "CREATE XML INDEX [XS] ON [dbo].[T] ([c1]) USING XML INDEX  [XP] FOR PATH WITH STATISTICS_NORECOMPUTE\r\nGO"},
        {"a spatial index has no statement",
         section([this](ITable *T) {
             lockingIndex(T, QStringLiteral("SP"), itSpatial)->SetSpatialIndexType(2);
             // The plain index keeps the section in the text when the spatial one is skipped. It
             // comes from index() and not lockingIndex(), so both lock options appear as OFF.
             index(T, QStringLiteral("IX"));
         }),
         "CREATE SPATIAL INDEX [SP] ON [dbo].[T] ([c1]) USING GEOGRAPHY_GRID\r\nGO\r\n"
         "CREATE INDEX [IX] ON [dbo].[T] ([c1]) WITH (ALLOW_ROW_LOCKS = OFF, ALLOW_PAGE_LOCKS = OFF)\r\nGO",
         "CREATE INDEX [IX] ON [dbo].[T] ([c1]) WITH (ALLOW_ROW_LOCKS = OFF, ALLOW_PAGE_LOCKS = OFF)\r\nGO"},
        {"check constraints: no forced trust, a blank before a disabled one's NOCHECK",
         section([this](ITable *T) {
             // The constraint is untrusted but forced to trusted. The 2008 text follows the
             // override and drops WITH NOCHECK; the 2005 text goes by the state and keeps it.
             const auto forced = constraint(T, QStringLiteral("CK1"), ctCheck, QStringLiteral("([c1]>(0))"));
             forced->SetNotTrusted(com::WordTrue);
             forced->SetForceTrusted(-1);
             const auto off = constraint(T, QStringLiteral("CK2"), ctCheck, QStringLiteral("([c1]<(9))"));
             off->SetNotTrusted(com::WordTrue);
             // Disabling adds a second statement after the constraint's own GO. In the 2005 text
             // that statement begins with a blank.
             off->SetDisabled(com::WordTrue);
         }),
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK1] CHECK ([c1]>(0))\r\nGO\r\n"
         "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK2] CHECK ([c1]<(9))\r\nGO\r\n"
         "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK2]\r\nGO",
         "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK1] CHECK ([c1]>(0))\r\nGO\r\n"
         "ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [CK2] CHECK ([c1]<(9))\r\nGO\r\n"
         " ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [CK2]\r\nGO"},
        {"unique constraints agree",
         section([this](ITable *T) {
             // Both versions write two blanks before PAD_INDEX here, and the texts are compared
             // exactly.
             const auto u = uniqueConstraint(T, QStringLiteral("UQ"));
             u->SetFillFactor(90);
             u->SetPadIndex(com::WordTrue);
             u->SetNoRecompute(com::WordTrue);
         }),
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED ([c1]) WITH (FILLFACTOR = 90,  PAD_INDEX = ON, "
         "STATISTICS_NORECOMPUTE = ON)\r\nGO",
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ] UNIQUE NONCLUSTERED ([c1]) WITH (FILLFACTOR = 90,  PAD_INDEX = ON, "
         "STATISTICS_NORECOMPUTE = ON)\r\nGO"},
        {"a view's full-text index",
         [this](IDisplay *D) {
             a->Clear();
             const auto view = made<ISQLView>(otView, "V");
             view->SetDefinition("CREATE VIEW V AS SELECT 1 AS a");
             const auto fullText = view->FullTextIndex();
             // The catalog is what brings the full-text section into the 2008 text. The index is
             // not made active, so the section closes with DISABLE.
             fullText->SetCatalog("ftc");
             fullText->SetUniqueIndex("IX_V");
             return objectText(D, view.get(), otView);
         },
         "-- View\r\nCREATE VIEW V AS SELECT 1 AS a\r\n-- Full-Text Indexes\r\nCREATE FULLTEXT INDEX ON "
         "[dbo].[V]\r\n   KEY INDEX [IX_V]\r\n   ON [ftc]\r\n   WITH (CHANGE_TRACKING MANUAL)\r\nGO\r\n\r\n"
         "ALTER FULLTEXT INDEX ON [dbo].[V] DISABLE\r\nGO",
         "-- View\r\nCREATE VIEW V AS SELECT 1 AS a"},
    };
    for (const Row &row : rows) {
        // Names the row in the message of either comparison, which would otherwise show two texts
        // without their case.
        SCOPED_TRACE(row.name);
        // The 2008 probe runs first and the 2005 probe then starts anew, so neither sees objects
        // or messages of the other.
        EXPECT_TRUE(sameText(row.probe(display.get()), row.in2008));
        EXPECT_TRUE(sameText(row.probe(display2005.get()), row.in2005));
    }
}

// ---- the 2005 table text ----------------------------------------------------------------

TEST_F(Display2005Test, EveryColumnFormAndTheBindings)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // Adds the columns from Id to Page, the first six lines of the expected statement; the columns
    // made below follow them in this order.
    addColumnForms(t.get());
    col(t.get(), "Tag", "varchar", "10", true)->SetIsSparse(com::WordTrue); // no SPARSE in 2005
    // ROWGUIDCOL stands between the type and NOT NULL, and the size 16 is not written for this
    // type.
    const auto guid = col(t.get(), "Guid", "uniqueidentifier", "16");
    guid->SetGUIDCol(com::WordTrue);
    const auto code = col(t.get(), "Code", "char", "5");
    code->SetCollation("Latin1_General_BIN");
    code->SetDefaultValue("[dbo].[Def'Zero]");
    // With an owner and a name the default is a bound object. It is left out of the column line
    // and written as sp_bindefault after the table, unlike the default of Price, which stays in
    // its line as a constraint.
    code->SetDefaultOwner("dbo");
    code->SetDefaultName("Def'Zero");
    code->SetRuleOwner("dbo");
    code->SetRuleName("r1");
    // A persisted computed column still states NOT NULL, whereas Loose, which is not persisted,
    // ends after its expression. Neither shows its declared type.
    const auto total = col(t.get(), "Total", "decimal", "18, 2");
    total->SetComputed(com::WordTrue);
    total->SetComputedValue("([Price]*(2))");
    total->SetPersisted(com::WordTrue);
    const auto loose = col(t.get(), "Loose", "int", "4");
    loose->SetComputed(com::WordTrue);
    loose->SetComputedValue("([Id]+(1))");

    // The placeholders mark the pieces that options can remove: 1 is the replication clause, 2 and
    // 3 are the collations of Notes and Code. One template thus serves both comparisons.
    const QString columns = QStringLiteral(
        "-- Table Structure\r\n"
        "CREATE TABLE [dbo].[T] (\r\n"
        "   [Id] [int] IDENTITY (1, 1)%1 NOT NULL,\r\n"
        "   [Phone] [dbo].[Phone] NULL,\r\n"
        "   [Notes] [nvarchar] (max)%2 NULL,\r\n"
        "   [Price] [decimal] (18, 2) NOT NULL CONSTRAINT [DF_T_Price] DEFAULT ((0)),\r\n"
        "   [Doc] [xml] (CONTENT [dbo].[Sch]]ema]) NULL,\r\n"
        "   [Page] [xml] (DOCUMENT [dbo].[Sch]]ema]) NULL,\r\n"
        "   [Tag] [varchar] (10) NULL,\r\n"
        "   [Guid] [uniqueidentifier] ROWGUIDCOL NOT NULL,\r\n"
        "   [Code] [char] (5)%3 NOT NULL,\r\n"
        "   [Total] as ([Price]*(2)) PERSISTED NOT NULL,\r\n"
        "   [Loose] as ([Id]+(1))\r\n"
        ")\r\n"
        "GO");
    // Names inside the procedure calls are bracketed first and then quoted, so the quote in
    // Def'Zero is doubled while the brackets stay single.
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()),
                         columns.arg(QStringLiteral(" NOT FOR REPLICATION"),
                                     QStringLiteral(" COLLATE Latin1_General_CI_AS"),
                                     QStringLiteral(" COLLATE Latin1_General_BIN")) +
                             QStringLiteral("\r\n"
                                            "\r\n"
                                            "-- Rules & Defaults\r\n"
                                            "sp_bindefault N'[dbo].[Def''Zero]', N'[dbo].[T].[Code]', futureonly\r\n"
                                            "GO\r\n"
                                            "sp_bindrule N'[dbo].[r1]', N'[dbo].[T].[Code]', futureonly\r\n"
                                            "GO")));
    // The same table is written again under three options. The placeholders come out empty, and
    // with bindings ignored the whole "Rules & Defaults" section goes, so the text ends at the
    // table's GO.
    setOption("IgnoreReplicationSettings", true);
    setOption("IgnoreBindings", true);
    setOption("IgnoreCollationOrder", true);
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()), columns.arg(QString(), QString(), QString())));
}

TEST_F(Display2005Test, TheStorageClause)
{
    const struct
    {
        // The rows show which field wins. A partition column needs a file group: "FG" with "p]c"
        // gives ON [FG] ([p]]c]), and TXT is then dropped. Without a file group the partition
        // column is dropped and TXT is kept.
        const char *fileGroup, *partitionColumn, *textGroup, *expected;
    } rows[] = {
        {"", "", "", ")"},
        {"FG", "", "", ") ON [FG]"},
        {"FG", "p]c", "TXT", ") ON [FG] ([p]]c])"},
        {"FG", "", "TXT", ") ON [FG] TEXTIMAGE_ON [TXT]"},
        {"", "pc", "TXT", ") TEXTIMAGE_ON [TXT]"},
    };
    // With file groups ignored every row must come out with a bare closing parenthesis, whatever
    // its fields hold.
    for (const bool ignored : {false, true}) {
        setOption("IgnoreFileGroups", ignored);
        for (const auto &r : rows) {
            SCOPED_TRACE(r.expected);
            // The table is made anew for each row, so no file group or partition column is carried
            // over to the next.
            a->Clear();
            const auto t = table(a.get(), QStringLiteral("T"));
            col(t.get(), "c1", "int", "4");
            t->SetFileGroup(r.fileGroup);
            t->SetPartitionCol(r.partitionColumn);
            t->SetTextFileGroup(r.textGroup);
            EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()),
                                 QStringLiteral("-- Table Structure\r\nCREATE TABLE [dbo].[T] (\r\n   [c1] [int] NOT "
                                                "NULL\r\n") +
                                     (ignored ? QStringLiteral(")") : QString::fromLatin1(r.expected)) +
                                     QStringLiteral("\r\nGO")));
        }
    }
}

TEST_F(Display2005Test, EverySectionInItsOrder)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto referenced = table(a.get(), QStringLiteral("R"));
    // The table text writes the binding from the rule's name alone, with no ID set. The owner is
    // empty as well, which gives N'[].[r]' in the expected call.
    col(t.get(), "c1", "int", "4")->SetRuleName("r");
    t->SetLockEscalation(leDisable); // not a SQL Server 2005 clause
    t->SetTrackChanges(com::WordTrue);
    // Page compression and, one line above, change tracking leave no trace in the expected text
    // either, just like the lock escalation.
    partition(t.get(), 1, dcPage);
    const auto pk = lockingIndex(t.get(), QStringLiteral("PK_T"), itPrimary);
    pk->SetIsClustered(com::WordTrue);
    // The index group becomes ON [PRIMARY] after the column list.
    pk->SetIndexGroup("PRIMARY");
    const auto key = foreignKey(t.get(), QStringLiteral("FK"), referenced.get());
    // Action 1 becomes ON UPDATE CASCADE and action 2 ON DELETE SET NULL. Disabling adds a NOCHECK
    // CONSTRAINT statement of its own after the key's GO.
    key->SetUpdateAction(1);
    key->SetDeleteAction(2);
    key->SetNotReplicated(com::WordTrue);
    key->SetDisabled(com::WordTrue);
    const auto p = extendedProperty(t->Properties().get(), QStringLiteral("Desc"), QStringLiteral("v"));
    // Parent owner, type and name become the trailing arguments of sp_addextendedproperty, with
    // 'User' written before the owner.
    p->SetParentOwner("dbo");
    p->SetParentType("TABLE");
    p->SetParent("T");
    // Two grants of one action to one user that differ in the column merge into a single
    // statement, SELECT ([x], [y]). The types 205, 204 and 206 become GRANT, GRANT with the grant
    // option, and DENY.
    grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("SELECT"), 205, QStringLiteral("x"));
    grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("SELECT"), 205, QStringLiteral("y"));
    grant(t->Permissions().get(), QStringLiteral("v"), QStringLiteral("UPDATE"), 204);
    grant(t->Permissions().get(), QStringLiteral("w"), QStringLiteral("DELETE"), 206);
    // From here on the table has a full-text index. The quote in the catalog's name must come out
    // doubled inside the procedure call.
    const auto fullText = t->FullTextIndex();
    fullText->SetCatalog("ft'c");
    fullText->SetUniqueIndex("PK_T");
    fullText->SetActive(com::WordTrue);
    fullTextColumn(t.get(), QStringLiteral("c1"), 1033);
    // A type column adds a third argument after the language, even when the language is 0: "',
    // 'add', 0, N'Ext'".
    fullTextColumn(t.get(), QStringLiteral("Doc"), 0)->SetTypeCol("Ext");

    // The text is assembled from pieces, so each later check can leave one out. This piece holds
    // what depends neither on the properties nor on the permissions; the bindings come after the
    // foreign keys.
    const QString structure = QStringLiteral(
        "-- Table Structure\r\n"
        "CREATE TABLE [dbo].[T] (\r\n"
        "   [c1] [int] NOT NULL\r\n"
        ")\r\n"
        "GO\r\n"
        "\r\n"
        "-- Indexes & Constraints\r\n"
        "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([c1]) ON [PRIMARY]\r\n"
        "GO\r\n"
        "\r\n"
        "-- Foreign Keys\r\n"
        "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id]) ON UPDATE CASCADE "
        "ON DELETE SET NULL NOT FOR REPLICATION\r\n"
        "GO\r\n"
        "ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [FK]\r\n"
        "GO\r\n"
        "\r\n"
        "-- Rules & Defaults\r\n"
        "sp_bindrule N'[].[r]', N'[dbo].[T].[c1]', futureonly\r\n"
        "GO\r\n");
    // Each optional piece starts with its own empty line and ends with a line break, so any of
    // them can be dropped without disturbing its neighbours.
    const QString properties = QStringLiteral(
        "\r\n"
        "-- Extended Properties\r\n"
        "sp_addextendedproperty N'Desc', N'v', 'User', N'dbo', 'TABLE', N'T'\r\n"
        "GO\r\n");
    const QString permissions = QStringLiteral(
        "\r\n"
        "-- Permissions\r\n"
        "GRANT SELECT ([x], [y]) ON OBJECT::[dbo].[T] TO [u]\r\n"
        "GRANT UPDATE ON OBJECT::[dbo].[T] TO [v] WITH GRANT OPTION\r\n"
        "DENY DELETE ON OBJECT::[dbo].[T] TO [w]\r\n");
    // No line break after the last GO, because a finished text is trimmed at its end and this
    // section is the last one.
    const QString fullTextIndex = QStringLiteral(
        "\r\n"
        "-- Full-Text Indexes\r\n"
        "sp_fulltext_table N'[dbo].[T]', 'create', N'ft''c', N'PK_T'\r\n"
        "GO\r\n"
        "sp_fulltext_column N'[dbo].[T]', N'c1', 'add'%1\r\n"
        "GO\r\n"
        "sp_fulltext_column N'[dbo].[T]', N'Doc', 'add'%2\r\n"
        "GO\r\n"
        "sp_fulltext_table N'[dbo].[T]', '%3'\r\n"
        "GO");
    const QString withLanguages = fullTextIndex.arg(QStringLiteral(", 1033"), QStringLiteral(", 0, N'Ext'"),
                                                    QStringLiteral("activate"));
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()), structure + properties + permissions + withLanguages));

    // When the schema says that its properties could not be read, the section is left out and the
    // call still succeeds, although the table has a property.
    a->SetPropertiesFailed(com::WordTrue);
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()), structure + permissions + withLanguages));
    // The first flag is still set, so properties and permissions are now both missing and the
    // full-text section follows the bindings directly.
    a->SetPermissionsUnavailable(com::WordTrue);
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()), structure + withLanguages));

    // The last call switches to 'deactivate'; the calls that create the index and add its columns
    // are unchanged.
    fullText->SetActive(com::WordFalse);
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()),
                         structure + fullTextIndex.arg(QStringLiteral(", 1033"), QStringLiteral(", 0, N'Ext'"),
                                                       QStringLiteral("deactivate"))));

    // Without catalog no full-text index; without anything else the
    // statement alone, untrailed.
    fullText->SetCatalog(QString());
    t->Indexes()->Clear();
    t->ForeignKeys()->Clear();
    // The rule on c1 would otherwise keep the "Rules & Defaults" section alive.
    setOption("IgnoreBindings", true);
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()),
                         QStringLiteral("-- Table Structure\r\nCREATE TABLE [dbo].[T] (\r\n   [c1] [int] NOT NULL\r\n)"
                                        "\r\nGO")));
}

TEST_F(Display2005Test, NamesHoldingBracketsAndQuotes)
{
    // Two ways of escaping meet here. Within brackets a closing bracket is doubled, and within a
    // quoted argument the quote is: the owner o'w is [o'w] in CREATE TABLE but [o''w] inside the
    // procedure calls.
    const auto t = table(a.get(), QStringLiteral("a]b"));
    t->SetOwner("o'w");
    const auto c = col(t.get(), "x]y", "int", "4");
    // The binding is built from owner and name, not from this text: the expected call has [v]]'']
    // from the name where this value has [v].
    c->SetDefaultValue("[d].[v]");
    c->SetDefaultOwner("d");
    c->SetDefaultName("v]'");
    const auto fullText = t->FullTextIndex();
    // Catalog, unique index, column and type column are passed as plain names without brackets, so
    // P]K stays as it is and just the quotes are doubled.
    fullText->SetCatalog("c]'");
    fullText->SetUniqueIndex("P]K");
    fullTextColumn(t.get(), QStringLiteral("x]y"), 1033)->SetTypeCol("t'c");
    EXPECT_TRUE(sameText(tableText(display2005.get(), t.get()),
                         QStringLiteral("-- Table Structure\r\n"
                                        "CREATE TABLE [o'w].[a]]b] (\r\n"
                                        "   [x]]y] [int] NOT NULL\r\n"
                                        ")\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Rules & Defaults\r\n"
                                        "sp_bindefault N'[d].[v]]'']', N'[o''w].[a]]b].[x]]y]', futureonly\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Full-Text Indexes\r\n"
                                        "sp_fulltext_table N'[o''w].[a]]b]', 'create', N'c]''', N'P]K'\r\n"
                                        "GO\r\n"
                                        "sp_fulltext_column N'[o''w].[a]]b]', N'x]y', 'add', 1033, N't''c'\r\n"
                                        "GO\r\n"
                                        "sp_fulltext_table N'[o''w].[a]]b]', 'deactivate'\r\n"
                                        "GO")));
}

TEST_F(Display2005Test, AFailureKeepsTheUntrimmedTextAndTheColumnOrder)
{
    const auto t = tableFailingOnDefault();
    // Sorting by name changes the order in the text, which must then be undone on the table even
    // though the call fails.
    setSortColsBy(1);
    QString text;
    EXPECT_FALSE(display2005->DisplayTableDefintion(t.get(), a.get(), text));
    // The table's own list still starts with b, while the text below has a before b.
    EXPECT_EQ(entryAs<IColumn>(t->Columns().get(), 0, "column")->ColName(), QStringLiteral("b"));
    // The structure was complete when the default could not be read. The line break after GO is
    // still there; a successful call would have trimmed it.
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Table Structure\r\n"
                                              "CREATE TABLE [dbo].[T] (\r\n"
                                              "   [a] [int] NOT NULL,\r\n"
                                              "   [b] [int] NOT NULL\r\n"
                                              ")\r\n"
                                              "GO\r\n")));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in TSQL2005Display.DisplayTableDefintion: cannot read DefaultValue, 0)"});
}

// ---- object texts ------------------------------------------------------------------------

TEST_F(Display2005Test, ObjectTexts)
{
    const auto role = made<IRole>(otRole, "r'1", "");
    role->SetDefinition("CREATE ROLE [r'1]");
    // The members are held in one text, one to a line, and each line becomes a sp_addrolemember
    // call with its own GO.
    role->SetUsers("a\r\nb");
    EXPECT_TRUE(sameText(objectText(display2005.get(), role.get(), otRole),
                         QStringLiteral("-- Role\r\nCREATE ROLE [r'1]\r\nsp_addrolemember N'r''1', N'a'\r\nGO\r\n"
                                        "sp_addrolemember N'r''1', N'b'\r\nGO")));

    // An indexed view cut at SetPos, no character lost.
    const auto view = made<ISQLView>(otView, "V");
    view->SetDefinition("CREATE VIEW V WITH SCHEMABINDING AS SELECT c1 FROM dbo.T\r\nGO\r\nSET X ON");
    // The search from position 10 finds the S of SCHEMABINDING at 19. The 19 characters before it,
    // up to the blank after WITH, come first, then the index section, then the rest from that S
    // on. The cut is deliberately inside the statement, so a lost or doubled character would show.
    view->SetSetPos(int(view->Definition().indexOf(u'S', 10)));
    // The helper builds an index on a table, so a scratch table in schema B serves as its maker.
    // The statement nevertheless names [dbo].[V], the view that the index is added to.
    const auto i = lockingIndex(table(b.get(), QStringLiteral("Scratch")).get(), QStringLiteral("IX_V"), itIndex);
    i->SetIsUnique(com::WordTrue);
    i->SetIsClustered(com::WordTrue);
    add(view->Indexes().get(), i.get());
    // The view has a catalog, but its 2005 text must show no full-text section.
    view->FullTextIndex()->SetCatalog("ftc");
    EXPECT_TRUE(sameText(objectText(display2005.get(), view.get(), otView),
                         QStringLiteral("-- View\r\n"
                                        "CREATE VIEW V WITH \r\n"
                                        "\r\n"
                                        "-- Indexes\r\n"
                                        "CREATE UNIQUE CLUSTERED INDEX [IX_V] ON [dbo].[V] ([c1])\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "SCHEMABINDING AS SELECT c1 FROM dbo.T\r\n"
                                        "GO\r\n"
                                        "SET X ON")));

    // Disabled triggers: a DML trigger on its table, a database trigger.
    const auto trigger = made<ITrigger>(otTrigger, "tr");
    // The table's owner goes into the ON clause and has its bracket doubled; the trigger itself
    // keeps its own owner, dbo.
    trigger->SetOwnerOwner("sa]les");
    trigger->SetOwnerName("T");
    trigger->SetTriggerOwner(toTable);
    trigger->SetDefinition("CREATE TRIGGER tr ON T FOR INSERT AS PRINT 1\r\nGO\r\n");
    // A position at the very end of the definition puts the DISABLE statement after the whole
    // text.
    trigger->SetSetPos(int(trigger->Definition().size()));
    trigger->SetEnabled(com::WordFalse);
    EXPECT_TRUE(sameText(objectText(display2005.get(), trigger.get(), otTrigger),
                         QStringLiteral("-- Trigger\r\nCREATE TRIGGER tr ON T FOR INSERT AS PRINT 1\r\nGO\r\n\r\n"
                                        "DISABLE TRIGGER [dbo].[tr] ON [sa]]les].[T]\r\nGO")));
    const auto ddl = made<ITrigger>(otDDLTrigger, "ddl", "");
    // A database trigger has no table, so the clause reads ON DATABASE, and with an empty owner
    // the name stands alone as [ddl].
    ddl->SetTriggerOwner(toDB);
    ddl->SetDefinition("CREATE TRIGGER ddl ON DATABASE FOR CREATE_TABLE AS PRINT 1");
    // Position 0 is the other extreme: the statement comes before the definition. The enabled flag
    // is not set on this trigger, and it counts as disabled.
    ddl->SetSetPos(0);
    EXPECT_TRUE(sameText(objectText(display2005.get(), ddl.get(), otDDLTrigger),
                         QStringLiteral("-- DDL Trigger\r\nDISABLE TRIGGER [ddl] ON DATABASE\r\nGO\r\n"
                                        "CREATE TRIGGER ddl ON DATABASE FOR CREATE_TABLE AS PRINT 1")));

    // The owner change names the kind's class.
    const auto type = made<IBaseDefinition>(otUDT, "ty", "s]1");
    type->SetDefinition("CREATE TYPE [s]]1].[ty] FROM int");
    // A principal adds the authorization section. The type's kind supplies the class in "Type::",
    // and the bracket in the owner s]1 is doubled.
    type->SetPrincipal("bob");
    EXPECT_TRUE(sameText(objectText(display2005.get(), type.get(), otUDT),
                         QStringLiteral("-- User Defined Data Type\r\nCREATE TYPE [s]]1].[ty] FROM int\r\n\r\n"
                                        "-- Alter Authorization\r\nALTER AUTHORIZATION ON Type::[s]]1].[ty] TO [bob]"
                                        "\r\nGO")));
    // One check at the end covers all the texts above, because nothing has cleared the log in
    // between.
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Display2005Test, CatalogsDiagramsAndDatabaseProperties)
{
    // The accent setting is left untouched and is written as OFF.
    const auto catalog = made<ICatalog>(otCatalog, "c1", "");
    QString text;
    EXPECT_TRUE(display2005->DisplayCatalogDefinition(catalog.get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Full-Text Catalog\r\nCREATE FULLTEXT CATALOG [c1]\r\n"
                                              "WITH ACCENT_SENSITIVITY = OFF\r\nGO")));

    const auto diagram = made<IDiagram>(otDiagram, "d", "");
    diagram->SetVersion("1");
    // The value is cut to 256 characters with its "0x", so 254 letters remain, as on the 2008
    // display.
    diagram->SetDSRefData(QString(300, u'A'));
    const auto rows = newList();
    EXPECT_TRUE(display2005->DisplayDiagramProperties(diagram.get(), rows.get()));
    const auto items = itemsOf<IDiagramItem>(rows.get());
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0]->PropName() + u'=' + items[0]->PropValue(), QStringLiteral("Version=1"));
    EXPECT_EQ(items[3]->PropValue(), QStringLiteral("0x") + QString(254, u'A'));
    // The list already holds six rows. Six again, and not twelve, shows that it is emptied before
    // the blank rows go in.
    EXPECT_TRUE(display2005->DisplayDiagramProperties(nullptr, rows.get()));
    ASSERT_EQ(rows->Count(), 6);
    EXPECT_TRUE(itemsOf<IDiagramItem>(rows.get())[5]->PropName().isEmpty());

    // The text still holds the catalog's definition and must be replaced, not extended. Without
    // properties the heading remains, with its line break.
    EXPECT_TRUE(display2005->DisplayDatabaseProperties(a->Properties().get(), text));
    EXPECT_EQ(text, QStringLiteral("-- Database Properties\r\n"));
    EXPECT_TRUE(events->calls().isEmpty());
    // A missing diagram is accepted, a missing list is not. The log was found empty just before,
    // so the message must come from this call.
    EXPECT_FALSE(display2005->DisplayDiagramProperties(nullptr, nullptr));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in TSQL2005Display.DisplayDiagramProperties: List not assigned, 0)"});
}

// ---- the 2005 schema list and detail rows --------------------------------------------------

TEST_F(Display2005Test, SchemaListFailuresAndARefusedList)
{
    const auto list = newList();
    table(a.get(), QStringLiteral("T"));
    // A null entry makes the synonym section fail. The message names the section and the entry's
    // index.
    add(a->Synonyms().get(), nullptr);
    EXPECT_FALSE(display2005->DisplaySchema(a.get(), list.get(), false));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in DisplaySchema - Synonyms: Entry 0 of the list is not a Synonym, 0)"});
    // The tables come before the synonyms, so the row for T was already added, and it stays.
    EXPECT_EQ(rowsOf(list.get(), schemaRow), QStringList{"0|T|dbo|0|DB A.dbo.T"});

    // A list that refuses to be emptied: nothing added, nothing reported.
    events->clearLog();
    const auto refusing = com::makeObject<RefusingList>();
    EXPECT_FALSE(display2005->DisplaySchema(a.get(), refusing.get(), false));
    EXPECT_EQ(refusing->added, 0);
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(Display2005Test, DetailRows)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // Shows the 2005 size rule: -1 is written as max here, while the next column keeps its number
    // 50.
    col(t.get(), "n", "nvarchar", "-1", true)->SetCollation("Latin1");
    col(t.get(), "v", "varbinary", "50");
    const auto computed = col(t.get(), "c", "int");
    computed->SetComputed(com::WordTrue);
    computed->SetComputedValue("([v]+(1))");
    // The owner qualifies the type, and the size 20 is not shown for a user-defined type.
    col(t.get(), "u", "Phone", "20")->SetUDTOwner("s");
    // The list writes the size of an int when one is set, as "int (4)", whereas the table text has
    // plain [int].
    const auto id = col(t.get(), "id", "int", "4");
    id->SetIdentity(com::WordTrue);
    id->SetIdentitySettings("(1, 1)");
    id->SetGUIDCol(com::WordTrue);
    const auto columns = newList();
    ASSERT_TRUE(display2005->DisplayColumns(t.get(), columns.get()));
    EXPECT_EQ(rowsOf(columns.get(), columnRow),
              QStringList({"n|nvarchar (max)|||Collation: Latin1|1|1", "v|varbinary (50)||||0|2",
                           "c|AS ([v]+(1))||||0|3", "u|s.Phone||||0|4",
                           "id|int (4)|||Identity (1, 1); ROWGUIDCOL|0|5"}));

    // The key refers to its own table, so T appears as the referenced table as well.
    const auto key = foreignKey(t.get(), QStringLiteral("FK"), t.get());
    key->SetDeleteAction(1);
    const auto keys = newList();
    ASSERT_TRUE(display2005->DisplayForeignKeys(t.get(), keys.get()));
    EXPECT_EQ(rowsOf(keys.get(), foreignKeyRow), QStringList{"BFK|FK|[c1]|T|[id]|WITH DELETE CASCADE"});
    // An action text that is no integer.
    const auto standIn = com::makeObject<ForeignKeyStandIn>(key.get());
    standIn->overrideText = [](const QString &ID) {
        return ID == QLatin1StringView("UpdateAction") ? QStringLiteral("x") : QString();
    };
    t->ForeignKeys()->Clear();
    add(t->ForeignKeys().get(), standIn.get());
    EXPECT_FALSE(display2005->DisplayForeignKeys(t.get(), keys.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in DisplayForeignKeys: 'x' is not a valid integer value, 0)"});

    const auto fullText = newList();
    ASSERT_TRUE(display2005->DisplayFullTextColumns(t.get(), fullText.get()));
    // The table has no full-text columns, and that is a success with an empty list.
    EXPECT_EQ(fullText->Count(), 0);
}

// ---- the SQL Server 2000 class -------------------------------------------------------------

TEST_F(Display2005Test, TheSql2000ClassWritesTheSql2005Texts)
{
    // Marks the schema as SQL Server 2000. Both displays then read this same schema, so any
    // difference would come from the display classes.
    a->SetServerVersion(sv8);
    const auto t = table(a.get(), QStringLiteral("T"));
    col(t.get(), "c1", "int", "4");
    t->SetFileGroup("FG");
    t->SetTextFileGroup("TX");
    const auto check = constraint(t.get(), QStringLiteral("CK"), ctCheck, QStringLiteral("([c1]>(0))"));
    check->SetDisabled(com::WordTrue);
    const auto fullText = t->FullTextIndex();
    fullText->SetCatalog("ftc");
    fullText->SetUniqueIndex("PK_T");
    const QString text = tableText(display2000.get(), t.get());
    // Equal texts could both be wrong, so the storage clause is checked against a literal next.
    EXPECT_TRUE(sameText(text, tableText(display2005.get(), t.get())));
    EXPECT_TRUE(text.contains(QStringLiteral(") ON [FG] TEXTIMAGE_ON [TX]\r\n")));

    const auto list2000 = newList();
    const auto list2005 = newList();
    ASSERT_TRUE(display2000->DisplaySchema(a.get(), list2000.get(), false));
    ASSERT_TRUE(display2005->DisplaySchema(a.get(), list2005.get(), false));
    EXPECT_EQ(rowsOf(list2000.get(), schemaRow), rowsOf(list2005.get(), schemaRow));
    // Fixes the content once, since two empty lists would also be equal.
    EXPECT_EQ(rowsOf(list2000.get(), schemaRow), QStringList{"0|T|dbo|0|DB A.dbo.T"});

    QString failed;
    // The message names TSQL2005Display although the call goes to the 2000 class, whose
    // definitions come from the same code.
    EXPECT_FALSE(display2000->DisplayDefinition(nullptr, otView, failed));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in TSQL2005Display.DisplayDefinition: Object not assigned, 0)"});
}

// A SQL Server 2000 schema or snapshot holds a permission's action as the
// server's number, without a name: the definition pane, the permission
// grids of one and of two databases and the HTML reports show the name the
// scripters write; a number without a name stays as it is.
TEST_F(Display2005Test, Sql2000ActionNumbersAreShownByName)
{
    struct Case
    {
        int action;
        const char *shown;
    };
    // The last number has no name, so 999 must be shown as itself.
    const Case cases[] = {{193, "SELECT"},     {195, "INSERT"},  {196, "DELETE"}, {197, "UPDATE"},
                          {26, "REFERENCES"},  {224, "EXECUTE"}, {999, "999"}};
    a->SetServerVersion(sv8);
    b->SetServerVersion(sv8);
    // The three lists are filled together with the permissions, so each output is checked against
    // the same cases.
    QStringList statements, gridRows, compareRows;
    ComPtr<ISQLTable> t;
    for (ISQLSchema *side : {a.get(), b.get()}) {
        // This local variable hides the fixture's helper made() inside the loop.
        const auto made = table(side, QStringLiteral("T"));
        col(made.get(), "c1", "int", "4");
        // T in schema B gets its column but no permissions, so the comparison sees each grant on
        // side A alone.
        if (side == b.get())
            continue;
        t = made;
        for (const Case &c : cases) {
            // A user for each action, such as u193, keeps the grants apart; with one user a wrong
            // name could pass for that of another case.
            const QString user = QStringLiteral("u%1").arg(c.action);
            // The empty name is the point: the display has just the number to go by.
            permission(t.get(), user, c.action, QString());
            statements << QStringLiteral("GRANT %1 ON OBJECT::[dbo].[T] TO [%2]").arg(QLatin1StringView(c.shown), user);
            gridRows << QStringLiteral("%1|205|%2|").arg(QLatin1StringView(c.shown), user);
            compareRows << QStringLiteral("%1|205|%2|").arg(QLatin1StringView(c.shown), user);
        }
    }

    // The definition pane of one database.
    const QString text = tableText(display2000.get(), t.get());
    // The last statement of a text has no line break after it, so it is looked for at the end
    // instead.
    for (const QString &statement : statements)
        EXPECT_TRUE(text.contains(statement + QStringLiteral("\r\n")) || text.endsWith(statement))
            << statement.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("GRANT 193"))) << text.toStdString();

    // The permission grid of one database.
    const auto grid = newList();
    ASSERT_TRUE(display2000->DisplayPermissions(t.get(), grid.get()));
    // The one-database grid keeps the order in which the permissions were made, so no sorting is
    // needed here.
    EXPECT_EQ(rowsOf(grid.get(), permissionRow), gridRows);

    // The structure HTML report of the database.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto items = newList();
    ASSERT_TRUE(display2000->DisplaySchema(a.get(), items.get(), true));
    // Marks each row as selected before the report is written from the list.
    for (const auto &item : itemsOf<ISchemaItem>(items.get()))
        item->SetSelected(com::WordTrue);
    const QString structurePage = dir.filePath(QStringLiteral("structure.html"));
    ASSERT_TRUE(display2000->SaveHTMLReport(a.get(), items.get(), structurePage, false))
        << events->callTexts().join(u' ').toStdString();
    // Reads a page in either encoding. The bytes FF FE mark UTF-16: they are skipped and the rest
    // is taken two bytes to a character, so 10 bytes give (10 - 2) / 2 = 4. This relies on a
    // little-endian machine. Without the mark the bytes are read as Latin-1.
    const auto pageText = [](const QString &Path) {
        QFile f(Path);
        // A page that cannot be opened gives a null string, so the checks for its statements fail
        // instead of passing unseen.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = f.readAll();
        return bytes.startsWith("\xFF\xFE")
                   ? QString(reinterpret_cast<const QChar *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                   : QString::fromLatin1(bytes);
    };
    const QString structure = pageText(structurePage);
    // Each statement must fill a table cell by itself, so a raw number or extra text in the cell
    // is noticed.
    for (const QString &statement : statements)
        EXPECT_TRUE(structure.contains(QStringLiteral("<td>") + statement + QStringLiteral("</td>")))
            << statement.toStdString();

    // The comparison: the permission grid of two databases and the
    // comparison HTML report.
    ASSERT_TRUE(compareSchemas());
    const ComPtr<TSQLCompareDisplay> compare2000 = com::makeObject<TSQLCompareDisplay>();
    // Both schemas are SQL Server 2000 ones, so the same display serves side A and side B.
    compare2000->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display2000.get(), display2000.get());
    const auto listA = newList();
    const auto listB = newList();
    ASSERT_TRUE(compare2000->DisplayPermissions(tablePair(QStringLiteral("T")).get(), listA.get(), listB.get()));
    // (the side-by-side rows come in the grantees' order)
    QStringList shownA = rowsOf(listA.get(), permissionRow);
    shownA.sort();
    // The expected rows were collected in the order of the cases, so both lists are sorted and the
    // check is about content alone.
    compareRows.sort();
    EXPECT_EQ(shownA, compareRows);

    const auto results = newList();
    ASSERT_TRUE(compare2000->DisplaySchemaCompare(results.get(), true));
    // The comparison report is written from a list too, so its rows are selected in the same way.
    for (const auto &item : itemsOf<ICompareItem>(results.get()))
        item->SetSelected(com::WordTrue);
    const QString comparisonPage = dir.filePath(QStringLiteral("comparison.html"));
    ASSERT_TRUE(compare2000->SaveHTMLReport(results.get(), comparisonPage, QString(), false))
        << events->callTexts().join(u' ').toStdString();
    const QString comparison = pageText(comparisonPage);
    // The grants exist on side A alone and are therefore expected inside the markup for changed
    // lines.
    for (const QString &statement : statements)
        EXPECT_TRUE(comparison.contains(QStringLiteral("<font class=\"modified\">") + statement))
            << statement.toStdString();
    // A check for the names would still pass if the number were written somewhere as well; this
    // one would not.
    EXPECT_FALSE(comparison.contains(QStringLiteral("GRANT 193"))) << comparison.toStdString();
}

} // namespace
} // namespace tamzo::display::testing
