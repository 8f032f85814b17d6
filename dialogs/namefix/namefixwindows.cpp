/*
 * Builds the windows of the name-fixing tools and the progress window that runs their scripts.
 * NameToolGrid shows the objects of a NameFixTool, with grid row n standing for tool index n
 * throughout, and reports focus moves that the windows turn into editor text. The Run button goes
 * through the tool, which hands back the order of rows, to NameToolGrid::RunUpdate,
 * ShowFixScriptUpdate and TfFixProgress, whose activation starts the FixScriptRun. Selection,
 * shading and filtering are kept in the tool, so the windows change them there and then call
 * Refresh or ApplyVisibility to redraw. Errors raised while a window is made or shown are caught
 * at the Show functions and stored.
 */
#include "namefixwindows.h"

#include "ui_fixprogress.h"
#include "ui_incorrectnames.h"
#include "ui_nametool.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "formutils.h"
#include "imgmgr.h"
#include "iload.h"
#include "ioptions.h"
#include "iscripter.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "uikit/componentsizestorage.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"
#include "uikit/splitter.h"

#include "com/errors.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QSyntaxHighlighter>
#include <QToolTip>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace tamzo::dialogs {

namespace {

const QString kNameFixScreensPath = QStringLiteral("Software\\SQL Tamzo V4\\Screens");

// Both texts are string literals, so the pointers stay valid after the struct is copied or gone.
struct FixWindowTexts
{
    const char *formName;
    const char *failurePrefix;
};

FixWindowTexts fixWindowTexts(FixKind Kind)
{
    switch (Kind) {
    case FixKind::QualifyName:
        return {"fQualifyNameUpdate", "Error occurred while displaying Qualify Name Update Progress: "};
    case FixKind::StarView:
        return {"fStarViewUpdate", "Error occurred while displaying Star View Update Progress: "};
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumeration.
    case FixKind::IncorrectName:
        break;
    }
    return {"fIncorrectNameUpdate", "Error occurred while displaying Incorrect Name Update Progress: "};
}

// The read-only SQL pane of a tool, or its editable one.
void setUpSqlEditor(QsciScintilla *Editor, bool ReadOnly)
{
    // setLexer does not take ownership, so the lexer is made a child of the editor and is deleted
    // with it.
    auto *lexer = new QsciLexerSQL(Editor);
    lexer->setFont(QFont(QStringLiteral("Monospace"), 9));
    Editor->setLexer(lexer);
    Editor->setUtf8(true);
    Editor->setReadOnly(ReadOnly);
    Editor->setMarginWidth(0, 0);
}

QIcon listIcon(int Index)
{
    return QIcon(DrawListPicture(16, Index));
}

// The tool windows' placement: restored, then placed on the owner's
// monitor.
void keepToolPlacement(QWidget *Window, const QString &Key)
{
    // The storage is a child of the window and needs no other owner. Path, key and callback are
    // all in place before Loaded is called.
    auto *storage = new TComponentSizeStorage(Window);
    storage->SetAppStoragePath(kNameFixScreensPath);
    storage->SetFormStorageKey(Key);
    // A guarded pointer turns null when the window is destroyed, which makes a late callback do
    // nothing.
    QPointer<QWidget> window(Window);
    storage->OnRestorePlacement = [window](QObject *) {
        if (!window)
            return;
        bool recenter = true;
        SetMonitorPos(window, recenter, -1);
    };
    storage->Loaded();
}

} // namespace

// ---- the update window ------------------------------------------------------------------

class TfFixProgress::Log final : public RunLog
{
public:
    explicit Log(QPlainTextEdit *Pane) : m_pane(Pane) {}
    // Appends the line, scrolls to the end and lets pending events run. The run works on the main
    // thread, so without this the window would not repaint until the run was over.
    void AddLine(const QString &Line) override
    {
        m_pane->appendPlainText(Line);
        m_pane->verticalScrollBar()->setValue(m_pane->verticalScrollBar()->maximum());
        // User input is dispatched here as well as painting. Window activation and close requests
        // can therefore arrive in the middle of a run, which is why event() and done() test
        // Running().
        QCoreApplication::processEvents();
    }
    // A batch blocks the main thread until it returns, so waiting events are handled just before
    // it is sent.
    void BeforeBatch() override { QCoreApplication::processEvents(); }

private:
    QPlainTextEdit *m_pane;
};

// Failure lines red, the completion line blue.
class TfFixProgress::Highlighter final : public QSyntaxHighlighter
{
public:
    // Keeps a reference to the run, not a copy, so that it sees failure lines recorded later. The
    // run must exist for as long as the document can be highlighted.
    Highlighter(QTextDocument *Document, const FixScriptRun &Run) : QSyntaxHighlighter(Document), m_run(Run) {}

protected:
    void highlightBlock(const QString &Text) override
    {
        const LogColour colour = m_run.LineColour(currentBlock().blockNumber() + 1, Text);
        if (colour == LogColour::Plain)
            return;
        QTextCharFormat format;
        format.setForeground(colour == LogColour::Red ? QColor(Qt::red) : QColor(Qt::blue));
        setFormat(0, int(Text.size()), format);
    }

private:
    const FixScriptRun &m_run;
};

