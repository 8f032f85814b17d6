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
QStringList guarded(const QStringList &Lines)
{
    return kGuardLines + Lines;
}


// The batches the script runner sends from the full-text blocks of Script:
// from the tenth line after an opening mark to its closing mark, the two
// transaction lines skipped, a "GO" line (in capitals) sending what came
// before it; what stands before the closing mark after the last "GO" is
// not sent (returned in Dropped).
QStringList fullTextBatches(const QString &Script, QStringList *Dropped = nullptr)
{
    const QStringList lines = Script.split(QStringLiteral("\r\n"));
    QStringList batches;
    for (int i = 0; i < lines.size(); ++i) {
        const QString mark = lines[i];
        if (mark != "-- Adding Full-Text Indexes" && mark != "-- Dropping Full-Text Indexes")
            continue;
        const QString end = mark == "-- Adding Full-Text Indexes" ? "-- Finished Adding Full-Text Indexes"
                                                                  : "-- Finished Dropping Full-Text Indexes";
        QStringList batch;
        for (i += 10; i < lines.size() && lines[i] != end; ++i) {
            if (lines[i] == "   IF @@ERROR = 0" || lines[i] == "      BEGIN TRANSACTION")
                continue;
            if (lines[i].toUpper() == "GO") {
                batches << batch.join(QStringLiteral("\r\n"));
                batch.clear();
            } else {
                batch << lines[i];
            }
        }
        if (Dropped)
            *Dropped << batch;
    }
    return batches;
}

// Every line that trims to "GO" is "GO"; every full-text statement of the
// blocks is sent, one a batch.
void expectRunnable(const QString &Script)
{
    for (const QString &line : Script.split(QStringLiteral("\r\n")))
        if (line.trimmed().compare(QStringLiteral("GO"), Qt::CaseInsensitive) == 0)
            EXPECT_EQ(line, "GO") << "a batch end that is not a GO line";
    QStringList dropped;
    const QStringList batches = fullTextBatches(Script, &dropped);
    for (const QString &batch : batches)
        EXPECT_LE(batch.count(QStringLiteral("FULLTEXT INDEX")), 1) << batch.toStdString();
    for (const QString &line : dropped)
        EXPECT_FALSE(line.contains(QStringLiteral("FULLTEXT"))) << "not sent: " << line.toStdString();
}

class TablePartsTest : public ScripterTest<TSQL2008Scripter>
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
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), settings.get(),
                             converterA.get(), converterB.get(), nullptr);
    }

    void setLanguage(bool Compared)
    {
        settings->GetFullTextColumnSettings()->SetLanguage(Compared ? com::WordTrue : com::WordFalse);
    }
    void setIgnoreWithNoCheck(bool Value)
    {
        options->TableCompareOptions()->SetIgnoreWithNoCheck(Value ? com::WordTrue : com::WordFalse);
    }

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
        labels->set(c, Name);
        return c;
    }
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

// ---- full-text indexes ------------------------------------------------------------

const QStringList kAddOpening = {"", "-- Adding Full-Text Indexes", "", "IF @@ERROR <> 0",
                                 "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "", "IF @@TRANCOUNT = 1",
                                 "BEGIN", "   COMMIT TRANSACTION", ""};
const QStringList kAddClosing = {"", "   IF @@ERROR = 0", "      BEGIN TRANSACTION", "END", "",
                                 "-- Finished Adding Full-Text Indexes"};

QStringList dropOpening()
{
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
    return {"", "   IF @@ERROR = 0", "      ALTER FULLTEXT INDEX ON [arch].[Doc] " + Action, "GO"};
}

