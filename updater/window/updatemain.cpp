/*
 * Builds the updater's main window and ties its buttons, links and pages to the manifest, download
 * and install objects it owns. A check fills Manifest.Files, which the table model reads directly,
 * and the downloader and installer then work on those rows and report back through Hooks. Commands
 * holds which steps are allowed, and applyCommands copies it to the buttons. The first show loads
 * the settings and may put off questions about folders or running programs until the event loop
 * turns. JustStop marks the window as ending, and RunUpdateWindow turns the end request into the
 * process exit code.
 */
#include "updatemain.h"

#include "uikit/editlinks.h"

#include "ui_updatemain.h"

#include "updatemessages.h"

#include "gridheader.h"
#include "texthelpers.h"
#include "widgetpresenter.h"

#include "files/savefile.h"
#include "registry/registry.h"
#include "web/webservicesettings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tamzo::updater {

namespace {

// Each link names the history a click would switch to, not the one on show: this one goes with
// HistoryMode 0 and sqlLinkShow with HistoryMode 1.
const QString oracleLinkShow = QStringLiteral("<P align=\"right\"><a href=\"go\">Show</a> Oracle Version History</P>");
const QString sqlLinkShow = QStringLiteral("<P align=\"right\"><a href=\"go\">Show</a> SQL Server Version History</P>");
const QString noHistoryText = QStringLiteral("There is no history available");
const QString updaterKeyError = QStringLiteral("Cannot open the Updater Registry entry. Please ensure you have "
                                               "sufficient rights to access the registry. The Updater must close.");
const QColor selectedTextColor(0, 0, 128); // navy
const QColor windowColor(191, 219, 255);

} // namespace

// The list's rows: one per row of the last check.
class UpdateFilesModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the manifest and no rows of its own, so the view learns of a
    // change only when reset or rowChanged is called.
    explicit UpdateFilesModel(UpdateManifest &Manifest, QObject *Parent) : QAbstractTableModel(Parent), m_manifest(Manifest) {}

    int rowCount(const QModelIndex &Parent = {}) const override
    {
        // The tree view asks each row for children. Answering 0 for a valid parent keeps the table
        // flat; without it every row would seem to hold the whole list again.
        return Parent.isValid() ? 0 : int(m_manifest.Files.size());
    }
    int columnCount(const QModelIndex &Parent = {}) const override { return Parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &Index, int Role) const override
    {
        // The row is checked against the live list, because Files can shrink before the view is
        // told. A stale index then gives an empty value and does not read past the end.
        if (!Index.isValid() || size_t(Index.row()) >= m_manifest.Files.size() || Role != Qt::DisplayRole)
            return {};
        const TFileDetails &row = *m_manifest.Files[size_t(Index.row())];
        switch (Index.column()) {
        case 0:
            return row.Appname;
        case 1:
            return row.CurrentVersion;
        case 2:
            return row.ReleaseInfo;
        case 3:
            return TfUpdateMain::UpdatedText(row.Updated);
        default:
            return row.Status;
        }
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        static const QStringList headers = {QStringLiteral("File"), QStringLiteral("Current Version"),
                                            QStringLiteral("Latest Version"), QStringLiteral("Updated"),
                                            QStringLiteral("Update Status")};
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < headers.size())
            return headers[Section];
        return {};
    }
    // By now the rows have already changed, so begin and end stand back to back. The view drops
    // its indexes, selection and current row and reads everything afresh; use rowChanged where the
    // selection must survive.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Columns 0 to 4 span the whole row and must be kept in step with columnCount.
    void rowChanged(int Row) { Q_EMIT dataChanged(index(Row, 0), index(Row, 4)); }

private:
    UpdateManifest &m_manifest;
};

const QString TfUpdateMain::NoUpdatesText = QStringLiteral("There are no updates available at this time");

QString TfUpdateMain::UpdatedText(const QDateTime &Updated)
{
    // In Qt's format MM is the month and mm the minutes, so 5 March 2024 gives "03-05-2024". A row
    // without a valid date shows an empty cell.
    return Updated.isValid() ? Updated.toString(QStringLiteral("MM-dd-yyyy")) : QString();
}

