/*
 * Shows the outcome of a table data compare in a grid, reading rows from a data file and its index
 * file as they are asked for. The model turns a shown row number into an index record and its
 * values, keeps them in a fixed set of slots, and writes check marks back to the index. The window
 * owns the reader that both use, and reacts to the model through signals and callbacks: a model
 * reset lays out the page, a changed mark refreshes the tab captions. The routines at the end
 * manage a single shared window. ShowDataDisplay has to come first, to hand over the interfaces
 * and open the files; DisplayDataPage then loads a page and puts the window into its host.
 */
#include "datacmp.h"
#include "datasearchbox.h"

#include "ioptions.h"
#include "irowcompare.h"

#include "dialogservice.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "events/ievents.h"
#include "imgmgr.h"
#include "schemamodel/ischemamodel.h"
#include "uikit/editlinks.h"
#include "uikit/kitcolors.h"
#include "uikit/searchtree.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QBrush>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QToolTip>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tamzo::dataresults {

namespace {

// Row backgrounds of the standard view by status: identical, missing,
// added, modified A and B.
const QColor StatusColours[5] = {TColorToQColor(0xFFFFFF), TColorToQColor(0xC8F4C6), TColorToQColor(0xF1E7D8),
                                 TColorToQColor(0xD7F7D5), TColorToQColor(0xF4EDD5)};
// Side by side: a row that differs, and a twin cell whose value differs.
const QColor SideRowColour = TColorToQColor(0xECECFF);
const QColor SideCellColour = TColorToQColor(0xCCCCFF);
const QColor Green = TColorToQColor(0x008000);
// The hex values carry blue in the high byte and red in the low one, so 0xFF0000 is blue here, not
// red.
const QColor Blue = TColorToQColor(0xFF0000);
const QColor Black = TColorToQColor(0x000000);

// The text colour of a status: 0 black, 1 and 3 green, 2 and 4 blue.
QColor statusText(int Status)
{
    // Whatever is not 0, 1 or 3 comes out blue, out-of-range values included, so the callers in
    // foreground() test the range of the status first.
    return Status == 0 ? Black : (Status == 1 || Status == 3) ? Green : Blue;
}

// The picture of a row's status in the status column: the outcome
// pictures identical, missing, additional and different of the shared list.
QVariant statusImage(int Status)
{
    // Built at first use and then kept, because the grid asks for the picture again whenever it
    // paints a row.
    static QIcon icons[4];
    if (Status < 0 || Status > 4)
        return {};
    // Both versions of a modified row share a picture: status 4 is brought down to 3, and both
    // take picture 33.
    const int k = std::min(Status, 3);
    if (icons[k].isNull())
        icons[k] = QIcon(ImgMgr()->PNGList16()->Picture(30 + k));
    return icons[k];
}

// A side's cell for a row that side lacks: Colour crossed by silver
// lines every 2 pixels.
QBrush hatched(const QColor &Colour)
{
    // An image brush repeats its picture, so a tile one pixel wide and two high is enough to draw
    // horizontal lines across a cell of whatever size.
    QImage tile(1, 2, QImage::Format_RGB32);
    tile.setPixelColor(0, 0, QColor(Qt::lightGray));
    tile.setPixelColor(0, 1, Colour);
    return QBrush(tile);
}

// A text counts as missing when it consists of exactly one marker character; a longer text that
// merely contains a marker is shown as data.
bool isNoValue(const QString &Text)
{
    return Text.size() == 1 && (Text[0] == QChar(NoValueA) || Text[0] == QChar(NoValueB));
}

} // namespace

DataRowsModel::DataRowsModel(DataFileReader &Reader, QObject *parent)
    : QAbstractItemModel(parent), m_reader(Reader), m_lookup(Reader)
{
}

// Loads another page, view or file state. What is tied to row numbers (slots, highlight, row
// filter) is dropped, since the same number may mean another row afterwards. The two report flags
// are armed again, so a cut value or a read error is told once a page and not once a cell.
void DataRowsModel::setPage(const TCompareFilter &Filter, TCalcStyle Style, TViewMode View,
                            const QStringList &HeaderList)
{
    beginResetModel();
    m_view = View;
    m_style = Style;
    m_cache.clear();
    m_reader.dropBuffers();
    m_highlightRow = -1;
    m_filtered = false;
    m_filterRows = {};
    m_cutReported = false;
    m_readErrorReported = false;
    if (m_reader.isOpen()) {
        m_columns = gridColumns(HeaderList, m_reader.header().Info, View);
        m_lookup.reset(Filter, Style, View);
    } else {
        // With no open file there are no columns, and countShownRows then gives no rows either, so
        // the grid asks for nothing that would need the reader.
        m_columns.clear();
    }
    // The layout is made from the columns and the row count depends on both columns and lookup, so
    // these steps keep their order. They must be done before endResetModel, whose modelReset
    // signal runs the window's pageShown at once.
    m_layout = rowLayout(m_columns, View);
    m_shownRows = countShownRows();
    endResetModel();
}

// Gives a row from its slot, reading it first if the slot holds another one. The slot is the
// number modulo CachedRows, so rows that lie CachedRows apart push each other out. The reference
// therefore holds good only until such a row is asked for or the cache is cleared. Reading may
// throw DataFileError.
DataRowsModel::Row &DataRowsModel::row(int Number)
{
    if (m_cache.empty())
        m_cache.resize(CachedRows);
    Row &r = m_cache[std::size_t(Number) % CachedRows];
    if (r.Number == Number)
        return r;
    // Marks the slot as empty while it is being filled. If the read throws halfway, the slot would
    // otherwise still claim the former row while holding parts of the new one.
    r.Number = -1;
    r.Record = m_lookup.record(pageRow(Number));
    // The read comes first in the condition, so it takes place for later rows too once a cut value
    // has been reported. A row with a cut value still gets its slot and is shown.
    if (!readRowValues(m_reader, r.Record, m_layout, m_fullBinary, r.Values) && !m_cutReported) {
        m_cutReported = true;
        if (OnValueCut)
            OnValueCut(r.Record);
    }
    r.Number = Number;
    return r;
}

