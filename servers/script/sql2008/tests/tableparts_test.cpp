// Column defaults and rules, foreign keys and full-text indexes of a
// changed table: whole-text goldens of each statement form, the record of
// dropped keys over a three-table fixture, and the full-text blocks as the
// script runner splits them into batches.

#include "sql2008testsupport.h"

#include "isettings.h"
#include "settingsserver.h"

#include "com/classes.h"

namespace tamzo::script::testing {
namespace {

using com::ComPtr;

// The guard's lines followed by Lines.
QStringList guardThen(const QStringList &Lines)
{
    // Joining makes a new list, so the shared kGuardLines stays unchanged for the next caller.
    // Each expected statement block in these tests starts from this list, so several blocks are
    // written as several guardThen results joined with +.
    return kGuardLines + Lines;
}

// The texts go into the literals exactly as passed, so the caller doubles the quotes first. For
// the constraint DF_O'k] the tests pass DF_O''k].
QString scoped(const QString &Test, const QString &Name, const QString &Table)
{
    // The two literals follow different rules. Name is compared with a stored name in sysobjects,
    // so it has no brackets and a ] in it stays single. Table is parsed by OBJECT_ID as an
    // identifier, so it comes bracketed, with ] doubled inside, as in [a''b]]].[Sale].
    return "   " + Test + " (SELECT name FROM sysobjects WHERE name = N'" + Name +
           "' AND parent_obj = OBJECT_ID(N'" + Table + "'))";
}

// The batches the script runner sends from the full-text blocks of Script:
// from the tenth line after an opening mark to its closing mark, the two
// transaction lines skipped, a "GO" line (in capitals) sending what came
// before it; what stands before the closing mark after the last "GO" is
// not sent (returned in Dropped).
QStringList fullTextBatches(const QString &Script, QStringList *Dropped = nullptr)
{
    // The split is on CR LF pairs. A lone line feed stays inside its line, which then matches
    // neither a mark nor GO.
    const QStringList lines = Script.split(QStringLiteral("\r\n"));
    QStringList batches;
    // The inner loop moves the same index on. After a block it rests on the closing mark, and the
    // ++i here steps past it, so no line is read twice.
    for (int i = 0; i < lines.size(); ++i) {
        const QString mark = lines[i];
        if (mark != "-- Adding Full-Text Indexes" && mark != "-- Dropping Full-Text Indexes")
            continue;
        // The closing mark has to match the kind of opening mark, so a closing line of the other
        // kind does not end the block.
        const QString end = mark == "-- Adding Full-Text Indexes" ? "-- Finished Adding Full-Text Indexes"
                                                                  : "-- Finished Dropping Full-Text Indexes";
        QStringList batch;
        // In kAddOpening the mark is entry 1 of entries 0 to 10, and 1 + 10 = 11 is the first line
        // of the body. This jump also passes over the GO inside the opening, which would otherwise
        // count as a batch. A block without its closing mark runs to the end of the script.
        for (i += 10; i < lines.size() && lines[i] != end; ++i) {
            // The error test is skipped wherever it stands in the block, also directly before a
            // single statement, so a returned batch holds the bare ALTER or DROP line and not its
            // condition.
            if (lines[i] == "   IF @@ERROR = 0" || lines[i] == "      BEGIN TRANSACTION")
                continue;
            // The line is compared untrimmed: "go" ends a batch, but " GO" becomes part of the
            // batch text. expectRunnable catches that second form.
            if (lines[i].toUpper() == "GO") {
                batches << batch.join(QStringLiteral("\r\n"));
                batch.clear();
            } else {
                batch << lines[i];
            }
        }
        // Leftovers of several blocks gather in the same list. For a well-formed add block they
        // are the closing's blank lines and END, as the two transaction lines were skipped.
        if (Dropped)
            *Dropped << batch;
    }
    return batches;
}

// Every line that trims to "GO" is "GO"; every full-text statement of the
// blocks is sent, one a batch.
void expectRunnable(const QString &Script)
{
    // This check covers the whole script, also outside the full-text blocks, so it has an effect
    // on scripts of defaults and rules too.
    for (const QString &line : Script.split(QStringLiteral("\r\n")))
        if (line.trimmed().compare(QStringLiteral("GO"), Qt::CaseInsensitive) == 0) {
            // The comparison is exact, so both stray spaces and lower case fail here, although
            // fullTextBatches itself accepts lower case.
            EXPECT_EQ(line, "GO") << "a batch end that is not a GO line";
        }
    QStringList dropped;
    const QStringList batches = fullTextBatches(Script, &dropped);
    // The limit is one and not exactly one, because a batch may hold no full-text statement. A
    // script without blocks gives no batches and passes.
    for (const QString &batch : batches)
        EXPECT_LE(batch.count(QStringLiteral("FULLTEXT INDEX")), 1) << batch.toStdString();
    // A statement without a GO after it would never reach the server, and comparing text alone
    // would not show that. The marks are spelled "Full-Text" and so cannot match the upper-case
    // word.
    for (const QString &line : dropped)
        EXPECT_FALSE(line.contains(QStringLiteral("FULLTEXT"))) << "not sent: " << line.toStdString();
}

// Fixture for the default and rule tests, and base of the foreign key and full-text fixtures
// below. It gives the scripter real settings in addition to what ScripterTest provides.
class TablePartsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    static void SetUpTestSuite()
    {
        ScripterTest::SetUpTestSuite();
        // The fixtures derived from this class inherit this set-up, so it runs once for each test
        // suite. The static local keeps the class registration to one time in the process.
        static const bool registered = [] {
            com::registerClassesInProcess(settings::settingsClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        // The base set-up comes first, because the Initialise call below hands over events,
        // options, schemas and converters that this class does not create.
        ScripterTest::SetUp();
        // The member holds a reference for the length of the test, while the scripter is given a
        // plain pointer. The settings are initialised before the scripter sees them.
        settings = CoSQLCompareSettings::Create<ICompareSettings>();
        settings->Initialise();
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), settings.get(),
                             converterA.get(), converterB.get(), nullptr);
    }

    // Can be called again between two scripter calls: the full-text tests change the flag from row
    // to row without a new Initialise of the scripter.
    void setLanguage(bool Compared)
    {
        settings->GetFullTextColumnSettings()->SetLanguage(Compared ? com::WordTrue : com::WordFalse);
    }
    // Works on the options object handed to the scripter in SetUp, so a row of the foreign key
    // table can change it just before AddForeignKey.
    void setIgnoreWithNoCheck(bool Value)
    {
        options->TableCompareOptions()->SetIgnoreWithNoCheck(Value ? com::WordTrue : com::WordFalse);
    }

    // The combination of arguments selects the form a test wants. A default with a name and no
    // owner is a named constraint, one without a name is an unnamed constraint, and one with an
    // owner is a bound default. A column given just its name has neither default nor rule.
    ComPtr<IColumn> column(const QString &Name, const QString &DefaultValue = {}, const QString &DefaultName = {},
                           const QString &DefaultOwner = {}, const QString &Rule = {}, const QString &RuleOwner = {})
    {
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->SetColName(Name);
        c->SetDefaultValue(DefaultValue);
        c->SetDefaultName(DefaultName);
        c->SetDefaultOwner(DefaultOwner);
        c->SetRuleName(Rule);
        c->SetRuleOwner(RuleOwner);
        // The label lets the recorded converter calls be compared as text, such as "B
        // ConvertColumn(A, -)".
        labels->set(c, Name);
        return c;
    }
    // The entries keep their order, which the scripts then follow. Callers write the type out, as
    // in listOf<IColumn>({qty}), because it cannot be deduced from a braced list. A list passed by
    // .get() in a call lives until that call has ended.
    template <class T>
    static ComPtr<IPropertyList> listOf(const QList<ComPtr<T>> &Items)
    {
        QList<ComPtr<com::IDispatch>> items;
        for (const ComPtr<T> &item : Items)
            items << item.template query<com::IDispatch>();
        return newPropertyList(items);
    }

