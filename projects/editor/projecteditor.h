#pragma once
// The project editor without its window: moves a project's two
// connections between the project document (the project file), the
// project record (TTamzoProject) and the editor's controls (EditorState);
// checks snapshot files and connections; keeps the project's options and
// its document in step.
//
// The editor always works on the host's current project (EditorHost).
// Every report goes to the events object through StoreErrorDetails, every
// message through the message dialogs (DialogService), so tests and the
// unattended run are never blocked.
//
// Side numbers: 1 the source ("A"), 2 the target ("B").
//
// Threading: main thread only.

#include "editorhost.h"
#include "editorstate.h"

#include "com/unknown.h"
#include "events/ievents.h"
#include "tamzoconstants.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace tamzo {
struct IOptions;
struct TConnectionItem;
class TDBxmlSchema;
} // namespace tamzo

namespace tamzo::projects {

class TTamzoProject;
struct TConnectionRecord;

// What a snapshot check found.
enum SnapshotCheck : int { scValid = 0, scNotFound = 1, scInvalid = 2 };

class ProjectEditor
{
public:
    explicit ProjectEditor(EditorHost *Host);
    ~ProjectEditor();
    ProjectEditor(const ProjectEditor &) = delete;
    ProjectEditor &operator=(const ProjectEditor &) = delete;

    // The controls' values.
    EditorState State;

    // The items "A" and "B" the last load found (owned by the document;
    // null when it has none).
    TConnectionItem *FConSource = nullptr;
    TConnectionItem *FConTarget = nullptr;
    // Set while a load fills the controls: no change marking, no
    // compare-button update.
    bool PreventChangeUpdate = false;
    // The last load found the project file missing or unreadable.
    bool ItsLost = false;
    // The notice the last load left for the project manager to show.
    QString ShowAlert;
    // The caption the last compare-button update got from the host.
    QString CompareCaption;

    // Opens the options dialog on the options object with the events
    // object; true when it was closed with OK. Set by the window.
    std::function<bool(IOptions *ProjectOptions, IEvents *Events)> ShowOptionsDialog;

    void Initialise(IEvents *EventHandler);
    IEvents *Events() const { return FEvents.get(); }

    // ---- Project document and record ----
    // Fills the editor from the current project; "" for a new project.
    bool LoadProjectFile(const QString &Filename);
    // Fills the editor from the current project's record (the argument has
    // no effect).
    bool LoadInMemory(bool LoadBasicIfReqd = false);
    // Copies the controls into Project.
    bool SaveProjectToMemory(TTamzoProject *Project);
    // Writes Project's connections and options into its document and
    // saves it to Filename; with ClearAfter the document is read again.
    bool SaveProjectFile(TTamzoProject *Project, const QString &Filename, bool ClearAfter);
    // The report of a project file that could not be written, by the
    // document's reason (Details).
    static QString SaveFailureMessage(const QString &Details);
    // "Revert": the current project loaded again from its file (a new
    // project from its record).
    void Revert();

    // "" for the list's "(Empty)", the value otherwise.
    static QString CheckEmpty(const QString &Value);
    QString GetDbText(int Side) const;
    void SetDbText(const QString &Value, int Side);

    // The server kinds: list index -> type and type -> list index.
    static int CvtServerIndex(int Index);
    static int CvtServerIndexToInt(int Index) { return CvtServerIndex(Index); }
    static int GetServerType(int Value);
    // The entries of the server-kind list, by list index.
    static QStringList ServerKindEntries();
    // The hidden auth-mode list: index -> value (nullopt keeps the
    // record's) and value -> index.
    static std::optional<int> AuthModeOfIndex(int Index);
    static int AuthModeIndexOf(int Value);

    // ---- Change marking ----
    // The current project's Changed flag set (not while loading).
    void SetProjectChanged();
    // Steps 1-3 of the compare-button update: the controls copied into the
    // current project, both compatibility levels -1, the caption asked of
    // the host (CompareCaption). Nothing while loading.
    void UpdateCompareButton(bool DatabasesOK = true);

    // The compare button: unless the caption says a database is required
    // or both sides are disabled, the controls go into the current project
    // and the host runs it; true when it was run.
    bool CompareClicked();

    // ---- Handlers the window shares ----
    // A click on an authentication radio (or the load, with no sender).
    void AuthenticationClicked(int Side, AuthSender Sender);
    // The password typed.
    void PasswordEdited(int Side, const QString &Password);
    // "Disable Connection" ticked or cleared.
    void DisableClicked(int Side, bool Disabled);
    // A page shown (captions; no change marking).
    void PageChanged(int Side, EditorPage Page);

