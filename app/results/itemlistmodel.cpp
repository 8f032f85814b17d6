/*
 * Serves one display list as a flat table and sets up the tree views that show it. The model keeps
 * a row order of list indices; a cell request turns its row into a list index, fetches that item
 * and reads the column's key through the reader functions, so no cell text is stored. Setting,
 * refilling, clearing or sorting changes that order inside a model reset, which makes attached
 * views read again. The free functions below work on the view: they apply the model's column
 * table, keep one column filling the width and put the focus on a row.
 */
#include "itemlistmodel.h"

#include "gridcopy.h"

#include "gridheader.h"
#include "imgmgr.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>

#include <algorithm>

namespace tamzo::results {

ItemListModel::ItemListModel(std::vector<ItemColumn> Columns, ItemReader Reader, const QString &Handler,
                             QObject *Parent)
    : QAbstractTableModel(Parent), m_columns(std::move(Columns)), m_reader(std::move(Reader)), m_handler(Handler)
{
}

void ItemListModel::SetList(IDisplayList *List)
{
    m_list = com::ComPtr<IDisplayList>(List);
    Refill();
}

// Puts the rows back in list order, so an earlier sort is lost. It must run again when the list's
// count changes, since the row count comes from the stored order and not from the list.
void ItemListModel::Refill()
{
    beginResetModel();
    m_order.clear();
    const int count = m_list ? m_list->Count() : 0;
    for (int i = 0; i < count; ++i)
        m_order.push_back(i);
    endResetModel();
}

void ItemListModel::Clear()
{
    beginResetModel();
    m_order.clear();
    m_list = nullptr;
    endResetModel();
}

void ItemListModel::SortByText(int Column)
{
    if (Column < 0 || Column >= int(m_columns.size()) || !m_columns[size_t(Column)].Key)
        return;
    const QString key = QLatin1String(m_columns[size_t(Column)].Key);
    // Indexed by list index, not by row, because the comparison below receives list indices. With
    // the order 2, 0, 1 the text of row 0 goes into slot 2. This fits since the order holds each
    // index from 0 to its size minus 1 once.
    std::vector<QString> texts(m_order.size());
    for (size_t r = 0; r < m_order.size(); ++r)
        texts[size_t(m_order[r])] = QLatin1Char('"') + m_reader.Text(Item(int(r)).get(), key) + QLatin1Char('"');
    // All texts are read before the reset starts, so a reader that throws leaves the order
    // untouched and no reset open. The sort is stable: rows with equal texts keep the order they
    // had before.
    beginResetModel();
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int A, int B) { return CompareStrings(texts[size_t(A)], texts[size_t(B)]) < 0; });
    endResetModel();
}

// Row is a position in the current order, not a list index. The result is empty without a list or
// for a row out of range.
com::ComPtr<com::IDispatch> ItemListModel::Item(int Row) const
{
    com::ComPtr<com::IDispatch> item;
    if (m_list && Row >= 0 && Row < int(m_order.size()))
        m_list->GetItem(m_order[size_t(Row)], item);
    return item;
}

QString ItemListModel::Text(int Row, const char *Key) const
{
    // The temporary pointer from Item lives until the end of this statement, which keeps the item
    // held while the reader uses it.
    return m_reader.Text(Item(Row).get(), QLatin1String(Key));
}

int ItemListModel::Integer(int Row, const char *Key) const
{
    return m_reader.Integer(Item(Row).get(), QLatin1String(Key));
}

bool ItemListModel::Flag(int Row, const char *Key) const
{
    return m_reader.Flag(Item(Row).get(), QLatin1String(Key));
}

int ItemListModel::ImageIndex(int Row, int Column) const
{
    if (Column < 0 || Column >= int(m_columns.size()) || !m_columns[size_t(Column)].FlagKey)
        return -1;
    return Flag(Row, m_columns[size_t(Column)].FlagKey) ? kFlagOnImage : kFlagOffImage;
}

int ItemListModel::rowCount(const QModelIndex &Parent) const
{
    // The rows have no children; a tree view asks for them with a valid parent.
    return Parent.isValid() ? 0 : int(m_order.size());
}

int ItemListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(m_columns.size());
}

void ItemListModel::report(const char *Suffix, const std::exception &Error) const
{
    StoreErrorDetails(m_events.get(),
                      QStringLiteral("Error in ") + m_handler + QLatin1String(Suffix) + QStringLiteral(": ") +
                          QString::fromUtf8(Error.what()),
                      0);
}

