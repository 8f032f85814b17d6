/*
 * Lets a test break single steps of an options copy while the rest works on real values.
 * FaultyOptions hands out groups inside wrapper classes, which two macros generate from the
 * options tables; a wrapper looks up the member's name in Faults and then passes the call on. The
 * wrappers share one constant copy of the faults, so these are fixed once the FaultyOptions is
 * built. Object filters, owner options and report filters are passed out unwrapped, so their
 * members cannot be made to fail.
 */
#pragma once
// An options object that fails where a test says: it wraps a real one and
// raises on the members named (a getter by its property name, a setter as
// "Set" + the name), or answers no group for the groups named (as an old
// options library or a broken object would).

#include "ioptions.h"

#include "com/errors.h"

#include <QSet>
#include <QString>

#include <memory>

namespace tamzo::shelltest {

// An aggregate, so a test can write Faults{{failing}, {missing}} in place. Names are compared
// exactly, and a misspelt one simply has no effect.
struct Faults
{
    QSet<QString> failing; // "SetIgnoreDataCompression", "ADODriverID", ...
    QSet<QString> missing; // "ObjectFilters", "GeneralOptions", ...

    void check(const char *member) const
    {
        // The message starts with the member's name, which is how the tests tell from a report
        // which step failed.
        if (failing.contains(QLatin1String(member)))
            throw com::ComError(com::E_NotImpl, QLatin1String(member) + QStringLiteral(" is not supported"));
    }
};

// #Name turns the member into text, so a read is checked as ADODriverID and a write as
// SetADODriverID, and a test can fail one without the other. The check comes before the inner
// call, so a failing setter leaves the real value as it was. The variadic tail swallows further
// columns of a table row.
#define TAMZO_FAULTY_ACCESSORS(Name, Type, ...)                                                        \
    TAMZO_OPTION_TYPE(Type) Name() override                                                            \
    {                                                                                                  \
        m_faults->check(#Name);                                                                        \
        return m_inner->Name();                                                                        \
    }                                                                                                  \
    void Set##Name(TAMZO_OPTION_TYPE(Type) Value) override                                             \
    {                                                                                                  \
        m_faults->check("Set" #Name);                                                                  \
        m_inner->Set##Name(Value);                                                                     \
    }

// Table is called with the accessor macro and writes one getter and setter for each of its rows,
// so a new row needs no change here. Extra takes members that just some interfaces have.
// LoadDefaults and CopyOptions act on the inner group directly, so they set values without meeting
// a failing setter of this wrapper.
#define TAMZO_FAULTY_GROUP(Class, Interface, Table, Extra)                                             \
    class Class final : public com::ComObject<Interface>                                               \
    {                                                                                                  \
    public:                                                                                            \
        Class(com::ComPtr<Interface> inner, std::shared_ptr<const Faults> faults)                     \
            : m_inner(std::move(inner)), m_faults(std::move(faults))                                   \
        {                                                                                              \
        }                                                                                              \
        Table(TAMZO_FAULTY_ACCESSORS)                                                                  \
        bool LoadDefaults() override { return m_inner->LoadDefaults(); }                               \
        bool CopyOptions(Interface *Source) override { return m_inner->CopyOptions(Source); }          \
        Extra                                                                                          \
    private:                                                                                           \
        com::ComPtr<Interface> m_inner;                                                                \
        std::shared_ptr<const Faults> m_faults;                                                        \
    };

// The empty argument after the last comma is Extra: this interface needs no further members.
TAMZO_FAULTY_GROUP(FaultyViewFilters, IViewFilters, TAMZO_VIEWFILTERS_OPTIONS, )
TAMZO_FAULTY_GROUP(FaultyTableOptions, ITableCompareOptions, TAMZO_TABLECOMPARE_OPTIONS, )
TAMZO_FAULTY_GROUP(FaultyDefinitionOptions, IDefinitionCompareOptions, TAMZO_DEFINITIONCOMPARE_OPTIONS,
                   bool InitScriptHeader() override { return m_inner->InitScriptHeader(); })
TAMZO_FAULTY_GROUP(FaultyDataOptions, IDataCompareOptions, TAMZO_DATACOMPARE_OPTIONS,
                   bool InitDataScriptHeader() override { return m_inner->InitDataScriptHeader(); })
TAMZO_FAULTY_GROUP(FaultyGeneralOptions, IGeneralOptions, TAMZO_GENERAL_OPTIONS, )

#undef TAMZO_FAULTY_GROUP
#undef TAMZO_FAULTY_ACCESSORS

class FaultyOptions final : public com::ComObject<IOptions>
{
public:
    // The faults move into one shared constant object. A wrapper holds its own reference to it, so
    // it keeps working after this object has been released.
    FaultyOptions(com::ComPtr<IOptions> inner, Faults faults)
        : m_inner(std::move(inner)), m_faults(std::make_shared<const Faults>(std::move(faults)))
    {
    }

    // Lookups by ID go straight to the real object, so a test can still read a value whose named
    // getter or setter is made to fail.
    QString GetColumnValue(const QString &ID) override { return m_inner->GetColumnValue(ID); }
    int GetColumnIntValue(const QString &ID) override { return m_inner->GetColumnIntValue(ID); }
    com::WordBool GetColumnBoolValue(const QString &ID) override { return m_inner->GetColumnBoolValue(ID); }
    QVariant GetColumnVariantValue(const QString &ID) override { return m_inner->GetColumnVariantValue(ID); }
    bool LoadOptions(const QString &Directory, const QString &SchemaList) override
    {
        return m_inner->LoadOptions(Directory, SchemaList);
    }
    bool SaveOptions(const QString &Directory) override
    {
        // Of the members this class implements itself, just this one can be named in failing; the
        // groups are governed by missing, and the remaining calls are passed on unchecked.
        m_faults->check("SaveOptions");
        return m_inner->SaveOptions(Directory);
    }

    com::ComPtr<IObjectFilters> ObjectFilters() override
    {
        return present("ObjectFilters") ? m_inner->ObjectFilters() : nullptr;
    }
    com::ComPtr<IViewFilters> ViewFilters() override
    {
        return wrap<FaultyViewFilters>("ViewFilters", m_inner->ViewFilters());
    }
    com::ComPtr<ITableCompareOptions> TableCompareOptions() override
    {
        return wrap<FaultyTableOptions>("TableCompareOptions", m_inner->TableCompareOptions());
    }
    com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions() override
    {
        return wrap<FaultyDefinitionOptions>("DefinitionCompareOptions", m_inner->DefinitionCompareOptions());
    }
    com::ComPtr<IDataCompareOptions> DataCompareOptions() override
    {
        return wrap<FaultyDataOptions>("DataCompareOptions", m_inner->DataCompareOptions());
    }
    com::ComPtr<IOwnerOptions> OwnerOptions() override
    {
        return present("OwnerOptions") ? m_inner->OwnerOptions() : nullptr;
    }
    com::ComPtr<IGeneralOptions> GeneralOptions() override
    {
        return wrap<FaultyGeneralOptions>("GeneralOptions", m_inner->GeneralOptions());
    }
    // Naming this group in missing has no effect, as present is not asked.
    com::ComPtr<IReportFilters> ReportFilters() override { return m_inner->ReportFilters(); }

    bool LoadDefaults() override { return m_inner->LoadDefaults(); }
    QString GetMyDocumentsFolder() override { return m_inner->GetMyDocumentsFolder(); }
    bool GetDelimChar(QString &DelimChar, QString &Format) override { return m_inner->GetDelimChar(DelimChar, Format); }
    bool ResetDelimChar(const QString &Format) override { return m_inner->ResetDelimChar(Format); }
    bool CopyOptions(IOptions *NewOptions) override { return m_inner->CopyOptions(NewOptions); }
    QString GetSnapDocLocation() override { return m_inner->GetSnapDocLocation(); }
    bool Initialise(IEvents *Events) override { return m_inner->Initialise(Events); }
    com::WordBool ComparingUDTs() override { return m_inner->ComparingUDTs(); }
    void SetComparingUDTs(com::WordBool Value) override { m_inner->SetComparingUDTs(Value); }

private:
    bool present(const char *group) const { return !m_faults->missing.contains(QLatin1String(group)); }

    // Wrapper is named by the caller and Group is deduced from the pointer, so the result has the
    // interface type that the overriding method returns.
    template <class Wrapper, class Group>
    com::ComPtr<Group> wrap(const char *group, com::ComPtr<Group> inner)
    {
        if (!present(group))
            return nullptr;
        // Each call builds a new wrapper, so two calls give different pointers. The values are not
        // lost by that, as the wrapper stores none and works on the inner group.
        return com::ComPtr<Group>(static_cast<Group *>(new Wrapper(std::move(inner), m_faults)));
    }

    com::ComPtr<IOptions> m_inner;
    std::shared_ptr<const Faults> m_faults;
};

} // namespace tamzo::shelltest
