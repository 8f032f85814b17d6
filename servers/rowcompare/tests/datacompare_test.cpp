// The data comparison object: its lists, item checks, counters and log,
// and a table's rows written from two loaders' record sets and read back
// through its interface.

#include "itemtestsupport.h"

#include "datacompare.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "testsupport/damagedindex.h"
#include "testsupport/fulldisk.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace tamzo::rowcompare::testing {

namespace {

using data::fixtureField;

// Gives each test a new comparison object, initialised with the loaders of sides A and B. The
// events log is cleared after Initialise, so reports() shows what the test itself caused.
class DataCompareTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        compare = CoDataCompare::Create();
        compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(),
                            loaderB.get());
        events->clearLog();
    }

    void TearDown() override
    {
        // The object is let go before the base tears down, since it was handed the base's events,
        // options and loaders.
        compare = nullptr;
        ItemTest::TearDown();
    }

    // Reaches the concrete class behind the interface, for calls such as LogMessage and
    // SaveHeader. The cast checks nothing, so compare must hold a TDataCompare, as the one made in
    // SetUp does.
    TDataCompare &object() { return *static_cast<TDataCompare *>(compare.get()); }

    // A defined item with the given counts and flags in the comparison
    // list.
    ComPtr<IDataCompareItem> addItem(const QString &name)
    {
        // Items differ in their display name alone. The list holds the very object returned, so
        // counts and flags a test sets on it afterwards are what the comparison sees.
        ComPtr<IDataCompareItem> made = newItem();
        defineItem(made.get());
        made->SetDisplayName(name);
        int index = -1;
        EXPECT_TRUE(compare->ComparisonList()->Add(made.get(), index));
        return made;
    }

    static QStringList namesOf(IComparisonList *list)
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            out << entry.query<IDataCompareItem>()->DisplayName();
        }
        return out;
    }

    // The settings behind the options object that compare was given, so a change made here reaches
    // it without another Initialise.
    ComPtr<IGeneralOptions> general() { return options->GeneralOptions(); }

    ComPtr<IDataCompare> compare;
};

TEST_F(DataCompareTest, InitialiseMakesNewListsAndSetsTheFlags)
{
    const ComPtr<IComparisonList> list = compare->ComparisonList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(compare->NewComparisonList());
    EXPECT_FALSE(com::sameObject(list.get(), compare->NewComparisonList().get()));
    EXPECT_EQ(compare->SaveIdentical(), com::WordTrue);
    EXPECT_EQ(compare->SaveModified(), com::WordTrue);
    EXPECT_EQ(compare->SaveMissing(), com::WordTrue);
    EXPECT_EQ(compare->SaveAdded(), com::WordTrue);

    // One change of each kind is made before the second Initialise: an item, a save flag and the
    // database type. Anything carried over from the first run would show in the checks below.
    addItem(QStringLiteral("dbo.Orders"));
    compare->SetSaveIdentical(com::WordFalse);
    compare->SetDatabaseType(2);
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
    // The test still holds the first list, so its address cannot have been used again and a
    // different object really is a new list.
    EXPECT_FALSE(com::sameObject(list.get(), compare->ComparisonList().get()));
    EXPECT_EQ(compare->ComparisonList()->Count(), 0);
    EXPECT_EQ(list->Count(), 1) << "the earlier list goes to whoever holds it, unemptied";
    EXPECT_EQ(compare->SaveIdentical(), com::WordTrue);
    EXPECT_EQ(compare->DatabaseType(), 0);
    EXPECT_TRUE(com::sameObject(compare->SchemaA().get(), static_cast<ISchema *>(nullptr)));
}

