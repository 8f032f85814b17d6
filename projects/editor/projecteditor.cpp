// The project editor's document and record work: loading a project into
// the controls, copying the controls into the record, writing and saving
// the project file, the compare-button update and the shared handlers.

#include "projecteditor.h"

#include "connectionmanager.h"
#include "editorsides.h"
#include "projectrecord.h"

#include "displaydialog.h"
#include "eventhelpers.h"
#include "passwords.h"
#include "project/xmlcomponent.h"
#include "snapshot/dbxmlschema.h"

#include "com/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace tamzo::projects {

namespace {

// The doubled backslashes put a backslash and an n into the text itself, not a line break.
const QString kUndefinedProject = QStringLiteral(
    "Current Project Undefined##At this point the current project value shouldbe defined however unexpected the "
    "value is not defined and the selected project cannot be loaded.\\n\\nTry selecting another project and if this "
    "issue persists try restarting SQL Tamzo.");
// Ends in a bar because LoadProjectFile appends the text of the exception.
const QString kClearingFailed = QStringLiteral(
    "Clearing XML Failed##Cannot reset the XML record for this project. Try restarting SQL Tamzo and you may even "
    "wish to reinstall.|");
const QString kXmlManagerFailed = QStringLiteral(
    "XML Manager Failed##The XML manager is unavailable and SQL Tamzo can no longer retrieve XML data. Try "
    "restarting SQL Tamzo and you may even wish to reinstall.|");
// Goes into ShowAlert when the file has no item for a side but the record still names a database.
const QString kIncompleteConnection = QStringLiteral(
    "Your project file did not contain complete connection information\\nhowever some information was held in the "
    "project list and has been used");

QString failure(const std::exception &E)
{
    return com::exceptionMessage(E);
}

// The hidden port field as the record keeps it: 0 when it is no number.
int portOf(const QString &Text)
{
    // Blanks around the number are accepted: " 1433 " gives 1433, while "abc" and an empty field
    // give 0.
    bool ok = false;
    const int port = Text.trimmed().toInt(&ok);
    return ok ? port : 0;
}

// The counterpart of portOf: 0 becomes an empty field, which portOf reads back as 0.
QString portText(int Port)
{
    return Port != 0 ? QString::number(Port) : QString();
}

// A decoded password that came out as text: not empty, and every
// character a printable one (a stored form enciphered with another
// installation's key deciphers to noise or to nothing).
bool readablePassword(const QString &Password)
{
    // Empty counts as unreadable. LoadSide ignores this result when nothing was stored, so here an
    // empty text means that a stored form deciphered to nothing.
    if (Password.isEmpty())
        return false;
    for (qsizetype i = 0; i < Password.size(); ++i) {
        const QChar c = Password.at(i);
        // A character outside the basic plane takes two QChar units. Both are judged together as
        // one code point, since neither half is printable by itself; a half without its partner
        // falls to the next branch and fails the test.
        if (c.isHighSurrogate() && i + 1 < Password.size() && Password.at(i + 1).isLowSurrogate()) {
            if (!QChar::isPrint(QChar::surrogateToUcs4(c, Password.at(i + 1))))
                return false;
            // Steps over the low half, which would otherwise be taken for a lone surrogate in the
            // next round.
            ++i;
        } else if (c.isSurrogate() || !c.isPrint()) {
            return false;
        }
    }
    return true;
}

// Lets both sides add a message during one load; the separator is left out before the first one.
void appendAlert(QString &Alert, const QString &Text)
{
    if (!Alert.isEmpty())
        Alert += QStringLiteral("\\n\\n");
    Alert += Text;
}

} // namespace

ProjectEditor::ProjectEditor(EditorHost *TheHost) : Host(TheHost), dbXmlSnapshot(std::make_unique<TDBxmlSchema>())
{
    ResetControls();
}

// Defined here, where dbxmlschema.h is included, because the unique_ptr needs the complete
// TDBxmlSchema to delete it.
ProjectEditor::~ProjectEditor() = default;

// Call this before loading or saving, as the error reports and dialogs of the editor are handed
// this handler.
void ProjectEditor::Initialise(IEvents *EventHandler)
{
    FEvents = com::ComPtr<IEvents>(EventHandler);
}

