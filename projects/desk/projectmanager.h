#pragma once
// The project manager's operations without a window: the project life
// cycle (load the list, add, copy, find, open, run, save, delete, close)
// over the project records, their rows (ProjectRows) and the project
// editor's logic, and the eight callbacks through which it asks the main
// program to act. The project manager window derives from it and adds
// the grid; tests drive it as it stands.
//
// It is the project editor's host (EditorHost). The editor it works with
// is its own ProjectEditor unless a window hands it another (UseEditor).
//
// Every failure is caught where it happens and reported through the events
// object (StoreErrorDetails) or kept in LastError where an operation has a
// result; every question goes through the message dialogs (DialogService).
//
// Threading: main thread only.

#include "connectionmanager.h"
#include "editorhost.h"
#include "projecteditor.h"
#include "projectlistfile.h"
#include "projectrecord.h"
#include "projectrows.h"

#include "com/unknown.h"
#include "events/ievents.h"
#include "ioptions.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace tamzo::projects {

// Where the sort settings are kept (under the current user).
extern const QString ProjectManagerRegPath; // "Software\SQL Tamzo V4\Screens\fProjectManager"

class TProjectManager : public EditorHost
{
public:
    TProjectManager();
    ~TProjectManager() override;
    TProjectManager(const TProjectManager &) = delete;
    TProjectManager &operator=(const TProjectManager &) = delete;

    // ---- The eight callbacks (each fired only when set) ----
    std::function<void(TProjectManager *Sender, const QString &ButtonText, bool Enabled)> OnSetCompareButton;
    std::function<void(TProjectManager *Sender, TTamzoProject *CurrentProject)> OnRun;
    std::function<void(ProjectEditor *Sender, IOptions *ProjectOptions, TXMLComponent *xmlCompProj)> OnLoadOptions;
    std::function<void(TProjectManager *Sender, int LocationID, const QString &Title, const QString &Msg,
                       int Interval, const QPoint &LocPt)>
        OnPopup;
    std::function<void(TProjectManager *Sender)> OnCancelPopUp;
    std::function<void(TProjectManager *Sender, const QString &StatusText, int SPos)> OnStatus;
    std::function<void(TProjectManager *Sender)> OnFindClosed;
    std::function<void(TProjectManager *Sender)> OnCloseActive;

    // ---- What the program hands over before InitProjects ----
    com::ComPtr<IEvents> FEvents;
    com::ComPtr<IOptions> xOptions;
    QString FGeneralProjectPath; // the project list folder
    bool LargeFontsMode = false;
    int liPPI = 96;
    TXMLComponent *xmlCompProject = nullptr; // kept for the main program; not used here

    // The password prompt of a side (0 the source, 1 the target): the text
    // typed, empty when cancelled. Without one no password is asked.
    std::function<QString(int Side)> AskPassword;
    // The open dialog of FindProject, starting in Folder: the file chosen,
    // empty when cancelled.
    std::function<QString(const QString &Folder)> ChooseProjectFile;
    // The connection manager's loaders (set on the manager InitProjects
    // makes; tests hand a double).
    TConnectionManager::LoaderFactory CreateLoader;

    // ---- Settings ----
    bool MakeBackup = false;     // keep a ".bkp" copy when saving
    bool SaveRegardless = false; // save every project, changed or not
    bool AutoSaveonRun = true;   // save when run or when its editor closes
    bool ForceNeverToEnd = true; // never-compared projects sort last
    QString SortBy = QStringLiteral("Date"), SortOrder = QStringLiteral("Desc");

    // ---- State ----
    TTamzoProject *WorkProject = nullptr;
    TTamzoProject *FCurrentProject = nullptr;
    QString ButtonCaption;
    bool ButtonEnabled = false;
    bool FCancelCurrentEdit = false;
    bool AllowColSize = true;
    ColumnWidths ProjCols = DesignedColumnWidths;
    ColumnWidths PastColsW = DesignedColumnWidths;
    int FProjectCount = 0;

    const QString &LastError() const { return FLastError; }
    bool IsFindActive() const { return FIsFindActive; }
    const QString ProjectListName = QStringLiteral("Projectlist.xml");
    const QString RecentFilesName = QStringLiteral("RecentFiles.txt");
    const QString ConnectionManagerFilename = QStringLiteral("ConnectionList.xml");

    ProjectRows &Rows() { return FRows; }
    const ProjectRows &Rows() const { return FRows; }
    const TProjectList &Records() const { return FProjectRecordList; }
    pugi::xml_document &ProjectListDocument() { return xmlDocProjectList; }
    ProjectEditor &Editor() { return *FEditor; }
    // The editor of a window (its logic); null goes back to the own one.
    void UseEditor(ProjectEditor *Editor);

    // ---- EditorHost ----
    TTamzoProject *CurrentProject() const override { return FCurrentProject; }
    IEvents *Events() const override { return FEvents.get(); }
    TConnectionManager *ConnectionManager() const override { return FConnectionManager.get(); }
    std::optional<QStringList> RecentFiles() override;
    void AddRecentFile(const QString &FileName) override;
    QString ChangeButton() override;
    bool LoadOptions(ProjectEditor *Sender, IOptions *ProjectOptions, TXMLComponent *Document) override;
    void CancelPop() override;
    void RunCurrentProject() override;