void DataRowsModel::setRowFilter(std::vector<std::int32_t> Rows)
{
    beginResetModel();
    m_cache.clear();
    m_filterRows = std::move(Rows);
    // The flag and not the length of the list says that a filter is on: an empty list with the
    // flag set shows no rows, whereas clearRowFilter brings the whole page back.
    m_filtered = true;
    m_shownRows = countShownRows();
    endResetModel();
}

void DataRowsModel::clearRowFilter()
{
    beginResetModel();
    m_cache.clear();
    m_filterRows = {};
    m_filtered = false;
    m_shownRows = countShownRows();
    endResetModel();
}

// Reads the shown rows afresh after the index was changed without going through the model, as
// CheckAll does. The reader's buffers must go as well as the slots, or the old marks would come
// back from memory. It signals changed data and not a reset, so selection, scroll position and row
// filter stay.
void DataRowsModel::refresh()
{
    m_cache.clear();
    m_reader.dropBuffers();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Returns a copy, so the caller may keep it while other rows take over the slot; checking() relies
// on that while it writes marks.
TIndexData DataRowsModel::record(int Row)
{
    return row(Row).Record;
}

QModelIndex DataRowsModel::index(int row, int column, const QModelIndex &parent) const
{
    // A negative column is out of range as an unsigned number too.
    if (row < 0 || row >= m_shownRows || unsigned(column) >= m_columns.size() || parent.isValid())
        return {};
    return createIndex(row, column);
}

QModelIndex DataRowsModel::parent(const QModelIndex &) const
{
    return {};
}

int DataRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int DataRowsModel::countShownRows() const
{
    // A page without columns has no rows to show. Otherwise a filter counts its own list, and the
    // page's 64-bit count is capped at INT_MAX because Qt numbers rows with int.
    if (m_columns.empty())
        return 0;
    return m_filtered ? int(m_filterRows.size()) : int(std::min<std::int64_t>(m_lookup.rowCount(), INT_MAX));
}

int DataRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A cell's text of a row on screen: straight from its slot (the grid
    // asks for every cell of every row it paints).
    if (role == Qt::DisplayRole && !m_cache.empty()) {
        // The slot may hold another row with the same remainder, so its number is compared before
        // anything in it is used.
        const Row &slot = m_cache[std::size_t(index.row()) % CachedRows];
        const std::size_t column = std::size_t(index.column());
        // A data cell (displayText's last case, the most asked for).
        if (slot.Number == index.row() && column < slot.Values.size() && (m_view != vmStandard || column != 1)) {
            const QString &text = slot.Values[column].Text;
            return text.size() == 1 && isNoValue(text) ? QVariant(QString()) : QVariant(text);
        }
        // Left for displayText are the A or B letter of the standard view and columns beyond the
        // row's values.
        if (slot.Number == index.row())
            return displayText(slot, index.column());
    }
    // A row without a slot goes the long way. That call reads the file and catches its errors; the
    // short way above reads nothing.
    return cellData(index, role);
}

// Answers the roles that need the whole row and loads the row if no slot has it.
QVariant DataRowsModel::cellData(const QModelIndex &index, int role) const
{
    // Roles not served here are turned away before the row is fetched, so a question about a font
    // or a size costs no file access.
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::BackgroundRole &&
        role != Qt::ForegroundRole && role != Qt::TextAlignmentRole && role != Qt::ToolTipRole &&
        role != Qt::DecorationRole)
        return {};
    try {
        // The rows on screen are answered from their slots.
        const Row *hit = m_cache.empty() ? nullptr : &m_cache[std::size_t(index.row()) % CachedRows];
        // Loading fills the cache and so changes the model, though Qt asks through a const method;
        // hence the cast. A DataFileError thrown by it is caught below and does not travel through
        // Qt's painting code.
        const Row &r = hit && hit->Number == index.row() ? *hit : const_cast<DataRowsModel *>(this)->row(index.row());
        const int column = index.column();
        if (role == Qt::DisplayRole)
            return displayText(r, column);
        const int status = r.Record.Status;
        switch (role) {
        case Qt::CheckStateRole:
            // An empty answer means no check box: an identical row has nothing to put into a
            // script.
            if (column != 0 || status == 0)
                return {};
            return r.Record.Selected ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole: return background(r, column);
        case Qt::ForegroundRole: return foreground(r, column);
        case Qt::ToolTipRole: return hint(r, column);
        case Qt::DecorationRole:
            // The standard view has the A or B letter in column 1, which moves the status picture
            // to column 2; side by side it stands in column 1.
            return column == (m_view == vmStandard ? 2 : 1) ? statusImage(status) : QVariant();
        case Qt::TextAlignmentRole:
            return column < fixedColumns(m_view) ? QVariant(Qt::AlignCenter) : QVariant();
        default: return {};
        }
    } catch (const DataFileError &e) {
        auto *self = const_cast<DataRowsModel *>(this);
        // A damaged file would fail again for further cells being painted, so the first failure is
        // reported and later ones give empty cells until setPage arms the flag again.
        if (!self->m_readErrorReported) {
            self->m_readErrorReported = true;
            if (OnError)
                OnError(m_view == vmStandard ? QStringLiteral("Get Row") : QStringLiteral("Get Row SbS"), e.message());
        }
        return {};
    }
}

// Text of a cell. In the standard view column 1 names the version the row comes from: statuses 1
// and 3 give A, 2 and 4 give B, and an identical row gives neither.
QVariant DataRowsModel::displayText(const Row &R, int Column) const
{
    if (m_view == vmStandard && Column == 1) {
        const int status = R.Record.Status;
        return status == 0 ? QString() : (status == 1 || status == 3) ? QStringLiteral("A") : QStringLiteral("B");
    }
    // Values are indexed by grid column, the fixed columns included, so no offset is taken off
    // here. A column past the end shows as blank.
    if (std::size_t(Column) >= R.Values.size())
        return QString();
    // Straight from the value: a temporary copy would cost two atomic
    // reference counts a cell.
    const QString &text = R.Values[std::size_t(Column)].Text;
    if (text.size() == 1 && isNoValue(text))
        return QString();
    return QVariant(text);
}

