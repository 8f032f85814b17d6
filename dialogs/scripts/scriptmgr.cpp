#include "scriptmgr.h"
#include "ui_scriptmgr.h"

#include "displaydialog.h"
#include "filtermgr.h"
#include "formutils.h"
#include "helpcontext.h"
#include "gridheader.h"
#include "imgmgr.h"
#include "scriptfile.h"
#include "scriptprogress.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "uikit/componentsizestorage.h"
#include "uikit/editlinks.h"
#include "uikit/imgbutton.h"
#include "uikit/searchtree.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>

namespace tamzo::dialogs {

TfScriptMgr *fScriptMgr = nullptr;

// The rows of a side's tree: one per list item, in list order (the
// dependency order). Columns "Type" (picture), "Name", "Actions".
class ScriptItemsModel final : public QAbstractTableModel
{
public:
    ScriptItemsModel(QObject *Parent) : QAbstractTableModel(Parent) {}

    void setItems(IDisplayList *Items)
    {
        beginResetModel();
        m_items = com::ComPtr<IDisplayList>(Items);
        endResetModel();
    }
    void repaintAll()
    {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override
    {
        return Parent.isValid() || !m_items ? 0 : m_items->Count();
    }
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override { return Parent.isValid() ? 0 : 3; }

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        static const char *const captions[3] = {"Type", "Name", "Actions"};
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < 3)
            return QString::fromLatin1(captions[Section]);
        return {};
    }

    QVariant data(const QModelIndex &Index, int Role) const override
    {
        const com::ComPtr<IScriptItem> item = ScriptItemAt(m_items.get(), Index.row());
        if (!item)
            return {};
        const int column = Index.column();
        switch (Role) {
        case Qt::DisplayRole:
            if (column == 1)
                return item->Name();
            if (column == 2)
                return item->FixStatusDetails();
            return {};
        case Qt::ToolTipRole:
            if (column == 0)
                return ObjectTypeName(item->ObjectType() & 0x7F);
            return column == 1 ? item->Name() : item->FixStatusDetails();
        case Qt::DecorationRole: {
            const int image = column == 0 ? TypeImageIndex(item->ObjectType())
                              : column == 2 ? ActionImageIndex(item->FixStatus())
                                            : -1;
            if (image < 0)
                return {};
            return ImgMgr()->PNGList16()->Picture(image);
        }
        case Qt::BackgroundRole:
            if (RowGreyed(item->UpdateStatus()))
                return QColor(0xD4, 0xD4, 0xD4);
            return {};
        default:
            return {};
        }
    }

private:
    com::ComPtr<IDisplayList> m_items;
};

struct TfScriptMgr::SideControls
{
    ScriptSide Side = ScriptSide::A;
    TSearchTree *Tree = nullptr;
    QsciScintilla *View = nullptr;
    QLabel *Notice = nullptr;
    QWidget *NoticeBox = nullptr; // the notice's scrolling box in the filter strip
    QWidget *Panel = nullptr;
    QWidget *MenuPage = nullptr;
    QWidget *FiltersBar = nullptr;
    QToolButton *Status[3] = {};
    QAction *StatusItem[3] = {};
    QMenu *Menu = nullptr;
    ScriptItemsModel *Model = nullptr;
    int CurrentNode = -1;
    QList<bool> Visible;
};

namespace {

const QString kScriptMgrScreens = QStringLiteral("Software\\SQL Tamzo V4\\Screens");
const QSize kScriptMgrLeastSize(400, 400);
constexpr int kScriptMgrHelpContext = 510;
const char *const kStatusWords[3] = {"Added", "Deleted", "Modified"};

} // namespace

void SetupScriptView(QsciScintilla *View)
{
    auto *lexer = new QsciLexerSQL(View);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    const QColor green(0, 128, 0);
    for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                      QsciLexerSQL::PlusComment, QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword})
        lexer->setColor(green, style);
    View->setLexer(lexer);
    View->setUtf8(true);
    View->setReadOnly(true);
    View->setMarginType(0, QsciScintilla::NumberMargin);
    View->setMarginLineNumbers(0, true);
    View->setMarginWidth(0, QStringLiteral("00000"));
    View->setMarginWidth(1, 0);
}

void AddPagerHelp(QTabWidget *Pager, const std::function<void()> &Help)
{
    auto *help = new QToolButton(Pager);
    help->setObjectName(QStringLiteral("pagerHelp"));
    help->setText(QStringLiteral("?"));
    help->setAutoRaise(true);
    help->setToolTip(QStringLiteral("Help"));
    Pager->setCornerWidget(help, Qt::TopRightCorner);
    QObject::connect(help, &QToolButton::clicked, Pager, Help);
    ShowHelpAvailability(help);
}

