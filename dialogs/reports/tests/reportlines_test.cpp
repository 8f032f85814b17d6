// The line texts of the printed reports, each built from one row: every
// branch of every line kind in both structure layouts.

#include "reportlines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace tamzo;
using namespace tamzo::reports;

namespace {

using Fields = std::initializer_list<std::pair<const char *, const char *>>;

// A one-row table of the given fields (the defaults first, overridden by
// the case's own values).
class Row
{
public:
    Row(Fields Defaults, Fields Values)
    {
        auto set = [&](const char *Name, const char *Text) {
            const qsizetype i = m_table.header.indexOf(QLatin1String(Name));
            if (i >= 0) {
                m_row[size_t(i)].text = QString::fromUtf8(Text);
                return;
            }
            m_table.header << QLatin1String(Name);
            m_row.push_back(ReportField{ReportField::Plain, QString::fromUtf8(Text)});
        };
        for (const auto &[name, text] : Defaults)
            set(name, text);
        for (const auto &[name, text] : Values)
            set(name, text);
        m_table.name = QStringLiteral("T.txt");
        m_table.rows.push_back(m_row);
    }
    ReportRecord record() const { return ReportRecord(m_table, 0); }

private:
    ReportTable m_table;
    std::vector<ReportField> m_row;
};

constexpr StructureLayout B = StructureLayout::Basic;
constexpr StructureLayout Y = StructureLayout::Sql2005;

struct LineCase
{
    const char *name;
    StructureLayout layout;
    Fields values;
    const char *expected;
};

template <typename Builder>
void expectLines(Fields Defaults, std::initializer_list<LineCase> Cases, Builder Build)
{
    for (const LineCase &c : Cases) {
        SCOPED_TRACE(c.name);
        const Row row(Defaults, c.values);
        EXPECT_EQ(Build(row.record(), c.layout), QString::fromUtf8(c.expected));
    }
}

} // namespace

TEST(ReportLinesTest, LayoutByServerVersion)
{
    EXPECT_EQ(structureLayoutFor(2), StructureLayout::Sql2005);
    for (int version : {0, 1, 3, 7})
        EXPECT_EQ(structureLayoutFor(version), StructureLayout::Basic) << version;
}

TEST(ReportLinesTest, ObjectHeadings)
{
    const Fields defaults = {{"OID", "0"}, {"Type", "0"}, {"Name", "Orders"}, {"Owner", "dbo"}, {"Principal", ""}};
    expectLines(defaults,
                {
                    {"owner", B, {}, "dbo.Orders"},
                    {"no owner", B, {{"Owner", ""}}, "Orders"},
                    {"principal ignored by the basic layout", B, {{"Principal", "sa"}}, "dbo.Orders"},
                    {"principal", Y, {{"Principal", "sa"}}, "dbo.Orders   PRINCIPAL (sa)"},
                    {"no principal", Y, {}, "dbo.Orders"},
                },
                structureObjectName);
    expectLines(defaults,
                {
                    {"table", B, {}, "Table"},
                    {"role", B, {{"Type", "9"}}, "Role"},
                    {"schema", B, {{"Type", "23"}}, "Schema"},
                    {"not a number", B, {{"Type", "x"}}, ""},
                },
                [](const ReportRecord &R, StructureLayout) { return structureKindText(R); });
    EXPECT_EQ(structureObjectName(ReportRecord(), Y), QString());
    EXPECT_EQ(structureHeading(QStringLiteral("Sales")), QStringLiteral("Database Structure of Sales"));
}

