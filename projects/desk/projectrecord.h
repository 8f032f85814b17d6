#pragma once
// One comparison project as the project manager keeps it: what the project
// list shows and what the editor and a run need without opening the
// project file, its entry in "Projectlist.xml", its own project document and
// options object.
//
// Passwords stay in memory; the project file (written by the editor) gets
// the stored form only with "Save Password", and the list file never holds
// them.
//
// Threading: main thread only.

#include "projecthandle.h"

#include "com/unknown.h"
#include "events/ievents.h"

#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace tamzo {
struct IOptions;
class TXMLComponent;
} // namespace tamzo

namespace tamzo::projects {

// "(Empty)": no server or no database.
extern const QString EMPTYSTR;

// The editor's database field shows a status instead of a database name
// ("Loading Databases...", "Connection Failed", "No Server Selected", "No
// User Specified"; Text trimmed): the side names no database.
bool IsDatabaseStatusText(const QString &Text);

// The compare type of a project.
enum TCompareType : int {
    ctNothing = 0,
    ctSourceOnly = 1,
    ctTargetOnly = 2,
    ctCompare = 3,
    ctBothDisabled = 4,
    ctBothDisabledEmpty = 5,
};

class TTamzoProject;
using TProjectList = std::vector<TTamzoProject *>;

class TTamzoProject final : public ProjectHandle
{
public:
    // XMLDoc: the shared list document (not owned, may be null); Events
    // receives the error reports (may be null).
    TTamzoProject(pugi::xml_document *XMLDoc, IEvents *LinkEvents);
    ~TTamzoProject() override;
    TTamzoProject(const TTamzoProject &) = delete;
    TTamzoProject &operator=(const TTamzoProject &) = delete;

    // A fresh options object loaded from the global options; false (the
    // text in LastError) when it cannot be made.
    bool InitOptions();
    // A new untitled project numbered UnNamedNumber + 1; 0.
    int FillNew(const QString &NewName = QString());
    // Reads the record from Node: 0 read, 1 no node or read failed, 2 the
    // node has no child elements.
    int FillProjectFromNode(const QString &GenProjectPath);
    // Writes the record into the list document; 0.
    int SaveProject() override;
    // Removes the record's entry from the list; false without one.
    bool DeleteProject();
    // Makes the record a copy of Source under a "- Copy" name that is
    // neither listed nor the name of a file in the folder the copy is
    // written to. A saved source's copy is written beside it and stays
    // there (no longer a new project). GenProjectPath: the project list
    // folder, used when the source's folder no longer exists.
    void Assign(const TTamzoProject *Source, const QString &GenProjectPath = QString());

    // The file a save of the project under Name writes: its folder (for a
    // new project, ListFolder when set) and Name + ".stp" without the
    // characters a file name cannot hold.
    QString FileForName(const QString &Name) const;
    // The project's own file: the one it was read from (ProjectPath +
    // ProjectFileName), or for a new project HeldFile.
    QString OwnFile() const;
    // Something stands at File (a dangling link too) that is neither the
    // project's own file nor the one the user let it take (ReplaceAllowed):
    // a save must not replace it.
    bool FileTaken(const QString &File) const;
    // The project file Name names in Folder: Folder (a "/" added when it
    // has none at its end) and Name + ".stp" without the characters a file
    // name cannot hold.
    static QString FileIn(const QString &Folder, const QString &Name);
    // Whether anything stands at File, a link that leads nowhere included.
    static bool NameTaken(const QString &File);

    bool ProjectNameUnique(const QString &NewName) const;
    bool ProjectExists(const QString &FileName) const;
    bool ProjectNameExists(const QString &Name) const;
    static QString RemoveSTP(const QString &FileName);
    // Removes < > | " \ / : * ? from Filename in place; always false.
    static bool ValidateFileName(QString &Filename);

    // The compare type computed from the sides (the field keeps what the
    // list held).
    int CompareType() const;
    // The hint of the grid's Type column for a compare type.
    QString CompareTypeHint() const;

    // ---- setters with behaviour ----
    void SetProjectName(const QString &Value);
    // Adds the trailing delimiter; throws std::runtime_error "The directory
    // %s no longer exists" (after storing) when a non-empty folder is gone.
    void SetProjectPath(const QString &Value);
    void SetProjectFileName(const QString &Value);

