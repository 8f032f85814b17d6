#pragma once
// Interfaces of the structure comparison engine (libraries BaseSchemaDiff
// and SQLServerSchemaDiff): the per-kind comparison tree, declared from the
// component catalogue so that asking a comparison item for an interface
// follows the same paths as the catalogue's parents.
//
// Each interface also derives from diff::Members<its tag>, empty unless
// specialised below: that is where an interface gets the members its
// callers use, while the tree itself stays generated from the catalogue.

#include "catalogue/catalogue.h"
#include "com/unknown.h"
#include "shared/ishared.h"

#include <QString>

namespace tamzo {

using com::IDispatch;

struct IEvents;
struct IOptions;
struct ICompareSettings;
struct ISchema;
struct IConverter;

namespace diff {
template <class Tag>
struct Members
{
};

// The comparison engine. Initialise, then Compare; afterwards one
// comparison list per object kind holds every pair of that kind (identical
// ones too), ordered by owner, then name. Acting members answer their
// success flag (true = success) and report failures to the events object.
// Counting members walk the top-level lists; a trigger pair, held by the
// Triggers list and by its table's or view's list, counts once.
struct ISchemaCompareTag;
template <>
struct Members<ISchemaCompareTag>
{
    // Asks a running comparison to stop: Compare then empties the result
    // and answers false.
    virtual void CancelCompare() = 0;

    // In this order: the events object, the options object, the merged
    // comparison settings, the two schemas and the two sides' converters
    // (null converters compare the objects as loaded).
    virtual void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *SchemaA,
                            ISchema *SchemaB, IConverter *ConverterA, IConverter *ConverterB) = 0;
    // Pairs the two schemas kind by kind; false (and nothing compared) when
    // something is missing, on a failure or when cancelled.
    virtual bool Compare(bool Debug) = 0;
    // Drops every pair and list (their references to each other and to the
    // schema objects); called before release and before a new run.
    virtual bool ClearComparison() = 0;

    // The database's extended properties: their pairs, a TObjectStatus of
    // the whole (0 when every pair is identical, else 3) and its action.
    virtual com::ComPtr<IComparisonList> DatabaseProperties() = 0;
    virtual int DatabaseStatus() = 0;
    virtual int DatabaseFixStatus() = 0;
    // Sets the action of the database properties (0 to 7; other values
    // are refused); their pairs follow its direction.
    virtual bool SetDatabaseFixStatus(int Value) = 0;

    // The comparison list of each kind (empty when the kind is not
    // compared).
    virtual com::ComPtr<IComparisonList> Tables() = 0;
    virtual com::ComPtr<IComparisonList> Views() = 0;
    virtual com::ComPtr<IComparisonList> Procedures() = 0;
    virtual com::ComPtr<IComparisonList> Triggers() = 0;
    virtual com::ComPtr<IComparisonList> Functions() = 0;
    virtual com::ComPtr<IComparisonList> Defaults() = 0;
    virtual com::ComPtr<IComparisonList> Rules() = 0;
    virtual com::ComPtr<IComparisonList> UDTs() = 0;
    virtual com::ComPtr<IComparisonList> Users() = 0;
    virtual com::ComPtr<IComparisonList> Roles() = 0;
    virtual com::ComPtr<IComparisonList> Catalogs() = 0;
    virtual com::ComPtr<IComparisonList> Diagrams() = 0;
    virtual com::ComPtr<IComparisonList> Synonyms() = 0;
    virtual com::ComPtr<IComparisonList> DDLTriggers() = 0;
    virtual com::ComPtr<IComparisonList> Assemblies() = 0;
    virtual com::ComPtr<IComparisonList> XMLSchemaCollections() = 0;
    virtual com::ComPtr<IComparisonList> MessageTypes() = 0;
    virtual com::ComPtr<IComparisonList> Contracts() = 0;
    virtual com::ComPtr<IComparisonList> Queues() = 0;
    virtual com::ComPtr<IComparisonList> Services() = 0;
    virtual com::ComPtr<IComparisonList> Routes() = 0;
    virtual com::ComPtr<IComparisonList> RemoteServiceBindings() = 0;
    virtual com::ComPtr<IComparisonList> Schemas() = 0;
    virtual com::ComPtr<IComparisonList> PartitionFunctions() = 0;
    virtual com::ComPtr<IComparisonList> PartitionSchemes() = 0;
    virtual com::ComPtr<IComparisonList> Certificates() = 0;
    virtual com::ComPtr<IComparisonList> AsymmetricKeys() = 0;
    virtual com::ComPtr<IComparisonList> SymmetricKeys() = 0;
    virtual com::ComPtr<IComparisonList> EventNotifications() = 0;
    // The list of a kind by its TObjectType ordinal (low seven bits); null
    // for the database (10), for 30 and 31 and for ordinals above 34.
    virtual com::ComPtr<IComparisonList> CompareList(int Kind) = 0;
    // The number of pairs in CompareList(Kind); 0 without a list.
    virtual int ItemCount(int Kind) = 0;