TEST(ReportLinesTest, ColumnLines)
{
    const Fields defaults = {{"Name", "Id"},        {"DataType", "int"}, {"Collation", ""},        {"Identity", ""},
                             {"Nullable", "0"},     {"DefaultName", ""}, {"DefaultValue", ""},     {"Rule", ""},
                             {"NotForReplication", "0"}, {"Computed", ""}, {"GUID", "0"},          {"Collection", ""},
                             {"Persisted", "0"}};
    expectLines(
        defaults,
        {
            {"plain", B, {}, "Id int NOT NULL"},
            {"nullable", B, {{"Nullable", "-1"}}, "Id int NULL"},
            {"all", B,
             {{"Collation", "Latin1_General_CI_AS"}, {"Identity", "(1, 1)"}, {"NotForReplication", "-1"}, {"GUID", "-1"},
              {"DefaultName", "DF_Id"}, {"DefaultValue", "(0)"}, {"Rule", "R1"}},
             "Id int COLLATE Latin1_General_CI_AS IDENTITY (1, 1) NOT FOR REPLICATION ROWGUIDCOL NOT NULL DEFAULT DF_Id "
             "((0)) BOUND RULE R1"},
            {"bound default", B, {{"DefaultName", "dbo.Zero"}, {"DefaultValue", "[dbo].[Zero]"}},
             "Id int NOT NULL BOUND DEFAULT dbo.Zero"},
            {"collection left to 2005", B, {{"DataType", "xml"}, {"Collection", "dbo.C"}}, "Id xml NOT NULL"},
            {"collection", Y, {{"DataType", "xml"}, {"Collection", "dbo.C"}, {"Collation", "X"}},
             "Id xml CONTENT dbo.C COLLATE X NOT NULL"},
            {"computed basic", B, {{"Computed", "([a]+[b])"}, {"Persisted", "-1"}}, "Id AS ([a]+[b])"},
            {"computed 2005 persisted", Y, {{"Computed", "([a]+[b])"}, {"Persisted", "-1"}},
             "Id AS ([a]+[b]) PERSISTED NOT NULL"},
            {"computed 2005 nullable", Y, {{"Computed", "([a])"}, {"Nullable", "-1"}}, "Id AS ([a])"},
            {"computed with rule and bound default", Y,
             {{"Computed", "([a])"}, {"Nullable", "-1"}, {"DefaultName", "D"}, {"DefaultValue", "[D]"}, {"Rule", "R"}},
             "Id AS ([a]) BOUND DEFAULT D BOUND RULE R"},
        },
        columnLine);
}

