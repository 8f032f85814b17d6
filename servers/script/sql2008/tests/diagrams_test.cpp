// Diagrams carried through a 2005 loader over the recorded-result
// fixture: what the loader sent, in order, is the check (adds with and
// without dbo.sysdiagrams, a replace, a delete, a failing insert after the
// table's creation, an action that asks nothing, a SQL Server 2000
// diagram, a principal_id that is not an integer).

#include "sql2008testsupport.h"

#include "server.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dataaccess/fixture/datafixture.h"

namespace tamzo::script::testing {
namespace {

const QString kCount = QStringLiteral(
    "SELECT Count(*) AS Records FROM sys.all_objects WITH (NOLOCK) Where sys.all_objects.name = N'sysdiagrams'");
const QStringList kCreate = {
    "CREATE TABLE [dbo].[sysdiagrams] (\r\n  [name] [sysname] NOT NULL,\r\n  [principal_id] [int] NOT NULL,\r\n"
    "  [diagram_id] [int] IDENTITY (1, 1) NOT NULL,\r\n  [version] [int] NULL,\r\n"
    "  [definition] [varbinary] (max) NULL,\r\n  PRIMARY KEY CLUSTERED ([diagram_id])  WITH (IGNORE_DUP_KEY = OFF)\r\n)\r\n",
    "ALTER TABLE [dbo].[sysdiagrams] ADD CONSTRAINT [UK_principal_name] UNIQUE NONCLUSTERED ([principal_id], [name]) "
    "WITH (IGNORE_DUP_KEY = OFF)",
    "EXEC sys.sp_addextendedproperty @name=N'microsoft_database_tools_support', @value=1 ,@level0type=N'SCHEMA', "
    "@level0name=N'dbo', @level1type=N'TABLE', @level1name=N'sysdiagrams'",
    "sp_MS_marksystemobject N'dbo.sysdiagrams'\r\n"};
const QString kInsert = QStringLiteral("Insert Into dbo.sysdiagrams (name, principal_id, version, definition)\r\n"
                                       "Values (N'Orders''Main', 1, 0, ?)");
const QString kDelete = QStringLiteral("Delete From dbo.sysdiagrams\r\nWhere diagram_id = 7");

class DiagramsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    static void SetUpTestSuite()
    {
        ScripterTest::SetUpTestSuite();
        static const bool registered = [] {
            com::registerClassesInProcess(load::sql2005LoadClasses());
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        ScripterTest::SetUp();
        source = std::make_shared<data::FixtureSource>();
        source->setUnexpectedQueryHandler(
            [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
        data::DataSource::setCurrent(source);
        loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
        loader->Initialise(events->asEvents(), options.get());
        loader->SetConnectionString(QStringLiteral("Driver={SQL Server Native Client 10.0};Server=MAIN;Database=Sales"));
        loader->SetServerType(stSQLServer2008);
    }
    void TearDown() override
    {
        if (loader)
            loader->Initialise(nullptr, nullptr);
        loader = nullptr;
        data::DataSource::setCurrent(nullptr);
        ScripterTest::TearDown();
    }

    ComPtr<IDiagram> diagram(const QString &Name, int Id, const QString &Principal = "1")
    {
        const ComPtr<IDiagram> d = newObject<IDiagram>(otDiagram);
        d->SetName(Name);
        d->SetID(Id);
        d->SetVersion("0");
        d->SetSchemaBytes(Principal);
        d->SetDSRefBinary(QByteArray("\x01\x02\x03", 3));
        return d;
    }
    void answerCount(int Count)
    {
        source->addResult(kCount, data::Recordset({data::fixtureField("Records", data::adInteger)}, {{Count}}));
    }
    // What the fixture was asked: OPEN, CLOSE, BEGIN, COMMIT, ROLLBACK and
    // statements (a parameter as "<n bytes>" behind " | ").
    QStringList fixtureLog() const
    {
        QStringList out;
        for (const data::FixtureLogEntry &e : source->log()) {
            switch (e.kind) {
            case data::FixtureLogEntry::Open: out << "OPEN"; break;
            case data::FixtureLogEntry::Close: out << "CLOSE"; break;
            case data::FixtureLogEntry::Begin: out << "BEGIN"; break;
            case data::FixtureLogEntry::Commit: out << "COMMIT"; break;
            case data::FixtureLogEntry::Rollback: out << "ROLLBACK"; break;
            case data::FixtureLogEntry::Statement: {
                QString text = e.text;
                for (const data::Value &p : e.params)
                    text += QStringLiteral(" | %1 bytes").arg(p.toVariant().toByteArray().size());
                out << text;
                break;
            }
            }
        }
        return out;
    }
    bool copy(int FixStatus, IDiagram *Left, IDiagram *Right)
    {
        errorText = "old";
        return scripter->CopyDiagram(newPair(otDiagram, Left, Right, FixStatus).get(), loader.get(), 10, errorText);
    }

    std::shared_ptr<data::FixtureSource> source;
    ComPtr<ILoad> loader;
    QString errorText;
};

TEST_F(DiagramsTest, AddsReplacesAndDeletes)
{
    const ComPtr<IDiagram> left = diagram("Orders'Main", 3);
    const ComPtr<IDiagram> right = diagram("Orders'Main", 7);
    source->addRowCount(kInsert, 1);
    source->addRowCount(kDelete, 1);
    for (const QString &statement : kCreate)
        source->addRowCount(statement, 0);
    const QString insert = kInsert + " | 3 bytes";

    answerCount(0);
    EXPECT_TRUE(copy(fxAddRight, left.get(), nullptr));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount} + kCreate + QStringList{insert, "COMMIT", "CLOSE"}));
    EXPECT_EQ(errorText, QString());

