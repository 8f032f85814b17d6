// The data update script file: header, drop and restore blocks, a
// transaction per table with its verdict, the row limit, and the
// failures that end it. The files are compared byte for byte with golden
// texts (stored as UTF-8 with CR LF; the file holds them in UTF-16 LE
// after FF FE).

#include "datatables.h"

#include "tamzoconstants.h"

#include "dataaccess/datatypes.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>

namespace tamzo::script::testing {

namespace {

class ScriptFileTest : public DataUpdateTest
{
protected:
    void SetUp() override
    {
        DataUpdateTest::SetUp();
        loader->SetServer("MAIN");
        loader->SetDatabase("Sal]es");
        fileName = dir.filePath("update.data.sql");
    }

    bool write(int Direction, int MaxRows = -1)
    {
        return scripter->CreateDataUpdateScript(order.get(), dataCompare.get(), loader.get(), 0, Direction, fileName,
                                                MaxRows);
    }

    // The file's text; its first two bytes must be FF FE, the rest whole
    // UTF-16 units.
    QString fileText() const
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no script file";
            return QString();
        }
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
        EXPECT_EQ(bytes.size() % 2, 0);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    }

    ComPtr<ITable> tableOf(IDataCompareItem *Item) { return Item->LeftItem().query<ITable>(); }

    QString fileName;
};

// Three tables of database A: the drop block (a foreign key of one table,
// a trigger of another), a transaction per table with its PRINT verdict,
// identity inserts, an identity change as DELETE and INSERT, the restore
// block; the USE block and the SET lines after the header. Nothing is
// sent to the database and every table with rows written is Updated.
TEST_F(ScriptFileTest, ThreeTablesWithKeysAndTriggers)
{
    options->DataCompareOptions()->SetAddUseinData(com::WordTrue);
    const ColumnSpec id{"Id", "int", data::adInteger};
    const ComPtr<IDataCompareItem> lines = addTable("sales", "Lines", {id, {"Qty", "int", data::adInteger}},
                                                    {{1, {1, 5}}, {1, {2, QVariant()}}});
    const ComPtr<IDataCompareItem> customers =
        addTable("dbo", "Customers", {{"Id", "int", data::adInteger, true}, {"Name", "nvarchar", data::adVarWChar}},
                 {{2, {1, "Ann"}}, {2, {2, "O'Brien"}}, {2, {3, "Cy"}, {}, false}});
    const ComPtr<IDataCompareItem> orders =
        addTable("dbo", "Or]ders",
                 {{"Code", "int", data::adInteger}, {"Id", "int", data::adInteger, true},
                  {"At", "datetime", data::adDBTimeStamp}},
                 {{3, {1, 10, QDateTime(QDate(2010, 5, 1), QTime(13, 45, 0, 250), Qt::UTC)}, {2}},
                  {4, {1, 10, QDateTime(QDate(2010, 12, 31), QTime(0, 0), Qt::UTC)}, {2}},
                  {3, {2, 11, QVariant()}, {1}},
                  {4, {2, 12, QVariant()}, {1}}});
    addEntry(lines.get(), utMissing);
    addEntry(customers.get(), utAdded);
    addEntry(orders.get(), utModified);

    const ComPtr<ITrigger> trigger = CoSQLTrigger::Create<ITrigger>();
    trigger->Initialise(events->asEvents(), options.get());
    trigger->SetName("TR_Audit");
    trigger->SetEnabled(com::WordTrue);
    int at = 0;
    tableOf(customers.get())->Triggers()->Add(trigger.get(), at);
    customers->SetDisableTriggers(com::WordTrue);
    const ComPtr<IForeignKey> key = CoSQLForeignKey::Create<IForeignKey>();
    key->Initialise(events->asEvents());
    key->SetKeyName("FK_Cust");
    key->Columns()->Add(newKeyColumn("Id").get(), at);
    key->References()->Add(newKeyColumn("Id").get(), at);
    key->SetTable(tableOf(orders.get()).get());
    key->SetRefTable(tableOf(customers.get()).get());
    tableOf(orders.get())->ForeignKeys()->Add(key.get(), at);
    orders->SetDisableForeignKeys(com::WordTrue);

    EXPECT_TRUE(write(mvLeft));
    EXPECT_SAME_TEXT(fileText(), golden("data_script.sql"));
    EXPECT_TRUE(fixtureLog().isEmpty()) << fixtureLog().join(u'\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
    for (const auto &item : {lines, customers, orders})
        EXPECT_TRUE(item->Updated());
}

// Database B made to match A with a row limit: a table with 100 rows to
// insert writes 6; the header carries the limiter lines and keeps
// %ObjectType%; the verdict names the table as database A has it.
TEST_F(ScriptFileTest, RowLimitAndTheNamesOfDatabaseA)
{
    options->DataCompareOptions()->SetDataScriptHeader("Data %ObjectType% for %ObjectName%\r\n%StartExecute%\r\n"
                                                       "PRINT '%ApplyDatabase%'\r\n%EndExecute%");
    QList<FileRow> rows;
    for (int i = 1; i <= 100; ++i)
        rows << FileRow{1, {i}};
    const ComPtr<IDataCompareItem> people =
        addTable("dbo", "Peo'ple", {{"Id", "int", data::adInteger}}, rows, mvRight, "hr", "Staff");
    addEntry(people.get(), utMissing);

    EXPECT_TRUE(write(mvRight, 5));
    EXPECT_SAME_TEXT(fileText(), golden("data_script_limited.sql"));
}

// No table with selected rows: the header and nothing else.
TEST_F(ScriptFileTest, NothingSelectedWritesTheHeaderAlone)
{
    const ComPtr<IDataCompareItem> idle = addTable("dbo", "Idle", {{"Id", "int", data::adInteger}}, {{2, {7}}});
    idle->SetAddedSelected(com::WordFalse);
    addEntry(idle.get(), utAdded);

    EXPECT_TRUE(write(mvLeft));
    EXPECT_SAME_TEXT(fileText(), golden("data_script_empty.sql"));
    EXPECT_FALSE(idle->Updated());
}

// A file that cannot be created and a connection that cannot be opened
// are failures.
TEST_F(ScriptFileTest, FailuresAreNotSuccess)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    fileName = dir.filePath("taken");
    EXPECT_FALSE(write(mvLeft));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("-15|Script Creation Failure##Cannot create or write to the script file " +
                                        fileName + ". Please ensure you have write permission to the location."))
        << reports()[0].toStdString();

    fileName = dir.filePath("update.data.sql");
    source->failConnections(0, 18456, "Login failed for user 'tamzo'.", 1);
    EXPECT_FALSE(write(mvLeft));
    EXPECT_FALSE(QFile::exists(fileName));
    EXPECT_EQ(reports().size(), 2);
}