TEST(ReportLinesTest, IndexLines)
{
    const Fields defaults = {{"Type", "1"},          {"Name", "IX"},          {"Unique", "0"},
                             {"Clustered", "0"},     {"FillFactor", "0"},     {"PadIndex", "0"},
                             {"NoRecompute", "0"},   {"IgnoreDupKey", "0"},   {"Statistic", "0"},
                             {"IndexGroup", ""},     {"AllowRowLocks", "-1"}, {"AllowPageLocks", "-1"},
                             {"XMLPrimaryIndex", ""}, {"XMLSecondaryType", ""}, {"PartitionCol", ""},
                             {"Columns", "[a]"},     {"Included", ""}};
    expectLines(
        defaults,
        {
            // Primary keys.
            {"pk basic", B, {{"Type", "0"}, {"Name", "PK"}, {"Clustered", "-1"}}, "PK CLUSTERED PRIMARY KEY ([a])"},
            {"pk basic fill and group", B,
             {{"Type", "0"}, {"Name", "PK"}, {"FillFactor", "80"}, {"PadIndex", "-1"}, {"IndexGroup", "[PRIMARY]"},
              {"PartitionCol", "p"}, {"AllowRowLocks", "0"}},
             "PK NONCLUSTERED PRIMARY KEY ([a]) WITH FILLFACTOR = 80 ON [PRIMARY]"},
            {"pk 2005 options on an empty clause", Y,
             {{"Type", "0"}, {"Name", "PK"}, {"NoRecompute", "-1"}, {"AllowPageLocks", "0"}},
             "PK NONCLUSTERED PRIMARY KEY ([a]) WITH STATISTICS_NORECOMPUTE, ALLOW_PAGE_LOCKS OFF"},
            {"pk 2005 fill, pad, group with partition", Y,
             {{"Type", "0"}, {"Name", "PK"}, {"FillFactor", "80"}, {"PadIndex", "-1"}, {"AllowRowLocks", "0"},
              {"IndexGroup", "PS"}, {"PartitionCol", "[d]"}},
             "PK NONCLUSTERED PRIMARY KEY ([a]) WITH FILLFACTOR = 80,  PAD_INDEX, ALLOW_ROW_LOCKS OFF ON PS ([d])"},
            {"pk 2005 group without partition", Y, {{"Type", "0"}, {"Name", "PK"}, {"IndexGroup", "FG"}},
             "PK NONCLUSTERED PRIMARY KEY ([a]) ON FG"},
            // Index kinds.
            {"index", B, {}, "IX INDEX ([a])"},
            {"unique clustered", B, {{"Unique", "-1"}, {"Clustered", "-1"}}, "IX UNIQUE CLUSTERED INDEX ([a])"},
            {"unique", B, {{"Unique", "-1"}}, "IX UNIQUE INDEX ([a])"},
            {"clustered", B, {{"Clustered", "-1"}}, "IX CLUSTERED INDEX ([a])"},
            {"statistics basic", B, {{"Statistic", "-1"}, {"NoRecompute", "-1"}},
             "IX STATISTICS ([a]) WITH STATISTICS_NORECOMPUTE"},
            // The option clause, empty and non-empty.
            {"fill and pad", B, {{"FillFactor", "80"}, {"PadIndex", "-1"}}, "IX INDEX ([a]) WITH FILLFACTOR = 80,  PAD_INDEX"},
            {"fill and pad 2005", Y, {{"FillFactor", "80"}, {"PadIndex", "-1"}},
             "IX INDEX ([a]) WITH FILLFACTOR = 80,  PAD_INDEX"},
            {"ignore dup key alone", B, {{"IgnoreDupKey", "-1"}}, "IX INDEX ([a]) WITH IGNORE_DUP_KEY"},
            {"fill then ignore dup key", B, {{"IgnoreDupKey", "-1"}, {"FillFactor", "90"}},
             "IX INDEX ([a]) WITH FILLFACTOR = 90, IGNORE_DUP_KEY"},
            {"basic options and group", B,
             {{"IgnoreDupKey", "-1"}, {"NoRecompute", "-1"}, {"IndexGroup", "FG"}, {"AllowRowLocks", "0"}},
             "IX INDEX ([a]) WITH IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE ON FG"},
            {"basic ignores include", B, {{"Included", "[b]"}}, "IX INDEX ([a])"},
            {"2005 include and every option", Y,
             {{"Included", "[b], [c]"}, {"FillFactor", "70"}, {"IgnoreDupKey", "-1"}, {"NoRecompute", "-1"},
              {"AllowRowLocks", "0"}, {"AllowPageLocks", "0"}, {"IndexGroup", "PS"}, {"PartitionCol", "[d]"}},
             "IX INDEX ([a]) INCLUDE ([b], [c]) WITH FILLFACTOR = 70, IGNORE_DUP_KEY, STATISTICS_NORECOMPUTE, "
             "ALLOW_ROW_LOCKS OFF, ALLOW_PAGE_LOCKS OFF ON PS ([d])"},
            {"2005 row locks on an empty clause", Y, {{"AllowRowLocks", "0"}}, "IX INDEX ([a]) WITH ALLOW_ROW_LOCKS OFF"},
            {"2005 statistics with norecompute", Y,
             {{"Statistic", "-1"}, {"NoRecompute", "-1"}, {"FillFactor", "80"}, {"IndexGroup", "FG"}},
             "IX STATISTICS ([a]) WITH NORECOMPUTE"},
            {"2005 statistics", Y, {{"Statistic", "-1"}, {"AllowRowLocks", "0"}}, "IX STATISTICS ([a])"},
            // XML indexes.
            {"xml basic is empty", B, {{"Type", "2"}}, ""},
            {"primary xml", Y, {{"Type", "2"}, {"Name", "PX"}, {"FillFactor", "60"}}, "PX PRIMARY XML INDEX ([a]) WITH FILLFACTOR = 60"},
            {"secondary xml", Y,
             {{"Type", "2"}, {"Name", "SX"}, {"XMLPrimaryIndex", "PX"}, {"XMLSecondaryType", "PATH"}, {"NoRecompute", "-1"}},
             "SX XML INDEX ([a]) USING XML INDEX PX FOR PATH WITH STATISTICS_NORECOMPUTE"},
            // Other types.
            {"other type basic", B, {{"Type", "5"}}, ""},
            {"other type 2005", Y, {{"Type", "3"}}, ""},
        },
        indexLine);
    const Row bad(defaults, {{"Type", "x"}});
    EXPECT_THROW(indexLine(bad.record(), B), ReportDataError);
}

