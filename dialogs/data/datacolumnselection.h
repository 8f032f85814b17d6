#pragma once
// The column selection of one table of the data compare wizard, without
// its window: in key mode the columns of a user-defined comparison key in
// the order they are ticked, in compare mode the compared columns, the
// key's columns always among them.
//
// The display fills the rows (DisplaySelectColumns: one column item per
// column, in column order); the selection decides which may be ticked,
// keeps the ticks and the key positions, and on Accept writes the result
// into the table item.
//
// Main thread only; the members raise on a broken item, callers catch.

#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct IColumnSelectionItem;
struct IDataCompareDisplay;
struct IDataWizardItem;
struct IDisplayList;
struct IEvents;
struct IOptions;

namespace dialogs {

class ColumnSelection
{
public:
    // Makes and initialises the display list. FilterCols: compare mode.
    ColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                    bool FilterCols);
    ~ColumnSelection();
    ColumnSelection(const ColumnSelection &) = delete;
    ColumnSelection &operator=(const ColumnSelection &) = delete;

    // Whether a column of that data type (as the display names it) may be
    // ticked: key mode never takes ntext, text or image; the ignore
    // options leave out timestamp, the blob types (ntext, text, image,
    // varbinary, binary) and uniqueidentifier.
    static bool ColumnEnabled(bool KeyMode, const QString &DataType, bool IgnoreTimestamps, bool IgnoreBlobs,
                              bool IgnoreGuids);

    // The rows from the display, their enabled states and the item's
    // current ticks (key mode: its key columns in key order with their
    // positions; compare mode: the key columns locked and ticked, then the
    // compare columns). False when the display failed.
    bool Load();

    int Count() const;
    com::ComPtr<IColumnSelectionItem> Column(int Row) const;
    // The number of ticked columns (key mode: also the last position).
    int Selected() const { return m_selected; }
    bool FilterCols() const { return m_filterCols; }

    // A tick or untick; nothing for a locked column. Unticking a key
    // column moves the positions above it down by one.
    void Toggle(int Row);
    // Every enabled unticked column ticked, or every enabled ticked one
    // unticked, in row order.
    void SelectAll();
    void SelectNone();
    // Ok: compare mode writes the ticked columns, in table order, as the
    // item's compare columns; key mode makes the item's key the ticked
    // columns in position order (key type 0).
    void Accept();

    // The cells: the Select picture (enabled 36 ticked, 35 not; locked:
    // key mode 68, compare mode 70 ticked, 68 not), the name's hint
    // (name, line break, data type) and the position ("" for 0).
    int Image(int Row) const;
    QString Hint(int Row) const;
    QString PositionText(int Row) const;

    // Empties and lets go of the list (the window's close).
    void Close();

private:
    void tick(IColumnSelectionItem *Column);
    void untick(IColumnSelectionItem *Column);
    void tickNamed(const QString &Name, bool Lock);

    com::ComPtr<IEvents> m_events;
    com::ComPtr<IOptions> m_options;
    com::ComPtr<IDataCompareDisplay> m_display;
    com::ComPtr<IDataWizardItem> m_item;
    com::ComPtr<IDisplayList> m_grid;
    bool m_filterCols;
    int m_selected = 0;
};

} // namespace dialogs
} // namespace tamzo