// Null without a host or when the host has no current project. LoadSide uses the result untested
// and relies on LoadProjectFile having checked it.
TTamzoProject *ProjectEditor::Current() const
{
    return Host ? Host->CurrentProject() : nullptr;
}

void ProjectEditor::ReportError(const QString &Msg, int Code) const
{
    StoreErrorDetails(FEvents.get(), Msg, Code);
}

void ProjectEditor::ResetControls()
{
    ResetSide(State.Source, 1);
    ResetSide(State.Target, 2);
}

// The record and the file can hold the EMPTYSTR marker in place of a value; it must not appear in
// a field as if the user had typed it.
QString ProjectEditor::CheckEmpty(const QString &Value)
{
    return Value == EMPTYSTR ? QString() : Value;
}

// The raw field, so the text may be one of the placeholders, such as "Connection Failed", and not
// a database name.
QString ProjectEditor::GetDbText(int Side) const
{
    return State.side(Side).Database;
}

// Stores the text alone: neither the change mark nor the compare button is touched, so a caller
// acting on user input has to see to both.
void ProjectEditor::SetDbText(const QString &Value, int Side)
{
    State.side(Side).Database = Value;
}

// ---- Server kinds ----------------------------------------------------------------------

namespace {

// The server-kind list: entry and the type it stands for.
struct ServerKind
{
    const char *Entry;
    int Type;
};
// The position in this table is the value of ServerKindIndex, and all three functions below depend
// on it. Entry 0 doubles as the fallback for types without an entry, so it has to stay first.
constexpr ServerKind kServerKinds[] = {
    {"MS SQL Server", stUnknown},
    {"MS SQL Server 7/2000", stSQLServer},
    {"MS SQL Server 2005", stSQLServer2005},
    {"MS SQL Server 2008", stSQLServer2008},
};

// The hidden auth-mode list ("Normal", "SYSOPER", "SYSDBA").
constexpr int kAuthModes[] = {0, 4, 2};

} // namespace

int ProjectEditor::CvtServerIndex(int Index)
{
    // A list without a selection (-1) or an index past the end counts as an unknown server.
    if (Index < 0 || Index >= int(std::size(kServerKinds)))
        return stUnknown;
    return kServerKinds[Index].Type;
}

QStringList ProjectEditor::ServerKindEntries()
{
    QStringList Entries;
    for (const ServerKind &Kind : kServerKinds)
        Entries << QString::fromLatin1(Kind.Entry);
    return Entries;
}

int ProjectEditor::GetServerType(int Value)
{
    // The search starts at 1 because 0 is also the answer for no match: stSQLServer2008 gives 3,
    // while stUnknown and a type not in the table both give 0.
    for (int i = 1; i < int(std::size(kServerKinds)); ++i)
        if (kServerKinds[i].Type == Value)
            return i;
    return 0;
}

// An empty optional keeps "nothing selected" apart from mode 0, which is a real entry.
// SideToRecord then leaves the recorded mode as it was.
std::optional<int> ProjectEditor::AuthModeOfIndex(int Index)
{
    if (Index < 0 || Index >= int(std::size(kAuthModes)))
        return std::nullopt;
    return kAuthModes[Index];
}

int ProjectEditor::AuthModeIndexOf(int Value)
{
    // Mode 4 gives index 1 and mode 2 gives index 2. A value not in the table gives -1, which
    // AuthModeOfIndex turns into no value, so an unlisted mode survives a trip through the
    // controls.
    for (int i = 0; i < int(std::size(kAuthModes)); ++i)
        if (kAuthModes[i] == Value)
            return i;
    return -1;
}

// ---- Loading ---------------------------------------------------------------------------

