// The project editor window.

#include "maxiform.h"
#include "ui_maxiform.h"

#include "connectpop.h"
#include "dialogplacement.h"
#include "projectrecord.h"

#include "uikit/balloonhint.h"
#include "uikit/dropdownedit.h"
#include "uikit/generalrescomps.h"
#include "uikit/glowbuttoncombo.h"
#include "uikit/imgbutton.h"
#include "uikit/qorvedit.h"
#include "doptions.h"
#include "imgmgr.h"
#include "eventhelpers.h"

#include "com/errors.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tamzo::projects {

namespace {

// The controls of one side, found once by their form names.
struct SideControls
{
    QTabWidget *Pages;
    TGlowButtonCombo *ServerType;
    TDropDownEdit *Server;
    QRadioButton *WinAuth, *SqlAuth;
    QLineEdit *User, *Password;
    QCheckBox *SavePassword;
    TDropDownEdit *Database;
    QLabel *CompMode, *UserLabel, *PasswordLabel, *DatabaseLabel;
    TGlowButtonCombo *Snapshot;
    TImgButton *FindSnap;
    QLabel *SnapServer, *SnapDatabase, *SnapCreated, *Clear;
    QFrame *SnapPanel;
    QWidget *DisablePanel;
    QCheckBox *Disable;
};

SideControls EditorSideControls(Ui::MaxiForm &u, int Side)
{
    if (Side == 1)
        return {u.advPCSource, u.cbServerType1, u.ddeServer1, u.rbLWinAuth, u.rbLSQLAuth, u.eUser1,
                u.ePassword1, u.cbPSave1, u.cbDatabase1, u.eCompMode1, u.lUser1, u.lPassword1, u.lDatabase1,
                u.glbcSnapshot1, u.bFindSnapS, u.lSnapServer1, u.lSnapDatabase1, u.lSnapCreated1, u.lClearS,
                u.pSnapSource, u.pDisable1, u.cbDisable1};
    return {u.advPCTarget, u.cbServerType2, u.ddeServer2, u.rbRWinAuth, u.rbRSQLAuth, u.eUser2,
            u.ePassword2, u.cbPSave2, u.cbDatabase2, u.eCompMode2, u.lUser2, u.lPassword2, u.lDatabase2,
            u.glbcSnapshot2, u.bFindSnapT, u.lSnapServer2, u.lSnapDatabase2, u.lSnapCreated2, u.lClearT,
            u.pSnapTarget, u.pDisable2, u.cbDisable2};
}

const QString kNamePrefix = QStringLiteral("Project Name:  ");
// The room kept between the header's labels and their neighbours.
constexpr int kHeaderGap = 6;
// The pictures of the server and database lists in the shared 16-pixel
// list: the monitor, and the database's own.
constexpr int kServerPicture = 51;
constexpr int kDatabasePicture = otDB;
// One line: two lines do not fit the height of the bottom row.
const QString kOptionsCaption = QStringLiteral("Project &Options");

// The button's caption on one line within Width: the window's font, made
// smaller (not below 6 points) while the caption is too wide for it.
void FitCaptionFont(QPushButton *Button, QFont Font, int Width)
{
    const QString Plain = QString(Button->text()).remove(QLatin1Char('&'));
    const int Room = Width - 8; // the frame and its margins
    while (Font.pointSizeF() > 6 && QFontMetrics(Font).horizontalAdvance(Plain) > Room)
        Font.setPointSizeF(Font.pointSizeF() - 0.5);
    Button->setFont(Font);
}

// A drop-down panel of the editor: a 1-pixel frame, no bevels.
TDropDownPanel *EditorDropDownPanel(QWidget *Parent, const char *Name)
{
    auto *Panel = new TDropDownPanel(Parent);
    Panel->setObjectName(QString::fromLatin1(Name));
    Panel->SetBevelInner(bvNone);
    Panel->SetBevelOuter(bvNone);
    Panel->SetBorderWidth(1);
    Panel->SetBorderColor(KitColors::clGray);
    return Panel;
}

} // namespace

