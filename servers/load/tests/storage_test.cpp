// The readers of full-text catalogs, diagrams, synonyms, assemblies and
// partition functions and schemes over the fixture databases (answers in
// storage.json), and the failure reports of every reader of this family.

#include "loadtestsupport.h"

#include "catalogtexts.h"

namespace tamzo::load::testing {

namespace {


// Fixture shared by the storage readers' tests. A test calls use() first, which supplies the
// recorded answers and selects the database, then runs a reader, then looks at what the reader
// left in the root through items() or definitionsOf(). The root and the two logs outlive use(), so
// a test that moves on to a second database clears whatever it wants to see afresh.
class StorageTest : public LoadTest
{
protected:
    // Sets two counts straight on the loader. With db2005 both are 2, the total that appears in
    // "Loading Catalogs, 2, 2, -1" and "Loading Diagrams, 2, 2, -1". Diagrams stays 2 for db2008
    // as well, although no diagram is read there, so that run shows that this count alone does not
    // make the reader go on.
    void use(const char *database)
    {
        loadFixture(database, "storage");
        useDatabase(database);
        const bool is2008 = QLatin1String(database) == QLatin1String("db2008");
        loaderObject()->Catalogs = is2008 ? 1 : 2;
        loaderObject()->Diagrams = 2;
    }
    TSQL2005Load &l() const { return *loaderObject(); }
    // The argument is a pointer to one of the schema's list getters, such as &ISchema::Catalogs.
    // It is called on the root at the time of the call, so the result shows the state after the
    // latest reader, in list order.
    template <class I>
    QList<com::ComPtr<I>> items(com::ComPtr<IObjectList> (ISchema::*list)()) const
    {
        return itemsOf<I>((root().get()->*list)());
    }
    // Gathers the scripts in list order, so that comparing them with a QStringList checks the
    // order of the objects along with their text.
    template <class I>
    QStringList definitionsOf(com::ComPtr<IObjectList> (ISchema::*list)()) const
    {
        QStringList out;
        for (const auto &item : items<I>(list))
            out << item->Definition();
        return out;
    }
};

TEST_F(StorageTest, Catalogs)
{
    use("db2005");
    ASSERT_TRUE(l().LoadCatalogs());
    const auto catalogs = items<ISQLCatalog>(&ISchema::Catalogs);
    ASSERT_EQ(catalogs.size(), 2);
    EXPECT_EQ(catalogs[0]->ID(), 5);
    EXPECT_EQ(catalogs[0]->Name(), QStringLiteral("CustomerCatalog"));
    EXPECT_EQ(catalogs[0]->Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(catalogs[0]->Path(), QStringLiteral("C:\\FTData"));
    EXPECT_TRUE(catalogs[0]->Default());
    EXPECT_FALSE(catalogs[0]->AccentSensitive());
    EXPECT_EQ(catalogs[0]->FileGroup(), QStringLiteral("PRIMARY"));
    // Without owner, path and data space.
    EXPECT_EQ(catalogs[1]->Principal(), QString());
    EXPECT_EQ(catalogs[1]->Path(), QString());
    EXPECT_EQ(catalogs[1]->FileGroup(), QString());
    EXPECT_TRUE(catalogs[1]->AccentSensitive());
    // The closing report goes one past the total and ends in -2: with two catalogs it reads 3 of
    // 2. The diagram reader closes differently, with 100 of 100 and -1.
    EXPECT_EQ(progress(), (QStringList{"Locating Catalogs, 0, 100, -2", "Loading Catalogs, 2, 2, -1",
                                       "Loading Catalogs, 3, 2, -2"}));
    EXPECT_FALSE(l().query()->Active());

    // Without this the first catalog in the list could still be CustomerCatalog from db2005, and
    // the file group check below would look at the wrong object.
    root()->Clear();
    use("db2008");
    ASSERT_TRUE(l().LoadCatalogs());
    EXPECT_EQ(items<ISQLCatalog>(&ISchema::Catalogs).first()->FileGroup(), QStringLiteral("FG_Archive"));
}

TEST_F(StorageTest, DiagramsAsHexAndBytes)
{
    use("db2005");
    ASSERT_TRUE(l().LoadDiagrams());
    const auto diagrams = items<ISQLDiagram>(&ISchema::Diagrams);
    ASSERT_EQ(diagrams.size(), 2);
    EXPECT_EQ(diagrams[0]->Name(), QStringLiteral("Main"));
    EXPECT_EQ(diagrams[0]->Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(diagrams[0]->Version(), QStringLiteral("1"));
    // The same three bytes seen twice: as text they are upper-case hexadecimal digits without a 0x
    // prefix, two per byte, and as binary they are 0A, 1B and FF themselves.
    EXPECT_EQ(diagrams[0]->DSRefData(), QStringLiteral("0A1BFF"));
    EXPECT_EQ(diagrams[0]->DSRefBinary(), QByteArray::fromHex("0A1BFF"));
    EXPECT_EQ(diagrams[0]->SchemaBytes(), QStringLiteral("1"));
    EXPECT_EQ(diagrams[1]->ID(), 3);
    EXPECT_EQ(diagrams[1]->Principal(), QString());
    EXPECT_EQ(diagrams[1]->Version(), QStringLiteral("2"));
    EXPECT_EQ(diagrams[1]->DSRefData(), QStringLiteral("D0CF11E0A1B11AE1"));
    EXPECT_EQ(diagrams[1]->SchemaBytes(), QString());
    EXPECT_FALSE(root()->DiagramsFailed());
    EXPECT_EQ(progress(), (QStringList{"Locating Diagrams, 0, 100, -2", "Loading Diagrams, 2, 2, -1",
                                       "Loading Diagrams, 100, 100, -1"}));

    // No diagram table: the count alone.
    root()->Clear();
    // Both logs are emptied before the second run, so that the single statement and the single
    // progress line expected below belong to db2008 alone.
    events->clearLog();
    source->clearLog();
    use("db2008");
    ASSERT_TRUE(l().LoadDiagrams());
    EXPECT_EQ(source->statements().size(), 1);
    EXPECT_EQ(progress(), QStringList{"Locating Diagrams, 0, 100, -2"});
    EXPECT_EQ(root()->Diagrams()->Count(), 0);
}

// A diagram failure is never reported and never stops the load: it marks
// the schema, and the diagrams read before it stay.
TEST_F(StorageTest, ADiagramFailureOnlyMarksTheSchema)
{
    use("db2005");
    ASSERT_TRUE(l().LoadDiagrams());
    // The text of the statement that fetched the diagrams is kept, because answers are looked up
    // by statement. The error and the partial answer below are both registered under it and so
    // reach the reader at exactly that point.
    const QString query = lastStatement();
    root()->Clear();
    source->addError(query, 208, QStringLiteral("Invalid object name 'dbo.sysdiagrams'."));
    events->clearLog();
    EXPECT_TRUE(l().LoadDiagrams());
    EXPECT_TRUE(root()->DiagramsFailed());
    EXPECT_EQ(root()->Diagrams()->Count(), 0);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_FALSE(l().query()->Active());

    // Failing on the second row: the first diagram stays.
    root()->SetDiagramsFailed(com::WordFalse);
    data::RecordedResponse response;
    response.recordsets << data::Recordset({data::fixtureField("diagram_id", data::adInteger),
                                            data::fixtureField("name", data::adVarWChar),
                                            data::fixtureField("owner", data::adVarWChar),
                                            data::fixtureField("version", data::adInteger),
                                            data::fixtureField("definition", data::adLongVarBinary),
                                            data::fixtureField("principal_id", data::adInteger)},
                                           {{1, "Main", "dbo", 1, QByteArray::fromHex("0A"), 1},
                                            {2, "Broken", "dbo", 1, QByteArray::fromHex("0B"), 1}});
    // Rows count from 0, so 1 means that "Main" is delivered and the error comes in place of
    // "Broken". The response is registered under the same statement as error 208 and takes its
    // place: one diagram is read, where the earlier failure left none.
    response.failingRow = 1;
    response.rowError = {QStringLiteral("HY000"), 0, QStringLiteral("Communication link failure")};
    source->addResponse(query, response);
    EXPECT_TRUE(l().LoadDiagrams());
    EXPECT_TRUE(root()->DiagramsFailed());
    ASSERT_EQ(root()->Diagrams()->Count(), 1);
    EXPECT_EQ(items<ISQLDiagram>(&ISchema::Diagrams).first()->Name(), QStringLiteral("Main"));
    EXPECT_TRUE(reports().isEmpty());

    // A cancel is the load's stop.
    root()->Clear();
    // A non-zero answer to a progress question means cancel. It is the case in which this reader
    // returns false with its connection in place, whereas both failures above returned true.
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(l().LoadDiagrams());
}

TEST_F(StorageTest, SynonymsAndAssemblies)
{
    use("db2005");
    ASSERT_TRUE(l().LoadSynonyms());
    // A closing bracket inside a name is doubled, so the synonym Remote]Orders is scripted as
    // [Remote]]Orders]. The reference after FOR comes out already bracketed, with three parts or,
    // for another server, four.
    EXPECT_EQ(definitionsOf<ISQLSynonym>(&ISchema::Synonyms),
              (QStringList{"CREATE SYNONYM [dbo].[CustomerList] FOR [Sales2005].[dbo].[Customers]",
                           "CREATE SYNONYM [sales].[Remote]]Orders] FOR [SRV2].[Sales].[dbo].[Orders]"}));
    const auto synonym = items<ISQLSynonym>(&ISchema::Synonyms).first();
    EXPECT_EQ(synonym->Reference(), QStringLiteral("[Sales2005].[dbo].[Customers]"));
    EXPECT_EQ(synonym->Modified(), QDateTime(QDate(2009, 3, 6), QTime(10, 0), Qt::UTC));

    ASSERT_TRUE(l().LoadAssemblies());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    const auto assemblies = items<ISQLAssembly>(&ISchema::Assemblies);
    ASSERT_EQ(assemblies.size(), 2);
    const auto geometry = assemblies[0];
    // 65536 is the first number that passes the condition "assembly_id > 65535", which the 2008
    // statement is checked for further down.
    EXPECT_EQ(geometry->ID(), 65536);
    EXPECT_EQ(geometry->Access(), 0);
    EXPECT_TRUE(geometry->Visible());
    const auto files = itemsOf<ISQLAssemblyFile>(geometry->Files());
    ASSERT_EQ(files.size(), 2);
    QByteArray main;
    // The bytes are 0 to 128, each equal to its position, so a lost or swapped byte would show.
    // The first 128 give the 256 digits of the first line, and the last one, 128, is the "80" on
    // the second.
    for (int i = 0; i < 129; ++i)
        main.append(char(i));
    EXPECT_EQ(files[0]->ContentBinary(), main);
    // 129 bytes: a line of 256 digits ending in a backslash, then 2 digits.
    const QStringList lines = files[0]->Content().split(CRLF);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 257);
    EXPECT_TRUE(lines[0].endsWith(u'\\'));
    EXPECT_EQ(lines[1], QStringLiteral("80"));
    EXPECT_EQ(files[1]->Name(), QStringLiteral("geometry's.pdb"));
    EXPECT_EQ(files[1]->Content(), QStringLiteral("010203"));
    // The first file's content goes into CREATE ASSEMBLY with its backslash and line break as they
    // stand. The second file follows after GO in an ALTER ASSEMBLY of its own, where the quote in
    // geometry's.pdb is doubled. Access 0 is written as SAFE.
    EXPECT_EQ(geometry->Definition(),
              QStringLiteral("CREATE ASSEMBLY [Geometry]\r\nAUTHORIZATION [dbo]\r\nFROM 0x") + files[0]->Content() +
                  QStringLiteral("\r\nWITH PERMISSION_SET = SAFE\r\nGO\r\n\r\nALTER ASSEMBLY [Geometry]\r\n"
                                 "ADD FILE FROM 0x010203\r\nAS N'geometry''s.pdb'"));
    // This assembly is not visible, which CREATE ASSEMBLY does not express here; a second
    // statement after GO switches the visibility off. Geometry is visible and gets no such
    // statement.
    EXPECT_EQ(assemblies[1]->Definition(),
              QStringLiteral("CREATE ASSEMBLY [Help]]er]\r\nAUTHORIZATION [sales]\r\nFROM 0x4D5A9000\r\n"
                             "WITH PERMISSION_SET = UNSAFE\r\nGO\r\n\r\nALTER ASSEMBLY [Help]]er] WITH VISIBILITY = OFF\r\n"));
    // The first three progress lines belong to the synonyms loaded earlier and are skipped. The
    // assembly line appears twice because the report for the second row and the closing report
    // happen to coincide when there are two rows; with three partition functions they read 2 of 3
    // and 3 of 3.
    EXPECT_EQ(progress().mid(3), (QStringList{"Locating Assemblies, 0, 100, -2", "Loading Assemblies, 2, 2, -1",
                                              "Loading Assemblies, 2, 2, -1"}));

    // On 2008 the system assembly is left out, and there are no synonyms.
    root()->Clear();
    source->clearLog();
    use("db2008");
    ASSERT_TRUE(l().LoadSynonyms());
    EXPECT_EQ(source->statements().size(), 1);
    ASSERT_TRUE(l().LoadAssemblies());
    EXPECT_TRUE(lastStatement().contains(QLatin1String("Where a.assembly_id > 65535")));
    EXPECT_EQ(definitionsOf<ISQLAssembly>(&ISchema::Assemblies),
              QStringList{"CREATE ASSEMBLY [Geometry]\r\nAUTHORIZATION [dbo]\r\nFROM 0x4D5A\r\n"
                          "WITH PERMISSION_SET = EXTERNAL_ACCESS"});
}

TEST_F(StorageTest, PartitionFunctionsAndSchemesOn2005)
{
    use("db2005");
    ASSERT_TRUE(l().LoadPartitionFunctions());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The boundary's type decides how it is written: integers bare, strings as N'...' with quotes
    // doubled, dates as strings. A date at midnight loses its time, as in N'2009-01-01', while
    // 23:59:59.997 is kept to the millisecond.
    EXPECT_EQ(definitionsOf<ISQLPartitionFunction>(&ISchema::PartitionFunctions),
              (QStringList{"CREATE PARTITION FUNCTION [pfInt]([int])\r\nAS RANGE LEFT\r\nFOR VALUES (1, 100, 1000)",
                           "CREATE PARTITION FUNCTION [pfName]([nvarchar](50) COLLATE Latin1_General_CI_AS)\r\n"
                           "AS RANGE RIGHT\r\nFOR VALUES (N'A''B', N'M')",
                           "CREATE PARTITION FUNCTION [pfDate]([datetime])\r\nAS RANGE RIGHT\r\n"
                           "FOR VALUES (N'2009-01-01', N'2009-06-30 23:59:59.997')"}));
    const auto functions = items<ISQLPartitionFunction>(&ISchema::PartitionFunctions);
    EXPECT_EQ(functions[0]->Modified(), QDateTime(QDate(2009, 3, 8), QTime(10, 0), Qt::UTC));
    EXPECT_FALSE(functions[1]->Modified().isValid());
    EXPECT_TRUE(functions[1]->RightBoundary());
    EXPECT_EQ(functions[0]->Owner(), QString());
    // The parameters and boundaries are read whole before the functions.
    const QStringList statements = source->statements();
    // The four statements are the count, the parameters, the boundary values and the functions.
    // The failure test at the end of this fixture relies on this order when it makes the statement
    // at place 2 fail.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_TRUE(statements[1].contains(QLatin1String("sys.partition_parameters")));
    EXPECT_TRUE(statements[2].contains(QLatin1String("SQL_VARIANT_PROPERTY(v.value, 'BaseType')")));
    EXPECT_EQ(progress(), (QStringList{"Locating Partition Functions, 0, 100, -2",
                                       "Loading Partition Functions, 2, 3, -1",
                                       "Loading Partition Functions, 3, 3, -1"}));

    // Types by name when types are counted but not compared.
    root()->Clear();
    // The type count is set directly, since no type reader runs in this test. Together with
    // CompareUDTs switched off it changes the parameter from [nvarchar](50) to nvarchar(50),
    // without brackets.
    l().UDTs = 1;
    setOption("CompareUDTs", 0);
    ASSERT_TRUE(l().LoadPartitionFunctions());
    EXPECT_TRUE(items<ISQLPartitionFunction>(&ISchema::PartitionFunctions)
                    .at(1)
                    ->Definition()
                    .startsWith(QStringLiteral("CREATE PARTITION FUNCTION [pfName](nvarchar(50) COLLATE")));

    ASSERT_TRUE(l().LoadPartitionSchemes());
    // A scheme mapped to one file group lists it once per destination.
    EXPECT_EQ(definitionsOf<ISQLPartitionScheme>(&ISchema::PartitionSchemes),
              (QStringList{"CREATE PARTITION SCHEME [psInt]\r\nAS PARTITION [pfInt]\r\n"
                           "TO ([PRIMARY], [PRIMARY], [PRIMARY], [PRIMARY])",
                           "CREATE PARTITION SCHEME [psName]\r\nAS PARTITION [pfName]\r\n"
                           "TO ([PRIMARY], [FG]]Odd], [PRIMARY])"}));
    EXPECT_EQ(items<ISQLPartitionScheme>(&ISchema::PartitionSchemes).first()->FunctionName(), QStringLiteral("pfInt"));
    EXPECT_FALSE(l().query()->Active());
}

// Every boundary type keeps its exact value; parameters keep their
// fractional-second precision.
TEST_F(StorageTest, PartitionBoundariesOfEveryTypeOn2008)
{
    use("db2008");
    ASSERT_TRUE(l().LoadPartitionFunctions());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    const QString range = QStringLiteral(")\r\nAS RANGE %1\r\nFOR VALUES (");
    // Builds one expected script from its varying parts. The range text opens with the bracket
    // that closes the parameter, and the last character closes the values: pfInt with [int], LEFT
    // and "NULL, -5" gives "([int])", then "AS RANGE LEFT", then "FOR VALUES (NULL, -5)".
    const auto def = [&](const char *name, const char *parameter, const char *side, const char *values) {
        return QStringLiteral("CREATE PARTITION FUNCTION [%1](%2").arg(QLatin1String(name), QLatin1String(parameter)) +
               range.arg(QLatin1String(side)) + QString::fromUtf8(values) + u')';
    };
    EXPECT_EQ(definitionsOf<ISQLPartitionFunction>(&ISchema::PartitionFunctions),
              (QStringList{
                  def("pfInt", "[int]", "LEFT", "NULL, -5"),
                  def("pfStamp", "[datetime2](7)", "RIGHT",
                      "N'2009-01-01', N'2009-01-01 10:11:12.1234567', N'2009-01-02 00:00:00.120'"),
                  def("pfFloat", "[float]", "LEFT", "0.1, -1.5e+300"),
                  def("pfBin", "[varbinary](4)", "LEFT", "0x00FF, 0xA0"),
                  def("pfDec", "[decimal](10, 4)", "LEFT", "12.3400, -0.5000"),
                  def("pfGuid", "[uniqueidentifier]", "LEFT", "N'6F9619FF-8B86-D011-B42D-00C04FC964FF'"),
                  def("pfDay", "[date]", "RIGHT", "N'2010-05-01'"),
                  def("pfOffset", "[datetimeoffset](7)", "RIGHT", "N'2010-05-01 10:00:00.0000000 +02:00'"),
              }));
    ASSERT_TRUE(l().LoadPartitionSchemes());
    EXPECT_EQ(definitionsOf<ISQLPartitionScheme>(&ISchema::PartitionSchemes),
              QStringList{"CREATE PARTITION SCHEME [psStamp]\r\nAS PARTITION [pfStamp]\r\nTO ([FG_Archive], [PRIMARY])"});
}

// None to read: the count alone, result true.
TEST_F(StorageTest, NothingToReadGivesTheCountAlone)
{
    using Reader = bool (TSQL2005Load::*)();
    // Each row ties a reader to the exact text of its count statement and to the title of its
    // first progress line. The count is the lookup key for the answer, so it has to match what the
    // reader sends to the letter.
    const struct
    {
        const char *count;
        Reader reader;
        const char *locating;
    } rows[] = {
        {"Select Count(*) From sys.synonyms WITH (NOLOCK)", &TSQL2005Load::LoadSynonyms, "Locating Synonyms"},
        {"Select Count(*) From sys.assemblies WITH (NOLOCK)", &TSQL2005Load::LoadAssemblies, "Locating Assemblies"},
        {"Select Count(*) From sys.partition_functions WITH (NOLOCK)", &TSQL2005Load::LoadPartitionFunctions,
         "Locating Partition Functions"},
        {"Select Count(*) From sys.partition_schemes WITH (NOLOCK)", &TSQL2005Load::LoadPartitionSchemes,
         "Locating Partition Schemes"},
    };
    // The database is selected without loading the "storage" answers. The zero count added in the
    // loop is what the reader needs, and the check on the statements shows that it asks for
    // nothing beyond it.
    useDatabase("db2005");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.count);
        source->addResult(QString::fromLatin1(r.count),
                          data::Recordset({data::fixtureField(QString(), data::adInteger)}, {{0}}));
        source->clearLog();
        events->clearLog();
        EXPECT_TRUE((l().*r.reader)());
        EXPECT_EQ(source->statements(), QStringList{QString::fromLatin1(r.count)});
        EXPECT_EQ(progress(), QStringList{QStringLiteral("%1, 0, 100, -2").arg(QLatin1String(r.locating))});
    }
}

// Each reader of this family: its failure report and assignment check
// number; the query is closed afterwards. A diagram failure is the one
// that is not reported.
TEST_F(StorageTest, FailuresAreReportedByEachReader)
{
    using Reader = bool (TSQL2005Load::*)();
    const struct
    {
        const char *name;
        Reader reader;
        const char *family;
        int check;
        int failing; // the statement to fail, by its place; -1 the last
    } rows[] = {
        {"LoadCatalogs", &TSQL2005Load::LoadCatalogs, "storage", 42, -1},
        {"LoadXMLSchemaCollections", &TSQL2005Load::LoadXMLSchemaCollections, "types", 53, -1},
        {"LoadUDTs", &TSQL2005Load::LoadUDTs, "types", 39, 0},
        {"LoadUsers", &TSQL2005Load::LoadUsers, "principals", 40, 0},
        {"LoadRoles", &TSQL2005Load::LoadRoles, "principals", 41, -1},
        {"LoadSynonyms", &TSQL2005Load::LoadSynonyms, "storage", 50, -1},
        {"LoadAssemblies", &TSQL2005Load::LoadAssemblies, "storage", 51, 1},
        {"LoadPartitionFunctions", &TSQL2005Load::LoadPartitionFunctions, "storage", 61, 2},
        {"LoadPartitionSchemes", &TSQL2005Load::LoadPartitionSchemes, "storage", 62, -1},
    };
    const QString denied = QStringLiteral("The SELECT permission was denied on the object 'types'.");
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a new source, so an error registered for one reader cannot reach the next.
        // The loader is initialised again as well, because the previous round ended by taking its
        // connection objects away.
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        loadFixture("db2005", r.family);
        useDatabase("db2005");
        // A first run that succeeds records which statements the reader sends. One of them is then
        // made to fail: for LoadAssemblies place 1, the one after the count, and for a row with -1
        // the last.
        ASSERT_TRUE((l().*r.reader)());
        const QStringList sent = source->statements();
        source->addError(r.failing < 0 ? sent.last() : sent.at(r.failing), 229, denied);
        events->clearLog();
        EXPECT_FALSE((l().*r.reader)());
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Error in %1: %2").arg(QLatin1String(r.name), denied)});
        EXPECT_FALSE(l().query()->Active());

        // Without its connection objects the reader stops with a different message, which carries
        // the check number instead of the reader's name, for example "Q not assigned 42" for the
        // catalogs.
        loader->Initialise(nullptr, nullptr);
        events->clearLog();
        EXPECT_FALSE((l().*r.reader)());
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Q not assigned %1").arg(r.check)});
    }
    // Diagrams: check 43 reported like the others.
    loader->Initialise(nullptr, nullptr);
    events->clearLog();
    EXPECT_FALSE(l().LoadDiagrams());
    EXPECT_EQ(reports(), QStringList{QStringLiteral("-150|Q not assigned 43")});
}

} // namespace

} // namespace tamzo::load::testing
