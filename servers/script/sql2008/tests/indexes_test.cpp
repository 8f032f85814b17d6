// Index, primary key, statistics, unique and check constraint statements
// of table changes as whole texts: every index type and the option cases
// (no WITH clause, ignored fill factors, the INCLUDE-WHERE-WITH-ON order,
// statistics, XML and spatial indexes, file groups, names holding "]" and
// "'"); the constraint heads over trust, disabled, forced trust and the
// WITH NOCHECK option; drops under a catalog test scoped to the table;
// the walks that add what a table lacks and drop what a changed column
// touches; the sorting of compared parts by action; the partition
// compression test and the foreign key look-up.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include <functional>
#include <tuple>
#include <vector>

namespace tamzo::script::testing {
namespace {

class IndexesTest : public ScripterTest<TSQL2008Scripter>
{
public:
    void SetUp() override
    {
        ScripterTest::SetUp();
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, false);
    }

    void setOption(void (ITableCompareOptions::*Setter)(com::WordBool), bool On)
    {
        (options->TableCompareOptions().get()->*Setter)(On ? com::WordTrue : com::WordFalse);
    }

    // Key columns (IConstraintCol) in key order; a name ending in " DESC"
    // is descending.
    static void addKeyColumns(IPropertyList *List, const QStringList &Columns)
    {
        int pos = 0;
        for (QString name : Columns) {
            const bool desc = name.endsWith(QStringLiteral(" DESC"));
            if (desc)
                name.chop(5);
            const ComPtr<IConstraintCol> column = CoSQLConstraintCol::Create<IConstraintCol>();
            column->SetColName(name);
            column->SetColPos(++pos);
            column->SetSortDir(desc ? 2 : 1);
            int at = 0;
            List->Add(column.get(), at);
        }
    }

    // An index as the loader makes it: row and page locks allowed.
    ComPtr<ISQLIndex> index(const QString &Name, int Type, const QStringList &Columns)
    {
        const ComPtr<ISQLIndex> i = CoSQLIndex::Create<ISQLIndex>();
        i->Initialise(events->asEvents());
        i->SetIndexName(Name);
        i->SetIndexType(Type);
        i->SetAllowRowLocks(com::WordTrue);
        i->SetAllowPageLocks(com::WordTrue);
        addKeyColumns(i->Columns().get(), Columns);
        labels->set(i, Name);
        return i;
    }
    ComPtr<ISQLConstraint> constraint(const QString &Name, int Type, const QStringList &Columns)
    {
        const ComPtr<ISQLConstraint> c = CoSQLConstraint::Create<ISQLConstraint>();
        c->Initialise(events->asEvents());
        c->SetConstraintName(Name);
        c->SetConstraintType(Type);
        c->SetAllowRowLocks(com::WordTrue);
        c->SetAllowPageLocks(com::WordTrue);
        addKeyColumns(c->Columns().get(), Columns);
        labels->set(c, Name);
        return c;
    }
    ComPtr<IColumn> column(const QString &Name)
    {
        const ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
        c->SetColName(Name);
        labels->set(c, Name);
        return c;
    }
    ComPtr<ITable> table(const QString &Owner, const QString &Name)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetOwner(Owner);
        t->SetName(Name);
        labels->set(t, Owner + u'.' + Name);
        return t;
    }
    // A shared list of Items (any kind).
    template <class T>
    static ComPtr<IPropertyList> listOf(std::initializer_list<ComPtr<T>> Items)
    {
        QList<ComPtr<com::IDispatch>> entries;
        for (const ComPtr<T> &item : Items)
            entries << ComPtr<com::IDispatch>(item.get());
        return newPropertyList(entries);
    }

    // Statement after an empty line and the guard, in its batch.
    static QStringList guarded(const QString &Statement)
    {
        return QStringList{""} + kGuardLines + QStringList{"   " + Statement, "GO"};
    }
    // A drop: the catalog test, then the statement below it.
    static QStringList guardedDrop(const QString &Test, const QString &Statement)
    {
        return QStringList{""} + kGuardLines + QStringList{"   " + Test, "      " + Statement, "GO"};
    }
};

// ---- AddIndex -------------------------------------------------------------------------

