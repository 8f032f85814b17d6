// The structure report data files of one database, read back through the
// small reader: which rows, the form of every value, the private folder,
// the clean-up; the report items and the report text writer. Every case
// runs through the SQL Server 2008 and the SQL Server 2005 display, which
// write them with the same code: where the versions differ, the case says
// so.

#include "definitionfixture.h"
#include "reportreader.h"

#include "definitiontexts.h"
#include "reportfolder.h"
#include "structurereport.h"
#include "sql2005displayserver.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace tamzo::display::testing {
namespace {

// The order matters: entry f here belongs to entry f of kReportHeaders, and the tests walk both
// with one index. TamzoObjects.txt has to stay first, because KindsAndDetailsFollowTheirOptions
// takes mid(1) as the detail files.
const QStringList kReportFiles{"TamzoObjects.txt",    "TamzoColumns.txt",     "TamzoIndexes.txt",
                               "TamzoConstraints.txt", "TamzoForeignKeys.txt", "TamzoProperties.txt",
                               "TamzoPermissions.txt", "TamzoDefinitions.txt", "TamzoFullTextIndexes.txt"};

// Field positions count from 0, and several tests use them as bare numbers: 5 of an object row is
// Modified, 6 to 8 of a column row are DefaultName, DefaultValue and Rule, 15 of a constraint row
// is Columns. A field put in the middle of a header moves those numbers too.
const QStringList kReportHeaders[] = {
    {"OID", "Type", "Name", "Owner", "Principal", "Modified", "SystemObject", "FileGroup", "TextFileGroup",
     "Quoted", "AnsiNulls", "ItemClass"},
    {"OID", "Name", "DataType", "Collation", "Identity", "Nullable", "DefaultName", "DefaultValue", "Rule",
     "NotForReplication", "Computed", "GUID", "AnsiPadded", "Collection", "Persisted"},
    {"OID", "Type", "Name", "Unique", "Clustered", "FillFactor", "PadIndex", "NoRecompute", "IgnoreDupKey",
     "Statistic", "IndexGroup", "AllowRowLocks", "AllowPageLocks", "Disabled", "XMLPrimaryIndex",
     "XMLSecondaryType", "PartitionCol", "Columns", "Included"},
    {"OID", "Type", "Name", "Clustered", "CheckClause", "FillFactor", "NotTrusted", "NotReplicated", "Disabled",
     "ConstraintGroup", "NoRecompute", "AllowRowLocks", "AllowPageLocks", "PadIndex", "PartitionCol", "Columns"},
    {"OID", "Name", "Columns", "ReferenceOwner", "ReferenceName", "References", "UpdateAction", "DeleteAction",
     "NotTrusted", "NotReplicated", "Disabled"},
    {"OID", "Text"},
    {"OID", "Text"},
    {"OID", "Text"},
    {"OID", "Catalog", "UniqueIndex", "Active", "TrackChanges", "Column", "TypeCol", "Language"},
};

// Both ends are included: 0 to 30 gives 31 numbers, and a To below From gives an empty list.
QStringList reportNumbers(int From, int To)
{
    QStringList out;
    for (int i = From; i <= To; ++i)
        out << QString::number(i);
    return out;
}

// An object list that refuses to be emptied and counts what is added.
class RefusingObjectList final : public com::ComObject<IObjectList>
{
public:
    QString SortField() override { return {}; }
    void SetSortField(const QString &) override {}
    bool Sort() override { return true; }
    bool Add(com::IDispatch *, int &Index) override
    {
        // Hands back the position before counting, so the first entry gets index 0 and added ends
        // as the number of calls.
        Index = added++;
        return true;
    }
    bool Delete(int) override { return false; }
    bool GetItem(int, ComPtr<com::IDispatch> &Item) override
    {
        Item = nullptr;
        return false;
    }
    int Count() override { return added; }
    // This false is the refusal under test. A caller that goes on regardless shows up in added.
    bool Clear() override { return false; }
    void Initialise(int, IEvents *) override {}
    int added = 0;
};

// The parameter: the server version whose display writes the files.
class StructureReportTest : public DefinitionTest, public ::testing::WithParamInterface<int>
{
protected:
    // The base set-up comes first because events, options and display are used here. Each test
    // gets its own temporary folder as the report location, so files of one test cannot be found
    // by another, and the tests talk to shown alone, whichever version it holds.
    void SetUp() override
    {
        DefinitionTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        options->GeneralOptions()->SetTempLocation(m_dir.path());
        if (is2005()) {
            const ComPtr<TSQL2005Display> d = com::makeObject<TSQL2005Display>();
            d->Initialise(events->asEvents(), options.get());
            // shown needs a reference of its own, since d ends with this block and nothing else
            // would keep the display alive.
            shown = ComPtr<IDisplay>(d.get());
        } else {
            shown = ComPtr<IDisplay>(display.get());
        }
    }
    void TearDown() override
    {
        // Let go before the base class takes down what the display was initialised with.
        shown = nullptr;
        DefinitionTest::TearDown();
    }

    bool is2005() const { return GetParam() == 2005; }