    // Every pair that differs gets the action that makes database A like
    // database B (MakeAEqualB) or B like A; identical pairs and pairs whose
    // columns differ only in order keep theirs.
    virtual bool MakeAEqualB() = 0;
    virtual bool MakeBEqualA() = 0;
    // Every pair with an action is ignored (fxIgnore).
    virtual bool ClearSelection() = 0;
    // The pairs with an action whose status is osModified, osDeleted (only
    // in A) or osAdded (only in B) are ignored.
    virtual bool IgnoreModified() = 0;
    virtual bool IgnoreMissing() = 0;
    virtual bool IgnoreAdded() = 0;
    // The pairs named Name ("owner.name" or "name", either side, letter
    // case ignored): with Update, the action of Direction ("a": A like B,
    // anything else B like A), else ignored. False when nothing matches.
    virtual bool SelectItem(const QString &Name, bool Update, const QString &Direction) = 0;

    // Pairs whose action changes database A (create, drop or update on A)
    // and database B.
    virtual bool UpdateCounts(int &CountA, int &CountB) = 0;
    // Both together.
    virtual int UpdateCount() = 0;
    // The pairs of List that differ (osAdded, osDeleted, osModified).
    virtual int DifferenceCount(IComparisonList *List) = 0;
    // Four counts of List as decimal texts: identical (column order aside),
    // only in B (missing from A), only in A (missing from B), modified;
    // all four empty for an empty list.
    virtual bool GetStatusCounts(IComparisonList *List, QString &Identical, QString &MissingFromA,
                                 QString &MissingFromB, QString &Modified) = 0;

    // Other names the callers use for the members above.
    int PropertiesStatus() { return DatabaseStatus(); }
    int DatabasePropertiesStatus() { return DatabaseStatus(); }
    int PropertiesFixStatus() { return DatabaseFixStatus(); }
    int DatabasePropertiesFixStatus() { return DatabaseFixStatus(); }
    com::ComPtr<IComparisonList> Properties();
    bool Clear() { return ClearComparison(); }
    bool ModifiedCounts(int &CountA, int &CountB) { return UpdateCounts(CountA, CountB); }
    bool GetCounts(IComparisonList *List, QString &Identical, QString &MissingFromA, QString &MissingFromB,
                   QString &Modified)
    {
        return GetStatusCounts(List, Identical, MissingFromA, MissingFromB, Modified);
    }

protected:
    ~Members() = default;
};

struct ISQLSchemaCompareTag;
template <>
struct Members<ISQLSchemaCompareTag>
{
    virtual com::ComPtr<IComparisonList> Stoplists() = 0;
    virtual com::ComPtr<IComparisonList> PlanGuides() = 0;
    virtual com::ComPtr<IComparisonList> BrokerPriorities() = 0;

protected:
    ~Members() = default;
};

// One compared pair.
struct IBaseCompareTag;
template <>
struct Members<IBaseCompareTag>
{
    // A TObjectStatus: osSame, osAdded (only in B), osDeleted (only in A),
    // osModified, osColOrderDiffers.
    virtual int Status() = 0;
    // The loaded objects of database A and B; null on the side that lacks
    // the object.
    virtual com::ComPtr<com::IDispatch> LeftItem() = 0;
    virtual com::ComPtr<com::IDispatch> RightItem() = 0;
    // The action, a TFixStatus (0 to 7).
    virtual int FixStatus() = 0;
    // Sets the action; false for a value outside 0 to 7. The pair's own
    // parts (columns, indexes ... of a table) take the same direction.
    virtual bool SetFixStatus(int Value) = 0;
    // Non-zero when the two objects differ in their own values (their
    // parts aside).
    virtual int Difference() = 0;
    // "Status" and "FixStatus" as decimal text, "Name" and "Owner" of the
    // left object (the right one when there is no left one); "" otherwise.
    virtual QString GetValue(const QString &Name) = 0;