    // ---- ProjectHandle ----
    QString ProjectName() const override { return FProjectName; }
    QString ProjectPath() const override { return FProjectPath; }
    QString ProjectFileName() const override { return FProjectFileName; }
    IOptions *Options() const override;
    TXMLComponent *XMLProject() const override { return FXMLProject.get(); }
    QString Password1() const override { return FPassword1; }
    QString Password2() const override { return FPassword2; }
    int ServerCompat1() const override { return FServerCompat1; }
    int ServerCompat2() const override { return FServerCompat2; }
    void SetServerCompat1(int Level) override { FServerCompat1 = Level; }
    void SetServerCompat2(int Level) override { FServerCompat2 = Level; }
    bool Active() const override { return FActive; }
    void SetActive(bool Value) override { FActive = Value; }
    QString DisplayFilter() const override { return FDisplayFilter; }
    void SetDisplayFilter(const QString &Value) override { FDisplayFilter = Value.left(255); }
    QString ReportFilter() const override { return FReportFilter; }
    void SetReportFilter(const QString &Value) override { FReportFilter = Value.left(255); }
    LoadedDisplayFilter DisplayFilterAsLoaded() const override { return FDisplayFilterAsLoaded; }
    void SetDisplayFilterAsLoaded(const LoadedDisplayFilter &Value) override { FDisplayFilterAsLoaded = Value; }

    void SetOptions(IOptions *Value);
    void SetPassword1(const QString &Value) { FPassword1 = Value; }
    void SetPassword2(const QString &Value) { FPassword2 = Value; }

    // ---- plain fields ----
    TProjectList *ProjectList = nullptr; // the window's records (shared)
    QString Database1, Server2, Server1, Database2;
    bool OffLine1 = false, OffLine2 = false;
    QDateTime Created, LastCompared, LastSaved, LastUpdated; // null = never
    QString ProjectDate;
    bool Expanded = false;
    int ProjectPane = 0;
    pugi::xml_node Node;
    QString Connections;
    int ProjectNumber = 0;
    bool IsUnNamed = false;
    int UnNamedNumber = 0;
    bool Changed = false;
    int ErrorCode = 0;
    pugi::xml_document *xmlDocProjectList = nullptr;
    bool Selected = false;
    int CompareTypeField = 0; // what the list held
    bool NewProject = false;
    bool ServDBError = false;
    bool InMemory = false;
    QString UserName2, UserName1;
    int ServerType1 = 0, ServerType2 = 0;
    QString SnapShot1, SnapShot2;
    bool SavePassword1 = false, SavePassword2 = false;
    bool DataFirst = false;
    QString DeletePastFile;
    bool Lost = false;
    bool Disabled2 = false, Disabled1 = false;
    bool Deleted = false;
    bool InError = false;
    int Port2 = 0, Port1 = 0;
    int AuthMode2 = 0, AuthMode1 = 0;
    QString UseAs1, UseAs2;
    // The stored form of a saved password that could not be read on this
    // machine (another installation's key). While the side's password is
    // empty, a save writes it back unchanged instead of an empty one.
    QString UnreadStoredPassword1, UnreadStoredPassword2;
    QString Version;
    com::ComPtr<IEvents> Events;
    QString PreviousProjectName;
    int ProjectNameError = 0;
    bool ForceNameChange = false;
    // The project list folder, where a new project is written (set by the
    // project manager when it makes the record).
    QString ListFolder;
    // A new project's own file: the one its list entry names, or the one
    // it wrote in this run (it stays new, and its later saves write that
    // file again); empty before.
    QString HeldFile;
    // A file the user let a forced rename take (told that it may be
    // overwritten); forgotten at the next change of name.
    QString ReplaceAllowed;
    QString LastError; // InitOptions' failure text

    // Asked (Title, Message) for the two list-corruption errors of
    // SaveProject; by default the message dialog with an error icon.
    std::function<void(const QString &, const QString &)> ShowSaveError;

private:
    friend struct ProjectElements;

    QString FProjectName, FProjectPath, FProjectFileName;
    QString FPassword1, FPassword2;
    int FServerCompat1 = -1, FServerCompat2 = -1;
    bool FActive = false;
    QString FDisplayFilter, FReportFilter;
    LoadedDisplayFilter FDisplayFilterAsLoaded;
    com::ComPtr<IOptions> FOptions;
    std::unique_ptr<TXMLComponent> FXMLProject;
};

// The copy-name rule: Name made into the next "- Copy" name until Unique
// accepts it ("Sales" -> "Sales - Copy" -> "Sales - Copy(2)" ...).
QString NextCopyName(QString Name, const std::function<bool(const QString &)> &Unique);

// The grid hint of compare type Type; the compare hint names the offline
// side.
QString CompareTypeHint(int Type, bool Offline1, bool Offline2);

} // namespace tamzo::projects
