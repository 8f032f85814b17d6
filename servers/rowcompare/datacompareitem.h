#pragma once
// The data comparison item (class DataCompareItem). Its stored properties
// come from the table in itemtables.h; what is written here is the
// behaviour of its own: the setters with side effects, the column lists
// and their copies, the queries and record sets of the two sides
// (itemqueries.cpp) and the row update selections.

#include "irowcompare.h"
#include "rowselections.h"

#include "events/ievents.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>

namespace tamzo::rowcompare {

// Per Type column of the table: the field that keeps a value and the
// conversions at the interface.
template <class Value, class Field = Value>
struct ItemValueTraits
{
    static Field store(const Value &value) { return value; }
    static Value load(const Field &field) { return field; }
};
// An enumeration kept in one byte.
template <>
struct ItemValueTraits<int, std::uint8_t>
{
    static std::uint8_t store(int value) { return std::uint8_t(value & 0xFF); }
    static int load(std::uint8_t field) { return field; }
};
template <>
struct ItemValueTraits<com::ComPtr<IBaseObject>>
{
    static com::ComPtr<IBaseObject> store(IBaseObject *value) { return com::ComPtr<IBaseObject>(value); }
    static com::ComPtr<IBaseObject> store(const com::ComPtr<IBaseObject> &value) { return value; }
    static com::ComPtr<IBaseObject> load(const com::ComPtr<IBaseObject> &field) { return field; }
};

#define TAMZO_ITEM_TRAITS_Flag ::tamzo::rowcompare::ItemValueTraits<::tamzo::com::WordBool>
#define TAMZO_ITEM_TRAITS_Int ::tamzo::rowcompare::ItemValueTraits<int>
#define TAMZO_ITEM_TRAITS_Byte ::tamzo::rowcompare::ItemValueTraits<int, std::uint8_t>
#define TAMZO_ITEM_TRAITS_Text ::tamzo::rowcompare::ItemValueTraits<QString>
#define TAMZO_ITEM_TRAITS_Table ::tamzo::rowcompare::ItemValueTraits<::tamzo::com::ComPtr<::tamzo::IBaseObject>>
#define TAMZO_ITEM_FIELD_Flag ::tamzo::com::WordBool
#define TAMZO_ITEM_FIELD_Int int
#define TAMZO_ITEM_FIELD_Byte std::uint8_t
#define TAMZO_ITEM_FIELD_Text QString
#define TAMZO_ITEM_FIELD_Table ::tamzo::com::ComPtr<::tamzo::IBaseObject>

// The field and the getter of a row, and its setter when the row's setter
// is Plain.
#define TAMZO_ITEM_SETTER_Plain(Name, Type)                                                         \
    void Set##Name(TAMZO_ITEM_ARG(Type) Value) override { F##Name = TAMZO_ITEM_TRAITS_##Type::store(Value); }
#define TAMZO_ITEM_SETTER_Own(Name, Type)
#define TAMZO_ITEM_MEMBERS(Name, Type, Initial, Copy, Setter)                                       \
public:                                                                                             \
    TAMZO_ITEM_VALUE(Type) Name() override { return TAMZO_ITEM_TRAITS_##Type::load(F##Name); }     \
    TAMZO_ITEM_SETTER_##Setter(Name, Type)                                                          \
                                                                                                    \
protected:                                                                                          \
    TAMZO_ITEM_FIELD_##Type F##Name{};

// The Initial column: a value, or Kept.
struct KeptValue
{
};
inline constexpr KeptValue Kept{};
template <class Field, class Traits, class V>
void setInitial(Field &field, const V &value)
{
    field = Traits::store(value);
}
template <class Field, class Traits>
void setInitial(Field &, KeptValue)
{
}
#define TAMZO_ITEM_SET_INITIAL(Name, Type, Initial, ...)                                            \
    ::tamzo::rowcompare::setInitial<TAMZO_ITEM_FIELD_##Type, TAMZO_ITEM_TRAITS_##Type>(F##Name, Initial);

// The Copy column: one statement per step, taking the value through the
// source's getter.
#define TAMZO_ITEM_COPY_CopyFirst_CopyFirst(Name, Type) F##Name = TAMZO_ITEM_TRAITS_##Type::store(Source->Name());
#define TAMZO_ITEM_COPY_CopyFirst_CopyLast(Name, Type)
#define TAMZO_ITEM_COPY_CopyFirst_NoCopy(Name, Type)
#define TAMZO_ITEM_COPY_CopyLast_CopyFirst(Name, Type)
#define TAMZO_ITEM_COPY_CopyLast_CopyLast(Name, Type) F##Name = TAMZO_ITEM_TRAITS_##Type::store(Source->Name());
#define TAMZO_ITEM_COPY_CopyLast_NoCopy(Name, Type)
#define TAMZO_ITEM_COPY_FIRST(Name, Type, Initial, Copy, ...) TAMZO_ITEM_COPY_CopyFirst_##Copy(Name, Type)
#define TAMZO_ITEM_COPY_LAST(Name, Type, Initial, Copy, ...) TAMZO_ITEM_COPY_CopyLast_##Copy(Name, Type)

class TDataCompareItem final : public com::ComObject<IDataCompareItem>
{
    TAMZO_DATACOMPAREITEM_PROPERTIES(TAMZO_ITEM_MEMBERS)

public:
    // Empties and lets go the column lists (those that were made), then the
    // tables and the events object.
    ~TDataCompareItem() override;

    void Initialise(IEvents *EventHandler) override;

    void SetModifiedCount(int Value) override;
    void SetMissingCount(int Value) override;
    void SetAddedCount(int Value) override;
    void SetNewDiffCount(int Value) override;
    void SetNewMissCount(int Value) override;
    void SetNewAddCount(int Value) override;
    void SetDatabaseType(int Value) override;
    com::WordBool NoTimeout() override { return com::WordFalse; }
    void SetNoTimeout(com::WordBool) override {}

    com::ComPtr<IColumnList> KeyCols() override { return FKeyCols; }
    com::ComPtr<IColumnList> SelectCols() override { return FSelectCols; }
    com::ComPtr<IColumnList> CompareCols() override { return FCompareCols; }

    bool CopySelectColumns(IColumnList *Columns) override;
    bool CopyKeyColumns(IPropertyList *Columns) override;
    bool CopyConstraintColumns(IPropertyList *Columns) override;
    bool CopyCompareColumns(IColumnList *Columns) override;
    QString DisplayKeyCols() override;
    bool Copy(IDataCompareItem *OCompareItem) override;

    bool CreateSelectQuery(ILoad *LoadA, ILoad *LoadB, QString &QueryA, QString &QueryB) override;
    bool LoadRecordCounts(ILoad *LoadA, ILoad *LoadB) override;
    bool LoadRecordSets(ILoad *LoadA, ILoad *LoadB) override;
    bool CloseRecordSets(ILoad *LoadA, ILoad *LoadB) override;
    bool LoadColumnNames(ILoad *LoadA, ILoad *LoadB, QVariant &FieldsA, QVariant &FieldsB,
                         QString &FieldList) override;
    bool GetRecords(ILoad *Load, const QVariant &Fields, QVariant &Records) override;

    bool SelectAllUpdates(int RecordType) override;
    bool DeselectAllUpdates(int RecordType) override;
    bool GetUpdateStatus(int RecordType, int ID, com::WordBool &Update) override;
    bool SetUpdateStatus(int RecordType, int ID) override;

    // A side of more rows than this, facing an empty side, is read
    // unsorted; its data query runs without a time-out.
    static constexpr int LargeTableRows = 1000000;

private:
    // One side of the pair, as the query operations read it.
    struct Side;
    Side sideA();
    Side sideB();

    // Reports "Error in " + Operation + ": " + the current exception's
    // message with code 0 (call inside a catch block).
    void reportFailure(const char *Operation);
    // Runs work (answering its flag); an exception is reported as
    // Operation's failure and answers false.
    template <class Work>
    bool guarded(const char *Operation, Work &&work)
    {
        try {
            return work();
        } catch (const std::exception &) {
            reportFailure(Operation);
            return false;
        }
    }
    // Name between the item's quoting strings, the closing one doubled
    // inside; unchanged when they are empty.
    QString quoted(const QString &Name) const;
    // The quoted owner, ".", and the quoted name of a side's table.
    QString tableReference(IBaseObject *Table) const;
    // The SELECT statement of one side into Query; false when the loader
    // refused a column or the select list came out empty.
    bool buildSelect(ILoad *Load, const Side &side, QString &Query);
    // The count statement of one side into its record count; false when
    // the loader answered false or the count raised (shown in a dialog).
    bool countRows(ILoad *Load, const Side &side, int &Count);
    // Opens one side's data query, with the no-time-out marker on
    // DisplayName for a large side.
    bool openSide(ILoad *Load, const QString &Query, int Rows);
    // Appends to the key list the select pair of each named column that
    // is selected.
    void copyKeyColumnsByName(IPropertyList *Columns, QString (*nameOf)(com::IDispatch *));
    // Empties To and appends a copy of every entry of From (a null entry
    // of From becomes a new empty pair when nullGivesEmpty, else raises).
    static void copyColumnList(IColumnList *From, IColumnList *To, bool nullGivesEmpty);
    RowSelections &selections();

    com::ComPtr<IEvents> FEvents;
    QString LeftSquareBracket;
    QString RightSquareBracket;
    QString NoLock;
    com::ComPtr<IColumnList> FKeyCols;
    com::ComPtr<IColumnList> FCompareCols;
    com::ComPtr<IColumnList> FSelectCols;
    std::unique_ptr<RowSelections> FSelections; // made by Initialise
};

} // namespace tamzo::rowcompare