    int ObjectStatus() { return Status(); }
    QString GetText(const QString &Name) { return GetValue(Name); }

protected:
    ~Members() = default;
};

struct ICompareTag;
template <>
struct Members<ICompareTag>
{
    // The pairs of the objects' extended properties.
    virtual com::ComPtr<IComparisonList> Properties() = 0;

    com::ComPtr<IComparisonList> PropertyCompares() { return Properties(); }

protected:
    ~Members() = default;
};

struct IComplexCompareTag;
template <>
struct Members<IComplexCompareTag>
{
    // The pairs of the objects' permissions.
    virtual com::ComPtr<IComparisonList> Permissions() = 0;

    com::ComPtr<IComparisonList> PermissionCompares() { return Permissions(); }

protected:
    ~Members() = default;
};

// A table pair. Each count member answers a section's pairs as identical
// (column order aside), only in A (Deleted), only in B (Added) and
// modified.
struct ITableCompareTag;
template <>
struct Members<ITableCompareTag>
{
    // Columns by name, and the same pairs by position (A's, then B's for
    // columns only in B).
    virtual com::ComPtr<IComparisonList> ColumnCompares() = 0;
    virtual com::ComPtr<IComparisonList> OrderedColumnCompares() = 0;
    virtual com::ComPtr<IComparisonList> IndexCompares() = 0;
    virtual com::ComPtr<IComparisonList> ConstraintCompares() = 0;
    virtual com::ComPtr<IComparisonList> ForeignKeyCompares() = 0;
    // The pairs of the table's triggers (the same objects as in the
    // engine's Triggers list).
    virtual com::ComPtr<IComparisonList> TriggerCompares() = 0;
    // The pair of the two full-text indexes (null when the table is not
    // compared on full-text indexes).
    virtual com::ComPtr<IFullTextIndexCompare> FullTextIndexCompare() = 0;
    virtual bool ColumnCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    // Primary keys (indexes of type itPrimary) and the other indexes.
    virtual bool PrimaryKeyCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    virtual bool ForeignKeyCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    virtual bool IndexCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    virtual bool ConstraintCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    virtual bool PropertyCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    virtual bool PermissionCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    // A full-text index counts where its table has one (a catalog named).
    virtual bool FullTextIndexCounts(int &Same, int &Deleted, int &Added, int &Modified) = 0;
    // Overrides the check of one foreign key or check constraint of side A
    // (IsLeft) or B, found by name: CheckMode 0 restores the compared
    // setting, -1 forces a checked (trusted), -2 a not checked key; written
    // to the object's ForceTrusted. False when there is no such key.
    virtual bool SetForeignKeyCheck(bool IsLeft, const QString &Name, int CheckMode) = 0;
    virtual bool SetConstraintCheck(bool IsLeft, const QString &Name, int CheckMode) = 0;