TMaxiForm::TMaxiForm(EditorHost *Host, QWidget *PanelParent, QWidget *Parent)
    : QWidget(Parent), ui(std::make_unique<Ui::MaxiForm>()), FEditor(Host), FHost(Host),
      FPanelParent(PanelParent ? PanelParent : this), FBH(new TBalloonHintN(this))
{
    ui->setupUi(this);
    setAutoFillBackground(true);
    // Its own green, also where it is hosted in a list's panel (whose
    // background is the list's base colour).
    setBackgroundRole(QPalette::Window);
    QPalette P = palette();
    P.setColor(QPalette::Window, QColor(0x7C, 0xDE, 0x81)); // 8510972 as BGR
    setPalette(P);
    FTPMExit.setObjectName(QStringLiteral("TPMExit"));
    FTPMExit.setInterval(500);
    connect(&FTPMExit, &QTimer::timeout, this, &TMaxiForm::TPMExitTimer);
    FBH->OnBalloonClick = [this](QObject *) { BHBalloonClick(); };
    FBH->OnClose = [this](QObject *) { CanFixName = false; };
    FEditor.ShowOptionsDialog = [this](IOptions *Options, IEvents *Events) {
        return ShowOptions(this, Options, Events, false);
    };
    // The login and the new project name: the kit's bordered edits, gray
    // text while empty.
    for (TQORVEdit *User : {ui->eUser1, ui->eUser2})
        User->SetEmptyText(QStringLiteral("User name"));
    for (TQORVEdit *Password : {ui->ePassword1, ui->ePassword2})
        Password->SetEmptyText(QStringLiteral("Password"));
    ui->eProjectName->SetEmptyText(QStringLiteral("Project name"));

    // The server panel: saved servers, delete, refresh and the sizing grip.
    ddpServer = EditorDropDownPanel(FPanelParent, "ddpServer");
    FLBServers = new TResListBox(ddpServer);
    FLBServers->setObjectName(QStringLiteral("LBServers"));
    FLBServers->setSortingEnabled(true);
    FLBServers->SetItemHeight(20);
    FLBServers->SetImages(ImgMgr()->PNGList16());
    FLBServers->SetImageIndex(kServerPicture);
    bDelServer = new QPushButton(QStringLiteral("Delete Selected Server"), ddpServer);
    bDelServer->setObjectName(QStringLiteral("bDelServer"));
    bDelServer->setToolTip(QStringLiteral("Delete the selected server from the list"));
    bRefreshServers = new QPushButton(QStringLiteral("Refresh List"), ddpServer);
    bRefreshServers->setObjectName(QStringLiteral("bRefreshServers"));
    bRefreshServers->setToolTip(
        QStringLiteral("Search for visible database servers and add to the list. Hold down Ctrl to clear the list and "
                       "replace with discovered servers. \n\nSome servers may not be discovered especially if they "
                       "are behind a firewall. Manually type the server IP address or domain name and this name will "
                       "be automatically added to the list after the first compare."));
    iSizer = new QWidget(ddpServer);
    iSizer->setObjectName(QStringLiteral("iSizer"));
    iSizer->setFixedSize(12, 12);
    iSizer->setCursor(Qt::SizeVerCursor);
    iSizer->installEventFilter(this);
    auto *ServerBar = new QHBoxLayout;
    ServerBar->addWidget(bDelServer);
    ServerBar->addWidget(bRefreshServers);
    ServerBar->addStretch();
    ServerBar->addWidget(iSizer, 0, Qt::AlignBottom);
    auto *ServerLayout = new QVBoxLayout(ddpServer);
    ServerLayout->setContentsMargins(1, 1, 1, 1);
    ServerLayout->addWidget(FLBServers);
    ServerLayout->addLayout(ServerBar);
    ddpServer->resize(300, 200);
    ddpServer->hide();
    FLBServers->installEventFilter(this);

    // The database panel: the list, create, restore and the find box.
    dpDatabase = EditorDropDownPanel(FPanelParent, "dpDatabase");
    lbDatabase = new TResListBox(dpDatabase);
    lbDatabase->setObjectName(QStringLiteral("lbDatabase"));
    lbDatabase->setSortingEnabled(true);
    lbDatabase->SetItemHeight(26);
    lbDatabase->SetImages(ImgMgr()->PNGList16());
    lbDatabase->SetImageIndex(kDatabasePicture);
    bCreate = new QPushButton(QStringLiteral("Create Database"), dpDatabase);
    bCreate->setObjectName(QStringLiteral("bCreate"));
    bCreate->setToolTip(QStringLiteral("Create a New Database"));
    bRestore = new QPushButton(QStringLiteral("Restore Database"), dpDatabase);
    bRestore->setObjectName(QStringLiteral("bRestore"));
    bRestore->setToolTip(QStringLiteral("Restore a database from backup"));
    eFind = new TTImgEdit(dpDatabase);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setToolTip(QStringLiteral("Search for a database"));
    eFind->SetTextHint(QStringLiteral("Search text"));
    eFind->RightButton()->Action()->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    eFind->RightButton()->SetHint(QStringLiteral("Search for a database"));
    eFind->RightButton()->SetVisible(true);
    // The right button and Enter search.
    eFind->OnRightButtonClick = [this](QObject *) { FindDatabase(); };
    // The panel is as wide as the database edit: the find box goes under
    // the two buttons.
    auto *DbBar = new QHBoxLayout;
    DbBar->addWidget(bCreate);
    DbBar->addWidget(bRestore);
    auto *DbLayout = new QVBoxLayout(dpDatabase);
    DbLayout->setContentsMargins(2, 2, 2, 2);
    DbLayout->setSpacing(2);
    DbLayout->addWidget(lbDatabase);
    DbLayout->addLayout(DbBar);
    DbLayout->addWidget(eFind);
    dpDatabase->resize(330, 240);
    dpDatabase->hide();
    lbDatabase->installEventFilter(this);
    eFind->installEventFilter(this);

    ChooseSnapshotFile = [](QWidget *Parent) {
        QFileDialog Dialog(Parent);
        Dialog.setNameFilter(QStringLiteral("SQL Tamzo Snapshot (*.xml)"));
        Dialog.setFileMode(QFileDialog::ExistingFile);
        Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        Dialog.setSizeGripEnabled(true);
        return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                       : QString();
    };

    Bind();
    SetDisplayMode(1);
    SetDisplayMode(2);
    ShowState();
}