    ComPtr<ICompareSettings> settings;
};

// ---- defaults and rules ----------------------------------------------------------

TEST_F(TablePartsTest, DefaultsAndRulesAreAttachedByTheirForm)
{
    // The same column Qty of [arch].[Sale] is used in each row, so the rows differ just in the
    // default, the rule and the flag.
    const struct
    {
        const char *name;
        // For a bound default this text does not appear in the statement, which names the default
        // object by owner and name instead.
        const char *value;
        const char *defaultName;
        // A filled owner turns the expected statement from ADD CONSTRAINT into sp_bindefault. The
        // name df'Zero] with owner dbo becomes [dbo].[df'Zero]]] and then, with its quote doubled
        // for the literal, N'[dbo].[df''Zero]]]'.
        const char *defaultOwner;
        const char *rule;
        // When set, a constraint default is passed over with success and no text, while a bound
        // default is still written.
        bool boundOnly;
        // An empty list means that the script stays empty, without even the guard's lines.
        QStringList expected;
    } rows[] = {
        {"named constraint", "((1))", "DF_Sale_Qty", "", "", false,
         guardThen({scoped("IF NOT EXISTS", "DF_Sale_Qty", "[arch].[Sale]"),
                  "      ALTER TABLE [arch].[Sale] ADD CONSTRAINT [DF_Sale_Qty] DEFAULT ((1)) FOR [Qty]", "GO"})},
        {"named constraint, bound only", "((1))", "DF_Sale_Qty", "", "", true, {}},
        {"unnamed constraint", "(getdate())", "", "", "", false,
         guardThen({"   ALTER TABLE [arch].[Sale] ADD DEFAULT (getdate()) FOR [Qty]", "GO"})},
        {"quote and bracket in the name", "((0))", "DF_O'k]", "", "", false,
         guardThen({scoped("IF NOT EXISTS", "DF_O''k]", "[arch].[Sale]"),
                  "      ALTER TABLE [arch].[Sale] ADD CONSTRAINT [DF_O'k]]] DEFAULT ((0)) FOR [Qty]", "GO"})},
        {"bound default", "[dbo].[dfZero]", "df'Zero]", "dbo", "", false,
         guardThen({"   exec sp_bindefault N'[dbo].[df''Zero]]]', N'[arch].[Sale].[Qty]', futureonly", "GO"})},
        {"bound default, bound only", "[dbo].[dfZero]", "dfZero", "dbo", "", true,
         guardThen({"   exec sp_bindefault N'[dbo].[dfZero]', N'[arch].[Sale].[Qty]', futureonly", "GO"})},
        {"no default", "", "", "", "rPositive", false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The rule owner is dbo in each row, but just the last row has a rule. Its empty
        // expectation shows that attaching defaults leaves rules to AddRulesToUpdatedTable.
        const auto qty = column("Qty", row.value, row.defaultName, row.defaultOwner, row.rule, "dbo");
        QString script;
        // The null argument is the converter's place. AFailedColumnCopyEndsTheAttachingSilently
        // passes a converter there.
        EXPECT_TRUE(scripter->AddDefaultsToUpdatedTable(script, listOf<IColumn>({qty}).get(), nullptr, "arch", "Sale",
                                                        row.boundOnly));
        EXPECT_SAME_TEXT(script, crlf(row.expected));
        expectRunnable(script);
    }
    // Rows that write nothing are successes too, so nothing may have been reported by any of them.
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(TablePartsTest, RulesAndSingleDropsNameTheColumnInOneLiteral)
{
    const auto plain = column("Qty", {}, {}, {}, "rPositive", "dbo");
    const auto odd = column("it's]", {}, {}, {}, "r'Odd]", "o]");
    // A column without a rule stands between two that have one, so the walk has to pass over it
    // and go on.
    const auto none = column("Note");
    // One string goes through five calls and is compared once at the end, which shows that each
    // call appends and keeps the earlier text.
    QString script;
    EXPECT_TRUE(scripter->AddRulesToUpdatedTable(script, listOf<IColumn>({plain, none, odd}).get(), nullptr, "a'b]",
                                                 "Sale"));
    EXPECT_TRUE(scripter->DropDefault(script, "DF_'x]", "a'b]", "Sale"));
    EXPECT_TRUE(scripter->DropBoundDefault(script, "it's]", "a'b]", "Sale"));
    EXPECT_TRUE(scripter->DropRule(script, "Qty", "a'b]", "Sale"));
    // The owner a'b] shows the order of quoting. Brackets come first and give [a'b]]], then the
    // quote is doubled where the name stands in a literal, giving [a''b]]]. In the ALTER TABLE
    // line the same name is outside a literal and keeps its single quote.
    EXPECT_SAME_TEXT(script,
                     crlf(guardThen({"   exec sp_bindrule N'[dbo].[rPositive]', N'[a''b]]].[Sale].[Qty]', futureonly",
                                   "GO"}) +
                          guardThen({"   exec sp_bindrule N'[o]]].[r''Odd]]]', N'[a''b]]].[Sale].[it''s]]]', futureonly",
                                   "GO"}) +
                          guardThen({scoped("IF EXISTS", "DF_''x]", "[a''b]]].[Sale]"),
                                   "      ALTER TABLE [a'b]]].[Sale] DROP CONSTRAINT [DF_'x]]]", "GO"}) +
                          guardThen({"   exec sp_unbindefault N'[a''b]]].[Sale].[it''s]]]'", "GO"}) +
                          guardThen({"   exec sp_unbindrule N'[a''b]]].[Sale].[Qty]'", "GO"})));
    // The trailing quote of c' is doubled before the literal is closed, hence the three quotes
    // around the last bracket.
    EXPECT_EQ(TSQL2008Scripter::ColumnLiteral("o", "t", "c'"), "N'[o].[t].[c'']'");
}

// A column is detached when a list names it (letter case by the flag),
// once however many lists name it; the three forms share the walk.
TEST_F(TablePartsTest, DetachingAColumnOnceWhateverTheListsHoldingIt)
{
    // This column carries a named default and a rule at once, so one object serves the three
    // forms.
    const auto qty = column("Qty", "((1))", "DF_Qty", {}, "rPositive", "dbo");
    const auto other = column("Other");
    // This column has no default and no rule. When it matches Qty with case ignored, the expected
    // script still drops DF_Qty, so the names must come from the examined column and not from the
    // list entry.
    const auto upper = column("QTY");
    // The layer's members, called on the layer (their class).
    using Member = bool (SqlScripterLayer::*)(QString &, bool &, IColumn *, IPropertyList *, const QString &,
                                              const QString &, bool);
    const struct
    {
        const char *name;
        // One pointer type fits the three members because their signatures are alike, which lets
        // each case run against each form.
        Member member;
        QStringList statement;
    } forms[] = {
        {"default", &SqlScripterLayer::DropDefaultIfColumnModified,
         guardThen({scoped("IF EXISTS", "DF_Qty", "[dbo].[T]"), "      ALTER TABLE [dbo].[T] DROP CONSTRAINT [DF_Qty]",
                  "GO"})},
        {"bound default", &SqlScripterLayer::DropBoundDefaultIfColumnModified,
         guardThen({"   exec sp_unbindefault N'[dbo].[T].[Qty]'", "GO"})},
        {"rule", &SqlScripterLayer::DropRuleIfColumnModified,
         guardThen({"   exec sp_unbindrule N'[dbo].[T].[Qty]'", "GO"})},
    };
    const struct
    {
        const char *name;
        // One inner list stands for one pass of the caller. The first case has a list with another
        // column and then an empty one.
        QList<QList<ComPtr<IColumn>>> lists;
        bool ignoreCase;
        bool dropped;
    } cases[] = {
        {"in no list", {{other}, {}}, false, false},
        {"in one list", {{other, qty}}, false, true},
        {"in several lists", {{qty}, {other, qty}, {qty}}, false, true},
        {"other case, case counting", {{upper}}, false, false},
        {"other case, case ignored", {{upper}}, true, true},
    };
    for (const auto &form : forms) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            QString script;
            // The caller's passes: the next list only while not dropped.
            bool dropped = false;
            for (const auto &list : c.lists) {
                // The return value tells success and not a match: it has to be true in the cases
                // where nothing is dropped as well. The finding comes back through dropped.
                ASSERT_TRUE((static_cast<SqlScripterLayer *>(scripter.get())->*form.member)(
                    script, dropped, qty.get(), listOf<IColumn>(list).get(), "dbo", "T", c.ignoreCase));
                if (dropped)
                    break;
            }
            EXPECT_EQ(dropped, c.dropped);
            // With no match the script stays empty. In the case of several lists the statement
            // appears once, as the loop above ends after the first hit.
            EXPECT_SAME_TEXT(script, c.dropped ? crlf(form.statement) : QString());
        }
    }
}

TEST_F(TablePartsTest, AFailedColumnCopyEndsTheAttachingSilently)
{
    converterB->failOnce = "ConvertColumn";
    // The second conversion is the one to fail, so column A is through before the error meets
    // column B.
    converterB->failAt = 2;
    const auto first = column("A", "((1))", "DF_A");
    const auto second = column("B", "((2))", "DF_B");
    QString script;
    EXPECT_FALSE(scripter->AddDefaultsToUpdatedTable(script, listOf<IColumn>({first, second}).get(), converterB.get(),
                                                     "dbo", "T", false));
    // Text written before the failure stays in the script. A caller that gets false must not take
    // the script for unchanged.
    EXPECT_TRUE(script.contains("[DF_A]"));
    EXPECT_FALSE(script.contains("[DF_B]"));
    // The false result is the sole sign of the failure here, unlike a thrown error, which the
    // foreign key tests below expect to be reported.
    EXPECT_TRUE(reports().isEmpty());
    // Reading with value(0) gives an empty text when no conversion was recorded, so the check
    // fails instead of reading past the end.
    EXPECT_EQ(conversions->value(0), "B ConvertColumn(A, -)");
}

// ---- foreign keys --------------------------------------------------------------

QStringList keyDrop(const QString &Key, const QString &Table)
{
    // Key is used both inside a literal and inside brackets without any quoting, so this suits
    // names free of quotes and brackets. KeyAddBlocksOverTrustChecksAndActions replaces the ALTER
    // TABLE line for its odd name.
    return guardThen({scoped("IF EXISTS", Key, Table), "      ALTER TABLE " + Table + " DROP CONSTRAINT [" + Key + "]",
                    "GO"});
}

// Builds tables and keys in the two schemas and reads back the record of dropped keys. The tables
// are real entries of the schemas, because the linked forms are given a schema and find the
// referencing keys in it.
class ForeignKeyTest : public TablePartsTest
{
protected:
    ComPtr<ITable> table(ISchema *Schema, int ID, const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        // The IDs are chosen by the test and kept distinct, also between the two databases of
        // makeFixture.
        t->SetID(ID);
        t->SetOwner(Owner);
        t->SetName(Name);
        int at = 0;
        Schema->Tables()->Add(t.get(), at);
        labels->set(t, Name);
        return t;
    }
    // Pos and not the order of adding decides where the column stands in the written key. A column
    // added later with position 0 comes before one with position 1.
    static void addColumn(IPropertyList *List, const QString &Name, int Pos)
    {
        const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
        c->SetColName(Name);
        c->SetColPos(Pos);
        int at = 0;
        List->Add(c.get(), at);
    }
    // The key is tied to its table in both directions: it gets On as its table and is added to
    // On's key list. Referenced may be null, which stands for a table that is not loaded, but On
    // may not. Index is the name of the index or constraint that the key rests on in the
    // referenced table.
    ComPtr<IForeignKey> key(ITable *On, const QString &Name, const QString &Column, ITable *Referenced,
                            const QString &RefColumn, const QString &Index)
    {
        const ComPtr<IForeignKey> k = CoSQLForeignKey::Create<IForeignKey>();
        k->SetKeyName(Name);
        k->SetIndex(Index);
        k->SetTable(On);
        k->SetRefTable(Referenced);
        addColumn(k->Columns().get(), Column, 1);
        addColumn(k->References().get(), RefColumn, 1);
        int at = 0;
        On->ForeignKeys()->Add(k.get(), at);
        labels->set(k, Name);
        return k;
    }
    // Initialise comes before any use, and the events given are the same ones the scripter reports
    // to.
    ComPtr<IDroppedKeyList> newRecord()
    {
        const ComPtr<IDroppedKeyList> record = CoDroppedKeyList::Create();
        record->Initialise(events->asEvents());
        return record;
    }
    // The record's entries as "key on table recreate".
    QStringList entries(IDroppedKeyList *Record)
    {
        QStringList out;
        for (int i = 0; i < Record->Count(); ++i) {
            // A fresh pointer for each round, so an entry cannot be mistaken for the one before
            // it.
            ComPtr<com::IDispatch> entry;
            Record->GetItem(i, entry);
            const auto item = com::queryAs<IDroppedKeyItem>(entry.get());
            out << labels->of(item->ForeignKey().get()) + " on " + labels->of(item->Table().get()) +
                       (item->Recreate() ? " 1" : " 0");
        }
        return out;
    }

