/*
 * Shows the column selection of one table as a modal grid and passes the user's ticks to a
 * ColumnSelection, which holds the state. The model caches only the row count and reads each cell
 * from the selection when asked, so Load resets the model while a tick needs just a repaint.
 * Clicks, the Space key and the two select buttons change the selection and then repaint all rows.
 * Cell reads and ticks run under colSelGuarded, which stores an error with the events. Ok writes
 * the result into the table item before the window closes.
 */
#include "datacolumnselectionwindow.h"

#include "ui_datacolumnselectionwindow.h"

#include "formutils.h"
#include "imgmgr.h"

#include "eventhelpers.h"
#include "ioptions.h"

#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "uikit/componentsizestorage.h"
#include "uikit/searchtree.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace tamzo::dialogs {

namespace {

const QColor kColSelNavy(0, 0, 128);

// Qt does not support exceptions leaving its event handlers and model calls, so a std::exception
// ends here as a stored message under the caller's prefix. The rest of the body is skipped, and
// the caller goes on.
template <class Body>
void colSelGuarded(IEvents *Events, const QString &Prefix, Body &&body)
{
    try {
        body();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, Prefix + com::exceptionMessage(e), 0);
    }
}

} // namespace

// ---- the rows ------------------------------------------------------------------------

ColumnSelectionModel::ColumnSelectionModel(ColumnSelection *Selection, IEvents *Events, QObject *Parent)
    : QAbstractTableModel(Parent), m_selection(Selection), m_events(Events)
{
}

// The table is flat: a valid parent has no children. The count is the one taken at the last
// reload, not the selection's live one.
int ColumnSelectionModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : m_rows;
}

int ColumnSelectionModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : 3;
}

QVariant ColumnSelectionModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    static const char *const captions[] = {"Column Name", "Select", "Position"};
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < 3)
        return QLatin1String(captions[Section]);
    if (Orientation == Qt::Horizontal && Role == Qt::TextAlignmentRole && Section > 0)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant ColumnSelectionModel::data(const QModelIndex &Index, int Role) const
{
    // Until the first reload m_rows is 0, so no cell asks the selection for anything.
    if (!Index.isValid() || Index.row() >= m_rows)
        return QVariant();
    QVariant value;
    const int row = Index.row();
    const int column = Index.column();
    switch (Role) {
    case Qt::DisplayRole:
        // When a row raises, value stays invalid and the cell is drawn blank. The Select column
        // has no text, as its state is the picture.
        colSelGuarded(m_events, QStringLiteral("Error in gridItemsGetText: "), [&] {
            if (column == 0)
                value = m_selection->Column(row)->ColName();
            else if (column == 2)
                value = m_selection->PositionText(row);
        });
        break;
    case Qt::ToolTipRole:
        colSelGuarded(m_events, QStringLiteral("Error in gridItemsGetHint: "), [&] {
            if (column == 0)
                value = m_selection->Hint(row);
            else if (column == 2)
                value = m_selection->PositionText(row);
        });
        break;
    case Qt::DecorationRole:
        colSelGuarded(m_events, QStringLiteral("Error in gridItemsGetImageIndex: "), [&] {
            if (column == 1)
                value = QIcon(ImgMgr()->PNGList16()->Picture(m_selection->Image(row)));
        });
        break;
    // The colour depends on the tick alone and not on the cell's column, so the whole row turns
    // navy, locked key columns included.
    case Qt::ForegroundRole:
        colSelGuarded(m_events, QStringLiteral("Error in gridItemsPaintText: "), [&] {
            if (m_selection->Column(row)->Selected())
                value = QBrush(kColSelNavy);
        });
        break;
    case Qt::TextAlignmentRole:
        if (column > 0)
            value = int(Qt::AlignCenter);
        break;
    default: break;
    }
    return value;
}

void ColumnSelectionModel::reload()
{
    // The count changes inside the reset, so that views drop their old indexes. The current row is
    // lost with them, and the window's Load sets it again.
    beginResetModel();
    m_rows = m_selection ? m_selection->Count() : 0;
    endResetModel();
}

void ColumnSelectionModel::repaintAll()
{
    // All rows are repainted because unticking one key column can move the positions of others.
    // Without rows there is no last index to name, hence the check.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, 2));
}

// ---- the window ----------------------------------------------------------------------