void LinkListPanels(QSplitter *A, QSplitter *B)
{
    QObject::connect(A, &QSplitter::splitterMoved, B, [A, B] { B->setSizes(A->sizes()); });
    QObject::connect(B, &QSplitter::splitterMoved, A, [A, B] { A->setSizes(B->sizes()); });
}

void SizeListPanels(QSplitter *A, QSplitter *B, int Width)
{
    for (QSplitter *splitter : {A, B}) {
        const int total = splitter->width();
        if (total > Width)
            splitter->setSizes({Width, total - Width});
    }
}

void MarkPage(QTabWidget *Pager, int Tab, const QString &Mark)
{
    Pager->setTabText(Tab, WithPageMark(Pager->tabText(Tab), Mark));
}

bool AskCloseUnhandled(QTabWidget *Pager, IEvents *Events, IOptions *Options, QObject *Owner, const QString &Title,
                       const QString &Text, DialogPurpose Purpose)
{
    bool unhandled = false;
    for (int tab = 0; tab < 2; ++tab)
        if (Pager->isTabVisible(tab) && PageUnhandled(Pager->tabText(tab)))
            unhandled = true;
    return !unhandled || ShowDisableMsgDialog(Events, Options, Owner, Title, Text, ebContinueCancel, itQuestion,
                                              Purpose) == IdFirstCustom;
}

void StoreRefreshAfterUpdate(IOptions *Options, bool Checked)
{
    if (const com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr)
        general->SetRefreshAfterUpdate(Checked ? com::WordTrue : com::WordFalse);
}

SaveFileAnswer AskScriptFile(IOptions *Options, QWidget *Parent,
                             const std::function<QString(const QString &Folder)> &Proposed)
{
    const com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
    const QString folder = ScriptSaveFolder(general ? general->SaveDirectory() : QString(),
                                            Options ? Options->GetMyDocumentsFolder() : QDir::homePath());
    if (general)
        general->SetSaveDirectory(folder);
    SaveFileRequest request;
    request.Title = QStringLiteral("Save Script File to Disk");
    const QString proposed = Proposed(folder);
    request.Folder = QFileInfo(proposed).absolutePath();
    request.FileName = QFileInfo(proposed).fileName();
    request.DefaultSuffix = QStringLiteral("sql");
    request.Filters = {QStringLiteral("Script File (*.sql)")};
    request.Parent = Parent;
    const SaveFileAnswer answer = DialogService::instance().AskSaveFile(request);
    if (answer.Accepted && general)
        general->SetSaveDirectory(QFileInfo(answer.FileName).absolutePath());
    return answer;
}

