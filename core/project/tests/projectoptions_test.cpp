#include "ioptions.h"
#include "options.h"
#include "project/projectoptions.h"
#include "project/xmlcomponent.h"
#include "shared/ishared.h"
#include "shared/sharedserver.h"

#include "com/server.h"

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

using O = TTamzoOptions;

struct FlagRow
{
    bool O::*field;
    const char *identifier; // the option's identifier in the options object
};

// Every flag of the project options with the identifier of its
// counterpart, written out independently of the copy code.
const FlagRow flagRows[] = {
#define TAMZO_TEST_COMPARE_ROW(Name) {&O::Name, #Name},
    TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_TEST_COMPARE_ROW)
#undef TAMZO_TEST_COMPARE_ROW
    {&O::PreserveColOrder, "preservecolorder"},
    {&O::IgnoreDefaults, "ignoredefaults"},
    {&O::IgnoreDefaultNames, "ignoredefaultnames"},
    {&O::IgnoreBindings, "ignorebindings"},
    {&O::IgnoreIndexesAndConstraints, "ignoreindexesandconstraints"},
    {&O::IgnoreStatistics, "ignorestatistics"},
    {&O::IgnoreCheckConstraints, "ignorecheckconstraints"},
    {&O::IgnoreForeignKeys, "ignoreforeignkeys"},
    {&O::IgnoreFillFactors, "ignorefillfactors"},
    {&O::IgnoreIndexAndConstraintNames, "ignoreindexandconstraintnames"},
    {&O::IgnoreWithNoCheck, "ignorewithnocheck"},
    {&O::IgnoreCollationOrder, "ignorecollationorder"},
    {&O::IgnoreFileGroups, "ignorefilegroups"},
    {&O::IgnoreFulltextIndexes, "ignorefulltextindexes"},
    {&O::IgnoreIdentitySettings, "ignoreidentitysettings"},
    {&O::IgnoreDataCompression, "ignoredatacompression"},
    {&O::IgnoreChangeTracking, "ignorechangetracking"},
    {&O::IgnoreLockEscalation, "ignorelockescalation"},
    {&O::IgnoreReplicationSettings, "ignorereplicationsettings"},
    {&O::IncludeWithValues, "includewithvalues"},
    {&O::IgnoreComments, "ignorecomments"},
    {&O::IgnoreCRLF, "ignorecrlf"},
    {&O::IgnoreTabs, "ignoretabs"},
    {&O::IgnoreSpaces, "ignorespaces"},
    {&O::IgnoreCase, "ignorecase"},
    {&O::IgnoreSETStatements, "ignoresetstatements"},
    {&O::DropAndRecreate, "dropandrecreateobjects"},
    {&O::DropAndRecreateTables, "dropandrecreatetables"},
    {&O::AddUseInSchema, "adduseinschema"},
    {&O::AutoFixIncorrectNames, "autofixincorrectnames"},
    {&O::IgnoreDataCase, "ignoredatacase"},
    {&O::IgnoreTimestamps, "ignoretimestamps"},
    {&O::IgnoreBlobs, "ignoreblobs"},
    {&O::IgnoreGUIDs, "ignoreguids"},
    {&O::DisableForeignKeys, "disableforeignkeys"},
    {&O::DisableTriggers, "disabletriggers"},
    {&O::DisableIndexesAndConstraints, "disableindexesandconstraints"},
    {&O::ShowOnlyModifiedColumns, "showonlymodifiedcolumns"},
    {&O::MatchNullToEmptyString, "matchnulltoemptystring"},
    {&O::AddUseInData, "adduseindata"},
    {&O::CompareOwners, "compareowners"},
    {&O::UseOwnerMapping, "useownermapping"},
    {&O::IgnoreObjectNameCase, "ignoreobjectnamecase"},
    {&O::LoadSystemDatabasesAndObjects, "loadsystemdatabasesandobjects"},
};