    void setReport(const char *Name, bool On)
    {
        const auto filters = options->ReportFilters();
        const QString name = QLatin1StringView(Name);
// The option list is expanded into one comparison per option, so a test can name an option as
// text. Options of another type than WordBool are passed over, and the first match sets the value
// and returns. A misspelt name, or one of an option that is no flag, runs through to FAIL, which
// ends this helper but not the calling test.
#define TAMZO_TEST_REPORT_SET(Option, Type, ...)                                                       \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                              \
        if (name == QLatin1StringView(#Option))                                                         \
            return filters->Set##Option(On ? com::WordTrue : com::WordFalse);
        TAMZO_REPORTFILTERS_OPTIONS(TAMZO_TEST_REPORT_SET)
#undef TAMZO_TEST_REPORT_SET
        FAIL() << "no report option " << Name;
    }

    // The path ends in a slash: file names are appended to it directly, and
    // PrivateFolderAndCleanUp cuts the last character to get the folder itself.
    QString folder() const { return privateReportFolderPath(m_dir.path()); }
    // Separator has to be the first character of the Delim given to prepare, since that one alone
    // stands between the fields. Both default to a comma.
    ReportTable read(const QString &Name, QChar Separator = u',') const
    {
        return readReportFile(folder() + Name, Separator);
    }
    bool prepare(const QString &Delim = QStringLiteral(","))
    {
        return shown->PrepareSchemaReportFiles(a.get(), Delim);
    }

    // Kind must be one whose object offers IBaseDefinition, as views, procedures and roles do
    // here: the queried pointer is used without a check.
    ComPtr<IBaseDefinition> code(int Kind, const QString &Name, const QString &Definition)
    {
        const auto o = com::queryAs<IBaseDefinition>(object(a.get(), Kind, Name).get());
        o->SetDefinition(Definition);
        return o;
    }

    // QTemporaryDir removes the folder and what is left in it when the fixture is destroyed, which
    // is after TearDown.
    QTemporaryDir m_dir;
    ComPtr<IDisplay> shown; // the display of the version under test
};

INSTANTIATE_TEST_SUITE_P(Versions, StructureReportTest, ::testing::Values(2008, 2005),
                         [](const ::testing::TestParamInfo<int> &Info) {
                             return "SQL" + std::to_string(Info.param);
                         });

// Every kind of the kind table once (tables twice), the database's
// properties, and a stoplist, which gets no row.
TEST_P(StructureReportTest, EveryKindInTableOrderWithOIDsWithoutGaps)
{
    // Two tables put the first view at row 2 and show that the numbering runs on within a kind.
    // The one column of T1 is there for the detail check at the end.
    const auto t1 = table(a.get(), QStringLiteral("T1"));
    column(t1.get(), QStringLiteral("c1"));
    table(a.get(), QStringLiteral("T2"));
    const int kinds[] = {otView,        otSP,          otTrigger,          otFunction,
                         otDefault,     otRule,        otUDT,              otUser,
                         otRole,        otCatalog,     otDiagram,          otSynonym,
                         otDDLTrigger,  otAssembly,    otXMLSchemaCollection, otMessageType,
                         otContract,    otQueue,       otService,          otRoute,
                         otRemoteServiceBinding, otSchema, otPartitionFunction, otPartitionScheme,
                         otCertificate, otAsymmetricKey, otSymmetricKey,   otEventNotification};
    for (const int kind : kinds)
        object(a.get(), kind, QStringLiteral("K%1").arg(kind))->SetObjectType(kind); // as the loaders leave them
    // Only T1 gets a date, which is why the Modified field of row 0 is expected as a plain value.
    t1->SetModified(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)));
    object(a.get(), otStoplist, QStringLiteral("S"));
    const auto dbProperty = CoSQLExtendedProperty::Create();
    dbProperty->Initialise(events->asEvents());
    dbProperty->SetPropName(QStringLiteral("Version"));
    dbProperty->SetPropValue(QStringLiteral("1"));
    add(a->Properties().get(), dbProperty.get());

    ASSERT_TRUE(prepare()) << events->callTexts().join(' ').toStdString();
    EXPECT_TRUE(events->calls().isEmpty());

    // Checks the frame of each file before any value: the byte order mark, a text the reader can
    // split without an error, and the header that belongs to the file.
    for (qsizetype f = 0; f < kReportFiles.size(); ++f) {
        SCOPED_TRACE(kReportFiles[f].toStdString());
        const ReportTable t = read(kReportFiles[f]);
        EXPECT_TRUE(t.bom);
        EXPECT_EQ(t.error, QString());
        EXPECT_EQ(t.header, kReportHeaders[f]);
    }

    const ReportTable objects = read(QStringLiteral("TamzoObjects.txt"));
    // 31 rows: 2 tables, 28 other kinds and the database's own row make the numbers 0 to 30. The
    // stoplist would have been the 32nd.
    EXPECT_EQ(objects.column(QStringLiteral("OID")), reportNumbers(0, 30));
    // The expected types follow the order in which the files are written, not plain numeric order:
    // the catalogue comes after the roles, then the database, then the diagrams and the rest. The
    // loops rely on the kind constants being consecutive between their two ends.
    QStringList types{"0", "0"};
    for (int kind = otView; kind <= otRole; ++kind)
        types << QString::number(kind);
    types << QString::number(otCatalog) << QString::number(otDB);
    for (int kind = otDiagram; kind <= otEventNotification; ++kind)
        types << QString::number(kind);
    EXPECT_EQ(objects.column(QStringLiteral("Type")), types);
    // The forms of the object row: numbers, quoted names, plain flags and
    // dates (empty when a kind has none), an empty ItemClass (a text
    // getter no kind answers).
    const ReportField::Form forms[] = {ReportField::Plain,  ReportField::Plain,  ReportField::Quoted,
                                       ReportField::Quoted, ReportField::Quoted, ReportField::Plain,
                                       ReportField::Plain,  ReportField::Quoted, ReportField::Quoted,
                                       ReportField::Empty,  ReportField::Empty,  ReportField::Empty};
    const auto &row = objects.rows[0];
    // The form is checked apart from the text because an empty quoted field and a field with
    // nothing in it both read as an empty text.
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i].form, forms[i]) << objects.header[qsizetype(i)].toStdString();
    EXPECT_EQ(row[5].text, t1->GetColumnValue(QStringLiteral("Modified")));
    // Row 2 is the view, after T1 and T2. Its Quoted field holds a plain 0 where the table's has
    // nothing, so a flag that is off differs from a flag the kind does not have.
    const auto &view = objects.rows[2];
    EXPECT_EQ(view[9].form, ReportField::Plain); // Quoted of a view
    EXPECT_EQ(view[9].text, QStringLiteral("0"));
    EXPECT_EQ(view[11].form, ReportField::Empty);
    EXPECT_EQ(row[2].text, QStringLiteral("T1"));
    EXPECT_EQ(row[3].text, QStringLiteral("dbo"));
    EXPECT_EQ(row[6].text, QStringLiteral("0"));
    // The database's pseudo object: Type 10, its name, "" for the four
    // quoted texts and nothing in the others; its property rows under its
    // OID.
    const auto &db = objects.rows[12];
    // Twelve rows come before the database: two tables, the nine kinds from view to role, and the
    // catalogue. That makes both its row index and its OID 12.
    EXPECT_EQ(db[1].text, QStringLiteral("10"));
    EXPECT_EQ(db[2].text, QStringLiteral("Database Properties"));
    for (const int i : {3, 4, 7, 8})
        EXPECT_EQ(db[size_t(i)].form, ReportField::Quoted) << i;
    for (const int i : {5, 6, 9, 10, 11})
        EXPECT_EQ(db[size_t(i)].form, ReportField::Empty) << i;
    const ReportTable properties = read(QStringLiteral("TamzoProperties.txt"));
    // One property takes two rows, the call and its GO, and both carry the OID of the database's
    // row.
    EXPECT_EQ(properties.column(QStringLiteral("OID")), (QStringList{"12", "12"}));
    EXPECT_EQ(properties.column(QStringLiteral("Text")),
              (QStringList{"sp_addextendedproperty N'Version', N'1'", "GO"}));
    // Detail rows carry their object's OID.
    EXPECT_EQ(read(QStringLiteral("TamzoColumns.txt")).column(QStringLiteral("OID")), QStringList{"0"});
}