TfScriptMgr::TfScriptMgr(QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfScriptMgr>()), m_a(std::make_unique<SideControls>()),
      m_b(std::make_unique<SideControls>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fScriptMgr"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    m_a->Side = ScriptSide::A;
    m_a->Tree = ui->gridItems;
    m_a->View = ui->reDef;
    m_a->Notice = ui->lFilterA;
    m_a->Panel = ui->pDatabaseA;
    m_a->MenuPage = ui->pDatabaseAMenu;
    m_a->FiltersBar = ui->tbFilters;
    m_a->Status[0] = ui->bAddedObjects;
    m_a->Status[1] = ui->bDeletedObjects;
    m_a->Status[2] = ui->bModifiedObjects;
    m_b->Side = ScriptSide::B;
    m_b->Tree = ui->gridItems2;
    m_b->View = ui->reDef2;
    m_b->Notice = ui->lFilterB;
    m_b->Panel = ui->pDatabaseB;
    m_b->MenuPage = ui->pDatabaseBMenu;
    m_b->FiltersBar = ui->tbFilters2;
    m_b->Status[0] = ui->bAddedObjects2;
    // The filter notice is taller than the strip beside the tool bars: it
    // scrolls there, so its whole text can be read.
    for (SideControls *s : {m_a.get(), m_b.get()}) {
        QLayout *strip = s->Notice->parentWidget()->layout();
        auto *box = new QScrollArea(s->Notice->parentWidget());
        box->setObjectName(s->Notice->objectName() + QStringLiteral("Box"));
        box->setFrameShape(QFrame::NoFrame);
        box->setWidgetResizable(true);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        delete strip->replaceWidget(s->Notice, box);
        box->setWidget(s->Notice);
        box->viewport()->setAutoFillBackground(false);
        s->Notice->setAutoFillBackground(false);
        s->Notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        s->Notice->setVisible(true);
        box->setVisible(false);
        s->NoticeBox = box;
    }
    m_b->Status[1] = ui->bDeletedObjects2;
    m_b->Status[2] = ui->bModifiedObjects2;
    setupSide(ScriptSide::A);
    setupSide(ScriptSide::B);

    const auto pictureButton = [](TImgButton *Button, int Image) {
        Button->SetImages(ImgMgr()->PngList32());
        Button->SetImageIndex(Image);
        Button->setMinimumSize(90, 32);
    };
    // The shared list has pictures of its own for closing only.
    pictureButton(ui->bCopy, -1);
    pictureButton(ui->bSave, -1);
    pictureButton(ui->bRun, -1);
    pictureButton(ui->bClose, 0);
    ui->bHelp->setVisible(false);
    ui->bHelp->setEnabled(false);
    ui->pager->setMaximumHeight(ui->pager->sizeHint().height());

    AddPagerHelp(ui->pager, [] {
        try {
            ShowHelpContext(kScriptMgrHelpContext);
        } catch (const std::exception &) {
            // Help that cannot be shown is no error of the manager.
        }
    });
    connect(ui->pager, &QTabWidget::currentChanged, this, &TfScriptMgr::PagerChange);
    connect(ui->bRun, &QPushButton::clicked, this, &TfScriptMgr::bRunClick);
    connect(ui->bSave, &QPushButton::clicked, this, &TfScriptMgr::bSaveClick);
    connect(ui->bCopy, &QPushButton::clicked, this, &TfScriptMgr::bCopyClick);
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbRefresh, &QCheckBox::clicked, this, &TfScriptMgr::cbRefreshClick);
    LinkListPanels(ui->splitterA, ui->splitterB);

    ItemScript = [this](ScriptSide Side, IScriptItem *Item, ScriptUse Use, ObjectScript &Result) {
        return ScriptOfItem(scripter(Side), SchemaCompare.get(), Item, Use, Result);
    };
    SideLoader = [](ISchema *Schema) {
        const com::ComPtr<com::IDispatch> loader = Schema ? Schema->Loader() : nullptr;
        return loader ? loader.query<ILoad>() : com::ComPtr<ILoad>();
    };

    // The least size holds once the placement is restored, so a stored
    // size that is too small reaches the restore rule as it was stored.
    setMinimumSize(0, 0);
    ui->lyMain->setSizeConstraint(QLayout::SetNoConstraint);
    m_storage = new TComponentSizeStorage(this);
    m_storage->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    m_storage->SetAppStoragePath(kScriptMgrScreens);
    m_storage->SetFormStorageKey(QStringLiteral("fScriptMgr"));
    m_storage->OnRestorePlacement = [this](QObject *) { placementRestored(); };
    m_storage->Loaded();
}

TfScriptMgr::~TfScriptMgr()
{
    // The panel outlives the manager: its side modes notify nobody now.
    if (filters::fFilterMgr && m_boundPanel) {
        filters::fFilterMgr->OnToolAActExecute = nullptr;
        filters::fFilterMgr->OnToolBActExecute = nullptr;
        const filters::FilterMode mode = filters::fFilterMgr->DisplayMode();
        if (mode == filters::FilterMode::fmToolA || mode == filters::FilterMode::fmToolB)
            filters::fFilterMgr->hide();
    }
    if (fScriptMgr == this)
        fScriptMgr = nullptr;
}