bool ProjectEditor::LoadProjectFile(const QString &Filename)
{
    // The load resets the controls, then either refills them from the record or clears and reads
    // the document and fills each side from its connection item. Result stays false until one of
    // these ways has succeeded.
    bool Result = false;
    // Set for the whole load, because SnapshotChanged calls the change and button handlers.
    // Without it, loading would mark the project as changed and copy half-filled controls over the
    // record.
    PreventChangeUpdate = true;
    ItsLost = false;
    State.ModeShown = false;
    // Has to be set before the sides are loaded, since SnapshotPath resolves relative snapshot
    // names from it.
    LoadedProjectFolder = Filename.isEmpty() ? QString() : QFileInfo(Filename).absolutePath();
    try {
        ResetControls();
        // The steps sit in a lambda so that an early return ends the loading alone; clearing the
        // flag and updating the button below still run.
        [&] {
            TTamzoProject *Project = Current();
            if (!Project) {
                ReportError(kUndefinedProject, -15);
                return;
            }
            // The record already holds the state of the controls from SaveProjectToMemory, perhaps
            // with unsaved edits, so reading the file would lose them. Revert clears InMemory to
            // force the read.
            if (Project->InMemory) {
                LoadInMemory();
                Result = true;
                return;
            }
            TXMLComponent *Document = Project->XMLProject();
            try {
                if (!Document)
                    throw std::runtime_error("The project has no document");
                Document->ClearAll();
            } catch (const std::exception &E) {
                ReportError(kClearingFailed + failure(E), -15);
                return;
            }
            // Clearing the document has done away with its items, so pointers from an earlier load
            // must not be kept.
            FConSource = FConTarget = nullptr;
            // An empty name stands for a new project: the reset controls and the cleared document
            // are already the wanted result.
            if (Filename.isEmpty()) {
                Result = true;
                return;
            }
            if (!QFileInfo::exists(Filename)) {
                ReportError(QStringLiteral("Project Load Error##The Project file ") + Filename +
                                QStringLiteral(" does not exist."),
                            -15);
                // Set when the file is missing or cannot be read, which sets these cases apart
                // from a failure of the project or the XML manager.
                ItsLost = true;
                return;
            }
            try {
                Document->LoadFile(Filename);
            } catch (const EXMLComponentError &E) {
                // The document could not read the file: the reason is its
                // error details.
                ReportError(QStringLiteral("Project Load Error##The Project file ") + Filename +
                                QStringLiteral(" can not be opened at this time or the file is corrupt. |") +
                                E.message(),
                            -15);
                ItsLost = true;
                return;
            } catch (const std::exception &E) {
                ReportError(kXmlManagerFailed + failure(E), -15);
                return;
            }
            // The document has been read; from here a missing snapshot file or an exception still
            // turns the result to false.
            Result = true;
            LoadProjectOptions();
            // Emptied before the sides are loaded, as LoadSide collects its messages here.
            ShowAlert.clear();

            bool SnapshotMissing = false;
            if (!Document->GetConnections(FConSource, FConTarget)) {
                ReportError(QStringLiteral("Invalid Project File##") + Filename +
                                QStringLiteral(" is not valid and cannot be edited. Try creating a new project."),
                            -15);
            } else {
                LoadSide(1, FConSource, SnapshotMissing);
                // The flag comes from the project, not from the file, because a save leaves a
                // disabled side out. It is set after LoadSide, which computed the enabling without
                // it, so ApplyDisable has to run again.
                State.Source.Disabled = Project->Disabled1;
                ApplyDisable(State.Source);
                LoadSide(2, FConTarget, SnapshotMissing);
            }
            State.Target.Disabled = Project->Disabled2;
            ApplyDisable(State.Target);
            if (SnapshotMissing)
                Result = false;
            // The controls have just been filled from the file, so there is nothing to save yet.
            Project->Changed = false;
        }();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM LoadProjectFile: ") + failure(E), 0);
        Result = false;
    }
    // Must be cleared before the next call, which returns at once while the flag is set and would
    // then neither copy the controls into the record nor refresh the caption.
    PreventChangeUpdate = false;
    UpdateCompareButton(Result);
    return Result;
}