// Background of a cell, where a highlighted row goes before everything else. The standard view
// colours by status alone. Side by side, the cell is also compared with its twin, which stands
// directly beside it: tag 1 has its twin to the right, tag 2 to the left.
QVariant DataRowsModel::background(const Row &R, int Column) const
{
    if (R.Number == m_highlightRow)
        return m_highlightColour;
    const int status = R.Record.Status;
    if (m_view == vmStandard)
        return status >= 0 && status < 5 ? StatusColours[status] : QVariant();
    const std::size_t c = std::size_t(Column);
    const int tag = c < m_columns.size() ? m_columns[c].Tag : 0;
    // A column beyond the row's values reads as empty text, so comparing with a twin that is not
    // there needs no range check of its own.
    const auto text = [&](std::size_t k) { return k < R.Values.size() ? R.Values[k].Text : QString(); };
    QColor colour = status != 0 ? SideRowColour : StatusColours[0];
    // With "10" in column 4 (tag 1) and "12" in column 5 (tag 2), column 4 looks right and column
    // 5 looks left; both find a difference and both get the cell colour.
    if ((tag == 1 && text(c) != text(c + 1)) || (tag == 2 && c > 0 && text(c) != text(c - 1)))
        colour = SideCellColour;
    // The hatching is laid over the colour chosen so far, so a cell missing on one side still
    // shows whether the row or the cell differs.
    if ((tag == 1 && text(c) == QString(QChar(NoValueA))) || (tag == 2 && text(c) == QString(QChar(NoValueB))))
        return hatched(colour);
    return colour;
}

// Text colour of a cell. The tests run from general to particular and a later one overrides an
// earlier one. For a changed cell with tag 2 in a status 3 row side by side, the status first
// gives green, then the last test makes it blue. If no test applies the answer is empty and the
// view uses its own colour.
QVariant DataRowsModel::foreground(const Row &R, int Column) const
{
    // The cell that a search found is red and the rest of the row white. With the highlight column
    // at -1 the whole row is white.
    if (R.Number == m_highlightRow)
        return Column == m_highlightColumn ? QColor(Qt::red) : QColor(Qt::white);
    const int status = R.Record.Status;
    const std::size_t c = std::size_t(Column);
    const int tag = c < m_columns.size() ? m_columns[c].Tag : 0;
    const bool changed = c < R.Values.size() && R.Values[c].Changed;
    QVariant colour;
    if (tag == 1 && status >= 0 && status <= 2)
        colour = statusText(status);
    if (tag == 2 && (status == 1 || status == 2))
        colour = Blue;
    if (changed && status >= 0 && status < 5)
        colour = statusText(status);
    if (m_view == vmSideBySide) {
        if (status >= 0 && status <= 2)
            colour = statusText(status);
        if (changed)
            colour = tag == 2 ? Blue : Green;
    }
    return colour;
}

// Tooltip of a cell: the fixed columns are explained first, and what is left falls through to the
// value itself, cut to HintLength. The window's showHint later drops the text if the cell already
// shows it in full.
QVariant DataRowsModel::hint(const Row &R, int Column) const
{
    const int status = R.Record.Status;
    const int statusColumn = m_view == vmStandard ? 2 : 1;
    if (Column == 0 && status != 0)
        return QStringLiteral("Select to include this row in script");
    if (m_view == vmStandard && Column == 1 && (R.Record.Side == 1 || R.Record.Side == 2))
        return R.Record.Side == 1 ? QStringLiteral("Source Data Displayed") : QStringLiteral("Target Data Displayed");
    if (Column == statusColumn && status >= 1 && status <= 4)
        return status == 1   ? QStringLiteral("The differences will be added")
               : status == 2 ? QStringLiteral("The differences will be deleted")
                             : QStringLiteral("The differences will be updated");
    if (std::size_t(Column) >= R.Values.size())
        return {};
    const QString &text = R.Values[std::size_t(Column)].Text;
    return isNoValue(text) ? QString() : text.left(HintLength);
}

// Status of a row for the walk to the next or previous difference. On a miss it reads just the
// index record and fills no slot, so a long walk neither loads values nor pushes out the rows on
// screen.
int DataRowsModel::rowStatus(int Number)
{
    if (!m_cache.empty()) {
        const Row &cached = m_cache[std::size_t(Number) % CachedRows];
        if (cached.Number == Number)
            return cached.Record.Status;
    }
    return m_lookup.record(pageRow(Number)).Status;
}