    // Three tables of database A: arch.Sale with a key on itself and one
    // on Cust, dbo.Line with two keys on Sale (one through Sale's primary
    // key, one through its unique constraint), dbo.Cust without keys.
    // Database B has Sale with its self-reference and Line with the first
    // key only.
    void makeFixture()
    {
        // The order of adding matters: the expected scripts list Sale's keys before Line's, and on
        // each table in the order in which the keys were added here.
        sale = table(schemaA.get(), 1, "arch", "Sale");
        line = table(schemaA.get(), 2, "dbo", "Line");
        cust = table(schemaA.get(), 3, "dbo", "Cust");
        saleSelf = key(sale.get(), "FK_Sale_Self", "ParentID", sale.get(), "SaleID", "PK_Sale");
        saleCust = key(sale.get(), "FK_Sale_Cust", "CustID", cust.get(), "ID", "PK_Cust");
        lineSale = key(line.get(), "FK_Line_Sale", "SaleID", sale.get(), "SaleID", "PK_Sale");
        lineCode = key(line.get(), "FK_Line_Code", "Code", sale.get(), "Code", "UQ_Sale_Code");
        // The IDs 11 and 12 do not occur in database A, so looking up a table of A in B by its ID
        // would find nothing. The tables have owner and name in common.
        const ComPtr<ITable> saleB = table(schemaB.get(), 11, "arch", "Sale");
        const ComPtr<ITable> lineB = table(schemaB.get(), 12, "dbo", "Line");
        // FK_Sale_Cust and FK_Line_Code are left out of database B. A key missing there gets the
        // flag 0 when B is asked whether to re-create it.
        key(saleB.get(), "FK_Sale_Self", "ParentID", saleB.get(), "SaleID", "PK_Sale");
        key(lineB.get(), "FK_Line_Sale", "SaleID", saleB.get(), "SaleID", "PK_Sale");
        const ComPtr<IIndex> pk = CoSQLIndex::Create<IIndex>();
        pk->SetIndexName("PK_Sale");
        const ComPtr<IIndex> pkCust = CoSQLIndex::Create<IIndex>();
        pkCust->SetIndexName("PK_Cust");
        const ComPtr<IConstraint> unique = CoSQLConstraint::Create<IConstraint>();
        unique->SetConstraintName("UQ_Sale_Code");
        labels->set(pk, "PK_Sale");
        labels->set(pkCust, "PK_Cust");
        labels->set(unique, "UQ_Sale_Code");
        // Two keys rest on PK_Sale: Sale's self-reference and FK_Line_Sale. This list is passed as
        // list A, the changed indexes.
        modifiedIndexes = listOf<IIndex>({pk});
        // An index of Sale's that happens to bear the name of Cust's key.
        deletedIndexes = listOf<IIndex>({pkCust});
        // Just FK_Line_Code rests on this constraint. It is passed as list B and, as the key does
        // not exist in database B, it gives the entry that is not re-created.
        deletedConstraints = listOf<IConstraint>({unique});
    }