// Handles three cases in turn: no item in the file, an item naming a snapshot, and a live
// connection. SnapshotMissing is set but never reset here, so one missing file on either side is
// enough to fail the load.
void ProjectEditor::LoadSide(int Side, TConnectionItem *Item, bool &SnapshotMissing)
{
    TTamzoProject *Project = Current();
    RecordSide Rec(*Project, Side);
    EditorSide &S = State.side(Side);
    const QString SideName = Side == 1 ? QStringLiteral("Source") : QStringLiteral("Target");

    if (!Item) {
        // The project list still knows the side's server and database.
        S.Server = CheckEmpty(Rec.Server);
        // The record is used only when the side is enabled and names a database; otherwise just
        // the server is shown.
        if (!Rec.Disabled && !CheckEmpty(Rec.Database).isEmpty()) {
            // The authentication is not stored as such but derived from the user name: a name
            // means SQL Server authentication, none means Windows. The other ways of filling a
            // side use the same rule.
            S.SqlAuthentication = !Rec.UserName.isEmpty();
            S.CompatibilityShown = false;
            S.User = Rec.UserName;
            S.Password = Rec.password();
            ApplyAuthentication(S, AuthSender::None);
            S.Database = CheckEmpty(Rec.Database);
            // -1 stands for a compatibility level that is not known; the label appears from 0
            // upwards.
            Rec.setCompat(-1);
            Rec.Database = S.Database;
            Rec.UseAs.clear();
            ShowAlert = kIncompleteConnection;
        }
        return;
    }

    // An offline name decides for the snapshot page, whatever live details the item has. Those are
    // not shown, and SideToDocument takes them over from the stored item at the next save.
    if (!Item->Offline.isEmpty()) {
        if (Side == 2) {
            Rec.setCompat(-1);
            S.CompatibilityShown = false;
        }
        ShowPage(S, Side, EditorPage::Snapshot);
        // A relative name leads from the project file's folder; the side
        // keeps the name as the file holds it.
        const QString Found = SnapshotPath(Project, Item->Offline);
        // Tested here first, so SnapshotChanged does not show its own message for a missing file
        // and the load can be reported as failed.
        if (QFileInfo::exists(Found)) {
            SnapshotChanged(Side, Item->Offline);
        } else {
            ShowMsgDialog(FEvents.get(), nullptr, SideName + QStringLiteral(" Snapshot file not found"),
                          QStringLiteral("**Could not find ") + SideName + QStringLiteral(" Snapshot file \"") +
                              QDir::toNativeSeparators(Found) + QStringLiteral("\"."),
                          ebOk, Side == 1 ? itError : itWarning);
            SnapshotMissing = true;
        }
        return;
    }

    ShowPage(S, Side, EditorPage::Live);
    S.Server = CheckEmpty(Item->ServerName);
    // A type the list does not show becomes entry 0 here. The stored value is not lost:
    // SideToDocument puts it back as long as the side and the chosen kind are unchanged.
    S.ServerKindIndex = GetServerType(Item->ServerType);
    S.User = Item->User;
    // Decoding can fail in two ways, by an exception that leaves its reason in Why, or quietly
    // with a text that is not readable. Both end in the same branch below.
    QString Decoded, Why;
    try {
        Decoded = ReadStoredPassword(Item->Password);
    } catch (const EPasswordError &E) {
        Why = E.message() + u'.';
    }
    if (!Item->Password.isEmpty() && Item->Password != QStringLiteral("!") &&
        (!Why.isEmpty() || !readablePassword(Decoded))) {
        // Enciphered elsewhere, or the key file is damaged: keep the stored
        // form for the next save, and say which key file was used.
        S.Password.clear();
        // From here the stored form travels through SideToRecord to SideToDocument, which writes
        // it back unless PasswordEdited or a change to Windows authentication has cleared it.
        S.UnreadStoredPassword = Item->Password;
        if (Why.isEmpty())
            Why = QStringLiteral("It was saved with another key than the one of the password key file \"%1\".")
                      .arg(QDir::toNativeSeparators(passwordKeyFile()));
        appendAlert(ShowAlert, QStringLiteral("The saved password of the %1 could not be read on this machine. %2")
                                   .arg(Side == 1 ? QStringLiteral("source") : QStringLiteral("target"), Why));
    } else {
        S.Password = Decoded;
    }
    S.SqlAuthentication = !Item->User.isEmpty();
    // Any stored form sets this, even one that could not be read. SideToDocument writes a password
    // only with this flag set, so the unread form depends on it.
    S.SavePassword = !Item->Password.isEmpty();
    S.Port = portText(Item->Port);
    S.AuthModeIndex = AuthModeIndexOf(Item->AuthMode);
    // Comes after the user, password and authentication fields, from which the enabling is
    // computed. With no sender nothing just loaded is cleared.
    ApplyAuthentication(S, AuthSender::None);
    Rec.setCompat(Item->CompatabilityLevel);
    Rec.UseAs = Item->UseAs;
    S.Database = CheckEmpty(Item->Database);
    if (Side == 2)
        Rec.Database = Item->Database;
    S.CompatibilityShown = Rec.compat() >= 0;
}