TEST(ReportLinesTest, ConstraintLines)
{
    const Fields defaults = {{"Type", "0"},          {"Name", "UQ"},          {"Clustered", "0"},  {"CheckClause", ""},
                             {"FillFactor", "0"},    {"NotTrusted", "0"},     {"NotReplicated", "0"}, {"Disabled", "0"},
                             {"ConstraintGroup", ""}, {"NoRecompute", "0"},    {"AllowRowLocks", "-1"},
                             {"AllowPageLocks", "-1"}, {"PadIndex", "0"},      {"PartitionCol", ""}, {"Columns", "[a]"}};
    expectLines(
        defaults,
        {
            {"check", B, {{"Type", "1"}, {"Name", "CK"}, {"CheckClause", "[a]>(0)"}}, "CK CHECK CONSTRAINT([a]>(0))"},
            {"check not trusted", Y, {{"Type", "1"}, {"Name", "CK"}, {"CheckClause", "x"}, {"NotTrusted", "-1"}},
             "CK NOCHECK CONSTRAINT(x)"},
            {"check disabled, not for replication", B,
             {{"Type", "7"}, {"Name", "CK"}, {"CheckClause", "x"}, {"Disabled", "-1"}, {"NotReplicated", "-1"}},
             "CK NOCHECK CONSTRAINT NOT FOR REPLICATION (x) DISABLED"},
            {"unique", B, {}, "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a])"},
            {"unique clustered basic fill and group", B,
             {{"Clustered", "-1"}, {"FillFactor", "80"}, {"PadIndex", "-1"}, {"ConstraintGroup", "FG"},
              {"NoRecompute", "-1"}},
             "UQ UNIQUE CLUSTERED CONSTRAINT ([a]) WITH FILLFACTOR = 80 ON FG"},
            {"2005 fill and pad", Y, {{"FillFactor", "80"}, {"PadIndex", "-1"}},
             "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a]) WITH FILLFACTOR = 80 PAD_INDEX"},
            {"2005 fill then options", Y,
             {{"FillFactor", "80"}, {"NoRecompute", "-1"}, {"AllowRowLocks", "0"}, {"AllowPageLocks", "0"}},
             "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a]) WITH FILLFACTOR = 80, STATISTICS_NORECOMPUTE, ALLOW_ROW_LOCKS OFF, "
             "ALLOW_PAGE_LOCKS OFF"},
            {"2005 option on an empty clause", Y, {{"NoRecompute", "-1"}},
             "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a]) WITH  STATISTICS_NORECOMPUTE"},
            {"2005 page locks on an empty clause, group and partition", Y,
             {{"AllowPageLocks", "0"}, {"ConstraintGroup", "PS"}, {"PartitionCol", "[d]"}},
             "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a]) WITH  ALLOW_PAGE_LOCKS OFF ON PS ([d])"},
            {"2005 group without partition", Y, {{"ConstraintGroup", "FG"}},
             "UQ UNIQUE NONCLUSTERED CONSTRAINT ([a]) ON FG"},
        },
        constraintLine);
}

TEST(ReportLinesTest, ForeignKeyLines)
{
    const Fields defaults = {{"Name", "FK"},          {"Columns", "[c]"},   {"ReferenceOwner", "dbo"},
                             {"ReferenceName", "T"},  {"References", "[id]"}, {"UpdateAction", "0"},
                             {"DeleteAction", "0"},   {"NotTrusted", "0"},  {"NotReplicated", "0"},
                             {"Disabled", "0"}};
    const char *const plain = "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id])";
    expectLines(defaults,
                {
                    {"plain", B, {}, plain},
                    {"update cascade", B, {{"UpdateAction", "1"}}, "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON UPDATE CASCADE"},
                    {"update set null", B, {{"UpdateAction", "2"}}, "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON UPDATE SET NULL"},
                    {"update set default", B, {{"UpdateAction", "3"}},
                     "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON UPDATE SET DEFAULT"},
                    {"update other", B, {{"UpdateAction", "4"}}, plain},
                    {"delete cascade", B, {{"DeleteAction", "1"}}, "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON DELETE CASCADE"},
                    {"delete set null", B, {{"DeleteAction", "2"}}, "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON DELETE SET NULL"},
                    {"delete set default", B, {{"DeleteAction", "3"}},
                     "FK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON DELETE SET DEFAULT"},
                    {"delete other", B, {{"DeleteAction", "-1"}}, plain},
                    {"not trusted, both actions, not for replication", Y,
                     {{"NotTrusted", "-1"}, {"UpdateAction", "1"}, {"DeleteAction", "2"}, {"NotReplicated", "-1"}},
                     "FK NOCHECK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) ON UPDATE CASCADE ON DELETE SET NULL NOT FOR "
                     "REPLICATION"},
                    {"disabled", B, {{"Disabled", "-1"}}, "FK NOCHECK FOREIGN KEY ([c]) REFERENCES dbo.T ([id]) DISABLED"},
                },
                [](const ReportRecord &R, StructureLayout) { return foreignKeyLine(R); });
    const Row bad(defaults, {{"DeleteAction", ""}});
    EXPECT_THROW(foreignKeyLine(bad.record()), ReportDataError);
}

