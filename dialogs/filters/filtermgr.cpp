#include "filtermgr.h"

#include "imgmgr.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "uikit/imgbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>

namespace tamzo::filters {

TfFilterMgr *fFilterMgr = nullptr;

namespace {

// The columns of the list.
enum FilterColumn { colCheck, colPic, colName, kFilterColumnCount };
constexpr int kColumnWidths[kFilterColumnCount] = {25, 25, 230};

const char *const kListSuffix[kFilterActionListCount] = {"", "2", "3"};

int actionRow(const FilterActionRow *Row) { return int(Row - filterActions().data()); }

// A control's number: its dynamic property "Tag".
int controlTag(const QObject *Control) { return Control->property("Tag").toInt(); }

// The panel, made on first use when the program did not make it (a host
// set up before the main window still gets its controls bound).
TfFilterMgr *filterMgr()
{
    if (!fFilterMgr)
        fFilterMgr = new TfFilterMgr();
    return fFilterMgr;
}

} // namespace

// ---- The list --------------------------------------------------------------------------

FilterListModel::FilterListModel(TfFilterMgr *Panel) : QAbstractTableModel(Panel), m_panel(Panel) {}

int FilterListModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : m_rows; }

int FilterListModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : kFilterColumnCount; }

QVariant FilterListModel::data(const QModelIndex &Index, int Role) const
{
    const std::vector<FilterRecord> &records = m_panel->Buttons();
    if (!Index.isValid() || Index.row() >= int(records.size()))
        return {};
    const FilterRecord &record = records[size_t(Index.row())];
    switch (Role) {
    case Qt::DecorationRole:
        try {
            if (Index.column() == colCheck)
                return ImgMgr()->PNGList16()->Picture(record.checked ? 35 : 36);
            if (Index.column() == colPic)
                return ImgMgr()->PNGList16()->Picture(filterKindImage(record.ObjectType));
        } catch (const std::exception &e) {
            StoreErrorDetails(m_panel->Events(),
                              QStringLiteral("Error in fFilterMgr.VTGetImageIndex: ") + QString::fromUtf8(e.what()), 0);
        }
        break;
    case Qt::DisplayRole:
        try {
            if (Index.column() == colName)
                return ObjectTypeName(record.ObjectType);
        } catch (const std::exception &e) {
            StoreErrorDetails(m_panel->Events(),
                              QStringLiteral("Error in fFilterMgr.VTGetText: ") + QString::fromUtf8(e.what()), 0);
        }
        break;
    case Qt::ForegroundRole: return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        if (Index.column() != colName)
            return int(Qt::AlignCenter);
        break;
    case Qt::SizeHintRole: return QSize(kColumnWidths[Index.column()], TfFilterMgr::kRowHeight);
    default: break;
    }
    return {};
}

void FilterListModel::reload()
{
    beginResetModel();
    m_rows = int(m_panel->Buttons().size());
    endResetModel();
}

void FilterListModel::repaintRow(int Row)
{
    if (Row >= 0 && Row < m_rows)
        Q_EMIT dataChanged(index(Row, 0), index(Row, kFilterColumnCount - 1));
}

// ---- The window ------------------------------------------------------------------------