// Follows items through both lists: TestComparisonItems fills the working list with copies, and
// MoveRowComparisonItems puts those same copies, not copies of them, into the comparison list.
// Names are equal at each stage, so the test tells the objects apart by identity.
TEST_F(DataCompareTest, TestedItemsAreFreshCopiesMovedBackByMoveRowComparisonItems)
{
    const ComPtr<IDataCompareItem> first = addItem(QStringLiteral("dbo.Orders"));
    addItem(QStringLiteral("dbo.Lines"));
    // Set on the comparison object and looked for on the copy below, which has to take it over.
    compare->SetDatabaseType(1);
    ASSERT_TRUE(compare->TestComparisonItems());
    const ComPtr<IComparisonList> working = compare->NewComparisonList();
    EXPECT_EQ(namesOf(working.get()), (QStringList{"dbo.Orders", "dbo.Lines"}));
    ComPtr<com::IDispatch> entry;
    working->GetItem(0, entry);
    const ComPtr<IDataCompareItem> copy = entry.query<IDataCompareItem>();
    EXPECT_FALSE(com::sameObject(copy.get(), first.get()));
    EXPECT_EQ(copy->DatabaseType(), 1);
    EXPECT_EQ(describe(copy->KeyCols().get()), (QStringList{"Id@0", "Line@1"}));

    // A second test replaces the copies.
    ASSERT_TRUE(compare->TestComparisonItems());
    // working was fetched before the second test, so a count of 2 shows that the same list was
    // emptied and filled again; had the copies been added to the old ones it would be 4.
    EXPECT_EQ(working->Count(), 2);
    working->GetItem(0, entry);
    EXPECT_FALSE(com::sameObject(entry.get(), copy.get()));
    // Kept in a pointer of its own, because entry is overwritten by the next GetItem.
    const ComPtr<com::IDispatch> second = entry;

    ASSERT_TRUE(compare->MoveRowComparisonItems());
    EXPECT_EQ(namesOf(compare->ComparisonList().get()), (QStringList{"dbo.Orders", "dbo.Lines"}));
    compare->ComparisonList()->GetItem(0, entry);
    EXPECT_TRUE(com::sameObject(entry.get(), second.get()));
    EXPECT_EQ(working->Count(), 2) << "the working list keeps its items";
    ASSERT_TRUE(compare->MoveRowComparisonItems());
    EXPECT_EQ(compare->ComparisonList()->Count(), 2) << "a second move does not add them twice";

    // Checked through the pointer fetched earlier: the list itself is emptied, not exchanged for a
    // new one.
    compare->ClearNewCompList();
    EXPECT_EQ(working->Count(), 0);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

TEST_F(DataCompareTest, ResetAndCounters)
{
    const ComPtr<IDataCompareItem> a = addItem(QStringLiteral("a"));
    const ComPtr<IDataCompareItem> b = addItem(QStringLiteral("b"));
    const ComPtr<IDataCompareItem> c = addItem(QStringLiteral("c"));
    const ComPtr<IDataCompareItem> d = addItem(QStringLiteral("d"));
    // An item counts for a side when it has both a direction and something to update. a counts for
    // side A and b for side B, while c lacks the direction and d the update, so each count is 1.
    a->SetDirection(mvLeft);
    a->SetUpdateMissing(com::WordTrue);
    b->SetDirection(mvRight);
    b->SetUpdateAdded(com::WordTrue);
    c->SetDirection(mvSame);
    c->SetUpdateModified(com::WordTrue); // direction 0 counts for neither side
    d->SetDirection(mvLeft);             // nothing to update
    // The counts start at -1, which no count can be, so a parameter left unset fails the checks.
    int countA = -1;
    int countB = -1;
    compare->GetUpdateCounts(countA, countB);
    EXPECT_EQ(countA, 1);
    EXPECT_EQ(countB, 1);

    a->SetIdenticalCount(10); // only identical rows: counted in Equal, not in Tables
    b->SetIdenticalCount(1);
    b->SetModifiedCount(2);
    c->SetAddedCount(3);
    d->SetMissingCount(4);
    // Tables counts b, c and d, which have rows that differ, giving 3. Equal adds 10 from a and 1
    // from b, giving 11. The missing rows of d come back as deleted.
    int tables = -1, equal = -1, modified = -1, added = -1, deleted = -1;
    compare->GetStatusCounts(tables, equal, modified, added, deleted);
    EXPECT_EQ(tables, 3);
    EXPECT_EQ(equal, 11);
    EXPECT_EQ(modified, 2);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(deleted, 4);

    // Every flag and number the reset has to clear is set to something other than zero, so that a
    // single one left behind spoils the combined checks below. The identical count of 10 is not
    // among them and must survive.
    a->SetModifiedSelected(com::WordTrue);
    a->SetMissingSelected(com::WordTrue);
    a->SetAddedSelected(com::WordTrue);
    a->SetUpdated(com::WordTrue);
    a->SetModifiedErrors(1);
    a->SetMissingErrors(2);
    a->SetAddedErrors(3);
    a->SetModifiedSkipped(4);
    a->SetMissingSkipped(5);
    a->SetAddedSkipped(6);
    ASSERT_TRUE(compare->ResetCompareItemStatuses());
    EXPECT_EQ(a->ModifiedSelected() | a->MissingSelected() | a->AddedSelected() | a->Updated(), 0);
    EXPECT_EQ(a->ModifiedErrors() + a->MissingErrors() + a->AddedErrors() + a->ModifiedSkipped() +
                  a->MissingSkipped() + a->AddedSkipped(),
              0);
    EXPECT_EQ(a->IdenticalCount(), 10) << "the counts stay";
    EXPECT_TRUE(compare->CheckComparisonItems(nullptr));
}

TEST_F(DataCompareTest, CheckComparisonFiltersOpensAndClosesBothConnections)
{
    // Both start with values that a successful check has to overwrite: -1 stands for no item at
    // fault, and the filter comes back empty.
    int index = 5;
    QString filter = QStringLiteral("x");
    ASSERT_TRUE(compare->CheckComparisonFilters(nullptr, index, filter));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(filter, QString());

    // Side B cannot be reached: false, side A closed again.
    loaderB->SetConnectionString(QStringLiteral("Driver={FreeTDS};Server=OTHER;Database=SalesB;TDS_Version=7.1"));
    source->failConnections(3, 17, QStringLiteral("SQL Server does not exist or access denied."));
    source->clearLog();
    index = 5;
    EXPECT_FALSE(compare->CheckComparisonFilters(nullptr, index, filter));
    EXPECT_EQ(index, -1);
    // Reduces the source's log to short words, so that the test can ask for one failed open and
    // for a close as the very last step. A connection of side A left open would break the second.
    QStringList steps;
    for (const data::FixtureLogEntry &e : source->log())
        steps << (e.kind == data::FixtureLogEntry::Open ? (e.failed ? "open failed" : "open")
                                                         : (e.kind == data::FixtureLogEntry::Close ? "close" : "other"));
    EXPECT_EQ(steps.filter("open failed").size(), 1);
    EXPECT_EQ(steps.last(), QStringLiteral("close")) << steps.join(u',').toStdString();

    // Side B still has the connection string set above. With an item to test, the failure must
    // leave the working list empty and not partly filled.
    addItem(QStringLiteral("dbo.Orders"));
    EXPECT_FALSE(compare->TestComparisonItems());
    EXPECT_EQ(compare->NewComparisonList()->Count(), 0);
}

// ---- the log --------------------------------------------------------------------------

class DataCompareLogTest : public DataCompareTest
{
protected:
    // Latin-1 turns each byte into one character, so the text compared is the bytes of the file. A
    // log that cannot be opened reads as a marker, which no expected text equals.
    QString readLog() const
    {
        QFile f(logName);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
    }

    // Declared before logName, whose initialiser asks it for a path. The folder and the logs in it
    // go with the fixture.
    QTemporaryDir dir;
    QString logName = dir.filePath(QStringLiteral("data.log"));
};

TEST_F(DataCompareLogTest, EachInitialiseStartsAFreshLog)
{
    EXPECT_FALSE(object().LogMessage(QStringLiteral("nothing while logging is off")));
    EXPECT_FALSE(QFile::exists(logName));

    general()->SetLogging(com::WordTrue);
    general()->SetLogFile(logName);
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
    // Initialise itself writes the first line when logging is on. One line feed and a closing CR
    // LF show that there is this line and nothing else.
    const QString created = readLog();
    EXPECT_TRUE(created.startsWith(QStringLiteral("Log Created: "))) << created.toStdString();
    EXPECT_TRUE(created.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(created.count(u'\n'), 1);

    // The sharp s exists in Latin-1, so the question mark is what the log wrote and not a loss in
    // readLog. The line end is the caller's; the log adds none.
    ASSERT_TRUE(object().LogMessage(QStringLiteral("Table Name: dbo.Stra\u00DFe\r\n")));
    EXPECT_EQ(readLog(), created + QStringLiteral("Table Name: dbo.Stra?e\r\n"));

    // The file has the same name as before, so the line logged above can be gone only if
    // Initialise started the log over.
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
    EXPECT_FALSE(readLog().contains(QStringLiteral("Table Name")));
    EXPECT_TRUE(reports().isEmpty());
}

// The folder does not exist, so the log cannot be created. Both messages answer false but one
// report comes, and the option itself is switched off, which is what the user would see in the
// settings.
TEST_F(DataCompareLogTest, AFailureIsReportedOnceAndSwitchesLoggingOff)
{
    general()->SetLogging(com::WordTrue);
    general()->SetLogFile(dir.filePath(QStringLiteral("no/such/folder/data.log")));
    EXPECT_FALSE(object().LogMessage(QStringLiteral("x")));
    EXPECT_FALSE(object().LogMessage(QStringLiteral("y")));
    const QStringList r = reports();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral(
        "-15|Problem with Logging##Logging is swtiched on however there is a problem, possibly an error with the log "
        "file location or permissions writing the file.||")))
        << r[0].toStdString();
    EXPECT_EQ(general()->Logging(), com::WordFalse);
}