class FullTextTest : public TablePartsTest
{
protected:
    ComPtr<IFullTextColumn> ftColumn(const QString &Name, const QString &TypeCol = {}, int Language = 1033)
    {
        const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
        c->SetColName(Name);
        c->SetTypeCol(TypeCol);
        c->SetLanguage(Language);
        labels->set(c, Name);
        return c;
    }
    ComPtr<IFullTextIndex> index(const QString &Catalog, const QString &Key, int Tracking, const QString &Stoplist,
                                 bool Active, const QList<ComPtr<IFullTextColumn>> &Columns = {})
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        const ComPtr<IFullTextIndex> i = t->FullTextIndex();
        owners << t;
        i->SetCatalog(Catalog);
        i->SetUniqueIndex(Key);
        i->SetTrackChanges(Tracking);
        i->SetActive(Active ? com::WordTrue : com::WordFalse);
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
        const ComPtr<IFullTextIndex> l = index("Cat", "PK_Doc", 1, {}, true);
        const ComPtr<IFullTextIndex> r = index("Cat", "PK_Doc", 1, {}, true);
        setFullTextPair(pair.get(), newPartPair(l.get(), r.get(), FullTextFix).get());
        addSubPairs(pair.get(), diff::slIndexes, Indexes);
        addSubPairs(pair.get(), diff::slConstraints, Constraints);
        return pair.query<ITableCompare>();
    }
    ComPtr<IBaseCompare> indexPair(const QString &Left, const QString &Right, int Fix)
    {
        const ComPtr<IIndex> l = CoSQLIndex::Create<IIndex>();
        const ComPtr<IIndex> r = CoSQLIndex::Create<IIndex>();
        l->SetIndexName(Left);
        r->SetIndexName(Right);
        return newPartPair(l.get(), r.get(), Fix);
    }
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
    const auto body = ftColumn("Body", "Ext]", 1031);
    const auto title = ftColumn("Title");
    const struct
    {
        const char *name;
        int tracking;
        const char *stoplist;
        bool active, language, withBlock;
        QStringList columnLines;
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
        expectRunnable(script);
        if (row.withBlock)
            EXPECT_EQ(fullTextBatches(script).size(), 2);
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
    const auto none = newPropertyList({});
    const struct
    {
        const char *name;
        bool language;
        int existingTracking, wantedTracking;
        const char *existingStoplist, *wantedStoplist;
        bool existingActive, wantedActive;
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
    for (const bool recreate : {true, false}) {
        SCOPED_TRACE(recreate);
        script.clear();
        conversions->clear();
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
    const QStringList wholeDrop = dropOpening() +
                                  QStringList{"   IF @@ERROR = 0", "      DROP FULLTEXT INDEX ON [arch].[Doc]", "GO"} +
                                  dropClosing();
    const QStringList columnDrop = {"   IF @@ERROR = 0", "      ALTER FULLTEXT INDEX ON [arch].[Doc]",
                                    "         DROP ([Notes], ", "         [File]]]         )", "GO"};
    const struct
    {
        const char *name;
        ComPtr<ITableCompare> pair;
        const char *wantedCatalog, *wantedKey;
        bool active;
        QList<ComPtr<IFullTextColumn>> a, b;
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
        bool dropped = !row.dropped;
        ASSERT_TRUE(scripter->DroppingFullTextIndex(script, dropped, row.pair.get(), wanted.get(), existing.get(),
                                                    listOf<IFullTextColumn>(row.a).get(),
                                                    listOf<IFullTextColumn>(row.b).get(), "arch", "Doc", false));
        EXPECT_EQ(dropped, row.dropped);
        EXPECT_SAME_TEXT(script, crlf(row.expected));
        expectRunnable(script);
        if (!row.expected.isEmpty())
            EXPECT_FALSE(fullTextBatches(script).isEmpty());
    }
    QString script;
    EXPECT_TRUE(scripter->DroppingViewFullTextIndex(script, "arch", "Doc"));
    EXPECT_SAME_TEXT(script, crlf(wholeDrop));
    EXPECT_EQ(fullTextBatches(script), QStringList{"      DROP FULLTEXT INDEX ON [arch].[Doc]"});
}

TEST_F(FullTextTest, KeyIndexModifiedByTableActionAndCase)
{
    const struct
    {
        const char *name;
        int tableFix, fullTextFix;
        QList<ComPtr<IBaseCompare>> indexes, constraints;
        const char *key;
        bool ignoreCase, modified;
    } rows[] = {
        {"changed index, left side", fxModifyLeft, fxSame, {indexPair("PK_Doc", "PK_New", fxModifyLeft)}, {}, "PK_Doc",
         false, true},
        {"changed index, right side read", fxModifyRight, fxSame, {indexPair("PK_Doc", "PK_New", fxModifyRight)}, {},
         "PK_Doc", false, false},
        {"right side", fxModifyRight, fxSame, {indexPair("PK_Old", "PK_Doc", fxModifyRight)}, {}, "PK_Doc", false, true},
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
        const auto pair = tablePair(row.tableFix, row.fullTextFix, row.indexes, row.constraints);
        EXPECT_EQ(scripter->FullTextKeyIndexModified(pair.get(), row.key, row.ignoreCase), row.modified);
    }
}

} // namespace
} // namespace tamzo::script::testing
