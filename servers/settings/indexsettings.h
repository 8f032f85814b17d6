/*
 * Implements the comparison flags of indexes and related kinds by stacking layers over a COM
 * object. For paired kinds a template supplies the general flags and the three operations, and a
 * SQL class binds it to its ISQL interface, adding a further layer only where that interface has
 * more flags. Kinds with no general counterpart are built straight on com::ComObject or on the
 * shared definition settings.
 */
#pragma once
// Settings of indexes, foreign keys, full-text indexes and columns, table
// partitions, stopwords and stoplists.

#include "settingsbase.h"

namespace tamzo {

// Root must derive from IIndexSettings, as com::ComObject<ISQLIndexSettings> does, because the
// getters and setters generated here implement that interface's pure virtual members.
template <class Root>
class TIndexSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TIndexSettings, IIndexSettings, TAMZO_FLAGS_Index)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IIndexSettings, "TIndexSettings")
};

class TSQLIndexSettings : public TIndexSettings<com::ComObject<ISQLIndexSettings>>
{
    using Inherited = TIndexSettings<com::ComObject<ISQLIndexSettings>>;
    // MergeSettings is declared in IIndexSettings, so the sides arrive under that type, while the
    // flags of this table exist only in ISQLIndexSettings.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLIndexSettings, ISQLIndexSettings, TAMZO_FLAGS_SQLIndex)
    TAMZO_SETTINGS_EXTEND(IIndexSettings, Once, "TSQLIndexSettings")
};

template <class Root>
class TForeignKeySettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TForeignKeySettings, IForeignKeySettings, TAMZO_FLAGS_ForeignKey)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IForeignKeySettings, "TForeignKeySettings")
};

// Adds nothing: answers every member as TForeignKeySettings.
class TSQLForeignKeySettings : public TForeignKeySettings<com::ComObject<ISQLForeignKeySettings>>
{
};

// This layer starts the chain of operations: IFullTextIndexSettings is rooted at IDispatch, so
// there are no inherited flags to initialise, look up or merge.
template <class Root>
class TFullTextIndexSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TFullTextIndexSettings, IFullTextIndexSettings, TAMZO_FLAGS_FullTextIndex)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IFullTextIndexSettings, "TFullTextIndexSettings")
};

class TSQLFullTextIndexSettings : public TFullTextIndexSettings<com::ComObject<ISQLFullTextIndexSettings>>
{
    using Inherited = TFullTextIndexSettings<com::ComObject<ISQLFullTextIndexSettings>>;
    // With PerFlag the sides are asked for ISQLFullTextIndexSettings at each flag read, where
    // TSQLIndexSettings uses Once.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLFullTextIndexSettings, ISQLFullTextIndexSettings, TAMZO_FLAGS_SQLFullTextIndex)
    TAMZO_SETTINGS_EXTEND(IFullTextIndexSettings, PerFlag, "TSQLFullTextIndexSettings")
};

template <class Root>
class TFullTextColumnSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TFullTextColumnSettings, IFullTextColumnSettings, TAMZO_FLAGS_FullTextColumn)
    TAMZO_SETTINGS_ROOT_OPERATIONS(IFullTextColumnSettings, "TFullTextColumnSettings")
};

// Adds nothing: answers every member as TFullTextColumnSettings.
class TSQLFullTextColumnSettings : public TFullTextColumnSettings<com::ComObject<ISQLFullTextColumnSettings>>
{
};

// Not a template, since ISQLTablePartitionSettings carries its own operations and has no general
// interface beneath it to share.
class TSQLTablePartitionSettings : public com::ComObject<ISQLTablePartitionSettings>
{
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLTablePartitionSettings, ISQLTablePartitionSettings,
                               TAMZO_FLAGS_SQLTablePartition)
    TAMZO_SETTINGS_ROOT_OPERATIONS(ISQLTablePartitionSettings, "TSQLTablePartitionSettings")
};

class TSQLStopwordSettings : public com::ComObject<ISQLStopwordSettings>
{
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLStopwordSettings, ISQLStopwordSettings, TAMZO_FLAGS_SQLStopword)
    TAMZO_SETTINGS_ROOT_OPERATIONS(ISQLStopwordSettings, "TSQLStopwordSettings")
};

class TSQLStoplistSettings : public TBaseDefinitionSettings<com::ComObject<ISQLStoplistSettings>>
{
    using Inherited = TBaseDefinitionSettings<com::ComObject<ISQLStoplistSettings>>;
    // The sides are typed IBaseObjectSettings because that interface declares MergeSettings for
    // every kind below it; the stoplist flags need ISQLStoplistSettings.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLStoplistSettings, ISQLStoplistSettings, TAMZO_FLAGS_SQLStoplist)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, PerFlag, "TSQLStoplistSettings")
};

} // namespace tamzo