TMaxiForm::~TMaxiForm()
{
    // Hiding the form on its way out moves the focus, and its edits report
    // that editing ended: nothing of theirs reaches this form any more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    if (FConnectPop)
        delete FConnectPop.data();
    if (FPanelParent != this) {
        delete ddpServer;
        delete dpDatabase;
    }
}

// ---- State into the controls ------------------------------------------------------

void TMaxiForm::ShowState()
{
    FShowing = true;
    for (int Side = 1; Side <= 2; ++Side) {
        const SideControls C = EditorSideControls(*ui, Side);
        const EditorSide &S = FEditor.State.side(Side);
        C.Pages->setCurrentIndex(S.Page == EditorPage::Live ? 0 : 1);
        if (!S.LiveCaption.isEmpty())
            C.Pages->setTabText(0, S.LiveCaption);
        if (!S.SnapshotCaption.isEmpty())
            C.Pages->setTabText(1, S.SnapshotCaption);
        C.ServerType->SetListItemIndex(S.ServerKindIndex);
        C.Server->setText(S.Server);
        C.SqlAuth->setChecked(S.SqlAuthentication);
        C.WinAuth->setChecked(!S.SqlAuthentication);
        C.User->setText(S.User);
        C.Password->setText(S.Password);
        C.SavePassword->setChecked(S.SavePassword);
        C.User->setEnabled(S.UserEnabled);
        C.Password->setEnabled(S.PasswordEnabled);
        C.SavePassword->setEnabled(S.SavePasswordEnabled);
        C.Database->setText(S.Database);
        C.Snapshot->setText(S.Snapshot);
        C.SnapServer->setText(S.SnapServerLabel);
        C.SnapDatabase->setText(S.SnapDatabaseLabel);
        C.SnapCreated->setText(S.SnapCreatedLabel);
        C.Disable->setChecked(S.Disabled);
        C.CompMode->setVisible(S.CompatibilityShown);
        for (QWidget *W : {static_cast<QWidget *>(C.ServerType), static_cast<QWidget *>(C.Server),
                           static_cast<QWidget *>(C.WinAuth), static_cast<QWidget *>(C.SqlAuth),
                           static_cast<QWidget *>(C.Database), static_cast<QWidget *>(C.Snapshot),
                           static_cast<QWidget *>(C.FindSnap), static_cast<QWidget *>(C.SnapPanel)})
            W->setEnabled(S.ControlsEnabled);
    }
    ui->lMode->setVisible(FEditor.State.ModeShown);
    if (TTamzoProject *P = FHost ? FHost->CurrentProject() : nullptr)
        if (ui->lDetail->isVisible() || !ui->eProjectName->isVisible())
            ui->lDetail->setText(kNamePrefix + P->ProjectName());
    if (!FEditor.CompareCaption.isEmpty()) {
        ui->bCompare->setText(FEditor.CompareCaption);
        ui->bCompare->setToolTip(ProjectEditor::CompareHintFor(FEditor.CompareCaption));
    }
    FShowing = false;
}

bool TMaxiForm::LoadProject(const QString &FileName)
{
    const bool Ok = FEditor.LoadProjectFile(FileName);
    ShowState();
    return Ok;
}

void TMaxiForm::UpdateCompareButton()
{
    FEditor.UpdateCompareButton();
    ShowState();
}

void TMaxiForm::SetDisplayMode(int Side)
{
    const SideControls C = EditorSideControls(*ui, Side);
    const EditorSide &S = FEditor.State.side(Side);
    C.WinAuth->show();
    C.SqlAuth->show();
    C.Database->show();
    C.DatabaseLabel->setText(QStringLiteral("Database:"));
    C.DatabaseLabel->move(C.DatabaseLabel->x(), 170);
    C.UserLabel->move(86, 99);
    C.PasswordLabel->move(86, C.PasswordLabel->y());
    C.User->move(155, 97);
    C.Password->move(155, 121);
    C.SavePassword->move(155, 144);
    // The login's enabling is the state's own rule.
    EnablingFor(FEditor.State.side(Side));
    C.User->setEnabled(S.UserEnabled);
    C.Password->setEnabled(S.PasswordEnabled);
    C.SavePassword->setEnabled(S.SavePasswordEnabled);
    // Each entry of the server-kind list shows its hint again (opening
    // the list switched them off).
    C.ServerType->SetShowItemHint(true);
    C.ServerType->setToolTip(QStringLiteral("Choose the type of server.\r\nTypically this option will be "
                                            "automatically selected during database detection"));
    C.Server->SetButtonHint(QStringLiteral(
        "Display a list of available or previously entered servers. Alternatively type your server name or IP "
        "address. If your server uses a non standard port the format is server,port"));
    C.Password->setToolTip(QString());
    const QString DbHint = QStringLiteral("Connect to the server and display a list of available databases");
    C.Database->setToolTip(DbHint);
    C.Database->SetButtonHint(DbHint);
    C.CompMode->setText(QStringLiteral("<P align=\"right\">Compatibility Mode Detected</P>"));
    C.CompMode->setToolTip(QStringLiteral(
        "A database can be configured in compatibility mode to match the settings of an older version of SQL "
        "Server. In this case SQL Tamzo will use the older script engine to match the compatibility mode."));
}