// Builds the parts in the order they depend on each other: the pane, the log that writes to it,
// the run that holds a plain pointer to the log, and the highlighter that refers to the run.
// Nothing is executed yet; the run waits for the window to be activated.
TfFixProgress::TfFixProgress(const FixScriptRun::Setup &Setup, const QList<int> &Order, QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfFixProgress>()), m_events(Setup.Events), m_options(Setup.Options),
      m_order(Order)
{
    m_ui->setupUi(this);
    // The object name doubles as the storage key below, which gives the progress window of each
    // fix kind a placement of its own.
    setObjectName(QLatin1String(fixWindowTexts(Setup.Kind).formName));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_log = std::make_unique<Log>(m_ui->reDef);
    // The caller's setup is const, and the log exists only now, so a copy carries the pointer to
    // it.
    FixScriptRun::Setup setup = Setup;
    setup.Log = m_log.get();
    m_run = std::make_unique<FixScriptRun>(setup);
    // The document is the highlighter's parent and deletes it.
    new Highlighter(m_ui->reDef->document(), *m_run);
    connect(m_ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *storage = new TComponentSizeStorage(this);
    storage->SetAppStoragePath(kNameFixScreensPath);
    storage->SetFormStorageKey(objectName());
    storage->OnRestorePlacement = [this](QObject *) { placementRestored(); };
    storage->Loaded();
}

// Defined here because the unique_ptr members need the complete types to delete them, and the Log
// class is defined in this source.
TfFixProgress::~TfFixProgress() = default;

QStringList TfFixProgress::LogLines() const
{
    // An empty pane gives a list of one empty string, not an empty list.
    QStringList lines = m_ui->reDef->toPlainText().split(u'\n');
    return lines;
}

void TfFixProgress::placementRestored()
{
    try {
        // A window restored as minimised is only brought back to its normal state; its size and
        // monitor are left alone in that case.
        if (windowState() & Qt::WindowMinimized) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            return;
        }
        // Width and height are mended separately: a stored size of 5 by 300 becomes 750 by 300,
        // and one of 5 by 5 becomes 750 by 510.
        if (width() < 10)
            resize(750, height());
        if (height() < 10)
            resize(width(), 510);
        const auto general = m_options ? m_options->GeneralOptions() : com::ComPtr<IGeneralOptions>();
        // Without options the window is recentred. With them the stored flag decides, and the
        // value left after SetMonitorPos is written back.
        bool recenter = general ? bool(general->MonitorOvr()) : true;
        SetMonitorPos(this, recenter, -1);
        if (general)
            general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
    } catch (...) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in CompResize: ") + com::currentExceptionMessage(), 0);
    }
}

// Starts the run each time the window becomes active, not just the first time. On a later
// activation the items already fixed are passed over, those that failed are tried again, and the
// completion lines are logged once more.
bool TfFixProgress::event(QEvent *Event)
{
    const bool handled = QDialog::event(Event);
    // The event type is tested first because events also reach this method from within the
    // constructor, before m_run has been made.
    if (Event->type() == QEvent::WindowActivate && !m_run->Running())
        runNow();
    return handled;
}

void TfFixProgress::runNow()
{
    // The log handles clicks during the run, so the button is disabled until Run returns. It then
    // reads Close, since there is nothing left to cancel.
    m_ui->bCancel->setEnabled(false);
    m_run->Run(m_order);
    m_ui->bCancel->setText(QStringLiteral("&Close"));
    m_ui->bCancel->setEnabled(true);
}

// The button, the Escape key and the title bar's close box all end here. Disabling the button does
// not stop the last two, so a request made during a run is dropped and the window stays open.
void TfFixProgress::done(int Result)
{
    if (m_run->Running())
        return; // the Close button is disabled while a run is in progress
    if (!m_closed) {
        // Set before SaveErrors, which may show a message: a second close request arriving
        // meanwhile then does not write the list again.
        m_closed = true;
        try {
            m_run->SaveErrors();
        } catch (...) {
            // Errors while closing are swallowed.
        }
    }
    QDialog::done(Result);
}

// Opens the loader's connection, shows the progress window modally and closes the connection
// afterwards. When the connection cannot be opened, no window appears and nothing is reported from
// here.
void ShowFixScriptUpdate(FixKind Kind, IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                         const QString &DisplayName, const QList<int> &Order, IToolList *Items, IScripter *Scripter,
                         QWidget *Parent)
{
    (void)DatabaseName;
    try {
        FixScriptRun::Setup setup;
        setup.Events = Events;
        setup.Options = Options;
        setup.Load = Load;
        setup.Scripter = Scripter;
        setup.Items = Items;
        setup.Kind = Kind;
        setup.DisplayName = DisplayName;
        // Caught by the handler below, so a missing loader is stored under the same prefix as
        // other failures of this window.
        if (!Load)
            throw com::ComError(com::E_Pointer, QStringLiteral("The database has no loader"));
        if (!Load->OpenConnection())
            return;
        {
            // The inner block destroys the window, and with it the run and its interface pointers,
            // before the connection is closed.
            TfFixProgress window(setup, Order, Parent);
            window.exec();
        }
        Load->CloseConnection();
    } catch (...) {
        StoreErrorDetails(Events, QLatin1String(fixWindowTexts(Kind).failurePrefix) + com::currentExceptionMessage(),
                          0);
    }
}

// ---- the grid of a tool -----------------------------------------------------------------