    com::ComPtr<IComparisonList> Columns() { return ColumnCompares(); }
    com::ComPtr<IComparisonList> SortedColumns() { return ColumnCompares(); }
    com::ComPtr<IComparisonList> ColumnsByPosition() { return OrderedColumnCompares(); }
    com::ComPtr<IComparisonList> Indexes() { return IndexCompares(); }
    com::ComPtr<IComparisonList> Constraints() { return ConstraintCompares(); }
    com::ComPtr<IComparisonList> ForeignKeys() { return ForeignKeyCompares(); }
    com::ComPtr<IComparisonList> Triggers() { return TriggerCompares(); }
    com::ComPtr<IFullTextIndexCompare> FullTextIndex();

protected:
    ~Members() = default;
};

struct ISQLTableCompareTag;
template <>
struct Members<ISQLTableCompareTag>
{
    // The pairs of the partitions' data compression.
    virtual com::ComPtr<IComparisonList> PartitionCompares() = 0;

protected:
    ~Members() = default;
};

// A column pair. Each check compares the texts without regard to letter
// case when IgnoreCase, and answers false only on a failure.
struct IColumnCompareTag;
template <>
struct Members<IColumnCompareTag>
{
    // Changed: the default (its value, name or owner) differs.
    virtual bool DefaultChanged(bool &Changed, bool IgnoreCase) = 0;
    // Changed: the column's definition (type, size, collation, nullability,
    // identity, computed text ...) differs.
    virtual bool DefinitionChanged(bool &Changed, bool IgnoreCase) = 0;

    // Flag: the column differs but its definition does not, so it needs no
    // ALTER COLUMN.
    bool ColumnCheck(bool &Flag, bool IgnoreCase);

protected:
    ~Members() = default;
};

struct IViewCompareTag;
template <>
struct Members<IViewCompareTag>
{
    virtual com::ComPtr<IComparisonList> TriggerCompares() = 0;
    virtual com::ComPtr<IComparisonList> IndexCompares() = 0;

    com::ComPtr<IComparisonList> Triggers() { return TriggerCompares(); }
    com::ComPtr<IComparisonList> Indexes() { return IndexCompares(); }

protected:
    ~Members() = default;
};

struct ISQLViewCompareTag;
template <>
struct Members<ISQLViewCompareTag>
{
    virtual com::ComPtr<IFullTextIndexCompare> FullTextIndexCompare() = 0;

    com::ComPtr<IFullTextIndexCompare> FullTextIndex();

protected:
    ~Members() = default;
};

struct ISQLStoredProcedureCompareTag;
template <>
struct Members<ISQLStoredProcedureCompareTag>
{
    // The pairs of the numbered procedures, by number; null when they are
    // not compared.
    virtual com::ComPtr<IComparisonList> NumberedProcedures() = 0;

protected:
    ~Members() = default;
};

struct ISQLUDTCompareTag;
template <>
struct Members<ISQLUDTCompareTag>
{
    // The pair of the two table types' tables; null for other types and
    // when the type settings do not compare the table ("Table").
    virtual com::ComPtr<ITableCompare> TableCompare() = 0;

protected:
    ~Members() = default;
};

struct IFullTextIndexCompareTag;
template <>
struct Members<IFullTextIndexCompareTag>
{
    virtual com::ComPtr<IComparisonList> ColumnCompares() = 0;

protected:
    ~Members() = default;
};

struct IAssemblyCompareTag;
template <>
struct Members<IAssemblyCompareTag>
{
    virtual com::ComPtr<IComparisonList> Files() = 0;

protected:
    ~Members() = default;
};

struct IContractCompareTag;
template <>
struct Members<IContractCompareTag>
{
    virtual com::ComPtr<IComparisonList> Messages() = 0;

protected:
    ~Members() = default;
};

struct ISQLStoplistCompareTag;
template <>
struct Members<ISQLStoplistCompareTag>
{
    virtual com::ComPtr<IComparisonList> Stopwords() = 0;

protected:
    ~Members() = default;
};
} // namespace diff

