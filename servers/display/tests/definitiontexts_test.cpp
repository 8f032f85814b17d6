// The definition texts of the 2008 display as whole texts compared byte
// for byte: tables (every column form, the FILESTREAM key, compression,
// change tracking, lock escalation, the sections and the schema's two
// flags, the column order by name), the other objects (role members,
// indexed views and disabled triggers cut in where the closing SET
// batches begin, the owner change by kind, properties, permissions, a
// view's full-text index), catalogs, the database's properties and
// diagrams; failures reported with each operation's prefix.

#include "definitionfixture.h"

namespace tamzo::display::testing {
namespace {

// Whether every line break of Text is a CR LF pair.
bool onlyCrLf(const QString &Text)
{
    // Scans in both directions, since a missing partner can be on either side: a CR needs an LF
    // after it and an LF needs a CR before it. "a\r\nb" passes, while "a\nb", "a\r" and "\n\r"
    // fail. An empty text passes, as there is nothing to pair.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // The size test stands first so that a CR in the last position fails without at() being
        // asked for the character beyond the end.
        if (Text.at(i) == u'\r' && (i + 1 == Text.size() || Text.at(i + 1) != u'\n'))
            return false;
        // Here too the position test comes first: an LF at index 0 fails before index -1 could be
        // read.
        if (Text.at(i) == u'\n' && (i == 0 || Text.at(i - 1) != u'\r'))
            return false;
    }
    return true;
}

// Adds two helpers to the fixture, so that a text fetched through them is also checked for a
// successful call and for its line breaks. The comparison with the expected text is left to each
// test.
class DefinitionTextTest : public DefinitionTest
{
protected:
    // The table's text through the display; the events object hears
    // nothing.
    QString tableText(ITable *T)
    {
        QString text;
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot stand
        // in a function returning QString. When the call fails, the calls recorded by the events
        // object are printed with the failure, so the reported error is visible.
        EXPECT_TRUE(display->DisplayTableDefintion(T, a.get(), text)) << events->callTexts().join(' ').toStdString();
        EXPECT_TRUE(onlyCrLf(text));
        // A table's text must stop after its last GO without a line break. That is why the
        // expected table texts below end in "GO" and not in "GO\r\n".
        EXPECT_FALSE(text.endsWith(u'\n'));
        return text;
    }
    // Object is passed with its kind, which the tests vary to get the different headings. Unlike
    // tableText, this does not check how the text ends; the expected text of each test settles
    // that.
    QString objectText(IBaseObject *Object, int Kind)
    {
        QString text;
        EXPECT_TRUE(display->DisplayDefinition(Object, Kind, text)) << events->callTexts().join(' ').toStdString();
        EXPECT_TRUE(onlyCrLf(text));
        return text;
    }

};

// ---- tables ------------------------------------------------------------------------------

TEST_F(DefinitionTextTest, ATableWithoutColumns)
{
    // Nothing but the name is given, so the brackets stay on their own lines with no column
    // between them and no ON clause follows.
    const auto t = table(a.get(), QStringLiteral("T"));
    EXPECT_TRUE(sameText(tableText(t.get()), QStringLiteral("-- Table Structure\r\nCREATE TABLE [dbo].[T] (\r\n)\r\nGO")));
}

TEST_F(DefinitionTextTest, EveryColumnForm)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // Supplies the columns expected before Tag, from Id to Page. The columns added below must
    // follow it, since they are expected in the order in which they were added.
    addColumnForms(t.get());
    col(t.get(), "Tag", "varchar", "10", true)->SetIsSparse(com::WordTrue);
    // The last argument is written in brackets only for types that take it: datetime2 gives (3),
    // while the "4" of the int and the "16" of the uniqueidentifier do not appear in the text.
    col(t.get(), "At", "datetime2", "3");
    col(t.get(), "Plain", "int", "4");
    // This default has a name but no owner, and it is expected inside the column's line as
    // CONSTRAINT [DF_G] DEFAULT (newid()). Compare it with the default of Code below.
    const auto guid = col(t.get(), "Guid", "uniqueidentifier", "16");
    guid->SetGUIDCol(com::WordTrue);
    guid->SetDefaultName("DF_G");
    guid->SetDefaultValue("(newid())");
    // A default with an owner is a bound object: the column's line shows no DEFAULT, and an
    // sp_bindefault batch follows under Rules & Defaults. The rule is bound in the same way, after
    // the default.
    const auto code = col(t.get(), "Code", "char", "5");
    code->SetDefaultValue("[dbo].[Def'Zero]");
    code->SetDefaultOwner("dbo");
    code->SetDefaultName("Def'Zero");
    code->SetRuleOwner("dbo");
    code->SetRuleName("r1");
    // For a computed column the data type is left out, so "decimal" and "18, 2" must not show up;
    // the expression takes their place. PERSISTED is followed by NOT NULL because the column is
    // not nullable.
    const auto total = col(t.get(), "Total", "decimal", "18, 2");
    total->SetComputed(com::WordTrue);
    total->SetComputedValue("([Price]*(2))");
    total->SetPersisted(com::WordTrue);
    // A column set has a fixed form: XML without brackets, and no NULL at the end although the
    // column is added as nullable. Being the last column, it also shows that no comma is left
    // before the closing bracket.
    col(t.get(), "Extra", "xml", "-1", true)->SetIsColumnSet(com::WordTrue);