void TfScriptMgr::setupSide(ScriptSide Side)
{
    SideControls &s = side(Side);
    s.Model = new ScriptItemsModel(this);
    TSearchTree *tree = s.Tree;
    tree->setHeader(new TGridHeaderView(tree));
    tree->setModel(s.Model);
    tree->setRootIsDecorated(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    tree->SetIncrementalSearch(isVisibleOnly);
    // The find looks at the visible rows' names.
    tree->SearchOptions()->SetSearch(isVisibleOnly);
    tree->OnSearch = [tree](TBaseVirtualTree *, const QModelIndex &Node, const QString &Text, int &Result) {
        const QString name = Node.siblingAtColumn(1).data().toString();
        const TSearchOptions *how = tree->SearchOptions();
        const Qt::CaseSensitivity sensitivity = how->MatchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        bool match;
        if (how->WholeWord()) {
            QRegularExpression word(QStringLiteral("\\b") + QRegularExpression::escape(Text) + QStringLiteral("\\b"),
                                    how->MatchCase() ? QRegularExpression::NoPatternOption
                                                     : QRegularExpression::CaseInsensitiveOption);
            match = word.match(name).hasMatch();
        } else {
            match = name.contains(Text, sensitivity);
        }
        Result = match ? 0 : 1;
    };
    QPalette navy = tree->palette();
    navy.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
    navy.setColor(QPalette::Highlight, QColor(0xC1, 0xD2, 0xEE));
    tree->setPalette(navy);
    tree->header()->resizeSection(0, 44);
    tree->header()->resizeSection(1, 180);
    tree->header()->setStretchLastSection(true);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, Side](const QModelIndex &Current) { FocusChanged(Side, Current.isValid() ? Current.row() : -1); });
    SetupScriptView(s.View);

    // The status menu: "Show All", "Hide All", then the three check items.
    const QString suffix = Side == ScriptSide::A ? QString() : QStringLiteral("2");
    s.Menu = new QMenu(this);
    s.Menu->setObjectName(QStringLiteral("mComparisonFilters") + suffix);
    QAction *showAll = s.Menu->addAction(QStringLiteral("Show All"));
    QAction *hideAll = s.Menu->addAction(QStringLiteral("Hide All"));
    connect(showAll, &QAction::triggered, this, [this, Side] { SetAllStatusHidden(Side, false); });
    connect(hideAll, &QAction::triggered, this, [this, Side] { SetAllStatusHidden(Side, true); });
    s.Menu->addSeparator();
    for (int i = 0; i < 3; ++i) {
        const QString word = QLatin1String(kStatusWords[i]);
        QAction *item = s.Menu->addAction(word + QStringLiteral(" Objects"));
        item->setObjectName(QStringLiteral("m") + word + QStringLiteral("Objects") + suffix);
        item->setCheckable(true);
        s.StatusItem[i] = item;
        connect(item, &QAction::triggered, this, [this, Side, item] { FilterClicked(Side, item); });
        QToolButton *button = s.Status[i];
        button->setIcon(QIcon(ImgMgr()->PNGList16()->Picture(31 + (i == 0 ? 0 : i == 1 ? 1 : 2))));
        connect(button, &QToolButton::clicked, this, [this, Side, button] { FilterClicked(Side, button); });
    }
    QToolButton *menuButton = Side == ScriptSide::A ? ui->bUpdateFilters : ui->bUpdateFilters2;
    menuButton->setText(QStringLiteral("Filters"));
    menuButton->setMenu(s.Menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    QToolButton *panelButton = Side == ScriptSide::A ? ui->bFilters : ui->bFilters2;
    panelButton->setText(QStringLiteral("Filters"));
    connect(panelButton, &QToolButton::clicked, this, [this, Side] { ShowFilterPanel(Side); });
}

TfScriptMgr::SideControls &TfScriptMgr::side(ScriptSide Side)
{
    return Side == ScriptSide::A ? *m_a : *m_b;
}

const TfScriptMgr::SideControls &TfScriptMgr::side(ScriptSide Side) const
{
    return Side == ScriptSide::A ? *m_a : *m_b;
}

TSearchTree *TfScriptMgr::Tree(ScriptSide Side) const
{
    return side(Side).Tree;
}

QsciScintilla *TfScriptMgr::ScriptView(ScriptSide Side) const
{
    return side(Side).View;
}

QLabel *TfScriptMgr::Notice(ScriptSide Side) const
{
    return side(Side).Notice;
}

QString TfScriptMgr::PageCaption(ScriptSide Side) const
{
    return ui->pager->tabText(Side == ScriptSide::A ? 0 : 1);
}

ScriptSide TfScriptMgr::ShownSide() const
{
    return ui->pDatabaseA->isVisibleTo(this) ? ScriptSide::A : ScriptSide::B;
}

QList<int> TfScriptMgr::VisibleRows(ScriptSide Side) const
{
    QList<int> rows;
    const QList<bool> &visible = side(Side).Visible;
    for (int i = 0; i < visible.size(); ++i)
        if (visible[i])
            rows << i;
    return rows;
}

IDisplayList *TfScriptMgr::list(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? Set.ListA : Set.ListB).get();
}

IScripter *TfScriptMgr::scripter(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? Set.ScripterA : Set.ScripterB).get();
}

ISchema *TfScriptMgr::schema(ScriptSide Side) const
{
    return (Side == ScriptSide::A ? SchemaA : SchemaB).get();
}

QString TfScriptMgr::displayName(ScriptSide Side) const
{
    ISchema *s = schema(Side);
    return s ? s->DisplayName() : QString();
}

void TfScriptMgr::report(const QString &Prefix, const std::exception &Error)
{
    StoreErrorDetails(Events.get(), Prefix + com::exceptionMessage(Error), 0);
}

// ---- opening --------------------------------------------------------------------