// A run that fails after its first table is no script: the file keeps the
// previous good script whole or, without one, does not come into being; no
// part of the failed run's script is left beside it. Two failures: the
// second table's data file is gone (the run raises), and the user cancels
// in the second table (the run stops).
TEST_F(ScriptFileTest, AFailureAfterTheFirstTableLeavesThePreviousScriptWhole)
{
    const ColumnSpec id{"Id", "int", data::adInteger};
    const ComPtr<IDataCompareItem> first = addTable("dbo", "First", {id}, {{2, {1}}, {2, {2}}});
    const ComPtr<IDataCompareItem> second = addTable("dbo", "Second", {id}, {{2, {3}}});
    addEntry(first.get(), utAdded);
    addEntry(second.get(), utAdded);
    const QStringList tableFiles = QDir(dir.path()).entryList(QDir::Files);

    // The progress call where the second table begins.
    fileName = dir.filePath("probe.data.sql");
    events->clearLog();
    ASSERT_TRUE(write(mvLeft));
    ASSERT_TRUE(QFile::remove(fileName));
    const auto progress = events->callsOf(EventsMember::UpdateProgress);
    int secondStarts = 0;
    while (secondStarts < progress.size() && !progress[secondStarts].text().contains("Second"))
        ++secondStarts;
    ASSERT_LT(secondStarts, progress.size());

    for (const bool cancel : {false, true}) {
        for (const bool previous : {true, false}) {
            SCOPED_TRACE(::testing::Message() << (cancel ? "cancelled" : "data file gone") << ", "
                                              << (previous ? "over a previous script" : "without one"));
            fileName = dir.filePath(previous ? "previous.data.sql" : "none.data.sql");
            QByteArray good;
            if (previous) {
                ASSERT_TRUE(write(mvLeft));
                QFile file(fileName);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                good = file.readAll();
                ASSERT_TRUE(fileText().contains("INSERT INTO [dbo].[Second]"));
            }
            const QString secondData = second->Filename();
            if (cancel) {
                for (int i = 0; i < secondStarts; ++i)
                    events->queueAnswer(EventsMember::UpdateProgress, 0);
                events->queueAnswer(EventsMember::UpdateProgress, 1);
            } else {
                ASSERT_TRUE(QFile::rename(secondData, secondData + ".away"));
            }

            EXPECT_FALSE(write(mvLeft));
            if (previous) {
                QFile file(fileName);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), good);
            } else {
                EXPECT_FALSE(QFile::exists(fileName));
            }
            if (!cancel) {
                ASSERT_TRUE(QFile::rename(secondData + ".away", secondData));
            }
            QStringList expected = tableFiles;
            if (previous)
                expected << "previous.data.sql";
            expected.sort();
            QStringList files = QDir(dir.path()).entryList(QDir::Files);
            files.sort();
            EXPECT_EQ(files, expected);
            if (previous) {
                ASSERT_TRUE(QFile::remove(fileName));
            }
        }
    }
}