    // The text is used twice, with %1 standing where NOT FOR REPLICATION may come. The argument
    // brings its own leading space, so an empty one leaves "IDENTITY (1, 1) NOT NULL" with a
    // single space.
    const QString columns = QStringLiteral(
        "-- Table Structure\r\n"
        "CREATE TABLE [dbo].[T] (\r\n"
        "   [Id] [int] IDENTITY (1, 1)%1 NOT NULL,\r\n"
        "   [Phone] [dbo].[Phone] NULL,\r\n"
        "   [Notes] [nvarchar] (max) COLLATE Latin1_General_CI_AS NULL,\r\n"
        "   [Price] [decimal] (18, 2) NOT NULL CONSTRAINT [DF_T_Price] DEFAULT ((0)),\r\n"
        "   [Doc] [xml] (CONTENT [dbo].[Sch]]ema]) NULL,\r\n"
        "   [Page] [xml] (DOCUMENT [dbo].[Sch]]ema]) NULL,\r\n"
        "   [Tag] [varchar] (10) SPARSE NULL,\r\n"
        "   [At] [datetime2] (3) NOT NULL,\r\n"
        "   [Plain] [int] NOT NULL,\r\n"
        "   [Guid] [uniqueidentifier] ROWGUIDCOL NOT NULL CONSTRAINT [DF_G] DEFAULT (newid()),\r\n"
        "   [Code] [char] (5) NOT NULL,\r\n"
        "   [Total] as ([Price]*(2)) PERSISTED NOT NULL,\r\n"
        "   [Extra] XML COLUMN_SET FOR ALL_SPARSE_COLUMNS\r\n"
        ")\r\n"
        "GO");
    // The names in the bindings are string literals around bracketed names, so the quote of
    // Def'Zero is doubled there. Each binding is a batch of its own, closed by GO.
    EXPECT_TRUE(sameText(tableText(t.get()), columns.arg(QStringLiteral(" NOT FOR REPLICATION")) +
                                                 QStringLiteral("\r\n"
                                                                "\r\n"
                                                                "-- Rules & Defaults\r\n"
                                                                "sp_bindefault N'[dbo].[Def''Zero]', N'[dbo].[T].[Code]', "
                                                                "futureonly\r\n"
                                                                "GO\r\n"
                                                                "sp_bindrule N'[dbo].[r1]', N'[dbo].[T].[Code]', "
                                                                "futureonly\r\n"
                                                                "GO")));
    // Set only after the first comparison, because options stay on for the rest of the test. The
    // second text loses the replication clause, and the whole Rules & Defaults section goes with
    // its heading.
    setOption("IgnoreReplicationSettings", true);
    setOption("IgnoreBindings", true);
    EXPECT_TRUE(sameText(tableText(t.get()), columns.arg(QString())));
}