// A full disk under the log: a fresh log that cannot be written whole
// leaves the earlier log as it was, a line cut short is taken off again;
// either is reported once, in the system's words, and logging goes off.
TEST_F(DataCompareLogTest, AFullDiskKeepsTheLogWholeAndSaysWhy)
{
    general()->SetLogging(com::WordTrue);
    general()->SetLogFile(logName);
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
    ASSERT_TRUE(object().LogMessage(QStringLiteral("Table Name: dbo.First\r\n")));
    // The creation line and the first table line: what the log must hold again after each case
    // below.
    const QString earlier = readLog();
    struct Case
    {
        const char *name;
        QString text; // empty: a fresh log
        qint64 limit;
        const char *verb;
    };
    // With a limit of 0 a fresh log cannot take a byte. With the limit at the present size the
    // second line finds no room at all. With 20000 bytes more, half of the 40000 characters fit,
    // so a partial line does reach the file and has to be cut off again.
    const Case cases[] = {
        {"a fresh log", QString(), 0, "create"},
        {"a line past the end of the disk", QStringLiteral("Table Name: dbo.Second\r\n"), earlier.size(), "write"},
        {"a line cut in its middle", QString(40000, u'l'), earlier.size() + 20000, "write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new run forgets the failure of the last; with logging off it
        // leaves the log as it is.
        general()->SetLogging(com::WordFalse);
        compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
        general()->SetLogging(com::WordTrue);
        events->clearLog();
        // Starts as true, so the false expected below has to come from LogMessage.
        bool logged = true;
        {
            // The limit lives in a block of its own, so it has ended before the log is read and
            // the reports are checked.
            tamzo::testsupport::FileSizeLimit full(c.limit);
            logged = object().LogMessage(c.text);
        }
        EXPECT_FALSE(logged);
        EXPECT_EQ(readLog(), earlier);
        const QStringList r = reports();
        ASSERT_EQ(r.size(), 1);
        // The text ends in the system's own words for a file that outgrows its limit, so a
        // platform that words it differently fails here.
        EXPECT_TRUE(r[0].endsWith(QStringLiteral("||Cannot %1 %2: File too large").arg(QLatin1String(c.verb), logName)))
            << r[0].toStdString();
        EXPECT_EQ(general()->Logging(), com::WordFalse);
    }
}

TEST_F(DataCompareLogTest, NoFileAndNoProjectFolderIsAFailureNotTheRootFolder)
{
    general()->SetLogging(com::WordTrue);
    general()->SetLogFile(QString());
    // Blanks are used where an empty text might be expected: they too must count as no folder.
    // Otherwise a file name could be built from them, or from the delimiter alone.
    general()->SetProjectListLocation(QStringLiteral("  "));
    EXPECT_FALSE(object().LogMessage(QStringLiteral("x")));
    EXPECT_EQ(reports().size(), 1);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/SQLTamzoLog.txt")));

    // The project list folder, with a delimiter added.
    general()->SetLogging(com::WordTrue);
    general()->SetProjectListLocation(dir.path());
    // The log file name is still empty, so the name comes from the project folder and the default
    // file name. dir.path() has no delimiter at its end; without one added the log would land
    // beside the folder under a joined name.
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loaderA.get(), loaderB.get());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("SQLTamzoLog.txt"))));
}