// Failures are caught and reported here, as Qt's views call this while painting and must not see
// an exception. The cell then stays empty.
QVariant ItemListModel::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const int row = Index.row();
    const int column = Index.column();
    // Asked before the column check, so it can also answer for columns outside the table. If it
    // throws, the table's own answer is not tried.
    if (Override) {
        try {
            QVariant answer = Override(row, column, Role);
            if (answer.isValid())
                return answer;
        } catch (const std::exception &e) {
            report(Role == Qt::DecorationRole ? "GetImageIndex" : "GetText", e);
            return {};
        }
    }
    if (column >= int(m_columns.size()))
        return Role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    const ItemColumn &info = m_columns[size_t(column)];
    if (Role == Qt::DisplayRole) {
        try {
            return info.Key ? Text(row, info.Key) : QString();
        } catch (const std::exception &e) {
            report("GetText", e);
        }
    } else if (Role == Qt::AccessibleTextRole && info.FlagKey) {
        // The flag's picture in words, for a copy of the row.
        try {
            return Flag(row, info.FlagKey) ? QStringLiteral("Yes") : QStringLiteral("No");
        } catch (const std::exception &e) {
            report("GetText", e);
        }
    } else if (Role == Qt::DecorationRole && info.FlagKey) {
        try {
            return QIcon(ImgMgr()->PNGList16()->Picture(ImageIndex(row, column)));
        } catch (const std::exception &e) {
            report("GetImageIndex", e);
        }
    }
    return {};
}

QVariant ItemListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < int(m_columns.size()))
        return QString::fromUtf8(m_columns[size_t(Section)].Caption);
    return {};
}

namespace {

// Stretches a grid's auto-size column whenever the grid is resized.
class AutoSizeFilter : public QObject
{
public:
    AutoSizeFilter(QTreeView *Grid, int AutoSize) : QObject(Grid), m_grid(Grid), m_autoSize(AutoSize) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            FitAutoSizeColumn(m_grid, m_autoSize);
        return QObject::eventFilter(Watched, Event);
    }

private:
    QTreeView *m_grid;
    int m_autoSize;
};

} // namespace

void SetUpItemGrid(QTreeView *Grid, ItemListModel *Model, int AutoSize)
{
    // The header and the model come before the widths and hidden flags: sections exist only once
    // the model is set, and a new header would lose their sizes.
    Grid->setHeader(new TGridHeaderView(Grid));
    Grid->setModel(Model);
    Grid->setRootIsDecorated(false);
    Grid->setUniformRowHeights(true);
    Grid->setItemsExpandable(false);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setIconSize(QSize(16, 16));
    Grid->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    // A stretched last section would compete with the AutoSize column for the free width.
    Grid->header()->setStretchLastSection(false);
    const auto &columns = Model->Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Width > 0)
            Grid->header()->resizeSection(int(c), columns[c].Width);
        Grid->setColumnHidden(int(c), columns[c].Hidden);
    }
    // The filter is a child of the grid and is freed with it.
    if (AutoSize >= 0)
        Grid->viewport()->installEventFilter(new AutoSizeFilter(Grid, AutoSize));
    EnableGridCopy(Grid, ObjectGridCopyFormats());
}

void FitAutoSizeColumn(QTreeView *Grid, int AutoSize)
{
    QHeaderView *header = Grid->header();
    if (AutoSize < 0 || AutoSize >= header->count())
        return;
    int others = 0;
    for (int c = 0; c < header->count(); ++c)
        if (c != AutoSize && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    // With a viewport of 500 and other visible columns of 120 and 80, the column gets 300. When
    // the others leave too little, it stops at the header's minimum and the grid becomes wider
    // than its viewport.
    header->resizeSection(AutoSize, std::max(header->minimumSectionSize(), Grid->viewport()->width() - others));
}

// Needs a grid with its model set. With no visible row, neither the selection nor the focus
// changes.
void FocusFirstRow(QTreeView *Grid)
{
    QAbstractItemModel *model = Grid->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (!Grid->isRowHidden(r, QModelIndex())) {
            Grid->selectionModel()->setCurrentIndex(model->index(r, 0), QItemSelectionModel::ClearAndSelect |
                                                                               QItemSelectionModel::Rows);
            Grid->setFocus();
            return;
        }
}

} // namespace tamzo::results