void DataRowsModel::setHighlight(int Row, const QColor &Background, int Column)
{
    const int before = m_highlightRow;
    m_highlightRow = Row;
    m_highlightColour = Background;
    m_highlightColumn = Column;
    // Both the row that loses the highlight and the one that gains it are repainted. The range
    // test skips -1, which stands for no row, and a former row that the page no longer has.
    for (int r : {before, Row})
        if (r >= 0 && r < rowCount())
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// Writes the mark of one shown row and repaints the row. SaveIndex works on the record in the slot
// itself, not on a copy, and brings the counters into play. The other version of a modified row is
// left to the caller.
bool DataRowsModel::mark(int Number, bool Selected, bool Unchanged)
{
    Row &r = row(Number);
    if (!SaveIndex(m_reader, r.Record, Selected, m_counters, Unchanged))
        return false;
    Q_EMIT dataChanged(index(Number, 0), index(Number, columnCount() - 1));
    return true;
}

// Takes a click on a check box. OnChecking is asked first: if it answers true, the window has
// already dealt with the whole selection, and writing here as well would turn the clicked row
// twice. If it answers false, this row is written, together with the other version if the row is a
// modified one.
bool DataRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    const bool selected = value.toInt() == Qt::Checked;
    if (OnChecking && OnChecking(index, selected))
        return true;
    try {
        const TIndexData record = row(index.row()).Record;
        if (record.Status == 0)
            return false;
        // A modified row's other version follows its mark (the counts are
        // the A versions'): the record beside it, which must be its partner
        // before either mark is written.
        const bool paired = record.Status == 3 || record.Status == 4;
        // The two versions lie next to each other in the index, A first: record 7 with status 3
        // has its partner at 8, and record 8 with status 4 has it at 7. For other statuses the
        // number is worked out but not used.
        const std::uint32_t other = record.Status == 3 ? record.ID + 1 : record.ID - 1;
        TIndexData twin;
        if (paired && (!m_reader.readRecord(other, twin) || twin.Status != (record.Status == 3 ? 4 : 3)))
            throw DataFileError(QStringLiteral("Failure to read index"));
        if (!mark(index.row(), selected, false))
            throw DataFileError(QStringLiteral("Failure to write index"));
        if (paired) {
            // The partner is saved by its record and not through mark(), because it need not be a
            // row of the page shown and its row number is not known here.
            if (!SaveIndex(m_reader, twin, selected, m_counters, false))
                throw DataFileError(QStringLiteral("Failure to write index"));
            // The partner may sit in a slot already. The slots are keyed by row number, so it is
            // looked for by ID; without this the grid would go on showing its old mark.
            for (Row &r : m_cache)
                if (r.Record.ID == other)
                    r.Record.Selected = twin.Selected;
            // In the standard view the partner is the row below an A version or above a B version,
            // and needs repainting too. Side by side there is no second row, which -1 stands for.
            const int near = m_view == vmStandard ? index.row() + (record.Status == 3 ? 1 : -1) : -1;
            if (near >= 0 && near < rowCount())
                Q_EMIT dataChanged(this->index(near, 0), this->index(near, columnCount() - 1));
        }
        // Sent after both versions are written, so the tab captions, refreshed by this signal,
        // count a finished change.
        Q_EMIT marksChanged();
        return true;
    } catch (const DataFileError &e) {
        if (OnError)
            OnError(QStringLiteral("Save Index"), e.message());
        return false;
    }
}

Qt::ItemFlags DataRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Identical rows get the flag too, yet they show no box, because cellData gives them no check
    // state and setData refuses them.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DataRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || std::size_t(section) >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return c.Caption;
    if (role == Qt::ForegroundRole && c.Tag != 0) {
        // The standard view has one column for both versions, so a differing column gets one
        // colour. Side by side the colour tells the twins apart, green for tag 1 and blue for tag
        // 2.
        if (m_view == vmStandard)
            return QColor(Qt::red);
        return c.Tag == 1 ? QColor(Qt::darkGreen) : QColor(Qt::blue);
    }
    // A differing column, and its twin side by side, carry picture 0.
    if (role == Qt::DecorationRole && c.Tag != 0)
        return QIcon(ImgMgr()->PNGList16()->Picture(0));
    return {};
}

// ---- the window -----------------------------------------------------------------------

TfDataCmp::TfDataCmp(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Data Compare Results"));
    m_model = new DataRowsModel(m_reader, this);
    m_toolBar = new QToolBar(this);
    QAction *check = m_toolBar->addAction(QStringLiteral("Check"));
    check->setToolTip(QStringLiteral("Check selected or all rows"));
    connect(check, &QAction::triggered, this, [this] { CheckAll(true); });
    QAction *uncheck = m_toolBar->addAction(QStringLiteral("Uncheck"));
    uncheck->setToolTip(QStringLiteral("Uncheck selected or all rows"));
    connect(uncheck, &QAction::triggered, this, [this] { CheckAll(false); });
    QAction *previous = m_toolBar->addAction(QStringLiteral("Previous"));
    previous->setToolTip(QStringLiteral("Previous difference"));
    connect(previous, &QAction::triggered, this, &TfDataCmp::PrevDiff);
    QAction *next = m_toolBar->addAction(QStringLiteral("Next"));
    next->setToolTip(QStringLiteral("Next difference"));
    connect(next, &QAction::triggered, this, &TfDataCmp::NextDiff);
    m_diffColumns = m_toolBar->addAction(QStringLiteral("Differences"));
    m_diffColumns->setToolTip(QStringLiteral("Display only different columns"));
    m_diffColumns->setCheckable(true);
    // Listens to triggered and not toggled: DisplayOnlyDiff sets the button's state itself, which
    // sends toggled alone, so the two do not call each other in a circle.
    connect(m_diffColumns, &QAction::triggered, this, [this](bool On) { DisplayOnlyDiff(On); });
    m_changeView = m_toolBar->addAction(QStringLiteral("Side by side"));
    m_changeView->setToolTip(QStringLiteral("Change to side by side view"));
    connect(m_changeView, &QAction::triggered, this, &TfDataCmp::ChangeView);
    m_grid = new TSearchTree(this);
    // Lets the view work out row positions from one height instead of asking for the height of
    // each row, which matters with a page as long as a table.
    m_grid->setUniformRowHeights(true);
    m_grid->setRootIsDecorated(false);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Must come before the connection to the selection model below, since setting a model gives
    // the view a new selection model.
    m_grid->setModel(m_model);
    m_model->OnError = [this](const QString &Step, const QString &Message) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in ") + Step + QStringLiteral(": ") + Message);
    };
    m_model->OnValueCut = [this](const TIndexData &Record) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Get Row: a value of row %1 runs past the row's end")
                                .arg(Record.ID));
    };
    // Refreshes the captions with the tabs-only flag set, so that a page request coming back from
    // the host during the update is ignored and the grid keeps its place.
    connect(m_model, &DataRowsModel::marksChanged, this, [this] { RefreshTabs(true); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TfDataCmp::pageShown);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfDataCmp::VETDblClick);
    m_search = new DataSearchBox(this, m_toolBar);
    // Each selected row turns its own mark over, whatever the clicked one asks.
    m_model->OnChecking = [this](const QModelIndex &Index, bool) { return checking(Index); };
    // The focused row moving ends a highlight.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_highlightMode != hmNone)
            RunTimer();
    });
    // Tooltips and size changes arrive at the viewport and not at this window, so eventFilter
    // picks them up there.
    m_grid->viewport()->installEventFilter(this);
    m_emptyLabel = new QLabel(m_grid->viewport());
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    // The label lies over the grid's viewport; without this it would swallow clicks meant for the
    // grid.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid);
}