TEST_F(DefinitionTextTest, TheFilestreamKey)
{
    // Builds the same table twice, differing only in the column of the unique key: c1, the
    // row-guid column, when Qualifying, otherwise Size. The clearing at the start keeps the
    // earlier table T from standing beside the new one.
    const auto build = [&](bool Qualifying) {
        a->Clear();
        const auto t = table(a.get(), QStringLiteral("T"));
        t->SetFileGroup("PRIMARY");
        t->SetFilestream("FS");
        // The name must stay c1, since the key made by uniqueConstraint is on a column of that
        // name, as the expected UNIQUE NONCLUSTERED ([c1]) shows.
        col(t.get(), "c1", "uniqueidentifier", "16")->SetGUIDCol(com::WordTrue);
        col(t.get(), "Doc", "varbinary", "-1", true)->SetIsFilestream(com::WordTrue);
        col(t.get(), "Size", "int", "4", true);
        // Not unique, then unique on the row-guid column (or not on it).
        constraint(t.get(), QStringLiteral("CK"), ctCheck, QStringLiteral("([Size]>(0))"));
        // Added after the check constraint, so that in the second text it is expected after CK.
        // There its name UQ_T appears; within CREATE TABLE the key is written without a name.
        const auto key = uniqueConstraint(t.get(), QStringLiteral("UQ_T"));
        if (!Qualifying)
            com::queryAs<IConstraintCol>(entryAs<com::IDispatch>(key->Columns().get(), 0, "key column").get())
                ->SetColName(QStringLiteral("Size"));
        // These four settings appear in full wherever the key is written. The two spaces before
        // PAD_INDEX belong to the expected text, which is compared byte for byte.
        key->SetFillFactor(90);
        key->SetPadIndex(com::WordTrue);
        key->SetNoRecompute(com::WordTrue);
        key->SetConstraintGroup("PRIMARY");
        return t;
    };
    // Ends with a comma after Size, the last column, and both forms of the table are built on it.
    const QString head = QStringLiteral(
        "-- Table Structure\r\n"
        "CREATE TABLE [dbo].[T] (\r\n"
        "   [c1] [uniqueidentifier] ROWGUIDCOL NOT NULL,\r\n"
        "   [Doc] [varbinary] (max) FILESTREAM NULL,\r\n"
        "   [Size] [int] NULL,\r\n");
    const QString check = QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([Size]>(0))\r\nGO");
    // The qualifying key moves into CREATE TABLE, as the row-guid column needs a unique key when a
    // FILESTREAM column is created. It must then not be repeated below, so Indexes & Constraints
    // holds only the check.
    EXPECT_TRUE(sameText(tableText(build(true).get()),
                         head +
                             QStringLiteral("   UNIQUE NONCLUSTERED ([c1]) WITH (FILLFACTOR = 90,  PAD_INDEX = ON, "
                                            "STATISTICS_NORECOMPUTE = ON) ON [PRIMARY]\r\n"
                                            ") ON [PRIMARY] FILESTREAM_ON [FS]\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "-- Indexes & Constraints\r\n") +
                             check));
    // No qualifying key: the last column keeps its comma, the key stands
    // with the other constraints.
    EXPECT_TRUE(sameText(tableText(build(false).get()),
                         head +
                             QStringLiteral(") ON [PRIMARY] FILESTREAM_ON [FS]\r\n"
                                            "GO\r\n"
                                            "\r\n"
                                            "-- Indexes & Constraints\r\n") +
                             check +
                             QStringLiteral("\r\nALTER TABLE [dbo].[T] ADD CONSTRAINT [UQ_T] UNIQUE NONCLUSTERED "
                                            "([Size]) WITH (FILLFACTOR = 90,  PAD_INDEX = ON, "
                                            "STATISTICS_NORECOMPUTE = ON) ON [PRIMARY]\r\nGO")));
    // File groups ignored: no ON and no FILESTREAM_ON anywhere.
    setOption("IgnoreFileGroups", true);
    // Takes away FILLFACTOR and PAD_INDEX together. What remains is "WITH ( STATISTICS_NORECOMPUTE
    // = ON)", with the space after the bracket.
    setOption("IgnoreFillFactors", true);
    // The key stays inside CREATE TABLE even though FILESTREAM_ON is gone, because the column
    // itself is still written as FILESTREAM in head.
    EXPECT_TRUE(sameText(tableText(build(true).get()),
                         head + QStringLiteral("   UNIQUE NONCLUSTERED ([c1]) WITH ( STATISTICS_NORECOMPUTE = ON)\r\n"
                                               ")\r\n"
                                               "GO\r\n"
                                               "\r\n"
                                               "-- Indexes & Constraints\r\n") +
                             check));
}

TEST_F(DefinitionTextTest, CompressionChangeTrackingAndLockEscalation)
{
    // Each row describes one table with the single column c1. The features are tried one at a
    // time, each also with its ignoring option, and the last row puts all three together to fix
    // their order: compression, change tracking, lock escalation.
    const struct
    {
        const char *name;
        // An empty list gives no WITH clause, and a single partition is written without its
        // number. From two on the numbers are listed, even when both are alike. With 1 and 4 on
        // PAGE, 2 on ROW and 3 on NONE, the groups come as NONE (3), ROW (2), PAGE (1, 4): ordered
        // by compression, not by partition number.
        QList<std::pair<int, int>> partitions; // number, compression
        bool trackChanges;
        // Matters only with trackChanges: it chooses between TRACK_COLUMNS_UPDATED = ON and OFF,
        // and does not decide whether the statement is written.
        bool trackColumns;
        // With leNotSet no SET (LOCK_ESCALATION ...) statement is expected; the other three values
        // each give one.
        int lockEscalation;
        const char *ignored; // an option set on
        // Only what follows the closing bracket of CREATE TABLE and its line break. It therefore
        // begins with WITH when there is compression to write, and otherwise with GO.
        const char *expected;
    } rows[] = {
        {"one partition, uncompressed", {{1, dcNone}}, false, false, leNotSet, nullptr,
         "WITH (DATA_COMPRESSION = NONE)\r\nGO"},
        {"one partition of page compression", {{1, dcPage}}, false, false, leNotSet, nullptr,
         "WITH (DATA_COMPRESSION = PAGE)\r\nGO"},
        {"two partitions, both uncompressed", {{1, dcNone}, {2, dcNone}}, false, false, leNotSet, nullptr,
         "WITH (DATA_COMPRESSION = NONE ON PARTITIONS(1, 2))\r\nGO"},
        {"several partitions", {{1, dcPage}, {2, dcRow}, {3, dcNone}, {4, dcPage}}, false, false, leNotSet, nullptr,
         "WITH (DATA_COMPRESSION = NONE ON PARTITIONS(3), DATA_COMPRESSION = ROW ON PARTITIONS(2), "
         "DATA_COMPRESSION = PAGE ON PARTITIONS(1, 4))\r\nGO"},
        {"compression ignored", {{1, dcRow}}, false, false, leNotSet, "IgnoreDataCompression", "GO"},
        {"change tracking with its columns", {}, true, true, leNotSet, nullptr,
         "GO\r\n\r\nALTER TABLE [dbo].[T] ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = ON)\r\nGO"},
        {"change tracking without its columns", {}, true, false, leNotSet, nullptr,
         "GO\r\n\r\nALTER TABLE [dbo].[T] ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = OFF)\r\nGO"},
        {"change tracking ignored", {}, true, true, leNotSet, "IgnoreChangeTracking", "GO"},
        {"lock escalation TABLE", {}, false, false, leTable, nullptr,
         "GO\r\n\r\nALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = TABLE)\r\nGO"},
        {"lock escalation DISABLE", {}, false, false, leDisable, nullptr,
         "GO\r\n\r\nALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = DISABLE)\r\nGO"},
        {"lock escalation AUTO", {}, false, false, leAuto, nullptr,
         "GO\r\n\r\nALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = AUTO)\r\nGO"},
        {"lock escalation ignored", {}, false, false, leAuto, "IgnoreLockEscalation", "GO"},
        {"all three", {{1, dcRow}}, true, false, leTable, nullptr,
         "WITH (DATA_COMPRESSION = ROW)\r\nGO\r\n\r\n"
         "ALTER TABLE [dbo].[T] ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = OFF)\r\nGO\r\n\r\n"
         "ALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = TABLE)\r\nGO"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        a->Clear();
        // An option set by an earlier row would otherwise hide the clause that a later row
        // expects. "change tracking with its columns", for one, comes right after the row that
        // ignores compression.
        clearTableOptions();
        // A null name means that the row runs with the cleared options.
        if (r.ignored)
            setOption(r.ignored, true);
        const auto t = table(a.get(), QStringLiteral("T"));
        col(t.get(), "c1", "int", "4");
        for (const auto &[number, compression] : r.partitions)
            partition(t.get(), number, compression);
        // The setters take COM's word-sized booleans, so the plain bool of the row is turned into
        // one of the two constants.
        t->SetTrackChanges(r.trackChanges ? com::WordTrue : com::WordFalse);
        t->SetTrackColumnChanges(r.trackColumns ? com::WordTrue : com::WordFalse);
        t->SetLockEscalation(r.lockEscalation);
        EXPECT_TRUE(sameText(tableText(t.get()),
                             QStringLiteral("-- Table Structure\r\nCREATE TABLE [dbo].[T] (\r\n   [c1] [int] NOT NULL\r\n)\r\n") +
                                 QString::fromLatin1(r.expected)));
    }
}

TEST_F(DefinitionTextTest, EverySection)
{
    // Gives one table something for each section, so that the comparison fixes their order:
    // structure, indexes and constraints, properties, permissions, full-text index, foreign keys.
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto referenced = table(a.get(), QStringLiteral("R"));
    t->SetFileGroup("PRIMARY");
    // Adds TEXTIMAGE_ON [TXT] after the ON clause, on the same line as the closing bracket.
    t->SetTextFileGroup("TXT");
    col(t.get(), "c1", "int", "4");
    partition(t.get(), 1, dcNone);
    t->SetTrackChanges(com::WordTrue);
    t->SetTrackColumnChanges(com::WordTrue);
    t->SetLockEscalation(leDisable);
    // A primary key is written as an ALTER TABLE ... ADD CONSTRAINT and not as a CREATE INDEX. Its
    // name must match the unique index given to the full-text index below, which shows up as KEY
    // INDEX [PK_T].
    lockingIndex(t.get(), QStringLiteral("PK_T"), itPrimary)->SetIsClustered(com::WordTrue);
    constraint(t.get(), QStringLiteral("CK"), ctCheck, QStringLiteral("([c1]>(0))"));
    // The parent's owner, type and name become the trailing arguments 'User', N'dbo', 'TABLE',
    // N'T'. A property without them is written with its name and value only, as in the procedure's
    // test further down.
    const auto p = extendedProperty(t->Properties().get(), QStringLiteral("Desc"), QStringLiteral("v"));
    p->SetParentOwner("dbo");
    p->SetParentType("TABLE");
    p->SetParent("T");
    grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("SELECT"), 205);
    const auto fullText = t->FullTextIndex();
    fullText->SetCatalog("ftc");
    fullText->SetUniqueIndex("PK_T");
    fullText->SetTrackChanges(tcAuto);
    // Decides the second full-text statement: ENABLE here, while the view's index in a later test
    // is left inactive and gets DISABLE.
    fullText->SetActive(com::WordTrue);
    // Foreign keys are expected in a section of their own at the very end and not with the other
    // constraints.
    foreignKey(t.get(), QStringLiteral("FK"), referenced.get());

    // The text is held in four parts, so that a section can be left out of the later comparisons
    // without writing the rest again.
    const QString structure = QStringLiteral(
        "-- Table Structure\r\n"
        "CREATE TABLE [dbo].[T] (\r\n"
        "   [c1] [int] NOT NULL\r\n"
        ") ON [PRIMARY] TEXTIMAGE_ON [TXT]\r\n"
        "WITH (DATA_COMPRESSION = NONE)\r\n"
        "GO\r\n"
        "\r\n"
        "ALTER TABLE [dbo].[T] ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = ON)\r\n"
        "GO\r\n"
        "\r\n"
        "ALTER TABLE [dbo].[T] SET (LOCK_ESCALATION = DISABLE)\r\n"
        "GO\r\n"
        "\r\n"
        "-- Indexes & Constraints\r\n"
        "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY CLUSTERED ([c1])\r\n"
        "GO\r\n"
        "ALTER TABLE [dbo].[T] ADD CONSTRAINT [CK] CHECK ([c1]>(0))\r\n"
        "GO\r\n");
    // Each removable part carries the blank line before its heading. Leaving the part out takes
    // that line with it, and the neighbours still stand one blank line apart.
    const QString properties = QStringLiteral(
        "\r\n"
        "-- Extended Properties\r\n"
        "sp_addextendedproperty N'Desc', N'v', 'User', N'dbo', 'TABLE', N'T'\r\n"
        "GO\r\n");
    // The permissions are not closed by a GO, unlike the other sections.
    const QString permissions = QStringLiteral(
        "\r\n"
        "-- Permissions\r\n"
        "GRANT SELECT ON OBJECT::[dbo].[T] TO [u]\r\n");
    const QString rest = QStringLiteral(
        "\r\n"
        "-- Full-Text Indexes\r\n"
        "CREATE FULLTEXT INDEX ON [dbo].[T]\r\n"
        "   KEY INDEX [PK_T]\r\n"
        "   ON [ftc]\r\n"
        "   WITH (CHANGE_TRACKING AUTO)\r\n"
        "GO\r\n"
        "\r\n"
        "ALTER FULLTEXT INDEX ON [dbo].[T] ENABLE\r\n"
        "GO\r\n"
        "\r\n"
        "-- Foreign Keys\r\n"
        "ALTER TABLE [dbo].[T] ADD CONSTRAINT [FK] FOREIGN KEY ([c1]) REFERENCES [dbo].[R] ([id])\r\n"
        "GO");
    EXPECT_TRUE(sameText(tableText(t.get()), structure + properties + permissions + rest));
    // The schema says its extended properties could not be read, then its
    // permissions too.
    a->SetPropertiesFailed(com::WordTrue);
    // The property is still in the table's list; the flag alone removes the section and its
    // heading. The call still succeeds, as tableText checks.
    EXPECT_TRUE(sameText(tableText(t.get()), structure + permissions + rest));
    // The first flag stays on, so this last text lacks both sections while the full-text index and
    // the foreign key remain.
    a->SetPermissionsUnavailable(com::WordTrue);
    EXPECT_TRUE(sameText(tableText(t.get()), structure + rest));
}

TEST_F(DefinitionTextTest, ColumnsByNameLeaveTheTablesListInItsOrder)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // The names are added in an order other than the sorted one, and each column gets a rule. The
    // rules make the table's own order visible in the same text that lists the columns by name.
    for (const char *name : {"b", "A", "c"}) {
        const auto c = col(t.get(), name, "int", "4");
        c->SetRuleOwner("dbo");
        c->SetRuleName(QStringLiteral("r_") + QLatin1StringView(name));
    }
    // Affects only the column lines of CREATE TABLE, expected as A, b, c. The bindings below are
    // still expected as b, A, c.
    setSortColsBy(1);
    EXPECT_TRUE(sameText(tableText(t.get()),
                         QStringLiteral("-- Table Structure\r\n"
                                        "CREATE TABLE [dbo].[T] (\r\n"
                                        "   [A] [int] NOT NULL,\r\n"
                                        "   [b] [int] NOT NULL,\r\n"
                                        "   [c] [int] NOT NULL\r\n"
                                        ")\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Rules & Defaults\r\n"
                                        "sp_bindrule N'[dbo].[r_b]', N'[dbo].[T].[b]', futureonly\r\n"
                                        "GO\r\n"
                                        "sp_bindrule N'[dbo].[r_A]', N'[dbo].[T].[A]', futureonly\r\n"
                                        "GO\r\n"
                                        "sp_bindrule N'[dbo].[r_c]', N'[dbo].[T].[c]', futureonly\r\n"
                                        "GO")));
    // Reads the list back by position after the display has run, to show that sorting for the text
    // did not rearrange the table itself.
    QStringList order;
    for (int i = 0; i < t->Columns()->Count(); ++i)
        order << entryAs<IColumn>(t->Columns().get(), i, "column")->ColName();
    EXPECT_EQ(order, QStringList({"b", "A", "c"}));
    // An empty sort field shows that no sorting was left set on the list, which could otherwise
    // reorder it for the next reader.
    EXPECT_EQ(t->Columns()->SortField(), QString());
}

