// The flavours of the scripter's targets, one row each.

#include "scripterflavour.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QLatin1StringView>

#include <array>

namespace tamzo::script {

namespace {

// Holds one constant row per target server version and answers questions about it. A row combines
// a bit mask of missing features, a comma-delimited string of missing types, a span of interface
// ids and the wording and statement forms for that version. The scripter gets its row from one of
// the three accessors at the end, then tests it with has, hasType and answers. The rows are const
// and shared by every caller.
constexpr std::uint32_t featureBit(TargetFeature Feature)
{
    // The has method in the header builds its mask with the same shift, so the two must change
    // together.
    return 1u << unsigned(Feature);
}

template <class... Features>
constexpr std::uint32_t features(Features... Each)
{
    // The trailing 0u lets an empty argument list give 0, meaning nothing is lacking.
    return (featureBit(Each) | ... | 0u);
}

// What a warning names for each feature, in TargetFeature order.
constexpr const char *kFeatureTexts[] = {
    "data compression",
    "FILESTREAM data",
    "sparse columns and column sets",
    "filtered indexes",
    "spatial indexes",
    "change tracking",
    "lock escalation settings",
    "full-text stoplists",
    "full-text index option lists",
    "user-defined table types",
    "broker priorities",
};
// The array takes its size from its texts, so a feature added without one stops the build. Only
// the count is checked, not the order.
static_assert(std::size(kFeatureTexts) == std::size_t(TargetFeature::Count), "a text per feature");

// The interfaces of the scripter versions; a class answers those its
// flavour names and none of the others.
constexpr std::array kVersionInterfaces = {catalogue::IID_ISQL2008Scripter, catalogue::IID_ISQL2005Scripter};

constexpr com::Guid k2008Interfaces[] = {catalogue::IID_ISQL2008Scripter};
// Callers ask a side's scripter for the 2008 interface to script
// stoplists, plan guides and broker priorities, and take its absence as
// "this side cannot have them": the 2005 scripter answers only its own.
constexpr com::Guid k2005Interfaces[] = {catalogue::IID_ISQL2005Scripter};

// The values are positional and follow the field order of the struct. The last three fields are
// left to their defaults.
const ScripterFlavour kSql2008{
    sv10,
    "SQL Server 2008",
    " 2008",
    "Error in ScriptTableColumnUpdate for 2008 (%1) :",
    "ScriptModifiedUDT - 2008",
    "Execute08DataUpdateScript",
    k2008Interfaces,
    0,
    ",",
    "Schema",
    PermissionForm::ColumnsBeforeOn,
    false,
    false,
    true,
    IndexDropForm::OnTable,
    ColumnTypeForm::Qualified,
};

// All eleven features are listed. One added to the enum but not here would count as present,
// because has only tests for a set bit.
const ScripterFlavour kSql2005{
    sv9,
    "SQL Server 2005",
    " 2005",
    "Error in ScriptTableColumnUpdate 2005: (%1) ",
    "ScriptModifiedUDT - 2005",
    "Execute05DataUpdateScript",
    k2005Interfaces,
    features(TargetFeature::DataCompression, TargetFeature::Filestream, TargetFeature::SparseColumns,
             TargetFeature::FilteredIndexes, TargetFeature::SpatialIndexes, TargetFeature::ChangeTracking,
             TargetFeature::LockEscalation, TargetFeature::Stoplists, TargetFeature::FullTextOptionList,
             TargetFeature::TableTypes, TargetFeature::BrokerPriorities),
    ",date,time,datetime2,datetimeoffset,geometry,geography,hierarchyid,",
    "Schema",
    PermissionForm::ColumnsBeforeOn,
    false,
    false,
    true,
    IndexDropForm::OnTable,
    ColumnTypeForm::Qualified,
};

constexpr com::Guid k2000Interfaces[] = {catalogue::IID_ISQLScripter};

// Unlike the other rows, this one also lacks xml and overrides the three defaulted fields at the
// end.
const ScripterFlavour kSql2000{
    sv8,
    "SQL Server 2000",
    " 2000",
    "Error in ScriptTableColumnUpdate for 2000: %1 ...",
    "ScriptModifiedUDT - 2000",
    "Execute00DataUpdateScript",
    k2000Interfaces,
    features(TargetFeature::DataCompression, TargetFeature::Filestream, TargetFeature::SparseColumns,
             TargetFeature::FilteredIndexes, TargetFeature::SpatialIndexes, TargetFeature::ChangeTracking,
             TargetFeature::LockEscalation, TargetFeature::Stoplists, TargetFeature::FullTextOptionList,
             TargetFeature::TableTypes, TargetFeature::BrokerPriorities),
    ",date,time,datetime2,datetimeoffset,geometry,geography,hierarchyid,xml,",
    "User",
    PermissionForm::ColumnsAfterSecurable,
    true,
    true,
    false,
    IndexDropForm::QualifiedName,
    ColumnTypeForm::Plain,
    AliasTypeForm::SystemProcedures,
    true,
    false,
};

} // namespace

QString featureText(TargetFeature Feature)
{
    // Feature must be a real feature; Count would index past the last text.
    return QLatin1StringView(kFeatureTexts[std::size_t(Feature)]);
}

bool ScripterFlavour::hasType(const QString &Type) const
{
    // The added commas force whole-name matches: for 2005, DateTime2 becomes ",datetime2," and is
    // found, so the result is false, while ",datetime," is not found. An empty type counts as
    // present.
    return Type.isEmpty() || !QLatin1StringView(lackingTypes).contains(u',' + Type.toLower() + u',');
}

bool ScripterFlavour::answers(const com::Guid &Id) const
{
    for (const com::Guid &version : kVersionInterfaces)
        if (Id == version) {
            for (const com::Guid &own : interfaces)
                if (own == Id)
                    return true;
            // For example, the 2005 row asked for the 2008 interface ends here.
            return false;
        }
    // Ids outside kVersionInterfaces, IID_ISQLScripter among them, are accepted for every flavour.
    return true;
}

const ScripterFlavour &sql2008Flavour()
{
    return kSql2008;
}

const ScripterFlavour &sql2005Flavour()
{
    return kSql2005;
}

const ScripterFlavour &sql2000Flavour()
{
    return kSql2000;
}

} // namespace tamzo::script