NameToolGrid::NameToolGrid(NameFixTool &Tool, TSearchTree *Grid, bool TypeColumn)
    : m_tool(Tool), m_grid(Grid), m_model(new QStandardItemModel(Grid)), m_typeColumn(TypeColumn)
{
    QStringList headers;
    if (m_typeColumn)
        headers << QStringLiteral("Type");
    headers << QStringLiteral("Name") << QStringLiteral("Owner") << QStringLiteral("Select");
    m_model->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < m_tool.Count(); ++row) {
        QList<QStandardItem *> cells;
        for (int column = 0; column < headers.size(); ++column) {
            auto *cell = new QStandardItem;
            // Cells cannot be typed into; a tick is changed through the tool, and the cell is then
            // redrawn from it.
            cell->setEditable(false);
            cells << cell;
        }
        m_model->appendRow(cells);
    }
    m_grid->setModel(m_model);
    m_grid->setRootIsDecorated(false);
    m_grid->setUniformRowHeights(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The focused row keeps its shade (grey fixed, yellow uncorrected),
    // which the window's messages speak of.
    m_grid->SetShadedSelection(true);
    if (m_typeColumn) {
        m_grid->setColumnWidth(0, 45);
        m_grid->setColumnWidth(1, 83);
        m_grid->setColumnWidth(2, 70);
    } else {
        m_grid->setColumnWidth(0, 96);
        m_grid->setColumnWidth(1, 80);
    }
    m_grid->header()->setStretchLastSection(true);
    Refresh();
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the old one would stay silent.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &Previous) {
                // Row -1 stands for no row, both for the new focus and for the previous one.
                Q_EMIT focusChanged(Current.isValid() ? Current.row() : -1, Previous.isValid() ? Previous.row() : -1);
            });
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) {
        if (Index.column() != SelectColumn() || FocusedRow() < 0)
            return;
        // A box that cannot be ticked yet says at once what comes first.
        if (const QString hint = m_tool.SelectHint(FocusedRow()); !hint.isEmpty())
            QToolTip::showText(m_grid->viewport()->mapToGlobal(m_grid->visualRect(Index).bottomLeft()), hint,
                               m_grid->viewport());
        // The toggle is passed to the tool whether or not a hint was shown. The row is then
        // redrawn from what the tool holds, so the picture cannot differ from the tool's state.
        m_tool.ToggleSelected(FocusedRow());
        Refresh(FocusedRow());
    });
}

int NameToolGrid::FocusedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Focuses a row, or none when Row is negative. A real change of row reports focusChanged before
// this returns; focusing the row that already has the focus reports nothing.
void NameToolGrid::Focus(int Row)
{
    if (Row < 0) {
        m_grid->setCurrentIndex(QModelIndex());
        return;
    }
    m_grid->setCurrentIndex(m_model->index(Row, 0));
}

// Redraws one row, or the whole grid when Row is negative. With an empty tool, last becomes -1 and
// the loop does not run.
void NameToolGrid::Refresh(int Row)
{
    const int first = Row < 0 ? 0 : Row;
    const int last = Row < 0 ? m_tool.Count() - 1 : Row;
    for (int row = first; row <= last; ++row) {
        const auto object = m_tool.Object(row);
        const auto item = m_tool.Item(row);
        // A row whose object or item cannot be had keeps the cells it showed before.
        if (!object || !item)
            continue;
        // Name, owner and tick are placed relative to this column: 0, 1 and 2 without the type
        // column, 1, 2 and 3 with it.
        int column = 0;
        if (m_typeColumn) {
            QStandardItem *type = m_model->item(row, column++);
            const int kind = object->ObjectType();
            // Kinds 0 to 12 have a picture and a name. Another value, such as 13, is shown as its
            // number.
            if (kind >= 0 && kind < 13) {
                type->setIcon(listIcon(kind));
                type->setToolTip(ObjectTypeName(kind));
            } else {
                type->setText(QString::number(kind));
            }
        }
        m_model->item(row, column)->setText(object->Name());
        m_model->item(row, column)->setToolTip(object->Name());
        m_model->item(row, column + 1)->setText(object->Owner());
        m_model->item(row, column + 1)->setToolTip(object->Owner());
        m_model->item(row, column + 2)->setIcon(listIcon(item->Selected() ? 36 : 35));
        m_model->item(row, column + 2)->setToolTip(m_tool.SelectHint(row));
        // Stays invalid for a plain row. The empty brush set below then removes a grey or yellow
        // shade left from an earlier state.
        QColor background;
        switch (m_tool.Shade(row)) {
        case RowShade::Fixed:
            background = QColor(0xD4, 0xD4, 0xD4);
            break;
        case RowShade::Uncorrected:
            background = QColor(0xFF, 0xFF, 0xB7);
            break;
        case RowShade::Window:
            break;
        }
        for (int c = 0; c < m_model->columnCount(); ++c) {
            QStandardItem *cell = m_model->item(row, c);
            cell->setBackground(background.isValid() ? QBrush(background) : QBrush());
            cell->setForeground(item->Selected() ? QBrush(QColor(0, 0, 0x80)) : QBrush());
        }
    }
}

