#pragma once
// The rows of the detail views' grids: one display list of one item kind,
// read by key. A row holds only its item's index in the list; every cell
// is read from the item when it is asked for. Columns are given as a
// table (caption, key, a flag picture, hidden); "Pos"-like columns sort
// by their texts, quoted and compared as the shared lists compare texts
// (so "10" comes before "2").
//
// Main thread only.

#include "displaycore/idisplaycore.h"
#include "events/ievents.h"
#include "shared/ishared.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <functional>
#include <vector>

namespace tamzo::results {

struct ItemColumn
{
    const char *Caption;
    const char *Key;      // the text's key; nullptr: no text
    const char *FlagKey;  // a picture by this flag (23 true, 22 false); nullptr: none
    int Width = 0;        // 0: the grid's default
    bool Hidden = false;
};

// The by-key readers of one item kind.
struct ItemReader
{
    std::function<QString(com::IDispatch *, const QString &)> Text;
    std::function<int(com::IDispatch *, const QString &)> Integer;
    std::function<bool(com::IDispatch *, const QString &)> Flag;
};

template <class Item>
ItemReader itemReader()
{
    return {[](com::IDispatch *I, const QString &Key) {
                const auto item = com::ComPtr<com::IDispatch>(I).query<Item>();
                return item ? item->GetColumnValue(Key) : QString();
            },
            [](com::IDispatch *I, const QString &Key) {
                const auto item = com::ComPtr<com::IDispatch>(I).query<Item>();
                return item ? item->GetColumnIntValue(Key) : 0;
            },
            [](com::IDispatch *I, const QString &Key) {
                const auto item = com::ComPtr<com::IDispatch>(I).query<Item>();
                return item && bool(item->GetColumnBoolValue(Key));
            }};
}

// The pictures of a flag column: an empty and a ticked box of the shared
// list, as the two-database table view shows the same flags.
constexpr int kFlagOffImage = 35;
constexpr int kFlagOnImage = 36;

class ItemListModel : public QAbstractTableModel
{
public:
    // Handler: the grid's name in error texts ("Error in " + Handler +
    // "GetText: ").
    ItemListModel(std::vector<ItemColumn> Columns, ItemReader Reader, const QString &Handler,
                  QObject *Parent = nullptr);

    void SetEvents(IEvents *Events) { m_events = com::ComPtr<IEvents>(Events); }
    const std::vector<ItemColumn> &Columns() const { return m_columns; }
    // The list shown (kept); Refill takes its count again, in list order.
    void SetList(IDisplayList *List);
    IDisplayList *List() const { return m_list.get(); }
    void Refill();
    void Clear();
    // Orders the rows by the texts of Column.
    void SortByText(int Column);

    com::ComPtr<com::IDispatch> Item(int Row) const;
    QString Text(int Row, const char *Key) const;
    int Integer(int Row, const char *Key) const;
    bool Flag(int Row, const char *Key) const;
    // The picture of a cell (-1: none).
    int ImageIndex(int Row, int Column) const;

    // A view's own answer for a role before the table's (an invalid
    // QVariant: the table's answer).
    std::function<QVariant(int Row, int Column, int Role)> Override;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    void report(const char *Suffix, const std::exception &Error) const;
    std::vector<ItemColumn> m_columns;
    ItemReader m_reader;
    QString m_handler;
    com::ComPtr<IDisplayList> m_list;
    com::ComPtr<IEvents> m_events;
    std::vector<int> m_order;
};

// Sets a detail grid up as the views show them: rows 22 pixels high,
// whole rows selected, the shared header look, the column widths and
// hidden columns of the model's table, AutoSize the column stretched to
// fill the width at every resize (-1: none).
void SetUpItemGrid(QTreeView *Grid, ItemListModel *Model, int AutoSize);
// Stretches a grid's AutoSize column to fill the width.
void FitAutoSizeColumn(QTreeView *Grid, int AutoSize);
// Selects and focuses the first visible row.
void FocusFirstRow(QTreeView *Grid);

} // namespace tamzo::results