// Where a full disk stops the script: its first byte, the middle of a
// script larger than a write buffer, and the last buffered piece that only
// the commit writes.
struct ScriptDiskCase
{
    const char *name;
    qint64 limit;
    int rows; // rows of about 1,000 bytes of script each
};

class DataScriptOnAFullDisk : public ScriptFileTest, public ::testing::WithParamInterface<ScriptDiskCase>
{
};

// The earlier script stays byte for byte, nothing is left beside it, and
// the run fails reporting the system's words.
TEST_P(DataScriptOnAFullDisk, KeepsTheEarlierScriptAndSaysWhy)
{
    const ScriptDiskCase c = GetParam();
    QList<FileRow> rows;
    for (int i = 1; i <= c.rows; ++i)
        rows << FileRow{2, {i, QString(420, QChar(u'a' + i % 26))}};
    const ComPtr<IDataCompareItem> notes =
        addTable("dbo", "Notes", {{"Id", "int", data::adInteger}, {"Text", "nvarchar", data::adVarWChar}}, rows);
    addEntry(notes.get(), utAdded);
    const QString earlierText = QStringLiteral("-- the earlier script\r\nSELECT 1\r\n");
    const QByteArray earlier = QByteArray("\xFF\xFE", 2) +
                               QByteArray(reinterpret_cast<const char *>(earlierText.utf16()), earlierText.size() * 2);
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    const QStringList filesBefore = tamzo::testsupport::FolderEntries(dir.path());

    bool written = true;
    {
        tamzo::testsupport::FileSizeLimit full(c.limit);
        written = write(mvLeft);
    }
    EXPECT_FALSE(written);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == earlier) << "the earlier script was changed";
    EXPECT_EQ(tamzo::testsupport::FolderEntries(dir.path()), filesBefore)
        << "no temporary file is left";
    ASSERT_FALSE(reports().isEmpty());
    EXPECT_EQ(reports().last().toStdString(),
              "-15|Cannot Save Script Data##Please ensure you have sufficent disk space and the storage location is "
              "still available.|File too large");

    // With room again the script is written whole.
    EXPECT_TRUE(write(mvLeft));
    EXPECT_EQ(fileText().count(QStringLiteral("INSERT INTO [dbo].[Notes]")), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Writes, DataScriptOnAFullDisk,
                         ::testing::Values(ScriptDiskCase{"AtTheStart", 0, 300},
                                           ScriptDiskCase{"InTheMiddle", 100000, 300},
                                           ScriptDiskCase{"AtCommit", 4000, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

// The script's INSERT statements, written row after row from what a
// table's columns share, are byte for byte those of the plain way (the
// row statement operation called on each row by itself): every literal
// form, NULLs, quotes, U+0000, a backslash before a line break, a GO line
// inside a value, an empty text, a value long enough for an Exec call, a
// timestamp column left out.
TEST_F(ScriptFileTest, RowStatementsAreThoseOfThePlainWay)
{
    const QList<ColumnSpec> columns{
        {"Id", "int", data::adInteger},          {"Big", "bigint", data::adBigInt},
        {"Name", "nvarchar", data::adVarWChar},  {"Note", "varchar", data::adVarChar},
        {"Price", "decimal", data::adNumeric},   {"Rate", "float", data::adDouble},
        {"Flag", "bit", data::adBoolean},        {"At", "datetime", data::adDBTimeStamp},
        {"Day", "date", data::adDBDate},         {"Data", "varbinary", data::adVarBinary},
        {"Ref", "uniqueidentifier", data::adGUID}, {"Tiny", "tinyint", data::adUnsignedTinyInt},
        {"Body", "nvarchar", data::adLongVarWChar}, {"Doc", "xml", data::adLongVarWChar},
        {"Stamp", "timestamp", data::adVarBinary},
    };
    const QString longText = QStringLiteral("It's ") + QString(2100, u'x');
    const QStringList texts{QStringLiteral("O'Brien"), QString(), QStringLiteral("a\r\nGO\r\nb"),
                            QStringLiteral("ends in \\\r\nnext"), QStringLiteral("nul") + QChar(0) + QStringLiteral("'s"),
                            QStringLiteral("0x\u0004ABCD"), longText, QStringLiteral("plain")};
    QList<FileRow> rows;
    for (int i = 0; i < 24; ++i) {
        const QString text = texts.at(i % texts.size());
        const bool null = i % 5 == 4;
        const QDateTime at(QDate(1999 + i, 1 + i % 12, 1 + i % 28), QTime(i % 24, i, i % 60, i * 7 % 1000), Qt::UTC);
        rows << FileRow{2,
                        {i, qlonglong(i) * -1000003LL, text, null ? QVariant() : QVariant(text),
                         QStringLiteral("%1.%2").arg(i * 13).arg(i % 100, 2, 10, QLatin1Char('0')), double(i) / 3.0,
                         i % 2 == 0, at, QDateTime(at.date(), QTime(0, 0), Qt::UTC),
                         null ? QVariant() : QVariant(QByteArray::number(i, 16).repeated(3)),
                         QStringLiteral("{6F9619FF-8B86-D011-B42D-%1}").arg(i, 12, 10, QLatin1Char('0')), i * 10,
                         text, QStringLiteral("<a n='%1'>%2</a>").arg(i).arg(text.left(20)),
                         QVariant(QByteArray("\x01\x02"))}};
    }
    const ComPtr<IDataCompareItem> item = addTable("dbo", "Wi'de", columns, rows);
    addEntry(item.get(), utAdded);

    ASSERT_TRUE(write(mvLeft));
    const QString script = fileText();

    // The plain way, row by row over the same data file.
    QString expected;
    dataCompare->SetDataFileName(item->Filename());
    const ComPtr<IFieldList> fields = CoFieldList::Create();
    fields->Initialise(events->asEvents());
    int position = 0;
    int read = 0;
    while (dataCompare->GetFileRow(csAdded, position, fields.get()) == 1) {
        ++read;
        ASSERT_TRUE(scripter->ScriptInsertRow(item.get(), fields.get(), item->SelectCols().get(), false,
                                              "[dbo].[Wi'de]", expected, false));
    }
    dataCompare->SetDataFileName(QString());
    ASSERT_EQ(read, rows.size());
    ASSERT_TRUE(expected.contains("Exec(N'")) << "a long row";
    ASSERT_TRUE(expected.contains("CHAR(0)"));
    const qsizetype at = script.indexOf(expected.left(40));
    ASSERT_GE(at, 0) << script.toStdString();
    EXPECT_SAME_TEXT(script.mid(at, expected.size()), expected);
}

} // namespace

} // namespace tamzo::script::testing