// ---- a table's rows -------------------------------------------------------------------

// Side A and side B each hold one row of every kind of value; the record
// sets are bound and positioned on their first rows.
class DataCompareRowsTest : public DataCompareTest
{
protected:
    // The base must come first, because the record sets are opened on its loaders and given to the
    // comparison object it makes. The clearing at the end drops whatever opening them logged.
    void SetUp() override
    {
        DataCompareTest::SetUp();
        QList<data::FieldInfo> fields{
            fixtureField("Id", data::adInteger),        fixtureField("Big", data::adBigInt),
            fixtureField("Amount", data::adNumeric),    fixtureField("Price", data::adCurrency),
            fixtureField("Rate", data::adDouble),       fixtureField("Flag", data::adBoolean),
            fixtureField("Bin", data::adVarBinary),     fixtureField("Note", data::adVarChar),
            fixtureField("Var", data::adVariant),       fixtureField("At", data::adDBTimeStamp),
            fixtureField("Day", data::adDBTimeStamp),   fixtureField("Gone", data::adVarWChar)};
        // The scale decides how Amount is written: 12.5 comes back as 12.50 in the rows read
        // below.
        fields[2].scale = 2;
        // One time with milliseconds and one at midnight, since the two are written differently:
        // the first as 5/1/2010 13:45:00.250, the second as a date alone.
        const QDateTime at(QDate(2010, 5, 1), QTime(13, 45, 0, 250), Qt::UTC);
        const QDateTime day(QDate(2010, 12, 31), QTime(0, 0), Qt::UTC);
        // Five characters, among them a control character and a letter outside ASCII, which have
        // to come back from the data file unchanged.
        const QString awkward = QStringLiteral("a\u0001b\u00FEc");
        rowA = {7, qlonglong(-9000000000LL), data::Value::fromDecimal("12.5"), data::Value::fromDecimal("3.4000"),
                1.5, data::Value::fromBool(true), QByteArray::fromHex("0aff"), awkward, awkward, at, day,
                data::Value()};
        // Side B starts as a copy, so fields 2 and 7 are the only ones that differ. The column
        // marks expected by the tests below all follow from these two.
        rowB = rowA;
        rowB[2] = data::Value::fromDecimal("12.75"); // Amount differs
        rowB[7] = QStringLiteral("plain");            // Note differs
        source->addResult(QStringLiteral("SELECT A"), data::Recordset(fields, {rowA}));
        source->addResult(QStringLiteral("SELECT B"), data::Recordset(fields, {rowB}));
        ASSERT_TRUE(loaderA->OpenDataQuery(QStringLiteral("SELECT A"), QStringLiteral("dbo.Orders")));
        ASSERT_TRUE(loaderB->OpenDataQuery(QStringLiteral("SELECT B"), QStringLiteral("dbo.Orders")));
        loaderA->SetupRecordset();
        loaderB->SetupRecordset();
        object().useRecordsets(loaderA.get(), loaderB.get());
        fileName = dir.filePath(QStringLiteral("_Tamzo42_dbo.Orders.Tmp"));
        events->clearLog();
    }

