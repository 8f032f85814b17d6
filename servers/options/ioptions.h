#pragma once
// Interfaces of the comparison options server (CompareOptions): the options
// object IOptions and its eight option groups.
//
// Every option of a group is a property with the pair Name()/SetName(Value),
// generated from the group's table in optiontables.h (which also gives each
// option's defaults and registry value). Setters store the value as put: a
// Flag put as 1 reads back 1; a Byte keeps the low 8 bits.
//
// Acting operations answer their success flag (true = success). An option
// is also read through the options object by its identifier, the property
// name in lower case (GetColumnValue and its three siblings).
//
// Threading: apartment model; an object is used on the thread that made it.

#include "optiontables.h"

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tamzo {

struct IEvents;
struct ISchemaSelectionList;

#define TAMZO_OPTION_TYPE_Flag ::tamzo::com::WordBool
#define TAMZO_OPTION_TYPE_Int int
#define TAMZO_OPTION_TYPE_Byte int
#define TAMZO_OPTION_TYPE_Text QString
#define TAMZO_OPTION_TYPE_Date QDateTime
// The interface type of an option of the given Type column.
#define TAMZO_OPTION_TYPE(Type) TAMZO_OPTION_TYPE_##Type

#define TAMZO_OPTION_PURE_ACCESSORS(Name, Type, ...)                                               \
    virtual TAMZO_OPTION_TYPE(Type) Name() = 0;                                                    \
    virtual void Set##Name(TAMZO_OPTION_TYPE(Type) Value) = 0;

// Which object kinds are loaded and compared; owns the schema selection list.
struct IObjectFilters : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IObjectFilters, com::IDispatch)

    TAMZO_OBJECTFILTERS_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    // Every flag true (-1); the schema selection list emptied and, when a
    // schema list file was loaded before, loaded again from that file.
    // False before Initialise (no list).
    virtual bool LoadDefaults() = 0;
    // Every flag from Source; the list then holds copies of Source's items
    // (in Source's order) instead of its own.
    virtual bool CopyOptions(IObjectFilters *Source) = 0;
    // The group's own list (not a copy); null before Initialise.
    virtual com::ComPtr<ISchemaSelectionList> SchemaSelectionList() = 0;
    // Keeps the events object (used for the schema list file's error
    // reports), forgets the remembered file and starts a new empty list.
    // False when the list cannot be created.
    virtual bool Initialise(IEvents *Events) = 0;
    // Replaces the list by the schemas of a schema list file ("users.xml").
    // True when the file was read; a missing file is no error but answers
    // false; a file that cannot be read is reported to the events object.
    virtual bool LoadSchemaSelectionList(const QString &SchemaFile) = 0;
    // Merges the selections stored under Directory + "\SchemaSelectionList"
    // (HKEY_CURRENT_USER): a value whose name equals an item's name
    // (ignoring case) sets its selection, any other value adds an item.
    virtual bool LoadSchemaSelectionListFromReg(const QString &Directory) = 0;
    // Writes one 0/1 value per item under Directory +
    // "\SchemaSelectionList"; an empty list removes that key.
    virtual bool SaveSchemaSelectionListToReg(const QString &Directory) = 0;

protected:
    ~IObjectFilters() = default;
};

// Which entries the comparison result views show.
struct IViewFilters : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IViewFilters, com::IDispatch)

    TAMZO_VIEWFILTERS_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IViewFilters *Source) = 0;

protected:
    ~IViewFilters() = default;
};

// What the structure comparison of tables disregards.
struct ITableCompareOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ITableCompareOptions, com::IDispatch)

    TAMZO_TABLECOMPARE_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(ITableCompareOptions *Source) = 0;

protected:
    ~ITableCompareOptions() = default;
};

// What the comparison of definition texts disregards, and how structure
// scripts are written.
struct IDefinitionCompareOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDefinitionCompareOptions, com::IDispatch)

    TAMZO_DEFINITIONCOMPARE_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IDefinitionCompareOptions *Source) = 0;
    // ScriptHeader := the default template; nothing else changes.
    virtual bool InitScriptHeader() = 0;

protected:
    ~IDefinitionCompareOptions() = default;
};

// How table data is compared and data scripts are written.
struct IDataCompareOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataCompareOptions, com::IDispatch)

    TAMZO_DATACOMPARE_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IDataCompareOptions *Source) = 0;
    // DataScriptHeader := the default template; nothing else changes.
    virtual bool InitDataScriptHeader() = 0;

protected:
    ~IDataCompareOptions() = default;
};

// Whether owners are compared, and the owner mapping. OwnerMapping is the
// comma text of the pairs, each pair itself the comma text of two owner
// names (first database, second database); names keep their letter case.
// Putting a text other than the current one (compared exactly) replaces the
// pairs and sets MappingChanged.
struct IOwnerOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IOwnerOptions, com::IDispatch)

    TAMZO_OWNER_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IOwnerOptions *Source) = 0;