// ---- Binding --------------------------------------------------------------------------

void TMaxiForm::Bind()
{
    BindSide(1);
    BindSide(2);
    ui->lDetail->installEventFilter(this);
    // The header makes room for the mode label while it shows.
    ui->lMode->installEventFilter(this);
    ui->eProjectName->installEventFilter(this);
    connect(ui->bOk, &QPushButton::clicked, this, &TMaxiForm::bOkClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &TMaxiForm::bCancelClick);
    connect(ui->bUp, &QPushButton::clicked, this, &TMaxiForm::bUpClick);
    connect(ui->bCompare, &QPushButton::clicked, this, &TMaxiForm::bCompareClick);
    connect(ui->bOptions, &QPushButton::clicked, this, &TMaxiForm::bOptionsClick);
    connect(ui->bRefresh, &QPushButton::clicked, this, [this] {
        FEditor.Revert();
        ShowState();
    });
    connect(ui->bCopy, &QPushButton::clicked, this, [this] {
        FEditor.CopyClicked();
        ShowState();
    });
    connect(ui->BSwap, &QPushButton::clicked, this, [this] {
        FEditor.SwapClicked();
        ShowState();
    });
    connect(FLBServers, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        FEditor.State.side(FEditor.CurrentSide).Server = Item->text();
        ShowState();
        if (FConnectPop && FConnectPop->isVisible() && FConnectPop->cbLinkServ->isChecked())
            if (QTreeWidgetItem *Row = FConnectPop->ServerRow(Item->text().toLower())) {
                FConnectPop->Grid->setCurrentItem(Row);
                Row->setExpanded(true);
            }
    });
    connect(FLBServers, &QListWidget::itemDoubleClicked, this, [this] { ServerListChosen(); });
    connect(bDelServer, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *Item = FLBServers->currentItem();
        FEditor.DeleteServer(Item ? Item->data(Qt::UserRole).toInt() : -1);
        FillServerList();
        ShowState();
        EditorSideControls(*ui, FEditor.CurrentSide).Server->setFocus();
    });
    connect(bRefreshServers, &QPushButton::clicked, this, [this] {
        TWaitCursor Wait;
        FEditor.RefreshServers(QApplication::keyboardModifiers() & Qt::ControlModifier);
        FillServerList();
        EditorSideControls(*ui, FEditor.CurrentSide).Server->setFocus();
    });
    connect(lbDatabase, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        FEditor.State.side(FEditor.CurrentSide).Database = Item->text();
        ShowState();
    });
    connect(lbDatabase, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *Item) {
        FEditor.State.side(FEditor.CurrentSide).Database = Item->text();
        CloseDatabasePanel(false);
    });
    for (bool Restore : {false, true})
        connect(Restore ? bRestore : bCreate, &QPushButton::clicked, this, [this, Restore] {
            QStringList List;
            const QString Made = FEditor.CreateOrRestoreDatabase(Restore, List);
            if (Made.isEmpty())
                return;
            lbDatabase->clear();
            lbDatabase->addItems(List);
            const QList<QListWidgetItem *> Found = lbDatabase->findItems(Made, Qt::MatchExactly);
            if (!Found.isEmpty())
                lbDatabase->setCurrentItem(Found.first());
            ShowState();
        });
}

