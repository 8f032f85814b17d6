// The data comparison item: initialisation, the setters with side effects,
// the column lists and their copies, and the row update selections. The
// queries and record sets are in itemqueries.cpp.

#include "datacompareitem.h"

#include "columnlists.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

namespace tamzo::rowcompare {

namespace {

// The quoting of generated SQL per DatabaseType; other types keep the
// strings they had.
struct Dialect
{
    int databaseType;
    const char16_t *leftQuote;
    const char16_t *rightQuote;
    // The hint brings its own leading space, so a dialect without one leaves no stray blank.
    const char16_t *tableHint;
};

// Rows are found by their databaseType, not by position, so their order is free. A type with empty
// quotes gets its names written bare.
constexpr Dialect dialects[] = {
    {0, u"[", u"]", u" WITH (NOLOCK)"}, // SQL Server
    {1, u"\"", u"\"", u""},             // Oracle
    {2, u"", u"", u""},                 // MySQL
};

com::ComPtr<IColumnList> newColumnList(IEvents *Events)
{
    com::ComPtr<IColumnList> list = CoColumnList::Create();
    list->Initialise(Events);
    return list;
}

// Turns use before Initialise into an exception with a readable message. The bool methods that
// call it do so inside guarded, which reports the exception and answers false.
void requireList(const com::ComPtr<IColumnList> &List)
{
    if (!List)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison item has not been initialised"));
}

com::ComPtr<com::IDispatch> entryOf(IPropertyList *List, int Index)
{
    com::ComPtr<com::IDispatch> item;
    if (!List->GetItem(Index, item))
        throw com::ComError(com::E_Fail, QStringLiteral("List index out of bounds (%1)").arg(Index));
    return item;
}

// Callers dereference the result straight away, so an item without the interface has to raise here
// and not come back as null.
template <class I>
com::ComPtr<I> required(com::IDispatch *Item)
{
    com::ComPtr<I> typed = com::queryAs<I>(Item);
    if (!typed)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Interface not supported"));
    return typed;
}

// This and constraintColumnName share one signature, so that copyKeyColumnsByName can take either
// as its nameOf and serve both kinds of list with one loop.
QString columnName(com::IDispatch *Item)
{
    return required<IColumn>(Item)->ColName();
}

QString constraintColumnName(com::IDispatch *Item)
{
    return required<IConstraintCol>(Item)->ColName();
}

} // namespace

TDataCompareItem::~TDataCompareItem()
{
    // The loop goes over the addresses of the members, so the null assignment releases the item's
    // own references. The getters hand out these same lists, so a caller still holding one finds
    // it emptied.
    for (com::ComPtr<IColumnList> *list : {&FKeyCols, &FCompareCols, &FSelectCols}) {
        if (!*list)
            continue;
        // An exception leaving a destructor would end the program, so each list has its own try
        // and a failure in one does not keep the others from being released.
        try {
            (*list)->ClearList();
        } catch (const std::exception &) {
            // the list goes all the same
        }
        *list = nullptr;
    }
}

void TDataCompareItem::Initialise(IEvents *EventHandler)
{
    FEvents = com::ComPtr<IEvents>(EventHandler);
    FKeyCols = newColumnList(FEvents.get());
    FCompareCols = newColumnList(FEvents.get());
    FSelectCols = newColumnList(FEvents.get());
    // This assigns the fields directly and runs no setter. Rows marked Kept are passed over, so
    // they hold their earlier value if Initialise is called again. The quoting strings are not
    // part of the table, which is why SetDatabaseType follows.
    TAMZO_DATACOMPAREITEM_PROPERTIES(TAMZO_ITEM_SET_INITIAL)
    SetDatabaseType(0);
    FSelections = std::make_unique<RowSelections>();
}

void TDataCompareItem::reportFailure(const char *Operation)
{
    StoreErrorDetails(FEvents.get(),
                      QStringLiteral("Error in ") + QLatin1String(Operation) + QStringLiteral(": ") +
                          com::currentExceptionMessage(),
                      0);
}

// ---- setters with side effects ----------------------------------------------------

void TDataCompareItem::SetModifiedCount(int Value)
{
    FModifiedCount = Value;
    // A fresh total also resets the adjusted count. After SetModifiedCount(5) and
    // SetNewDiffCount(3) the fields hold 5 and 3; SetModifiedCount(8) then makes both 8. Set the
    // total first, or the adjusted value is lost.
    FNewDiffCount = Value;
}

void TDataCompareItem::SetMissingCount(int Value)
{
    FMissingCount = Value;
    FNewMissCount = Value;
}

void TDataCompareItem::SetAddedCount(int Value)
{
    FAddedCount = Value;
    FNewAddCount = Value;
}

void TDataCompareItem::SetNewDiffCount(int Value)
{
    // A negative value is ignored without a report and the count stays as it was; zero is
    // accepted.
    if (Value >= 0)
        FNewDiffCount = Value;
}

void TDataCompareItem::SetNewMissCount(int Value)
{
    if (Value >= 0)
        FNewMissCount = Value;
}

void TDataCompareItem::SetNewAddCount(int Value)
{
    if (Value >= 0)
        FNewAddCount = Value;
}

void TDataCompareItem::SetDatabaseType(int Value)
{
    FDatabaseType = Value;
    for (const Dialect &d : dialects) {
        if (d.databaseType != Value)
            continue;
        LeftSquareBracket = QString::fromUtf16(d.leftQuote);
        RightSquareBracket = QString::fromUtf16(d.rightQuote);
        NoLock = QString::fromUtf16(d.tableHint);
    }
}

// ---- column lists -----------------------------------------------------------------

bool TDataCompareItem::CopySelectColumns(IColumnList *Columns)
{
    if (!Columns || !FSelectCols)
        return false;
    // The new pairs are appended to what the list already holds, and each takes its position in
    // Columns as its field index. The key and compare copies look names up in this list, so it has
    // to be filled before them.
    return guarded("TDataCompareItem.CopySelectColumns", [&] {
        const int count = Columns->Count();
        for (int i = 0; i < count; ++i)
            appendColumnPair(FSelectCols.get(), newColumnPair(columnPairAt(Columns, i).get(), i).get());
        return true;
    });
}

void TDataCompareItem::copyKeyColumnsByName(IPropertyList *Columns, QString (*nameOf)(com::IDispatch *))
{
    requireList(FKeyCols);
    if (!Columns)
        throw com::ComError(com::E_Pointer, QStringLiteral("Column list not assigned"));
    const int count = Columns->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<com::IDispatch> entry = entryOf(Columns, i);
        // The field index of a key pair is its position in the select list, not in the key list.
        // With Id, Name and City selected, the key column City is found at 2 and stored with index
        // 2. A name that is not selected is skipped, and the call still succeeds.
        const int p = findByLeftName(FSelectCols.get(), nameOf(entry.get()));
        if (p >= 0)
            appendColumnPair(FKeyCols.get(), newColumnPair(columnPairAt(FSelectCols.get(), p).get(), p).get());
    }
}

