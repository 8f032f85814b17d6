#pragma once
// The rows of the structure result grids: one display list read by key.
//
// A row holds only the index of its item in the list; every text, picture,
// check code, colour and hint is read from the item when it is asked for
// (GetColumnValue and its integer and flag twins), nothing is kept. Both
// grids are described by one column table (ResultColumn): what a column
// shows, which picture and check code it has, its hint and how it sorts.
// The sort is a permutation of item indices ordered by the row comparison
// of the column; the permutation is applied again after every refill.
//
// Main thread only.

#include "com/unknown.h"
#include "events/ievents.h"
#include "shared/ishared.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <span>
#include <vector>

namespace tamzo {

struct IDisplayList;
struct IEvents;

namespace results {

// Which grid a model feeds: the comparison grid (compare items), the
// one-database grid (schema items) or the data comparison summary (data
// display items, one per compared table).
enum class ResultGrid { Compare, Structure, Data };

// Data rules: RowKind the box of a row kind (TextKey "Modified" reads
// ModifiedUpdateable and UpdateModified), Switch the box of the flag
// SortKey, shown only for a table with differences.
enum class ImageRule { None, Kind, Status, Update, Action, RowKind, Switch };
enum class CheckRule { None, Button, Update };
// Fixed: HintKey is the hint itself.
enum class HintRule { None, Kind, Always, WhenCut, Fixed };
// Flag: equal 0, a true first 1, else -1.
enum class SortRule { Integer, Text, Flag };
enum class CellAlign { Left, Centre, Right };

struct ResultColumn
{
    const char *Caption;
    const char *TextKey;  // nullptr: no text
    ImageRule Image;
    CheckRule Check;
    HintRule Hint;
    const char *HintKey;  // the hint's key (Kind: the kind's display name)
    SortRule Sort;
    const char *SortKey;
    int Width;            // 0: the grid's default
    CellAlign Align;
};

// The column tables of both grids.
std::span<const ResultColumn> resultColumns(ResultGrid Grid);

// Colours of the grids.
inline const QColor kNameFixedColor(236, 250, 188);
inline const QColor kIncorrectNameColor(255, 221, 221);
inline const QColor kHotRowColor(254, 244, 222);
inline const QColor kSelectedTextColor(0, 0, 128);
inline const QColor kResultsFormColor(191, 218, 255);

// The picture of the "Update" cell by FixStatus (low byte): 68 for
// fxSame, 35 for fxIgnore, 36 for any other action; and its check code:
// "2", "0", "1".
int updateImage(int FixStatus);
QString updateCheckCode(int FixStatus);
// What the "Update" picture says in words: "Yes" (ticked), "No"
// (ignored) or "N/A" (nothing to update).
QString updateText(int FixStatus);

// A display list made and initialised with Events.
com::ComPtr<IDisplayList> newDisplayList(IEvents *Events);

// The owners of a list in list order, each once (case-insensitive);
// "(Empty)" for an item without owner.
QStringList distinctOwners(IDisplayList *List);

class DisplayListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The check code of a cell ("0", "1", "2"; empty for a text cell).
    static constexpr int CheckCodeRole = Qt::UserRole + 1;
    // The hint of a cell before the fit test.
    static constexpr int HintRole = Qt::UserRole + 2;
    // The item index of a row.
    static constexpr int ItemRole = Qt::UserRole + 3;

    DisplayListModel(ResultGrid Grid, QObject *Parent = nullptr);

    ResultGrid Grid() const { return m_grid; }
    // Errors of the cell handlers go to Events ("Error in " + handler).
    void SetEvents(IEvents *Events);
    // The list shown; Refill takes its count again (sorted as before).
    void SetList(IDisplayList *List);
    IDisplayList *List() const { return m_list.get(); }
    void Refill();
    void Clear();

    // The item index of row Row (-1 outside).
    int ItemIndex(int Row) const;
    com::ComPtr<com::IDispatch> Item(int Row) const;

    // The row comparison of two items by column: < 0, 0, > 0.
    int CompareItems(int ItemA, int ItemB, int Column) const;
    // Sorts the rows (the sort column -1: list order).
    void Sort(int Column, Qt::SortOrder Order);
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // The text of a key of row Row's item, and its integer and flag.
    QString Text(int Row, const char *Key) const;
    int Integer(int Row, const char *Key) const;
    bool Flag(int Row, const char *Key) const;
    // The row's name was fixed (the pink or green background's choice).
    bool NameFixed(int Row) const;
    // The background of row Row, invalid for the window colour.
    QColor Background(int Row) const;
    // The row under the mouse (-1: none): its cells without a name colour
    // take the hot colour.
    void SetHotRow(int Row);
    int HotRow() const { return m_hotRow; }
    int ImageIndex(int Row, int Column) const;
    // The text a picture-only cell stands for (the kind, the status, the
    // update choice), answered as the cell's Qt::AccessibleTextRole: what
    // a copy of the row writes in its place. Empty for other cells.
    QString PictureText(int Row, int Column) const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    void report(const char *Handler, const std::exception &Error) const;
    QString handlerName(const char *Suffix) const;

    ResultGrid m_grid;
    std::span<const ResultColumn> m_columns;
    com::ComPtr<IDisplayList> m_list;
    com::ComPtr<IEvents> m_events;
    std::vector<int> m_order;
    int m_sortColumn = -1;
    int m_hotRow = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace results
} // namespace tamzo