// Every report option off, a separator of two characters: nine files of
// FF FE and their header line, the first character alone between fields.
TEST_P(StructureReportTest, AllOptionsOffGiveHeadersOnly)
{
    // The model holds a table and a view, so files without rows prove that the options were obeyed
    // and not that there was nothing to write.
    table(a.get(), QStringLiteral("T"));
    object(a.get(), otView, QStringLiteral("V"));
    const auto filters = options->ReportFilters();
// The same expansion as in setReport but without the name test: each WordBool option of the list
// is switched off in turn.
#define TAMZO_TEST_REPORT_OFF(Option, Type, ...)                                                       \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                              \
        filters->Set##Option(com::WordFalse);
    TAMZO_REPORTFILTERS_OPTIONS(TAMZO_TEST_REPORT_OFF)
#undef TAMZO_TEST_REPORT_OFF
    ASSERT_TRUE(prepare(QStringLiteral("|x"))) << events->callTexts().join(' ').toStdString();
    for (qsizetype f = 0; f < kReportFiles.size(); ++f) {
        // Read as raw bytes and not through the reader, which would hide extra bytes or a wrong
        // line end. For TamzoProperties.txt the header "OID|Text" and CR LF are 10 characters, so
        // the whole file is 2 + 20 = 22 bytes.
        QFile file(folder() + kReportFiles[f]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kReportFiles[f].toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("\xFF\xFE") + utf16LittleEndian(kReportHeaders[f].join(u'|') +
                                                                            QStringLiteral("\r\n")))
            << kReportFiles[f].toStdString();
    }
}

TEST_P(StructureReportTest, DetailRowsCarryTheirObjectsNumber)
{
    // Three columns for each of two tables make the object's number differ from any count of
    // detail rows: the six column rows must read 0, 0, 0, 1, 1, 1.
    for (const char *name : {"T1", "T2"}) {
        const auto t = table(a.get(), QLatin1StringView(name));
        for (const char *c : {"a", "b", "c"})
            column(t.get(), QLatin1StringView(c));
    }
    ASSERT_TRUE(prepare());
    EXPECT_EQ(read(QStringLiteral("TamzoObjects.txt")).column(QStringLiteral("OID")), (QStringList{"0", "1"}));
    EXPECT_EQ(read(QStringLiteral("TamzoColumns.txt")).column(QStringLiteral("OID")),
              (QStringList{"0", "0", "0", "1", "1", "1"}));
}

TEST_P(StructureReportTest, KindsAndDetailsFollowTheirOptions)
{
    struct Case
    {
        // The options named in off are switched off for one case and on again after it; the other
        // members say what the files must then hold. The OID lists have one entry per detail row.
        const char *name;
        std::vector<const char *> off;
        QStringList objectNames;
        QStringList columnOIDs;    // TamzoColumns.txt
        QStringList definitionOIDs; // TamzoDefinitions.txt
        int propertyRows;
    };
    // The property rows add up as follows: the property of T1 gives a call and a GO, the database
    // property another two, so 4 in all and 2 when either owner is left out. With tables off, V1
    // and P1 move up to the OIDs 0 and 1, and their definition rows must move with them. The
    // details case keeps the database's object row although none of its property rows are written.
    const Case cases[] = {
        {"all on", {}, {"T1", "V1", "P1", "Database Properties"}, {"0"}, {"1", "2"}, 4},
        {"views off: no gap", {"DisplayViews"}, {"T1", "P1", "Database Properties"}, {"0"}, {"1"}, 4},
        {"tables off", {"DisplayTables"}, {"V1", "P1", "Database Properties"}, {}, {"0", "1"}, 2},
        {"database properties off", {"DisplayDatabaseProperties"}, {"T1", "V1", "P1"}, {"0"}, {"1", "2"}, 2},
        {"details off: object rows only",
         {"DisplayColumns", "DisplayPrimaryKeysAndIndexes", "DisplayConstraints", "DisplayForeignKeys",
          "DisplayProperties", "DisplayPermissions", "DisplayDefinitions", "DisplayFullTextIndexes"},
         {"T1", "V1", "P1", "Database Properties"},
         {},
         {},
         0},
    };
    const auto t1 = table(a.get(), QStringLiteral("T1"));
    column(t1.get(), QStringLiteral("c1"));
    property(t1.get(), QStringLiteral("P"), QStringLiteral("v"));
    code(otView, QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT 1"));
    code(otSP, QStringLiteral("P1"), QStringLiteral("CREATE PROCEDURE P1 AS SELECT 1"));
    const auto dbProperty = CoSQLExtendedProperty::Create();
    dbProperty->Initialise(events->asEvents());
    dbProperty->SetPropName(QStringLiteral("Version"));
    add(a->Properties().get(), dbProperty.get());

    // The cases share one model and one folder, so each prepare must replace the files of the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *name : c.off)
            setReport(name, false);
        ASSERT_TRUE(prepare());
        const ReportTable objects = read(QStringLiteral("TamzoObjects.txt"));
        EXPECT_EQ(objects.column(QStringLiteral("Name")), c.objectNames);
        // The numbers are compared with the count of expected names: an object left out must not
        // use up an OID.
        EXPECT_EQ(objects.column(QStringLiteral("OID")), reportNumbers(0, int(c.objectNames.size()) - 1));
        EXPECT_EQ(read(QStringLiteral("TamzoColumns.txt")).column(QStringLiteral("OID")), c.columnOIDs);
        EXPECT_EQ(read(QStringLiteral("TamzoDefinitions.txt")).column(QStringLiteral("OID")), c.definitionOIDs);
        EXPECT_EQ(read(QStringLiteral("TamzoProperties.txt")).rows.size(), size_t(c.propertyRows));
        // The model has no indexes, constraints, keys, permissions or full-text columns, so these
        // files stay without rows in each case, whether their option is on or not.
        for (const QString &name : kReportFiles.mid(1)) {
            if (name != QStringLiteral("TamzoColumns.txt") && name != QStringLiteral("TamzoDefinitions.txt") &&
                name != QStringLiteral("TamzoProperties.txt")) {
                EXPECT_TRUE(read(name).rows.empty()) << name.toStdString();
            }
        }
        // Puts the options back; without this the next case would run with those of this one still
        // off.
        for (const char *name : c.off)
            setReport(name, true);
    }

    // An empty database property list: no pseudo row, no OID used.
    a->Properties()->Clear();
    // The option for database properties is on again by now, so the missing row comes from the
    // empty list alone.
    ASSERT_TRUE(prepare());
    EXPECT_EQ(read(QStringLiteral("TamzoObjects.txt")).column(QStringLiteral("Name")),
              (QStringList{"T1", "V1", "P1"}));
}