TEST(ReportLinesTest, FullTextLines)
{
    const Fields defaults = {{"OID", "0"},    {"Catalog", "Cat"}, {"UniqueIndex", "PK"}, {"Active", "-1"},
                             {"TrackChanges", "1"}, {"Column", "Body"}, {"TypeCol", ""}, {"Language", "1033"}};
    expectLines(defaults,
                {
                    {"no catalog", Y, {{"Catalog", ""}}, ""},
                    {"active basic", B, {}, "ACTIVATED CATALOG Cat KEY INDEX PK"},
                    {"inactive basic", B, {{"Active", "0"}}, "DEACTIVATED CATALOG Cat KEY INDEX PK"},
                    {"manual", Y, {{"TrackChanges", "0"}}, "ACTIVATED CATALOG Cat KEY INDEX PK   WITH CHANGE_TRACKING MANUAL"},
                    {"auto", Y, {}, "ACTIVATED CATALOG Cat KEY INDEX PK   WITH CHANGE_TRACKING AUTO"},
                    {"off", Y, {{"TrackChanges", "2"}}, "ACTIVATED CATALOG Cat KEY INDEX PK   WITH CHANGE_TRACKING OFF"},
                    {"other tracking", Y, {{"TrackChanges", "3"}}, "ACTIVATED CATALOG Cat KEY INDEX PK"},
                },
                fullTextIndexLine);
    expectLines(defaults,
                {
                    {"no catalog", B, {{"Catalog", ""}}, ""},
                    {"language and type", B, {{"TypeCol", "Ext"}}, "Body LANGUAGE 1033 TYPE COLUMN Ext"},
                    {"language", B, {}, "Body LANGUAGE 1033"},
                    {"no language basic", B, {{"Language", "0"}, {"TypeCol", "Ext"}}, "Body"},
                    {"language and type 2005", Y, {{"TypeCol", "Ext"}}, "Body LANGUAGE 1033 TYPE COLUMN Ext"},
                    {"language 2005", Y, {}, "Body LANGUAGE 1033"},
                    {"no language, type 2005", Y, {{"Language", "0"}, {"TypeCol", "Ext"}}, "Body TYPE COLUMN Ext"},
                    {"no language 2005", Y, {{"Language", "0"}}, "Body"},
                },
                fullTextColumnLine);
    const Row bad(defaults, {{"TrackChanges", "auto"}});
    EXPECT_THROW(fullTextIndexLine(bad.record(), Y), ReportDataError);
    EXPECT_EQ(fullTextIndexLine(bad.record(), B), QStringLiteral("ACTIVATED CATALOG Cat KEY INDEX PK"));
}

TEST(ReportLinesTest, ComparisonTexts)
{
    const QString kinds[] = {"Tables", "Views", "Procedures", "Triggers", "Functions", "Defaults", "Rules",
                             "User Defined Data Types", "Users", "Roles", "Database Properties", "Full-Text Catalogs"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(comparisonKindText(i), kinds[i]);
    for (int other : {-1, 12, 13, 23, 38})
        EXPECT_EQ(comparisonKindText(other), QString()) << other;

    const QString statuses[] = {"Equal", "Added", "Missing", "Different", "Equal", "", ""};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(comparisonStatusText(i), statuses[i]) << i;

    const QString actions[] = {"", "Add to A", "Delete from A", "Add to B", "Delete from B", "Update on A",
                               "Update on B", "", ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(comparisonActionText(i, QStringLiteral("A"), QStringLiteral("B")), actions[i]) << i;

    const Row owned({{"Type", "0"}, {"Owner", "dbo"}, {"Name", "T"}}, {});
    const Row bare({{"Type", "10"}, {"Owner", ""}, {"Name", "Database Properties"}}, {});
    EXPECT_EQ(comparisonObjectName(owned.record()), QStringLiteral("dbo.T"));
    EXPECT_EQ(comparisonObjectName(bare.record()), QStringLiteral("Database Properties"));
    EXPECT_EQ(comparisonHeading(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("Database Comparison of A to B"));
    EXPECT_EQ(dataComparisonHeading(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("Data Comparison of A to B"));
}