TEST_F(DefinitionTextTest, NamesHoldingBracketsAndQuotes)
{
    // Two escapes are at work. Within brackets only the closing bracket is doubled, so CREATE
    // TABLE has [o'w].[a]]b]. Within a string literal the quotes of that bracketed name are
    // doubled as well, giving N'[o''w].[a]]b]...'.
    const auto t = table(a.get(), QStringLiteral("a]b"));
    t->SetOwner("o'w");
    const auto c = col(t.get(), "x]y", "int", "4");
    c->SetRuleOwner("d]bo");
    c->SetRuleName("r'1");
    // The value names another object than owner and name do. The expected sp_bindefault uses [d]
    // and v]', so the binding is built from those two fields and not from this text. The name v]'
    // becomes [v]]'] in brackets and [v]]''] inside the literal.
    c->SetDefaultValue("[d].[v]");
    c->SetDefaultOwner("d");
    c->SetDefaultName("v]'");
    EXPECT_TRUE(sameText(tableText(t.get()),
                         QStringLiteral("-- Table Structure\r\n"
                                        "CREATE TABLE [o'w].[a]]b] (\r\n"
                                        "   [x]]y] [int] NOT NULL\r\n"
                                        ")\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Rules & Defaults\r\n"
                                        "sp_bindefault N'[d].[v]]'']', N'[o''w].[a]]b].[x]]y]', futureonly\r\n"
                                        "GO\r\n"
                                        "sp_bindrule N'[d]]bo].[r''1]', N'[o''w].[a]]b].[x]]y]', futureonly\r\n"
                                        "GO")));
}