    // Makes empty data and index files, gives the comparison object ownership of them and writes a
    // first header. The tests save another header with the real totals after their rows, and
    // reading goes by that one. A failed assertion here leaves this helper only, not the test that
    // called it.
    void attach()
    {
        auto data = std::make_unique<QFile>(fileName);
        auto index = std::make_unique<QFile>(indexFileNameOf(fileName));
        ASSERT_TRUE(data->open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_TRUE(index->open(QIODevice::ReadWrite | QIODevice::Truncate));
        object().attachDataFiles(std::move(data), std::move(index));
        TDataHeader first;
        first.Info[0] = 99;
        ASSERT_TRUE(object().SaveHeader(first));
    }

    // A column list of pairs at these positions.
    ComPtr<IColumnList> positions(std::initializer_list<int> list, const char *type = "int")
    {
        // Both halves of a pair get the same name and type, so the pair at position p compares
        // field p of side A with field p of side B. The type says how the values are to be
        // compared, and a name such as C7 is what a report shows.
        ComPtr<IColumnList> columns = CoColumnList::Create();
        columns->Initialise(events->asEvents());
        for (int p : list) {
            ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
            pair->Initialise();
            pair->SetFieldIndex(p);
            pair->SetLeftColumn(newColumn(QStringLiteral("C%1").arg(p), QLatin1String(type)).get());
            pair->SetRightColumn(newColumn(QStringLiteral("C%1").arg(p), QLatin1String(type)).get());
            columns->Add(pair.get());
        }
        return columns;
    }

    struct Read
    {
        int result = -1;
        QStringList values; // "value|length|modified|null" per field
    };
    // GetFileRow moves row past the record it answers with, so calling again with the same
    // variable reads on, and row - 1 is the number of the record just read.
    Read readRow(int mode, int &row)
    {
        ComPtr<IFieldList> fields = CoFieldList::Create();
        fields->Initialise(events->asEvents());
        Read out;
        out.result = compare->GetFileRow(mode, row, fields.get());
        for (int i = 0; i < fields->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            fields->GetItem(i, entry);
            const ComPtr<IFieldListItem> f = entry.query<IFieldListItem>();
            out.values << f->Value() + u'|' + QString::number(f->DataLength()) + u'|' +
                              QString::number(f->Modified()) + u'|' + (f->IsNull() ? u'N' : u'-');
        }
        return out;
    }

    QList<data::Value> rowA;
    QList<data::Value> rowB;
    QTemporaryDir dir;
    QString fileName;
};

TEST_F(DataCompareRowsTest, KeysAndFieldsOfTheCurrentRows)
{
    TInfoArr scratch{};
    // Id and Line-position fields 0 and 1 hold the same values on both sides, so the keys are
    // equal and the answer is 0.
    EXPECT_EQ(object().CompareKeyFields(positions({0, 1}).get(), scratch), 0);
    EXPECT_EQ(object().CompareKeyFields(positions({2}, "decimal").get(), scratch), 1) << "12.50 before 12.75";

    TInfoArr info{};
    // Lists fields 0 to 11 in order, so that an entry's place in the list is also its field
    // position. The comparison below leaves out field 0, the key.
    const ComPtr<IColumnList> select = positions({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_EQ(object().CompareFields(positions({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).get(), info, select.get()), 2);
    EXPECT_EQ(object().modifiedColumns().text(), QStringLiteral("|2| |7| "));
    // The marks of both columns share one element of the array, joined by OR.
    EXPECT_EQ(info[1], CalcColDiffPos(2) | CalcColDiffPos(7));
    // The comparison marks the columns of the select list it was given, not those of the list it
    // compared by; this gathers the places marked there.
    QStringList flagged;
    for (int i = 0; i < select->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        select->GetItem(i, entry);
        if (entry.query<IColumnListItem>()->Modified())
            flagged << QString::number(i);
    }
    EXPECT_EQ(flagged, (QStringList{"2", "7"}));

    // Both at their ends: side A's end answers first.
    ASSERT_TRUE(loaderA->MoveNext());
    // Side A has moved past its single row while side B still stands on its own, so the answer is
    // 2: the row of side B comes first.
    EXPECT_EQ(object().CompareKeyFields(positions({0}).get(), scratch), 2);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// Asks for the text field Note to be compared as a decimal. That gives no order, so the answer is
// -2, apart from the 0, 1 and 2 of a comparison that worked, and the report carries the name C7
// that positions() gave the pair.
TEST_F(DataCompareRowsTest, AKeyThatCannotBeComparedIsReportedByName)
{
    TInfoArr scratch{};
    // Note holds no number.
    EXPECT_EQ(object().CompareKeyFields(positions({7}, "decimal").get(), scratch), -2);
    const QStringList r = reports();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("-15|Cannot Compare a Key Column##A key column (name: C7) cannot be "
                                               "compared at this time. Try changing your key details to exclude "
                                               "this column.|")))
        << r[0].toStdString();
}

TEST_F(DataCompareRowsTest, RowsOfEveryKindComeBackInEveryMode)
{
    attach();
    TInfoArr info{};
    // Compares the two fields that differ before any row is saved. The info it fills goes into the
    // last header, and the modified pair has to come back with fields 2 and 7 marked.
    ASSERT_EQ(object().CompareFields(positions({2, 7}).get(), info, nullptr), 2);
    // Both are running totals that SaveRow advances: five rows take rowNum from 0 to 5, and bytes
    // has to agree with the writer's own count.
    qint64 rowNum = 0;
    qint64 bytes = 0;
    // Rows 0 to 4: identical, missing, added, and the modified pair.
    object().SaveRow(loaderA.get(), 0, rowNum, bytes, 0);
    object().SaveRow(loaderA.get(), 1, rowNum, bytes, 1);
    object().SaveRow(loaderB.get(), 2, rowNum, bytes, 2);
    object().SaveRow(loaderA.get(), 3, rowNum, bytes, 1);
    object().SaveRow(loaderB.get(), 4, rowNum, bytes, 2);
    EXPECT_EQ(rowNum, 5);
    EXPECT_EQ(bytes, object().writer()->dataBytes());
    TDataHeader last;
    // Indexed by status from 0 to 4, one row of each, matching the five rows saved above.
    last.TotalRows = {1, 1, 1, 1, 1};
    last.Info = info;
    last.Info[0] = 1;
    ASSERT_TRUE(object().SaveHeader(last));
    // The files are closed before they are read back by name, so that nothing is left in a buffer.
    object().closeDataFiles();

    // At the end of its record set a loader writes nothing.
    ASSERT_TRUE(loaderA->MoveNext());
    object().SaveRow(loaderA.get(), 0, rowNum, bytes, 0);
    EXPECT_EQ(rowNum, 5);

    const QString awkward = QStringLiteral("a\u0001b\u00FEc");
    // Builds the texts expected from readRow for one row; amount, note and the marks are all that
    // vary. The two bytes of Bin read as 0x0AFF with a length of 4. The text in Var comes back
    // behind two extra characters, which its length of 5 does not count.
    auto rowTexts = [&](const QString &amount, const QString &note, bool marked) {
        const QString m = marked ? QStringLiteral("1") : QStringLiteral("0");
        return QStringList{QStringLiteral("7|1|0|-"),
                           QStringLiteral("-9000000000|11|0|-"),
                           amount + QStringLiteral("|0|") + m + QStringLiteral("|-"),
                           QStringLiteral("3.4000|0|0|-"),
                           QStringLiteral("1.500000000000000000|0|0|-"),
                           QStringLiteral("True|4|0|-"),
                           QStringLiteral("0x0AFF|4|0|-"),
                           note + u'|' + QString::number(note.size()) + u'|' + m + QStringLiteral("|-"),
                           QChar(0x0005) + QStringLiteral("7") + awkward + QStringLiteral("|5|0|-"),
                           QStringLiteral("5/1/2010 13:45:00.250|0|0|-"),
                           QStringLiteral("12/31/2010|0|0|-"),
                           QStringLiteral("|0|0|N")};
    };
    const QStringList plainA = rowTexts(QStringLiteral("12.50"), awkward, false);
    const QStringList plainB = rowTexts(QStringLiteral("12.75"), QStringLiteral("plain"), false);
    const QStringList markedA = rowTexts(QStringLiteral("12.50"), awkward, true);
    const QStringList markedB = rowTexts(QStringLiteral("12.75"), QStringLiteral("plain"), true);
    // Placed by row number in the file. The first three rows are unmarked although the comparison
    // ran before they were saved; marks belong to the modified pair.
    const QList<QStringList> byRow{plainA, plainA, plainB, markedA, markedB};

    compare->SetDataFileName(fileName);
    // The rows each mode has to visit, by number. With csAdded the first call passes over rows 0
    // and 1, answers with row 2 and leaves row at 3, so 2 is noted; the second call finds no more
    // and answers 0.
    const struct
    {
        int mode;
        QList<int> rows;
    } modes[] = {{csAll, {0, 1, 2, 3, 4}},  {csSource, {0, 1, 2, 3, 4}}, {csDiff, {3, 4}},
                 {csMissing, {1}},          {csAdded, {2}},              {csEqual, {0}},
                 {csSourceOnly, {0, 1, 2, 3, 4}}, {csSourceDiff, {3}},   {csTargetDiff, {4}}};
    for (const auto &m : modes) {
        int row = 0;
        QList<int> seen;
        for (;;) {
            const Read r = readRow(m.mode, row);
            if (r.result == 0) {
                EXPECT_TRUE(r.values.isEmpty());
                break;
            }
            ASSERT_EQ(r.result, 1) << "mode " << m.mode;
            seen << row - 1;
            EXPECT_EQ(r.values, byRow[row - 1]) << "mode " << m.mode << " row " << row - 1;
            // The rows were saved with statuses 0 to 4 in that order, so the status equals the row
            // number.
            EXPECT_EQ(compare->GetDataIndexProp(QStringLiteral("Status")), QList<int>({0, 1, 2, 3, 4})[row - 1]);
            // Ends the loop if the reader stops advancing: the file has five rows, so a sixth
            // means that one came twice.
            ASSERT_LT(seen.size(), 6);
        }
        EXPECT_EQ(seen, m.rows) << "mode " << m.mode;
    }
    // The last mode read row 4, saved for side 2, and its index record stays current after the end
    // is reached. The property names are matched without regard to case, and one that is not known
    // raises.
    EXPECT_EQ(compare->GetDataIndexProp(QStringLiteral("side")), 2);
    EXPECT_EQ(compare->GetDataIndexProp(QStringLiteral("SELECTED")), 1);
    EXPECT_THROW(compare->GetDataIndexProp(QStringLiteral("state")), com::ComError);
    // The row number is passed by reference and needs a variable; this one lives until the call is
    // over. The missing field list is what has to raise.
    EXPECT_THROW(compare->GetFileRow(csAll, *std::make_unique<int>(0), nullptr), com::ComError);

    // The reader counts only what its own Save flags write: without the
    // identical rows it reads one record less.
    compare->SetSaveIdentical(com::WordFalse);
    int row = 0;
    int read = 0;
    while (readRow(csAll, row).result == 1)
        ++read;
    EXPECT_EQ(read, 4);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();

    // An empty name closes the file, and reading without one raises instead of answering 0, which
    // would look like the end of the rows.
    compare->SetDataFileName(QString());
    EXPECT_THROW(readRow(csAll, row), com::ComError);
}

TEST_F(DataCompareRowsTest, AnUnreadableValueLeavesItsPairOutOfTheUpdate)
{
    // Raises for one chosen position and answers the position itself for the others. -1 matches no
    // field, so such a row can be read whole.
    class Failing final : public FieldValues
    {
    public:
        explicit Failing(int field) : m_field(field) {}
        QVariant value(int Field) const override
        {
            if (Field == m_field)
                throw std::runtime_error("the value is gone");
            return QVariant(Field);
        }

    private:
        int m_field;
    };
    attach();
    const std::vector<FieldInfo> fields{{QStringLiteral("Id"), data::adInteger, 10, 255},
                                        {QStringLiteral("Qty"), data::adInteger, 10, 255}};
    // The last two arguments are the status and the side. In the first pair the unreadable half is
    // saved first, in the second pair last. The second case is the harder one: row 3 has been
    // written already when row 4 turns out to be unreadable, and it still has to be marked.
    object().saveRow(fields, Failing(-1), 1, 1);  // 0: a missing row, readable
    object().saveRow(fields, Failing(1), 3, 1);   // 1, 2: side A unreadable
    object().saveRow(fields, Failing(-1), 4, 2);
    object().saveRow(fields, Failing(-1), 3, 1);  // 3, 4: side B unreadable
    object().saveRow(fields, Failing(0), 4, 2);
    object().saveRow(fields, Failing(0), 2, 2);   // 5: an added row, unreadable
    EXPECT_TRUE(object().dataErrors().HasDataError);
    // The first failure was in Qty, so the message kept is one from a later row, where Id could
    // not be read.
    EXPECT_EQ(object().dataErrors().DataErrorMessage, QStringLiteral("Column Id: the value is gone"));
    TDataHeader last;
    last.TotalRows = {0, 1, 1, 2, 2};
    ASSERT_TRUE(object().SaveHeader(last));
    object().closeDataFiles();

    compare->SetDataFileName(fileName);
    int row = 0;
    QList<int> results;
    for (int i = 0; i < 6; ++i)
        results << readRow(csAll, row).result;
    // 1 is a row that can be used, 3 one that is left out. Rows 2 and 3 were readable themselves
    // and answer 3 because of their partners.
    EXPECT_EQ(results, (QList<int>{1, 3, 3, 3, 3, 3}));
    EXPECT_EQ(compare->GetDataIndexProp(QStringLiteral("selected")), 0);
    // The text stays for display.
    QFile data(fileName);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray bytes = data.readAll();
    // Leaves out the first two bytes and reads the rest as UTF-16, two bytes to a unit, so a file
    // of 102 bytes gives 50 units.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                    .contains(QStringLiteral("<Data Read Error>")));
}

TEST_F(DataCompareRowsTest, AHeaderThatCannotBeWrittenIsAFailure)
{
    // A buffer in memory whose writes can be made to fail at a chosen moment; -1 is how a device
    // tells QIODevice of a failed write. It opens itself, because attachDataFiles is given devices
    // that are open already.
    class FailingDevice final : public QBuffer
    {
    public:
        FailingDevice() { open(QIODevice::ReadWrite); }
        bool failing = false;

    protected:
        qint64 writeData(const char *data, qint64 size) override
        {
            return failing ? -1 : QBuffer::writeData(data, size);
        }
    };
    // The comparison object takes ownership, so a plain pointer is kept to switch the failure on
    // afterwards. It is good for as long as the object holds the device.
    auto *index = new FailingDevice;
    object().attachDataFiles(std::make_unique<FailingDevice>(), std::unique_ptr<QIODevice>(index));
    index->failing = true;
    EXPECT_FALSE(object().SaveHeader(TDataHeader{}));
    const QStringList r = reports();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].startsWith(QStringLiteral(
        "-15|Data Store Header Write Failure##Cannot write the data header to the temporary data file. This could "
        "be a file error so please check the temp file setting in options.|Error Code:")))
        << r[0].toStdString();
}

TEST_F(DataCompareRowsTest, ARecordOutsideTheDataFileIsACorruptIndex)
{
    attach();
    qint64 rowNum = 0;
    qint64 bytes = 0;
    object().SaveRow(loaderA.get(), 1, rowNum, bytes, 1);
    TDataHeader last;
    last.TotalRows = {0, 1, 0, 0, 0};
    ASSERT_TRUE(object().SaveHeader(last));
    object().closeDataFiles();
    // The record claims twice its bytes.
    QFile index(indexFileNameOf(fileName));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    ASSERT_TRUE(index.seek(indexRecordPosition(0)));
    // The record is decoded, changed and encoded again, so the rest of it stays valid. Reading
    // moved the position on, which is why the file is set back to the record before writing.
    TIndexData record;
    ASSERT_TRUE(decodeIndexData(index.read(IndexDataSize), record));
    // The data file holds this one row, so twice the figure reaches past what is there.
    record.EndOfRec *= 2;
    const IndexDataBytes encoded = encodeIndexData(record);
    ASSERT_TRUE(index.seek(indexRecordPosition(0)));
    index.write(reinterpret_cast<const char *>(encoded.data()), IndexDataSize);
    index.close();

    compare->SetDataFileName(fileName);
    int row = 0;
    EXPECT_EQ(readRow(csMissing, row).result, 0);
    // The 0 above could also mean that no rows are left; this flag and the single report show that
    // it does not.
    EXPECT_TRUE(compare->ReadFailed()) << "no end of the rows";
    const QStringList r = reports();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0], QStringLiteral("100|Data read error##The index of the file holding your data from your "
                                   "comparison is corrupt or cannot be read. Re-run the comparison to correct this "
                                   "error or restart SQL Tamzo."));

    // A name with no file behind it raises as soon as it is set, not at the first read.
    EXPECT_THROW(compare->SetDataFileName(dir.filePath(QStringLiteral("missing.Tmp"))), com::ComError);
}