TfFilterMgr::TfFilterMgr(QWidget *Parent) : QWidget(Parent, Qt::Tool), m_home(Parent)
{
    setObjectName(QStringLiteral("fFilterMgr"));
    setWindowTitle(QStringLiteral("Display filters"));

    m_model = new FilterListModel(this);
    m_vt = new QTableView(this);
    m_vt->setObjectName(QStringLiteral("VT"));
    m_vt->setModel(m_model);
    m_vt->horizontalHeader()->hide();
    m_vt->verticalHeader()->hide();
    m_vt->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_vt->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_vt->setShowGrid(false);
    m_vt->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vt->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vt->setFrameShape(QFrame::NoFrame);
    for (int c = 0; c < kFilterColumnCount; ++c)
        m_vt->setColumnWidth(c, kColumnWidths[c]);
    connect(m_vt, &QAbstractItemView::clicked, this, [this](const QModelIndex &Index) { VTColumnClick(Index.row()); });

    m_label = new QLabel(QStringLiteral("Check to display the object"), this);
    m_label->setObjectName(QStringLiteral("lCheckToDisplay"));
    m_bDisplayAll = new TImgButton(this);
    m_bDisplayAll->setObjectName(QStringLiteral("bDisplayAll"));
    m_bDisplayAll->SetCaption(QStringLiteral("All"));
    m_bDisplayAll->setToolTip(QStringLiteral("Remove filters to ensure all objects are displayed"));
    m_bHideAll = new TImgButton(this);
    m_bHideAll->setObjectName(QStringLiteral("bHideAll"));
    m_bHideAll->SetCaption(QStringLiteral("None"));
    m_bHideAll->setToolTip(QStringLiteral("Filter all objects, nothing will be displayed"));
    for (TImgButton *button : {m_bDisplayAll, m_bHideAll}) {
        ApplyDialogButtonLook(button, nullptr, -1, 16);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_bDisplayAll, &QPushButton::clicked, this, &TfFilterMgr::bDisplayAllClick);
    connect(m_bHideAll, &QPushButton::clicked, this, &TfFilterMgr::bHideAllClick);

    auto *bottom = new QHBoxLayout();
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(m_label, 1);
    // The label's text ends clear of the buttons, however narrow the panel.
    bottom->addSpacing(8);
    bottom->addWidget(m_bDisplayAll);
    bottom->addWidget(m_bHideAll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_vt, 1);
    layout->addLayout(bottom);
    resize(kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + 4, kDesignedHeight);

    // The three action lists from the one action table.
    TPngImageList *images = ImgMgr()->PNGList16();
    for (int l = 0; l < kFilterActionListCount; ++l) {
        std::vector<QAction *> &list = m_actions[size_t(l)];
        for (const FilterActionRow &row : filterActions()) {
            auto *action = new QAction(QString::fromLatin1(row.caption), this);
            action->setObjectName(QString::fromLatin1(row.name) + QLatin1String(kListSuffix[l]));
            action->setCheckable(true);
            action->setToolTip(QString::fromLatin1(row.hint));
            action->setIcon(images->Picture(row.image));
            action->setProperty("Tag", row.tag);
            const int index = int(list.size());
            connect(action, &QAction::triggered, this,
                    [this, l, index] { actionTriggered(FilterActionList(l), index); });
            list.push_back(action);
        }
    }
    const std::pair<QAction *, StatusToggle> status[] = {{afIdentical(), StatusToggle::afIdentical},
                                                         {afMissing(), StatusToggle::afMissing},
                                                         {afAdditional(), StatusToggle::afAdditional},
                                                         {afDifferent(), StatusToggle::afDifferent}};
    for (const auto &[action, toggle] : status)
        connect(action, &QAction::toggled, this,
                [this, toggle = toggle](bool Checked) { m_toggles.setStatusChecked(toggle, Checked); });

    m_toggles.onExecute = [this](FilterMode Mode, const FilterRecord &Record) { toggleExecuted(Mode, Record); };
}

TfFilterMgr::~TfFilterMgr()
{
    if (fFilterMgr == this)
        fFilterMgr = nullptr;
}

void TfFilterMgr::SetEvents(IEvents *Events) { FEvents = com::ComPtr<IEvents>(Events); }

QAction *TfFilterMgr::Action(FilterActionList List, const char *Name) const
{
    const FilterActionRow *row = filterAction(Name);
    return row ? m_actions[size_t(List)][size_t(actionRow(row))] : nullptr;
}

FilterActionList TfFilterMgr::listOf(FilterMode Mode) const
{
    switch (Mode) {
    case FilterMode::fmMain: return FilterActionList::alFilterMain;
    case FilterMode::fmToolB: return FilterActionList::alFilterToolB;
    case FilterMode::fmToolA:
    case FilterMode::fmReport: break;
    }
    return FilterActionList::alFilterToolA;
}

QAction *TfFilterMgr::RecordAction(FilterMode Mode, int Index) const
{
    const std::vector<FilterRecord> &records = m_toggles.records(Mode);
    if (Index < 0 || Index >= int(records.size()))
        return nullptr;
    return m_actions[size_t(listOf(Mode))][size_t(actionRow(records[size_t(Index)].action))];
}

QToolButton *TfFilterMgr::RecordButton(FilterMode Mode, int Index) const
{
    const std::vector<Binding> &bindings = m_bindings[size_t(Mode)];
    return Index >= 0 && Index < int(bindings.size()) ? bindings[size_t(Index)].Btn.data() : nullptr;
}