    // These stay null until makeFixture is called. The tests that build their own tables leave
    // them so.
    ComPtr<ITable> sale, line, cust;
    ComPtr<IForeignKey> saleSelf, saleCust, lineSale, lineCode;
    ComPtr<IPropertyList> modifiedIndexes, deletedIndexes, deletedConstraints;
};

// The add block over the head's cases, the referential actions and NOT
// FOR REPLICATION; the guarded drop always comes first.
TEST_F(ForeignKeyTest, KeyAddBlocksOverTrustChecksAndActions)
{
    const ComPtr<ITable> target = table(schemaA.get(), 1, "a'b]", "T");
    const ComPtr<ITable> referenced = table(schemaA.get(), 2, "dbo", "R]");
    const ComPtr<IForeignKey> k = key(target.get(), "FK_'1]", "C]", referenced.get(), "ID", "PK_R");
    // Added after C] and ID but with position 0. The expected text has ([A], [C]]]) and ([First],
    // [ID]), so both sides must be sorted by position or the column pairs would be torn apart.
    addColumn(k->Columns().get(), "A", 0);
    addColumn(k->References().get(), "First", 0);
    const QString head = "      ALTER TABLE [a'b]]].[T]";
    const QString body = " CONSTRAINT [FK_'1]]] FOREIGN KEY ([A], [C]]]) REFERENCES [dbo].[R]]] ([First], [ID])";
    // force, not trusted, disabled, IgnoreWithNoCheck -> WITH NOCHECK
    const struct
    {
        // In these rows 0 leaves the choice to the key: WITH NOCHECK is written when it is not
        // trusted and either the ignore option is off or the key is disabled. With -1 the words
        // are absent even for an untrusted key, and with -2 they are present even for a trusted
        // one.
        int force;
        bool notTrusted, disabled, ignore, noCheck;
    } heads[] = {
        {0, false, false, false, false}, {0, true, false, false, true},  {0, true, false, true, false},
        {0, true, true, true, true},     {0, false, true, false, false}, {-1, true, true, false, false},
        {-1, true, false, false, false}, {-2, false, false, true, true}, {-2, false, true, false, true},
    };
    // The same key object serves each row, so all four inputs are set anew and nothing is carried
    // over from the row before.
    for (const auto &h : heads) {
        SCOPED_TRACE(::testing::Message() << h.force << h.notTrusted << h.disabled << h.ignore);
        k->SetForceTrusted(h.force);
        k->SetNotTrusted(h.notTrusted ? com::WordTrue : com::WordFalse);
        k->SetDisabled(h.disabled ? com::WordTrue : com::WordFalse);
        setIgnoreWithNoCheck(h.ignore);
        QString script;
        ASSERT_TRUE(scripter->AddForeignKey(script, k.get(), "a'b]", "T", nullptr));
        QStringList expected = keyDrop("FK_''1]", "[a''b]]].[T]");
        // keyDrop puts the quote-doubled name into the ALTER TABLE line as well, where it would be
        // wrong. That line is the second from the end, just before GO, and is replaced by the
        // bracketed form with a single quote and a doubled bracket.
        expected.replace(expected.size() - 2, "      ALTER TABLE [a'b]]].[T] DROP CONSTRAINT [FK_'1]]]");
        expected += guardThen({scoped("IF NOT EXISTS", "FK_''1]", "[a''b]]].[T]"),
                             head + (h.noCheck ? " WITH NOCHECK ADD" : " ADD") + body, "GO"});
        // WITH NOCHECK only leaves existing rows unchecked and the new key is still active. A
        // disabled key therefore needs this second statement, whatever the head of the first one
        // says.
        if (h.disabled)
            expected += guardThen({"   ALTER TABLE [a'b]]].[T] NOCHECK CONSTRAINT [FK_'1]]]", "GO"});
        EXPECT_SAME_TEXT(script, crlf(expected));
    }
    // Back to a trusted, enabled key, so that the clauses below follow a plain ADD and no
    // disabling statement is written.
    k->SetForceTrusted(0);
    k->SetNotTrusted(com::WordFalse);
    k->SetDisabled(com::WordFalse);
    // Index 0 has no words, because no clause is expected for it. The words for 1 to 3 start with
    // the space that separates them from ON UPDATE or ON DELETE.
    const char *const words[] = {"", " CASCADE", " SET NULL", " SET DEFAULT"};
    // The loops go one step past the table: 4 is an action without words and must give no clause.
    // The range is tested before words is indexed, so 4 never reads beyond its end.
    for (int update = 0; update < 5; ++update) {
        for (int remove = 0; remove < 5; ++remove) {
            SCOPED_TRACE(::testing::Message() << update << remove);
            k->SetUpdateAction(update);
            k->SetDeleteAction(remove);
            // Set for the 5 equal pairs out of 25, so the words are tried both with and without
            // the action clauses.
            k->SetNotReplicated(update == remove ? com::WordTrue : com::WordFalse);
            QString script;
            ASSERT_TRUE(scripter->AddForeignKey(script, k.get(), "a'b]", "T", nullptr));
            const QString clause = (update < 4 && update > 0 ? " ON UPDATE" + QString(words[update]) : QString()) +
                                   (remove < 4 && remove > 0 ? " ON DELETE" + QString(words[remove]) : QString()) +
                                   (update == remove ? " NOT FOR REPLICATION" : "");
            // The line break and GO are part of the searched text, so a surplus clause fails too.
            // Update 1 with delete 2 must read " ON UPDATE CASCADE ON DELETE SET NULL" and then
            // end.
            EXPECT_TRUE(script.contains(head + " ADD" + body + clause + "\r\nGO\r\n")) << script.toStdString();
        }
    }
}

TEST_F(ForeignKeyTest, AKeyWhoseReferencedTableIsNotLoadedIsNotWritten)
{
    const ComPtr<ITable> target = table(schemaA.get(), 1, "dbo", "T");
    const ComPtr<IForeignKey> k = key(target.get(), "FK_Lost", "C", nullptr, "ID", "PK");
    // Text already in the script shows that a refused key adds nothing, not even the guarded drop
    // that normally precedes the ADD.
    QString script = "before\r\n";
    EXPECT_FALSE(scripter->AddForeignKey(script, k.get(), "dbo", "T", nullptr));
    EXPECT_EQ(script, "before\r\n");
    EXPECT_EQ(reports(), QStringList{"0|Error in AddForeignKey 2008: The table referenced by foreign key [FK_Lost] is "
                                     "not loaded"});
    // Nothing references it either.
    EXPECT_TRUE(scripter->DropLinkedForeignKeys(script, schemaA.get(), target.get()));
    // The key on T has no referenced table, and the search for linked keys has to pass over it
    // without an error or a statement.
    EXPECT_EQ(script, "before\r\n");
}

TEST_F(ForeignKeyTest, LinkedKeysOfADeletedAndARebuiltTable)
{
    makeFixture();
    QString script;
    EXPECT_TRUE(scripter->DropLinkedForeignKeys(script, schemaA.get(), sale.get()));
    // Sale's own key on itself counts as linked, and which index a key rests on plays no part
    // here. FK_Sale_Cust is absent because it points at Cust.
    const QStringList drops = keyDrop("FK_Sale_Self", "[arch].[Sale]") + keyDrop("FK_Line_Sale", "[dbo].[Line]") +
                              keyDrop("FK_Line_Code", "[dbo].[Line]");
    EXPECT_SAME_TEXT(script, crlf(drops));

    const ComPtr<IDroppedKeyList> record = newRecord();
    // An empty item without key or table. If it were left in, the comparison of entries below
    // would not come out at three.
    record->Add(CoDroppedKeyItem::Create().get()); // emptied first
    script.clear();
    EXPECT_TRUE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), sale.get()));
    EXPECT_SAME_TEXT(script, crlf(drops));
    // The rebuilt table adds its own self-reference.
    EXPECT_EQ(entries(record.get()),
              (QStringList{"FK_Sale_Self on Sale 0", "FK_Line_Sale on Line 1", "FK_Line_Code on Line 1"}));

    script.clear();
    // Without a record the same keys are dropped and nothing is noted, so the record is optional
    // for this form.
    EXPECT_TRUE(scripter->DropLinkedForeignKeys(script, nullptr, schemaA.get(), sale.get()));
    EXPECT_SAME_TEXT(script, crlf(drops));
}