void TMaxiForm::BindSide(int Side)
{
    const SideControls C = EditorSideControls(*ui, Side);
    C.Server->installEventFilter(this);
    auto changed = [this] {
        if (FShowing)
            return false;
        return true;
    };
    connect(C.WinAuth, &QRadioButton::clicked, this, [this, Side, changed] {
        if (!changed())
            return;
        FEditor.State.side(Side).SqlAuthentication = false;
        FEditor.AuthenticationClicked(Side, AuthSender::WindowsRadio);
        ShowState();
    });
    connect(C.SqlAuth, &QRadioButton::clicked, this, [this, Side, changed] {
        if (!changed())
            return;
        FEditor.State.side(Side).SqlAuthentication = true;
        FEditor.AuthenticationClicked(Side, AuthSender::SqlRadio);
        ShowState();
    });
    connect(C.Password, &QLineEdit::textEdited, this, [this, Side](const QString &Text) {
        FEditor.PasswordEdited(Side, Text);
        ShowState();
    });
    connect(C.User, &QLineEdit::textEdited, this, [this, Side](const QString &Text) {
        FEditor.State.side(Side).User = Text;
        FEditor.SetProjectChanged();
        UpdateCompareButton();
    });
    connect(C.SavePassword, &QCheckBox::clicked, this, [this, Side](bool On) {
        FEditor.State.side(Side).SavePassword = On;
        FEditor.SetProjectChanged();
        UpdateCompareButton();
    });
    connect(C.Database, &QLineEdit::textEdited, this, [this, Side](const QString &Text) {
        FEditor.State.side(Side).Database = Text;
        FEditor.SetProjectChanged();
        UpdateCompareButton();
    });
    connect(C.Server, &QLineEdit::textEdited, this, [this, Side](const QString &Text) {
        FEditor.ServerEdited(Side, Text);
        ShowState();
    });
    C.ServerType->SetListItems(ProjectEditor::ServerKindEntries());
    C.ServerType->OnChange = [this, Side](QObject *) {
        if (FShowing)
            return;
        const SideControls C = EditorSideControls(*ui, Side);
        const int Index = C.ServerType->ListItems().indexOf(C.ServerType->text());
        if (Index < 0 || Index == FEditor.State.side(Side).ServerKindIndex)
            return;
        FEditor.State.side(Side).ServerKindIndex = Index;
        if (isVisible())
            SetDisplayMode(Side);
    };
    // An open server-kind list shows no hints of its entries.
    C.ServerType->OnDroppedDown = [this, Side](QObject *) {
        EditorSideControls(*ui, Side).ServerType->SetShowItemHint(false);
    };
    connect(C.Disable, &QCheckBox::clicked, this, [this, Side](bool On) {
        FEditor.DisableClicked(Side, On);
        ShowState();
    });
    connect(C.Pages, &QTabWidget::currentChanged, this, [this, Side, changed](int Index) {
        if (!changed())
            return;
        FEditor.PageChanged(Side, Index == 0 ? EditorPage::Live : EditorPage::Snapshot);
        UpdateCompareButton();
    });

    // The snapshot file: its list offers the recent files; a name is
    // checked when Enter is pressed, when the edit is left and when an
    // entry of the list is chosen (not on every key typed).
    C.Snapshot->OnButtonClick = [this, Side](QObject *) { SnapshotButtonClick(Side); };
    C.Snapshot->OnClick = [this, Side](QObject *) { SnapshotButtonClick(Side); };
    C.Snapshot->OnMouseDown = [this, Side](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        SnapshotButtonClick(Side);
    };
    C.Snapshot->OnKeyPress = [this, Side](QObject *, QChar &Key) {
        if (Key == QChar(u'\r'))
            SnapshotEntered(Side);
    };
    // The list sets the chosen entry after it has closed.
    C.Snapshot->OnClosedUp = [this, Side](QObject *) {
        QMetaObject::invokeMethod(this, [this, Side] { SnapshotEntered(Side); }, Qt::QueuedConnection);
    };
    connect(C.Snapshot, &QLineEdit::editingFinished, this, [this, Side] { SnapshotEntered(Side); });
    C.FindSnap->SetCaption(QString());
    C.FindSnap->SetNoText(true);
    C.FindSnap->SetImageSize(16);
    C.FindSnap->SetButtonHiImage(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16));
    C.FindSnap->setToolTip(QStringLiteral("Search for a snapshot file"));
    connect(C.FindSnap, &QPushButton::clicked, this, [this, Side] { FindSnapshotClick(Side); });
    connect(C.Clear, &QLabel::linkActivated, this, [this, Side] { ClearSnapshotClick(Side); });

    // The server and database edits open the shared panels, which lie on
    // the panel parent.
    C.Server->SetNewParent(FPanelParent);
    C.Server->SetDropDownPanel(ddpServer);
    C.Server->OnDroppedDown = [this, Side](QObject *) { ServerDroppedDown(Side); };
    C.Server->OnDoCloseUp = [this](QObject *) {
        try {
            if (FConnectPop && FConnectPop->isVisible())
                FConnectPop->hide();
        } catch (const std::exception &E) {
            StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit PM CloseUp: ") + com::exceptionMessage(E),
                              -200);
        }
    };
    C.Database->SetNewParent(FPanelParent);
    C.Database->SetDropDownPanel(dpDatabase);
    C.Database->OnDoDropDown = [this, Side](QObject *, bool &Cancel) { Cancel = GeneralDatabaseDropDown(Side); };
    C.Database->OnDroppedDown = [this, Side](QObject *) { DatabaseDroppedDown(Side); };
}

// ---- Server panel -------------------------------------------------------------------

void TMaxiForm::FillServerList()
{
    FLBServers->clear();
    for (int i = 0; i < FEditor.ServerNames.size(); ++i) {
        auto *Item = new QListWidgetItem(FEditor.ServerNames[i]);
        Item->setData(Qt::UserRole, i);
        Item->setSizeHint(QSize(0, 20));
        FLBServers->addItem(Item);
    }
}

void TMaxiForm::RefillConnectionLists()
{
    FEditor.InitialiseServerList();
    FillServerList();
    FEditor.InitialiseConnectionList();
    if (!FEditor.DontShowPop) {
        if (!FConnectPop)
            FConnectPop = new TfConnectPop(this, window());
        FConnectPop->Fill();
    }
}

void TMaxiForm::ServerDropDown(int Side)
{
    TDropDownEdit *Edit = EditorSideControls(*ui, Side).Server;
    if (!ddpServer->isHidden())
        ddpServer->hide();
    Edit->ShowPanel(Edit);
}