bool ProjectEditor::LoadInMemory(bool)
{
    // Fills the controls from the record instead of the file. LoadProjectFile uses it when
    // InMemory is set.
    TTamzoProject *Project = Current();
    if (!Project)
        return false;
    // Filling the controls is no change of the project.
    const bool WasPrevented = PreventChangeUpdate;
    PreventChangeUpdate = true;
    // Puts the flag back on every way out, exceptions included. It restores the former value and
    // not false, because LoadProjectFile calls this with the flag already set and still needs it
    // afterwards.
    struct Restore
    {
        bool &Flag;
        bool Value;
        ~Restore() { Flag = Value; }
    } restore{PreventChangeUpdate, WasPrevented};
    try {
        for (int Side : {1, 2}) {
            RecordSide Rec(*Project, Side);
            EditorSide &S = State.side(Side);
            if (Rec.OffLine) {
                ShowPage(S, Side, EditorPage::Snapshot);
                // Reads the snapshot file again to rebuild the labels, as the record holds just
                // the name. If the file has gone in the meantime, the user is told and the name is
                // cleared.
                SnapshotChanged(Side, Rec.SnapShot);
                S.Disabled = Rec.Disabled;
                continue;
            }
            ShowPage(S, Side, EditorPage::Live);
            S.ServerKindIndex = GetServerType(Rec.ServerType);
            S.Server = CheckEmpty(Rec.Server);
            S.User = Rec.UserName;
            S.SqlAuthentication = !S.User.isEmpty();
            S.Password = Rec.password();
            // Carried along so that a password unreadable on this machine is still there for a
            // later save.
            S.UnreadStoredPassword = Rec.UnreadStoredPassword;
            S.SavePassword = Rec.SavePassword;
            S.Port = portText(Rec.Port);
            S.AuthModeIndex = AuthModeIndexOf(Rec.AuthMode);
            ApplyAuthentication(S, AuthSender::None);
            S.Database = CheckEmpty(Rec.Database);
            S.Disabled = Rec.Disabled;
            // Runs after Disabled is set, since the enabling computed a few lines above did not
            // know it yet.
            ApplyDisable(S);
            S.CompatibilityShown = Rec.compat() >= 0;
        }
        State.ModeShown = Project->Active();
        return true;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit Project Manager LoadInMemory: ") + failure(E), 0);
        return false;
    }
}

// ---- Controls into the record ---------------------------------------------------------

void ProjectEditor::SideToRecord(int Side, TTamzoProject *Project)
{
    // The opposite way to LoadInMemory: what is written here is what that method later reads, so a
    // field added to one usually needs its partner in the other.
    RecordSide Rec(*Project, Side);
    const EditorSide &S = State.side(Side);
    // A snapshot page without a file name is not treated as offline; it falls through to the live
    // branch, which stores the connection fields and clears OffLine.
    if (S.Page == EditorPage::Snapshot && !S.Snapshot.trimmed().isEmpty()) {
        Rec.OffLine = true;
        Rec.SnapShot = S.Snapshot;
        // Both values come from the snapshot labels, and a disabled side yields empty texts. The
        // recorded user, password, server type and authentication mode are not touched in this
        // branch.
        Rec.Server = SideServer(Side, false);
        Rec.Database = SideDatabase(Side, false);
        Rec.Port = portOf(S.Port);
        Rec.Disabled = S.Disabled;
        return;
    }
    Rec.ServerType = CvtServerIndex(S.ServerKindIndex);
    Rec.Server = S.Server;
    Rec.Port = portOf(S.Port);
    // With no mode selected, the recorded one stays.
    if (const std::optional<int> Mode = AuthModeOfIndex(S.AuthModeIndex))
        Rec.AuthMode = *Mode;
    // A placeholder is stored as it stands; the compare type reads it as
    // no database.
    Rec.Database = S.Database;
    // The user name has to be emptied, because later steps read an empty name as Windows
    // authentication.
    if (!S.SqlAuthentication) {
        Rec.UserName.clear();
        Rec.setPassword(QString());
        Rec.UnreadStoredPassword.clear();
    } else {
        Rec.UserName = S.User;
        Rec.setPassword(S.Password);
        Rec.SavePassword = S.SavePassword;
        Rec.UnreadStoredPassword = S.UnreadStoredPassword;
    }
    // Resets what an earlier snapshot choice left in the record; otherwise the side would go on
    // counting as offline.
    Rec.OffLine = false;
    Rec.SnapShot.clear();
    Rec.Disabled = S.Disabled;
}