    // ---- Operations ----
    void InitProjects();
    // Rows for every record, sorted by the stored settings, the first
    // visible row focused; the editor opened when there is one row.
    void FillwithProjects();
    TTamzoProject *CreateProject(pugi::xml_node Node = pugi::xml_node());
    int GetUntitledCount();
    void AddProject(bool UseWork, bool Insert);
    bool DuplicateCurrentProject();
    bool SetCurrentProject(int Row, bool ShowCursor);
    // 1 nothing to save, 2 written, 0 not written, 3 failed (LastError).
    int SaveActualCurrentProject(TTamzoProject *Project);
    bool SaveCurrentProject();
    bool SaveAllProjects();
    bool DeleteProject(int Row);
    bool DeleteCurrentProject();
    bool DeleteAllMarkedProjects(bool OptionalDeleteFocused);
    void DeleteMissingProject();
    void DeleteAllMissingProjects();
    bool FindProject(bool OvrCurrentProject);
    // 2 no records, 1 found, 3 found and run asked for, 0 no match.
    int FindProjectFromName(const QString &PrFileName, bool Execute);
    int FindActive();
    bool HasActive() { return FindActive() >= 0; }
    int NumChangedProjects();
    int NumSelectedProjects();
    void PopMsg(int LocationID, const QString &Title, const QString &Msg, int Interval);
    void ShowStatus(const QString &SText, int SPosition);
    void ShowFilterStatus();
    // The program's close query: false keeps the program open.
    bool CloseProjectManager();
    bool CleanUp();
    void SaveProjectList();

    // ---- What the grid's handlers do ----
    // The Delete key: asks, then DeleteCurrentProject on OK.
    void AskDeleteCurrentProject();
    // A double click: runs unless the button reads "Required" or "Both".
    void RowDoubleClicked();
    // The tick of a row toggled.
    void ToggleTick(int Row);
    // The focus moved to Row (the record becomes current).
    void FocusChanged(int Row);
    // An in-place rename of Row's name.
    void RenameRow(int Row, const QString &NewName);
    // Whether Row's column may be edited in place.
    bool CanEditCell(int Row, int Column);
    // Opens the editor under Row (-1: the focused row).
    void OpenProjectEditor(int Row);
    // The editor under Row closed; LabelName: the name it shows.
    void ProjectEditorClosed(int Row, const QString &LabelName);
    // A header click on Column: sorts and writes the settings.
    void HeaderClicked(int Column);
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }
    void SortRows();
    // The filter of the find box (Text untrimmed; empty does nothing).
    void GoFind(const QString &Text);
    void SetFilter(const QString &FilterTxt);
    void ClearFilter();
    void CloseFilter();
    // Stored column widths applied (StartUpColumnWidths) from the "PM"
    // entry (ReadWidths), ClientWidth the grid's.
    ColumnWidths SetStartUpColSizes(const ColumnWidths &Current, const std::optional<QString> &Stored,
                                    int ClientWidth, bool JustSave);

protected:
    // Hooks the window fills; the plain defaults do nothing.
    virtual bool EditorLoad(const QString &FileName) { return FEditor->LoadProjectFile(FileName); }
    // The editor's panel under Row shown or hidden.
    virtual void ShowEditorPanel(int Row, bool Show) { (void)Row, (void)Show; }
    virtual bool EditorPanelAvailable() const { return true; }
    // The text rectangle of the focused row's cell in Column.
    virtual QRect FocusedCellRect(int Column) const;
    virtual void FocusGrid() {}
    virtual void EndEdit() {}
    virtual void SetBusyCursor(bool Busy) { (void)Busy; }
    virtual void HideHint() {}
    // The editor's mode label ("Project Active") shown or hidden.
    virtual void ShowModeLabel(bool Show) { FEditor->State.ModeShown = Show; }
    // The column widths of the grid stored.
    virtual void StoreColumnWidths() {}
    // The closing question is about to be asked: the editor hides; when
    // the user calls the closing off, it comes back as it was.
    virtual void HideForClosing() {}
    virtual void ClosingCalledOff() {}
    // The connection manager InitProjects has just made, before it reads
    // its list: a window hands it the new-database and restore dialogs.
    virtual void ConnectionManagerMade(TConnectionManager &Manager) { (void)Manager; }

    void ReportError(const QString &Msg, int Code) const;
    void SetLastError(const QString &Text) { FLastError = Text; }

private:
    // The record of Row when it is visible; null otherwise.
    TTamzoProject *VisibleRecord(int Row) const;
    // Focus a row (and the grid).
    void FocusRow(int Row);
    // The prompt of a side when its text says the login failed and no
    // password is stored; false when the run is to stop quietly.
    bool CheckSide(TTamzoProject *Project, int Side, QString &Text);
    void WriteSortSettings();

    std::vector<std::unique_ptr<TTamzoProject>> FOwned;
    TProjectList FProjectRecordList;
    ProjectRows FRows{&FProjectRecordList};
    pugi::xml_document xmlDocProjectList;
    std::unique_ptr<TConnectionManager> FConnectionManager;
    TRecentFiles FRecentFiles;
    std::unique_ptr<ProjectEditor> FOwnEditor;
    ProjectEditor *FEditor = nullptr;
    QString FLastError;
    bool FIsFindActive = false;
    int FSortColumn = pcLastCompared;
    bool FSortAscending = false;
};

} // namespace tamzo::projects