// Hides the rows the tool filters out and focuses the first one left, wherever the focus was
// before.
void NameToolGrid::ApplyVisibility()
{
    for (int row = 0; row < m_tool.Count(); ++row)
        m_grid->setRowHidden(row, QModelIndex(), !m_tool.Visible(row));
    const QList<int> visible = m_tool.VisibleRows();
    m_grid->clearSelection();
    Focus(visible.isEmpty() ? -1 : visible.first());
    // When no row had the focus already, Focus(-1) changes nothing and reports nothing. This
    // signal makes sure the window still clears its editor.
    if (visible.isEmpty())
        Q_EMIT focusChanged(-1, -1);
}

void NameToolGrid::RunUpdate(const QList<int> &Order, QWidget *Parent)
{
    // The local keeps the loader for as long as the modal update window runs.
    const auto load = m_tool.Load();
    ISchema *schema = m_tool.Schema();
    ShowFixScriptUpdate(m_tool.Kind(), m_tool.Events(), m_tool.Options(), load.get(),
                        schema ? schema->DatabaseName() : QString(), m_tool.DisplayName(), Order, m_tool.Items(),
                        m_tool.Scripter(), Parent);
}

// ---- the unqualified-names and star-view window ----------------------------------------------

namespace {

const QString kStarViewHelp = QStringLiteral(
    "Star Views, that is a view that uses \"select *\", do not maintain their column list when the underlying table "
    "columns change. This leads to an incorrect display of the view and can cause problems or unexpected results. "
    "Running this feature will ensure the view is recompiled by SQL Server to contain the latest column details.");

// Kind numbers of the filter buttons and menu items, in filter order.
constexpr int kToolKinds[4] = {otView, otSP, otTrigger, otFunction};

} // namespace

// Serves two tools. For star views it shows a help text and hides the type column and the filter
// buttons, since each item of that tool is a view. The filter buttons and menu items exist for
// both kinds, but ApplyFilter ignores them for star views.
TfNameTool::TfNameTool(FixKind Kind, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
                       IScripter *Scripter, QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfNameTool>()),
      m_tool({Events, Options, Schema, Items, Scripter, Kind})
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const bool star = Kind == FixKind::StarView;
    setObjectName(star ? QStringLiteral("fStarViews") : QStringLiteral("fQualifyNames"));
    setWindowTitle(star ? QStringLiteral("Update * Views") : QStringLiteral("Qualify Names"));
    m_ui->pager->setTabText(0, star ? QStringLiteral("Star Views") : QStringLiteral("Qualify Names"));
    m_ui->lHelp->setVisible(star);
    m_ui->lHelp->setText(star ? kStarViewHelp : QString());
    m_ui->tbFilters->setVisible(!star);
    if (star) {
        m_ui->bSelectNone->setToolTip(QStringLiteral("De-select all objects"));
    }
    setUpSqlEditor(m_ui->reDef, true);
    m_grid = std::make_unique<NameToolGrid>(m_tool, m_ui->gridItems, !star);
    m_ui->pBase->setSizes({340, 420});

    // The filter menu: Show All, Hide All, then one item per kind; a
    // pressed button or checked item hides the kind.
    m_menu = new QMenu(this);
    // A checked item means that its kind is hidden, so Show All clears the checks and Hide All
    // sets them.
    connect(m_menu->addAction(QStringLiteral("Show All")), &QAction::triggered, this, [this] { setAllFilters(false); });
    connect(m_menu->addAction(QStringLiteral("Hide All")), &QAction::triggered, this, [this] { setAllFilters(true); });
    m_menu->addSeparator();
    m_kindButtons = {m_ui->bViews, m_ui->bStoredProcedures, m_ui->bTriggers, m_ui->bFunctions};
    // Options, captions, buttons and kToolKinds are matched by position. A new kind has to be put
    // at the same index in all four.
    const char *options[4] = {"ViewViews", "ViewProcedures", "ViewTriggers", "ViewFunctions"};
    const QString captions[4] = {QStringLiteral("Views"), QStringLiteral("Stored Procedures"), QStringLiteral("Triggers"),
                                 QStringLiteral("Functions")};
    m_loading = true;
    for (int i = 0; i < 4; ++i) {
        m_kindActions[size_t(i)] = m_menu->addAction(captions[i]);
        m_kindActions[size_t(i)]->setCheckable(true);
        // The options say what is shown and the buttons what is hidden, hence the negation:
        // ViewTriggers set to false gives a pressed trigger button. Without options nothing is
        // hidden.
        const bool hidden = Options && !Options->GetColumnBoolValue(QLatin1String(options[i]));
        m_kindButtons[size_t(i)]->setIcon(listIcon(kToolKinds[i]));
        m_kindButtons[size_t(i)]->setChecked(hidden);
        m_kindActions[size_t(i)]->setChecked(hidden);
        connect(m_kindButtons[size_t(i)], &QToolButton::clicked, this, [this, i] { filterClicked(i, false); });
        connect(m_kindActions[size_t(i)], &QAction::triggered, this, [this, i] { filterClicked(i, true); });
    }
    m_ui->bFilters->setMenu(m_menu);

    // Connected before the first ApplyVisibility at the end of the constructor, so the row focused
    // there already fills the preview.
    connect(m_grid.get(), &NameToolGrid::focusChanged, this, [this](int Row, int) { preview(Row); });
    connect(m_ui->bSelectAll, &QToolButton::clicked, this, [this] {
        m_tool.SelectAll();
        m_grid->Refresh();
    });
    connect(m_ui->bSelectNone, &QToolButton::clicked, this, [this] {
        m_tool.SelectNone();
        m_grid->Refresh();
    });
    connect(m_ui->bRun, &QPushButton::clicked, this, [this] {
        // The tool chooses the rows and calls back with their order. A false answer means nothing
        // was run, and the grid is left as it is.
        const bool ran = m_tool.Run([this](const QList<int> &Order) { m_grid->RunUpdate(Order, this); });
        if (!ran)
            return;
        // Works out the visible rows anew from the state the run left behind, which also moves the
        // focus to the first of them.
        if (m_tool.Kind() == FixKind::QualifyName)
            ApplyFilter();
        m_grid->Refresh();
    });
    connect(m_ui->bSave, &QPushButton::clicked, this, [this] { m_tool.Save(); });
    connect(m_ui->bCopy, &QPushButton::clicked, this, [this] {
        QString text;
        // On a false answer the clipboard keeps what it held.
        if (m_tool.CopyText(text))
            QGuiApplication::clipboard()->setText(text);
    });
    connect(m_ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->cbRefresh->setChecked(m_tool.RefreshAfterUpdate());
    connect(m_ui->cbRefresh, &QCheckBox::clicked, this, [this](bool On) { m_tool.SetRefreshAfterUpdate(On); });
    // The pager's caption double-click is the window's own maximise.
    connect(m_ui->pager, &QTabWidget::tabBarDoubleClicked, this,
            [this](int) { isMaximized() ? showNormal() : showMaximized(); });
    keepToolPlacement(this, objectName());

    // Cleared before the first filtering, because ApplyFilter returns at once while it is set.
    m_loading = false;
    if (star) {
        m_tool.ShowAll();
        m_grid->ApplyVisibility();
    } else {
        ApplyFilter();
    }
}