TfDataCmp::~TfDataCmp()
{
    // The model's reports reach this window: none while it goes.
    m_model->OnError = nullptr;
    m_model->OnValueCut = nullptr;
    m_model->OnChecking = nullptr;
    if (m_activeTimer)
        m_activeTimer->stop();
    // The grid goes first, while the files it reads are still open: a
    // window closing lays its grid out once more.
    m_grid->selectionModel()->disconnect(this);
    m_grid->viewport()->removeEventFilter(this);
    delete m_grid;
    // resizeEvent and eventFilter test this pointer before they touch the grid.
    m_grid = nullptr;
}

// The selected-row counts of the compared table.
class TfDataCmp::ItemCounters final : public MarkCounters
{
public:
    explicit ItemCounters(IDataCompareItem *Item) : m_item(Item) {}
    int selectedCount(int Status) const override
    {
        // Status 4 has no count of its own: it reads as 0 and setSelectedCount drops a store for
        // it. A modified pair is thus counted by its A version alone.
        switch (Status) {
        case 1: return m_item->NewMissCount();
        case 2: return m_item->NewAddCount();
        case 3: return m_item->NewDiffCount();
        default: return 0;
        }
    }
    void setSelectedCount(int Status, int Value) override
    {
        switch (Status) {
        case 1: m_item->SetNewMissCount(Value); break;
        case 2: m_item->SetNewAddCount(Value); break;
        case 3: m_item->SetNewDiffCount(Value); break;
        default: break;
        }
    }

private:
    // A plain pointer that does not own the item. The window's m_compareItem holds it, and
    // setInterfaces replaces both together.
    IDataCompareItem *m_item;
};

// Takes over the interfaces for the next table. Null ones are accepted: RefreshTabs tests them
// before use, and without a compare item there are no counters.
void TfDataCmp::setInterfaces(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                              IDataCompareItem *CompareItem, IDataDisplayItem *DisplayItem)
{
    m_events = com::ComPtr<IEvents>(Events);
    m_options = com::ComPtr<IOptions>(Options);
    m_dataCompare = com::ComPtr<IDataCompare>(DataCompare);
    m_compareItem = com::ComPtr<IDataCompareItem>(CompareItem);
    m_displayItem = com::ComPtr<IDataDisplayItem>(DisplayItem);
    m_refreshTabsOnly = false;
    // The assignment destroys the former counters, so setCounters has to follow directly to
    // replace the pointer to them.
    m_itemCounters = CompareItem ? std::make_unique<ItemCounters>(CompareItem) : nullptr;
    setCounters(m_itemCounters.get());
}

// Sends new captions to the host's tabs. While TabsOnly is in force, the unit's DisplayDataPage
// returns without loading; with false, a page request that comes back during the update does load
// the page.
void TfDataCmp::RefreshTabs(bool TabsOnly)
{
    if (!m_events)
        return;
    const bool before = m_refreshTabsOnly;
    m_refreshTabsOnly = TabsOnly;
    try {
        TabCounts counts;
        if (m_displayItem) {
            counts.AllRecords = m_displayItem->GetPropertyValue(QStringLiteral("AllRecords"));
            counts.Modified = m_displayItem->GetPropertyValue(QStringLiteral("Modified"));
            counts.Missing = m_displayItem->GetPropertyValue(QStringLiteral("Missing"));
            counts.Added = m_displayItem->GetPropertyValue(QStringLiteral("Added"));
        }
        if (m_compareItem) {
            counts.NewDiffCount = m_compareItem->NewDiffCount();
            counts.NewMissCount = m_compareItem->NewMissCount();
            counts.NewAddCount = m_compareItem->NewAddCount();
            counts.ModifiedCount = m_compareItem->ModifiedCount();
            counts.MissingCount = m_compareItem->MissingCount();
            counts.AddedCount = m_compareItem->AddedCount();
        }
        m_events->UpdateRowComparisonTabs(tabCaptions(m_compareFilter, counts));
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Refresh Tabs: ") + QString::fromUtf8(e.what()));
    }
    // The former value is put back, not simply false, so a nested call leaves the outer one's
    // setting alone. The catch above lets this line be reached after a failed update as well.
    m_refreshTabsOnly = before;
}

void TfDataCmp::GeneralErrorHandler(const QString &ErrMsg, bool ForceHappy)
{
    // Without an events interface there is nobody to pass the error to, so it is shown in a box.
    if (!m_events) {
        DialogService::instance().ShowPlainBox(QStringLiteral("SQL Tamzo"), ErrMsg, this);
        return;
    }
    StoreErrorDetails(m_events.get(), ErrMsg, ForceHappy ? -15 : -200);
}

// Both files are needed: the data file holds the values, the index file the rows' statuses and
// marks.
bool TfDataCmp::FilesExist(const QString &TheFileName)
{
    return QFileInfo::exists(TheFileName) && QFileInfo::exists(indexFileNameOf(TheFileName));
}

// Moves the reader to another pair of files, without showing a page yet; DisplayDataPage does that
// with the filter and headers stored here.
void TfDataCmp::setFile(const QString &FileName, const TCompareFilter &CompareFilter,
                        const std::vector<std::pair<QString, QString>> &ColumnNames)
{
    // Drops the slots, the highlight and the reader's buffers of the old file before the reader
    // leaves it.
    m_model->setPage(m_compareFilter, csAll, m_view, {});
    m_reader.close();
    m_fileName = FileName;
    m_compareFilter = CompareFilter;
    m_headerList = headerList(ColumnNames);
    // An empty name just closes the former file. Otherwise the file is opened for writing too,
    // because the check marks are stored in it.
    if (!FileName.isEmpty())
        m_reader.open(FileName, DataFileReader::Access::ReadWrite);
}