    // ---- Snapshots and the connection check ----
    // Checks a snapshot file and reads its header (SnapshotCheck); a
    // relative name is looked for from the current project's folder
    // (SnapshotPath).
    int LoadOffLine(const QString &FileName);
    // Where the snapshot FileName of Project is looked for: a relative name
    // from the folder of the project file (the file this editor loaded for
    // the current project, else Project's own folder), an absolute name as
    // it stands. The name the project keeps is not changed by this.
    QString SnapshotPath(const TTamzoProject *Project, const QString &FileName) const;
    // The snapshot file name of a side changed to FileName.
    void SnapshotChanged(int Side, const QString &FileName);
    // The list of a snapshot edit: the host's recent snapshot files;
    // empty and reported when the host has no list.
    QStringList RecentSnapshotFiles();
    // The server and database a side stands for.
    QString GetServer1(bool NoSnap) const { return SideServer(1, NoSnap); }
    QString GetServer2(bool NoSnap) const { return SideServer(2, NoSnap); }
    QString GetDatabase1(bool NoSnap) const { return SideDatabase(1, NoSnap); }
    QString GetDatabase2(bool NoSnap) const { return SideDatabase(2, NoSnap); }
    QString SideServer(int Side, bool NoSnap) const;
    QString SideDatabase(int Side, bool NoSnap) const;
    // "OK", "EMPTY" or what is wrong with a side of Project.
    QString IsDatabaseAvail(TTamzoProject *Project, int Side);
    // The snapshot document of the last check.
    TDBxmlSchema *SnapshotDocument() const { return dbXmlSnapshot.get(); }

    // ---- Project options ----
    // The current project's document options into its options object.
    void LoadProjectOptions();
    // Project's options object into its document.
    void SaveProjectOptions(TTamzoProject *Project);
    // True when the current project's options object and its document
    // disagree about any option the editor keeps.
    bool OptionsChanged();
    // The options dialog on the current project's options; marks the
    // project changed and copies the options into the document when
    // something changed.
    void EditOptions();

    // ---- Connection panels ----
    // The side whose drop-down was opened last (1 the source); the shared
    // server and database panels act on it.
    int CurrentSide = 1;
    // The database text before the database list was loaded (Esc in the
    // list puts it back).
    QString TmpDatabase;
    // The saved servers of the server list, each with its record.
    QStringList ServerNames;
    QList<TConnectionRecord *> ServerRecords;
    // The saved connections of the pop-up, sorted by server (owned by the
    // connection manager; valid until its next list call).
    QList<TConnectionRecord *> FConnectionList;
    // The pop-up list is being built or could not be built: not shown.
    bool DontShowPop = true;

    // The saved SQL Server servers into ServerNames/ServerRecords.
    void InitialiseServerList();
    // The saved connections into FConnectionList (sorted); DontShowPop
    // stays set when the manager has no list ("Invalid Connection List").
    void InitialiseConnectionList();
    // The server text of a side typed: the project changed, the side's
    // database cleared, the compare button updated.
    void ServerEdited(int Side, const QString &Server);
    // A saved server taken over from the server list (line of
    // ServerNames) by the current side.
    void ServerChosen(int Line);
    // A saved connection taken over by the current side: by server name
    // (the first entry of that server; the database stays) or by its
    // position in FConnectionList (the database too).
    void UseConnection(int Item, const QString &ServerName);
    // Opening the current side's database list: fills DBList; true when
    // the list must stay closed (the edit then shows why).
    bool GeneralDatabaseDropDown(QStringList &DBList);
    // Reads the current side's databases into DBList; false with DBText a
    // placeholder (and the message shown for a failed connection).
    bool DoDatabaseDropDown(QStringList &DBList, int &ServerType, QString &DBText);
    // Esc in the database list: the text from before the list comes back.
    void DatabaseListEscaped();
    // The server list's delete and refresh buttons (current side).
    void DeleteServer(int Line);
    void RefreshServers(bool DropMissing);
    // "Create Database" / "Restore Database" on the current side's server;
    // the new name (DBList and the edit refilled) or empty.
    QString CreateOrRestoreDatabase(bool Restore, QStringList &DBList);
    // Removes saved entries chosen in the pop-up (a server's with its
    // name, else the entry at Item) and refills both lists.
    void DeleteConnect(int Item, const QString &ServerName);
    // "Copy" and "Swap" of the two sides.
    void CopyClicked();
    void SwapClicked();
    // The compare button's hint for a caption.
    static QString CompareHintFor(const QString &Caption);

private:
    // The pop-up's saved connection: the first entry of ServerName, or
    // without a name the one at Item of FConnectionList; null when none.
    TConnectionRecord *PopupConnection(int Item, const QString &ServerName) const;
    void TakeOverRecord(EditorSide &S, const TConnectionRecord &Record);
    TTamzoProject *Current() const;
    void ResetControls();
    void ReportError(const QString &Msg, int Code) const;
    void LoadSide(int Side, TConnectionItem *Item, bool &SnapshotMissing);
    // LoadOffLine on a path already resolved.
    int CheckSnapshotFile(const QString &Name);
    void SideToRecord(int Side, TTamzoProject *Project);
    QString SideToDocument(int Side, TTamzoProject *Project, const TConnectionItem *Stored);
    bool SaveDocument(TTamzoProject *Project, const QString &Filename);

    EditorHost *Host;
    com::ComPtr<IEvents> FEvents;
    std::unique_ptr<TDBxmlSchema> dbXmlSnapshot;
    // The absolute folder of the project file last loaded ("" for a new
    // project): relative snapshot names of the current project lead from it.
    QString LoadedProjectFolder;
};

} // namespace tamzo::projects