    source->clearLog();
    answerCount(1);
    EXPECT_TRUE(copy(fxAddLeft, nullptr, left.get()));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount, insert, "COMMIT", "CLOSE"}));

    source->clearLog();
    EXPECT_TRUE(copy(fxModifyRight, left.get(), right.get()));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kDelete, insert, "COMMIT", "CLOSE"}));

    source->clearLog();
    EXPECT_TRUE(copy(fxDeleteRight, left.get(), right.get()));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kDelete, "COMMIT", "CLOSE"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(DiagramsTest, AFailingInsertUndoesTheTable)
{
    answerCount(0);
    for (const QString &statement : kCreate)
        source->addRowCount(statement, 0);
    source->addError(kInsert, 547, "The INSERT statement conflicted.");
    EXPECT_FALSE(copy(fxAddRight, diagram("Orders'Main", 3).get(), nullptr));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount} + kCreate +
                             QStringList{kInsert + " | 3 bytes", "ROLLBACK", "CLOSE"}));
    EXPECT_TRUE(errorText.startsWith("//**** Moving Orders'Main Diagram ****//\r\n")) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains("The INSERT statement conflicted.")) << errorText.toStdString();
    EXPECT_TRUE(errorText.endsWith("\r\n\r\n"));
}

TEST_F(DiagramsTest, NothingAskedNothingCarriedNothingPasted)
{
    const ComPtr<IDiagram> d = diagram("D", 3);
    EXPECT_TRUE(copy(fxSame, d.get(), d.get()));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "CLOSE"}));

    source->clearLog();
    const ComPtr<IDiagram> old = diagram("D2000", 3);
    old->SetSchemaData("0A0B");
    EXPECT_FALSE(copy(fxAddRight, old.get(), nullptr));
    EXPECT_EQ(fixtureLog(), QStringList());
    EXPECT_EQ(errorText, QString());

    source->clearLog();
    answerCount(1);
    EXPECT_FALSE(copy(fxAddRight, diagram("D", 3, "1; DROP TABLE x").get(), nullptr));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount, "ROLLBACK", "CLOSE"}));
    EXPECT_EQ(errorText, "//**** Moving D Diagram ****//\r\nThe principal_id of diagram D is not an integer: "
                         "1; DROP TABLE x\r\n\r\n");
}

} // namespace
} // namespace tamzo::script::testing