TfDataColumnSelection::TfDataColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display,
                                             IDataWizardItem *Item, bool FilterCols, QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfDataColumnSelection>()),
      m_selection(std::make_unique<ColumnSelection>(Events, Options, Display, Item, FilterCols)), m_events(Events),
      m_options(Options)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fDataColumnSelection"));
    setWindowTitle(FilterCols ? QStringLiteral("Column Selection") : QStringLiteral("Unique Key Column Selection"));
    m_ui->lUnique->setVisible(!FilterCols);
    m_ui->lColSelect->setVisible(FilterCols);
    m_ui->bSelectAll->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(36)));
    m_ui->bSelectNone->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(35)));

    // The model keeps a plain pointer to the selection, which the window owns; the destructor
    // therefore takes the model off the grid before the selection goes.
    m_model = new ColumnSelectionModel(m_selection.get(), Events, this);
    TSearchTree *grid = m_ui->gridItems;
    grid->setModel(m_model);
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->header()->setStretchLastSection(false);
    grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    grid->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    grid->setColumnWidth(1, 60);
    grid->setColumnWidth(2, 70);
    // Compare mode assigns no positions, so the column would stay empty there.
    grid->setColumnHidden(2, FilterCols);
    // The window sees the grid's keys first and can take Space before the tree handles it.
    grid->installEventFilter(this);
    // Only a click on the picture toggles; a click on the name or position just moves the current
    // row.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        if (Index.column() == 1)
            ToggleRow(Index.row());
    });
    connect(m_ui->bSelectAll, &QToolButton::clicked, this, &TfDataColumnSelection::bSelectAllClick);
    connect(m_ui->bSelectNone, &QToolButton::clicked, this, &TfDataColumnSelection::bSelectNoneClick);
    connect(m_ui->bOk, &QPushButton::clicked, this, &TfDataColumnSelection::bOkClick);
    connect(m_ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_placement = new TComponentSizeStorage(this);
    m_placement->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    m_placement->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_placement->SetFormStorageKey(QStringLiteral("fDataColumnSelection"));
    m_placement->SetOptions(fpLocation);
    // An exception while the placement is restored is stored and does not stop the window from
    // opening.
    m_placement->OnRestorePlacement = [this](QObject *) {
        colSelGuarded(m_events.get(), QStringLiteral("Error in Data col sel CompResize: "),
                      [&] { RestoreToolPlacement(this, m_options.get()); });
    };
}

TfDataColumnSelection::~TfDataColumnSelection()
{
    // The members die before the base class deletes the child widgets. Filter and model are taken
    // off first, so that a late event or repaint of the grid reaches neither m_ui nor the
    // selection after they are gone.
    m_ui->gridItems->removeEventFilter(this);
    m_ui->gridItems->setModel(nullptr);
    m_selection->Close();
}

TSearchTree *TfDataColumnSelection::Grid() const
{
    return m_ui->gridItems;
}

bool TfDataColumnSelection::Load()
{
    // On failure the model keeps its old rows and the caller does not show the window.
    if (!m_selection->Load())
        return false;
    m_model->reload();
    // The first row becomes current so that Space works at once, without a click.
    if (m_model->rowCount() > 0)
        m_ui->gridItems->setCurrentIndex(m_model->index(0, 0));
    return true;
}

void TfDataColumnSelection::ToggleRow(int Row)
{
    // A locked row comes through here too: Toggle leaves it as it is, and the repaint changes
    // nothing.
    colSelGuarded(m_events.get(), QStringLiteral("Error in gridItemsColumnClick: "), [&] {
        m_selection->Toggle(Row);
        m_model->repaintAll();
    });
}

void TfDataColumnSelection::bSelectAllClick()
{
    colSelGuarded(m_events.get(), QStringLiteral("Error in bSelectAllClick: "), [&] {
        m_selection->SelectAll();
        m_model->repaintAll();
    });
    // Outside the guard, so the button is released even when the selection raised.
    m_ui->bSelectAll->setDown(false);
}

void TfDataColumnSelection::bSelectNoneClick()
{
    colSelGuarded(m_events.get(), QStringLiteral("Error in bSelectNoneClick: "), [&] {
        m_selection->SelectNone();
        m_model->repaintAll();
    });
    m_ui->bSelectNone->setDown(false);
}

void TfDataColumnSelection::bOkClick()
{
    // Written before the window closes, so the item already holds the new columns when exec
    // returns Accepted.
    m_selection->Accept();
    accept();
}

bool TfDataColumnSelection::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_ui->gridItems && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space) {
        const QModelIndex current = m_ui->gridItems->currentIndex();
        if (current.isValid())
            ToggleRow(current.row());
        // Space is swallowed even without a current row, so the tree's own key handling does not
        // act on it as well.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

namespace {

// True means that Ok was pressed and the item written. False stands for a failed display, a cancel
// and a stored error alike, so callers cannot tell these apart. The window lives on the stack and
// is gone on return.
bool showColumnDialog(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                      QWidget *Owner, bool FilterCols)
{
    try {
        TfDataColumnSelection window(Events, Options, Display, Item, FilterCols, Owner);
        if (!window.Load())
            return false;
        return window.exec() == QDialog::Accepted;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while displaying Column Selection Screen: ") +
                              com::exceptionMessage(e),
                          0);
        return false;
    }
}

} // namespace

// Key mode: Ok replaces the item's key columns and sets its key type to 0, also when the key came
// from an index or a constraint before.
bool ShowColumnSelection(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                         QWidget *Owner)
{
    return showColumnDialog(Events, Options, Display, Item, Owner, false);
}

// Compare mode: Ok replaces the item's compare columns and leaves its key and key type alone.
bool ShowColumnFilter(IEvents *Events, IOptions *Options, IDataCompareDisplay *Display, IDataWizardItem *Item,
                      QWidget *Owner)
{
    return showColumnDialog(Events, Options, Display, Item, Owner, true);
}

} // namespace tamzo::dialogs