void TMaxiForm::ServerDroppedDown(int Side)
{
    try {
        FEditor.CurrentSide = Side;
        const SideControls C = EditorSideControls(*ui, Side);
        ddpServer->raise();
        RefillConnectionLists();
        if (FConnectPop && !FEditor.DontShowPop) {
            const QRect Panel(ddpServer->mapToGlobal(QPoint(0, 0)), ddpServer->size());
            const int Left = Side == 2 ? Panel.left() - FConnectPop->width() - 5 : Panel.left() + Panel.width() + 5;
            FConnectPop->move(Left, Panel.top() - 20);
            FConnectPop->show();
            FConnectPop->Grid->setFocus();
        }
        const QList<QListWidgetItem *> Found = FLBServers->findItems(C.Server->text(), Qt::MatchExactly);
        FLBServers->setCurrentItem(Found.isEmpty() ? FLBServers->item(0) : Found.first());
        FLBServers->setFocus();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit ServerDroppedDown: ") + com::exceptionMessage(E), 0);
    }
}

void TMaxiForm::CloseServerPanel(bool Restore)
{
    TDropDownEdit *Edit = EditorSideControls(*ui, FEditor.CurrentSide).Server;
    if (Restore)
        FEditor.State.side(FEditor.CurrentSide).Server = Edit->LastValue();
    Edit->HideDropDownPanel(false, true);
    ddpServer->hide();
    if (FConnectPop && FConnectPop->isVisible())
        FConnectPop->hide();
    ShowState();
}

void TMaxiForm::ServerListChosen()
{
    const QListWidgetItem *Item = FLBServers->currentItem();
    if (!Item)
        return;
    FEditor.ServerChosen(Item->data(Qt::UserRole).toInt());
    CloseServerPanel(false);
}

void TMaxiForm::UseConnection(int Item, const QString &ServerName)
{
    FEditor.UseConnection(Item, ServerName);
    CloseServerPanel(false);
}

// ---- Database panel -------------------------------------------------------------------

bool TMaxiForm::DatabaseDropDown(int Side)
{
    TDropDownEdit *Edit = EditorSideControls(*ui, Side).Database;
    if (!dpDatabase->isHidden())
        dpDatabase->hide();
    Edit->ShowPanel(Edit);
    return !dpDatabase->isHidden();
}

bool TMaxiForm::GeneralDatabaseDropDown(int Side)
{
    FEditor.CurrentSide = Side;
    const SideControls C = EditorSideControls(*ui, Side);
    C.Database->setText(DbLoadingList);
    C.Database->repaint();
    QStringList List;
    bool Cancel;
    {
        TWaitCursor Wait;
        Cancel = FEditor.GeneralDatabaseDropDown(List);
    }
    ShowState();
    if (Cancel)
        return true;
    lbDatabase->clear();
    for (const QString &Name : List) {
        auto *Item = new QListWidgetItem(Name);
        Item->setSizeHint(QSize(0, 26));
        lbDatabase->addItem(Item);
    }
    return false;
}

void TMaxiForm::DatabaseDroppedDown(int Side)
{
    try {
        dpDatabase->raise();
        const QString Before = EditorSideControls(*ui, Side).Database->LastValue();
        const QList<QListWidgetItem *> Found = lbDatabase->findItems(Before, Qt::MatchExactly);
        lbDatabase->setCurrentItem(Found.isEmpty() ? lbDatabase->item(0) : Found.first());
        lbDatabase->setFocus();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit droppeddown: ") + com::exceptionMessage(E), 0);
    }
}

void TMaxiForm::CloseDatabasePanel(bool Restore)
{
    if (Restore)
        FEditor.DatabaseListEscaped();
    EditorSideControls(*ui, FEditor.CurrentSide).Database->HideDropDownPanel(false, true);
    dpDatabase->hide();
    ShowState();
}

void TMaxiForm::FindDatabase()
{
    const QString Text = eFind->text();
    if (Text.isEmpty())
        return;
    for (int i = 0; i < lbDatabase->count(); ++i)
        if (lbDatabase->item(i)->text().startsWith(Text, Qt::CaseInsensitive)) {
            lbDatabase->setCurrentRow(i);
            return;
        }
}

// ---- Snapshot page -------------------------------------------------------------------

void TMaxiForm::SnapshotButtonClick(int Side)
{
    TGlowButtonCombo *Edit = EditorSideControls(*ui, Side).Snapshot;
    // An open list keeps its entries (a press inside it is no new choice).
    if (!Edit->DroppedDown())
        Edit->SetListItems(FEditor.RecentSnapshotFiles());
}

void TMaxiForm::SnapshotEntered(int Side)
{
    if (FShowing)
        return;
    const QString Text = EditorSideControls(*ui, Side).Snapshot->text();
    if (Text == FEditor.State.side(Side).Snapshot)
        return;
    FEditor.SnapshotChanged(Side, Text);
    ShowState();
}

void TMaxiForm::FindSnapshotClick(int Side)
{
    const QString Chosen = ChooseSnapshotFile ? ChooseSnapshotFile(this) : QString();
    if (Chosen.isEmpty())
        return;
    EditorSideControls(*ui, Side).Snapshot->setText(Chosen);
    SnapshotEntered(Side);
}

void TMaxiForm::ClearSnapshotClick(int Side)
{
    EditorSideControls(*ui, Side).Snapshot->clear();
    SnapshotEntered(Side);
}

// ---- Name editing -----------------------------------------------------------------

QString TMaxiForm::LabelName() const
{
    return ui->lDetail->text().mid(kNamePrefix.size());
}

