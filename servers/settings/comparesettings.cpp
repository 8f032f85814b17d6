/*
 * Builds, queries and merges the SQL Server layer of the master comparison settings. Initialise,
 * lookup and merge each run the inherited step first, so the general flags and the 40 paired
 * settings objects are dealt with before the flags and five objects added here. The methods expand
 * the kind tables through short-lived macros, so creation, merging and release follow the same
 * lists.
 */
#include "comparesettings.h"

#include "com/classes.h"

namespace tamzo {

TSQLCompareSettings::~TSQLCompareSettings()
{
// Explicit resets give table order; plain member destruction would run in reverse order of
// declaration. The base destructor follows and releases the 40 paired objects.
#define TAMZO_RELEASE(Kind) F##Kind##Settings.reset();
    TAMZO_SQLCOMPARE_KINDS(TAMZO_RELEASE)
#undef TAMZO_RELEASE
}

void TSQLCompareSettings::Initialise()
{
    // This empties the 40 paired references before anything is created. An object is stored only
    // after its own Initialise returns, so an exception leaves its slot empty.
    Inherited::Initialise();
    settings::initialiseFlags(*this, ownFlags());

    // A failed creation leaves every object not yet made empty, these five
    // included, rather than a mix of new and old ones.
#define TAMZO_EMPTY(Kind) F##Kind##Settings.reset();
    // These five have only getters in the interface, so their fields are reset and assigned
    // directly, not through setters.
    TAMZO_SQLCOMPARE_KINDS(TAMZO_EMPTY)
#undef TAMZO_EMPTY

#define TAMZO_CREATE(Kind, Place)                                                                  \
    {                                                                                              \
        const auto created = com::createObject<ISQL##Kind##Settings>(catalogue::CLASS_SQL##Kind##Settings); \
        created->Initialise();                                                                     \
        Set##Kind##Settings(created.get());                                                        \
    }
    TAMZO_COMPARE_KINDS(TAMZO_CREATE)
#undef TAMZO_CREATE

#define TAMZO_CREATE(Kind)                                                                         \
    {                                                                                              \
        auto created = com::createObject<ISQL##Kind##Settings>(catalogue::CLASS_SQL##Kind##Settings); \
        created->Initialise();                                                                     \
        F##Kind##Settings = std::move(created);                                                    \
    }
    TAMZO_SQLCOMPARE_KINDS(TAMZO_CREATE)
#undef TAMZO_CREATE
}

com::WordBool TSQLCompareSettings::GetColumnBoolValue(const QString &ID)
{
    // Zero means either a cleared base flag or an unknown identifier, so both cases go on to this
    // layer's table.
    if (const com::WordBool value = Inherited::GetColumnBoolValue(ID))
        return value;
    return settings::lookupFlag(*this, ownFlags(), ID);
}

bool TSQLCompareSettings::MergeSettings(ICompareSettings *SettingsA, ICompareSettings *SettingsB, IEvents *Events)
{
    // A false answer has already been reported below, so it is passed on without a second message.
    if (!Inherited::MergeSettings(SettingsA, SettingsB, Events))
        return false;
    // The sides are used through ISQLCompareSettings, asked for at each read.
    if (!settings::mergeFlags<settings::Query::PerFlag>(*this, ownFlags(), SettingsA, SettingsB, Events,
                                                        "TSQLCompareSettings"))
        return false;
    try {
// B's object is fetched before A's, yet they are passed as A, B. A kind not held here is skipped
// without reading either side. The local pointers keep both objects alive during the merge.
#define TAMZO_MERGE(Kind)                                                                          \
    if (F##Kind##Settings) {                                                                       \
        const auto fromB = settings::readReference(settings::asInterface<ISQLCompareSettings>(SettingsB).get(), \
                                                   &ISQLCompareSettings::Get##Kind##Settings);     \
        const auto fromA = settings::readReference(settings::asInterface<ISQLCompareSettings>(SettingsA).get(), \
                                                   &ISQLCompareSettings::Get##Kind##Settings);     \
        if (!F##Kind##Settings->MergeSettings(fromA.get(), fromB.get(), Events))                   \
            return false;                                                                          \
    }
        TAMZO_SQLCOMPARE_KINDS(TAMZO_MERGE)
#undef TAMZO_MERGE
    } catch (...) {
        // Reached by exceptions, such as the one readReference raises for a null side; a kind that
        // answers false has returned already.
        settings::reportMergeFailure(Events, "TSQLCompareSettings", com::currentExceptionMessage());
        return false;
    }
    return true;
}

} // namespace tamzo