TfNameTool::~TfNameTool() = default;

QString TfNameTool::PreviewText() const
{
    return m_ui->reDef->text();
}

// Copies the state of the control that was clicked to its twin, then filters. setChecked emits
// neither clicked nor triggered, so the twin does not call back in here.
void TfNameTool::filterClicked(int Kind, bool FromMenu)
{
    if (m_loading)
        return;
    if (FromMenu)
        m_kindButtons[size_t(Kind)]->setChecked(m_kindActions[size_t(Kind)]->isChecked());
    else
        m_kindActions[size_t(Kind)]->setChecked(m_kindButtons[size_t(Kind)]->isChecked());
    ApplyFilter();
}

void TfNameTool::setAllFilters(bool Hidden)
{
    m_loading = true;
    for (size_t i = 0; i < 4; ++i) {
        m_kindButtons[i]->setChecked(Hidden);
        m_kindActions[i]->setChecked(Hidden);
    }
    // Cleared before the call, which would otherwise return without filtering. Changing the four
    // pairs first means that the grid is filtered once, not once per kind.
    m_loading = false;
    ApplyFilter();
}

void TfNameTool::ApplyFilter()
{
    if (m_loading || m_tool.Kind() == FixKind::StarView)
        return;
    // Blocks a nested call while the rows are being hidden and the focus moves. The handler below
    // catches every exception, so the flag is cleared again after a failure too.
    m_loading = true;
    try {
        // The text lists the shown kinds in the order view, procedure,
        // trigger, function.
        QList<int> shown;
        // With just Triggers checked, the list holds view, procedure and function. With all four
        // checked it is empty.
        for (size_t i = 0; i < 4; ++i)
            if (!m_kindActions[i]->isChecked())
                shown << kToolKinds[i];
        m_tool.ApplyFilter(NameFixTool::FilterText(shown));
        m_grid->ApplyVisibility();
    } catch (...) {
        StoreErrorDetails(m_tool.Events(),
                          QStringLiteral("Error Applying Qualify Name Filter: ") + com::currentExceptionMessage(), 0);
    }
    m_loading = false;
}

// Shows the text of the focused row, or clears the editor for row -1. A row that is already shown
// is not loaded again, which keeps the reader's scroll position.
void TfNameTool::preview(int Row)
{
    try {
        if (Row < 0) {
            m_current = -1;
            m_ui->reDef->clear();
            return;
        }
        if (Row == m_current)
            return;
        m_current = Row;
        m_ui->reDef->setText(m_tool.Preview(Row));
    } catch (...) {
        StoreErrorDetails(m_tool.Events(), QStringLiteral("Error in gridItemsFocusChanged: ") +
                                               com::currentExceptionMessage(), 0);
    }
}

void TfNameTool::done(int Result)
{
    // The tool is closed while the window and its grid still exist, whichever way the window was
    // dismissed.
    m_tool.Close();
    QDialog::done(Result);
}

namespace {

// Shows the wait cursor while the window is built, as its constructor loads, filters and previews
// the items, and removes it before the window takes input.
void showNameTool(FixKind Kind, const char *FailurePrefix, QWidget *Owner, IEvents *Events, IOptions *Options,
                  ISchema *Schema, IToolList *Items, IScripter *Scripter)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TfNameTool window(Kind, Events, Options, Schema, Items, Scripter, Owner);
        QApplication::restoreOverrideCursor();
        window.exec();
    } catch (...) {
        // Reached with the wait cursor still set when the constructor raised. After a later
        // failure it has already been removed, and Qt ignores the call when no override cursor is
        // left.
        QApplication::restoreOverrideCursor();
        StoreErrorDetails(Events, QLatin1String(FailurePrefix) + com::currentExceptionMessage(), 0);
    }
}

} // namespace

