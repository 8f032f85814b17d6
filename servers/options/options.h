#pragma once
// The options object (class Options): owns the eight option groups, answers
// option lookups by identifier, and loads and saves the options in the
// registry.

#include "ioptions.h"
#include "optionsupport.h"

#include "com/server.h"
#include "com/unknown.h"

#include <span>

namespace tamzo::options {

class TOptions final : public com::ComObject<IOptions>
{
public:
    QString GetColumnValue(const QString &ID) override;
    int GetColumnIntValue(const QString &ID) override;
    com::WordBool GetColumnBoolValue(const QString &ID) override;
    QVariant GetColumnVariantValue(const QString &ID) override;

    // Every stored value is read on its own: one that is missing, or
    // unreadable as its option, gets its registry default written in its
    // place, and the rest of the load goes on.
    bool LoadOptions(const QString &Directory, const QString &SchemaList) override;
    // A failure while writing ends the writing of that key; answers true.
    bool SaveOptions(const QString &Directory) override;

    com::ComPtr<IObjectFilters> ObjectFilters() override { return m_objectFilters; }
    com::ComPtr<IViewFilters> ViewFilters() override { return m_viewFilters; }
    com::ComPtr<ITableCompareOptions> TableCompareOptions() override { return m_tableCompareOptions; }
    com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions() override
    {
        return m_definitionCompareOptions;
    }
    com::ComPtr<IDataCompareOptions> DataCompareOptions() override { return m_dataCompareOptions; }
    com::ComPtr<IOwnerOptions> OwnerOptions() override { return m_ownerOptions; }
    com::ComPtr<IGeneralOptions> GeneralOptions() override { return m_generalOptions; }
    com::ComPtr<IReportFilters> ReportFilters() override { return m_reportFilters; }

    bool LoadDefaults() override;
    QString GetMyDocumentsFolder() override;
    bool GetDelimChar(QString &DelimChar, QString &Format) override;
    bool ResetDelimChar(const QString &Format) override;
    bool CopyOptions(IOptions *NewOptions) override;
    QString GetSnapDocLocation() override;
    bool Initialise(IEvents *Events) override;
    com::WordBool ComparingUDTs() override { return m_comparingUDTs; }
    void SetComparingUDTs(com::WordBool Value) override { m_comparingUDTs = Value; }

private:
    // The group rows that answer an identifier, or null.
    struct Lookup;
    const Lookup *find(const QString &ID) const;
    // The value of a looked-up option; raises com::ComError before
    // Initialise.
    QVariant read(const Lookup &option);
    bool initialised() const;

    com::ComPtr<IObjectFilters> m_objectFilters;
    com::ComPtr<IViewFilters> m_viewFilters;
    com::ComPtr<ITableCompareOptions> m_tableCompareOptions;
    com::ComPtr<IDefinitionCompareOptions> m_definitionCompareOptions;
    com::ComPtr<IDataCompareOptions> m_dataCompareOptions;
    com::ComPtr<IOwnerOptions> m_ownerOptions;
    com::ComPtr<IGeneralOptions> m_generalOptions;
    com::ComPtr<IReportFilters> m_reportFilters;
    com::WordBool m_comparingUDTs = com::WordFalse;
};

// The nine classes of the server, for its exported entries and for
// registration in process.
std::span<const com::ServerClass> optionsClasses();

} // namespace tamzo::options