bool TfScriptMgr::Prepare(const StructureScriptInputs &Inputs)
{
    Events = com::ComPtr<IEvents>(Inputs.Events);
    Options = com::ComPtr<IOptions>(Inputs.Options);
    SchemaA = com::ComPtr<ISchema>(Inputs.SchemaA);
    SchemaB = com::ComPtr<ISchema>(Inputs.SchemaB);
    SchemaCompare = com::ComPtr<ISchemaCompare>(Inputs.SchemaCompare);
    RefreshResults = false;

    // The kind buttons follow the filter panel's side copies of the view
    // filters, so changing them never changes the options.
    if (filters::fFilterMgr) {
        filters::SetupToolFilters(this);
        filters::fFilterMgr->OnToolAActExecute = [this](QObject *Sender) { FilterClicked(ScriptSide::A, Sender); };
        filters::fFilterMgr->OnToolBActExecute = [this](QObject *Sender) { FilterClicked(ScriptSide::B, Sender); };
        m_boundPanel = true;
    }
    loading = true;
    if (filters::fFilterMgr && Options) {
        filters::fFilterMgr->UpdateActions(filters::FilterMode::fmToolA, Options->ViewFilters().get());
        filters::fFilterMgr->UpdateActions(filters::FilterMode::fmToolB, Options->ViewFilters().get());
    }
    setStatusFromOptions(ScriptSide::A);
    setStatusFromOptions(ScriptSide::B);
    loading = false;
    m_a->CurrentNode = m_b->CurrentNode = -1;

    if (!Set.Create(Inputs) && Set.RegistrationFailed()) {
        ShowMsgDialog(Events.get(), parent(), kScriptWindowFailedCaption,
                      ScriptComponentRegistrationText(Set.FailedInterface, Set.FailureMessage), ebOk, itError);
        return false;
    }
    try {
        if (!Set.Order(SchemaCompare.get()))
            return false;
        m_a->Model->setItems(Set.ListA.get());
        m_b->Model->setItems(Set.ListB.get());
        ApplyFilter(ScriptSide::A);
        ApplyFilter(ScriptSide::B);

        const int countA = Set.ListA ? Set.ListA->Count() : 0;
        const int countB = Set.ListB ? Set.ListB->Count() : 0;
        const ScriptPages pages = PagesFor(countA, countB, displayName(ScriptSide::A), displayName(ScriptSide::B));
        ui->pager->setTabVisible(0, pages.ShowA);
        ui->pager->setTabVisible(1, pages.ShowB);
        ui->pager->setTabVisible(2, pages.ShowNoChanges);
        ui->pager->setTabText(0, pages.ShowA ? pages.CaptionA : QStringLiteral("Database A"));
        ui->pager->setTabText(1, pages.ShowB ? pages.CaptionB : QStringLiteral("Database B"));
        EnabledA = pages.ShowA && SchemaA && SchemaA->Offline() == com::WordFalse;
        EnabledB = pages.ShowB && SchemaB && SchemaB->Offline() == com::WordFalse;
        ui->bCopy->setEnabled(pages.SaveAndCopy);
        ui->bSave->setEnabled(pages.SaveAndCopy);
        {
            const QSignalBlocker quiet(ui->pager);
            ui->pager->setCurrentIndex(pages.Active);
        }
        PagerChange();
        ui->cbRefresh->setChecked(Options && Options->GetColumnBoolValue(QStringLiteral("RefreshAfterUpdate")) !=
                                                 com::WordFalse);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error occurred while displaying Script Manager: "), Error);
        return false;
    }
    return true;
}

void TfScriptMgr::setStatusFromOptions(ScriptSide Side)
{
    SideControls &s = side(Side);
    for (int i = 0; i < 3; ++i) {
        const bool hidden =
            Options && Options->GetColumnBoolValue(StatusOptionName(Side, i)) == com::WordFalse;
        s.Status[i]->setChecked(hidden);
        s.StatusItem[i]->setChecked(hidden);
    }
}

ScriptStatusFilter TfScriptMgr::statusFilter(ScriptSide Side) const
{
    const SideControls &s = side(Side);
    return {s.Status[0]->isChecked(), s.Status[1]->isChecked(), s.Status[2]->isChecked()};
}

// ---- filtering and the script view ------------------------------------------------

void TfScriptMgr::FocusChanged(ScriptSide Side, int Row)
{
    SideControls &s = side(Side);
    try {
        if (Row < 0) {
            s.CurrentNode = -1;
            s.View->clear();
            return;
        }
        if (Row == s.CurrentNode)
            return;
        s.CurrentNode = Row;
        const com::ComPtr<IScriptItem> item = ScriptItemAt(list(Side), Row);
        ObjectScript script;
        if (item && ItemScript(Side, item.get(), ScriptUse::View, script) == ScriptAnswer::Written)
            s.View->setText(script.Script);
        else
            s.View->clear();
    } catch (const std::exception &Error) {
        s.View->clear();
        report(Side == ScriptSide::A ? QStringLiteral("Error in gridItemsFocusChanged: ")
                                     : QStringLiteral("Error in SM gridItems2FocusChanged: "),
               Error);
    }
}