// Shows the page of a tab: 0 all rows, 1 modified, 2 missing, 3 added; another number counts as 0.
// The number is kept so that ChangeView can load the same page in the other view.
void TfDataCmp::DisplayDataPage(int PageIndex)
{
    static const TCalcStyle styles[] = {csAll, csDiff, csMissing, csAdded};
    m_page = PageIndex;
    const TCalcStyle style = PageIndex >= 0 && PageIndex < 4 ? styles[PageIndex] : csAll;
    // Side by side, both versions of a modified row share one grid row, so the page of all rows is
    // loaded as csSource there. The other pages keep their style in both views.
    m_model->setPage(m_compareFilter, m_view == vmSideBySide && style == csAll ? csSource : style, m_view,
                     m_headerList);
}

// Runs after each reset of the model, which includes setting or clearing a row filter, not just a
// change of page.
void TfDataCmp::pageShown()
{
    m_highlightMode = hmNone;
    if (m_activeTimer)
        m_activeTimer->stop();
    // Hiding goes by column number, and a number may mean another column on the new page, so the
    // columns are shown again before SetColW shares out the width.
    DisplayOnlyDiff(false);
    SetColW();
    const QString text = emptyText();
    m_emptyLabel->setText(text);
    m_emptyLabel->setGeometry(m_grid->viewport()->rect());
    m_emptyLabel->setVisible(!text.isEmpty());
}

QString TfDataCmp::emptyText() const
{
    return m_model->rowCount() == 0 ? QStringLiteral("No data found") : QString();
}

// Gives the fixed columns set widths and shares the rest evenly among the data columns. The array
// has three entries, so fixedColumns must not go beyond 3.
void TfDataCmp::SetColW()
{
    const int columns = m_model->columnCount();
    const int first = fixedColumns(m_view);
    QHeaderView *header = m_grid->header();
    // Stretching is switched off first, since a stretched last column would not take the width set
    // below.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const int fixed[3] = {35, m_view == vmStandard ? 37 : 60, 60};
    for (int c = 0; c < std::min(first, columns); ++c)
        m_grid->setColumnWidth(c, fixed[c]);
    // Also keeps the division below from dividing by zero when there are no data columns.
    if (columns <= first)
        return;
    // 132 is the sum of the standard view's fixed widths, 35, 37 and 60. In a viewport 1000 wide,
    // 4 data columns get 868 / 4 = 217 each. With 20 columns the share is 43, below 76, so they
    // get 75 each and the grid scrolls.
    int w = (m_grid->viewport()->width() - 132) / (columns - first);
    const bool scrolls = w < 76;
    if (scrolls)
        w = 75;
    for (int c = first; c < columns; ++c)
        m_grid->setColumnWidth(c, w);
    // Wide enough: the last column takes what is left.
    header->setStretchLastSection(!scrolls);
}

void TfDataCmp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_grid)
        return;
    try {
        SetColW();
        m_emptyLabel->setGeometry(m_grid->viewport()->rect());
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Resize: ") + QString::fromUtf8(e.what()));
    }
}

// Hides the data columns without differences or shows them again, and returns the state that is
// really in force. If there is no differing column, it tells the user, treats On as false and
// releases the button, since otherwise just the fixed columns would be left.
bool TfDataCmp::DisplayOnlyDiff(bool On)
{
    const int first = fixedColumns(m_view);
    const auto &columns = m_model->columns();
    bool any = false;
    for (std::size_t c = std::size_t(first); c < columns.size(); ++c)
        any = any || columns[c].Tag != 0;
    if (On && !any) {
        DialogService::instance().ShowMsgDialog(
            QString(), QStringLiteral("There is no difference data, hiding same columns will hide all data."), ebOk,
            itInformation);
        On = false;
    }
    m_diffColumns->setChecked(On);
    for (std::size_t c = std::size_t(first); c < columns.size(); ++c)
        m_grid->setColumnHidden(int(c), On && columns[c].Tag == 0);
    return On;
}

// Decides what a click on a check box applies to. False lets setData write the clicked row, true
// tells it that the work is done. A click outside the selection makes that row the selection and
// marks it alone; a click inside it turns over each selected row. During that walk setData calls
// back here, and m_walking lets those calls through to the write.
bool TfDataCmp::checking(const QModelIndex &Index)
{
    if (m_walking)
        return false;
    QItemSelectionModel *selection = m_grid->selectionModel();
    if (!selection->isRowSelected(Index.row(), {})) {
        selection->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return false;
    }
    m_walking = true;
    // Goes into the error text to tell how far it got: 1 while collecting rows, 2 once they are
    // sorted, 3 once marks are being written.
    int step = 1;
    try {
        QList<int> rows;
        for (const QItemSelectionRange &range : selection->selection())
            for (int r = range.top(); r <= range.bottom(); ++r)
                rows.push_back(r);
        // Ranges come in the order they were selected and may name a row more than once. The walk
        // needs ascending rows without repeats, as a row met twice would be turned back.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        step = 2;
        // The rows go up the file: an A version turned over takes its B
        // version (the record after it) along, which is then passed over.
        std::int64_t passOver = -1;
        for (int r : rows) {
            const TIndexData record = m_model->record(r);
            // Take records 7 (status 3) and 8 (status 4), both selected. Turning 7 also marks 8
            // and sets passOver to 8. Without skipping it, 8 would read as marked and turn both
            // back again. The wider type keeps -1 apart from real IDs.
            if (record.Status == 0 || std::int64_t(record.ID) == passOver)
                continue;
            step = 3;
            const bool mark = !record.Selected;
            // setData has already reported its failure, so the walk just stops here; rows written
            // so far stay written.
            if (!m_model->setData(m_model->index(r, 0), mark ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
                break;
            passOver = record.Status == 3 ? std::int64_t(record.ID) + 1 : -1;
        }
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Check Selection Error##At the moment there is a problem recording the "
                                           "checked selection. A workaround is to refresh the data compare to "
                                           "regenerate the display files. |%1 ")
                                .arg(step) +
                            QString::fromUtf8(e.what()));
    }
    // Must be reached after an error too: with the flag left on, later clicks would no longer
    // apply to the selection.
    m_walking = false;
    return true;
}

