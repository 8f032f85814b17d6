// Snapshot sides of the project editor: checking a snapshot file and
// showing its header, the server and database a side stands for, and the
// connection check the project manager runs before a comparison.

#include "projecteditor.h"

#include "connectionmanager.h"
#include "editorsides.h"
#include "projectrecord.h"

#include "displaydialog.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "project/projectpaths.h"
#include "snapshot/dbxmlschema.h"

#include "com/errors.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace tamzo::projects {

// The base folder is settled before the name is joined to it. LoadedProjectFolder is the folder of
// the file that LoadProjectFile was last given, so it applies when Project is the current one; for
// another project its own ProjectPath is made absolute instead. When neither applies, Folder stays
// empty and ProjectRelativePath gets an empty base.
QString ProjectEditor::SnapshotPath(const TTamzoProject *Project, const QString &FileName) const
{
    QString Folder;
    if (Project && Project == Current() && !LoadedProjectFolder.isEmpty())
        Folder = LoadedProjectFolder;
    else if (Project && !Project->ProjectPath().isEmpty())
        Folder = QDir(Project->ProjectPath()).absolutePath();
    return ProjectRelativePath(Folder, FileName.trimmed());
}

// Returns one of the codes of CheckSnapshotFile and, as that method does, leaves the reader in
// dbXmlSnapshot for the caller.
int ProjectEditor::LoadOffLine(const QString &FileName)
{
    return CheckSnapshotFile(SnapshotPath(Current(), FileName));
}

// Expects a name already resolved by SnapshotPath, as no folder is applied here. After scValid the
// header values can be read from dbXmlSnapshot, which is how SnapshotChanged fills its labels.
int ProjectEditor::CheckSnapshotFile(const QString &Name)
{
    try {
        // Replaced before the existence test, so the header of an earlier snapshot is gone even
        // when this file turns out to be missing.
        dbXmlSnapshot = std::make_unique<TDBxmlSchema>();
        if (!QFileInfo::exists(Name))
            return scNotFound;
        TTamzoProject *Project = Current();
        IOptions *Options = Project ? Project->Options() : nullptr;
        // The reader reports an invalid file itself.
        if (!dbXmlSnapshot->StartLoad(Name, Host ? Host->Events() : nullptr, Options))
            return scInvalid;
        return scValid;
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(),
                          QStringLiteral("Problem with Snapshot##Please ensure your snapshot file is a valid SQL "
                                         "Tamzo snapshot|") +
                              com::exceptionMessage(E),
                          -15);
        return scInvalid;
    }
}

// Runs when a snapshot name is chosen, and from LoadSide and LoadInMemory while the controls are
// filled. In those loads PreventChangeUpdate is set, so the two closing calls return at once and
// the project is not marked as changed.
void ProjectEditor::SnapshotChanged(int Side, const QString &FileName)
{
    try {
        EditorSide &S = State.side(Side);
        S.Snapshot = FileName;
        // The labels go back to their empty texts before the check, so a file that fails it cannot
        // leave the header of the previous snapshot on show.
        S.SnapServerLabel = SnapServerEmpty;
        S.SnapDatabaseLabel = SnapDatabaseEmpty;
        S.SnapCreatedLabel = SnapCreatedEmpty;
        const QString Name = FileName.trimmed();
        if (!Name.isEmpty()) {
            // A relative name is looked for beside the project file and
            // kept as typed (or as the project file holds it).
            const QString Found = SnapshotPath(Current(), Name);
            switch (CheckSnapshotFile(Found)) {
            case scNotFound:
                ShowMsgDialog(FEvents.get(), nullptr, QStringLiteral("Cannot load the Snapshot"),
                              QStringLiteral("**\"") + QDir::toNativeSeparators(Found) +
                                  QStringLiteral("\" does not exist. Ensure the path is still available and the "
                                                 "file is not in use."),
                              ebOk, itWarning);
                // Clearing the name runs this handler again.
                SnapshotChanged(Side, QString());
                // The nested call has already emptied the name, marked the project and updated the
                // button, so going on would do that work twice.
                return;
            case scInvalid:
                SnapshotChanged(Side, QString());
                return;
            default:
                // The trimmed name replaces the raw one stored above; SideToRecord later copies
                // this field into the record.
                S.Snapshot = Name;
                // The words before the markup are read back by position: SideServer and
                // SideDatabase cut 9 and 10 characters off the plain text. A change of wording or
                // leading blanks here has to be matched there.
                S.SnapServerLabel = QStringLiteral("  Server: <b>") + dbXmlSnapshot->Server() + QStringLiteral("</b>");
                S.SnapDatabaseLabel =
                    QStringLiteral(" Database: <b>") + dbXmlSnapshot->Database() + QStringLiteral("</b>");
                S.SnapCreatedLabel = QStringLiteral(" Created: <b>") + dbXmlSnapshot->Saved() + QStringLiteral("</b>");
                // The recent list serves every project: the full path.
                if (Host)
                    Host->AddRecentFile(Found);
                break;
            }
        }
        // Marking comes before the button update, because that update copies the controls into the
        // record and dates LastUpdated only when Changed is already set.
        SetProjectChanged();
        UpdateCompareButton();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(),
                          QStringLiteral("Error in Edit PM SnapChange%1: ").arg(Side == 1 ? 1 : 2) +
                              com::exceptionMessage(E),
                          0);
    }
}