// ---- other objects -----------------------------------------------------------------------

TEST_F(DefinitionTextTest, RoleMembers)
{
    const auto role = made<IRole>(otRole, "r'1", "");
    role->SetDefinition("CREATE ROLE [r'1] AUTHORIZATION [dbo]");
    // No Alter Authorization section is expected for a role, although it has a principal; the
    // stored definition already names the owner.
    role->SetPrincipal("dbo");
    // One member per line, with quotes already doubled. The display must not double them again:
    // o''b is expected as N'o''b', whereas the role's own name r'1 has its quote doubled on
    // output.
    role->SetUsers("a\r\no''b");
    EXPECT_TRUE(sameText(objectText(role.get(), otRole),
                         QStringLiteral("-- Role\r\n"
                                        "CREATE ROLE [r'1] AUTHORIZATION [dbo]\r\n"
                                        "sp_addrolemember N'r''1', N'a'\r\n"
                                        "GO\r\n"
                                        "sp_addrolemember N'r''1', N'o''b'\r\n"
                                        "GO")));
    // Without members the text ends with the definition itself, with no line break after it.
    role->SetUsers(QString());
    EXPECT_TRUE(sameText(objectText(role.get(), otRole),
                         QStringLiteral("-- Role\r\nCREATE ROLE [r'1] AUTHORIZATION [dbo]")));
}