// The table detail rows: data type forms, names with a double quote, the
// separator and a line break, column lists without brackets, statistics
// under "IgnoreStatistics", keys without a loaded referenced table, one
// full-text row per column; under a tab separator too.
TEST_P(StructureReportTest, TableDetailValues)
{
    // Holds the quoting character, both separators used below and a CR LF, so that one name tests
    // the field's quoting in the comma pass as well as in the tab pass.
    const QString awkward = QStringLiteral("a\"b,c\td\r\ne");
    const auto t = table(a.get(), QStringLiteral("T\"1"));
    const auto ref = table(a.get(), QStringLiteral("R"));
    // A size of -1 is written as (max) for nvarchar. The made-up type varchar2 further down has
    // the same size and keeps it as (-1), which shows that the type decides and not the number.
    const auto big = column(t.get(), QStringLiteral("zz"), QStringLiteral("nvarchar"));
    big->SetSize(QStringLiteral("-1"));
    const auto odd = column(t.get(), awkward, QStringLiteral("decimal"));
    odd->SetSize(QStringLiteral("18,2"));
    odd->SetIdentity(com::WordTrue);
    odd->SetIdentitySettings(QStringLiteral("(1, \"1\")"));
    odd->SetNullable(com::WordTrue);
    const auto udt = column(t.get(), QStringLiteral("m"), QStringLiteral("Money2"));
    udt->SetUDTOwner(QStringLiteral("dbo"));
    // This is the one column with a default and a rule. Their names are expected with the owner in
    // front and without brackets, as dbo.D"1 and dbo.R1.
    udt->SetDefaultID(5);
    udt->SetDefaultOwner(QStringLiteral("dbo"));
    udt->SetDefaultName(QStringLiteral("D\"1"));
    udt->SetDefaultValue(QStringLiteral("(0)"));
    udt->SetRuleID(6);
    udt->SetRuleOwner(QStringLiteral("dbo"));
    udt->SetRuleName(QStringLiteral("R1"));
    const auto other = column(t.get(), QStringLiteral("b"), QStringLiteral("varchar2"));
    other->SetSize(QStringLiteral("-1"));
    const auto computed = column(t.get(), QStringLiteral("c"), QStringLiteral("int"));
    // For a computed column the DataType field is left empty and the expression goes into the
    // Computed field, although the column was made with the type int.
    computed->SetComputed(com::WordTrue);
    computed->SetComputedValue(QStringLiteral("([a]+\"1\")"));

    const auto pk = lockingIndex(t.get(), QStringLiteral("PK"), itPrimary);
    const auto stat = index(t.get(), QStringLiteral("S1"), itIndex);
    stat->SetStatistic(com::WordTrue);
    constraint(t.get(), QStringLiteral("CK"), ctCheck, QStringLiteral("([a]>(0))"));
    uniqueConstraint(t.get(), QStringLiteral("UQ"));
    foreignKey(t.get(), QStringLiteral("FK1"), ref.get());
    const auto lost = foreignKey(t.get(), QStringLiteral("FK2"), ref.get());
    // FK2 stays in the table's list but has no referenced table any more. It must be passed over
    // without ending the run: FK1 is the only key row expected.
    lost->SetRefTable(nullptr);
    t->FullTextIndex()->SetCatalog(QStringLiteral("Cat"));
    t->FullTextIndex()->SetUniqueIndex(QStringLiteral("PK"));
    // The two full-text columns differ in their type column: the first names one that contains a
    // comma, the second has none and must give an empty quoted field.
    fullTextColumn(t.get(), awkward, 1033)->SetTypeCol(QStringLiteral("t,c"));
    fullTextColumn(t.get(), QStringLiteral("b"), 0);

    // Four passes over one model: each separator with statistics and without. Nothing but the
    // index rows may change with the option, and nothing at all with the separator.
    for (const QString &delim : {QStringLiteral(","), QStringLiteral("\t")}) {
        for (const bool ignoreStatistics : {false, true}) {
            SCOPED_TRACE(delim.toStdString() + (ignoreStatistics ? " without statistics" : ""));
            setOption("IgnoreStatistics", ignoreStatistics);
            ASSERT_TRUE(prepare(delim)) << events->callTexts().join(' ').toStdString();
            const QChar sep = delim.at(0);
            EXPECT_EQ(read(QStringLiteral("TamzoObjects.txt"), sep).column(QStringLiteral("Name")),
                      (QStringList{"T\"1", "R"}));
            const ReportTable columns = read(QStringLiteral("TamzoColumns.txt"), sep);
            ASSERT_EQ(columns.error, QString());
            // The columns come in the order they were added, since nothing here asks for sorting
            // by name. The row numbers used below depend on it: row 0 is zz, row 1 the awkward
            // name and row 4 the computed column.
            EXPECT_EQ(columns.column(QStringLiteral("Name")), (QStringList{"zz", awkward, "m", "b", "c"}));
            EXPECT_EQ(columns.column(QStringLiteral("DataType")),
                      (QStringList{"nvarchar (max)", "decimal (18,2)", "dbo.Money2", "varchar2 (-1)", ""}));
            EXPECT_EQ(columns.rows[4][2].form, ReportField::Empty);
            EXPECT_EQ(columns.column(QStringLiteral("Computed")), (QStringList{"", "", "", "", "([a]+\"1\")"}));
            // Inner double quotes doubled like every quoted field.
            EXPECT_EQ(columns.column(QStringLiteral("Identity")), (QStringList{"", "(1, \"1\")", "", "", ""}));
            EXPECT_EQ(columns.rows[1][4].form, ReportField::Quoted);
            // A flag is written as its WordBool number, so true is -1 and not 1. AllowRowLocks of
            // the index below follows the same rule.
            EXPECT_EQ(columns.column(QStringLiteral("Nullable")), (QStringList{"0", "-1", "0", "0", "0"}));
            EXPECT_EQ(columns.column(QStringLiteral("DefaultName")), (QStringList{"", "", "dbo.D\"1", "", ""}));
            EXPECT_EQ(columns.column(QStringLiteral("DefaultValue")), (QStringList{"", "", "(0)", "", ""}));
            EXPECT_EQ(columns.column(QStringLiteral("Rule")), (QStringList{"", "", "dbo.R1", "", ""}));
            // No default and no rule: three empty fields in a row.
            for (const int f : {6, 7, 8})
                EXPECT_EQ(columns.rows[0][size_t(f)].form, ReportField::Empty) << f;

            const ReportTable indexes = read(QStringLiteral("TamzoIndexes.txt"), sep);
            // The statistic S1 is dropped with its whole row. PK stays first either way, which is
            // what the first() checks after this rely on.
            EXPECT_EQ(indexes.column(QStringLiteral("Name")),
                      ignoreStatistics ? QStringList{"PK"} : (QStringList{"PK", "S1"}));
            EXPECT_EQ(indexes.column(QStringLiteral("Columns")).first(), QStringLiteral("c1"));
            EXPECT_EQ(indexes.column(QStringLiteral("AllowRowLocks")).first(), QStringLiteral("-1"));

            const ReportTable constraints = read(QStringLiteral("TamzoConstraints.txt"), sep);
            // The check constraint was added first and has type 1, the unique one type 0. Each
            // leaves the fields that belong to the other kind empty.
            EXPECT_EQ(constraints.column(QStringLiteral("Type")), (QStringList{"1", "0"}));
            EXPECT_EQ(constraints.column(QStringLiteral("CheckClause")), (QStringList{"([a]>(0))", ""}));
            EXPECT_EQ(constraints.column(QStringLiteral("Columns")), (QStringList{"", "c1"}));
            EXPECT_EQ(constraints.rows[0][3].form, ReportField::Empty);  // Clustered of a check
            EXPECT_EQ(constraints.rows[1][4].form, ReportField::Empty);  // CheckClause of a key
            EXPECT_EQ(constraints.rows[1][15].form, ReportField::Quoted); // Columns of a key

            const ReportTable keys = read(QStringLiteral("TamzoForeignKeys.txt"), sep);
            EXPECT_EQ(keys.column(QStringLiteral("Name")), QStringList{"FK1"});
            EXPECT_EQ(keys.column(QStringLiteral("ReferenceName")), QStringList{"R"});
            EXPECT_EQ(keys.column(QStringLiteral("Columns")), QStringList{"c1"});
            EXPECT_EQ(keys.column(QStringLiteral("References")), QStringList{"id"});

            const ReportTable fullText = read(QStringLiteral("TamzoFullTextIndexes.txt"), sep);
            ASSERT_EQ(fullText.error, QString());
            EXPECT_EQ(fullText.column(QStringLiteral("Column")), (QStringList{awkward, "b"}));
            EXPECT_EQ(fullText.column(QStringLiteral("TypeCol")), (QStringList{"t,c", ""}));
            EXPECT_EQ(fullText.column(QStringLiteral("Catalog")), (QStringList{"Cat", "Cat"}));
            EXPECT_EQ(fullText.column(QStringLiteral("Language")), (QStringList{"1033", "0"}));
            // Row 1 is column b, field 6 its TypeCol: a text that is empty is still written in
            // quotes, unlike a field that does not apply.
            EXPECT_EQ(fullText.rows[1][6].form, ReportField::Quoted);
        }
    }
}