void TfDataCmp::focusRow(int Row)
{
    const QModelIndex at = m_model->index(Row, 0);
    m_grid->setFocus();
    m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(at);
    // Comes last on purpose: moving the current index above ends a running highlight through
    // currentChanged, and would end this one if it were set earlier.
    HighlightRow(Row, hmDiff, 3000, -1);
}

void TfDataCmp::NextDiff()
{
    try {
        const int rows = m_model->rowCount();
        const QModelIndex current = m_grid->currentIndex();
        // Starts below the current row, or at the topmost row in view if there is none. indexAt
        // gives row -1 over empty space, which max turns into 0.
        int from = current.isValid() ? current.row() + 1 : std::max(0, m_grid->indexAt(QPoint(0, 0)).row());
        // Stops at the first row with a status other than 0. In the standard view both versions of
        // a modified row count, so they are visited one after the other. There is no wrap-around:
        // if nothing is found, the current row stays.
        for (int r = from; r < rows; ++r)
            if (!m_grid->isRowHidden(r, {}) && m_model->rowStatus(r) != 0) {
                focusRow(r);
                return;
            }
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Next Diff: ") + QString::fromUtf8(e.what()));
    }
}

void TfDataCmp::PrevDiff()
{
    try {
        const QModelIndex current = m_grid->currentIndex();
        int from = current.isValid() ? current.row() - 1 : m_model->rowCount() - 1;
        if (!current.isValid()) {
            // Without a current row the search goes up from the last row in view. On a page too
            // short to fill the grid there is no row at that point, and the search starts from the
            // page's last row.
            const QModelIndex last = m_grid->indexAt(QPoint(0, m_grid->viewport()->height() - 1));
            if (last.isValid())
                from = last.row();
        }
        for (int r = from; r >= 0; --r)
            if (!m_grid->isRowHidden(r, {}) && m_model->rowStatus(r) != 0) {
                focusRow(r);
                return;
            }
    } catch (const std::exception &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Prev Diff: ") + QString::fromUtf8(e.what()));
    }
}

// Colours a row for Duration milliseconds. A selected row is painted with the palette's highlight
// colour and not the model's background, so both are changed.
void TfDataCmp::HighlightRow(int Row, THighlightMode HMode, int Duration, int Column)
{
    if (!m_activeTimer) {
        m_activeTimer = new QTimer(this);
        connect(m_activeTimer, &QTimer::timeout, this, &TfDataCmp::RunTimer);
    }
    m_activeTimer->stop();
    m_activeTimer->setInterval(Duration);
    QColor background = TColorToQColor(0xFFFFFF);
    if (HMode == hmFind)
        background = TColorToQColor(0x0AF3AD);
    else if (HMode == hmDiff)
        background = TColorToQColor(0xC5F20D);
    QPalette palette = m_grid->palette();
    if (HMode != hmNone) {
        // The grid's own colour is saved only when no highlight is on. If a search highlight is
        // replaced by a difference highlight, the palette holds the search colour at this point,
        // and saving it would lose the colour to go back to.
        if (m_highlightMode == hmNone)
            m_hotColour = palette.color(QPalette::Active, QPalette::Highlight);
        palette.setColor(QPalette::Active, QPalette::Highlight, background);
        // Set for the inactive state too, so the row keeps its colour when the focus is elsewhere,
        // for example in the search box.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, background);
        m_grid->setPalette(palette);
    }
    m_highlightMode = HMode;
    m_model->setHighlight(Row, background, HMode == hmFind ? Column : -1);
    m_activeTimer->start();
}

// Ends the highlight, when its time is up or as soon as the current row moves. It stops the timer
// itself, as the timer would otherwise fire again after the same interval.
void TfDataCmp::RunTimer()
{
    if (m_activeTimer)
        m_activeTimer->stop();
    // With no highlight on, the palette is left alone, since m_hotColour is filled by HighlightRow
    // and may not hold a colour yet.
    if (m_highlightMode != hmNone) {
        QPalette palette = m_grid->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, m_hotColour);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, m_hotColour);
        m_grid->setPalette(palette);
    }
    m_highlightMode = hmNone;
    m_model->setHighlight(-1, QColor(), -1);
}