// An empty list is a valid answer and is returned as it is. A missing host or an unassigned list
// is reported with code -200 and also gives an empty list, so the caller need not tell them apart.
QStringList ProjectEditor::RecentSnapshotFiles()
{
    try {
        const std::optional<QStringList> Files = Host ? Host->RecentFiles() : std::nullopt;
        if (!Files) {
            StoreErrorDetails(FEvents.get(), QStringLiteral("Recent files not assigned in Snapshot button:"), -200);
            return {};
        }
        return *Files;
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(), QStringLiteral("Snapshot Button Click:") + com::exceptionMessage(E), 0);
        return {};
    }
}

namespace {

// A database text that names a database (for the values of a side).
bool namesDatabase(const QString &Trimmed)
{
    // Expects trimmed text: a text of blanks alone would pass the isEmpty test, which is why the
    // callers trim first.
    return !Trimmed.isEmpty() && !IsDatabaseStatusText(Trimmed);
}

} // namespace

// A live side yields its server only when its database field names a database, so a server typed
// beside an empty database gives an empty result. NoSnap set to true makes a snapshot side answer
// with nothing too.
QString ProjectEditor::SideServer(int Side, bool NoSnap) const
{
    const EditorSide &S = State.side(Side);
    if (S.Disabled)
        return QString();
    if (S.Page == EditorPage::Live && namesDatabase(S.Database.trimmed()))
        return S.Server.trimmed();
    // The server is taken from the label: "  Server: <b>SRV1</b>" becomes "  Server: SRV1", the
    // cut of 9 characters leaves " SRV1", and trimming gives "SRV1". The empty label is exactly 9
    // characters long and so gives an empty text.
    if (!NoSnap && S.Page == EditorPage::Snapshot && !S.Snapshot.isEmpty())
        return PlainLabelText(S.SnapServerLabel).mid(9).trimmed();
    return QString();
}

QString ProjectEditor::SideDatabase(int Side, bool NoSnap) const
{
    const EditorSide &S = State.side(Side);
    if (S.Disabled)
        return QString();
    if (S.Page == EditorPage::Live && namesDatabase(S.Database.trimmed()))
        return S.Database.trimmed();
    // The cut is 10 here, the length of " Database:"; " Database: <b>Sales</b>" ends as "Sales".
    if (!NoSnap && S.Page == EditorPage::Snapshot && !S.Snapshot.isEmpty())
        return PlainLabelText(S.SnapDatabaseLabel).mid(10).trimmed();
    return QString();
}

// Works on the project's record, not on the controls. The answer is "OK", "EMPTY" for a side that
// takes no part, a message saying what failed, or an empty text when an exception was reported
// instead.
QString ProjectEditor::IsDatabaseAvail(TTamzoProject *Project, int Side)
{
    QString Result;
    try {
        if (!Project)
            throw std::runtime_error("No project to check");
        const int Type = Project->CompareType();
        // A side is out when the compare type gives it nothing to compare. With ctTargetOnly, side
        // 1 answers "EMPTY" without touching a file or a server, while side 2 is tested.
        const bool SourceOut =
            Type == ctNothing || Type == ctTargetOnly || Type == ctBothDisabled || Type == ctBothDisabledEmpty;
        const bool TargetOut =
            Type == ctNothing || Type == ctSourceOnly || Type == ctBothDisabled || Type == ctBothDisabledEmpty;
        if ((Side == 1 && SourceOut) || (Side != 1 && TargetOut))
            return QStringLiteral("EMPTY");
        RecordSide Rec(*Project, Side == 1 ? 1 : 2);
        if (Rec.OffLine) {
            const QString Found = SnapshotPath(Project, Rec.SnapShot);
            // The check replaces dbXmlSnapshot as well; the labels of the editor sides hold their
            // own text and stay as they were.
            switch (CheckSnapshotFile(Found)) {
            case scValid:
                return QStringLiteral("OK");
            case scNotFound:
                return QStringLiteral("Offline file \"%1\" not found").arg(QDir::toNativeSeparators(Found));
            default:
                return QStringLiteral("Offline file \"%1\" has an invalid format or is corrupt")
                    .arg(QDir::toNativeSeparators(Found));
            }
        }
        TConnectionManager *Manager = Host ? Host->ConnectionManager() : nullptr;
        if (!Manager)
            throw std::runtime_error("No connection manager");
        // Starts as the recorded type, so if the test leaves it alone the comparison below finds
        // no difference and the record is not written.
        int Version = Rec.ServerType;
        QString ErrorMsg;
        if (Manager->TestConnection(Rec.Server, Rec.UserName, Rec.password(), Rec.Database, Rec.ServerType, Rec.Port,
                                    Rec.AuthMode, Version, ErrorMsg, false)) {
            Result = QStringLiteral("OK");
            if (Version != Rec.ServerType)
                Rec.ServerType = Version;
        } else {
            Result = QStringLiteral("cannot connect to \"%1\" and \"%2\".|%3").arg(Rec.Server, Rec.Database, ErrorMsg);
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(), QStringLiteral("Error in Edit PM IsDBAvail: ") + com::exceptionMessage(E), 0);
        // An exception may come after Result was set, so it is cleared to keep a stale "OK" from
        // reaching the caller.
        Result.clear();
    }
    return Result;
}

} // namespace tamzo::projects