// CompareClicked and UpdateCompareButton call this so that the record follows the controls. The
// project file is not written.
bool ProjectEditor::SaveProjectToMemory(TTamzoProject *Project)
{
    try {
        if (!Project)
            throw std::runtime_error("No project to copy the details into");
        SideToRecord(1, Project);
        SideToRecord(2, Project);
        // Set after both sides are copied, so an exception halfway does not declare the record
        // filled.
        Project->InMemory = true;
        // The date moves only for a changed project; merely loading or showing one leaves it
        // alone.
        if (Project->Changed)
            Project->LastUpdated = QDateTime::currentDateTime();
        return true;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM SaveToMem: ") + failure(E), 0);
        return false;
    }
}

// ---- Writing the project file ---------------------------------------------------------

namespace {

// The stored item still stands for the side as the record now has it: the
// same snapshot file, or the same server and database of a live side.
bool SameSide(const TConnectionItem &Stored, const RecordSide &Rec)
{
    // The comparison is exact, letter case included. If the file held SRV1 and Sales and the
    // record now names SRV1 and Stock, the side is a different one and nothing of the old item is
    // carried over.
    if (Rec.OffLine)
        return Stored.Offline == Rec.SnapShot;
    return Stored.Offline.isEmpty() && Stored.ServerName == Rec.Server && Stored.Database == Rec.Database;
}

} // namespace

// The side's connection item and saved connection; the stored password.
// Stored: the side's item as the file held it (null when it had none).
QString ProjectEditor::SideToDocument(int Side, TTamzoProject *Project, const TConnectionItem *Stored)
{
    RecordSide Rec(*Project, Side);
    // Password is what the connection manager receives and Written what the file receives. They
    // differ when a snapshot side takes back the password of its stored item.
    QString Password;
    bool PassIsClear = false;
    if (Rec.SavePassword) {
        // A typed password is encoded afresh. When the field is empty and an unread form is held,
        // that form is used as it is, since encoding the empty field would destroy it.
        const QString Typed = Rec.password();
        // A password enciphered elsewhere goes back as it came until the
        // user types a new one.
        Password = Typed.isEmpty() && !Rec.UnreadStoredPassword.isEmpty() ? Rec.UnreadStoredPassword
                                                                          : EncodePassword(Typed);
    }
    QString Written = Password;
    QString Connect, ServiceName, UseAs, User = Rec.UserName;
    // Local copies, so that values taken from the stored item reach the file without changing the
    // record.
    int ServerType = Rec.ServerType, Port = Rec.Port, AuthMode = Rec.AuthMode, Compat = Rec.compat();
    // What the user did not change keeps what the file held: the values
    // the editor does not show, the compatibility level until a comparison
    // finds it again, and for a snapshot side the live details it keeps
    // (the editor fills none of them from a snapshot item).
    if (Stored && SameSide(*Stored, Rec)) {
        Connect = Stored->Connect;
        ServiceName = Stored->ServiceName;
        UseAs = Stored->UseAs;
        if (Compat < 0)
            Compat = Stored->CompatabilityLevel;
        // Each value is taken from the file only where the record has its default, so details the
        // record does hold win over the stored ones.
        if (Rec.OffLine) {
            if (ServerType == stUnknown)
                ServerType = Stored->ServerType;
            if (User.isEmpty())
                User = Stored->User;
            if (Port == 0)
                Port = Stored->Port;
            if (AuthMode == 0)
                AuthMode = Stored->AuthMode;
            if (Password.isEmpty() && Rec.password().isEmpty()) {
                Written = Stored->Password;
                // The flag belongs to the stored password text and has to be taken over together
                // with it.
                PassIsClear = Stored->PassIsClear;
            }
        } else if (ServerType == CvtServerIndex(GetServerType(Stored->ServerType))) {
            // A kind the list does not show, or flags beside it, as stored.
            ServerType = Stored->ServerType;
        }
    }
    TXMLComponent *Document = Project->XMLProject();
    // This adds an item and replaces none; SaveProjectFile has to remove the old "A" and "B"
    // first.
    Document->AddConnectionItem(Side == 1 ? QStringLiteral("A") : QStringLiteral("B"), Connect, Rec.Server, User,
                                Written, Rec.Database, Rec.SnapShot, ServerType, Port, AuthMode, Compat, UseAs);
    // These two fields are not parameters of AddConnectionItem, so they are set on the last item
    // of the list, which relies on the new item being appended.
    Document->ConnectionItems.back()->ServiceName = ServiceName;
    Document->ConnectionItems.back()->PassIsClear = PassIsClear;
    // The manager gets the record's own type and user, not the values filled in from the stored
    // item above. Without a host or manager the step is skipped.
    if (TConnectionManager *Manager = Host ? Host->ConnectionManager() : nullptr)
        Manager->CreateConnectionItemFromInput(Rec.ServerType, Rec.UserName.isEmpty() ? atWindows : atSqlServer,
                                               Rec.Server, Rec.UserName, Password, Rec.Database);
    return Written;
}