bool TfDataCmp::eventFilter(QObject *watched, QEvent *event)
{
    if (m_grid && watched == m_grid->viewport()) {
        if (event->type() == QEvent::ToolTip) {
            showHint(static_cast<QHelpEvent *>(event));
            return true;
        }
        // The viewport also changes size when a scroll bar comes or goes, without this window
        // being resized, so the label follows it here. The event is passed on.
        if (event->type() == QEvent::Resize)
            m_emptyLabel->setGeometry(m_grid->viewport()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void TfDataCmp::showHint(QHelpEvent *Event)
{
    const QModelIndex at = m_grid->indexAt(Event->pos());
    QString text = at.isValid() ? at.data(Qt::ToolTipRole).toString() : QString();
    if (at.isValid() && at.column() >= fixedColumns(m_view)) {
        // A value that fits its cell needs no hint; binary digits go on several lines.
        const QRect cell = m_grid->visualRect(at);
        // The 11 pixels allow for the cell's margins: in a cell 75 wide, a text narrower than 64
        // gets no hint. For the line breaks the step is 65 and not 64, because the inserted break
        // itself takes a place: breaks go in at 64 and 129, which leaves 64 characters a line.
        if (m_grid->fontMetrics().horizontalAdvance(text) < cell.width() - 11)
            text.clear();
        else if (text.startsWith(QStringLiteral("0x")))
            for (qsizetype i = 64; i < text.size(); i += 65)
                text.insert(i, u'\n');
    }
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Event->globalPos(), text, m_grid->viewport(), m_grid->visualRect(at));
}

// Marks or unmarks the page's rows in one go, straight in the index file and past the model.
// Returns whether the marks were written.
bool TfDataCmp::CheckAll(bool Selected)
{
    if (!m_reader.isOpen())
        return false;
    bool written = false;
    try {
        written = markPage(m_reader, m_model->displayStyle(), Selected, m_counters);
        if (!written)
            throw DataFileError(QStringLiteral("Failure to write index"));
    } catch (const DataFileError &e) {
        GeneralErrorHandler(QStringLiteral("Data Display Error in Check All: ") + e.message());
    }
    // Done after a failure as well, since some marks may have been written before it. The tabs are
    // refreshed by hand, because marksChanged comes from setData and is not sent here.
    m_model->refresh();
    RefreshTabs(true);
    return written;
}

void TfDataCmp::ChangeView()
{
    // Has to run before m_view changes: it tells fixed from data columns by m_view, which must
    // still match the columns the model has now.
    DisplayOnlyDiff(false);
    m_search->viewChanged();
    m_view = m_view == vmStandard ? vmSideBySide : vmStandard;
    m_changeView->setText(m_view == vmStandard ? QStringLiteral("Side by side") : QStringLiteral("Above - below"));
    m_changeView->setToolTip(m_view == vmStandard ? QStringLiteral("Change to side by side view")
                                                  : QStringLiteral("Change to above - below view"));
    DisplayDataPage(m_page);
}

// ---- the unit's routines ----------------------------------------------------------------

namespace DataCmp {

namespace {

// The one window of the unit. QPointer turns null by itself when the host deletes the window along
// with its parent, so the next ShowDataDisplay builds a new one instead of using a dead pointer.
QPointer<TfDataCmp> &window()
{
    static QPointer<TfDataCmp> w;
    return w;
}

// Collects the name pairs of the compared columns for the grid headers. List entries that cannot
// be fetched or are not column pairs are left out. A pair without a right column takes the left
// name twice, so a lone "ID" gives "ID" and "ID".
std::vector<std::pair<QString, QString>> columnNamesOf(IDataCompareItem *CompareItem)
{
    std::vector<std::pair<QString, QString>> names;
    const com::ComPtr<IColumnList> list = CompareItem->SelectCols();
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        if (!list->GetItem(i, item))
            continue;
        const com::ComPtr<IColumnListItem> pair = item.query<IColumnListItem>();
        if (!pair)
            continue;
        const com::ComPtr<IColumn> a = pair->LeftColumn().query<IColumn>();
        const com::ComPtr<IColumn> b = pair->RightColumn().query<IColumn>();
        const QString nameA = a ? a->ColName() : QString();
        names.emplace_back(nameA, b ? b->ColName() : nameA);
    }
    return names;
}

} // namespace

// Prepares the window for a compared table: creates it if needed, passes on the interfaces, opens
// the files and refreshes the tabs. The rows themselves are loaded by DisplayDataPage.
void ShowDataDisplay(IEvents *Events, IOptions *Options, IDataCompare *DataCompare, IDataCompareItem *CompareItem,
                     IDataDisplayItem *DisplayItem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!window())
            window() = new TfDataCmp;
        TfDataCmp *w = window();
        // Comes before the checks, so that errors reported through the window from here on reach
        // this call's Events.
        w->setInterfaces(Events, Options, DataCompare, CompareItem, DisplayItem);
        // Thrown to the catch at the end of this function, which reports it and lets the wait
        // cursor be taken back.
        if (!CompareItem)
            throw std::runtime_error("No compared table");
        const TCompareFilter filter = DataCompare
                                          ? TCompareFilter{bool(DataCompare->SaveIdentical()),
                                                           bool(DataCompare->SaveMissing()),
                                                           bool(DataCompare->SaveAdded()),
                                                           bool(DataCompare->SaveModified())}
                                          : TCompareFilter{true, true, true, true};
        const QString fileName = CompareItem->Filename();
        const QString location = QFileInfo(fileName).absolutePath();
        if (TfDataCmp::FilesExist(fileName)) {
            // A file that cannot be opened is reported here and not further out, so the tabs are
            // still refreshed for the new table.
            try {
                w->setFile(fileName, filter, columnNamesOf(CompareItem));
            } catch (const DataFileError &e) {
                w->GeneralErrorHandler(QStringLiteral("Data Display Error in Setup: ") + e.message());
            }
            // False leaves page requests enabled, so a host that answers new captions by choosing
            // a tab gets its page loaded.
            w->RefreshTabs(false);
        } else {
            const QString text =
                QDir(location).exists()
                    ? QStringLiteral("The comparison data file is missing or corrupt - re-run the data compare.|Path:") +
                          location
                    : QStringLiteral("The folder containing the data is no longer available. The folder location is "
                                     "held in General Options.|Path:") +
                          location;
            DialogService::instance().ShowMsgDialog(QStringLiteral("Display data error"), text, ebOk, itWarning);
        }
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Data Compare Display Failed##The data for the selected table cannot be "
                                         "displayed at this time. Check the options and ensure the temporary storage "
                                         "path is valid and available. You may need to restart the application.|") +
                              QString::fromUtf8(e.what()),
                          -15);
    }
    QApplication::restoreOverrideCursor();
}

void DisplayDataPage(int PageIndex, QWidget *Parent)
{
    // Does nothing before ShowDataDisplay has made a window, or while just the captions are being
    // renewed.
    TfDataCmp *w = window();
    if (!w || w->refreshTabsOnly())
        return;
    w->DisplayDataPage(PageIndex);
    if (Parent) {
        // The window is placed when the host changes and not on each page change, so it is not
        // added to the same layout again and again.
        if (w->parentWidget() != Parent) {
            w->setParent(Parent);
            if (Parent->layout())
                Parent->layout()->addWidget(w);
        }
        // A layout sizes the window itself; without one it is made to fill the host.
        if (!Parent->layout())
            w->setGeometry(Parent->rect());
        // Needed even if the window was visible before, because setParent hides a widget.
        w->show();
    }
}

// Deleting a null pointer does nothing, so closing without an open window or closing twice is
// fine.
void CloseDataDisplay()
{
    delete window().data();
    window() = nullptr;
}

// Null as long as no window has been made, and again after it was closed or deleted by its host.
TfDataCmp *DataDisplay()
{
    return window();
}

} // namespace DataCmp

} // namespace tamzo::dataresults