TEST_P(StructureReportTest, ColumnsByNameLeaveTheTablesOrder)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    // The capital C tells the two ways of sorting apart: by character code it would come before a
    // and b, while the expected a, b, C ignores case.
    for (const char *name : {"b", "C", "a"})
        column(t.get(), QLatin1StringView(name));
    for (const int sortBy : {0, 1}) {
        setSortColsBy(sortBy);
        ASSERT_TRUE(prepare());
        EXPECT_EQ(read(QStringLiteral("TamzoColumns.txt")).column(QStringLiteral("Name")),
                  (sortBy ? QStringList{"a", "b", "C"} : QStringList{"b", "C", "a"}));
        QStringList order;
        // Reads the model's own list after each run. Sorting has to work on a copy, since a sort
        // in place would give the right file and still change the table for whoever uses it next.
        for (int i = 0; i < t->Columns()->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            t->Columns()->GetItem(i, entry);
            order << entry.query<IColumn>()->ColName();
        }
        EXPECT_EQ(order, (QStringList{"b", "C", "a"}));
    }
}

// Definition, property and permission rows: a line a row, the same lines
// the definition texts write.
TEST_P(StructureReportTest, DefinitionPropertyAndPermissionLines)
{
    struct Case
    {
        const char *name;
        QString definition;
        QStringList lines;
    };
    // A break at the very end starts no further row, while breaks in the middle do. In
    // "a\rb\nc\r\n\nd\r" the CR, the LF and the CR LF each end one row, the next LF adds an empty
    // one, and the last CR adds nothing: a, b, c, empty, d.
    const Case cases[] = {
        {"ends in CR LF", QStringLiteral("CREATE PROCEDURE p\r\nAS\r\nSELECT \"x\"\r\n"),
         {"CREATE PROCEDURE p", "AS", "SELECT \"x\""}},
        {"empty lines", QStringLiteral("a\r\n\r\n\r\nb"), {"a", "", "", "b"}},
        {"lone CR and LF", QStringLiteral("a\rb\nc\r\n\nd\r"), {"a", "b", "c", "", "d"}},
        {"empty", QString(), {}},
    };
    // Each case becomes a procedure named after it, so its rows can be found again by that name.
    for (const Case &c : cases)
        code(otSP, QLatin1StringView(c.name), c.definition);
    // Four roles cover the ways a role's text can end: r0 with a final line break and no members,
    // r'1 the same with two members, r2 with no text at all, and r3 with text but no final break.
    const auto bare = code(otRole, QStringLiteral("r0"), QStringLiteral("CREATE ROLE [r0]\r\nGO\r\n"));
    const auto role = code(otRole, QStringLiteral("r'1"), QStringLiteral("CREATE ROLE [r'1]\r\nGO\r\n"));
    com::queryAs<IRole>(role.get())->SetUsers(QStringLiteral("u1\r\nu'2"));
    code(otRole, QStringLiteral("r2"), QString());
    code(otRole, QStringLiteral("r3"), QStringLiteral("CREATE ROLE [r3]"));
    const auto catalog = com::queryAs<ICatalog>(object(a.get(), otCatalog, QStringLiteral("cat")).get());
    catalog->SetAccentSensitive(com::WordTrue);
    const auto full = com::queryAs<ICatalog>(object(a.get(), otCatalog, QStringLiteral("c]7")).get());
    full->SetFileGroup(QStringLiteral("FG]1"));
    full->SetPath(QStringLiteral("C:\\it's"));
    full->SetDefault(com::WordTrue);
    full->SetPrincipal(QStringLiteral("p]x"));
    const auto diagram = com::queryAs<IDiagram>(object(a.get(), otDiagram, QStringLiteral("d"), QString()).get());
    diagram->SetVersion(QStringLiteral("1"));

    const auto t = table(a.get(), QStringLiteral("t"));
    // The value contains a quote and a line break, so its one statement is cut into two rows and
    // the quote is doubled. Owner, type and parent add the trailing arguments; the property Plain
    // has none of them and gets the short form.
    const auto p = extendedProperty(t->Properties().get(), QStringLiteral("Desc"), QStringLiteral("it's\r\ntwo"));
    p->SetParentOwner(QStringLiteral("dbo"));
    p->SetParentType(QStringLiteral("TABLE"));
    p->SetParent(QStringLiteral("t"));
    extendedProperty(t->Properties().get(), QStringLiteral("Plain"), QStringLiteral("v"));
    // Three grants that differ in the column only are joined into one row with the list ([a], [b],
    // [c]). As the expected rows show, 205 is written as GRANT, 206 as DENY and 204 as GRANT with
    // WITH GRANT OPTION at the end.
    for (const char *col : {"a", "b", "c"})
        grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("SELECT"), 205, QLatin1StringView(col));
    grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("INSERT"), 206);
    grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("UPDATE"), 204);
    // Added before the grant to a]b yet expected after it: permissions marked as database
    // permissions come last. Listed under a table, it still gets the table's ON part.
    const auto db = grant(t->Permissions().get(), QStringLiteral("u"), QStringLiteral("CONNECT"), 205);
    db->SetDatabasePermission(com::WordTrue);
    grant(t->Permissions().get(), QStringLiteral("a]b"), QStringLiteral("SELECT"), 205);

    ASSERT_TRUE(prepare()) << events->callTexts().join(' ').toStdString();
    const ReportTable objects = read(QStringLiteral("TamzoObjects.txt"));
    // Looks the number up by name instead of counting kinds. Name must be in the objects file,
    // because the result of indexOf is used as an index unchecked, and it should be there once, as
    // the first match wins.
    const auto oidOf = [&](const QString &Name) {
        return objects.column(QStringLiteral("OID"))[objects.column(QStringLiteral("Name")).indexOf(Name)];
    };
    const ReportTable definitions = read(QStringLiteral("TamzoDefinitions.txt"));
    ASSERT_EQ(definitions.error, QString());
    // Gathers the text of one object's rows in file order, which keeps the check independent of
    // the objects around it. Each row met must also be quoted, even an empty one.
    const auto linesOf = [&](const ReportTable &T, const QString &OID) {
        QStringList out;
        for (const auto &row : T.rows) {
            if (row[0].text == OID) {
                EXPECT_EQ(row[1].form, ReportField::Quoted);
                out << row[1].text;
            }
        }
        return out;
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesOf(definitions, oidOf(QLatin1StringView(c.name))), c.lines) << c.name;
    // SQL Server 2005 cuts a role's rows from its definition followed by
    // CR LF: a definition ending in a line break leaves an empty row, and
    // an empty definition gives one.
    const QStringList roleEnd = is2005() ? QStringList{""} : QStringList{};
    // For r0 the 2005 text becomes "CREATE ROLE [r0]", CR LF, "GO", CR LF, CR LF, which splits
    // into two rows and an empty one. The 2008 display splits the definition itself and gets the
    // two rows alone.
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("r0"))), QStringList({"CREATE ROLE [r0]", "GO"}) + roleEnd);
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("r'1"))),
              QStringList({"CREATE ROLE [r'1]", "GO"}) + roleEnd +
                  QStringList({"GO", "sp_addrolemember N'r''1', N'u1'", "GO", "sp_addrolemember N'r''1', N'u'2'",
                               "GO"}));
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("r2"))), roleEnd);
    // With no break at its end, the CR LF added for 2005 only closes the row, so both versions
    // agree and roleEnd is left out.
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("r3"))), QStringList{"CREATE ROLE [r3]"});
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("cat"))),
              (QStringList{"CREATE FULLTEXT CATALOG [cat]", "WITH ACCENT_SENSITIVITY = ON", "GO"}));
    // Names in brackets through QuoteName, the path through QuoteStr.
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("c]7"))),
              (QStringList{"CREATE FULLTEXT CATALOG [c]]7]", "ON FILEGROUP [FG]]1]", "IN PATH N'C:\\it''s'",
                           "WITH ACCENT_SENSITIVITY = OFF", "AS DEFAULT", "AUTHORIZATION [p]]x]", "GO"}));
    // Each label gets its row even when the diagram has no value for it: only the version was set.
    EXPECT_EQ(linesOf(definitions, oidOf(QStringLiteral("d"))),
              (QStringList{"Version: 1", "Schema GUID: ", "Reference Bytes: ", "Reference Data: ", "Schema Bytes: ",
                           "Schema Data: "}));

    // From here on this name hides the fixture's table helper inside the test.
    const QString table = oidOf(QStringLiteral("t"));
    const QStringList properties = linesOf(read(QStringLiteral("TamzoProperties.txt")), table);
    EXPECT_EQ(properties, (QStringList{"sp_addextendedproperty N'Desc', N'it''s", "two', 'User', N'dbo', 'TABLE', N't'",
                                       "GO", "sp_addextendedproperty N'Plain', N'v'", "GO"}));
    // Compares with the definition text itself, so that the report and the property script cannot
    // drift apart while the literal rows above still pass.
    EXPECT_EQ(properties, definitions::splitLines(PropertyDefinitions(t->Properties().get())));
    EXPECT_EQ(linesOf(read(QStringLiteral("TamzoPermissions.txt")), table),
              (QStringList{"GRANT SELECT ([a], [b], [c]) ON OBJECT::[dbo].[t] TO [u]",
                           "DENY INSERT ON OBJECT::[dbo].[t] TO [u]",
                           "GRANT UPDATE ON OBJECT::[dbo].[t] TO [u] WITH GRANT OPTION",
                           "GRANT SELECT ON OBJECT::[dbo].[t] TO [a]]b]",
                           "GRANT CONNECT ON OBJECT::[dbo].[t] TO [u]"}));
}

