/*
 * Helpers for reading and changing lists of column pairs that turn false answers and missing
 * interfaces into exceptions, so callers need not test each call. Reading goes through
 * columnPairOrNullAt, which checks the list, the index and the entry's interface; columnPairAt
 * adds the rule that an entry must exist, and findByLeftName builds on that. The functions keep no
 * state between calls.
 */
#include "columnlists.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

namespace tamzo::rowcompare {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw com::ComError(com::E_Fail, message);
}

void requireList(IColumnList *List)
{
    if (!List)
        throw com::ComError(com::E_Pointer, QStringLiteral("Column list not assigned"));
}

} // namespace

com::ComPtr<IColumnListItem> columnPairOrNullAt(IColumnList *List, int Index)
{
    requireList(List);
    com::ComPtr<com::IDispatch> item;
    if (!List->GetItem(Index, item))
        fail(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // An empty entry at a valid index is a legal answer here, unlike an index the list refuses,
    // which throws.
    if (!item)
        return nullptr;
    com::ComPtr<IColumnListItem> pair = item.query<IColumnListItem>();
    if (!pair)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Interface not supported"));
    return pair;
}

com::ComPtr<IColumnListItem> columnPairAt(IColumnList *List, int Index)
{
    com::ComPtr<IColumnListItem> pair = columnPairOrNullAt(List, Index);
    if (!pair)
        fail(QStringLiteral("The column list holds an empty entry at %1").arg(Index));
    return pair;
}

com::ComPtr<IColumn> asColumn(const com::ComPtr<com::IDispatch> &Column)
{
    if (!Column)
        return nullptr;
    // A null column passes through as null, but an object that is not a column throws, so the two
    // cases stay distinct.
    com::ComPtr<IColumn> column = Column.query<IColumn>();
    if (!column)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Interface not supported"));
    return column;
}

QString leftColumnName(IColumnListItem *Pair)
{
    const com::ComPtr<IColumn> column = asColumn(Pair->LeftColumn());
    if (!column)
        fail(QStringLiteral("A column pair has no left column"));
    return column->ColName();
}

com::ComPtr<IColumnListItem> newColumnPair()
{
    com::ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
    pair->Initialise();
    return pair;
}

com::ComPtr<IColumnListItem> newColumnPair(IColumnListItem *From, int Index)
{
    com::ComPtr<IColumnListItem> pair = newColumnPair();
    // The temporary pointer returned by LeftColumn lives until the end of the statement, so the
    // raw pointer stays valid for the whole call.
    pair->SetLeftColumn(From->LeftColumn().get());
    pair->SetRightColumn(From->RightColumn().get());
    pair->SetFieldIndex(Index);
    return pair;
}

void appendColumnPair(IColumnList *List, IColumnListItem *Pair)
{
    requireList(List);
    int index = -1;
    if (!List->Add(Pair, index))
        fail(QStringLiteral("The column list refused an entry"));
}

void clearColumnList(IColumnList *List)
{
    requireList(List);
    if (!List->ClearList())
        fail(QStringLiteral("The column list could not be emptied"));
}

// Compares names exactly, including letter case, and returns the first match: with Id, Name, id
// the name "id" gives 2. An empty list gives -1. An empty entry or a pair without a left column
// throws if it is reached before a match.
int findByLeftName(IColumnList *List, const QString &Name)
{
    requireList(List);
    const int count = List->Count();
    for (int i = 0; i < count; ++i)
        if (leftColumnName(columnPairAt(List, i).get()) == Name)
            return i;
    return -1;
}

} // namespace tamzo::rowcompare