void ShowUnqualifiedNames(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
                          IScripter *Scripter)
{
    showNameTool(FixKind::QualifyName, "Error occurred while displaying Non Qualified Items: ", Owner, Events, Options,
                 Schema, Items, Scripter);
}

void ShowStarViews(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *Items,
                   IScripter *Scripter)
{
    showNameTool(FixKind::StarView, "Error occurred while displaying Star Views: ", Owner, Events, Options, Schema,
                 Items, Scripter);
}

// ---- the incorrect-names window ------------------------------------------------------------

namespace {

// Kind numbers of the six filter buttons and menu items, in filter order.
constexpr int kIncorrectKinds[6] = {otView, otSP, otTrigger, otFunction, otDefault, otRule};
// Matched by position with kIncorrectKinds, and with the buttons and captions of each side.
const char *const kIncorrectOptions[6] = {"ViewViews",     "ViewProcedures", "ViewTriggers",
                                          "ViewFunctions", "ViewDefaults",   "ViewRules"};

} // namespace

// Holds two independent sides, index 0 for database A and 1 for B, each with a tool, grid, editor
// and filter of its own. The tool of a side is made before its grid, which reads the item count at
// once, and setupSide follows when the widget pointers of both are in place.
TfIncorrectNames::TfIncorrectNames(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                                   IToolList *ItemsA, IToolList *ItemsB, IScripter *ScripterA, IScripter *ScripterB,
                                   QWidget *Parent)
    : QDialog(Parent), m_ui(std::make_unique<Ui::TfIncorrectNames>()), m_options(Options)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("fIncorrectNames"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_sides[0].tool = std::make_unique<NameFixTool>(
        NameFixTool::Setup{Events, Options, SchemaA, ItemsA, ScripterA, FixKind::IncorrectName});
    m_sides[1].tool = std::make_unique<NameFixTool>(
        NameFixTool::Setup{Events, Options, SchemaB, ItemsB, ScripterB, FixKind::IncorrectName});
    m_sides[0].editor = m_ui->reDef;
    m_sides[0].saveChanges = m_ui->bSaveChanges;
    m_sides[0].cancel = m_ui->bCancel;
    m_sides[0].panel = m_ui->pDatabaseA;
    m_sides[0].buttons = {m_ui->bViews, m_ui->bStoredProcedures, m_ui->bTriggers,
                          m_ui->bFunctions, m_ui->bDefaults, m_ui->bRules};
    m_sides[0].grid = std::make_unique<NameToolGrid>(*m_sides[0].tool, m_ui->gridItems, true);
    m_sides[1].editor = m_ui->reDef2;
    m_sides[1].saveChanges = m_ui->bSaveChanges2;
    m_sides[1].cancel = m_ui->bCancel2;
    m_sides[1].panel = m_ui->pDatabaseB;
    m_sides[1].buttons = {m_ui->bViews2, m_ui->bStoredProcedures2, m_ui->bTriggers2,
                          m_ui->bFunctions2, m_ui->bDefaults2, m_ui->bRules2};
    m_sides[1].grid = std::make_unique<NameToolGrid>(*m_sides[1].tool, m_ui->gridItems2, true);
    for (int i = 0; i < 2; ++i)
        setupSide(i);
    // The designer's aid over the two stacked side panels; it changes
    // nothing while the program runs.
    auto *finder = new TPanelFinder(this);
    finder->setObjectName(QStringLiteral("PanelFinder1"));
    finder->SetActive(m_ui->pDatabaseB);
    finder->SetActivePanel(m_ui->pDatabaseA);
    // The menus are created by setupSide, so they can be attached only after it has run.
    m_ui->bFilters->setMenu(m_sides[0].menu);
    m_ui->bFilters2->setMenu(m_sides[1].menu);

    const auto displayName = [](ISchema *Schema) { return Schema ? Schema->DisplayName() : QString(); };
    const IncorrectNamePages pages = IncorrectNamePagesOf(displayName(SchemaA), m_sides[0].tool->Count(),
                                                          displayName(SchemaB), m_sides[1].tool->Count());
    m_ui->pager->setTabVisible(0, pages.ShowA);
    m_ui->pager->setTabVisible(1, pages.ShowB);
    m_ui->pager->setTabText(0, pages.CaptionA.isEmpty() ? QStringLiteral("Database A") : pages.CaptionA);
    m_ui->pager->setTabText(1, pages.CaptionB.isEmpty() ? QStringLiteral("Database B") : pages.CaptionB);
    const auto pageChanged = [this](int Page) {
        m_ui->pDatabaseA->setVisible(Page == 0);
        m_ui->pDatabaseB->setVisible(Page != 0);
    };
    // The pager reports a page only when the index changes. If the wanted page is already current,
    // setCurrentIndex stays silent, so pageChanged is also called directly to show one panel and
    // hide the other.
    connect(m_ui->pager, &QTabWidget::currentChanged, this, pageChanged);
    m_ui->pager->setCurrentIndex(pages.ActivePage);
    pageChanged(pages.ActivePage);
    // Filtering focuses the first visible row, which loads its definition into the editor. A side
    // whose page is hidden is spared that work.
    if (pages.ShowA)
        applyFilter(0);
    if (pages.ShowB)
        applyFilter(1);

    connect(m_ui->bRun, &QPushButton::clicked, this, [this] {
        // The side is chosen at the click, not when the handler is connected. The reference stays
        // valid through the modal update because m_sides belongs to this window.
        Side &side = m_sides[ActiveSide()];
        if (side.tool->Run([this, &side](const QList<int> &Order) { side.grid->RunUpdate(Order, this); }))
            side.grid->Refresh();
    });
    connect(m_ui->bSave, &QPushButton::clicked, this, [this] { m_sides[ActiveSide()].tool->Save(); });
    connect(m_ui->bCopy, &QPushButton::clicked, this, [this] {
        QString text;
        if (m_sides[ActiveSide()].tool->CopyText(text))
            QGuiApplication::clipboard()->setText(text);
    });
    connect(m_ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    // The one box serves both pages, and it is read and written through the tool of side 0.
    m_ui->cbRefresh->setChecked(m_sides[0].tool->RefreshAfterUpdate());
    connect(m_ui->cbRefresh, &QCheckBox::clicked, this, [this](bool On) { m_sides[0].tool->SetRefreshAfterUpdate(On); });
    connect(m_ui->pager, &QTabWidget::tabBarDoubleClicked, this,
            [this](int) { isMaximized() ? showNormal() : showMaximized(); });
    keepToolPlacement(this, objectName());
}

TfIncorrectNames::~TfIncorrectNames() = default;

// Wires one side. The handlers capture the index and look the side up when they run, so the same
// code serves both databases.
void TfIncorrectNames::setupSide(int Index)
{
    Side &side = m_sides[Index];
    // Unlike the preview of the other tools, this editor accepts typing, since correcting the
    // CREATE statement is how a name is put right here.
    setUpSqlEditor(side.editor, false);
    side.edit = std::make_unique<DefinitionEdit>(*side.tool);
    side.menu = new QMenu(this);
    // Checks the buttons and menu items without setting off their handlers, as setChecked emits
    // neither clicked nor triggered. The filter is then applied once.
    const auto setAll = [this, Index](bool Hidden) {
        for (size_t i = 0; i < 6; ++i) {
            m_sides[Index].buttons[i]->setChecked(Hidden);
            m_sides[Index].actions[i]->setChecked(Hidden);
        }
        applyFilter(Index);
    };
    connect(side.menu->addAction(QStringLiteral("Show All")), &QAction::triggered, this, [setAll] { setAll(false); });
    connect(side.menu->addAction(QStringLiteral("Hide All")), &QAction::triggered, this, [setAll] { setAll(true); });
    side.menu->addSeparator();
    const QString captions[6] = {QStringLiteral("Views"),     QStringLiteral("Stored Procedures"),
                                 QStringLiteral("Triggers"),  QStringLiteral("Functions"),
                                 QStringLiteral("Defaults"),  QStringLiteral("Rules")};
    for (size_t i = 0; i < 6; ++i) {
        // Every kind's item checks itself, Defaults and Rules included.
        side.actions[i] = side.menu->addAction(captions[i]);
        side.actions[i]->setCheckable(true);
        // Negated as the option tells what is shown: ViewRules set to false starts with the rules
        // hidden. Without options everything is shown.
        const bool hidden = m_options && !m_options->GetColumnBoolValue(QLatin1String(kIncorrectOptions[i]));
        side.buttons[i]->setIcon(listIcon(kIncorrectKinds[i]));
        side.buttons[i]->setChecked(hidden);
        side.actions[i]->setChecked(hidden);
        connect(side.buttons[i], &QToolButton::clicked, this, [this, Index, i] {
            m_sides[Index].actions[i]->setChecked(m_sides[Index].buttons[i]->isChecked());
            applyFilter(Index);
        });
        connect(side.actions[i], &QAction::triggered, this, [this, Index, i] {
            m_sides[Index].buttons[i]->setChecked(m_sides[Index].actions[i]->isChecked());
            applyFilter(Index);
        });
    }
    QToolButton *selectAll = Index == 0 ? m_ui->bSelectAll : m_ui->bSelectAll2;
    QToolButton *selectNone = Index == 0 ? m_ui->bSelectNone : m_ui->bSelectNone2;
    connect(selectAll, &QToolButton::clicked, this, [this, Index] {
        // The count is of objects the tool would not select. The grid is redrawn before the
        // message, so the rows that were selected are already ticked when it appears.
        const int refused = m_sides[Index].tool->SelectAll();
        m_sides[Index].grid->Refresh();
        if (refused > 0)
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("Objects Not Selected"),
                (refused == 1 ? QStringLiteral("1 object could not be selected: its name must be corrected first.")
                              : QStringLiteral("%1 objects could not be selected: their names must be corrected "
                                               "first.")
                                    .arg(refused)) +
                    QStringLiteral("<BR>For each yellow row, change the CREATE statement on the right to the "
                                   "object's name and click Save Changes; the row is then selected."),
                ebOk, itInformation);
    });
    connect(selectNone, &QToolButton::clicked, this, [this, Index] {
        m_sides[Index].tool->SelectNone();
        m_sides[Index].grid->Refresh();
    });
    connect(side.grid.get(), &NameToolGrid::focusChanged, this,
            [this, Index](int Row, int Previous) { focusChanged(Index, Row, Previous); });
    connect(side.editor, &QsciScintilla::textChanged, this, [this, Index] {
        Side &s = m_sides[Index];
        // Text put in by showDefinition also raises textChanged. Without this test, merely moving
        // to another row would count as an edit and enable the two buttons.
        if (s.settingText)
            return;
        s.edit->TextChanged();
        s.saveChanges->setEnabled(true);
        s.cancel->setEnabled(true);
    });
    connect(side.saveChanges, &QPushButton::clicked, this, [this, Index] { saveChanges(Index); });
    connect(side.cancel, &QPushButton::clicked, this, [this, Index] { cancelEdit(Index); });
}