bool TDataCompareItem::CopyKeyColumns(IPropertyList *Columns)
{
    return guarded("TDataCompareItem.CopyKeyColumns", [&] {
        copyKeyColumnsByName(Columns, columnName);
        return true;
    });
}

bool TDataCompareItem::CopyConstraintColumns(IPropertyList *Columns)
{
    return guarded("TDataCompareItem.CopyConstraintColumns", [&] {
        copyKeyColumnsByName(Columns, constraintColumnName);
        return true;
    });
}

bool TDataCompareItem::CopyCompareColumns(IColumnList *Columns)
{
    return guarded("TDataCompareItem.CopyCompareColumns", [&] {
        requireList(FCompareCols);
        if (!Columns)
            throw com::ComError(com::E_Pointer, QStringLiteral("Column list not assigned"));
        const int count = Columns->Count();
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IColumnListItem> entry = columnPairAt(Columns, i);
            const QString name = leftColumnName(entry.get());
            // The key list must be complete by now. With Id, Name and City selected and Id as key,
            // the input Id, City adds only City, with index 2.
            if (findByLeftName(FKeyCols.get(), name) >= 0)
                continue; // key columns are never compared columns
            const int p = findByLeftName(FSelectCols.get(), name);
            if (p >= 0)
                appendColumnPair(FCompareCols.get(), newColumnPair(entry.get(), p).get());
        }
        return true;
    });
}

QString TDataCompareItem::DisplayKeyCols()
{
    // There is no guarded here, so a failure reaches the caller as an exception. An empty key list
    // gives an empty string.
    requireList(FKeyCols);
    QString columns;
    const int count = FKeyCols->Count();
    for (int i = 0; i < count; ++i) {
        if (!columns.isEmpty())
            columns += QStringLiteral(", ");
        columns += QuoteName(leftColumnName(columnPairAt(FKeyCols.get(), i).get()));
    }
    return columns;
}