void TfScriptMgr::ApplyFilter(ScriptSide Side)
{
    if (loading)
        return;
    loading = true;
    SideControls &s = side(Side);
    s.NoticeBox->setVisible(false);
    try {
        IViewFilters *kinds =
            filters::fFilterMgr
                ? filters::fFilterMgr->Toggles().viewFilters(Side == ScriptSide::A ? filters::FilterMode::fmToolA
                                                                                   : filters::FilterMode::fmToolB)
                : nullptr;
        const QString kindList =
            kinds || !Options ? KindFilterList(kinds) : KindFilterList(Options->ViewFilters().get());
        const QString statusList = StatusFilterList(Side, statusFilter(Side));
        const ScriptFilterResult result = FilterScriptItems(list(Side), kindList, statusList);
        s.Visible = result.Visible;
        s.Tree->setUpdatesEnabled(false);
        for (int row = 0; row < result.Visible.size(); ++row)
            s.Tree->setRowHidden(row, QModelIndex(), !result.Visible[row]);
        s.Tree->setUpdatesEnabled(true);
        if (result.FirstVisible >= 0) {
            s.Tree->clearSelection();
            const QModelIndex first = s.Model->index(result.FirstVisible, 0);
            s.Tree->selectionModel()->setCurrentIndex(
                first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            FocusChanged(Side, result.FirstVisible);
        } else {
            s.Tree->clearSelection();
            FocusChanged(Side, -1);
        }
        if (result.NoticeShown) {
            s.Notice->setText(FilterNoticeText());
            s.NoticeBox->setVisible(true);
        }
        updateRun();
        SetFilterHints();
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error Applying Comparison Script Filters: "), Error);
    }
    loading = false;
}

void TfScriptMgr::FilterClicked(ScriptSide Side, QObject *Sender)
{
    if (loading)
        return;
    SideControls &s = side(Side);
    if (filters::fFilterMgr)
        filters::fFilterMgr->UpdateOptions(Side == ScriptSide::A ? filters::FilterMode::fmToolA
                                                                 : filters::FilterMode::fmToolB);
    for (int i = 0; i < 3; ++i) {
        if (Sender == s.Status[i])
            s.StatusItem[i]->setChecked(s.Status[i]->isChecked());
        else if (Sender == s.StatusItem[i])
            s.Status[i]->setChecked(s.StatusItem[i]->isChecked());
    }
    ApplyFilter(Side);
}

void TfScriptMgr::SetAllStatusHidden(ScriptSide Side, bool Hidden)
{
    SideControls &s = side(Side);
    loading = true;
    for (int i = 0; i < 3; ++i) {
        s.Status[i]->setChecked(Hidden);
        s.StatusItem[i]->setChecked(Hidden);
    }
    loading = false;
    ApplyFilter(Side);
}

void TfScriptMgr::ShowFilterPanel(ScriptSide Side)
{
    if (!filters::fFilterMgr)
        return;
    QWidget *bar = side(Side).FiltersBar;
    const QPoint at = bar->mapToGlobal(QPoint(30, bar->height()));
    filters::fFilterMgr->move(at);
    filters::fFilterMgr->DisplayFilterMgr(
        Side == ScriptSide::A ? filters::FilterMode::fmToolA : filters::FilterMode::fmToolB, this);
}

void TfScriptMgr::SetFilterHints()
{
    try {
        if (filters::fFilterMgr) {
            filters::fFilterMgr->SetButtonHints(filters::FilterMode::fmToolA);
            filters::fFilterMgr->SetButtonHints(filters::FilterMode::fmToolB);
        }
        for (SideControls *s : {m_a.get(), m_b.get()})
            for (int i = 0; i < 3; ++i)
                s->Status[i]->setToolTip(StatusButtonHint(QLatin1String(kStatusWords[i]), s->Status[i]->isChecked()));
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Set filter hints: "), Error);
    }
}

void TfScriptMgr::updateRun()
{
    const int page = ui->pager->currentIndex();
    if (page == 0)
        ui->bRun->setEnabled(EnabledA && CheckForExecutableItems(m_a->Visible, list(ScriptSide::A)));
    else if (page == 1)
        ui->bRun->setEnabled(EnabledB && CheckForExecutableItems(m_b->Visible, list(ScriptSide::B)));
    else
        ui->bRun->setEnabled(false);
}

void TfScriptMgr::PagerChange()
{
    if (!SchemaA && !SchemaB)
        return;
    const int page = ui->pager->currentIndex();
    ui->pDatabaseA->setVisible(page == 0);
    ui->pDatabaseB->setVisible(page == 1);
    ui->pNoChanges->setVisible(page == 2);
    updateRun();
}

void TfScriptMgr::markPage(ScriptSide Side, const QString &Mark)
{
    MarkPage(ui->pager, Side == ScriptSide::A ? 0 : 1, Mark);
}

// ---- run, save, copy ------------------------------------------------------------------

void TfScriptMgr::bRunClick()
{
    if (ShowMsgDialog(Events.get(), this, QStringLiteral("We recommend you Backup"), BackupQuestionText(), ebOkCancel,
                      itQuestion) != IdOK)
        return;
    const ScriptSide shown = ShownSide();
    const QString name = displayName(shown);
    if (!VisibleRows(shown).isEmpty()) {
        if (PageCaption(shown).contains(kExecutedMark) &&
            ShowDisableMsgDialog(Events.get(), Options.get(), this, QStringLiteral("Structure Update Already Executed"),
                                 AlreadyExecutedText(name), ebContinueCancel, itQuestion,
                                 dpStructureWarning) != IdFirstCustom)
            return;
        ISchema *s = schema(shown);
        const com::ComPtr<ILoad> load = SideLoader(s);
        if (!load) {
            StoreErrorDetails(Events.get(), QStringLiteral("Error in Script Run: the database has no connection"), 0);
            return;
        }
        ShowScriptProgress(this, Events.get(), Options.get(), load.get(), s ? s->DatabaseName() : QString(), name,
                           VisibleRows(shown), list(shown), scripter(shown), SchemaCompare.get());
        side(shown).Model->repaintAll();
        side(shown).CurrentNode = -1;
        ApplyFilter(shown);
    }
    ShowDisableMsgDialog(Events.get(), Options.get(), this, QStringLiteral("Structure Update Completed"),
                         UpdateCompletedText(name), ebClose, itWarning, dpStructureComplete);
    markPage(shown, kExecutedMark);
    RefreshResults = true;
}

JoinSource TfScriptMgr::joinSource(ScriptSide Side, ScriptUse Use)
{
    const QList<int> rows = VisibleRows(Side);
    IDisplayList *items = list(Side);
    JoinSource source;
    source.Count = int(rows.size());
    source.Kind = [rows, items](int Index) {
        const com::ComPtr<IScriptItem> item = ScriptItemAt(items, rows[Index]);
        return item ? item->ObjectType() & 0x7F : -1;
    };
    source.Script = [this, rows, items, Side, Use](int Index, ObjectScript &Result) {
        const com::ComPtr<IScriptItem> item = ScriptItemAt(items, rows[Index]);
        if (!item)
            return ScriptAnswer::NoOperation;
        return ItemScript(Side, item.get(), Use, Result);
    };
    return source;
}

void TfScriptMgr::bSaveClick()
{
    const ScriptSide shown = ShownSide();
    bool progressShown = false;
    try {
        const QString name = displayName(shown);
        const SaveFileAnswer answer = AskScriptFile(Options.get(), this, [&name](const QString &Folder) {
            return ProposedStructureScriptName(name, Folder);
        });
        if (!answer.Accepted)
            return;

        JoinOptions options;
        options.Separators = JoinSeparators::ByPosition;
        options.CancelText = QStringLiteral("Saving Scripts");
        options.Cancel = [this](const QString &Text, int Completed, int Count) {
            return CancelProcess(false, Events.get(), Text, Completed, Count, -1);
        };
        ScriptJoiner joiner(options);
        if (Events)
            Events->ShowProgress();
        progressShown = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString fileError;
        const int format = Options ? Options->GetColumnIntValue(QStringLiteral("SaveFormat")) : 0;
        const JoinResult result =
            WriteJoinedScript(answer.FileName, format, joiner, joinSource(shown, ScriptUse::Save), fileError);
        QApplication::restoreOverrideCursor();
        if (Events)
            Events->CloseProgress();
        progressShown = false;
        switch (result.End) {
        case JoinEnd::Done:
            markPage(shown, kSavedMark);
            if (DialogService::instance().ShowYesNoBox(QStringLiteral("SQL Tamzo"),
                                                       QStringLiteral("Display the script in a text editor?"), this) == IdYes)
                DialogService::instance().ShowSavedFile(answer.FileName, this);
            break;
        case JoinEnd::Cancelled:
        case JoinEnd::Failed:
            break;
        case JoinEnd::WriteFailed:
        case JoinEnd::TooShort:
            ShowMsgDialog(Events.get(), this, QStringLiteral("Script Save Failed"),
                          QStringLiteral("Save failed with error: ") +
                              (result.Message.isEmpty() ? fileError : result.Message),
                          ebOk, itError);
            break;
        }
    } catch (const std::exception &Error) {
        if (progressShown) {
            QApplication::restoreOverrideCursor();
            if (Events)
                Events->CloseProgress();
        }
        ShowMsgDialog(Events.get(), this, QStringLiteral("Script Save Failed"),
                      QStringLiteral("Save failed with error: ") + com::exceptionMessage(Error), ebOk, itError);
    }
}

void TfScriptMgr::bCopyClick()
{
    const ScriptSide shown = ShownSide();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Cannot open the Clipboard##The clipboard cannot be accessed by SQL Tamzo. "
                                         "Please ensure you have permisison to write to the clipboard. The clipboard "
                                         "copy function has been cancelled.|"),
                          -15);
        return;
    }
    // The text is built here and handed to the clipboard once at the end.
    clipboard->clear();
    QString text;
    if (Events)
        Events->ShowProgress();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cleanUp = [this] {
        QApplication::restoreOverrideCursor();
        if (Events)
            Events->CloseProgress();
    };
    try {
        JoinOptions options;
        options.Separators = JoinSeparators::WhenTargetHoldsText;
        options.CancelText = QStringLiteral("Copying Scripts");
        options.Cancel = [this](const QString &Text, int Completed, int Count) {
            return CancelProcess(false, Events.get(), Text, Completed, Count, -1);
        };
        ScriptJoiner joiner(options);
        const JoinResult result = joiner.Join(joinSource(shown, ScriptUse::Save), [&text](const QString &Piece) {
            text += Piece;
            return true;
        });
        cleanUp();
        switch (result.End) {
        case JoinEnd::Done:
            clipboard->setText(text);
            markPage(shown, kCopiedMark);
            break;
        case JoinEnd::Cancelled:
            clipboard->clear();
            break;
        case JoinEnd::Failed:
            clipboard->setText(text);
            break;
        case JoinEnd::WriteFailed:
        case JoinEnd::TooShort:
            clipboard->setText(text);
            ShowMsgDialog(Events.get(), this, QStringLiteral("Script Copy Failed"),
                          QStringLiteral("Copy failed with error:<BR>") + result.Message, ebOk, itError);
            break;
        }
    } catch (const std::exception &Error) {
        cleanUp();
        clipboard->setText(text);
        ShowMsgDialog(Events.get(), this, QStringLiteral("Script Copy Failed"),
                      QStringLiteral("Copy failed with error:<BR>") + com::exceptionMessage(Error), ebOk, itError);
    }
}