TEST_F(IndexesTest, AddIndexWritesEachTypeWithItsOptions)
{
    struct Case
    {
        const char *what;
        std::function<ComPtr<ISQLIndex>(IndexesTest &)> make;
        const char *owner;
        const char *table;
        const char *statement;
        bool ignoreFillFactors = false;
        bool ignoreFileGroups = false;
    };
    const Case cases[] = {
        {"clustered primary key on a partition scheme",
         [](IndexesTest &t) {
             auto i = t.index("PK_Order", itPrimary, {"OrderID"});
             i->SetIsClustered(com::WordTrue);
             i->SetFillFactor(80);
             i->SetPadIndex(com::WordTrue);
             i->SetIndexGroup("ps_Date");
             i->SetPartitionCol("OrderDate");
             return i;
         },
         "sales", "Order",
         "ALTER TABLE [sales].[Order] ADD CONSTRAINT [PK_Order] PRIMARY KEY CLUSTERED ([OrderID]) WITH (FILLFACTOR = "
         "80, PAD_INDEX = ON) ON [ps_Date] ([OrderDate])"},
        {"nonclustered primary key with page locks off only",
         [](IndexesTest &t) {
             auto i = t.index("PK_T", itPrimary, {"ID", "Line DESC"});
             i->SetAllowPageLocks(com::WordFalse);
             return i;
         },
         "dbo", "T",
         "ALTER TABLE [dbo].[T] ADD CONSTRAINT [PK_T] PRIMARY KEY NONCLUSTERED ([ID], [Line] DESC) WITH "
         "(ALLOW_PAGE_LOCKS = OFF)"},
        {"unique index with fill factor, page locks off and a file group",
         [](IndexesTest &t) {
             auto i = t.index("IX_Code", itIndex, {"Code"});
             i->SetIsUnique(com::WordTrue);
             i->SetFillFactor(90);
             i->SetAllowPageLocks(com::WordFalse);
             i->SetIndexGroup("PRIMARY");
             return i;
         },
         "dbo", "Item",
         "CREATE UNIQUE INDEX [IX_Code] ON [dbo].[Item] ([Code]) WITH (FILLFACTOR = 90, ALLOW_PAGE_LOCKS = OFF) ON "
         "[PRIMARY]"},
        {"no WITH clause at all",
         [](IndexesTest &t) { return t.index("IX_Plain", itIndex, {"A"}); }, "dbo", "T",
         "CREATE INDEX [IX_Plain] ON [dbo].[T] ([A])"},
        {"unique clustered, pad index alone",
         [](IndexesTest &t) {
             auto i = t.index("UX", itIndex, {"A"});
             i->SetIsUnique(com::WordTrue);
             i->SetIsClustered(com::WordTrue);
             i->SetPadIndex(com::WordTrue);
             return i;
         },
         "dbo", "T", "CREATE UNIQUE CLUSTERED INDEX [UX] ON [dbo].[T] ([A]) WITH (PAD_INDEX = ON)"},
        {"clustered, every flag option",
         [](IndexesTest &t) {
             auto i = t.index("CX", itIndex, {"A"});
             i->SetIsClustered(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetNoRecompute(com::WordTrue);
             i->SetAllowRowLocks(com::WordFalse);
             i->SetAllowPageLocks(com::WordFalse);
             return i;
         },
         "dbo", "T",
         "CREATE CLUSTERED INDEX [CX] ON [dbo].[T] ([A]) WITH (IGNORE_DUP_KEY = ON, STATISTICS_NORECOMPUTE = ON, "
         "ALLOW_ROW_LOCKS = OFF, ALLOW_PAGE_LOCKS = OFF)"},
        {"fill factors ignored, other options kept",
         [](IndexesTest &t) {
             auto i = t.index("IX_F", itIndex, {"A"});
             i->SetFillFactor(80);
             i->SetPadIndex(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetAllowRowLocks(com::WordFalse);
             return i;
         },
         "dbo", "T", "CREATE INDEX [IX_F] ON [dbo].[T] ([A]) WITH (IGNORE_DUP_KEY = ON, ALLOW_ROW_LOCKS = OFF)", true},
        {"filtered index with included columns: INCLUDE, WHERE, WITH, ON",
         [](IndexesTest &t) {
             auto i = t.index("IX_Open", itIndex, {"Date DESC"});
             i->SetIncluded("[Note]\r\n[Q]]ty]\r\n");
             i->SetFilterDefinition("([Closed]=(0))");
             i->SetFillFactor(70);
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T",
         "CREATE INDEX [IX_Open] ON [dbo].[T] ([Date] DESC) INCLUDE ([Note], [Q]]ty]) WHERE ([Closed]=(0)) WITH "
         "(FILLFACTOR = 70) ON [FG]"},
        {"file groups ignored",
         [](IndexesTest &t) {
             auto i = t.index("IX_G", itIndex, {"A"});
             i->SetIndexGroup("FG");
             i->SetPartitionCol("A");
             return i;
         },
         "dbo", "T", "CREATE INDEX [IX_G] ON [dbo].[T] ([A])", false, true},
        {"empty file group: no ON clause",
         [](IndexesTest &t) {
             auto i = t.index("IX_E", itIndex, {"A"});
             i->SetPartitionCol("A");
             return i;
         },
         "dbo", "T", "CREATE INDEX [IX_E] ON [dbo].[T] ([A])"},
        {"statistics: only WITH NORECOMPUTE",
         [](IndexesTest &t) {
             auto i = t.index("ST_A", itIndex, {"A", "B"});
             i->SetStatistic(com::WordTrue);
             i->SetNoRecompute(com::WordTrue);
             i->SetIncluded("[C]\r\n");
             i->SetFilterDefinition("([A]>(0))");
             i->SetFillFactor(50);
             i->SetAllowRowLocks(com::WordFalse);
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T", "CREATE STATISTICS [ST_A] ON [dbo].[T] ([A], [B]) WITH NORECOMPUTE"},
        {"statistics recomputed",
         [](IndexesTest &t) {
             auto i = t.index("ST_B", itIndex, {"A"});
             i->SetStatistic(com::WordTrue);
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T", "CREATE STATISTICS [ST_B] ON [dbo].[T] ([A])"},
        {"primary XML index",
         [](IndexesTest &t) {
             auto i = t.index("PXML_Doc", itXML, {"Doc"});
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T", "CREATE PRIMARY XML INDEX [PXML_Doc] ON [dbo].[T] ([Doc])"},
        {"secondary XML index: two blanks, options, never ON",
         [](IndexesTest &t) {
             auto i = t.index("XML_Path", itXML, {"Doc"});
             i->SetXMLPrimaryIndex("PXML_Doc");
             i->SetXMLSecondaryType("PATH");
             i->SetFillFactor(70);
             i->SetPadIndex(com::WordTrue);
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T",
         "CREATE XML INDEX [XML_Path] ON [dbo].[T] ([Doc]) USING XML INDEX  [PXML_Doc] FOR PATH WITH (FILLFACTOR = "
         "70, PAD_INDEX = ON)"},
        {"secondary XML index recompute off, row locks off",
         [](IndexesTest &t) {
             auto i = t.index("XML_V", itXML, {"Doc"});
             i->SetXMLPrimaryIndex("P]X");
             i->SetXMLSecondaryType("VALUE");
             i->SetNoRecompute(com::WordTrue);
             i->SetIgnoreDupKey(com::WordTrue);
             i->SetAllowRowLocks(com::WordFalse);
             return i;
         },
         "dbo", "T",
         "CREATE XML INDEX [XML_V] ON [dbo].[T] ([Doc]) USING XML INDEX  [P]]X] FOR VALUE WITH "
         "(STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF)"},
        {"geography grid with defaults: no WITH clause",
         [](IndexesTest &t) {
             auto i = t.index("SX_Geo", itSpatial, {"Place"});
             i->SetSpatialIndexType(2);
             i->SetIndexGroup("FG");
             return i;
         },
         "dbo", "T", "CREATE SPATIAL INDEX [SX_Geo] ON [dbo].[T] ([Place]) USING GEOGRAPHY_GRID"},
        {"geometry grid: box, grid densities, cells, fill factor, flags",
         [](IndexesTest &t) {
             auto i = t.index("SX_Shape", itSpatial, {"Shape"});
             i->SetSpatialIndexType(1);
             i->SetBoxXMin(-10);
             i->SetBoxYMin(0);
             i->SetBoxXMax(100);
             i->SetBoxYMax(200);
             i->SetLvl1Grid(16);
             i->SetLvl3Grid(256);
             i->SetLvl4Grid(64);
             i->SetCellsPerObject(8);
             i->SetFillFactor(60);
             i->SetPadIndex(com::WordTrue);
             i->SetAllowPageLocks(com::WordFalse);
             return i;
         },
         "dbo", "T",
         "CREATE SPATIAL INDEX [SX_Shape] ON [dbo].[T] ([Shape]) USING GEOMETRY_GRID WITH (BOUNDING_BOX = "
         "(xmin=-10, ymin=0, xmax=100, ymax=200), GRIDS = (LEVEL_1 = LOW, LEVEL_3 = HIGH, LEVEL_4 = MEDIUM), "
         "CELLS_PER_OBJECT = 8, FILLFACTOR = 60, PAD_INDEX = ON, ALLOW_PAGE_LOCKS = OFF)"},
        {"geography grid: any other count is HIGH",
         [](IndexesTest &t) {
             auto i = t.index("SX_G2", itSpatial, {"Place"});
             i->SetLvl2Grid(32);
             return i;
         },
         "dbo", "T",
         "CREATE SPATIAL INDEX [SX_G2] ON [dbo].[T] ([Place]) USING GEOGRAPHY_GRID WITH (GRIDS = (LEVEL_2 = HIGH))"},
        {"names holding ] and '",
         [](IndexesTest &t) {
             auto i = t.index("a]b'c", itIndex, {"x]y"});
             i->SetIndexGroup("f]g");
             i->SetPartitionCol("p]c");
             return i;
         },
         "o'w", "c]d", "CREATE INDEX [a]]b'c] ON [o'w].[c]]d] ([x]]y]) ON [f]]g] ([p]]c])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setOption(&ITableCompareOptions::SetIgnoreFillFactors, c.ignoreFillFactors);
        setOption(&ITableCompareOptions::SetIgnoreFileGroups, c.ignoreFileGroups);
        QString script = QStringLiteral("before\r\n");
        EXPECT_TRUE(scripter->AddIndex(script, c.make(*this).get(), c.owner, c.table, nullptr));
        EXPECT_SAME_TEXT(script, "before\r\n" + crlf(guarded(QString::fromUtf8(c.statement))));
    }
    EXPECT_EQ(reports(), QStringList());
}

// The converter's copy is written; a failed copy writes and reports
// nothing; a part that cannot be scripted is reported with the text kept.
TEST_F(IndexesTest, AddIndexConvertsFirstAndReportsFailures)
{
    const ComPtr<ISQLIndex> ix = index("IX_A", itIndex, {"A"});
    QString script = QStringLiteral("kept\r\n");
    EXPECT_TRUE(scripter->AddIndex(script, ix.get(), "dbo", "T", converterA.get()));
    EXPECT_EQ(*conversions, QStringList{"A ConvertIndex(IX_A)"});
    EXPECT_SAME_TEXT(script, "kept\r\n" + crlf(guarded("CREATE INDEX [IX_A] ON [dbo].[T] ([A])")));

    converterA->failOn << QStringLiteral("ConvertIndex");
    script = QStringLiteral("kept\r\n");
    EXPECT_FALSE(scripter->AddIndex(script, ix.get(), "dbo", "T", converterA.get()));
    EXPECT_EQ(script, QStringLiteral("kept\r\n"));
    EXPECT_EQ(reports(), QStringList());

    const ComPtr<ISQLIndex> odd = index("IX_Odd", itFunction, {"A"});
    EXPECT_FALSE(scripter->AddIndex(script, odd.get(), "dbo", "T", nullptr));
    EXPECT_FALSE(scripter->AddIndex(script, nullptr, "dbo", "T", nullptr));
    EXPECT_EQ(script, QStringLiteral("kept\r\n"));
    EXPECT_EQ(reports(),
              (QStringList{"0|Error in AddIndex 2008: Index [IX_Odd] is of a type that cannot be scripted (3)",
                           "0|Error in AddIndex 2008: The index is not assigned"}));
}

// ---- DropIndex and the drop walks -----------------------------------------------------

TEST_F(IndexesTest, DropIndexIsScopedToTheTable)
{
    const auto statistic = [this] {
        auto i = index("ST_A", itIndex, {"A"});
        i->SetStatistic(com::WordTrue);
        return i;
    };
    const struct
    {
        ComPtr<ISQLIndex> index;
        const char *owner;
        const char *table;
        const char *test;
        const char *statement;
    } rows[] = {
        {index("IX_Date", itIndex, {"Date"}), "dbo", "Orders",
         "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'IX_Date' AND id = OBJECT_ID(N'[dbo].[Orders]'))",
         "DROP INDEX [IX_Date] ON [dbo].[Orders]"},
        {statistic(), "dbo", "Orders",
         "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'ST_A' AND id = OBJECT_ID(N'[dbo].[Orders]'))",
         "DROP STATISTICS [dbo].[Orders].[ST_A]"},
        {index("PK_Orders", itPrimary, {"ID"}), "dbo", "Orders",
         "IF EXISTS (SELECT name FROM sysobjects WHERE name = N'PK_Orders' AND parent_obj = "
         "OBJECT_ID(N'[dbo].[Orders]'))",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [PK_Orders]"},
        {index("XML_Doc", itXML, {"Doc"}), "dbo", "Orders",
         "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'XML_Doc' AND id = OBJECT_ID(N'[dbo].[Orders]'))",
         "DROP INDEX [XML_Doc] ON [dbo].[Orders]"},
        {index("a]b'c", itIndex, {"A"}), "o'w", "c]d",
         "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'a]b''c' AND id = OBJECT_ID(N'[o''w].[c]]d]'))",
         "DROP INDEX [a]]b'c] ON [o'w].[c]]d]"},
    };
    for (const auto &row : rows) {
        QString script = QStringLiteral("x\r\n");
        EXPECT_TRUE(scripter->DropIndex(script, row.index.get(), row.owner, row.table));
        EXPECT_SAME_TEXT(script, "x\r\n" + crlf(guardedDrop(row.test, row.statement)));
    }
}

// Only key columns drop an index (never an included one); the first match
// drops it once and records it.
TEST_F(IndexesTest, DropIndexIfColumnsModifiedLooksAtKeyColumnsOnly)
{
    const ComPtr<ISQLIndex> ix = index("IX_AB", itIndex, {"A", "B DESC"});
    ix->SetIncluded("[C]\r\n");
    const struct
    {
        QStringList columns;
        bool ignoreCase;
        bool dropped;
    } rows[] = {
        {{"C"}, true, false},
        {{"b"}, false, false},
        {{"b", "A", "Z"}, true, true},
        {{}, true, false},
    };
    for (const auto &row : rows) {
        QList<ComPtr<com::IDispatch>> columns;
        for (const QString &name : row.columns)
            columns << ComPtr<com::IDispatch>(column(name).get());
        const ComPtr<IPropertyList> dropped = newPropertyList({});
        QString script;
        bool wasDropped = !row.dropped;
        EXPECT_TRUE(scripter->DropIndexIfColumnsModified(script, wasDropped, dropped.get(), ix.get(),
                                                         newPropertyList(columns).get(), "dbo", "T", row.ignoreCase));
        EXPECT_EQ(wasDropped, row.dropped) << row.columns.join(u',').toStdString();
        EXPECT_EQ(labelsIn(dropped.get()), row.dropped ? QStringList{"IX_AB"} : QStringList());
        EXPECT_EQ(script.count(QStringLiteral("DROP INDEX [IX_AB] ON [dbo].[T]")), row.dropped ? 1 : 0);
    }
}

// The index drops go from the last to the first, the constraint drops from
// the first to the last; a part already dropped (by name, case as the
// flag says) is left out.
TEST_F(IndexesTest, DropNotAlreadyDroppedKeepsEachKindsOrder)
{
    const ComPtr<IPropertyList> indexes =
        listOf({index("IX_1", itIndex, {"A"}), index("IX_2", itIndex, {"A"}), index("IX_3", itIndex, {"A"})});
    const ComPtr<IPropertyList> constraints = listOf({constraint("UQ_1", ctUnique, {"A"}),
                                                      constraint("UQ_2", ctUnique, {"A"}),
                                                      constraint("UQ_3", ctUnique, {"A"})});
    const ComPtr<IPropertyList> droppedIndexes = listOf({index("ix_2", itIndex, {"A"})});
    const ComPtr<IPropertyList> droppedConstraints = listOf({constraint("uq_2", ctUnique, {"A"})});
    const auto dropped = [](const QString &Script, const QString &Word) {
        QStringList names;
        for (const QString &line : Script.split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("      ")))
                names << line.section(Word, 1).section(u']', 0, 0);
        return names;
    };
    const struct
    {
        bool withList;
        bool ignoreCase;
        QStringList indexes;
        QStringList constraints;
    } rows[] = {
        {false, false, {"IX_3", "IX_2", "IX_1"}, {"UQ_1", "UQ_2", "UQ_3"}},
        {true, false, {"IX_3", "IX_2", "IX_1"}, {"UQ_1", "UQ_2", "UQ_3"}},
        {true, true, {"IX_3", "IX_1"}, {"UQ_1", "UQ_3"}},
    };
    for (const auto &row : rows) {
        QString script;
        EXPECT_TRUE(scripter->DropIndexNotAlreadyDropped(script, indexes.get(),
                                                         row.withList ? droppedIndexes.get() : newPropertyList({}).get(),
                                                         "dbo", "T", row.ignoreCase));
        EXPECT_EQ(dropped(script, QStringLiteral("DROP INDEX [")), row.indexes);
        script.clear();
        EXPECT_TRUE(scripter->DropConstraintNotAlreadyDropped(
            script, constraints.get(), row.withList ? droppedConstraints.get() : newPropertyList({}).get(), "dbo", "T",
            row.ignoreCase));
        EXPECT_EQ(dropped(script, QStringLiteral("DROP CONSTRAINT [")), row.constraints);
    }
}

// ---- AddIndexes and AddConstraints ------------------------------------------------------

// What the target lacks or has in another form comes from the source with
// the source's converter; a deleted part never; an unchanged part of the
// changed side only when the list of dropped parts holds its name (each
// compared after the target's conversion).
TEST_F(IndexesTest, AddIndexesWalksThePairsByAction)
{
    const ComPtr<ITable> left = table("dbo", "T");
    const auto pairs = [&](int TableFix) {
        const ComPtr<IBaseCompare> tablePair = newPair(otTable, left.get(), table("dbo", "T").get(), TableFix);
        addSubPairs(tablePair.get(), diff::slIndexes,
                    {newPartPair(nullptr, index("IX_New", itIndex, {"A"}).get(), fxAddLeft),
                     newPartPair(index("IX_Gone", itIndex, {"A"}).get(), nullptr, fxDeleteLeft),
                     newPartPair(index("IX_Same", itIndex, {"A"}).get(), index("IX_SameB", itIndex, {"A"}).get(),
                                 fxSame),
                     newPartPair(index("IX_Kept", itIndex, {"A"}).get(), index("IX_KeptB", itIndex, {"A"}).get(),
                                 fxIgnore),
                     newPartPair(index("IX_Changed", itIndex, {"A"}).get(), index("IX_ChangedB", itIndex, {"B"}).get(),
                                 fxModifyLeft)});
        return tablePair.query<ITableCompare>();
    };
    const ComPtr<IPropertyList> dropped = listOf({index("ix_same", itIndex, {"A"}), index("ix_sameb", itIndex, {"A"})});

    const struct
    {
        const char *what;
        int tableFix;
        bool withList;
        QStringList created;
        QStringList conversions;
    } rows[] = {
        {"no list of dropped indexes", fxModifyLeft, false, {"IX_New", "IX_ChangedB"},
         {"B ConvertIndex(IX_New)", "B ConvertIndex(IX_ChangedB)"}},
        {"the left side changed", fxModifyLeft, true, {"IX_New", "IX_Same", "IX_ChangedB"},
         {"B ConvertIndex(IX_New)", "A ConvertIndex(IX_Same)", "A ConvertIndex(ix_same)", "A ConvertIndex(IX_Same)",
          "A ConvertIndex(IX_Kept)", "A ConvertIndex(ix_same)", "A ConvertIndex(ix_sameb)", "B ConvertIndex(IX_ChangedB)"}},
        {"the right side changed", fxModifyRight, true, {"IX_New", "IX_SameB", "IX_ChangedB"},
         {"B ConvertIndex(IX_New)", "A ConvertIndex(IX_SameB)", "A ConvertIndex(ix_same)", "A ConvertIndex(ix_sameb)",
          "A ConvertIndex(IX_SameB)", "A ConvertIndex(IX_KeptB)", "A ConvertIndex(ix_same)", "A ConvertIndex(ix_sameb)",
          "B ConvertIndex(IX_ChangedB)"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        conversions->clear();
        QString script;
        EXPECT_TRUE(scripter->AddIndexes(script, pairs(row.tableFix).get(), left.get(),
                                         row.withList ? dropped.get() : nullptr, converterA.get(), converterB.get(), true));
        QStringList created;
        for (const QString &line : script.split(QStringLiteral("\r\n")))
            if (line.startsWith(QStringLiteral("   CREATE INDEX [")))
                created << line.section(u'[', 1, 1).section(u']', 0, 0);
        EXPECT_EQ(created, row.created);
        EXPECT_EQ(*conversions, row.conversions);
    }
    EXPECT_EQ(reports(), QStringList());

    // Names compare with letter case unless the flag says otherwise.
    QString script;
    EXPECT_TRUE(scripter->AddIndexes(script, pairs(fxModifyLeft).get(), left.get(), dropped.get(), nullptr, nullptr, false));
    EXPECT_FALSE(script.contains(QStringLiteral("[IX_Same]")));

    // A failed conversion of a dropped entry ends the walk: what was
    // written stays, nothing is reported.
    converterA->failOnce = QStringLiteral("ConvertIndex");
    converterA->failAt = 2;
    script.clear();
    EXPECT_FALSE(scripter->AddIndexes(script, pairs(fxModifyLeft).get(), left.get(), dropped.get(), converterA.get(),
                                      converterB.get(), true));
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE INDEX [IX_New]")));
    EXPECT_FALSE(script.contains(QStringLiteral("IX_Same")));
    EXPECT_EQ(reports(), QStringList());
}

// The constraint walk is the same walk with its own list, conversion and
// statement.
TEST_F(IndexesTest, AddConstraintsWalksTheConstraintPairs)
{
    const ComPtr<ITable> left = table("dbo", "T");
    const ComPtr<IBaseCompare> tablePair = newPair(otTable, left.get(), table("dbo", "T").get(), fxModifyLeft);
    addSubPairs(tablePair.get(), diff::slConstraints,
                {newPartPair(constraint("UQ_A", ctUnique, {"A"}).get(), nullptr, fxAddRight),
                 newPartPair(constraint("CK_Same", ctCheck, {"A"}).get(), constraint("CK_SameB", ctCheck, {"A"}).get(),
                             fxSame),
                 newPartPair(nullptr, constraint("CK_Gone", ctCheck, {}).get(), fxDeleteRight)});
    const ComPtr<IPropertyList> dropped = listOf({constraint("CK_Same", ctCheck, {})});
    QString script;
    EXPECT_TRUE(scripter->AddConstraints(script, tablePair.query<ITableCompare>().get(), left.get(), dropped.get(),
                                         converterA.get(), converterB.get(), false));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertConstraint(UQ_A, -)", "A ConvertConstraint(CK_Same, -)",
                                         "A ConvertConstraint(CK_Same, -)", "A ConvertConstraint(CK_Same, -)"}));
    EXPECT_TRUE(script.contains(QStringLiteral("ADD CONSTRAINT [UQ_A] UNIQUE NONCLUSTERED ([A])")));
    EXPECT_TRUE(script.contains(QStringLiteral("ADD CONSTRAINT [CK_Same] CHECK ")));
    EXPECT_FALSE(script.contains(QStringLiteral("CK_Gone")));

    converterB->failOn << QStringLiteral("ConvertConstraint");
    script.clear();
    EXPECT_FALSE(scripter->AddConstraints(script, tablePair.query<ITableCompare>().get(), left.get(), dropped.get(),
                                          converterA.get(), converterB.get(), false));
    EXPECT_EQ(script, QString());
    EXPECT_EQ(reports(), QStringList());
}

// ---- AddConstraint ----------------------------------------------------------------------

TEST_F(IndexesTest, AddConstraintHeadsAndOptions)
{
    struct Case
    {
        const char *what;
        std::function<void(ISQLConstraint *)> set;
        int type;
        QStringList statements;
        bool ignoreWithNoCheck = false;
        bool ignoreFillFactors = false;
    };
    const QString add = QStringLiteral("ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] CHECK ([Qty]>(0))");
    const QString noCheckAdd = QStringLiteral("ALTER TABLE [dbo].[T] WITH NOCHECK ADD CONSTRAINT [C] CHECK ([Qty]>(0))");
    const QString disable = QStringLiteral("ALTER TABLE [dbo].[T] NOCHECK CONSTRAINT [C]");
    const auto flags = [](bool NotTrusted, bool Disabled, int Forced) {
        return [=](ISQLConstraint *c) {
            c->SetNotTrusted(NotTrusted ? com::WordTrue : com::WordFalse);
            c->SetDisabled(Disabled ? com::WordTrue : com::WordFalse);
            c->SetForceTrusted(Forced);
        };
    };
    const Case cases[] = {
        {"trusted, enabled", flags(false, false, 0), ctCheck, {add}},
        {"trusted, enabled, forced untrusted", flags(false, false, -2), ctCheck, {noCheckAdd}},
        {"untrusted, disabled, forced trusted", flags(true, true, -1), ctCheck, {add}},
        {"untrusted, enabled", flags(true, false, 0), ctCheck, {noCheckAdd}},
        {"untrusted, enabled, IgnoreWithNoCheck", flags(true, false, 0), ctCheck, {add}, true},
        {"untrusted, disabled, IgnoreWithNoCheck", flags(true, true, 0), ctCheck, {noCheckAdd, disable}, true},
        {"untrusted, disabled", flags(true, true, 0), ctCheck, {noCheckAdd, disable}},
        {"trusted, disabled", flags(false, true, 0), ctCheck, {add, disable}},
        {"not for replication",
         [](ISQLConstraint *c) { c->SetNotReplicated(com::WordTrue); }, ctCheck,
         {"ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] CHECK NOT FOR REPLICATION ([Qty]>(0))"}},
        {"unique: no options", [](ISQLConstraint *) {}, ctUnique,
         {"ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] UNIQUE NONCLUSTERED ([A], [B] DESC)"}},
        {"unique: a blank after the parenthesis",
         [](ISQLConstraint *c) {
             c->SetNoRecompute(com::WordTrue);
             c->SetAllowRowLocks(com::WordFalse);
         },
         ctUnique,
         {"ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] UNIQUE NONCLUSTERED ([A], [B] DESC) WITH ( "
          "STATISTICS_NORECOMPUTE = ON, ALLOW_ROW_LOCKS = OFF)"}},
        {"unique clustered: two blanks before PAD_INDEX, file group",
         [](ISQLConstraint *c) {
             c->SetIsClustered(com::WordTrue);
             c->SetFillFactor(90);
             c->SetPadIndex(com::WordTrue);
             c->SetAllowPageLocks(com::WordFalse);
             c->SetConstraintGroup("ps]1");
             c->SetPartitionCol("D");
         },
         ctUnique,
         {"ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] UNIQUE CLUSTERED ([A], [B] DESC) WITH (FILLFACTOR = 90,  "
          "PAD_INDEX = ON, ALLOW_PAGE_LOCKS = OFF) ON [ps]]1] ([D])"}},
        {"unique: fill factors ignored",
         [](ISQLConstraint *c) {
             c->SetFillFactor(90);
             c->SetPadIndex(com::WordTrue);
             c->SetConstraintGroup("FG");
         },
         ctUnique, {"ALTER TABLE [dbo].[T] ADD CONSTRAINT [C] UNIQUE NONCLUSTERED ([A], [B] DESC) ON [FG]"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setOption(&ITableCompareOptions::SetIgnoreWithNoCheck, c.ignoreWithNoCheck);
        setOption(&ITableCompareOptions::SetIgnoreFillFactors, c.ignoreFillFactors);
        const ComPtr<ISQLConstraint> made = constraint("C", c.type, {"A", "B DESC"});
        made->SetCheckClause("([Qty]>(0))");
        c.set(made.get());
        QString script;
        EXPECT_TRUE(scripter->AddConstraint(script, made.get(), "dbo", "T", nullptr));
        QStringList lines;
        for (const QString &statement : c.statements)
            lines << guarded(statement);
        EXPECT_SAME_TEXT(script, crlf(lines));
    }

    // A failed copy: nothing written or reported; a null constraint is
    // reported.
    converterA->failOn << QStringLiteral("ConvertConstraint");
    QString script = QStringLiteral("kept");
    EXPECT_FALSE(scripter->AddConstraint(script, constraint("C", ctCheck, {}).get(), "dbo", "T", converterA.get()));
    EXPECT_EQ(reports(), QStringList());
    EXPECT_FALSE(scripter->AddConstraint(script, nullptr, "dbo", "T", nullptr));
    EXPECT_EQ(script, QStringLiteral("kept"));
    EXPECT_EQ(reports(), QStringList{"0|Error in AddConstraint 2008: The constraint is not assigned"});
}

// ---- constraint drops ---------------------------------------------------------------------

TEST_F(IndexesTest, DropConstraintIsScopedToTheTable)
{
    QString script;
    EXPECT_TRUE(scripter->DropConstraint(script, constraint("CK_Qty'1", ctCheck, {}).get(), "s]x", "T"));
    EXPECT_SAME_TEXT(script, crlf(guardedDrop("IF EXISTS (SELECT name FROM sysobjects WHERE name = N'CK_Qty''1' AND "
                                              "parent_obj = OBJECT_ID(N'[s]]x].[T]'))",
                                              "ALTER TABLE [s]]x].[T] DROP CONSTRAINT [CK_Qty'1]")));
}

// A constraint is dropped when one of its columns is in the list of
// columns, or, for DropCheckConstraintIfColumnsModified, when a column
// pair's changed side (left for "make the left like the right", else
// right) has its name.
TEST_F(IndexesTest, ConstraintDropsWhenAColumnChanges)
{
    const ComPtr<ISQLConstraint> check = constraint("CK_Qty", ctCheck, {"Qty"});
    const auto columnPairs = [this](std::initializer_list<std::tuple<const char *, const char *, int>> Pairs) {
        QList<ComPtr<IBaseCompare>> list;
        for (const auto &[l, r, fix] : Pairs)
            list << newPartPair(column(QString::fromLatin1(l)).get(), column(QString::fromLatin1(r)).get(), fix);
        return newComparisons(list);
    };
    const struct
    {
        const char *what;
        ComPtr<IComparisonList> pairs;
        bool dropped;
    } rows[] = {
        {"no column pairs", columnPairs({}), false},
        {"left changed, left has the name", columnPairs({{"Qty", "Amount", fxModifyLeft}}), true},
        {"left changed, only the right has the name", columnPairs({{"Amount", "Qty", fxModifyLeft}}), false},
        {"right changed", columnPairs({{"Amount", "qty", fxModifyRight}}), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IPropertyList> dropped = newPropertyList({});
        QString script;
        bool wasDropped = !row.dropped;
        EXPECT_TRUE(scripter->DropCheckConstraintIfColumnsModified(script, wasDropped, dropped.get(), check.get(),
                                                                   row.pairs.get(), "dbo", "T", true));
        EXPECT_EQ(wasDropped, row.dropped);
        EXPECT_EQ(dropped->Count(), row.dropped ? 1 : 0);
        EXPECT_EQ(script.contains(QStringLiteral("DROP CONSTRAINT [CK_Qty]")), row.dropped);
    }

    const ComPtr<IPropertyList> dropped = newPropertyList({});
    QString script;
    bool wasDropped = false;
    EXPECT_TRUE(scripter->DropConstraintIfColumnsModified(script, wasDropped, dropped.get(), check.get(),
                                                          listOf({column("Other"), column("QTY")}).get(), "dbo", "T",
                                                          false));
    EXPECT_FALSE(wasDropped);
    EXPECT_TRUE(scripter->DropConstraintIfColumnsModified(script, wasDropped, dropped.get(), check.get(),
                                                          listOf({column("Other"), column("QTY")}).get(), "dbo", "T",
                                                          true));
    EXPECT_TRUE(wasDropped);
    EXPECT_EQ(labelsIn(dropped.get()), QStringList{"CK_Qty"});
    EXPECT_EQ(script.count(QStringLiteral("DROP CONSTRAINT")), 1);
}

// ---- status sorting -----------------------------------------------------------------------

TEST_F(IndexesTest, DetermineSortsTheThreeKindsByTheLowSevenBits)
{
    // The layer's members, called on the layer (their class).
    using Determine = bool (SqlScripterLayer::*)(IPropertyList *, IPropertyList *, IPropertyList *, IPropertyList *,
                                                 IComparisonList *);
    const struct
    {
        const char *name;
        Determine member;
        std::function<ComPtr<com::IDispatch>()> make;
    } kinds[] = {
        {"DetermineIndexStatus", &SqlScripterLayer::DetermineIndexStatus,
         [this] { return ComPtr<com::IDispatch>(index("I", itIndex, {}).get()); }},
        {"DetermineConstraintStatus", &SqlScripterLayer::DetermineConstraintStatus,
         [this] { return ComPtr<com::IDispatch>(constraint("C", ctCheck, {}).get()); }},
        {"DetermineForeignKeyStatus", &SqlScripterLayer::DetermineForeignKeyStatus,
         [] { return ComPtr<com::IDispatch>(CoSQLForeignKey::Create<IForeignKey>().get()); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const ComPtr<IComparisonList> pairs = everyAction(otTable, kind.make);
        const ComPtr<IPropertyList> added = newPropertyList({});
        const ComPtr<IPropertyList> modifiedNew = newPropertyList({});
        const ComPtr<IPropertyList> deleted = newPropertyList({});
        const ComPtr<IPropertyList> modifiedOld = newPropertyList({});
        EXPECT_TRUE((static_cast<SqlScripterLayer *>(scripter.get())->*kind.member)(added.get(), modifiedNew.get(), deleted.get(), modifiedOld.get(),
                                                   pairs.get()));
        EXPECT_EQ(labelsIn(added.get()), (QStringList{"R1", "L3"}));
        EXPECT_EQ(labelsIn(deleted.get()), (QStringList{"L2", "R4"}));
        EXPECT_EQ(labelsIn(modifiedNew.get()), (QStringList{"R5", "L6", "R5h"}));
        EXPECT_EQ(labelsIn(modifiedOld.get()), (QStringList{"L5", "R6", "L5h"}));

        EXPECT_FALSE((static_cast<SqlScripterLayer *>(scripter.get())->*kind.member)(added.get(), modifiedNew.get(), deleted.get(), modifiedOld.get(),
                                                    nullptr));
        EXPECT_EQ(reports(), QStringList());
        // A list that refuses an entry is reported under the member's name.
        WorkListWatch watch;
        watch.state().refuseAdds = true;
        const ComPtr<IPropertyList> refusing = CoPropertyList::Create<IPropertyList>();
        EXPECT_FALSE((static_cast<SqlScripterLayer *>(scripter.get())->*kind.member)(refusing.get(), refusing.get(), refusing.get(), refusing.get(),
                                                    pairs.get()));
        EXPECT_EQ(reports(), QStringList{"0|Error in " + QString::fromLatin1(kind.name) +
                                         " 2008: A work list refused an entry"});
        events->clearLog();
    }
}

TEST_F(IndexesTest, PartitionCompressionChanged)
{
    const auto partition = [](int Compression) {
        const ComPtr<ISQLTablePartition> p = CoSQLTablePartition::Create<ISQLTablePartition>();
        p->SetPartition(1);
        p->SetCompression(Compression);
        return p;
    };
    // Each pair: left compression (-1 none), right compression (-1 none),
    // fix status.
    const struct
    {
        const char *what;
        std::vector<std::tuple<int, int, int>> pairs;
        bool ignoreDataCompression;
        bool changed;
    } rows[] = {
        {"one pair on both sides, unchanged", {{0, 0, fxSame}}, false, false},
        {"one pair on both sides, changed", {{0, 2, fxModifyRight}}, false, true},
        {"one pair with the high bit alone", {{0, 0, 0x80}}, false, true},
        {"one pair ignored", {{0, 2, fxIgnore}}, false, false},
        {"left only, not compressed", {{0, -1, fxDeleteLeft}}, false, false},
        {"right only, compressed", {{-1, 1, fxAddLeft}}, false, true},
        {"two pairs unchanged", {{0, 0, fxSame}, {0, 0, fxIgnore}}, false, false},
        {"two pairs, the second changed", {{0, 0, fxSame}, {1, 0, fxModifyLeft}}, false, true},
        {"two pairs, one side each", {{0, -1, fxSame}, {-1, 0, fxSame}}, false, false},
        {"no pairs", {}, false, false},
        {"changed, but compression ignored", {{0, 2, fxModifyRight}}, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        setOption(&ITableCompareOptions::SetIgnoreDataCompression, row.ignoreDataCompression);
        QList<ComPtr<IBaseCompare>> pairs;
        for (const auto &[l, r, fix] : row.pairs) {
            const ComPtr<ISQLTablePartition> left = l < 0 ? nullptr : partition(l);
            const ComPtr<ISQLTablePartition> right = r < 0 ? nullptr : partition(r);
            pairs << newPartPair(left.get(), right.get(), fix);
        }
        EXPECT_EQ(scripter->PartitionCompressionChanged(newComparisons(pairs).get()), row.changed);
    }
    EXPECT_EQ(reports(), QStringList());
    setOption(&ITableCompareOptions::SetIgnoreDataCompression, false);
    EXPECT_FALSE(scripter->PartitionCompressionChanged(nullptr));
    EXPECT_EQ(reports(), QStringList{"0|Error in PartitionCompressionChanged 2008: Partition comparisons not assigned"});
}

// The table name counts letter case, the key name only when IgnoreCase is
// off; later tables of the same name are searched too; conversions of
// tables and keys come first, a failed one answers false.
TEST_F(IndexesTest, ForeignKeyExists)
{
    const auto addTable = [this](const QString &Name, const QStringList &Keys) {
        const ComPtr<ITable> t = table("dbo", Name);
        for (const QString &name : Keys) {
            const ComPtr<IForeignKey> key = CoSQLForeignKey::Create<IForeignKey>();
            key->SetKeyName(name);
            labels->set(key, name);
            int at = 0;
            t->ForeignKeys()->Add(key.get(), at);
        }
        int at = 0;
        schemaA->Tables()->Add(t.get(), at);
    };
    addTable("orders", {"FK_Lower"});
    addTable("Orders", {"FK_First"});
    addTable("Orders", {"FK_Second"});
    const struct
    {
        const char *table;
        const char *key;
        bool ignoreCase;
        bool exists;
    } rows[] = {
        {"Orders", "fk_first", true, true},   {"Orders", "fk_first", false, false},
        {"Orders", "FK_First", false, true},  {"Orders", "FK_Lower", true, false},
        {"orders", "FK_Lower", false, true},  {"Orders", "FK_Second", false, true},
        {"ORDERS", "FK_First", true, false},  {"Missing", "FK_First", true, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(scripter->ForeignKeyExists(schemaA.get(), row.table, row.key, row.ignoreCase, nullptr), row.exists)
            << row.table << ' ' << row.key;

    conversions->clear();
    EXPECT_TRUE(scripter->ForeignKeyExists(schemaA.get(), "Orders", "FK_First", false, converterA.get()));
    EXPECT_EQ(*conversions, (QStringList{"A ConvertTable(dbo.orders)", "A ConvertTable(dbo.Orders)",
                                         "A ConvertForeignKey(FK_First)"}));
    converterA->failOn << QStringLiteral("ConvertForeignKey");
    EXPECT_FALSE(scripter->ForeignKeyExists(schemaA.get(), "Orders", "FK_First", false, converterA.get()));
    converterA->failOn = {QStringLiteral("ConvertTable")};
    EXPECT_FALSE(scripter->ForeignKeyExists(schemaA.get(), "Orders", "FK_First", false, converterA.get()));
    EXPECT_EQ(reports(), QStringList());
}

} // namespace
} // namespace tamzo::script::testing