QCheckBox *TfFilterMgr::RecordCheckBox(FilterMode Mode, int Index) const
{
    const std::vector<Binding> &bindings = m_bindings[size_t(Mode)];
    return Index >= 0 && Index < int(bindings.size()) ? bindings[size_t(Index)].ChkBox.data() : nullptr;
}

int TfFilterMgr::recordIndex(FilterMode Mode, const FilterRecord &Record) const
{
    const std::vector<FilterRecord> &records = m_toggles.records(Mode);
    for (size_t i = 0; i < records.size(); ++i)
        if (&records[i] == &Record)
            return int(i);
    return -1;
}

void TfFilterMgr::report(const QString &Prefix, const std::exception &Error)
{
    StoreErrorDetails(FEvents.get(), Prefix + QString::fromUtf8(Error.what()), 0);
}

// ---- Lists and binding -----------------------------------------------------------------

void TfFilterMgr::FreeList(FilterMode Mode)
{
    for (Binding &binding : m_bindings[size_t(Mode)]) {
        QObject::disconnect(binding.Link);
        if (binding.Btn && binding.Btn->defaultAction())
            binding.Btn->removeAction(binding.Btn->defaultAction());
    }
    m_bindings[size_t(Mode)].clear();
    m_toggles.records(Mode).clear();
    if (Mode == m_displayMode)
        m_model->reload();
}

void TfFilterMgr::BuildList(FilterMode Mode)
{
    FreeList(Mode);
    m_toggles.buildList(Mode);
    m_bindings[size_t(Mode)].resize(m_toggles.records(Mode).size());
    if (Mode == m_displayMode)
        m_model->reload();
}

void TfFilterMgr::BindButtons(QWidget *Form, FilterMode Mode)
{
    if (!Form)
        return;
    for (QToolButton *button : Form->findChildren<QToolButton *>()) {
        if (!button->objectName().startsWith(QLatin1String("bFilter")))
            continue;
        FilterMode side = Mode;
        const FilterRecord *record = m_toggles.recordForTag(Mode, controlTag(button), &side);
        if (!record)
            continue;
        const int index = recordIndex(side, *record);
        m_bindings[size_t(side)][size_t(index)].Btn = button;
        button->setCheckable(true);
        button->setDefaultAction(RecordAction(side, index));
    }
}

void TfFilterMgr::BindReportCheckBoxes(QWidget *Form)
{
    if (!Form)
        return;
    std::vector<Binding> &bindings = m_bindings[size_t(FilterMode::fmReport)];
    for (QCheckBox *box : Form->findChildren<QCheckBox *>()) {
        if (!box->objectName().startsWith(QLatin1String("cbFilter")))
            continue;
        box->hide();
        const FilterRecord *record = m_toggles.recordForTag(FilterMode::fmReport, controlTag(box));
        if (!record)
            continue;
        const int index = recordIndex(FilterMode::fmReport, *record);
        Binding &binding = bindings[size_t(index)];
        binding.ChkBox = box;
        binding.Link = connect(box, &QCheckBox::clicked, this, [this, index] {
            std::vector<FilterRecord> &records = m_toggles.records(FilterMode::fmReport);
            if (index < int(records.size()))
                m_toggles.execute(FilterMode::fmReport, records[size_t(index)]);
        });
        const QString caption =
            reportCheckBoxCaption(filterKindImage(record->ObjectType), QString::fromLatin1(record->action->caption));
        if (box->metaObject()->indexOfProperty("Caption") >= 0)
            box->setProperty("Caption", caption);
        else
            box->setText(caption);
        box->show();
        syncRecord(FilterMode::fmReport, index);
    }
}

// ---- Toggles and notifications ---------------------------------------------------------

void TfFilterMgr::actionTriggered(FilterActionList List, int Row)
{
    const FilterMode mode = List == FilterActionList::alFilterMain    ? FilterMode::fmMain
                            : List == FilterActionList::alFilterToolB ? FilterMode::fmToolB
                                                                      : m_listAMode;
    QAction *action = m_actions[size_t(List)][size_t(Row)];
    const FilterActionRow *row = &filterActions()[size_t(Row)];
    for (FilterRecord &record : m_toggles.records(mode))
        if (record.action == row) {
            // The action has toggled itself: the toggle takes its state
            // by executing from the one before.
            record.checked = !action->isChecked();
            m_toggles.execute(mode, record);
            return;
        }
    notify(mode, action);
}