// GetFileRow answers 0 both at the end of the rows and at a record it
// cannot read; ReadFailed tells them apart for the callers that read a
// table to its end, and is false again once another file is opened.
TEST_F(DataCompareRowsTest, AZeroAtADamagedRecordIsAFailedReadNotTheEnd)
{
    attach();
    qint64 rowNum = 0;
    qint64 bytes = 0;
    // Three rows of the same kind, so that two sound ones come before the last, which is the one
    // damaged below.
    for (int i = 0; i < 3; ++i)
        object().SaveRow(loaderA.get(), 1, rowNum, bytes, 1);
    TDataHeader last;
    last.TotalRows = {0, 3, 0, 0, 0};
    ASSERT_TRUE(object().SaveHeader(last));
    object().closeDataFiles();

    compare->SetDataFileName(fileName);
    int row = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readRow(csMissing, row).result, 1);
    // The fourth call meets the true end: the same 0 as a failed read gives, but with ReadFailed
    // false.
    EXPECT_EQ(readRow(csMissing, row).result, 0);
    EXPECT_FALSE(compare->ReadFailed()) << "the end of a sound table";

    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        SCOPED_TRACE(tamzo::testing::indexDamageName(damage));
        ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(fileName, damage));
        events->clearLog();
        // Setting the name again makes the reader open the changed index afresh, and row goes back
        // to 0 with it. The first two records still read; the third is the damaged one and answers
        // 0.
        compare->SetDataFileName(fileName);
        row = 0;
        EXPECT_EQ(readRow(csMissing, row).result, 1);
        EXPECT_EQ(readRow(csMissing, row).result, 1);
        EXPECT_EQ(readRow(csMissing, row).result, 0);
        EXPECT_TRUE(compare->ReadFailed());
        EXPECT_EQ(reports().size(), 1);
        compare->SetDataFileName(QString());
        EXPECT_FALSE(compare->ReadFailed());
    }
}

TEST_F(DataCompareRowsTest, TotalSavedRowsCountsTheSavedCategories)
{
    TDataHeader h;
    // Each total has its own decimal place, so a sum shows which statuses went into it: 1 + 20 +
    // 300 + 4000 + 4000 is 8321, both halves of the modified pairs included. Without modified and
    // added rows 1 + 20 remains, and csDiff has nothing left to count.
    h.TotalRows = {1, 20, 300, 4000, 4000};
    EXPECT_EQ(object().TotalSavedRows(h, csAll), 8321);
    compare->SetSaveModified(com::WordFalse);
    compare->SetSaveAdded(com::WordFalse);
    EXPECT_EQ(object().TotalSavedRows(h, csAll), 21);
    EXPECT_EQ(object().TotalSavedRows(h, csDiff), 0);
    EXPECT_EQ(object().TotalSavedRows(h, csMissing), 20);
    // This is 2^32 + 5, so the low 32 bits give 5.
    h.TotalRows[1] = 0x100000005LL; // the low 32 bits
    EXPECT_EQ(object().TotalSavedRows(h, csMissing), 5);
}

} // namespace
} // namespace tamzo::rowcompare::testing