TEST_P(StructureReportTest, PrivateFolderAndCleanUp)
{
    table(a.get(), QStringLiteral("T"));
    // With and without a trailing delimiter: the same files, private.
    for (const QString &location : {m_dir.path(), m_dir.path() + u'/'}) {
        SCOPED_TRACE(location.toStdString());
        // The location with a slash at its end must lead to the same folder as the one without;
        // folder() is worked out from the plain path in both passes.
        options->GeneralOptions()->SetTempLocation(location);
        ASSERT_TRUE(prepare());
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
                  (QStringList{"TamzoColumns.txt", "TamzoConstraints.txt", "TamzoDefinitions.txt",
                               "TamzoForeignKeys.txt", "TamzoFullTextIndexes.txt", "TamzoIndexes.txt",
                               "TamzoObjects.txt", "TamzoPermissions.txt", "TamzoProperties.txt"}));
        struct stat st;
        for (const QString &name : kReportFiles) {
            // lstat looks at the entry itself. With stat, a link to a file with the right mode
            // would pass.
            ASSERT_EQ(::lstat(QFile::encodeName(folder() + name).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name.toStdString();
        }
        // The slash at the end is cut off because with it lstat would follow a link to the folder
        // it points to. The folder must be open to its owner only, like the files.
        ASSERT_EQ(::lstat(QFile::encodeName(folder().chopped(1)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Nothing may be written beside the private folder. Only files are listed, so the folder
        // itself does not count.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
        shown->DeleteReportFiles();
        EXPECT_FALSE(QFileInfo::exists(folder()));
        shown->DeleteReportFiles(); // nothing there: silent
    }

    // Some of the files present, one of them a link planted under its name:
    // those present go, the link goes without its target being touched, and
    // a file of another name stays (and keeps the folder).
    ASSERT_TRUE(prepare());
    // Two files go missing, and the name of one of them is then given to a link. The clean-up thus
    // meets a gap, a link and seven ordinary files in one run.
    QFile::remove(folder() + QStringLiteral("TamzoIndexes.txt"));
    QFile::remove(folder() + QStringLiteral("TamzoColumns.txt"));
    const QString outside = m_dir.path() + QStringLiteral("/outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::link(outside, folder() + QStringLiteral("TamzoColumns.txt")));
    {
        QFile f(folder() + QStringLiteral("other.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    shown->DeleteReportFiles();
    // The filters include hidden and system entries, so that a link left behind would be listed
    // even if its target were gone.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"other.txt"});
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // other.txt was all that held the folder, so with it removed the next clean-up must take the
    // folder too.
    QFile::remove(folder() + QStringLiteral("other.txt"));
    shown->DeleteReportFiles();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // Covers all the steps so far: neither a missing file nor a folder that could not be removed
    // may have been reported.
    EXPECT_TRUE(events->calls().isEmpty());

    // A missing folder: the -15 message, nothing made.
    const QString gone = m_dir.path() + QStringLiteral("/gone");
    options->GeneralOptions()->SetTempLocation(gone);
    EXPECT_FALSE(prepare());
    // The message shows the location with a slash added, although the option was set without one.
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Cannot Save Report##The temporary storage location " + gone +
                          "/ no longer exists or is unavailable., -15)"});
    EXPECT_FALSE(QFileInfo::exists(gone));

    // An empty separator fails before anything is made.
    events->clearLog();
    options->GeneralOptions()->SetTempLocation(m_dir.path());
    // outside.txt is still in the temporary folder and would spoil the isEmpty check.
    // removeRecursively deletes the folder as well, so it is made again before the run; otherwise
    // the missing location could be reported instead of the separator.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    EXPECT_FALSE(prepare(QString()));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaReportFiles: No separator given, 0)"});
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // A link planted where the private folder goes: refused, nothing
    // written through it.
    events->clearLog();
    const QString elsewhere = m_dir.path() + QStringLiteral("/elsewhere");
    QDir().mkdir(elsewhere);
    // The name has to be the one the display would choose, which ends in the number of the
    // effective user: for user 1000 that is sqltamzo-1000. With any other name the link would
    // simply be ignored and the test would prove nothing.
    ASSERT_TRUE(QFile::link(elsewhere, m_dir.path() + QStringLiteral("/sqltamzo-%1").arg(::geteuid())));
    EXPECT_FALSE(prepare());
    // Stops the test when nothing was logged, because first() on an empty list is not allowed.
    ASSERT_EQ(events->calls().size(), 1);
    EXPECT_TRUE(events->callTexts().first().contains(QStringLiteral("is a symbolic link")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_P(StructureReportTest, ReportItemsByKindAndOption)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto v1 = object(a.get(), otView, QStringLiteral("V1"));
    const auto v2 = object(a.get(), otView, QStringLiteral("V2"));
    const auto seq = object(a.get(), otSP, QStringLiteral("P"));
    const ComPtr<IDisplayList> list = newList();
    // Adds one entry to the list as the caller would hand it over. The kind is given apart from
    // the object, which lets the test pair P with otSequence further down.
    const auto item = [&](int Kind, com::IDispatch *Object, bool Selected) {
        auto i = CoSchemaItem::Create();
        i->Initialise();
        i->SetObjectType(Kind);
        i->SetItem(Object);
        i->SetSelected(Selected ? com::WordTrue : com::WordFalse);
        list->Add(i.get());
    };
    item(otTable, t.get(), true);
    item(otView, v1.get(), true);
    // P is entered twice: here as a procedure that is not selected, later as a selected sequence.
    // It must come out once, and ProceduresSelected must stay off.
    item(otSP, seq.get(), false);
    // The database entry carries the property list, which has no name of its own. That is the
    // entry shown as "-" in the expected names.
    item(otDB, a->Properties().get(), true);
    item(otView, v2.get(), true);
    item(otSequence, seq.get(), true); // a kind without an option
    // A stoplist, its option off: SQL Server 2008 leaves it out; SQL
    // Server 2005 knows kinds 0 to 29 only and adds it without a flag.
    const auto stoplist = object(a.get(), otStoplist, QStringLiteral("SL"));
    item(otStoplist, stoplist.get(), true);
    // Stays off for the rest of the test, unlike the option of each case, which is put back after
    // its pass.
    setReport("DisplayStoplists", false);

    struct Case
    {
        const char *name;
        const char *off;
        QStringList objects; // names, "-" for an empty entry
        bool tables, views, procedures, database;
    };
    // An option that is off removes the objects of its kind and clears the matching flag. With
    // views off, V1 and V2 both go while the order of the others stays: T, the database entry, P.
    const Case cases[] = {
        {"all on", nullptr, {"T", "V1", "-", "V2", "P"}, true, true, false, true},
        {"tables off", "DisplayTables", {"V1", "-", "V2", "P"}, false, true, false, true},
        {"views off", "DisplayViews", {"T", "-", "P"}, true, false, false, true},
        {"database properties off", "DisplayDatabaseProperties", {"T", "V1", "V2", "P"}, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.off)
            setReport(c.off, false);
        ComPtr<IObjectList> objects = CoObjectList::Create();
        objects->Initialise(35, events->asEvents());
        // Without the emptying, T would appear once more at the front of the names.
        add(objects.get(), t.get()); // emptied first
        ComPtr<IReportDetails> details = CoReportDetails::Create();
        // No case selects a procedure, so a flag still set at the end could only come from here.
        details->SetProceduresSelected(com::WordTrue); // reset first
        ASSERT_TRUE(shown->PrepareSchemaReportItems(a.get(), list.get(), objects.get(), details.get()));
        QStringList names;
        for (int i = 0; i < objects->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            objects->GetItem(i, entry);
            const auto o = entry.query<IBaseObject>();
            // The query gives an empty pointer for the property list, which is no base object; the
            // dash keeps its place in the order visible.
            names << (o ? o->Name() : QStringLiteral("-"));
        }
        // The stoplist was the last entry of the input, so where 2005 keeps it, it follows all the
        // names of the case.
        EXPECT_EQ(names, is2005() ? c.objects + QStringList{"SL"} : c.objects);
        EXPECT_EQ(details->TablesSelected() != 0, c.tables);
        EXPECT_EQ(details->ViewsSelected() != 0, c.views);
        EXPECT_EQ(details->ProceduresSelected() != 0, c.procedures);
        EXPECT_EQ(details->DatabasePropertiesSelected() != 0, c.database);
        EXPECT_FALSE(details->SequencesSelected());
        EXPECT_FALSE(details->StoplistsSelected());
        if (c.off)
            setReport(c.off, true);
    }
    EXPECT_TRUE(events->calls().isEmpty());

    // A list refusing to be emptied stops the operation silently, before
    // anything is added or reset.
    const ComPtr<RefusingObjectList> refusing = com::makeObject<RefusingObjectList>();
    ComPtr<IReportDetails> details = CoReportDetails::Create();
    // Set beforehand as a marker: a reset that came before the list was emptied would clear it.
    details->SetViewsSelected(com::WordTrue);
    EXPECT_FALSE(shown->PrepareSchemaReportItems(a.get(), list.get(), refusing.get(), details.get()));
    EXPECT_EQ(refusing->added, 0);
    EXPECT_TRUE(details->ViewsSelected());
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST(StructureReportWriter, WriteTextCountsBytesByEncoding)
{
    // Derived only to set Encoding, which WriteText reads. The test needs neither a model nor the
    // version parameter, so it is a plain TEST.
    class Writer final : public TSQL2008Display
    {
    public:
        void setEncoding(TSaveFormat e) { Encoding = e; }
    };
    const ComPtr<Writer> writer = com::makeObject<Writer>();
    struct Case
    {
        TSaveFormat encoding;
        QString text;
        qsizetype bytes;
    };
    const Case cases[] = {{sfANSI, QStringLiteral("abc"), 3}, {sfUnicode, QStringLiteral("abc"), 6},
                          {sfANSI, QString(), 0},             {sfUnicode, QString(), 0},
                          {sfANSI, QStringLiteral("\u00e9"), 6}, {sfUnicode, QStringLiteral("\u00e9"), 2}};
    for (const Case &c : cases) {
        // A new buffer for each case, so that its size is the count of that one call.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writer->setEncoding(c.encoding);
        writer->WriteText(&buffer, c.text);
        EXPECT_EQ(buffer.data().size(), c.bytes) << c.text.toStdString();
    }
    writer->WriteText(nullptr, QStringLiteral("lost")); // nothing, no crash
}

// The permissions listed under a user that are the user's own: no ON part.
TEST_P(StructureReportTest, AUsersOwnPermissionsHaveNoObject)
{
    // The user's name is also the grantee of both permissions, which makes them the user's own.
    // The bracket in the name must be doubled in the TO part.
    const auto user = object(a.get(), otUser, QStringLiteral("u]1"), QString());
    grant(user->Permissions().get(), QStringLiteral("u]1"), QStringLiteral("CREATE TABLE"), 205)
        ->SetDatabasePermission(com::WordTrue);
    grant(user->Permissions().get(), QStringLiteral("u]1"), QStringLiteral("CONNECT"), 204)
        ->SetDatabasePermission(com::WordTrue);
    ASSERT_TRUE(prepare()) << events->callTexts().join(' ').toStdString();
    EXPECT_EQ(read(QStringLiteral("TamzoPermissions.txt")).column(QStringLiteral("Text")),
              (QStringList{"GRANT CREATE TABLE TO [u]]1]", "GRANT CONNECT TO [u]]1] WITH GRANT OPTION"}));
}

// An entry of a kind's list that is not of the kind: the operation ends
// with its message, the rows written before it kept.
TEST_P(StructureReportTest, AnEntryOfAnotherKindEndsTheFiles)
{
    table(a.get(), QStringLiteral("T"));
    // The user becomes entry 1 of the table list, behind T at 0, which is the number the message
    // gives.
    add(a->Tables().get(), object(a.get(), otUser, QStringLiteral("stray"), QString()).get());
    // The view is there to show that the run stops: its row must not appear, though its own list
    // is in order.
    object(a.get(), otView, QStringLiteral("V"));
    EXPECT_FALSE(prepare());
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaReportFiles: Entry 1 of the list is not a table, 0)"});
    EXPECT_EQ(read(QStringLiteral("TamzoObjects.txt")).column(QStringLiteral("Name")), QStringList{"T"});
}

// A failure on the way: reported with the operation's prefix and code 0,
// the rows written so far kept; the report items' object list emptied
// again, the flags set so far kept.
TEST_P(StructureReportTest, FailuresKeepWhatWasWritten)
{
    const auto t = table(a.get(), QStringLiteral("T"));
    const auto real = column(t.get(), QStringLiteral("c1"));
    t->Columns()->Clear();
    const ComPtr<ColumnStandIn> failing = com::makeObject<ColumnStandIn>(real.get());
    failing->failing = QStringLiteral("ColName");
    add(t->Columns().get(), failing.get());
    object(a.get(), otView, QStringLiteral("V"));

    EXPECT_FALSE(prepare());
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaReportFiles: cannot read ColName, 0)"});
    // T's row is written before its columns are read and therefore stays. The view would have come
    // after them and is missing.
    EXPECT_EQ(read(QStringLiteral("TamzoObjects.txt")).column(QStringLiteral("Name")), QStringList{"T"});
    // All nine files have their mark, so they were opened and begun before the first object was
    // read, including those whose rows were never reached.
    for (const QString &name : kReportFiles)
        EXPECT_TRUE(read(name).bom) << name.toStdString();

    events->clearLog();
    const ComPtr<IDisplayList> list = newList();
    auto item = CoSchemaItem::Create();
    item->Initialise();
    item->SetObjectType(otTable);
    item->SetItem(t.get());
    item->SetSelected(com::WordTrue);
    list->Add(item.get());
    // A column item in a list of schema items makes the second entry fail, after T has been taken
    // over and its flag set.
    auto stray = CoColumnItem::Create();
    stray->Initialise();
    list->Add(stray.get());
    ComPtr<IObjectList> objects = CoObjectList::Create();
    objects->Initialise(35, events->asEvents());
    ComPtr<IReportDetails> details = CoReportDetails::Create();
    EXPECT_FALSE(shown->PrepareSchemaReportItems(a.get(), list.get(), objects.get(), details.get()));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaReportItems: Entry 1 of the list is not a schema "
                          "item, 0)"});
    // The two results part ways here: the caller gets no half-filled object list, while the tables
    // flag set for entry 0 stays on. After a false result the flags therefore say nothing about
    // the list.
    EXPECT_EQ(objects->Count(), 0);
    EXPECT_TRUE(details->TablesSelected());
}

} // namespace
} // namespace tamzo::display::testing
