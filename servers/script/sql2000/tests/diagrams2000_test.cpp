// Diagrams carried into dbo.dtproperties through the SQL Server 2000 loader
// (and a 2005 loader as the target) over the recorded-result fixture: what
// the loader sent, in order, is the check (adds with and without the table
// at levels 80 and 70, a replace under a new objectid, a delete, a quote
// in the name, a failing insert, a failing commit, an action that asks
// nothing, a diagram of SQL Server 2005).

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "server.h"
#include "sql2000load.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "dataaccess/fixture/datafixture.h"

namespace tamzo::script::testing {
namespace {

const QString kPrefix = QStringLiteral("-- sp_password\r\n");
const QString kCount = QStringLiteral("SELECT Count(*) AS Records FROM dbo.sysobjects WITH (NOLOCK) Where "
                                      "sysobjects.name = N'dtproperties' --sp_password");
const QString kMax = QStringLiteral("--sp_password\r\nSelect Max(objectid) From dtproperties WITH (NOLOCK)\r\n");

QString createTable(bool Unicode)
{
    return kPrefix + "CREATE TABLE dbo.dtproperties (\r\n  id integer identity (1,1) NOT NULL,\r\n"
                     "  objectid integer NULL,\r\n  property varchar(64) NOT NULL,\r\n  value varchar(255) NULL,\r\n" +
           (Unicode ? "  uvalue nvarchar(255) NULL,\r\n" : "") +
           "  lvalue image NULL,\r\n  version integer NOT NULL DEFAULT (0),\r\n"
           "  constraint pk_dtproperties primary key clustered (id, property)\r\n)\r\n";
}
const QStringList kTableSteps = {kPrefix + "grant all on dbo.dtproperties to public\r\n",
                                 kPrefix + "sp_MS_marksystemobject N'dbo.dtproperties'\r\n"};

// The seven rows of the fixture's diagram "Orders'Main" under ObjectId.
QStringList rows(int ObjectId, bool Unicode)
{
    const QString values = "Values (" + QString::number(ObjectId);
    const auto text = [&](const QString &Property, const QString &Value, bool Version) {
        return kPrefix + "Insert Into dbo.dtproperties (objectid, property, value" + (Unicode ? ", uvalue" : "") +
               (Version ? ", version" : "") + ")\r\n" + values + ", '" + Property + "','" + Value + "'" +
               (Unicode ? ",'" + Value + "'" : "") + (Version ? ",'2'" : "") + ")\r\n";
    };
    const auto binary = [&](const QString &Property, int Bytes) {
        return kPrefix + "Insert Into dbo.dtproperties (objectid, property, lvalue, version)\r\n" + values + ", '" +
               Property + "',?,'2')\r\n | " + QString::number(Bytes) + " bytes";
    };
    return {kPrefix + "Insert Into dbo.dtproperties (objectid, property)\r\n" + values + ", 'DtgSchemaOBJECT')\r\n",
            text("DtgSchemaGUID", "{0A}", false),
            text("DtgSchemaNAME", "Orders''Main", false),
            text("DtgDSRefBYTES", "3", true),
            binary("DtgDSRefDATA", 3),
            text("DtgSchemaBYTES", "4", true),
            binary("DtgSchemaDATA", 4)};
}

// A 2000 loader whose commits fail.
class CommitRefusingLoad : public load::TSQLLoad
{
public:
    bool CommitTransaction() override { return false; }
};

class Diagrams2000Test : public ScripterTest<TSQLScripter>
{
protected:
    static void SetUpTestSuite()
    {
        ScripterTest::SetUpTestSuite();
        static const bool registered = [] {
            com::registerClassesInProcess(load::sql2000LoadClasses());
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
        use(com::createObject<ILoad>(catalogue::CLASS_SQLLoad), sv8);
    }
    void TearDown() override
    {
        if (loader)
            loader->Initialise(nullptr, nullptr);
        loader = nullptr;
        data::DataSource::setCurrent(nullptr);
        ScripterTest::TearDown();
    }
    void use(const ComPtr<ILoad> &Loader, int Version)
    {
        if (loader)
            loader->Initialise(nullptr, nullptr);
        loader = Loader;
        loader->Initialise(events->asEvents(), options.get());
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "OLD", "sa", "pw"));
        loader->Schema()->SetServerVersion(Version);
    }

    ComPtr<IDiagram> diagram(const QString &Name, int Id, bool Held2000 = true)
    {
        const ComPtr<IDiagram> d = newObject<IDiagram>(otDiagram);
        d->SetName(Name);
        d->SetID(Id);
        d->SetVersion("2");
        d->SetSchemaGUID("{0A}");
        d->SetDSRefBytes("3");
        d->SetSchemaBytes("4");
        if (Held2000)
            d->SetSchemaData("0A0B0C0D");
        d->SetDSRefBinary(QByteArray("\x01\x02\x03", 3));
        d->SetSchemaBinary(QByteArray("\x0A\x0B\x0C\x0D", 4));
        return d;
    }
    void answer(int Tables, int Highest)
    {
        source->addResult(kCount, data::Recordset({data::fixtureField("Records", data::adInteger)}, {{Tables}}));
        source->addResult(kMax, data::Recordset({data::fixtureField("", data::adInteger)},
                                                {{Highest ? data::Value(Highest) : data::Value()}}));
    }
    // Every statement answered, the rows of objectids 1 to 9 in both forms.
    void answerStatements()
    {
        for (const bool unicode : {true, false}) {
            source->addRowCount(createTable(unicode), 0);
            for (int id = 1; id < 10; ++id)
                for (QString row : rows(id, unicode))
                    source->addRowCount(row.section(" | ", 0, 0), 1);
        }
        for (const QString &step : kTableSteps)
            source->addRowCount(step, 0);
        source->addRowCount(kPrefix + "Delete From dbo.dtproperties\r\nWhere objectid = 7", 7);
    }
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
        return scripter->CopyDiagram(newPair(otDiagram, Left, Right, FixStatus).get(), loader.get(), 1, errorText);
    }