namespace {

void reportSaveFailure(IEvents *Events, const QString &Details)
{
    StoreErrorDetails(Events, ProjectEditor::SaveFailureMessage(Details), -6);
}

} // namespace

QString ProjectEditor::SaveFailureMessage(const QString &Details)
{
    // Compared in lower case, so the wording of the reason matches in any capitals. The access
    // denied text stands alone, while the general one carries the details after the bar.
    const QString lower = Details.toLower();
    if (lower.contains(QStringLiteral("access denied")) || lower.contains(QStringLiteral("permission denied")))
        return QStringLiteral("Save Project Failure##The project file cannot be saved due to access denied. Check "
                              "the location for permission or move the project to a new location and use New+Load "
                              "from file.");
    return QStringLiteral("Save Project Failure##The project file cannot be saved. Check the location for "
                          "availability or move the project to a new location and use New+Load from file.|") +
           Details;
}

bool ProjectEditor::SaveDocument(TTamzoProject *Project, const QString &Filename)
{
    try {
        // Just the document's own error becomes a save message here; other exceptions pass on to
        // the handler in SaveProjectFile.
        return Project->XMLProject()->SaveFile(Filename);
    } catch (const EXMLComponentError &E) {
        reportSaveFailure(FEvents.get(), E.message());
        return false;
    }
}

bool ProjectEditor::SaveProjectFile(TTamzoProject *Project, const QString &Filename, bool ClearAfter)
{
    // Writes from the record, so edits still in the controls must have been copied by
    // SaveProjectToMemory beforehand.
    if (Filename.isEmpty() || !Project)
        return false;
    try {
        const int Type = Project->CompareType();
        // Refused before the document is touched, so a project with nothing in it cannot overwrite
        // an existing file.
        if (Type == ctNothing || Type == ctBothDisabledEmpty)
            return false;
        TXMLComponent *Document = Project->XMLProject();
        if (!Document)
            throw std::runtime_error("The project has no document");
        // The sides as the file held them, for what the save keeps.
        std::optional<TConnectionItem> StoredA, StoredB;
        {
            // The items are copied into the optionals because the removal below takes them out of
            // the document, after which these pointers could no longer be used. A side without an
            // item stays empty and reaches SideToDocument as null.
            TConnectionItem *A = nullptr, *B = nullptr;
            Document->GetConnections(A, B);
            if (A)
                StoredA = *A;
            if (B)
                StoredB = *B;
        }
        // Both are removed whatever the compare type, so a side that is not written again
        // disappears from the document and one that is written is not there twice.
        Document->RemoveConnectionItem(QStringLiteral("A"));
        Document->RemoveConnectionItem(QStringLiteral("B"));
        // A disabled side is left out: the unattended run compares every
        // side the file holds.
        if (Type == ctSourceOnly || Type == ctCompare)
            SideToDocument(1, Project, StoredA ? &*StoredA : nullptr);
        if (Type == ctTargetOnly || Type == ctCompare)
            SideToDocument(2, Project, StoredB ? &*StoredB : nullptr);
        // Added with default settings when the document has none; an existing one is left as it
        // is.
        TStructureComparison *Structure = nullptr;
        if (!Document->GetStructureComparison(Structure) || !Structure)
            Document->AddStructureComparison(QString(), QString(), QString(), QString(), QString(), false, false, true,
                                             true, true, true);
        SaveProjectOptions(Project);
        bool Result = SaveDocument(Project, Filename);
        if (ClearAfter) {
            Document->ClearAll();
            try {
                Result = Document->LoadFile(Filename);
            } catch (const EXMLComponentError &E) {
                reportSaveFailure(FEvents.get(), E.message());
                Result = false;
            }
        }
        return Result;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM SaveProjectFile: ") + failure(E), 0);
        return false;
    }
}

