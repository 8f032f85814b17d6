/*
 * Copies option settings between the plain TTamzoOptions structure and the groups of an IOptions
 * object, in either direction. A single table drives both ways: each row carries one function that
 * writes its setting to the options object and one that reads it back. Both copy functions first
 * fetch the groups into a ProjectOptionGroups, then run through the rows in table order, and last
 * carry over the schema selection list, which has no row of its own. A failure ends the copy with
 * the answer false, and what was copied before it stays in place.
 */
#include "projectoptions.h"

#include "ioptions.h"
#include "project/xmlcomponent.h"
#include "shared/ishared.h"
#include "texthelpers.h"

#include <exception>

namespace tamzo {

// Fetches each group once, so that the rows of one copy share the same pointers instead of asking
// the options object again for every setting. With a null Options the groups stay empty, and the
// first row that needs one raises the error in optionGroup().
ProjectOptionGroups::ProjectOptionGroups(IOptions *Options)
{
    if (!Options)
        return;
    ObjectFilters = Options->ObjectFilters();
    TableCompareOptions = Options->TableCompareOptions();
    DefinitionCompareOptions = Options->DefinitionCompareOptions();
    DataCompareOptions = Options->DataCompareOptions();
    OwnerOptions = Options->OwnerOptions();
    GeneralOptions = Options->GeneralOptions();
}

ProjectOptionGroups::~ProjectOptionGroups() = default;

namespace {

// The group of a row, or EProjectOptionError when the options object has
// none.
template <class Group>
Group *optionGroup(const com::ComPtr<Group> &group, const char *name)
{
    // The check runs when a row uses the group, not when the groups are fetched, so rows of other
    // groups earlier in the table have already been copied by then. The name goes into the
    // message, as in "The options object has no OwnerOptions group".
    if (!group)
        throw EProjectOptionError(std::string("The options object has no ") + name + " group");
    // The pointer is only lent: it is good as long as the ProjectOptionGroups it came from holds
    // the group.
    return group.get();
}

// Used for writing only. The way back tests for "not 0" instead of comparing with WordTrue, so any
// non-zero value reads as true.
com::WordBool wordBool(bool value) { return value ? com::WordTrue : com::WordFalse; }

// The rows: group, project field, option property, step, guard.
// FLAG rows travel as Booleans, VALUE rows (integers and texts) unchanged,
// the LIST row (the owner mapping) as comma text.
#define TAMZO_PROJECT_OPTION_ROWS(FLAG, VALUE, LIST)                                                   \
    FLAG(ObjectFilters, CompareTables, CompareTables, 1, Main)                                         \
    FLAG(ObjectFilters, CompareViews, CompareViews, 1, Main)                                           \
    FLAG(ObjectFilters, CompareProcedures, CompareProcedures, 1, Main)                                 \
    FLAG(ObjectFilters, CompareTriggers, CompareTriggers, 1, Main)                                     \
    FLAG(ObjectFilters, CompareFunctions, CompareFunctions, 1, Main)                                   \
    FLAG(ObjectFilters, CompareDefaults, CompareDefaults, 1, Main)                                     \
    FLAG(ObjectFilters, CompareRules, CompareRules, 2, Main)                                           \
    FLAG(ObjectFilters, CompareUDTs, CompareUDTs, 2, Main)                                             \
    FLAG(ObjectFilters, CompareUsers, CompareUsers, 2, Main)                                           \
    FLAG(ObjectFilters, CompareRoles, CompareRoles, 2, Main)                                           \
    FLAG(ObjectFilters, CompareCatalogs, CompareCatalogs, 2, Main)                                     \
    FLAG(ObjectFilters, CompareDiagrams, CompareDiagrams, 2, Main)                                     \
    FLAG(ObjectFilters, ComparePermissions, ComparePermissions, 3, Main)                               \
    FLAG(ObjectFilters, CompareProperties, CompareProperties, 3, Main)                                 \
    FLAG(ObjectFilters, CompareSynonyms, CompareSynonyms, 3, Main)                                     \
    FLAG(ObjectFilters, CompareAssemblies, CompareAssemblies, 3, Main)                                 \
    FLAG(ObjectFilters, CompareXMLSchemaCollections, CompareXMLSchemaCollections, 3, Main)             \
    FLAG(ObjectFilters, CompareMessageTypes, CompareMessageTypes, 3, Main)                             \
    FLAG(ObjectFilters, CompareContracts, CompareContracts, 4, Main)                                   \
    FLAG(ObjectFilters, CompareQueues, CompareQueues, 4, Main)                                         \
    FLAG(ObjectFilters, CompareServices, CompareServices, 4, Main)                                     \
    FLAG(ObjectFilters, CompareRoutes, CompareRoutes, 4, Main)                                         \
    FLAG(ObjectFilters, CompareRemoteServiceBindings, CompareRemoteServiceBindings, 4, Main)           \
    FLAG(ObjectFilters, CompareSchemas, CompareSchemas, 4, Main)                                       \
    FLAG(ObjectFilters, ComparePartitionFunctions, ComparePartitionFunctions, 5, Main)                 \
    FLAG(ObjectFilters, ComparePartitionSchemes, ComparePartitionSchemes, 5, Main)                     \
    FLAG(ObjectFilters, CompareCertificates, CompareCertificates, 5, Main)                             \
    FLAG(ObjectFilters, CompareAsymmetricKeys, CompareAsymmetricKeys, 5, Main)                         \
    FLAG(ObjectFilters, CompareSymmetricKeys, CompareSymmetricKeys, 5, Main)                           \
    FLAG(ObjectFilters, CompareEventNotifications, CompareEventNotifications, 5, Main)                 \
    FLAG(ObjectFilters, CompareSequences, CompareSequences, 6, Main)                                   \
    FLAG(ObjectFilters, ComparePackages, ComparePackages, 6, Main)                                     \
    FLAG(ObjectFilters, CompareStoplists, CompareStoplists, 6, Main)                                   \
    FLAG(ObjectFilters, ComparePlanGuides, ComparePlanGuides, 6, Main)                                 \
    FLAG(ObjectFilters, CompareBrokerPriorities, CompareBrokerPriorities, 6, Main)                     \
    FLAG(TableCompareOptions, PreserveColOrder, PreserveColOrder, 6, Main)                             \
    VALUE(TableCompareOptions, SortColsBy, SortColsBy, 6, Main)                                        \
    FLAG(TableCompareOptions, IgnoreDefaults, IgnoreDefaults, 6, Main)                                 \
    FLAG(TableCompareOptions, IgnoreDefaultNames, IgnoreDefaultNames, 6, Main)                         \
    FLAG(TableCompareOptions, IgnoreBindings, IgnoreBindings, 6, Main)                                 \
    FLAG(TableCompareOptions, IgnoreIndexesAndConstraints, IgnoreIndexesAndConstraints, 7, Main)       \
    FLAG(TableCompareOptions, IgnoreStatistics, IgnoreStatistics, 7, Main)                             \
    FLAG(TableCompareOptions, IgnoreCheckConstraints, IgnoreCheckConstraints, 7, Main)                 \
    FLAG(TableCompareOptions, IgnoreForeignKeys, IgnoreForeignKeys, 7, Main)                           \
    FLAG(TableCompareOptions, IgnoreFillFactors, IgnoreFillFactors, 8, Main)                           \
    FLAG(TableCompareOptions, IgnoreIndexAndConstraintNames, IgnoreIndexAndConstraintNames, 8, Main)   \
    FLAG(TableCompareOptions, IgnoreWithNoCheck, IgnoreWithNoCheck, 8, Main)                           \
    FLAG(TableCompareOptions, IgnoreCollationOrder, IgnoreCollationOrder, 8, Main)                     \
    FLAG(TableCompareOptions, IgnoreFileGroups, IgnoreFileGroups, 8, Main)                             \
    FLAG(TableCompareOptions, IgnoreFulltextIndexes, IgnoreFullTextIndexes, 9, Sql2008)                \
    FLAG(TableCompareOptions, IgnoreIdentitySettings, IgnoreIdentitySettings, 91, Sql2008)             \
    FLAG(TableCompareOptions, IgnoreDataCompression, IgnoreDataCompression, 92, Sql2008)               \
    FLAG(TableCompareOptions, IgnoreChangeTracking, IgnoreChangeTracking, 93, Sql2008)                 \
    FLAG(TableCompareOptions, IgnoreLockEscalation, IgnoreLockEscalation, 94, Sql2008)                 \
    FLAG(TableCompareOptions, IgnoreReplicationSettings, IgnoreReplicationSettings, 95, Sql2008)       \
    FLAG(TableCompareOptions, IncludeWithValues, IncludeWithValues, 95, Sql2008)                       \
    FLAG(DefinitionCompareOptions, IgnoreComments, IgnoreComments, 96, Sql2008)                        \
    FLAG(DefinitionCompareOptions, IgnoreCRLF, IgnoreCRLF, 97, Sql2008)                                \
    FLAG(DefinitionCompareOptions, IgnoreTabs, IgnoreTabs, 98, Sql2008)                                \
    FLAG(DefinitionCompareOptions, IgnoreSpaces, IgnoreSpaces, 99, Sql2008)                            \
    FLAG(DefinitionCompareOptions, IgnoreCase, IgnoreCase, 10, Main)                                   \
    FLAG(DefinitionCompareOptions, IgnoreSETStatements, IgnoreSETStatements, 10, Main)                 \
    FLAG(DefinitionCompareOptions, DropAndRecreate, DropAndRecreateObjects, 10, Main)                  \
    FLAG(DefinitionCompareOptions, DropAndRecreateTables, DropAndRecreateTables, 10, Main)             \
    FLAG(DefinitionCompareOptions, AddUseInSchema, AddUseInSchema, 10, Main)                           \
    FLAG(DefinitionCompareOptions, AutoFixIncorrectNames, AutoFixIncorrectNames, 10, Main)             \
    VALUE(DefinitionCompareOptions, ScriptHeader, ScriptHeader, 10, ScriptHeader)                      \
    FLAG(DataCompareOptions, IgnoreDataCase, IgnoreDataCase, 11, Main)                                 \
    FLAG(DataCompareOptions, IgnoreTimestamps, IgnoreTimestamps, 11, Main)                             \
    FLAG(DataCompareOptions, IgnoreBlobs, IgnoreBlobs, 11, Main)                                       \
    FLAG(DataCompareOptions, IgnoreGUIDs, IgnoreGUIDs, 11, Main)                                       \
    FLAG(DataCompareOptions, DisableForeignKeys, DisableForeignKeys, 11, Main)                         \
    FLAG(DataCompareOptions, DisableTriggers, DisableTriggers, 11, Main)                               \
    FLAG(DataCompareOptions, DisableIndexesAndConstraints, DisableIndexesAndConstraints, 11, Main)     \
    FLAG(DataCompareOptions, ShowOnlyModifiedColumns, ShowOnlyModifiedColumns, 11, Main)               \
    FLAG(DataCompareOptions, MatchNullToEmptyString, MatchNullToEmptyString, 11, Main)                 \
    FLAG(DataCompareOptions, AddUseInData, AddUseinData, 11, Main)                                     \
    VALUE(DataCompareOptions, DataScriptHeader, DataScriptHeader, 11, DataScriptHeader)                \
    FLAG(OwnerOptions, CompareOwners, CompareOwners, 12, Main)                                         \
    FLAG(OwnerOptions, UseOwnerMapping, UseOwnerMapping, 12, Main)                                     \
    LIST(OwnerOptions, OwnerMapping, OwnerMapping, 12, Main)                                           \
    FLAG(GeneralOptions, IgnoreObjectNameCase, IgnoreObjectNameCase, 13, Main)                         \
    FLAG(GeneralOptions, LoadSystemDatabasesAndObjects, LoadSystemDatabasesAndObjects, 13, Main)       \
    VALUE(GeneralOptions, ConnectionTimeout, ConnectionTimeout, 13, Main)                              \
    VALUE(GeneralOptions, CommandTimeout, CommandTimeout, 13, Main)                                    \
    VALUE(GeneralOptions, RowDeliminiter, RowDeliminiter, 14, Main)                                    \
    VALUE(GeneralOptions, ColumnDeliminiter, ColumnDeliminiter, 14, Main)                              \
    VALUE(GeneralOptions, TextQualifier, TextQualifier, 14, Main)                                      \
    VALUE(GeneralOptions, SaveFormat, SaveFormat, 14, Main)

// Turns one line of the list into one table entry: three names as text, the step, the guard, then
// the writing and the reading function. The order must match the members of ProjectOptionRow, and
// the closing comma separates the entries. Field and Option are separate arguments because the
// names can differ: the field DropAndRecreate is written with SetDropAndRecreateObjects() and read
// with DropAndRecreateObjects(). The functions capture nothing and get all they work on as
// arguments.
#define TAMZO_OPTION_ROW_FLAG(Group, Field, Option, Step, Guard)                                       \
    {#Field, #Group, #Option, Step, ProjectOptionGuard::Guard,                                         \
     [](const TTamzoOptions &s, const ProjectOptionGroups &g) {                                        \
         optionGroup(g.Group, #Group)->Set##Option(wordBool(s.Field));                                 \
     },                                                                                                \
     [](const ProjectOptionGroups &g, TTamzoOptions &t) { t.Field = optionGroup(g.Group, #Group)->Option() != 0; }},
// The same macro serves numbers and texts, so the field and the property must convert to each
// other in both directions. No range is checked here: a ConnectionTimeout goes across just as it
// is.
#define TAMZO_OPTION_ROW_VALUE(Group, Field, Option, Step, Guard)                                      \
    {#Field, #Group, #Option, Step, ProjectOptionGuard::Guard,                                         \
     [](const TTamzoOptions &s, const ProjectOptionGroups &g) { optionGroup(g.Group, #Group)->Set##Option(s.Field); }, \
     [](const ProjectOptionGroups &g, TTamzoOptions &t) { t.Field = optionGroup(g.Group, #Group)->Option(); }},
// The options object keeps this setting as one text, the structure as a list. Reading assigns a
// new list, so entries that Target held before are replaced, not added to.
#define TAMZO_OPTION_ROW_LIST(Group, Field, Option, Step, Guard)                                       \
    {#Field, #Group, #Option, Step, ProjectOptionGuard::Guard,                                         \
     [](const TTamzoOptions &s, const ProjectOptionGroups &g) {                                        \
         optionGroup(g.Group, #Group)->Set##Option(commaText(s.Field));                                \
     },                                                                                                \
     [](const ProjectOptionGroups &g, TTamzoOptions &t) {                                              \
         t.Field = CommaTextToList(optionGroup(g.Group, #Group)->Option());                            \
     }},

// The order of the entries is the order of copying. It is not the numeric order of the steps,
// which go from 9 to 91 and up to 99 before 10 follows, so sorting by step would rearrange the
// table. A new option needs one line in the list above, and both copy directions and
// projectOptionRows() then include it.
const ProjectOptionRow kProjectOptionRows[] = {
    TAMZO_PROJECT_OPTION_ROWS(TAMZO_OPTION_ROW_FLAG, TAMZO_OPTION_ROW_VALUE, TAMZO_OPTION_ROW_LIST)};

#undef TAMZO_OPTION_ROW_FLAG
#undef TAMZO_OPTION_ROW_VALUE
#undef TAMZO_OPTION_ROW_LIST
#undef TAMZO_PROJECT_OPTION_ROWS

} // namespace

// The span looks straight at the constant table, which lasts as long as the program, so a caller
// may keep it but cannot change the rows.
std::span<const ProjectOptionRow> projectOptionRows()
{
    return kProjectOptionRows;
}

// Answers true only when every row and every schema entry went across. It is not all or nothing:
// after false, Options may hold a mixture of new and old settings. The step and the guard of a row
// play no part here, so rows of every guard are copied.
bool copyProjectOptionsTo(const TTamzoOptions &Source, IOptions *Options)
{
    if (!Options)
        return false;
    try {
        const ProjectOptionGroups g(Options);
        for (const ProjectOptionRow &row : kProjectOptionRows)
            row.ToOptions(Source, g);

        const com::ComPtr<ISchemaSelectionList> list = optionGroup(g.ObjectFilters, "ObjectFilters")->SchemaSelectionList();
        // A missing list is a failure in this direction, because the entries of Source would have
        // nowhere to go. By now all rows have been written.
        if (!list)
            return false;
        // Emptied first, so that copying twice does not double the entries. If a later step fails,
        // the former entries are gone all the same.
        list->Clear();
        // The entries are pointers and are used without a test, so Source must not hold a null
        // one.
        for (const auto &entry : Source.SchemaSelectionList) {
            // Each entry gets an item of its own, which is initialised and given its name and tick
            // before it joins the list.
            const com::ComPtr<ISchemaSelectionItem> item = CoSchemaSelectionItem::Create();
            item->Initialise();
            item->SetName(entry->Name);
            item->SetSelected(wordBool(entry->Selected));
            // Add() needs this variable, but its value is not used; only the answer counts. If the
            // third entry is refused, the function returns false with the first two already added.
            int index = 0;
            if (!list->Add(item.get(), index))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        // The reason is dropped, so the caller learns only that the copy failed. An exception of a
        // type not derived from std::exception passes through to the caller.
        return false;
    }
}

// The mirror of copyProjectOptionsTo(), changing Target field by field. If the OwnerOptions group
// is missing, for example, the fields of the four groups before it in the table are already new,
// while the later fields and the schema selection list still hold their old values.
bool copyProjectOptionsFrom(IOptions *Options, TTamzoOptions &Target)
{
    // Target is left untouched in this case.
    if (!Options)
        return false;
    try {
        const ProjectOptionGroups g(Options);
        for (const ProjectOptionRow &row : kProjectOptionRows)
            row.FromOptions(g, Target);

        // Done after the rows, so a row that throws leaves the old list in place. From here on the
        // old entries are lost, even if reading the new ones fails.
        Target.SchemaSelectionList.clear();
        // Unlike in the other direction, a missing list is no failure: Target ends up with no
        // entries and the answer is still true. A missing ObjectFilters group does throw.
        if (const com::ComPtr<ISchemaSelectionList> list = optionGroup(g.ObjectFilters, "ObjectFilters")->SchemaSelectionList()) {
            const int count = list->Count();
            for (int i = 0; i < count; ++i) {
                // Declared inside the loop, so that each pass starts with an empty pointer and
                // cannot pick up the item of the pass before.
                com::ComPtr<com::IDispatch> d;
                // An item that cannot be fetched is passed over without failing the copy: with a
                // count of 4 and no answer for index 2, Target gets three entries and the result
                // is true.
                if (!list->GetItem(i, d))
                    continue;
                // An object that does not offer ISchemaSelectionItem is left out in the same way.
                // The name and the tick are copied into a new entry that Target owns, and the
                // order of the list is kept.
                if (const auto item = d.query<ISchemaSelectionItem>())
                    Target.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(
                        TSchemaSelectionItem{item->Name(), item->Selected() != 0}));
            }
        }
        return true;
    } catch (const std::exception &) {
        // Target may be partly changed at this point, so a caller that needs its former values
        // must keep a copy.
        return false;
    }
}

} // namespace tamzo
