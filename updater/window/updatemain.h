#pragma once
// The update program's window: the list of changed files with the check,
// download and install commands, the version history and the options.
//
// The work runs in plain classes (UpdateSettings, UpdateManifest,
// Downloader, Installer, AppRunningWait); this window shows their rows
// and messages and keeps the buttons as each step leaves them. Transfers
// keep the window live: the download processes the window's events after
// every block, so a close during a run sets the cancel flag.
//
// Threading: main thread.

#include "downloader.h"
#include "installer.h"
#include "manifest.h"
#include "programwatcher.h"
#include "updateservice.h"
#include "updatesettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractTableModel;
class QLabel;
class QLineEdit;

namespace Ui {
class TfUpdateMain;
}

namespace tamzo::updater {

class UpdateFilesModel;

class TfUpdateMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfUpdateMain(std::unique_ptr<ProgramWatcher> Watcher = nullptr, QWidget *Parent = nullptr);
    ~TfUpdateMain() override;

    // The program ends (with this exit code) when the window asks; by
    // default the application quits.
    std::function<void(int Code)> EndProgram;

    // The first show's work (also run by the first showEvent).
    void FormShow();

    // Commands.
    void bWebCheckClick();
    void bDownloadClick();
    void bProcessClick();
    void bIsBetaClick();
    void bSaveClick();
    void lGetHistoryAnchorClick();
    void lOracleAnchorClick();
    void lActiveDownAnchorClick();
    void CloseActiveDown();
    // A double-click on the focused row, Shift held or not.
    void gridDblClick(bool Shift);

    UpdateSettings Settings;
    UpdateService Service;
    UpdateManifest Manifest;
    UpdateCommands Commands;
    UpdateWindowHooks Hooks;
    Downloader Download;
    Installer Install;
    int HistoryMode = 0;
    bool Shown = false;
    bool JustStop = false;
    // The "no updates" text is drawn on the empty list.
    bool NoUpdatesShown = false;

    Ui::TfUpdateMain *form() const { return ui.get(); }
    QAbstractTableModel *filesModel() const;

    // The list's "Updated" column: "mm-dd-yyyy".
    static QString UpdatedText(const QDateTime &Updated);
    static const QString NoUpdatesText;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void applyCommands();
    void DoSettings();
    void AppRunning();
    bool PagerChanging(int From);
    void bCloseClick();
    void editChanged();
    void browseFolder(QLineEdit *Edit);
    void loadHistory(const QString &Text);
    QString historyCache(int Mode) const;
    void endProgram(int Code);
    void placeNoUpdates();
    void showBetaChoice();

    std::unique_ptr<Ui::TfUpdateMain> ui;
    std::unique_ptr<ProgramWatcher> m_watcher;
    std::unique_ptr<AppRunningWait> m_wait;
    UpdateFilesModel *m_model = nullptr;
    QLabel *m_noUpdates = nullptr;
    int m_page = 0;
    bool m_settingPage = false;
    bool m_filling = false;
};

// Runs the window as the program (the answer is the exit code).
int RunUpdateWindow(int argc, char *argv[]);

} // namespace tamzo::updater