protected:
    ~IOwnerOptions() = default;
};

// Settings not tied to one kind of comparison: folders, time-outs, export
// format, update check, message flags.
struct IGeneralOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IGeneralOptions, com::IDispatch)

    TAMZO_GENERAL_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IGeneralOptions *Source) = 0;

protected:
    ~IGeneralOptions() = default;
};

// What the printed and HTML reports contain.
struct IReportFilters : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IReportFilters, com::IDispatch)

    TAMZO_REPORTFILTERS_OPTIONS(TAMZO_OPTION_PURE_ACCESSORS)

    virtual bool LoadDefaults() = 0;
    virtual bool CopyOptions(IReportFilters *Source) = 0;

protected:
    ~IReportFilters() = default;
};

// The options object: owns the eight groups, answers lookups by identifier,
// and loads and saves the options in the registry.
//
// Call Initialise first. Before it the group properties answer null, the
// acting operations answer false and the lookups raise com::ComError.
struct IOptions : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IOptions, com::IDispatch)

    // Lookup by identifier (the property name in lower case; ID is
    // lower-cased first, blanks kept). An identifier that a form does not
    // answer gives "", 0, false or an invalid (Null) QVariant.
    // Text form: flags "-1"/"0", numbers in decimal, texts as they are,
    // the date as the locale's short date and long time (no time at
    // midnight).
    virtual QString GetColumnValue(const QString &ID) = 0;
    virtual int GetColumnIntValue(const QString &ID) = 0;
    virtual com::WordBool GetColumnBoolValue(const QString &ID) = 0;
    // Flags as bool, numbers as int ("sortcolsby" as its decimal text),
    // texts as QString, the date as QDateTime.
    virtual QVariant GetColumnVariantValue(const QString &ID) = 0;

    // Reads every stored option from HKEY_CURRENT_USER\Directory (the
    // report filters from its subkey "\ReportFilters"), writing the
    // registry default of each missing value first. SchemaList names a
    // schema list file to load into the object filters; when empty their
    // schema selection list is emptied.
    virtual bool LoadOptions(const QString &Directory, const QString &SchemaList) = 0;
    // Writes every stored option under HKEY_CURRENT_USER\Directory.
    virtual bool SaveOptions(const QString &Directory) = 0;

    virtual com::ComPtr<IObjectFilters> ObjectFilters() = 0;
    virtual com::ComPtr<IViewFilters> ViewFilters() = 0;
    virtual com::ComPtr<ITableCompareOptions> TableCompareOptions() = 0;
    virtual com::ComPtr<IDefinitionCompareOptions> DefinitionCompareOptions() = 0;
    virtual com::ComPtr<IDataCompareOptions> DataCompareOptions() = 0;
    virtual com::ComPtr<IOwnerOptions> OwnerOptions() = 0;
    virtual com::ComPtr<IGeneralOptions> GeneralOptions() = 0;
    virtual com::ComPtr<IReportFilters> ReportFilters() = 0;

    // Every group to its own defaults; ComparingUDTs false.
    virtual bool LoadDefaults() = 0;
    // The user's documents folder without a trailing separator; "" when
    // there is none.
    virtual QString GetMyDocumentsFolder() = 0;
    // The field delimiter of report data files, from the text driver's
    // format setting, kept in this system's own store only (value "Format"
    // of HKEY_LOCAL_MACHINE\Software\Microsoft\Jet\4.0\Engines\Text;
    // nothing writes it by default, so the answer is normally ","). Format
    // answers the setting found, trimmed: "" or "CSVDelimited" give ",",
    // "TABDelimited" a tab, "FixedLength" "," (the setting then reads
    // "CSVDelimited" until ResetDelimChar), any other text of 12 or more
    // characters its 11th character (the "Delimited(x)" form), a shorter
    // one ",".
    virtual bool GetDelimChar(QString &DelimChar, QString &Format) = 0;
    // Writes "FixedLength" back when Format is "FixedLength"; any other
    // Format does nothing.
    virtual bool ResetDelimChar(const QString &Format) = 0;
    // Copies every group from NewOptions (the groups themselves stay);
    // ComparingUDTs becomes false.
    virtual bool CopyOptions(IOptions *NewOptions) = 0;
    // The folder for snapshot files: SaveDirectory with a trailing
    // separator, or the documents folder (without one) when it is empty.
    virtual QString GetSnapDocLocation() = 0;
    // Creates the eight groups (a second call replaces them) and loads
    // their own defaults; only the object filters keep Events.
    virtual bool Initialise(IEvents *Events) = 0;
    // A transient flag, never stored; LoadDefaults and CopyOptions clear it.
    virtual com::WordBool ComparingUDTs() = 0;
    virtual void SetComparingUDTs(com::WordBool Value) = 0;

protected:
    ~IOptions() = default;
};

} // namespace tamzo
