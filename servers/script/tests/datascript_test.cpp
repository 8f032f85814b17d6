// The data update script file: header, drop and restore blocks, a
// transaction per table with its verdict, the row limit, and the
// failures that end it. The files are compared byte for byte with golden
// texts (stored as UTF-8 with CR LF; the file holds them in UTF-16 LE
// after FF FE).

#include "datatables.h"

#include "tamzoconstants.h"

#include "dataaccess/datatypes.h"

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

} // namespace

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

} // namespace tamzo::script::testing
