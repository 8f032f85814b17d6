#include "projectoptions.h"

#include "ioptions.h"
#include "project/xmlcomponent.h"
#include "shared/ishared.h"
#include "texthelpers.h"

#include <exception>

namespace tamzo {
namespace {

// Group, project field, option property.
#define TAMZO_PROJECT_OPTION_FLAGS(X)                                                                  \
    X(TableCompareOptions, PreserveColOrder, PreserveColOrder)                                         \
    X(TableCompareOptions, IgnoreDefaults, IgnoreDefaults)                                             \
    X(TableCompareOptions, IgnoreDefaultNames, IgnoreDefaultNames)                                     \
    X(TableCompareOptions, IgnoreBindings, IgnoreBindings)                                             \
    X(TableCompareOptions, IgnoreIndexesAndConstraints, IgnoreIndexesAndConstraints)                   \
    X(TableCompareOptions, IgnoreStatistics, IgnoreStatistics)                                         \
    X(TableCompareOptions, IgnoreCheckConstraints, IgnoreCheckConstraints)                             \
    X(TableCompareOptions, IgnoreForeignKeys, IgnoreForeignKeys)                                       \
    X(TableCompareOptions, IgnoreFillFactors, IgnoreFillFactors)                                       \
    X(TableCompareOptions, IgnoreIndexAndConstraintNames, IgnoreIndexAndConstraintNames)               \
    X(TableCompareOptions, IgnoreWithNoCheck, IgnoreWithNoCheck)                                       \
    X(TableCompareOptions, IgnoreCollationOrder, IgnoreCollationOrder)                                 \
    X(TableCompareOptions, IgnoreFileGroups, IgnoreFileGroups)                                         \
    X(TableCompareOptions, IgnoreFulltextIndexes, IgnoreFullTextIndexes)                               \
    X(TableCompareOptions, IgnoreIdentitySettings, IgnoreIdentitySettings)                             \
    X(TableCompareOptions, IgnoreDataCompression, IgnoreDataCompression)                               \
    X(TableCompareOptions, IgnoreChangeTracking, IgnoreChangeTracking)                                 \
    X(TableCompareOptions, IgnoreLockEscalation, IgnoreLockEscalation)                                 \
    X(TableCompareOptions, IgnoreReplicationSettings, IgnoreReplicationSettings)                       \
    X(TableCompareOptions, IncludeWithValues, IncludeWithValues)                                       \
    X(DefinitionCompareOptions, IgnoreComments, IgnoreComments)                                        \
    X(DefinitionCompareOptions, IgnoreCRLF, IgnoreCRLF)                                                \
    X(DefinitionCompareOptions, IgnoreTabs, IgnoreTabs)                                                \
    X(DefinitionCompareOptions, IgnoreSpaces, IgnoreSpaces)                                            \
    X(DefinitionCompareOptions, IgnoreCase, IgnoreCase)                                                \
    X(DefinitionCompareOptions, IgnoreSETStatements, IgnoreSETStatements)                              \
    X(DefinitionCompareOptions, DropAndRecreate, DropAndRecreateObjects)                               \
    X(DefinitionCompareOptions, AddUseInSchema, AddUseInSchema)                                        \
    X(DefinitionCompareOptions, DropAndRecreateTables, DropAndRecreateTables)                          \
    X(DefinitionCompareOptions, AutoFixIncorrectNames, AutoFixIncorrectNames)                          \
    X(DataCompareOptions, IgnoreDataCase, IgnoreDataCase)                                              \
    X(DataCompareOptions, IgnoreTimestamps, IgnoreTimestamps)                                          \
    X(DataCompareOptions, IgnoreBlobs, IgnoreBlobs)                                                    \
    X(DataCompareOptions, IgnoreGUIDs, IgnoreGUIDs)                                                    \
    X(DataCompareOptions, DisableForeignKeys, DisableForeignKeys)                                      \
    X(DataCompareOptions, DisableTriggers, DisableTriggers)                                            \
    X(DataCompareOptions, DisableIndexesAndConstraints, DisableIndexesAndConstraints)                  \
    X(DataCompareOptions, ShowOnlyModifiedColumns, ShowOnlyModifiedColumns)                            \
    X(DataCompareOptions, MatchNullToEmptyString, MatchNullToEmptyString)                              \
    X(DataCompareOptions, AddUseInData, AddUseinData)                                                  \
    X(OwnerOptions, CompareOwners, CompareOwners)                                                      \
    X(OwnerOptions, UseOwnerMapping, UseOwnerMapping)                                                  \
    X(GeneralOptions, IgnoreObjectNameCase, IgnoreObjectNameCase)                                      \
    X(GeneralOptions, LoadSystemDatabasesAndObjects, LoadSystemDatabasesAndObjects)

#define TAMZO_PROJECT_OPTION_VALUES(X)                                                                 \
    X(TableCompareOptions, SortColsBy, SortColsBy)                                                     \
    X(DefinitionCompareOptions, ScriptHeader, ScriptHeader)                                            \
    X(DataCompareOptions, DataScriptHeader, DataScriptHeader)                                          \
    X(GeneralOptions, ConnectionTimeout, ConnectionTimeout)                                            \
    X(GeneralOptions, CommandTimeout, CommandTimeout)                                                  \
    X(GeneralOptions, RowDeliminiter, RowDeliminiter)                                                  \
    X(GeneralOptions, ColumnDeliminiter, ColumnDeliminiter)                                            \
    X(GeneralOptions, TextQualifier, TextQualifier)                                                    \
    X(GeneralOptions, SaveFormat, SaveFormat)

com::WordBool flag(bool value) { return value ? com::WordTrue : com::WordFalse; }

struct Groups
{
    com::ComPtr<IObjectFilters> ObjectFilters;
    com::ComPtr<ITableCompareOptions> TableCompareOptions;
    com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions;
    com::ComPtr<IDataCompareOptions> DataCompareOptions;
    com::ComPtr<IOwnerOptions> OwnerOptions;
    com::ComPtr<IGeneralOptions> GeneralOptions;