void TfFilterMgr::toggleExecuted(FilterMode Mode, const FilterRecord &Record)
{
    const int index = recordIndex(Mode, Record);
    syncRecord(Mode, index);
    if (Mode == m_displayMode)
        m_model->repaintRow(index);
    notify(Mode, RecordAction(Mode, index));
}

void TfFilterMgr::notify(FilterMode Mode, QAction *Action)
{
    const TNotifyEvent *handler = nullptr;
    switch (Mode) {
    case FilterMode::fmMain: handler = &OnActExecute; break;
    case FilterMode::fmToolA: handler = &OnToolAActExecute; break;
    case FilterMode::fmToolB: handler = &OnToolBActExecute; break;
    case FilterMode::fmReport: handler = &OnReportActExecute; break;
    }
    if (*handler)
        (*handler)(Action);
}

void TfFilterMgr::syncRecord(FilterMode Mode, int Index)
{
    const std::vector<FilterRecord> &records = m_toggles.records(Mode);
    if (Index < 0 || Index >= int(records.size()))
        return;
    const bool checked = records[size_t(Index)].checked;
    if (QAction *action = RecordAction(Mode, Index)) {
        const QSignalBlocker block(action);
        action->setChecked(checked);
    }
    if (QToolButton *button = RecordButton(Mode, Index))
        button->setChecked(checked);
    if (QCheckBox *box = RecordCheckBox(Mode, Index)) {
        const QSignalBlocker block(box);
        box->setChecked(!checked);
    }
}

void TfFilterMgr::syncControls(FilterMode Mode)
{
    for (int i = 0; i < int(m_toggles.records(Mode).size()); ++i)
        syncRecord(Mode, i);
    if (Mode == m_displayMode)
        m_model->reload();
}

// ---- The panel's operations ------------------------------------------------------------

void TfFilterMgr::belongTo(QWidget *Owner)
{
    QWidget *current = parentWidget();
    if (Owner == current)
        return;
    if (current && current != m_home)
        current->removeEventFilter(this);
    // A new parent hides the window and forgets where it was: the place
    // the host gave is kept.
    const QPoint at = pos();
    setParent(Owner, windowFlags());
    move(at);
    if (Owner && Owner != m_home)
        Owner->installEventFilter(this);
}