void TfScriptMgr::cbRefreshClick()
{
    try {
        StoreRefreshAfterUpdate(Options.get(), ui->cbRefresh->isChecked());
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Script Refresh: "), Error);
    }
}

// ---- closing, placement, sizes ------------------------------------------------------

bool TfScriptMgr::closeQuery()
{
    try {
        return AskCloseUnhandled(ui->pager, Events.get(), Options.get(), this,
                                 QStringLiteral("Structure Update Not Executed"), NotExecutedCloseText(),
                                 dpStructureNotUpdated);
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Script CloseQry: "), Error);
        return true;
    }
}

void TfScriptMgr::formClose()
{
    try {
        if (RefreshResults && Options &&
            Options->GetColumnBoolValue(QStringLiteral("RefreshAfterUpdate")) != com::WordFalse && Events)
            Events->RefreshStructureComparison();
        m_a->Model->setItems(nullptr);
        m_b->Model->setItems(nullptr);
        Set.Release();
    } catch (const std::exception &Error) {
        report(QStringLiteral("Error in Script close: "), Error);
    }
}

void TfScriptMgr::done(int Result)
{
    if (m_closing)
        return;
    if (!closeQuery())
        return;
    m_closing = true;
    formClose();
    QDialog::done(Result);
}

void TfScriptMgr::resizeEvent(QResizeEvent *Event)
{
    QDialog::resizeEvent(Event);
    // The side A list panel keeps 321 pixels; side B follows it.
    SizeListPanels(ui->splitterA, ui->splitterB, 321);
}