void ProjectEditor::Revert()
{
    try {
        TTamzoProject *Project = Current();
        if (!Project)
            return;
        // Without this, LoadProjectFile would take the in-memory way and fill the controls with
        // the very edits that are to be dropped.
        Project->InMemory = false;
        // A new project has no file to go back to, so the empty name brings back cleared controls.
        if (Project->NewProject)
            LoadProjectFile(QString());
        else
            LoadProjectFile(Project->ProjectPath() + Project->ProjectFileName());
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM Refresh: ") + failure(E), 0);
    }
}

// ---- Change marking and shared handlers -----------------------------------------------

void ProjectEditor::SetProjectChanged()
{
    // Lets the loading code use the same handlers as the user's edits without marking the project.
    if (PreventChangeUpdate)
        return;
    if (TTamzoProject *Project = Current())
        Project->Changed = true;
}

void ProjectEditor::UpdateCompareButton(bool)
{
    // During a load the controls are only partly filled, and copying them now would overwrite good
    // values in the record. The argument is unnamed and has no effect.
    if (PreventChangeUpdate)
        return;
    try {
        TTamzoProject *Project = Current();
        if (!Project)
            return;
        // The record is brought up to date before the host is asked for the caption. The levels
        // reset next are read as unknown, and SideToDocument then falls back to the one in the
        // file if the side is unchanged.
        SaveProjectToMemory(Project);
        // Known again after the next comparison.
        Project->SetServerCompat1(-1);
        Project->SetServerCompat2(-1);
        // Host needs no test here, because Current gives a project only when there is a host.
        CompareCaption = Host->ChangeButton();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM UpdateCompareButton: ") + failure(E), 0);
    }
}

bool ProjectEditor::CompareClicked()
{
    // The caption itself is the lock: one containing "Required" or "Both" blocks the run. The
    // check is on the wording, so changing the captions the host returns can change what is
    // blocked.
    if (CompareCaption.contains(QStringLiteral("Required")) || CompareCaption.contains(QStringLiteral("Both")))
        return false;
    TTamzoProject *Project = Current();
    if (!Project || !Host)
        return false;
    // Copied once more because some edits, such as a typed password, mark the project without
    // updating the record.
    SaveProjectToMemory(Project);
    Host->RunCurrentProject();
    return true;
}

void ProjectEditor::AuthenticationClicked(int Side, AuthSender Sender)
{
    ApplyAuthentication(State.side(Side), Sender);
    SetProjectChanged();
}

void ProjectEditor::PasswordEdited(int Side, const QString &Password)
{
    EditorSide &S = State.side(Side);
    S.Password = Password;
    // A typed password replaces one that could not be read here.
    S.UnreadStoredPassword.clear();
    // Needed after each edit, as "Save Password" is enabled or disabled with the first character
    // typed or the last one deleted.
    EnablingFor(S);
    SetProjectChanged();
}

void ProjectEditor::DisableClicked(int Side, bool Disabled)
{
    EditorSide &S = State.side(Side);
    S.Disabled = Disabled;
    ApplyDisable(S);
    SetProjectChanged();
    // Disabling a side can alter what is compared, so the record and caption are refreshed at
    // once, after the change mark is set.
    UpdateCompareButton();
}

void ProjectEditor::PageChanged(int Side, EditorPage Page)
{
    // Turning the page does not mark the project, yet SideToRecord goes by the page shown, so the
    // next copy into the record follows it.
    ShowPage(State.side(Side), Side, Page);
}

} // namespace tamzo::projects