// Only the rows of the two comparison libraries become declarations;
// TAMZO_DIFF_SELECT_<Library>(...) keeps its argument for those two only.
#define TAMZO_DIFF_SELECT_Library(...)
#define TAMZO_DIFF_SELECT_TamzoEvents(...)
#define TAMZO_DIFF_SELECT_Shared(...)
#define TAMZO_DIFF_SELECT_CompareOptions(...)
#define TAMZO_DIFF_SELECT_BaseSchemaModel(...)
#define TAMZO_DIFF_SELECT_SQLServerSchemaModel(...)
#define TAMZO_DIFF_SELECT_BaseSchemaDiff(...) __VA_ARGS__
#define TAMZO_DIFF_SELECT_SQLServerSchemaDiff(...) __VA_ARGS__
#define TAMZO_DIFF_SELECT_BaseCompareRules(...)
#define TAMZO_DIFF_SELECT_MsSqlCompareRules(...)
#define TAMZO_DIFF_SELECT_LoadCore(...)
#define TAMZO_DIFF_SELECT_MsSql2005Load(...)
#define TAMZO_DIFF_SELECT_MsSqlLoad(...)
#define TAMZO_DIFF_SELECT_ScripterCore(...)
#define TAMZO_DIFF_SELECT_MsSql2008Scripter(...)
#define TAMZO_DIFF_SELECT_MsSqlScripter(...)
#define TAMZO_DIFF_SELECT_MsSql2005Scripter(...)
#define TAMZO_DIFF_SELECT_DisplayCore(...)
#define TAMZO_DIFF_SELECT_MsSql2008Display(...)
#define TAMZO_DIFF_SELECT_MsSql2005Display(...)
#define TAMZO_DIFF_SELECT_MsSqlDisplay(...)
#define TAMZO_DIFF_SELECT_ConverterCore(...)
#define TAMZO_DIFF_SELECT_MsSqlConverter(...)
#define TAMZO_DIFF_SELECT_MsSql2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2000To2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2000To2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2005To2000Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2005To2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008To2005Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008Converter(...)
#define TAMZO_DIFF_SELECT_MsSql2008To2000Converter(...)
#define TAMZO_DIFF_SELECT_RowComparison(...)
#define TAMZO_DIFF_SELECT_WarningsAdvisor(...)
#define TAMZO_DIFF_SELECT_DependencyCore(...)
#define TAMZO_DIFF_SELECT_MsSqlDependencyLoader(...)
#define TAMZO_DIFF_SELECT_MsSql2005DependencyLoader(...)
#define TAMZO_DIFF_SELECT_MsSql2008DependencyLoader(...)

#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G)                                                                  \
    TAMZO_DIFF_SELECT_##Lib(namespace diff { struct I##Tag; } struct I : P, diff::Members<diff::I##Tag> { \
        TAMZO_DECLARE_INTERFACE(I, P)                                                                  \
    protected:                                                                                         \
        ~I() = default;                                                                                \
    };)
#define TAMZO_DISPINTERFACE(Lib, I, G)
#define TAMZO_CLASS(Lib, C, D, G)
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G)
#include "catalogue/catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR

// Aliases that need the declarations above.
inline com::ComPtr<IComparisonList> diff::Members<diff::ISchemaCompareTag>::Properties()
{
    return DatabaseProperties();
}
inline com::ComPtr<IFullTextIndexCompare> diff::Members<diff::ITableCompareTag>::FullTextIndex()
{
    return FullTextIndexCompare();
}
inline com::ComPtr<IFullTextIndexCompare> diff::Members<diff::ISQLViewCompareTag>::FullTextIndex()
{
    return FullTextIndexCompare();
}
inline bool diff::Members<diff::IColumnCompareTag>::ColumnCheck(bool &Flag, bool IgnoreCase)
{
    bool changed = false;
    if (!DefinitionChanged(changed, IgnoreCase))
        return false;
    Flag = static_cast<IColumnCompare *>(this)->Status() != 0 && !changed;
    return true;
}

} // namespace tamzo