// A changed table: the linked keys resting on a changed index (list A) or
// a deleted constraint (list B), then its own keys; the self-reference
// dropped and recorded by both. Recreate: the linked form asks database B
// whatever the list, the own-key form only for a list A match.
TEST_F(ForeignKeyTest, LinkedAndAffectedKeysOfAChangedTable)
{
    makeFixture();
    const ComPtr<IDroppedKeyList> record = newRecord();
    QString script;
    // This form takes pairs of lists, for indexes, constraints and columns, and the second schema
    // to decide on re-creation. The null lists count as empty.
    ASSERT_TRUE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), schemaB.get(), sale.get(),
                                                modifiedIndexes.get(), deletedIndexes.get(), nullptr,
                                                deletedConstraints.get(), nullptr, nullptr, false, nullptr));
    // Neither script nor record is emptied between the two calls, so this one appends to both.
    // That is why four drops and four entries are expected from three keys.
    ASSERT_TRUE(scripter->DropAffectedForeignKeys(script, record.get(), sale.get(), modifiedIndexes.get(),
                                                  deletedIndexes.get(), nullptr, deletedConstraints.get(), nullptr,
                                                  nullptr, schemaB.get(), false, nullptr));
    // FK_Sale_Cust stays: its index is Cust's, not Sale's deleted PK_Cust.
    EXPECT_SAME_TEXT(script, crlf(keyDrop("FK_Sale_Self", "[arch].[Sale]") + keyDrop("FK_Line_Sale", "[dbo].[Line]") +
                                  keyDrop("FK_Line_Code", "[dbo].[Line]") + keyDrop("FK_Sale_Self", "[arch].[Sale]")));
    // FK_Line_Code is 0 because database B does not have it, while the other two exist there and
    // get 1. The self-reference stands twice, and its second drop is harmless on the server thanks
    // to the IF EXISTS test.
    EXPECT_EQ(entries(record.get()), (QStringList{"FK_Sale_Self on Sale 1", "FK_Line_Sale on Line 1",
                                                  "FK_Line_Code on Line 0", "FK_Sale_Self on Sale 1"}));

    // Own keys by their columns: list A (converted) asks database B, list B
    // never re-creates.
    const auto custId = column("custid");
    const auto parentId = column("ParentID");
    script.clear();
    record->Clear();
    // The index and constraint lists are null, so a match can come from the key's own columns
    // alone. ParentID is given in list A and custid in list B.
    ASSERT_TRUE(scripter->DropAffectedForeignKeys(script, record.get(), sale.get(), nullptr, nullptr, nullptr, nullptr,
                                                  listOf<IColumn>({parentId}).get(), listOf<IColumn>({custId}).get(),
                                                  schemaB.get(), true, converterB.get()));
    EXPECT_SAME_TEXT(script, crlf(keyDrop("FK_Sale_Self", "[arch].[Sale]") + keyDrop("FK_Sale_Cust", "[arch].[Sale]")));
    EXPECT_EQ(entries(record.get()), (QStringList{"FK_Sale_Self on Sale 1", "FK_Sale_Cust on Sale 0"}));
    // Conversion belongs to list A. The column of list B is compared as it stands, which the next
    // check confirms.
    EXPECT_TRUE(conversions->contains("B ConvertColumn(ParentID, -)"));
    EXPECT_FALSE(conversions->contains("B ConvertColumn(custid, -)"));

    // Keys not dropped yet: only FK_Sale_Cust's name is not recorded.
    record->Clear();
    // Only the key is set and no table, so the comparison with the record has to work from the key
    // alone.
    const auto item = CoDroppedKeyItem::Create();
    item->Initialise();
    item->SetForeignKey(saleSelf.get());
    record->Add(item.get());
    script.clear();
    EXPECT_TRUE(scripter->DropFoeignKeysNotAlreadyDropped(script, sale->ForeignKeys().get(), record.get(), "arch",
                                                          "Sale", false));
    EXPECT_SAME_TEXT(script, crlf(keyDrop("FK_Sale_Cust", "[arch].[Sale]")));
    script.clear();
    // With an empty record no key counts as dropped, so both keys of Sale are written.
    EXPECT_TRUE(scripter->DropFoeignKeysNotAlreadyDropped(script, sale->ForeignKeys().get(), newRecord().get(), "arch",
                                                          "Sale", false));
    EXPECT_SAME_TEXT(script, crlf(keyDrop("FK_Sale_Self", "[arch].[Sale]") + keyDrop("FK_Sale_Cust", "[arch].[Sale]")));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ForeignKeyTest, RecreatedKeysCarryOnlyTheirOwnProperties)
{
    makeFixture();
    // Adds a description to the property list of the table Line. The constraint it belongs to is
    // told by the owner type and owner name, so properties of several keys share one list and have
    // to be picked out by name.
    const auto property = [&](const QString &Key, const QString &Value) {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName("MS_Description");
        p->SetPropValue(Value);
        p->SetParentOwner("dbo");
        p->SetParentType("TABLE");
        p->SetParent("Line");
        p->SetOwnerType("CONSTRAINT");
        p->SetOwnerName(Key);
        int at = 0;
        line->Properties()->Add(p.get(), at);
    };
    // Both keys of Line get a property, but only one of them is re-created, so a property taken
    // without regard to its key would show up in the script.
    property("FK_Line_Sale", "sale link");
    property("FK_Line_Code", "code link");
    const ComPtr<IDroppedKeyList> record = newRecord();
    QString script;
    // This fills the record with three entries flagged 1, 1 and 0, by the same rules as in the
    // test before.
    ASSERT_TRUE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), schemaB.get(), sale.get(),
                                                modifiedIndexes.get(), nullptr, nullptr, deletedConstraints.get(),
                                                nullptr, nullptr, false, nullptr));
    // The drops are of no interest here. Emptying the script leaves the text of the re-creation
    // alone to be compared.
    script.clear();
    ASSERT_TRUE(scripter->RecreateDroppedKeys(script, record.get()));
    // The referenced table is fixed as [arch].[Sale], since each key re-created here points at it.
    const auto add = [](const QString &Key, const QString &Table, const QString &Columns, const QString &Refs) {
        return guardThen({scoped("IF NOT EXISTS", Key, Table),
                        "      ALTER TABLE " + Table + " ADD CONSTRAINT [" + Key + "] FOREIGN KEY (" + Columns +
                            ") REFERENCES [arch].[Sale] (" + Refs + ")",
                        "GO"});
    };
    // FK_Line_Code is missing with its property, because its entry has the flag 0. FK_Sale_Self
    // has no property and so no block after it. The blank line and the two spaces after
    // sp_addextendedproperty belong to the exact text.
    EXPECT_SAME_TEXT(script,
                     crlf(add("FK_Sale_Self", "[arch].[Sale]", "[ParentID]", "[SaleID]") +
                          add("FK_Line_Sale", "[dbo].[Line]", "[SaleID]", "[SaleID]") + QStringList{""} +
                          guardThen({"   exec sp_addextendedproperty  N'MS_Description', N'sale link', 'Schema', "
                                   "N'dbo', 'TABLE', N'Line', 'CONSTRAINT', N'FK_Line_Sale'",
                                   "GO"})));
    EXPECT_EQ(entries(record.get()).size(), 3); // left as it was
    EXPECT_TRUE(reports().isEmpty());
}