class ProjectOptions : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }
    void SetUp() override
    {
        m_options = CoOptions::Create();
        ASSERT_TRUE(m_options->Initialise(nullptr));
    }
    com::ComPtr<IOptions> m_options;
};

TEST_F(ProjectOptions, EachFlagReachesItsOption)
{
    ASSERT_EQ(std::size(flagRows), 79u); // 35 object kinds and 44 further flags
    for (const FlagRow &row : flagRows) {
        SCOPED_TRACE(row.identifier);
        O project;
        project.*row.field = true;
        ASSERT_TRUE(copyProjectOptionsTo(project, m_options.get()));
        for (const FlagRow &other : flagRows) {
            const QString id = QString::fromLatin1(other.identifier).toLower();
            EXPECT_EQ(m_options->GetColumnBoolValue(id) != 0, &other == &row) << other.identifier;
        }
        O back;
        ASSERT_TRUE(copyProjectOptionsFrom(m_options.get(), back));
        for (const FlagRow &other : flagRows)
            EXPECT_EQ(back.*other.field, &other == &row) << other.identifier;
    }
}

TEST_F(ProjectOptions, ValuesListsAndSchemasTravelBothWays)
{
    O project;
    project.SortColsBy = 2;
    project.ScriptHeader = "head\r\n";
    project.DataScriptHeader = "data head\r\n";
    project.ConnectionTimeout = 15;
    project.CommandTimeout = 90;
    project.RowDeliminiter = 6;
    project.ColumnDeliminiter = 3;
    project.TextQualifier = 1;
    project.SaveFormat = 1;
    project.DisplayFilters = "project only";
    project.OwnerMapping = QStringList{"DBO,SALES", "HR,\"PEOPLE\""};
    project.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(TSchemaSelectionItem{"dbo", true}));
    project.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(TSchemaSelectionItem{"hr", false}));
    ASSERT_TRUE(copyProjectOptionsTo(project, m_options.get()));

    EXPECT_EQ(m_options->GetColumnIntValue("connectiontimeout"), 15);
    EXPECT_EQ(m_options->GetColumnIntValue("rowdeliminiter"), 6);
    EXPECT_EQ(m_options->GetColumnValue("scriptheader"), "head\r\n");
    EXPECT_EQ(m_options->GetColumnValue("ownermapping"), commaText(project.OwnerMapping));
    EXPECT_EQ(m_options->ObjectFilters()->SchemaSelectionList()->Count(), 2);

    O back;
    back.DisplayFilters = "kept";
    ASSERT_TRUE(copyProjectOptionsFrom(m_options.get(), back));
    EXPECT_EQ(back.SortColsBy, 2);
    EXPECT_EQ(back.ScriptHeader, "head\r\n");
    EXPECT_EQ(back.DataScriptHeader, "data head\r\n");
    EXPECT_EQ(back.ConnectionTimeout, 15);
    EXPECT_EQ(back.CommandTimeout, 90);
    EXPECT_EQ(back.RowDeliminiter, 6);
    EXPECT_EQ(back.ColumnDeliminiter, 3);
    EXPECT_EQ(back.TextQualifier, 1);
    EXPECT_EQ(back.SaveFormat, 1);
    EXPECT_EQ(back.DisplayFilters, "kept");
    EXPECT_EQ(back.OwnerMapping, project.OwnerMapping);
    ASSERT_EQ(back.SchemaSelectionList.size(), 2u);
    EXPECT_EQ(back.SchemaSelectionList[0]->Name, "dbo");
    EXPECT_TRUE(back.SchemaSelectionList[0]->Selected);
    EXPECT_EQ(back.SchemaSelectionList[1]->Name, "hr");
    EXPECT_FALSE(back.SchemaSelectionList[1]->Selected);

    // Copying again replaces the schema selection, it does not add to it.
    ASSERT_TRUE(copyProjectOptionsTo(project, m_options.get()));
    EXPECT_EQ(m_options->ObjectFilters()->SchemaSelectionList()->Count(), 2);
    EXPECT_FALSE(copyProjectOptionsTo(project, nullptr));
}

} // namespace