    std::shared_ptr<data::FixtureSource> source;
    ComPtr<ILoad> loader;
    QString errorText;
};

TEST_F(Diagrams2000Test, AddsWithAndWithoutTheTableAtEachLevel)
{
    answerStatements();
    const ComPtr<IDiagram> d = diagram("Orders'Main", 3);
    const struct
    {
        const char *what;
        int version, tables, highest;
        bool unicode;
        QStringList table;
    } cases[] = {
        {"level 80, no table", sv8, 0, 0, true, QStringList{createTable(true)} + kTableSteps},
        {"level 70, no table", sv7, 0, 0, false, QStringList{createTable(false)} + kTableSteps},
        {"level 80, the table there", sv8, 1, 4, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        use(com::createObject<ILoad>(catalogue::CLASS_SQLLoad), c.version);
        answer(c.tables, c.highest);
        source->clearLog();
        EXPECT_TRUE(copy(fxAddRight, d.get(), nullptr));
        EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount} + c.table + QStringList{kMax} +
                                    rows(c.highest + 1, c.unicode) + QStringList{"COMMIT", "CLOSE"}));
        EXPECT_EQ(errorText, QString());
    }
    EXPECT_EQ(reports(), QStringList());
}

// Replaced: the target's rows deleted by its ID, the source's written
// under a new objectid; deleted: the rows by ID. A 2005 loader as the
// target takes the same statements.
TEST_F(Diagrams2000Test, ReplacesAndDeletesByObjectId)
{
    answerStatements();
    const ComPtr<IDiagram> left = diagram("Orders'Main", 3);
    const ComPtr<IDiagram> right = diagram("Orders'Main", 7);
    const QString remove = kPrefix + "Delete From dbo.dtproperties\r\nWhere objectid = 7";
    for (const bool through2005 : {false, true}) {
        SCOPED_TRACE(through2005);
        use(through2005 ? com::createObject<ILoad>(catalogue::CLASS_SQL2005Load)
                        : com::createObject<ILoad>(catalogue::CLASS_SQLLoad),
            sv8);
        answer(1, 8);
        source->clearLog();
        EXPECT_TRUE(copy(fxModifyRight, left.get(), right.get()));
        EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", remove, kMax} + rows(9, true) +
                                    QStringList{"COMMIT", "CLOSE"}));
        source->clearLog();
        EXPECT_TRUE(copy(fxDeleteRight, left.get(), right.get()));
        EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", remove, "COMMIT", "CLOSE"}));
    }
    EXPECT_EQ(reports(), QStringList());
}

TEST_F(Diagrams2000Test, FailuresRollBackWithTheirText)
{
    answerStatements();
    answer(1, 0);
    // The name row fails: the rows before it are rolled back.
    source->addError(rows(1, true).at(2), 8152, "String or binary data would be truncated.");
    EXPECT_FALSE(copy(fxAddRight, diagram("Orders'Main", 3).get(), nullptr));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount, kMax} + rows(1, true).mid(0, 3) +
                                QStringList{"ROLLBACK", "CLOSE"}));
    EXPECT_TRUE(errorText.startsWith("//**** Moving Orders'Main Diagram ****//\r\n")) << errorText.toStdString();
    EXPECT_TRUE(errorText.contains("String or binary data would be truncated.")) << errorText.toStdString();
    EXPECT_TRUE(errorText.endsWith("\r\n\r\n"));

    // A commit that fails: nothing applied, false with the text.
    answerStatements();
    use(com::makeObject<CommitRefusingLoad>().query<ILoad>(), sv8);
    answer(1, 0);
    source->clearLog();
    EXPECT_FALSE(copy(fxAddRight, diagram("Orders'Main", 3).get(), nullptr));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "BEGIN", kCount, kMax} + rows(1, true) +
                                QStringList{"ROLLBACK", "CLOSE"}));
    EXPECT_EQ(errorText, "//**** Moving Orders'Main Diagram ****//\r\nThe transaction could not be committed\r\n\r\n");
}

TEST_F(Diagrams2000Test, NothingAskedNothingCarried)
{
    const ComPtr<IDiagram> d = diagram("D", 3);
    EXPECT_TRUE(copy(fxSame, d.get(), d.get()));
    EXPECT_TRUE(copy(fxIgnore, d.get(), d.get()));
    EXPECT_EQ(fixtureLog(), (QStringList{"OPEN", "CLOSE", "OPEN", "CLOSE"}));
    EXPECT_EQ(errorText, QString());

    // A diagram held in the SQL Server 2005 form only.
    source->clearLog();
    EXPECT_FALSE(copy(fxAddRight, diagram("D2005", 3, false).get(), nullptr));
    EXPECT_FALSE(copy(fxModifyLeft, d.get(), diagram("D2005", 4, false).get()));
    EXPECT_EQ(fixtureLog(), QStringList());
    EXPECT_EQ(errorText, QString());
}

} // namespace
} // namespace tamzo::script::testing