// A failure part way: reported with the operation's name, false, the text
// and the entries of the keys before it kept.
TEST_F(ForeignKeyTest, AThrowingKeyKeepsWhatWasDoneBeforeIt)
{
    makeFixture();
    int at = 0;
    // A constraint column in a list of keys gives an entry of the wrong type. It lands behind the
    // two real keys at positions 0 and 1, so the message speaks of entry 2.
    sale->ForeignKeys()->Add(CoSQLConstraintCol::Create().get(), at);
    const ComPtr<IDroppedKeyList> record = newRecord();
    QString script;
    EXPECT_FALSE(scripter->DropAffectedForeignKeys(script, record.get(), sale.get(), modifiedIndexes.get(), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, schemaB.get(), false, nullptr));
    // FK_Sale_Cust was passed as well before the error, but it rests on PK_Cust, which is not in
    // the one list given here.
    EXPECT_SAME_TEXT(script, crlf(keyDrop("FK_Sale_Self", "[arch].[Sale]")));
    EXPECT_EQ(entries(record.get()), QStringList{"FK_Sale_Self on Sale 1"});
    EXPECT_EQ(reports(), QStringList{"0|Error in DropAffectedForeignKeys 2008: Entry 2 is not an IForeignKey"});

    // A failed conversion of a list A entry: false, nothing reported.
    converterA->failOn << "ConvertIndex";
    // The record is left as it is, since the call below is expected to end at the converted list.
    script.clear();
    EXPECT_FALSE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), schemaB.get(), sale.get(),
                                                 modifiedIndexes.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 false, converterA.get()));
    // The list of changed indexes is converted before a key is written, so a failure there leaves
    // the script empty.
    EXPECT_EQ(script, QString());
    // Still the one report from the first call. The wrong entry in Sale's key list is still there
    // but was not reached.
    EXPECT_EQ(reports().size(), 1);
}

// A record that refuses an entry fails the drop: a lost entry would lose
// its key for good.
class RefusingRecord final : public com::ComObject<IDroppedKeyList>
{
public:
    void Initialise(IEvents *) override {}
    // The refusal under test. It is a plain false and not an exception, so the scripter has to
    // look at the result.
    bool Add(com::IDispatch *) override { return false; }
    bool GetItem(int, ComPtr<com::IDispatch> &) override { return false; }
    int Count() override { return 0; }
    // Succeeds, so that emptying the record at the start does not end the drop before an entry is
    // offered.
    bool Clear() override { return true; }
};

TEST_F(ForeignKeyTest, ARefusedEntryFailsTheDrop)
{
    makeFixture();
    const auto record = com::makeObject<RefusingRecord>();
    QString script;
    EXPECT_FALSE(scripter->DropLinkedForeignKeys(script, record.get(), schemaA.get(), sale.get()));
    // The refused key leaves no statement behind: a drop in the script without its entry is the
    // very case to be prevented.
    EXPECT_EQ(script, QString());
    EXPECT_EQ(reports(), QStringList{"0|Error in DropLinkedForeignKeys 2008: The list of dropped keys refused key "
                                     "[FK_Sale_Self]"});
}

// ---- full-text indexes ------------------------------------------------------------

const QStringList kAddOpening = {"", "-- Adding Full-Text Indexes", "", "IF @@ERROR <> 0",
                                 "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "", "IF @@TRANCOUNT = 1",
                                 "BEGIN", "   COMMIT TRANSACTION", ""};
// SQL Server does not allow full-text index statements inside a user transaction. The opening
// therefore commits, and this closing begins a new transaction for the rest of the script,
// provided no error has occurred.
const QStringList kAddClosing = {"", "   IF @@ERROR = 0", "      BEGIN TRANSACTION", "END", "",
                                 "-- Finished Adding Full-Text Indexes"};

QStringList dropOpening()
{
    // A copy is changed, and the two openings differ in the mark alone. Both keep their eleven
    // lines, on which the fixed step in fullTextBatches relies.
    QStringList lines = kAddOpening;
    lines[1] = "-- Dropping Full-Text Indexes";
    return lines;
}
QStringList dropClosing()
{
    QStringList lines = kAddClosing;
    lines.last() = "-- Finished Dropping Full-Text Indexes";
    return lines;
}

// "IF @@ERROR = 0" and the statement on [arch].[Doc] in its batch.
QStringList action(const QString &Action)
{
    // The blank line comes first and GO last, so actions can be joined directly and each is a
    // batch of its own.
    return {"", "   IF @@ERROR = 0", "      ALTER FULLTEXT INDEX ON [arch].[Doc] " + Action, "GO"};
}

// Builds full-text columns, indexes and compared pairs. The index pairs and the indexes handed to
// the scripter are separate objects, so a test can vary the state of the pair and the properties
// of the index independently.
class FullTextTest : public TablePartsTest
{
protected:
    // An empty TypeCol leaves TYPE COLUMN out of the statement. Whether the language is written
    // depends on the setting and on the kind of statement.
    ComPtr<IFullTextColumn> ftColumn(const QString &Name, const QString &TypeCol = {}, int Language = 1033)
    {
        const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
        c->SetColName(Name);
        c->SetTypeCol(TypeCol);
        c->SetLanguage(Language);
        labels->set(c, Name);
        return c;
    }
    // An index with an empty Catalog stands for a table without a full-text index, in creating as
    // well as in updating.
    ComPtr<IFullTextIndex> index(const QString &Catalog, const QString &Key, int Tracking, const QString &Stoplist,
                                 bool Active, const QList<ComPtr<IFullTextColumn>> &Columns = {})
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        const ComPtr<IFullTextIndex> i = t->FullTextIndex();
        // The index is obtained from its table, which would otherwise be released at the end of
        // this function. Keeping the table here holds it until the test is over.
        owners << t;
        i->SetCatalog(Catalog);
        i->SetUniqueIndex(Key);
        i->SetTrackChanges(Tracking);
        i->SetActive(Active ? com::WordTrue : com::WordFalse);
        // The stop list is set through the derived interface, so it needs a query from the general
        // one.
        com::queryAs<ISQLFullTextIndex>(i.get())->SetStoplist(Stoplist);
        for (const auto &c : Columns) {
            int at = 0;
            i->Columns()->Add(c.get(), at);
        }
        return i;
    }
    // A table pair of Fix with its full-text pair of FullTextFix and the
    // index and constraint pairs given.
    ComPtr<ITableCompare> tablePair(int Fix, int FullTextFix, const QList<ComPtr<IBaseCompare>> &Indexes = {},
                                    const QList<ComPtr<IBaseCompare>> &Constraints = {})
    {
        const ComPtr<IBaseCompare> pair =
            newPair(otTable, newObject<com::IDispatch>(otTable).get(), newObject<com::IDispatch>(otTable).get(), Fix);
        // Both sides are alike on purpose. What the scripter learns from this pair is its state,
        // FullTextFix, while the wanted and existing indexes are passed to it separately.
        const ComPtr<IFullTextIndex> l = index("Cat", "PK_Doc", 1, {}, true);
        const ComPtr<IFullTextIndex> r = index("Cat", "PK_Doc", 1, {}, true);
        setFullTextPair(pair.get(), newPartPair(l.get(), r.get(), FullTextFix).get());
        addSubPairs(pair.get(), diff::slIndexes, Indexes);
        addSubPairs(pair.get(), diff::slConstraints, Constraints);
        return pair.query<ITableCompare>();
    }
    // Left and Right may differ, which shows from which side of the pair a method reads the name.
    ComPtr<IBaseCompare> indexPair(const QString &Left, const QString &Right, int Fix)
    {
        const ComPtr<IIndex> l = CoSQLIndex::Create<IIndex>();
        const ComPtr<IIndex> r = CoSQLIndex::Create<IIndex>();
        l->SetIndexName(Left);
        r->SetIndexName(Right);
        return newPartPair(l.get(), r.get(), Fix);
    }
    // The counterpart of indexPair for a key that belongs to a constraint, as with UQ_Doc.
    ComPtr<IBaseCompare> constraintPair(const QString &Left, const QString &Right, int Fix)
    {
        const ComPtr<IConstraint> l = CoSQLConstraint::Create<IConstraint>();
        const ComPtr<IConstraint> r = CoSQLConstraint::Create<IConstraint>();
        l->SetConstraintName(Left);
        r->SetConstraintName(Right);
        return newPartPair(l.get(), r.get(), Fix);
    }

    QList<ComPtr<ITable>> owners;
};