// A definition as the loader stores it: SET batches around the text for
// the settings that are off, SetPos where the closing ones begin.
struct Stored
{
    QString definition;
    int setPos;
};
// Builds the text from the settings outwards. For the body "X" with only Quoted false, the opening
// batch takes 31 characters, X one and its GO with line breaks 6, so setPos is 38 and the closing
// batch starts there.
Stored stored(const QString &Body, bool Quoted, bool AnsiNulls)
{
    QString before, after;
    if (!Quoted) {
        before += QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\n");
        // Prepending makes the closing batches mirror the opening ones. With both settings off,
        // QUOTED_IDENTIFIER is opened first and closed last, around ANSI_NULLS.
        after.prepend(QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nGO\r\n"));
    }
    if (!AnsiNulls) {
        before += QStringLiteral("SET ANSI_NULLS OFF\r\nGO\r\n");
        after.prepend(QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n"));
    }
    // The body's own GO belongs to the head, so whatever is cut in at setPos begins a new batch.
    const QString head = before + Body + QStringLiteral("\r\nGO\r\n");
    // With both settings on, nothing follows the head and setPos equals the length of the
    // definition.
    return {head + after, int(head.size())};
}

TEST_F(DefinitionTextTest, AnIndexedView)
{
    const auto view = made<IView>(otView, "V");
    // Quoted off gives the definition a closing SET batch, without which cutting in could not be
    // told from appending.
    const Stored s = stored(QStringLiteral("CREATE VIEW [dbo].[V] WITH SCHEMABINDING AS SELECT c1 FROM dbo.T"), false, true);
    view->SetDefinition(s.definition);
    view->SetSetPos(s.setPos);
    const auto i = CoSQLIndex::Create();
    i->Initialise(events->asEvents());
    i->SetIndexName("IX_V");
    i->SetIndexType(itIndex);
    i->SetIsUnique(com::WordTrue);
    i->SetIsClustered(com::WordTrue);
    // With row and page locks both allowed, the index is expected to end at its column list,
    // without a WITH clause.
    i->SetAllowRowLocks(com::WordTrue);
    i->SetAllowPageLocks(com::WordTrue);
    auto key = CoSQLConstraintCol::Create();
    key->Initialise(events->asEvents());
    key->SetColName("c1");
    add(i->Columns().get(), key.get());
    add(view->Indexes().get(), i.get());
    // The index stands between the view's GO and the closing SET batch, which keeps its place at
    // the end. The two blank lines before the Indexes heading and the one after its GO are part of
    // the compared text.
    EXPECT_TRUE(sameText(objectText(view.get(), otView),
                         QStringLiteral("-- View\r\n"
                                        "SET QUOTED_IDENTIFIER OFF\r\n"
                                        "GO\r\n"
                                        "CREATE VIEW [dbo].[V] WITH SCHEMABINDING AS SELECT c1 FROM dbo.T\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "-- Indexes\r\n"
                                        "CREATE UNIQUE CLUSTERED INDEX [IX_V] ON [dbo].[V] ([c1])\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "SET QUOTED_IDENTIFIER ON\r\n"
                                        "GO")));
    // With nothing to cut in, the stored definition comes back whole. It is trimmed in the
    // expected text because the display drops the final line break.
    setOption("IgnoreIndexesAndConstraints", true);
    EXPECT_TRUE(sameText(objectText(view.get(), otView), QStringLiteral("-- View\r\n") + s.definition.trimmed()));
}

TEST_F(DefinitionTextTest, DisabledTriggersUnderEachSettingsWrapper)
{
    const auto trigger = made<ITrigger>(otTrigger, "tr");
    // Schema and name of the table the trigger is on. They appear after ON in the DISABLE
    // statement, with the closing bracket doubled to [sa]]les].
    trigger->SetOwnerOwner("sa]les");
    trigger->SetOwnerName("T");
    const QString body = QStringLiteral("CREATE TRIGGER [dbo].[tr] ON [sa]]les].[T] FOR INSERT AS PRINT 1");
    // What the display has to cut in: a blank line, the statement and its own GO, so that a
    // closing SET batch after it starts cleanly.
    const QString disabling = QStringLiteral("\r\nDISABLE TRIGGER [dbo].[tr] ON [sa]]les].[T]\r\nGO\r\n");
    const struct
    {
        bool quoted;
        bool ansiNulls;
        const char *before;
        // Written without its last line break, as the display leaves none at the end.
        const char *after;
    } rows[] = {
        {true, true, "", ""},
        {false, true, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\n", "SET QUOTED_IDENTIFIER ON\r\nGO"},
        {true, false, "SET ANSI_NULLS OFF\r\nGO\r\n", "SET ANSI_NULLS ON\r\nGO"},
        {false, false, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\n",
         "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.before);
        const Stored s = stored(body, r.quoted, r.ansiNulls);
        trigger->SetDefinition(s.definition);
        trigger->SetSetPos(s.setPos);
        trigger->SetEnabled(com::WordFalse);
        // Equals the stored definition up to its SetPos, put together here from the row's own text
        // as a check on stored() too.
        const QString head = QLatin1StringView(r.before) + body + QStringLiteral("\r\nGO\r\n");
        QString expected = QStringLiteral("-- Trigger\r\n") + head + disabling + QLatin1StringView(r.after);
        // Applies to the first row only. Its after is empty, so the text would end with the line
        // break of the DISABLE batch; in the other rows the end is already without one.
        if (expected.endsWith(QStringLiteral("\r\n")))
            expected.chop(2);
        EXPECT_TRUE(sameText(objectText(trigger.get(), otTrigger), expected));
        // Enabled, it stands as stored.
        trigger->SetEnabled(com::WordTrue);
        // The stored definition ends with a line break for each combination of settings, so here
        // the last two characters can go without a test.
        expected = QStringLiteral("-- Trigger\r\n") + s.definition;
        expected.chop(2);
        EXPECT_TRUE(sameText(objectText(trigger.get(), otTrigger), expected));
    }

    // A database trigger, its SetPos beyond the text: cut at its end.
    const auto ddl = made<ITrigger>(otDDLTrigger, "ddl", "");
    // A trigger on the database is written as ON DATABASE, and its own name without a schema.
    // SetEnabled is not called, yet a DISABLE is expected, so a new trigger counts as disabled.
    ddl->SetTriggerOwner(toDB);
    ddl->SetDefinition("CREATE TRIGGER ddl ON DATABASE FOR CREATE_TABLE AS PRINT 1\r\nGO\r\n");
    ddl->SetSetPos(500);
    EXPECT_TRUE(sameText(objectText(ddl.get(), otDDLTrigger),
                         QStringLiteral("-- DDL Trigger\r\n"
                                        "CREATE TRIGGER ddl ON DATABASE FOR CREATE_TABLE AS PRINT 1\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "DISABLE TRIGGER [ddl] ON DATABASE\r\n"
                                        "GO")));
}

TEST_F(DefinitionTextTest, TheOwnerChangeByKind)
{
    // The kind decides the class word before "::": Object for views and procedures, Type for data
    // types, XML Schema Collection for its own kind. The last two rows get no owner change: the
    // synonym has no principal, and the assembly has one but is expected without the section.
    const struct
    {
        int kind;
        const char *owner;
        const char *principal;
        const char *expected;
    } rows[] = {
        {otView, "dbo", "b]ob",
         "-- View\r\nCREATE X\r\n\r\n-- Alter Authorization\r\nALTER AUTHORIZATION ON Object::[dbo].[N'1] TO "
         "[b]]ob]\r\nGO"},
        {otSP, "dbo", "bob",
         "-- Procedure\r\nCREATE X\r\n\r\n-- Alter Authorization\r\nALTER AUTHORIZATION ON Object::[dbo].[N'1] TO "
         "[bob]\r\nGO"},
        {otUDT, "s]1", "bob",
         "-- User Defined Data Type\r\nCREATE X\r\n\r\n-- Alter Authorization\r\nALTER AUTHORIZATION ON "
         "Type::[s]]1].[N'1] TO [bob]\r\nGO"},
        {otXMLSchemaCollection, "dbo", "bob",
         "-- XML Schema Collection\r\nCREATE X\r\n\r\n-- Alter Authorization\r\nALTER AUTHORIZATION ON XML Schema "
         "Collection::[dbo].[N'1] TO [bob]\r\nGO"},
        {otSynonym, "dbo", "", "-- Synonym\r\nCREATE X"},
        {otAssembly, "", "bob", "-- Assembly\r\nCREATE X"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.kind);
        a->Clear();
        // The quote in N'1 stays single in the expected text, because the name stands in brackets
        // and not in a string literal.
        const auto object = made<IBaseDefinition>(r.kind, "N'1", r.owner);
        object->SetDefinition("CREATE X");
        object->SetPrincipal(QString::fromUtf8(r.principal));
        EXPECT_TRUE(sameText(objectText(object.get(), r.kind), QString::fromUtf8(r.expected)));
    }
}

TEST_F(DefinitionTextTest, PropertiesPermissionsAndAViewsFullTextIndex)
{
    const auto procedure = made<IBaseDefinition>(otSP, "p");
    procedure->SetDefinition("CREATE PROCEDURE p AS SELECT 1\r\nGO\r\n");
    // Has no parent set, so sp_addextendedproperty is expected with two arguments only. The quote
    // in the value is doubled.
    extendedProperty(procedure->Properties().get(), QStringLiteral("Desc"), QStringLiteral("It's"));
    grant(procedure->Permissions().get(), QStringLiteral("u"), QStringLiteral("EXECUTE"), 205);
    EXPECT_TRUE(sameText(objectText(procedure.get(), otSP),
                         QStringLiteral("-- Procedure\r\n"
                                        "CREATE PROCEDURE p AS SELECT 1\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Extended Properties\r\n"
                                        "sp_addextendedproperty N'Desc', N'It''s'\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Permissions\r\n"
                                        "GRANT EXECUTE ON OBJECT::[dbo].[p] TO [u]")));

    // A kind without permissions of its own shows none.
    const auto function = made<IBaseDefinition>(otPartitionFunction, "pf", "");
    function->SetDefinition("CREATE PARTITION FUNCTION pf (int) AS RANGE LEFT FOR VALUES (10)");
    grant(function->Permissions().get(), QStringLiteral("u"), QStringLiteral("ALTER"), 205);
    EXPECT_TRUE(sameText(objectText(function.get(), otPartitionFunction),
                         QStringLiteral("-- Partition Function\r\n"
                                        "CREATE PARTITION FUNCTION pf (int) AS RANGE LEFT FOR VALUES (10)")));

    const auto view = made<ISQLView>(otView, "V");
    view->SetDefinition("CREATE VIEW V AS SELECT 1 AS a\r\nGO\r\n");
    // The definition has no closing SET batches, so the position is its full length and nothing of
    // the view's text follows the full-text section.
    view->SetSetPos(int(view->Definition().size()));
    // The index is the view's own object, asked for the interface through which the stoplist is
    // set. Filling it in is enough; it need not be added to the view.
    const auto fullText = com::queryAs<ISQLFullTextIndex>(view->FullTextIndex().get());
    fullText->SetCatalog("ftc");
    fullText->SetUniqueIndex("IX_V");
    fullText->SetTrackChanges(tcOff);
    // Written as STOPLIST = [sl] inside the same WITH as the change tracking. The table's
    // full-text index above sets none, and its clause holds only CHANGE_TRACKING.
    fullText->SetStoplist("sl");
    EXPECT_TRUE(sameText(objectText(view.get(), otView),
                         QStringLiteral("-- View\r\n"
                                        "CREATE VIEW V AS SELECT 1 AS a\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "-- Full-Text Indexes\r\n"
                                        "CREATE FULLTEXT INDEX ON [dbo].[V]\r\n"
                                        "   KEY INDEX [IX_V]\r\n"
                                        "   ON [ftc]\r\n"
                                        "   WITH (CHANGE_TRACKING OFF, STOPLIST = [sl])\r\n"
                                        "GO\r\n"
                                        "\r\n"
                                        "ALTER FULLTEXT INDEX ON [dbo].[V] DISABLE\r\n"
                                        "GO")));
}

TEST_F(DefinitionTextTest, Catalogs)
{
    const auto catalog = made<ICatalog>(otCatalog, "c]1", "");
    QString text;
    // A catalog with nothing but a name still states its accent sensitivity, OFF by default; the
    // other clauses are left out altogether.
    EXPECT_TRUE(display->DisplayCatalogDefinition(catalog.get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Full-Text Catalog\r\n"
                                              "CREATE FULLTEXT CATALOG [c]]1]\r\n"
                                              "WITH ACCENT_SENSITIVITY = OFF\r\n"
                                              "GO")));
    // Each of these settings adds one line, in the order of the statement and not of the calls.
    // The file group is a bracketed name, so its bracket is doubled; the path is a string literal,
    // so its quote is.
    catalog->SetFileGroup("f]g");
    catalog->SetPath("C:\\it's");
    catalog->SetAccentSensitive(com::WordTrue);
    catalog->SetDefault(com::WordTrue);
    catalog->SetPrincipal("dbo");
    // The owner class replaces the OBJECT seen in the other grants, giving ON FULLTEXT CATALOG::,
    // and the catalog's name is written without a schema.
    grant(catalog->Permissions().get(), QStringLiteral("u"), QStringLiteral("ALTER"), 205)
        ->SetOwnerClass("FULLTEXT CATALOG");
    // The same string is passed again. The comparison with the whole text shows that its earlier
    // content is replaced and not added to.
    EXPECT_TRUE(display->DisplayCatalogDefinition(catalog.get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Full-Text Catalog\r\n"
                                              "CREATE FULLTEXT CATALOG [c]]1]\r\n"
                                              "ON FILEGROUP [f]]g]\r\n"
                                              "IN PATH N'C:\\it''s'\r\n"
                                              "WITH ACCENT_SENSITIVITY = ON\r\n"
                                              "AS DEFAULT\r\n"
                                              "AUTHORIZATION [dbo]\r\n"
                                              "GO\r\n"
                                              "\r\n"
                                              "-- Permissions\r\n"
                                              "GRANT ALTER ON FULLTEXT CATALOG::[c]]1] TO [u]")));
}

TEST_F(DefinitionTextTest, DatabasePropertiesAndDiagrams)
{
    QString text;
    // An empty list is no failure: the heading remains, and here the text does end with a line
    // break.
    EXPECT_TRUE(display->DisplayDatabaseProperties(a->Properties().get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Database Properties\r\n")));
    auto p = CoSQLExtendedProperty::Create();
    p->Initialise(events->asEvents());
    p->SetPropName("Version");
    p->SetPropValue("1.0 'beta'");
    add(a->Properties().get(), p.get());
    EXPECT_TRUE(display->DisplayDatabaseProperties(a->Properties().get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Database Properties\r\n"
                                              "sp_addextendedproperty N'Version', N'1.0 ''beta'''\r\n"
                                              "GO")));

    // A diagram is shown as labelled lines and not as a script. The schema data is left unset, so
    // its label is expected with nothing after the space.
    const auto diagram = made<IDiagram>(otDiagram, "d", "");
    diagram->SetVersion("1");
    diagram->SetSchemaGUID("{0A}");
    diagram->SetDSRefBytes("3");
    diagram->SetDSRefData("0A0B0C");
    diagram->SetSchemaBytes("1");
    EXPECT_TRUE(display->DisplayDiagramDefinition(diagram.get(), text));
    EXPECT_TRUE(sameText(text, QStringLiteral("-- Diagram\r\n"
                                              "Version: 1\r\n"
                                              "Schema GUID: {0A}\r\n"
                                              "Reference Bytes: 3\r\n"
                                              "Reference Data: 0A0B0C\r\n"
                                              "Schema Bytes: 1\r\n"
                                              "Schema Data: ")));
    // Covers the whole test: none of these successful calls may have reported anything to the
    // events object.
    EXPECT_TRUE(events->calls().isEmpty());
}

// ---- failures ------------------------------------------------------------------------------

TEST_F(DefinitionTextTest, FailuresEndTheOperationWithItsPrefix)
{
    // One column of this table refuses to give its DefaultValue, so the display fails in the
    // middle of the column list.
    const auto t = tableFailingOnDefault();
    // The column list by name stays in its order after the failure.
    setSortColsBy(1);
    QString text;
    EXPECT_FALSE(display->DisplayTableDefintion(t.get(), a.get(), text));
    // Sorted by name, a comes first in the text, but the table's own first column must still be b,
    // even though the call was broken off.
    EXPECT_EQ(entryAs<IColumn>(t->Columns().get(), 0, "column")->ColName(), QStringLiteral("b"));
    // A failed call leaves the text written so far. The first column is complete with its comma,
    // which shows that the failure came after it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("-- Table Structure\r\nCREATE TABLE [dbo].[T] (\r\n   [a] [int] NOT NULL,")));

    // A key whose action is not an integer.
    a->Clear();
    const auto keyed = table(a.get(), QStringLiteral("K"));
    const auto key = CoSQLForeignKey::Create();
    key->Initialise(events->asEvents());
    key->SetKeyName("FK");
    // Wraps the real key and answers "cascade" when asked for DeleteAction. The display has to
    // turn that into a number, and the failed conversion becomes the reported message.
    const auto standIn = com::makeObject<ForeignKeyStandIn>(key.get());
    standIn->overrideText = [](const QString &ID) {
        return ID == QLatin1StringView("DeleteAction") ? QStringLiteral("cascade") : QString();
    };
    add(keyed->ForeignKeys().get(), standIn.get());
    EXPECT_FALSE(display->DisplayTableDefintion(keyed.get(), a.get(), text));

    // A permission that cannot be read, objects missing.
    const auto view = made<IBaseDefinition>(otView, "V");
    // The permission is first made as usual, then wrapped. The list is cleared so that only the
    // wrapper is in it, which fails when its User is read.
    const auto permission = grant(view->Permissions().get(), QStringLiteral("u"), QStringLiteral("SELECT"), 205);
    const auto unreadable = com::makeObject<PermissionStandIn>(permission.get());
    unreadable->failing = QStringLiteral("User");
    view->Permissions()->Clear();
    add(view->Permissions().get(), unreadable.get());
    EXPECT_FALSE(display->DisplayDefinition(view.get(), otView, text));
    // The table still holds the key with the unusable action, yet the expected message is the one
    // about the schema, so the schema is tested before the table's content is read.
    EXPECT_FALSE(display->DisplayTableDefintion(keyed.get(), nullptr, text));
    EXPECT_FALSE(display->DisplayCatalogDefinition(nullptr, text));
    EXPECT_FALSE(display->DisplayDatabaseProperties(nullptr, text));
    EXPECT_FALSE(display->DisplayDiagramDefinition(nullptr, text));

    // Compared as a whole list: seven failed calls, seven reports, in the order of the calls. A
    // report made twice or missing would fail here, and so would a prefix naming another operation
    // than the one called.
    EXPECT_EQ(events->callTexts(),
              QStringList({
                  "ErrorDetails(Error in TSQL2008Display.DisplayTableDefintion: cannot read DefaultValue, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayTableDefintion: 'cascade' is not a valid integer "
                  "value, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayDefinition: cannot read User, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayTableDefintion: Schema not assigned, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayCatalogDefinition: Catalog not assigned, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayDatabaseProperties: Extended property list not "
                  "assigned, 0)",
                  "ErrorDetails(Error in TSQL2008Display.DisplayDiagramDefinition: Diagram not assigned, 0)",
              }));
}

} // namespace
} // namespace tamzo::display::testing
