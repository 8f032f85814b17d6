#pragma once
// The master comparison settings: one flag per object kind and one
// settings object per kind.
//
// TSQLCompareSettings (coclass SQLCompareSettings) is the only class
// created; TCompareSettings is its base part. Initialise creates a fresh,
// initialised settings object of every kind through the class catalogue
// (so every settings class must be registered); MergeSettings merges the
// kind flags and then, kind by kind in table order, each settings object
// this object holds with the two sides' objects of that kind, stopping at
// the first kind whose merge fails (that kind has reported). The master
// owns its settings objects and releases them, in table order, with
// itself; objects handed out stay alive for whoever holds them.

#include "settingsbase.h"

namespace tamzo {

namespace settings {
// A settings object of one side of a master merge; a null side fails.
template <class Side, class Result>
com::ComPtr<Result> readReference(Side *side, com::ComPtr<Result> (Side::*get)())
{
    if (!side)
        failNotAssigned();
    return (side->*get)();
}
} // namespace settings

#define TAMZO_COMPARE_REFERENCE_FIELD(Kind, Place) com::ComPtr<I##Kind##Settings> F##Kind##Settings;
#define TAMZO_COMPARE_REFERENCE_RELEASE(Kind, Place) F##Kind##Settings.reset();
#define TAMZO_COMPARE_REFERENCE_EMPTY(Kind, Place) this->Set##Kind##Settings(nullptr);
#define TAMZO_COMPARE_REFERENCE_ACCESSORS(Kind, Place)                                             \
    com::ComPtr<I##Kind##Settings> Get##Kind##Settings() override { return F##Kind##Settings; }    \
    void Set##Kind##Settings(I##Kind##Settings *Value) override                                    \
    {                                                                                              \
        F##Kind##Settings = com::ComPtr<I##Kind##Settings>(Value);                                 \
    }
#define TAMZO_COMPARE_REFERENCE_MERGE(Kind, Place)                                                 \
    if (F##Kind##Settings) {                                                                       \
        const auto fromB = settings::readReference(SettingsB, &ICompareSettings::Get##Kind##Settings); \
        const auto fromA = settings::readReference(SettingsA, &ICompareSettings::Get##Kind##Settings); \
        if (!F##Kind##Settings->MergeSettings(fromA.get(), fromB.get(), Events))                   \
            return false;                                                                          \
    }

template <class Root>
class TCompareSettings : public Root
{
    TAMZO_SETTINGS_LAYER_FLAGS(TCompareSettings, ICompareSettings, TAMZO_FLAGS_Compare)

public:
    ~TCompareSettings() override { TAMZO_COMPARE_KINDS(TAMZO_COMPARE_REFERENCE_RELEASE) }

    TAMZO_COMPARE_KINDS(TAMZO_COMPARE_REFERENCE_ACCESSORS)

    // Empties the 40 settings objects (through their setters) and sets the
    // kind flags to their defaults.
    void Initialise() override
    {
        TAMZO_COMPARE_KINDS(TAMZO_COMPARE_REFERENCE_EMPTY)
        settings::initialiseFlags(*this, ownFlags());
    }

    // The kind flags only; settings objects are not reachable by identifier.
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        return settings::lookupFlag(*this, ownFlags(), ID);
    }

    bool MergeSettings(ICompareSettings *SettingsA, ICompareSettings *SettingsB, IEvents *Events) override
    {
        if (!settings::mergeFlags<settings::Query::AsPassed>(*this, ownFlags(), SettingsA, SettingsB, Events,
                                                             "TCompareSettings"))
            return false;
        try {
            TAMZO_COMPARE_KINDS(TAMZO_COMPARE_REFERENCE_MERGE)
        } catch (...) {
            settings::reportMergeFailure(Events, "TCompareSettings", com::currentExceptionMessage());
            return false;
        }
        return true;
    }

protected:
    TAMZO_COMPARE_KINDS(TAMZO_COMPARE_REFERENCE_FIELD)
};

#define TAMZO_SQLCOMPARE_REFERENCE_FIELD(Kind) com::ComPtr<ISQL##Kind##Settings> F##Kind##Settings;
#define TAMZO_SQLCOMPARE_REFERENCE_GETTER(Kind)                                                    \
    com::ComPtr<ISQL##Kind##Settings> Get##Kind##Settings() override { return F##Kind##Settings; }

class TSQLCompareSettings : public TCompareSettings<com::ComObject<ISQLCompareSettings>>
{
    using Inherited = TCompareSettings<com::ComObject<ISQLCompareSettings>>;
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLCompareSettings, ISQLCompareSettings, TAMZO_FLAGS_SQLCompare)

public:
    ~TSQLCompareSettings() override;

    TAMZO_SQLCOMPARE_KINDS(TAMZO_SQLCOMPARE_REFERENCE_GETTER)

    // Defaults, then a new initialised object of every kind. Raises
    // com::ComError when a settings class cannot be created; the objects
    // made before then stay, the rest are empty.
    void Initialise() override;
    com::WordBool GetColumnBoolValue(const QString &ID) override;
    bool MergeSettings(ICompareSettings *SettingsA, ICompareSettings *SettingsB, IEvents *Events) override;

protected:
    TAMZO_SQLCOMPARE_KINDS(TAMZO_SQLCOMPARE_REFERENCE_FIELD)
};

} // namespace tamzo