// Members are built in the order the header declares them, whatever the order here: Settings and
// Service come before Manifest, and Commands and Hooks before Download and Install, which are
// handed them. Moving a declaration could hand over an object that is not built yet. A null
// Watcher is replaced by a default ProgramWatcher.
TfUpdateMain::TfUpdateMain(std::unique_ptr<ProgramWatcher> Watcher, QWidget *Parent)
    : QWidget(Parent), Service(UpdateServiceConfig::read()), Manifest(Settings, Service),
      Download(Settings, Manifest, Service, Commands, Hooks),
      Install(Settings, Manifest, Service, Commands, Hooks, Download), ui(std::make_unique<Ui::TfUpdateMain>()),
      m_watcher(Watcher ? std::move(Watcher) : std::make_unique<ProgramWatcher>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fUpdateMain"));
    setWindowTitle(AppRunningWait::IdleCaption);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    QPalette back = palette();
    back.setColor(QPalette::Window, windowColor);
    setPalette(back);
    setAutoFillBackground(true);
    resize(713, 417);

    // The list: five columns, navy text on selected rows, headers painted
    // by the lists' header painter.
    m_model = new UpdateFilesModel(Manifest, this);
    ui->grid->setModel(m_model);
    ui->grid->setRootIsDecorated(false);
    ui->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grid->setUniformRowHeights(true);
    ui->grid->SetIncrementalSearch(isVisibleOnly);
    ui->grid->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    ui->grid->SetGridLines(Qt::Horizontal);
    QPalette gridPalette = ui->grid->palette();
    gridPalette.setColor(QPalette::HighlightedText, selectedTextColor);
    gridPalette.setColor(QPalette::Highlight, QColor(203, 225, 252));
    ui->grid->setPalette(gridPalette);
    QHeaderView *header = ui->grid->header();
    header->setFixedHeight(20);
    header->setStretchLastSection(true);
    header->resizeSection(0, 170);
    header->resizeSection(1, 100);
    header->resizeSection(2, 100);
    header->resizeSection(3, 100);
    header->resizeSection(4, 190);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    // Lets eventFilter paint the header captions in place of the header's own painting.
    header->viewport()->installEventFilter(this);
    // The "no updates" text over the empty list.
    m_noUpdates = new QLabel(NoUpdatesText, ui->grid->viewport());
    // The label is a child of the viewport and lies over the rows, so clicks must pass through it
    // to the list.
    m_noUpdates->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noUpdates->setVisible(false);
    // A resize of the viewport centres the label again in placeNoUpdates, so the label has to
    // exist before this filter is installed.
    ui->grid->viewport()->installEventFilter(this);
    ui->lOracle->setText(oracleLinkShow);
    ui->lActiveDown->setToolTip(QStringLiteral("Updates were recently downloaded and are waiting to be "
                                               "installed.\r\nClick here to install the downloaded files"));
    ui->eDownloadFolder->SetTextHint(QStringLiteral("Download updates to this location."));
    for (QWidget *hidden : {static_cast<QWidget *>(ui->lCommon), static_cast<QWidget *>(ui->eCommon),
                            static_cast<QWidget *>(ui->lPVRS), static_cast<QWidget *>(ui->ePVRS),
                            static_cast<QWidget *>(ui->lKWB), static_cast<QWidget *>(ui->eKWB)})
        hidden->setVisible(false);
    for (TTImgEdit *edit : {ui->eDownloadFolder, ui->eCommon, ui->ePVRS, ui->eKWB}) {
        QAction *browse = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        browse->setToolTip(QStringLiteral("Browse for location"));
        connect(browse, &QAction::triggered, this, [this, edit] { browseFolder(edit); });
        // textEdited is sent for typing but not for setText, so filling a field from code does not
        // count as a change. browseFolder sets the text from code and therefore calls editChanged
        // itself.
        connect(edit, &QLineEdit::textEdited, this, &TfUpdateMain::editChanged);
    }

    // The count passed in is ignored, since the model takes its row count from Manifest.Files.
    Manifest.SetRowCount = [this](int) { m_model->reset(); };
    Hooks.RepaintRow = [this](int Row) { m_model->rowChanged(Row); };
    Hooks.FocusRow = [this](int Row) {
        const QModelIndex index = m_model->index(Row, 0);
        ui->grid->setCurrentIndex(index);
        ui->grid->scrollTo(index);
    };
    Hooks.ShowOptionsPage = [this] { ui->Pager->setCurrentWidget(ui->pOptions); };
    Hooks.HideRecentDownloads = [this] { CloseActiveDown(); };
    Hooks.CommandsChanged = [this] { applyCommands(); };
    // Runs pending events in the middle of a long step, so other handlers of this window,
    // closeEvent among them, can run before that step returns.
    Hooks.ProcessMessages = [] { QCoreApplication::processEvents(); };

    connect(ui->bWebCheck, &QPushButton::clicked, this, &TfUpdateMain::bWebCheckClick);
    connect(ui->bDownload, &QPushButton::clicked, this, &TfUpdateMain::bDownloadClick);
    connect(ui->bProcess, &QPushButton::clicked, this, &TfUpdateMain::bProcessClick);
    connect(ui->bClose, &QPushButton::clicked, this, &TfUpdateMain::bCloseClick);
    connect(ui->bIsBeta, &QPushButton::clicked, this, &TfUpdateMain::bIsBetaClick);
    connect(ui->bSave, &QPushButton::clicked, this, &TfUpdateMain::bSaveClick);
    connect(ui->lGetHistory, &QLabel::linkActivated, this, &TfUpdateMain::lGetHistoryAnchorClick);
    connect(ui->lOracle, &QLabel::linkActivated, this, &TfUpdateMain::lOracleAnchorClick);
    connect(ui->lActiveDown, &QLabel::linkActivated, this, &TfUpdateMain::lActiveDownAnchorClick);
    // toggled is also sent when code ticks the box, so showBetaChoice reaches Service by the same
    // path as a user's click.
    connect(ui->cbBeta, &QCheckBox::toggled, this, [this](bool On) { Service.DownloadBeta = On; });
    // clicked, unlike toggled, is not sent by setChecked, so loading the setting in FormShow does
    // not enable Save. The new value counts at once in memory, and the manifest notice is worked
    // out again from it.
    connect(ui->cbAlwaysWebCheck, &QCheckBox::clicked, this, [this](bool On) {
        ui->bSave->setEnabled(true);
        Settings.AlwaysCheck = On;
        ui->lNoManifest->setVisible(Settings.ManifestNoticeNeeded());
    });
    connect(ui->grid, &QAbstractItemView::doubleClicked, this, [this] {
        gridDblClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    // The signal comes after the page has changed, so a refusal has to switch back. m_page
    // remembers the last accepted page: if the user goes from page 2 to page 0 and answers Cancel,
    // page 2 is set again and m_page stays 2. m_settingPage keeps that inner switch from asking a
    // second time.
    connect(ui->Pager, &QTabWidget::currentChanged, this, [this](int Page) {
        if (m_settingPage)
            return;
        const int from = m_page;
        if (!PagerChanging(from)) {
            m_settingPage = true;
            ui->Pager->setCurrentIndex(from);
            m_settingPage = false;
            return;
        }
        m_page = Page;
    });
    applyCommands();
    ui->bSave->setEnabled(false);
}

TfUpdateMain::~TfUpdateMain()
{
    // Unhooked first, so that clearing the files cannot call back into the model while the window
    // is being taken down.
    Manifest.SetRowCount = nullptr;
    Manifest.ClearFiles();
}

QAbstractTableModel *TfUpdateMain::filesModel() const
{
    return m_model;
}

// Changing Commands alone does not touch the buttons; code that changes it has to call this
// afterwards, directly or through Hooks.CommandsChanged.
void TfUpdateMain::applyCommands()
{
    ui->bWebCheck->setEnabled(Commands.Check);
    ui->bDownload->setEnabled(Commands.Download);
    ui->bProcess->setEnabled(Commands.Install);
}

void TfUpdateMain::endProgram(int Code)
{
    // Set before the callback runs, so that the delayed start work in FormShow and a running wait
    // see that the program is ending.
    JustStop = true;
    if (EndProgram)
        EndProgram(Code);
    else
        QCoreApplication::exit(Code);
}

void TfUpdateMain::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (!Shown)
        FormShow();
}

// Shown is set only at the very end. When the settings cannot be loaded the method leaves early
// with Shown still false, so a later show would load them again.
void TfUpdateMain::FormShow()
{
    if (Shown)
        return;
    ui->Pager->setCurrentWidget(ui->pUpdates);
    const UpdateSettings::LoadOutcome outcome = Settings.Load();
    if (outcome != UpdateSettings::LoadOutcome::Ready) {
        // Missing registry access ends with exit code 1; any other outcome that is not Ready ends
        // with 0.
        endProgram(outcome == UpdateSettings::LoadOutcome::NoRegistry ? 1 : 0);
        return;
    }
    m_filling = true;
    ui->lNoManifest->setVisible(Settings.ManifestNoticeNeeded());
    ui->eDownloadFolder->setText(AddBackslash(Settings.DownloadFolder));
    ui->cbAlwaysWebCheck->setChecked(Settings.AlwaysCheck);
    m_filling = false;
    const bool settingsNeeded = Settings.SettingsNeeded();
    // The link to install waiting downloads is offered only when the settings are complete, since
    // DoSettings may be about to change the folders.
    if (!settingsNeeded && Settings.DownloadsWaiting())
        ui->lActiveDown->setVisible(true);
    // The first cached history that opens is shown and the search stops there. With no download
    // folder set, neither file is tried.
    for (const QString &name : {QStringLiteral("PVRSVersionHistory.Txt"), QStringLiteral("KWBVersionHistory.Txt")}) {
        QFile cache(AddBackslash(Settings.DownloadFolder) + name);
        if (!Settings.DownloadFolder.isEmpty() && cache.open(QIODevice::ReadOnly)) {
            ui->RE->setPlainText(QString::fromLatin1(cache.readAll()));
            break;
        }
    }
    ui->lOracle->setVisible(!Settings.KWBPath.isEmpty());
    bool running = false;
    try {
        running = AppRunningWait::ProgramsRunning(*m_watcher);
    } catch (const std::exception &) {
        // The process list cannot be read: the wait would fail the same way.
    }
    // After the show, one after the other: the wait's question comes once
    // the settings' messages have been answered, not stacked on them.
    if (settingsNeeded || running) {
        // A zero timer fires once control is back in the event loop, after this show has finished.
        // JustStop is read again at that point, because the window may have been closed while
        // DoSettings had its messages up.
        QTimer::singleShot(0, this, [this, settingsNeeded, running] {
            if (settingsNeeded)
                DoSettings();
            if (running && !JustStop)
                AppRunning();
        });
    }
    // Turns Save off after the fields are filled. DoSettings runs later from the timer, so the
    // Save button it enables is not switched off again here.
    ui->bSave->setEnabled(false);
    Shown = true;
}

void TfUpdateMain::DoSettings()
{
    if (Settings.FirstDownloadSet) {
        warningBox(QStringLiteral("You have not set your downloads folder. This must be set before SQL Tamzo Update "
                                  "can run"));
        ui->bSave->setEnabled(true);
    }
    // While the flag is set, the page handler neither asks about unsaved changes nor records the
    // page, so m_page has to be updated by hand.
    m_settingPage = true;
    ui->Pager->setCurrentWidget(ui->pOptions);
    m_page = ui->Pager->currentIndex();
    m_settingPage = false;
    if (Settings.LocateAppNeeded) {
        warningBox(QStringLiteral("The application folder cannot be located, please manually specify the SQL Tamzo "
                                  "location."));
        m_filling = true;
        ui->lCommon->setVisible(true);
        ui->eCommon->setVisible(true);
        ui->eCommon->setText(AddBackslash(Settings.CommonPath));
        // The folder fields for these two appear only when the settings say the matching part is
        // present; the common folder is shown in either case.
        ui->lPVRS->setVisible(Settings.HasPVRS);
        ui->ePVRS->setVisible(Settings.HasPVRS);
        ui->ePVRS->setText(AddBackslash(Settings.PVRSPath));
        ui->lKWB->setVisible(Settings.HasKWB);
        ui->eKWB->setVisible(Settings.HasKWB);
        ui->eKWB->setText(AddBackslash(Settings.KWBPath));
        m_filling = false;
        ui->bSave->setEnabled(true);
    }
}

void TfUpdateMain::AppRunning()
{
    // No check can be started while the wait runs. Finished turns the command on again.
    Commands.Check = false;
    applyCommands();
    m_settingPage = true;
    ui->Pager->setCurrentWidget(ui->pHistory);
    m_page = ui->Pager->currentIndex();
    m_settingPage = false;
    setWindowTitle(AppRunningWait::WaitingCaption);
    m_wait = std::make_unique<AppRunningWait>(*m_watcher);
    // The wait asks through this callback whether the window is ending. Both callbacks are set
    // before Start, so a result that comes at once is not lost.
    m_wait->JustStop = [this] { return JustStop; };
    m_wait->Finished = [this](AppRunningWait::Outcome Result, bool) {
        setWindowTitle(AppRunningWait::IdleCaption);
        Commands.Check = true;
        applyCommands();
        // The window is put back to normal for each result, and then a declined or failed wait
        // ends the program with code 0. Other results leave the window ready for use.
        if (Result == AppRunningWait::Outcome::Declined || Result == AppRunningWait::Outcome::Failed)
            endProgram(0);
    };
    m_wait->Start();
}

void TfUpdateMain::bWebCheckClick()
{
    if (Commands.Install &&
        !confirmBox(QStringLiteral("Updates have been downloaded and are ready for installation. Check for new "
                                   "updates regardless?")))
        return;
    // With the "always" box ticked the web is used without a question. Otherwise, if a manifest is
    // in the download folder, Yes checks the web, No reads the local file and Cancel does nothing.
    // Without that file the only choices are the web or giving up.
    bool web = true;
    if (!ui->cbAlwaysWebCheck->isChecked()) {
        if (QFileInfo::exists(AddBackslash(Settings.DownloadFolder) + ManifestFileName)) {
            const int answer = showUpdateBox(TaskDialogIcon::Question,
                                             QStringLiteral("Would you like to check our web site for updates?"),
                                             {IdYes, IdNo, IdCancel}, IdCancel);
            // An answer that is none of the three offered counts as Cancel.
            if (answer == IdCancel || (answer != IdYes && answer != IdNo))
                return;
            web = answer == IdYes;
        } else if (!confirmBox(QStringLiteral("The Manifest.txt file does not exist. Continue by downloading the "
                                              "updates from the web site."))) {
            return;
        }
    }
    // Override cursors stack, so this one is restored once below. lGetHistoryAnchorClick sees that
    // a cursor is already set and leaves it alone.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (web) {
        // A service that did not answer has said so once: the history is
        // not asked of it again.
        if (Manifest.WebCheck())
            lGetHistoryAnchorClick();
        if (!Manifest.VersionHint.isEmpty())
            ui->lVersion->setToolTip(
                QString(Manifest.VersionHint).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        // A local check can switch Service to beta downloads, and the check box has to follow.
        Manifest.LocalCheck();
        showBetaChoice();
    }
    m_model->reset();
    QGuiApplication::restoreOverrideCursor();
    // Taken from the list itself, so a web check and a local check lead to the same "no updates"
    // text.
    NoUpdatesShown = Manifest.Files.empty();
    if (!NoUpdatesShown) {
        Commands.Download = true;
        applyCommands();
        CloseActiveDown();
    }
    placeNoUpdates();
    // The key is tested before the time of the check is written. If it cannot be opened, the user
    // is told and the program ends with nothing recorded.
    platform::Registry reg;
    if (!reg.openKeyReadOnly(UpdaterKey)) {
        errorBox(updaterKeyError);
        endProgram(0);
        return;
    }
    UpdateSettings::WriteLastCheck(QDateTime::currentDateTime());
}

void TfUpdateMain::bDownloadClick()
{
    Download.DownloadAll();
    // Brings the buttons in line with whatever the run left in Commands.
    applyCommands();
}

void TfUpdateMain::bProcessClick()
{
    Install.InstallAll();
    applyCommands();
}

void TfUpdateMain::bIsBetaClick()
{
    int code = 0;
    QString reply = Service.AskWeb(QStringLiteral("isbetaavail"), Settings.TheProductType, code);
    // A reply that starts with OK unlocks the beta box, and the first three characters are cut
    // before the rest is shown: "OK Beta ready" becomes "Beta ready". Any other reply is shown in
    // full and leaves the box as it was.
    if (reply.trimmed().startsWith(QLatin1String("OK"))) {
        ui->cbBeta->setEnabled(true);
        reply = reply.mid(3);
    }
    informationBox(reply);
}

QString TfUpdateMain::historyCache(int Mode) const
{
    return AddBackslash(Settings.DownloadFolder) +
           (Mode != 0 ? QStringLiteral("KWBVersionHistory.Txt") : QStringLiteral("PVRSVersionHistory.Txt"));
}

void TfUpdateMain::loadHistory(const QString &Text)
{
    ui->RE->setPlainText(Text);
}

void TfUpdateMain::lGetHistoryAnchorClick()
{
    // Sets a wait cursor only if none is active, and later restores only its own. Called from
    // bWebCheckClick, it must not take away the caller's cursor.
    const bool cursor = QGuiApplication::overrideCursor() == nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString text;
    int code = 0;
    // At most one of the two requests is sent, as each needs its own HistoryMode as well as a
    // path. If the path for the current mode is empty, nothing is asked and the "no history" text
    // is shown.
    if (!Settings.PVRSPath.isEmpty() && HistoryMode == 0)
        text = Service.AskWeb(QStringLiteral("gettamzohistory"), 1, code);
    if (!Settings.KWBPath.isEmpty() && HistoryMode == 1)
        text += Service.AskWeb(QStringLiteral("getoraclehistory"), 1, code);
    // Shown and kept as plain 7-bit text (a rich-text reply shows as text).
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
    loadHistory(text.isEmpty() ? noHistoryText : QString::fromLatin1(bytes));
    if (!Settings.DownloadFolder.isEmpty()) {
        // Only a cache: the history is shown either way, and a cache that
        // cannot be written whole leaves the earlier one as it was.
        WriteFileWhole(historyCache(HistoryMode), ui->RE->toPlainText().toLatin1());
    }
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

void TfUpdateMain::lOracleAnchorClick()
{
    if (HistoryMode != 0) {
        HistoryMode = 0;
        ui->lOracle->setText(oracleLinkShow);
    } else {
        ui->lOracle->setText(sqlLinkShow);
        HistoryMode = 1;
    }
    // The mode has already been switched, so this is the cache of the newly chosen history. The
    // service is asked only when that file cannot be read, which makes switching back and forth
    // quick; a fresh text comes from the history link or a web check.
    QFile cache(historyCache(HistoryMode));
    if (!Settings.DownloadFolder.isEmpty() && cache.open(QIODevice::ReadOnly))
        loadHistory(QString::fromLatin1(cache.readAll()));
    else
        lGetHistoryAnchorClick();
}

// Only ticks the box and never clears it, so a manifest that is not beta leaves the user's choice
// alone. Ticking sends toggled, which writes the same value back to Service.
void TfUpdateMain::showBetaChoice()
{
    // A local check of a beta manifest chooses beta downloads.
    if (Service.DownloadBeta && !ui->cbBeta->isChecked()) {
        ui->cbBeta->setEnabled(true);
        ui->cbBeta->setChecked(true);
    }
}

void TfUpdateMain::lActiveDownAnchorClick()
{
    const bool checked = Manifest.LocalCheck();
    showBetaChoice();
    // Install is allowed only after the local check has succeeded. If it fails, the link stays
    // visible and can be clicked again.
    if (checked) {
        m_model->reset();
        CloseActiveDown();
        Commands.Install = true;
        applyCommands();
    }
}

void TfUpdateMain::CloseActiveDown()
{
    ui->lActiveDown->setVisible(false);
}

void TfUpdateMain::gridDblClick(bool Shift)
{
    const QModelIndex focused = ui->grid->currentIndex();
    if (!focused.isValid())
        return;
    // A plain double-click downloads the row at once. With Shift it installs the row, but only
    // while the Install command is allowed, the same condition the Install button follows.
    if (!Shift) {
        Download.Focused = focused.row();
        Download.DownloadFile(focused.row());
    } else if (Commands.Install) {
        Install.InstallFile(focused.row());
    }
    m_model->rowChanged(focused.row());
}

void TfUpdateMain::editChanged()
{
    if (m_filling)
        return;
    ui->bSave->setEnabled(true);
    // A changed folder means the listed downloads may no longer be where the next step looks for
    // them, so both steps are off until a later check or download allows them again.
    Commands.Install = false;
    Commands.Download = false;
    applyCommands();
}

void TfUpdateMain::browseFolder(QLineEdit *Edit)
{
    QString start = Edit->text();
    // Trailing slashes are removed for the dialog, but a lone "/" is kept so that the root folder
    // stays valid: "/data/new//" becomes "/data/new".
    while (start.size() > 1 && start.endsWith(u'/'))
        start.chop(1);
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Download Folder"), start);
    // An empty answer means the dialog was cancelled, and the field keeps its text.
    if (!chosen.isEmpty()) {
        Edit->setText(AddBackslash(chosen));
        editChanged();
    }
}

void TfUpdateMain::bSaveClick()
{
    if (ui->eDownloadFolder->text().isEmpty()) {
        errorBox(QStringLiteral("The downloads folder cannot be empty."));
        return;
    }
    QString folder = ui->eDownloadFolder->text();
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    // Kept without the trailing slash, although FormShow displays the folder with one; code that
    // builds a path from it adds the separator with AddBackslash.
    Settings.DownloadFolder = folder;
    Settings.AlwaysCheck = ui->cbAlwaysWebCheck->isChecked();
    // The located folders stay empty unless the application folder had to be found by hand,
    // because only then has DoSettings filled and shown those fields.
    UpdateSettings::LocatedFolders located;
    if (Settings.LocateAppNeeded)
        located = {ui->eCommon->text(), ui->ePVRS->text(), ui->eKWB->text()};
    // Save is switched off only after a real save. With a missing folder it stays on, so the user
    // can correct the path and try again.
    switch (Settings.SaveSettings(located)) {
    case UpdateSettings::SaveOutcome::Saved:
        ui->bSave->setEnabled(false);
        break;
    case UpdateSettings::SaveOutcome::NoUpdaterKey:
        endProgram(0);
        break;
    case UpdateSettings::SaveOutcome::FolderMissing:
        break;
    }
}

// Answers whether the page may be left. The enabled state of Save serves as the mark for unsaved
// changes, so code that turns Save on or off also decides whether this question appears.
bool TfUpdateMain::PagerChanging(int From)
{
    if (ui->Pager->widget(From) != ui->pOptions || !ui->bSave->isEnabled())
        return true;
    const int answer = showUpdateBox(TaskDialogIcon::Question,
                                     QStringLiteral("Your changes have not been saved. Save the changes?"),
                                     {IdYes, IdNo, IdCancel}, IdCancel);
    if (answer == IdYes) {
        bSaveClick();
        return true;
    }
    // No leaves the page without saving; Cancel, or closing the box, stays on it.
    return answer == IdNo;
}

void TfUpdateMain::bCloseClick()
{
    // The question about unsaved options is asked here, before close(); closeEvent asks only about
    // running downloads.
    if (ui->Pager->currentWidget() == ui->pOptions && !PagerChanging(ui->Pager->currentIndex()))
        return;
    close();
}

void TfUpdateMain::closeEvent(QCloseEvent *Event)
{
    if (Download.ActiveDownload) {
        if (!confirmBox(QStringLiteral("Downloads are currently active, continue to close the application?"))) {
            Event->ignore();
            return;
        }
        // The transfer is asked to stop through this flag and is not cut off here. The pending
        // events are then handled once before the close is accepted.
        Service.WebPost.CancelDownload = true;
        QCoreApplication::processEvents();
    }
    JustStop = true;
    Event->accept();
}

void TfUpdateMain::placeNoUpdates()
{
    // The text needs both a check that found nothing and a list that is still empty, so it does
    // not appear before the first check.
    m_noUpdates->setVisible(NoUpdatesShown && m_model->rowCount() == 0);
    // Sized before it is placed, since the position depends on the size: in a 700 by 300 area a
    // 240 by 14 label goes to x 230 and y 143.
    m_noUpdates->adjustSize();
    const QRect area = ui->grid->viewport()->rect();
    m_noUpdates->move((area.width() - m_noUpdates->width()) / 2, area.height() / 2 - m_noUpdates->height() / 2);
}

bool TfUpdateMain::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only moves the label; the event then goes on to its normal handling.
    if (Watched == ui->grid->viewport() && Event->type() == QEvent::Resize)
        placeNoUpdates();
    if (Event->type() != QEvent::Paint)
        return QWidget::eventFilter(Watched, Event);
    QHeaderView *header = ui->grid->header();
    if (Watched == header->viewport()) {
        // Every section's background by the lists' header painter, then
        // its caption.
        QPainter painter(header->viewport());
        for (int visual = 0; visual < header->count(); ++visual) {
            // Visual order is the place on screen and logical order the model's column. The
            // caption and size need the logical index, while the header painter is given the
            // visual one.
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical))
                continue;
            // The viewport position already allows for horizontal scrolling, so captions stay
            // above their columns.
            const QRect rect(header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                             header->height());
            THeaderPaintInfo info;
            info.TargetCanvas = &painter;
            info.PaintRectangle = rect;
            info.Position = visual;
            AdvHeaderDraw(info, hpeBackground, false);
            painter.setPen(palette().color(QPalette::WindowText));
            // The text keeps 4 pixels free on both sides, so a 100 pixel section leaves 92 for its
            // caption.
            painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             m_model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        // Returning true stops the event here; otherwise the header would paint itself over what
        // was just drawn.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

int RunUpdateWindow(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(UpdateProgramTitle);
    // Installed before the window exists, so that the message boxes it opens have a presenter.
    DialogService::instance().setPresenter(std::make_shared<WidgetPresenter>());
    int exitCode = 0;
    bool ended = false;
    TfUpdateMain window;
    // The code is kept in local variables as well as passed to exit, because Qt ignores an exit
    // call made before exec has started.
    window.EndProgram = [&](int Code) {
        exitCode = Code;
        ended = true;
        QCoreApplication::exit(Code);
    };
    window.show();
    // The first show runs FormShow directly, and that may already have ended the program. Entering
    // exec then would leave the event loop running with nobody to stop it.
    if (ended)
        return exitCode;
    // Subtracting half the window's size gives its top left corner: on a 1920 by 1080 area
    // starting at 0,0, a 713 by 417 window moves to 603,331. The frame is not counted.
    if (const QScreen *screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    const int code = QApplication::exec();
    // A code given through EndProgram wins; after an ordinary close the event loop's own result is
    // returned.
    return ended ? exitCode : code;
}

} // namespace tamzo::updater