int TfIncorrectNames::ActiveSide() const
{
    // isVisibleTo ignores whether the window itself is on screen, so the answer is right before it
    // is first shown, when isVisible would be false for both panels.
    return m_ui->pDatabaseA->isVisibleTo(this) ? 0 : 1;
}

QString TfIncorrectNames::EditorText(int Index) const
{
    return m_sides[Index].editor->text();
}

// Passes the unchecked kinds to the tool and hides the other rows. The focus then moves to the
// first visible row, which goes through focusChanged and so can be refused when an edit is open.
void TfIncorrectNames::applyFilter(int Index)
{
    Side &side = m_sides[Index];
    try {
        QList<int> shown;
        for (size_t i = 0; i < 6; ++i)
            if (!side.actions[i]->isChecked())
                shown << kIncorrectKinds[i];
        side.tool->ApplyFilter(NameFixTool::FilterText(shown));
        side.grid->ApplyVisibility();
    } catch (...) {
        StoreErrorDetails(side.tool->Events(),
                          QStringLiteral("Error Applying Incorrect Name Filter: ") + com::currentExceptionMessage(), 0);
    }
}

// Puts a text into the editor as the unedited state: the flag keeps the change from being taken
// for typing, and both buttons are disabled because there is nothing to save or cancel yet.
void TfIncorrectNames::showDefinition(int Index, const QString &Text)
{
    Side &side = m_sides[Index];
    side.settingText = true;
    side.editor->setText(Text);
    side.editor->setFirstVisibleLine(0);
    side.settingText = false;
    side.saveChanges->setEnabled(false);
    side.cancel->setEnabled(false);
}