bool TfFilterMgr::eventFilter(QObject *Watched, QEvent *Event)
{
    // The host's window hides or closes: the panel goes with it, back to
    // the window that made it.
    if (Watched == parentWidget() && Watched != m_home && Event->type() == QEvent::Hide) {
        hide();
        belongTo(m_home);
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfFilterMgr::placeAt(QPoint Place)
{
    // The window itself placed, inside its frame: a window system that
    // frames a new window only once it shows it may otherwise take the
    // frame's place for the window's own (and put the frame higher by its
    // title bar). Its frame is taken to be its host's.
    QMargins frame;
    if (const QWindow *own = windowHandle(); own && own->isVisible())
        frame = own->frameMargins();
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (frame.isNull() && host && host->windowHandle() && host->isVisible())
        frame = host->windowHandle()->frameMargins();
    setGeometry(QRect(Place + QPoint(frame.left(), frame.top()), size()));
}

void TfFilterMgr::DisplayFilterMgr(FilterMode Mode, QWidget *Host)
{
    try {
        // Where the host put the panel: the top left of its frame.
        const QPoint place = pos();
        belongTo(Host ? Host->window() : m_home.data());
        m_displayMode = Mode;
        m_model->reload();
        resize(width(), filterPanelHeight(int(Buttons().size()), kDesignedHeight));
        placeAt(place);
        show();
        raise();
        activateWindow();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.DisplayFilterMgr: "), e);
    }
}

void TfFilterMgr::SetButtonHints(FilterMode Mode)
{
    try {
        const std::vector<FilterRecord> &records = m_toggles.records(Mode);
        for (int i = 0; i < int(records.size()); ++i)
            if (QToolButton *button = RecordButton(Mode, i))
                button->setToolTip(
                    filterButtonHint(ObjectTypeName(records[size_t(i)].ObjectType), button->isChecked()));
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in TfFilterMgr.SetButtonHints: "), e);
    }
}

void TfFilterMgr::UpdateActions(FilterMode Mode, IViewFilters *ViewFilters)
{
    try {
        if (!ViewFilters || Mode == FilterMode::fmReport)
            return;
        m_toggles.updateActions(Mode, ViewFilters);
        syncControls(Mode);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.UpdateActions: "), e);
    }
}

void TfFilterMgr::UpdateReportActions(IReportFilters *ReportFilters)
{
    try {
        m_toggles.updateReportActions(ReportFilters);
        syncControls(FilterMode::fmReport);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.UpdateReportActions: "), e);
    }
}

void TfFilterMgr::UpdateReportActionsCopyMain(IReportFilters *ReportFilters, IViewFilters *ViewFilters)
{
    try {
        m_toggles.updateReportActionsCopyMain(ReportFilters, ViewFilters);
        syncControls(FilterMode::fmReport);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.UpdateReportActions: "), e);
    }
}

void TfFilterMgr::UpdateOptions(FilterMode Mode)
{
    try {
        m_toggles.updateOptions(Mode);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.UpdateOptions: "), e);
    }
}

void TfFilterMgr::UpdateReportOptions()
{
    try {
        m_toggles.updateReportOptions();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in fFilterMgr.UpdateReportOptions: "), e);
    }
}

void TfFilterMgr::bDisplayAllClick()
{
    try {
        m_toggles.displayAll(m_displayMode);
        m_model->reload();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in TfFilterMgr.bDisplayAllClick: "), e);
    }
}

void TfFilterMgr::bHideAllClick()
{
    try {
        m_toggles.hideAll(m_displayMode);
        m_model->reload();
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in TfFilterMgr.bHideAllClick: "), e);
    }
}

void TfFilterMgr::VTColumnClick(int Row)
{
    try {
        std::vector<FilterRecord> &records = m_toggles.records(m_displayMode);
        if (Row >= 0 && Row < int(records.size()))
            m_toggles.execute(m_displayMode, records[size_t(Row)]);
    } catch (const std::exception &e) {
        report(QStringLiteral("Error in TfFilterMgr.VTColumnClick: "), e);
    }
}

void TfFilterMgr::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // The panel closes as soon as it loses the focus.
    if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        hide();
}

// ---- The global routines ---------------------------------------------------------------

void InitialiseFilterMgr(QWidget *Form, IEvents *Events)
{
    try {
        if (!fFilterMgr)
            fFilterMgr = new TfFilterMgr(Form);
        fFilterMgr->SetEvents(Events);
        fFilterMgr->BuildList(FilterMode::fmMain);
        fFilterMgr->BindButtons(Form, FilterMode::fmMain);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while initialising Filter Manager: ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

void SetupToolFilters(QWidget *Form)
{
    TfFilterMgr *panel = filterMgr();
    try {
        panel->SetListAMode(FilterMode::fmToolA);
        panel->BuildList(FilterMode::fmToolA);
        panel->BuildList(FilterMode::fmToolB);
        panel->BindButtons(Form, FilterMode::fmToolA);
    } catch (const std::exception &e) {
        StoreErrorDetails(panel->Events(),
                          QStringLiteral("Error occurred while setting tool filters: ") + QString::fromUtf8(e.what()),
                          0);
    }
}

namespace {

// The report list of the wizard and the report filters window.
void setupReport(TfFilterMgr *Panel)
{
    Panel->FreeList(FilterMode::fmToolA);
    Panel->FreeList(FilterMode::fmToolB);
    Panel->SetListAMode(FilterMode::fmReport);
    Panel->BuildList(FilterMode::fmReport);
}

} // namespace

void SetupReportWizard(QWidget *Form)
{
    TfFilterMgr *panel = filterMgr();
    try {
        setupReport(panel);
        panel->BindButtons(Form, FilterMode::fmReport);
    } catch (const std::exception &e) {
        StoreErrorDetails(panel->Events(),
                          QStringLiteral("Error occurred while setting report wizard: ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

void SetupReportFilters(QWidget *Form)
{
    TfFilterMgr *panel = filterMgr();
    try {
        setupReport(panel);
        panel->BindReportCheckBoxes(Form);
    } catch (const std::exception &e) {
        StoreErrorDetails(panel->Events(),
                          QStringLiteral("Error occurred while setting report filters: ") +
                              QString::fromUtf8(e.what()),
                          0);
    }
}

void FreeFilterMgr()
{
    if (!fFilterMgr)
        return;
    try {
        for (int m = 0; m < kFilterModeCount; ++m)
            fFilterMgr->FreeList(FilterMode(m));
        fFilterMgr->Toggles().releaseFilters();
    } catch (const std::exception &) {
        // Freeing at close: nothing left to tell.
    }
}

} // namespace tamzo::filters