void TDataCompareItem::copyColumnList(IColumnList *From, IColumnList *To, bool nullGivesEmpty)
{
    if (!From || !To)
        throw com::ComError(com::E_Pointer, QStringLiteral("Column list not assigned"));
    // Both pointers are checked before this, so a null From leaves To untouched. The two must be
    // different lists, as From is read only after To has been emptied.
    clearColumnList(To);
    const int count = From->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumnListItem> entry =
            nullGivesEmpty ? columnPairOrNullAt(From, i) : columnPairAt(From, i);
        if (!entry) {
            // The empty pair holds the place. Key and compare pairs point into the select list by
            // position, so dropping an entry would shift every later one.
            appendColumnPair(To, newColumnPair().get());
            continue;
        }
        const com::ComPtr<IColumnListItem> copy = newColumnPair(entry.get(), entry->FieldIndex());
        // The type and the modified flag are set one by one, since newColumnPair is handed only
        // the pair and its index.
        copy->SetFieldType(entry->FieldType());
        copy->SetModified(entry->Modified());
        appendColumnPair(To, copy.get());
    }
}

bool TDataCompareItem::Copy(IDataCompareItem *OCompareItem)
{
    try {
        if (!OCompareItem)
            throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison item to copy"));
        // An item is already a copy of itself; emptying its lists first
        // would lose them.
        if (com::sameObject(OCompareItem, self()))
            return true;
        // The copy macros expand to statements that read from a variable called Source, so this
        // name cannot be changed alone.
        IDataCompareItem *Source = OCompareItem;
        TAMZO_DATACOMPAREITEM_PROPERTIES(TAMZO_ITEM_COPY_FIRST)
        try {
            copyColumnList(Source->KeyCols().get(), FKeyCols.get(), false);
            copyColumnList(Source->CompareCols().get(), FCompareCols.get(), false);
        } catch (const std::exception &) {
            // Reporting and returning here keeps the outer handler from reporting the same failure
            // again. Properties already copied stay copied, so after false the item can hold a
            // mixture of old and new values.
            reportFailure("TDataCompareItem.CopyColumns");
            return false;
        }
        const com::ComPtr<IColumnList> selectCols = Source->SelectCols();
        // A missing select list on either side answers false without a report, whereas a missing
        // key or compare list raises in copyColumnList and is reported.
        if (!selectCols || !FSelectCols)
            return false;
        try {
            copyColumnList(selectCols.get(), FSelectCols.get(), true);
        } catch (const std::exception &) {
            reportFailure("TDataCompareItem.CopySelectCols");
            return false;
        }
        TAMZO_DATACOMPAREITEM_PROPERTIES(TAMZO_ITEM_COPY_LAST)
        return true;
    } catch (const std::exception &) {
        reportFailure("TDataCompareItem.Copy");
        return false;
    }
}

// ---- row update selections ----------------------------------------------------------

RowSelections &TDataCompareItem::selections()
{
    if (!FSelections)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison item has not been initialised"));
    return *FSelections;
}

bool TDataCompareItem::SelectAllUpdates(int RecordType)
{
    return guarded("TDataCompareItem.SelectAllUpdates", [&] {
        selections().setAll(wholeKindsOf(RecordType), true);
        return true;
    });
}

bool TDataCompareItem::DeselectAllUpdates(int RecordType)
{
    return guarded("TDataCompareItem.DeselectAllUpdates", [&] {
        selections().setAll(wholeKindsOf(RecordType), false);
        return true;
    });
}

bool TDataCompareItem::GetUpdateStatus(int RecordType, int ID, com::WordBool &Update)
{
    return guarded("TDataCompareItem.GetUpdateStatus", [&] {
        // Update is written only once the lookup has succeeded; on failure the caller's variable
        // keeps its value.
        Update = selections().isSelected(rowKindOf(RecordType), ID) ? com::WordTrue : com::WordFalse;
        return true;
    });
}

bool TDataCompareItem::SetUpdateStatus(int RecordType, int ID)
{
    return guarded("TDataCompareItem.SetUpdateStatus", [&] {
        // The caller passes no wanted state, because the selection is flipped. To reach a certain
        // state, ask GetUpdateStatus first.
        selections().flip(rowKindOf(RecordType), ID);
        return true;
    });
}

} // namespace tamzo::rowcompare