    explicit Groups(IOptions *o)
        : ObjectFilters(o->ObjectFilters()), TableCompareOptions(o->TableCompareOptions()),
          DefinitionCompareOptions(o->DefinitionCompareOptions()), DataCompareOptions(o->DataCompareOptions()),
          OwnerOptions(o->OwnerOptions()), GeneralOptions(o->GeneralOptions())
    {
    }
    bool complete() const
    {
        return ObjectFilters && TableCompareOptions && DefinitionCompareOptions && DataCompareOptions
               && OwnerOptions && GeneralOptions;
    }
};

} // namespace

bool copyProjectOptionsTo(const TTamzoOptions &Source, IOptions *Options)
{
    if (!Options)
        return false;
    try {
        const Groups g(Options);
        if (!g.complete())
            return false;
#define TAMZO_COPY_COMPARE_TO(Name) g.ObjectFilters->Set##Name(flag(Source.Name));
        TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_COPY_COMPARE_TO)
#undef TAMZO_COPY_COMPARE_TO
#define TAMZO_COPY_FLAG_TO(Group, Field, Property) g.Group->Set##Property(flag(Source.Field));
        TAMZO_PROJECT_OPTION_FLAGS(TAMZO_COPY_FLAG_TO)
#undef TAMZO_COPY_FLAG_TO
#define TAMZO_COPY_VALUE_TO(Group, Field, Property) g.Group->Set##Property(Source.Field);
        TAMZO_PROJECT_OPTION_VALUES(TAMZO_COPY_VALUE_TO)
#undef TAMZO_COPY_VALUE_TO
        g.OwnerOptions->SetOwnerMapping(commaText(Source.OwnerMapping));

        const com::ComPtr<ISchemaSelectionList> list = g.ObjectFilters->SchemaSelectionList();
        if (!list)
            return false;
        list->Clear();
        for (const auto &entry : Source.SchemaSelectionList) {
            const com::ComPtr<ISchemaSelectionItem> item = CoSchemaSelectionItem::Create();
            item->Initialise();
            item->SetName(entry->Name);
            item->SetSelected(flag(entry->Selected));
            int index = 0;
            if (!list->Add(item.get(), index))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool copyProjectOptionsFrom(IOptions *Options, TTamzoOptions &Target)
{
    if (!Options)
        return false;
    try {
        const Groups g(Options);
        if (!g.complete())
            return false;
#define TAMZO_COPY_COMPARE_FROM(Name) Target.Name = g.ObjectFilters->Name() != 0;
        TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_COPY_COMPARE_FROM)
#undef TAMZO_COPY_COMPARE_FROM
#define TAMZO_COPY_FLAG_FROM(Group, Field, Property) Target.Field = g.Group->Property() != 0;
        TAMZO_PROJECT_OPTION_FLAGS(TAMZO_COPY_FLAG_FROM)
#undef TAMZO_COPY_FLAG_FROM
#define TAMZO_COPY_VALUE_FROM(Group, Field, Property) Target.Field = g.Group->Property();
        TAMZO_PROJECT_OPTION_VALUES(TAMZO_COPY_VALUE_FROM)
#undef TAMZO_COPY_VALUE_FROM
        Target.OwnerMapping = CommaTextToList(g.OwnerOptions->OwnerMapping());

        Target.SchemaSelectionList.clear();
        if (const com::ComPtr<ISchemaSelectionList> list = g.ObjectFilters->SchemaSelectionList()) {
            const int count = list->Count();
            for (int i = 0; i < count; ++i) {
                com::ComPtr<com::IDispatch> d;
                if (!list->GetItem(i, d))
                    continue;
                if (const auto item = d.query<ISchemaSelectionItem>())
                    Target.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(
                        TSchemaSelectionItem{item->Name(), item->Selected() != 0}));
            }
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace tamzo
