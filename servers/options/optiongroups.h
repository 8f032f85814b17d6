#pragma once
// The eight option groups of the options server. Each class gets its
// options from its table in optiontables.h; what is written here is the
// behaviour of its own.
//
// A new group holds every option zero or empty; the options object calls
// LoadDefaults right after creating it. Setters store what is put.
// CopyOptions reads the source through its accessors in table order and
// answers false when the source fails (what was copied stays).

#include "ioptions.h"
#include "optionsupport.h"

#include "events/ievents.h"
#include "shared/ishared.h"

#include "com/unknown.h"

#include <QStringList>

#include <span>

namespace tamzo::options {

// The rows of each group's table, bound to the group's interface.
std::span<const OptionRow<IObjectFilters>> objectFilterRows();
std::span<const OptionRow<IViewFilters>> viewFilterRows();
std::span<const OptionRow<ITableCompareOptions>> tableCompareRows();
std::span<const OptionRow<IDefinitionCompareOptions>> definitionCompareRows();
std::span<const OptionRow<IDataCompareOptions>> dataCompareRows();
std::span<const OptionRow<IOwnerOptions>> ownerRows();
std::span<const OptionRow<IGeneralOptions>> generalRows();
std::span<const OptionRow<IReportFilters>> reportFilterRows();

// Runs a copy; false when it raises.
template <class F>
bool guardedCopy(F &&copy)
{
    try {
        copy();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

class TObjectFilters final : public com::ComObject<IObjectFilters>
{
    TAMZO_OPTION_GROUP_BODY(IObjectFilters, TAMZO_OBJECTFILTERS_OPTIONS)

public:
    // Empties the list (other holders keep an empty list) and releases it.
    ~TObjectFilters() override;

    bool LoadDefaults() override;
    bool CopyOptions(IObjectFilters *Source) override;
    com::ComPtr<ISchemaSelectionList> SchemaSelectionList() override { return m_list; }
    bool Initialise(IEvents *Events) override;
    bool LoadSchemaSelectionList(const QString &SchemaFile) override;
    bool LoadSchemaSelectionListFromReg(const QString &Directory) override;
    bool SaveSchemaSelectionListToReg(const QString &Directory) override;

private:
    com::ComPtr<IEvents> m_events;           // receives the schema list file's reports
    QString m_filename;                      // the schema list file last loaded ("" none)
    com::ComPtr<ISchemaSelectionList> m_list; // owned; null before Initialise
};

class TViewFilters final : public com::ComObject<IViewFilters>
{
    TAMZO_OPTION_GROUP_BODY(IViewFilters, TAMZO_VIEWFILTERS_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(IViewFilters *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
};

class TTableCompareOptions final : public com::ComObject<ITableCompareOptions>
{
    TAMZO_OPTION_GROUP_BODY(ITableCompareOptions, TAMZO_TABLECOMPARE_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(ITableCompareOptions *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
};

class TDefinitionCompareOptions final : public com::ComObject<IDefinitionCompareOptions>
{
    TAMZO_OPTION_GROUP_BODY(IDefinitionCompareOptions, TAMZO_DEFINITIONCOMPARE_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(IDefinitionCompareOptions *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
    bool InitScriptHeader() override
    {
        SetScriptHeader(defaultScriptHeader());
        return true;
    }
};

class TDataCompareOptions final : public com::ComObject<IDataCompareOptions>
{
    TAMZO_OPTION_GROUP_BODY(IDataCompareOptions, TAMZO_DATACOMPARE_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(IDataCompareOptions *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
    bool InitDataScriptHeader() override
    {
        SetDataScriptHeader(defaultDataScriptHeader());
        return true;
    }
};

class TOwnerOptionsBase : public com::ComObject<IOwnerOptions>
{
    TAMZO_OPTION_GROUP_BODY(IOwnerOptions, TAMZO_OWNER_OPTIONS)
};

// OwnerMapping is kept as the comma text of its pairs in the written form,
// so that get answers the text that put would leave unchanged.
class TOwnerOptions final : public TOwnerOptionsBase
{
public:
    // A text other than the current one (compared exactly, letter case
    // counting) replaces the pairs and sets MappingChanged.
    void SetOwnerMapping(QString Value) override;

    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    // The copy ends with the source's MappingChanged, whatever the mapping
    // did to it.
    bool CopyOptions(IOwnerOptions *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
};

class TGeneralOptions final : public com::ComObject<IGeneralOptions>
{
    TAMZO_OPTION_GROUP_BODY(IGeneralOptions, TAMZO_GENERAL_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(IGeneralOptions *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
};

class TReportFilters final : public com::ComObject<IReportFilters>
{
    TAMZO_OPTION_GROUP_BODY(IReportFilters, TAMZO_REPORTFILTERS_OPTIONS)

public:
    bool LoadDefaults() override
    {
        loadOwnDefaults();
        return true;
    }
    bool CopyOptions(IReportFilters *Source) override
    {
        return Source && guardedCopy([&] { copyOptionsFrom(Source); });
    }
};

} // namespace tamzo::options