void TfScriptMgr::showEvent(QShowEvent *Event)
{
    setMinimumSize(kScriptMgrLeastSize);
    QDialog::showEvent(Event);
}

void TfScriptMgr::placementRestored()
{
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        return;
    }
    QSize size = geometry().size();
    if (size.width() < 10)
        size.setWidth(750);
    if (size.height() < 10)
        size.setHeight(510);
    if (size != geometry().size())
        resize(size);
    com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
    bool recenter = general ? general->MonitorOvr() != com::WordFalse : false;
    SetMonitorPos(this, recenter, -1);
    if (general)
        general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
}

void ShowScriptMgr(QWidget *Owner, const StructureScriptInputs &Inputs)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        TfScriptMgr window(Owner);
        fScriptMgr = &window;
        const bool ready = window.Prepare(Inputs);
        QApplication::restoreOverrideCursor();
        if (ready)
            window.exec();
        fScriptMgr = nullptr;
    } catch (const std::exception &Error) {
        QApplication::restoreOverrideCursor();
        fScriptMgr = nullptr;
        StoreErrorDetails(Inputs.Events,
                          QStringLiteral("Error occurred while displaying Script Manager: ") +
                              com::exceptionMessage(Error),
                          0);
    }
}

} // namespace tamzo::dialogs