// Asks the DefinitionEdit whether the focus may leave its row, passing the text as it stands in
// the editor. This has to come before showDefinition, which replaces that text.
void TfIncorrectNames::focusChanged(int Index, int Row, int Previous)
{
    Side &side = m_sides[Index];
    if (side.reverting)
        return;
    try {
        if (!side.edit->FocusChanging(Row, side.editor->text())) {
            // Refused: the focus goes back to the edited row.
            side.reverting = true;
            // Moving the focus back reports another focus change before Focus returns. The flag
            // makes that nested call leave at once, so the question is not asked a second time and
            // the edited text stays in the editor.
            side.grid->Focus(Previous);
            side.reverting = false;
            return;
        }
        showDefinition(Index, side.edit->DefinitionOf(Row));
        // The whole grid is redrawn, so the row just left shows its present state as well as the
        // row entered.
        side.grid->Refresh();
    } catch (...) {
        StoreErrorDetails(side.tool->Events(),
                          QLatin1String(Index == 0 ? "Error in gridItemsFocusChanging: "
                                                   : "Error in Inc Name - gridItems2FocusChanging: ") +
                              com::currentExceptionMessage(),
                          0);
    }
}

void TfIncorrectNames::saveChanges(int Index)
{
    Side &side = m_sides[Index];
    try {
        // A refused save leaves the text and both buttons as they are, so the user can go on
        // editing. With no current row there is nothing to save.
        if (side.edit->CurrentRow() < 0 || !side.edit->SaveChanges(side.editor->text()))
            return;
        // The definition is read back from the edit object, not kept from the editor, which also
        // disables the buttons again.
        showDefinition(Index, side.edit->DefinitionOf(side.edit->CurrentRow()));
        side.grid->Refresh(side.edit->CurrentRow());
    } catch (...) {
        StoreErrorDetails(side.tool->Events(), QStringLiteral("Error Saving Incorrect Name Definition: ") +
                                                   com::currentExceptionMessage(), 0);
    }
}

void TfIncorrectNames::cancelEdit(int Index)
{
    // Cancel answers the text to go back to, and showing it disables the buttons.
    showDefinition(Index, m_sides[Index].edit->Cancel());
}

// Closes the tool of the first side that has RefreshResults set and then stops, so side 1 is
// closed only when side 0 has none. With neither set, the window just closes.
void TfIncorrectNames::done(int Result)
{
    for (Side &side : m_sides)
        if (side.tool->RefreshResults) {
            side.tool->Close();
            break;
        }
    QDialog::done(Result);
}

void ShowIncorrectNames(QWidget *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                        IToolList *ItemsA, IToolList *ItemsB, IScripter *ScripterA, IScripter *ScripterB)
{
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TfIncorrectNames window(Events, Options, SchemaA, SchemaB, ItemsA, ItemsB, ScripterA, ScripterB, Owner);
        // The wait cursor covers the building of both sides and must be gone before the window
        // takes input. If the constructor raises instead, the handler below removes it.
        QApplication::restoreOverrideCursor();
        window.exec();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        StoreErrorDetails(Events, QStringLiteral("Error occurred while displaying Incorrectly Named Items: ") +
                                      com::currentExceptionMessage(),
                          0);
    }
}

} // namespace tamzo::dialogs