TEST_F(FullTextTest, CreatedIndexesWithAndWithoutTheirBlock)
{
    // The bracket in the type column must come out doubled, as [Ext]]].
    const auto body = ftColumn("Body", "Ext]", 1031);
    const auto title = ftColumn("Title");
    const struct
    {
        const char *name;
        // The rows show 0 written as MANUAL, 1 as AUTO and 2 as OFF.
        int tracking;
        const char *stoplist;
        // The active flag decides the last statement, ENABLE or DISABLE, which is written in
        // either case. The withBlock flag adds the marks and transaction lines around the same
        // body.
        bool active, language, withBlock;
        // The opening bracket belongs to the first column and the closing one to the last. The
        // order is that of the index's own list, Title before Body.
        QStringList columnLines;
        // STOPLIST is named only when the index has one. For S] it becomes [S]]], followed by the
        // bracket that ends WITH.
        const char *withLine;
    } rows[] = {
        {"languages compared, stoplist", 1, "S]", true, true, true,
         {"      ([Title] LANGUAGE 1033,", "      [Body] TYPE COLUMN [Ext]]] LANGUAGE 1031)"},
         "      WITH (CHANGE_TRACKING AUTO, STOPLIST = [S]]])"},
        {"languages not compared, manual, inactive", 0, "", false, false, false,
         {"      ([Title],", "      [Body] TYPE COLUMN [Ext]]])"}, "      WITH (CHANGE_TRACKING MANUAL)"},
        {"tracking off", 2, "", true, false, true, {"      ([Title],", "      [Body] TYPE COLUMN [Ext]]])"},
         "      WITH (CHANGE_TRACKING OFF)"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setLanguage(row.language);
        const auto i = index("Cat]", "PK_Doc", row.tracking, row.stoplist, row.active, {title, body});
        QString script;
        ASSERT_TRUE(scripter->AddFullTextIndex(script, i.get(), "arch", "Doc", nullptr, row.withBlock));
        QStringList expected = QStringList{"   CREATE FULLTEXT INDEX ON [arch].[Doc]"} + row.columnLines +
                               QStringList{"      KEY INDEX [PK_Doc]", "      ON [Cat]]]", row.withLine, "GO"} +
                               action(row.active ? "ENABLE" : "DISABLE");
        if (row.withBlock)
            expected = kAddOpening + expected + kAddClosing;
        EXPECT_SAME_TEXT(script, crlf(expected));
        // For the row without a block there is nothing to split, so just the form of its GO lines
        // is tested.
        expectRunnable(script);
        if (row.withBlock) {
            // One batch creates the index and one enables or disables it.
            EXPECT_EQ(fullTextBatches(script).size(), 2);
        }
    }
    // No catalog: no full-text index at all.
    QString script;
    EXPECT_TRUE(scripter->AddFullTextIndex(script, index({}, "PK", 0, {}, true).get(), "arch", "Doc", nullptr, true));
    EXPECT_EQ(script, QString());
}

// Added columns: ADD and each SET in a batch of its own, the columns
// always with their language; without added columns one statement per
// setting that differs; a target without the index gets it created.
TEST_F(FullTextTest, UpdatesWriteOneStatementABatch)
{
    const auto notes = ftColumn("Notes", {}, 1036);
    const auto file = ftColumn("File", "Ext");
    // An empty list and not a null one: the calls that use it are about the index itself and not
    // about added columns.
    const auto none = newPropertyList({});
    const struct
    {
        const char *name;
        bool language;
        // With added columns the tracking statement is expected even when both values are alike,
        // as in 1 and 1. Without them it appears only for a difference.
        int existingTracking, wantedTracking;
        const char *existingStoplist, *wantedStoplist;
        bool existingActive, wantedActive;
        // Columns of a are written before those of b, in one ADD. The first stands at the start of
        // its line and later ones are indented, and the golden text keeps this layout.
        QList<ComPtr<IFullTextColumn>> a, b;
        QStringList body;
    } rows[] = {
        {"columns added, languages compared", true, 1, 1, "", "S", true, true, {notes}, {file},
         QStringList{"   ALTER FULLTEXT INDEX ON [arch].[Doc]", "      ADD (", "[Notes] LANGUAGE 1036,",
                     "         [File] TYPE COLUMN [Ext] LANGUAGE 1033      )", "GO"} +
             action("SET CHANGE_TRACKING AUTO") + action("SET STOPLIST [S]") + action("ENABLE")},
        {"column added, languages not compared", false, 0, 0, "", "", false, false, {}, {notes},
         QStringList{"   ALTER FULLTEXT INDEX ON [arch].[Doc]", "      ADD (", "[Notes] LANGUAGE 1036      )", "GO"} +
             action("SET CHANGE_TRACKING MANUAL") + action("DISABLE")},
        {"change tracking alone", true, 1, 0, "", "", true, true, {}, {}, action("SET CHANGE_TRACKING MANUAL")},
        {"stoplist removed", true, 1, 1, "S", "", true, true, {}, {}, action("SET STOPLIST SYSTEM")},
        {"stoplist in other case, case counting", true, 1, 1, "s", "S", true, true, {}, {},
         action("SET STOPLIST [S]")},
        {"activated", true, 1, 1, "", "", false, true, {}, {}, action("ENABLE")},
        {"alike", true, 1, 1, "S", "S", true, true, {}, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        setLanguage(row.language);
        const auto existing = index("Cat", "PK_Doc", row.existingTracking, row.existingStoplist, row.existingActive);
        const auto wanted = index("Cat", "PK_Doc", row.wantedTracking, row.wantedStoplist, row.wantedActive);
        QString script;
        ASSERT_TRUE(scripter->UpdateFullTextIndex(script, false, wanted.get(), existing.get(),
                                                  listOf<IFullTextColumn>(row.a).get(),
                                                  listOf<IFullTextColumn>(row.b).get(), nullptr, "arch", "Doc",
                                                  false));
        // When nothing differs the script is empty, without an opening and closing around nothing.
        // That spares the server a needless commit.
        EXPECT_SAME_TEXT(script, row.body.isEmpty() ? QString() : crlf(kAddOpening + row.body + kAddClosing));
        expectRunnable(script);
    }
    // Letter case of the stoplist ignored.
    QString script;
    ASSERT_TRUE(scripter->UpdateFullTextIndex(script, false, index("Cat", "PK", 1, "S", true).get(),
                                              index("Cat", "PK", 1, "s", true).get(), none.get(), none.get(), nullptr,
                                              "arch", "Doc", true));
    EXPECT_EQ(script, QString());
    // Re-created, or missing on the target: the whole index through the
    // source side's converter.
    setLanguage(false);
    // The two ways to a full creation: the flag with an existing index, and no flag with an
    // existing side whose empty catalog means that it has none.
    for (const bool recreate : {true, false}) {
        SCOPED_TRACE(recreate);
        script.clear();
        conversions->clear();
        // The column lists passed are empty, so Notes can only come from the wanted index itself.
        // With languages not compared it is written without LANGUAGE, unlike in an ADD.
        const auto wanted = index("Cat", "PK_Doc", 1, {}, true, {notes});
        ASSERT_TRUE(scripter->UpdateFullTextIndex(script, recreate, wanted.get(),
                                                  index(recreate ? "Cat" : "", "PK_Doc", 1, {}, true).get(), none.get(),
                                                  none.get(), converterB.get(), "arch", "Doc", false));
        EXPECT_SAME_TEXT(script, crlf(kAddOpening +
                                      QStringList{"   CREATE FULLTEXT INDEX ON [arch].[Doc]", "      ([Notes])",
                                                  "      KEY INDEX [PK_Doc]", "      ON [Cat]",
                                                  "      WITH (CHANGE_TRACKING AUTO)", "GO"} +
                                      action("ENABLE") + kAddClosing));
        expectRunnable(script);
        EXPECT_TRUE(conversions->contains("B ConvertFullTextColumn(Notes)"));
    }
}

TEST_F(FullTextTest, DropsOfAWholeIndexOrOfSomeColumns)
{
    const auto notes = ftColumn("Notes");
    const auto file = ftColumn("File]");
    // A table's index and a view's index are dropped by the same text, so the view check at the
    // end uses this list again.
    const QStringList wholeDrop = dropOpening() +
                                  QStringList{"   IF @@ERROR = 0", "      DROP FULLTEXT INDEX ON [arch].[Doc]", "GO"} +
                                  dropClosing();
    // One statement over two lines of columns, a first and b second, with a separator after each
    // but the last. The blanks after the comma and before the closing bracket are part of the
    // text.
    const QStringList columnDrop = {"   IF @@ERROR = 0", "      ALTER FULLTEXT INDEX ON [arch].[Doc]",
                                    "         DROP ([Notes], ", "         [File]]]         )", "GO"};
    const struct
    {
        const char *name;
        ComPtr<ITableCompare> pair;
        // Compared with the existing index, which is Cat with PK_Doc in each row. A different
        // catalog or key cannot be altered in place and asks for a drop of the whole index, unless
        // the pair is ignored.
        const char *wantedCatalog, *wantedKey;
        // State of the existing index. An active one is disabled before its columns are dropped
        // and enabled afterwards. An inactive one loses its columns without either statement.
        bool active;
        QList<ComPtr<IFullTextColumn>> a, b;
        // True just for a drop of the whole index. Dropping columns leaves it false, although the
        // script is not empty.
        bool dropped;
        QStringList expected;
    } rows[] = {
        {"deleted index", tablePair(fxModifyLeft, fxDeleteLeft), "", "", true, {}, {}, true, wholeDrop},
        {"key index rebuilt", tablePair(fxModifyLeft, fxSame, {indexPair("PK_Doc", "PK_Doc", fxModifyLeft)}), "Cat",
         "PK_Doc", true, {notes}, {}, true, wholeDrop},
        {"new key index", tablePair(fxModifyLeft, fxModifyLeft), "Cat", "UQ_Doc", true, {}, {}, true, wholeDrop},
        {"other catalog", tablePair(fxModifyLeft, fxModifyLeft), "Cat2", "PK_Doc", false, {}, {}, true, wholeDrop},
        {"other key index, pair ignored", tablePair(fxModifyLeft, fxIgnore), "Cat", "UQ_Doc", true, {}, {}, false, {}},
        {"active index losing columns", tablePair(fxModifyLeft, fxModifyLeft), "Cat", "PK_Doc", true, {notes}, {file},
         false,
         dropOpening() + QStringList{"   ALTER FULLTEXT INDEX ON [arch].[Doc] DISABLE", "GO"} + columnDrop +
             action("ENABLE") + dropClosing()},
        {"inactive index losing columns", tablePair(fxModifyLeft, fxModifyLeft), "Cat", "PK_Doc", false, {notes},
         {file}, false, dropOpening() + columnDrop + dropClosing()},
        {"nothing to drop", tablePair(fxModifyLeft, fxModifyLeft), "Cat", "PK_Doc", true, {}, {}, false, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto existing = index("Cat", "PK_Doc", 1, {}, row.active);
        const auto wanted = index(row.wantedCatalog, row.wantedKey, 1, {}, true);
        QString script;
        // Starts as the opposite of the expected value, so the method has to set it in both
        // directions and cannot pass by leaving it alone.
        bool dropped = !row.dropped;
        ASSERT_TRUE(scripter->DroppingFullTextIndex(script, dropped, row.pair.get(), wanted.get(), existing.get(),
                                                    listOf<IFullTextColumn>(row.a).get(),
                                                    listOf<IFullTextColumn>(row.b).get(), "arch", "Doc", false));
        EXPECT_EQ(dropped, row.dropped);
        EXPECT_SAME_TEXT(script, crlf(row.expected));
        expectRunnable(script);
        // Guards against a script that looks right as text but from which the runner would send
        // nothing.
        if (!row.expected.isEmpty()) {
            EXPECT_FALSE(fullTextBatches(script).isEmpty());
        }
    }
    QString script;
    EXPECT_TRUE(scripter->DroppingViewFullTextIndex(script, "arch", "Doc"));
    EXPECT_SAME_TEXT(script, crlf(wholeDrop));
    // The error test before the statement is skipped by the splitter, so one line remains, with
    // the indentation it had below the IF.
    EXPECT_EQ(fullTextBatches(script), QStringList{"      DROP FULLTEXT INDEX ON [arch].[Doc]"});
}

TEST_F(FullTextTest, KeyIndexModifiedByTableActionAndCase)
{
    const struct
    {
        const char *name;
        // The table's action selects the side of the sub-pair to read. With fxModifyRight the pair
        // PK_Doc and PK_New is known as PK_New, so the key PK_Doc is not found.
        int tableFix, fullTextFix;
        // Both kinds are searched, since the key of a full-text index may belong to a plain index
        // or to a constraint. One constraint pair has an additional bit in its state and must
        // still count as changed.
        QList<ComPtr<IBaseCompare>> indexes, constraints;
        const char *key;
        // With the full-text index itself deleted the answer is false even for a changed key
        // index. Unchanged and added indexes of the right name do not count either.
        bool ignoreCase, modified;
    } rows[] = {
        {"changed index, left side", fxModifyLeft, fxSame, {indexPair("PK_Doc", "PK_New", fxModifyLeft)}, {}, "PK_Doc",
         false, true},
        {"changed index, right side read", fxModifyRight, fxSame, {indexPair("PK_Doc", "PK_New", fxModifyRight)}, {},
         "PK_Doc", false, false},
        {"right side", fxModifyRight, fxSame, {indexPair("PK_Old", "PK_Doc", fxModifyRight)}, {}, "PK_Doc", false,
         true},
        {"unchanged or added index", fxModifyLeft, fxSame,
         {indexPair("PK_Doc", "PK_Doc", fxSame), indexPair("PK_Doc", "PK_Doc", fxAddLeft)}, {}, "PK_Doc", false, false},
        {"changed constraint", fxModifyLeft, fxSame, {}, {constraintPair("UQ_Doc", "UQ_Doc", fxModifyLeft | 0x80)},
         "UQ_Doc", false, true},
        {"other case, case counting", fxModifyLeft, fxSame, {indexPair("pk_doc", "pk_doc", fxModifyLeft)}, {}, "PK_Doc",
         false, false},
        {"other case, case ignored", fxModifyLeft, fxSame, {indexPair("pk_doc", "pk_doc", fxModifyLeft)}, {}, "PK_Doc",
         true, true},
        {"full-text index deleted", fxModifyLeft, fxDeleteRight, {indexPair("PK_Doc", "PK_Doc", fxModifyLeft)}, {},
         "PK_Doc", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new table pair for each row, so the sub-pairs of one row cannot influence the next.
        const auto pair = tablePair(row.tableFix, row.fullTextFix, row.indexes, row.constraints);
        EXPECT_EQ(scripter->FullTextKeyIndexModified(pair.get(), row.key, row.ignoreCase), row.modified);
    }
}

} // namespace
} // namespace tamzo::script::testing