void TMaxiForm::lDetailClick(bool Sender)
{
    if (!ui->lDetail->isHidden()) {
        ui->eProjectName->setText(LabelName());
        ui->lDetail->hide();
        ui->eProjectName->show();
        ui->bOk->show();
        ui->bCancel->show();
        ui->eProjectName->setFocus();
        ui->eProjectName->setModified(false);
        CancelProjChange = false;
        return;
    }
    CloseNameEdit(Sender);
}

void TMaxiForm::CloseNameEdit(bool Sender)
{
    if (Sender)
        ui->lDetail->setText(kNamePrefix + ui->eProjectName->text());
    ui->lDetail->show();
    ui->eProjectName->hide();
    ui->bOk->hide();
    ui->bCancel->hide();
    if (ui->eProjectName->isModified())
        FEditor.SetProjectChanged();
}

void TMaxiForm::NameKey(int Key, bool Sender)
{
    try {
        TTamzoProject *P = FHost ? FHost->CurrentProject() : nullptr;
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            FTPMExit.stop();
            const QString NewName = ui->eProjectName->text();
            if (P && NewName != P->ProjectName() && !P->ProjectNameUnique(NewName)) {
                FBH->ActivateHint(ui->lDetail,
                                  QStringLiteral("Project name must be unique (case insensitive) - Edit cancelled"),
                                  QStringLiteral("Project name already exists"), 5000);
                ui->eProjectName->setText(LabelName());
                ui->eProjectName->setModified(false);
                CloseNameEdit(false);
                return;
            }
            CancelProjChange = true;
            CloseNameEdit(true);
            if (P) {
                P->SetProjectName(NewName);
                if (P->ProjectNameError > 0) {
                    // The project kept its name: the header shows that one;
                    // the edit keeps the refused one for the balloon's
                    // forced change.
                    ui->lDetail->setText(kNamePrefix + P->ProjectName());
                    FBH->ActivateHint(ui->lDetail,
                                      QStringLiteral("The new project name exists on disk - Edit cancelled\n\nClick "
                                                     "here to force the name change, this may overwrite an existing "
                                                     "project without backup."),
                                      QStringLiteral("Project file name already exists"), 12000);
                    // After the balloon is up: closing the one before clears the flag.
                    CanFixName = true;
                }
            }
            if (Sender)
                ui->advPCSource->setFocus();
        } else if (Key == Qt::Key_Escape) {
            CancelProjChange = true;
            ui->eProjectName->setText(LabelName());
            ui->eProjectName->setModified(false);
            CloseNameEdit(Sender);
            if (Sender)
                ui->advPCSource->setFocus();
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit ProjectNameDown: ") + com::exceptionMessage(E), 0);
    }
}

void TMaxiForm::bOkClick()
{
    FTPMExit.stop();
    CancelProjChange = false;
    NameKey(Qt::Key_Return, false);
}

void TMaxiForm::bCancelClick()
{
    FTPMExit.stop();
    CancelProjChange = true;
    NameKey(Qt::Key_Escape, false);
}

void TMaxiForm::TPMExitTimer()
{
    FTPMExit.stop();
    if (!CancelProjChange)
        QMetaObject::invokeMethod(this, &TMaxiForm::ChangePM, Qt::QueuedConnection);
}

void TMaxiForm::ChangePM()
{
    if (ui->eProjectName->isVisible())
        bOkClick();
}

void TMaxiForm::BHBalloonClick()
{
    try {
        if (!CanFixName)
            return;
        if (TTamzoProject *P = FHost ? FHost->CurrentProject() : nullptr) {
            const QString Name = ui->eProjectName->text();
            P->ForceNameChange = true;
            P->SetProjectName(Name);
            // The balloon said the file there may be overwritten: its save
            // may now take it.
            if (P->ProjectName() == Name)
                P->ReplaceAllowed = P->FileForName(Name);
            ui->lDetail->setText(kNamePrefix + P->ProjectName());
        }
        FBH->CancelHint();
        QApplication::beep();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit PM BallonClick: ") + com::exceptionMessage(E), 0);
    }
}

// ---- Buttons ------------------------------------------------------------------------

void TMaxiForm::bCompareClick()
{
    FEditor.CompareClicked();
}

void TMaxiForm::bOptionsClick()
{
    FEditor.EditOptions();
    ShowState();
}

void TMaxiForm::bUpClick()
{
    FBH->CancelHint();
    Q_EMIT closeRequested();
}

// ---- Events ------------------------------------------------------------------------

void TMaxiForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    try {
        FBH->CancelHint();
        const EditorLayout L = FormLayout(size());
        ui->pBase->setGeometry(rect());
        LayoutHeader();
        for (int Side = 1; Side <= 2; ++Side) {
            const SideControls C = EditorSideControls(*ui, Side);
            C.Pages->setGeometry(Side == 1 ? L.SourcePages : L.TargetPages);
            C.SnapPanel->setGeometry(L.SnapPanelLeft, C.SnapPanel->y(), L.SnapPanelWidth, C.SnapPanel->height());
            // The box keeps its caption whole where the font is wider than
            // the layout's measure.
            QRect DisableBox = Side == 1 ? L.Disable1 : L.Disable2;
            DisableBox.setWidth(std::max(DisableBox.width(), C.Disable->sizeHint().width() + 4));
            C.DisablePanel->setGeometry(DisableBox);
            C.Disable->resize(DisableBox.width() - C.Disable->x(), C.Disable->height());
            C.DisablePanel->raise();
            C.Clear->move(L.ClearLabelLeft, C.Clear->y());
            QWidget *Live = C.Pages->widget(0);
            C.CompMode->move(Live->width() - C.CompMode->width() - 2, Live->height() - C.CompMode->height() - 2);
            if (C.User->isVisible() || !isVisible()) {
                const int Right = L.PageWidth - 2;
                const int Width = Right < C.User->x() + 192 ? Right - C.User->x() : 192;
                C.User->resize(Width, C.User->height());
                C.Password->resize(Width, C.Password->height());
            }
        }
        ui->bCopy->setText(L.CopySwapCaptions ? QStringLiteral("Cop&y") : QString());
        ui->BSwap->setText(L.CopySwapCaptions ? QStringLiteral("&Swap") : QString());
        ui->bOptions->setText(L.OptionsCaption ? kOptionsCaption : QString());
        FitCaptionFont(ui->bOptions, font(), L.Options.width());
        ui->bRefresh->setGeometry(L.Refresh);
        ui->bCopy->setGeometry(L.Copy);
        ui->BSwap->setGeometry(L.Swap);
        ui->bOptions->setGeometry(L.Options);
        ui->bCompare->setGeometry(L.Compare);
    } catch (const std::exception &E) {
        StoreErrorDetails(FEditor.Events(), QStringLiteral("Error in Edit PM Formresize: ") + com::exceptionMessage(E), 0);
    }
}

void TMaxiForm::LayoutHeader()
{
    const int W = width();
    ui->pHeader->resize(W, ui->pHeader->height());
    // The mode label at the header's right end, as wide as its caption.
    QLabel *Mode = ui->lMode;
    const int ModeWidth = Mode->sizeHint().width();
    Mode->setGeometry(W - ModeWidth - kHeaderGap, Mode->y(), ModeWidth, Mode->height());
    // The name stays centred on the header, clear of the close button and
    // of the mode label while that shows.
    const int Left = ui->bUp->geometry().right() + 1;
    const int Right = Mode->isHidden() ? 0 : W - Mode->x();
    const int Margin = std::max(Left, Right) + kHeaderGap;
    ui->lDetail->setGeometry(Margin, ui->lDetail->y(), std::max(0, W - 2 * Margin), ui->lDetail->height());
}

void TMaxiForm::hideEvent(QHideEvent *Event)
{
    FBH->CancelHint();
    dpDatabase->hide();
    QWidget::hideEvent(Event);
}

bool TMaxiForm::eventFilter(QObject *Watched, QEvent *Event)
{
    const auto Type = Event->type();
    if (Watched == ui->lMode && (Type == QEvent::ShowToParent || Type == QEvent::HideToParent))
        LayoutHeader();
    if (Watched == ui->lDetail && Type == QEvent::MouseButtonRelease) {
        lDetailClick(true);
        return true;
    }
    if (Watched == ui->eProjectName) {
        if (Type == QEvent::KeyPress) {
            const int Key = static_cast<QKeyEvent *>(Event)->key();
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape) {
                NameKey(Key, true);
                return true;
            }
        } else if (Type == QEvent::FocusOut && ui->eProjectName->isVisible()) {
            FTPMExit.start();
        }
    }
    if ((Watched == ui->ddeServer1 || Watched == ui->ddeServer2) && Type == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        if (Watched == ui->ddeServer2) {
            // Typing in the target's server closes its panel and the pop-up.
            if (FConnectPop && FConnectPop->isVisible())
                FConnectPop->hide();
            if (FEditor.CurrentSide == 2)
                ddpServer->hide();
        } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            return true;
        }
    }
    if (Watched == FLBServers && Type == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        if (Key == Qt::Key_Escape) {
            CloseServerPanel(true);
            return true;
        }
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            ServerListChosen();
            return true;
        }
    }
    if (Watched == lbDatabase && Type == QEvent::KeyPress) {
        const int Key = static_cast<QKeyEvent *>(Event)->key();
        if (Key == Qt::Key_Escape) {
            CloseDatabasePanel(true);
            return true;
        }
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
            if (const QListWidgetItem *Item = lbDatabase->currentItem())
                FEditor.State.side(FEditor.CurrentSide).Database = Item->text();
            CloseDatabasePanel(false);
            return true;
        }
    }
    if (Watched == eFind && Type == QEvent::MouseButtonDblClick) {
        eFind->clear();
        return true;
    }
    if (Watched == iSizer) {
        if (Type == QEvent::MouseButtonPress) {
            MovingDropDown = true;
            MovingY = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint().y();
            return true;
        }
        if (Type == QEvent::MouseMove && MovingDropDown) {
            const int Y = static_cast<QMouseEvent *>(Event)->globalPosition().toPoint().y();
            ddpServer->resize(ddpServer->width(), std::max(60, ddpServer->height() + Y - MovingY));
            MovingY = Y;
            return true;
        }
        if (Type == QEvent::MouseButtonRelease) {
            MovingDropDown = false;
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace tamzo::projects
