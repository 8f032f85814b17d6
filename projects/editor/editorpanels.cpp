// The project editor's connection panels: layout, the pop-up's rows, the
// server and database lists, saved connections, Copy and Swap.

#include "editorpanels.h"

#include "connectionmanager.h"
#include "projecteditor.h"

#include "displaydialog.h"
#include "eventhelpers.h"
#include "passwords.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <algorithm>

namespace tamzo::projects {

// Places the editor's controls and moves connection details between the manager's records, the two
// sides in State and the caller's lists. InitialiseServerList and InitialiseConnectionList fetch
// records from the connection manager; ServerChosen and UseConnection then write a picked record
// into the current side through TakeOverRecord. CurrentSide must name the right side before a
// choice or a database lookup is made. The records belong to the manager, so both lists are
// fetched again after a removal or a refresh. Methods that call the manager catch standard
// exceptions and report them instead of passing them on.
const QString NoConnectionDetails = QStringLiteral("No connection details found");

namespace {

// The server list leaves out MySQL, while the saved connections below include it.
const TFilter kPanelServerKinds{stSQLServer, stSQLServer2005, stSQLServer2008};
const TFilter kPanelConnectionKinds{stSQLServer, stSQLServer2005, stMySQL, stSQLServer2008};

// The live fields of a side that Swap exchanges.
struct PanelLiveFields
{
    int ServerKindIndex = 0;
    QString Server;
    bool SqlAuthentication = false;
    QString User, Password, UnreadStoredPassword;
    bool SavePassword = false;
    QString Port;
    QString Database;
    int AuthModeIndex = 0;
    bool Disabled = false;

    static PanelLiveFields of(const EditorSide &S)
    {
        // The values are matched to the fields by position. A new field has to be added here in
        // declaration order and in putLive as well; two neighbouring strings in the wrong order
        // would still compile.
        return {S.ServerKindIndex, S.Server,       S.SqlAuthentication, S.User,
                S.Password,        S.UnreadStoredPassword, S.SavePassword, S.Port,
                S.Database,        S.AuthModeIndex, S.Disabled};
    }
    // Every field but the disabled state.
    void putLive(EditorSide &S) const
    {
        S.ServerKindIndex = ServerKindIndex;
        S.Server = Server;
        S.SqlAuthentication = SqlAuthentication;
        S.User = User;
        S.Password = Password;
        S.UnreadStoredPassword = UnreadStoredPassword;
        S.SavePassword = SavePassword;
        S.Port = Port;
        S.Database = Database;
        S.AuthModeIndex = AuthModeIndex;
    }
};

// The live fields as Swap leaves an emptied side.
void ClearPanelLive(EditorSide &S)
{
    S.Server.clear();
    S.User.clear();
    S.Password.clear();
    S.UnreadStoredPassword.clear();
    S.Port = QStringLiteral("0");
    S.SavePassword = false;
    S.Database.clear();
    S.AuthModeIndex = 0;
}

} // namespace

// ---- Layout --------------------------------------------------------------------

EditorLayout FormLayout(QSize Client)
{
    using D = EditorDesign;
    const int W = Client.width(), H = Client.height();
    EditorLayout L;
    const int Top = H - D::ButtonHeight - 6; // the bottom row
    // A very low window would give a negative height, so it stops at 0.
    const int PagesHeight = std::max(0, Top - 4 - D::PagesTop);
    const int SourceWidth = (W - D::PagesLeft - 18) / 2; // toward zero, as C++ divides
    L.SourcePages = QRect(D::PagesLeft, D::PagesTop, SourceWidth, PagesHeight);
    L.TargetPages = QRect(W - SourceWidth - D::PagesLeft - 2, D::PagesTop, SourceWidth, PagesHeight);
    L.PageWidth = SourceWidth - 8;
    L.SnapPanelWidth = L.PageWidth - 9;
    // The disable panels lie over the lower edge of the pages: at the designed size they start at
    // 27 + 250 - 19 - 2 = 256 and end 2 above the bottom of the pages.
    const int DisableTop = D::PagesTop + PagesHeight - D::DisableHeight - 2;
    L.Disable1 = QRect(L.SourcePages.left() + 3, DisableTop, D::DisableWidth, D::DisableHeight);
    L.Disable2 = QRect(L.TargetPages.left() + 1, DisableTop, D::DisableWidth, D::DisableHeight);

    // Captions go in two steps as the window narrows: at 599 Copy and Swap lose theirs, at 499
    // Options does too. The widths below follow these flags, so the flags must be set first.
    L.CopySwapCaptions = W > 599;
    L.OptionsCaption = W > 499;
    const int CopyWidth = L.CopySwapCaptions ? D::CaptionedCopyWidth : D::BareButtonWidth;
    const int OptionsWidth = L.OptionsCaption ? D::CaptionedOptionsWidth : D::BareButtonWidth;
    // Added up by hand because QRect::right() gives left + width - 1, one less than the edge
    // wanted here.
    const int SourceRight = L.SourcePages.left() + SourceWidth;
    L.Refresh = QRect(D::PagesLeft, Top, D::RefreshWidth, D::ButtonHeight);
    L.Copy = QRect(SourceRight - CopyWidth - 2, Top, CopyWidth, D::ButtonHeight);
    L.Swap = QRect(L.TargetPages.left() + 3, Top, CopyWidth, D::ButtonHeight);
    L.Compare = QRect(W - D::CompareWidth - 12, Top, D::CompareWidth, D::ButtonHeight);
    // Options is placed from the left edge of Compare, so Compare has to be set first. At width
    // 740 Compare starts at 607 and Options at 607 - 91 - 3 = 513.
    L.Options = QRect(L.Compare.left() - OptionsWidth - 3, Top, OptionsWidth, D::ButtonHeight);
    L.ClearLabelLeft = L.PageWidth - D::ClearLabelWidth - 11;
    return L;
}

// ---- The pop-up's rows ------------------------------------------------------------

bool CompareServers(const TConnectionRecord *A, const TConnectionRecord *B)
{
    if (!A || !B)
        return false;
    return A->ServerName.trimmed().compare(B->ServerName.trimmed(), Qt::CaseInsensitive) < 0;
}

void SortConnections(QList<TConnectionRecord *> &List)
{
    // A stable sort keeps the manager's order among the connections of one server, and so the
    // order of the rows under it.
    std::stable_sort(List.begin(), List.end(), CompareServers);
}

// Searches all groups so far and not just the last one, because names that sort as equal can
// alternate. With "SQL1", "sql1", "SQL1" the result is two groups, the first holding positions 0
// and 2.
QList<ConnectionPopGroup> ConnectionPopGroups(const QList<TConnectionRecord *> &Sorted)
{
    QList<ConnectionPopGroup> Groups;
    for (int i = 0; i < Sorted.size(); ++i) {
        const TConnectionRecord *R = Sorted[i];
        if (!R)
            continue;
        auto Found = std::find_if(Groups.begin(), Groups.end(),
                                  [&](const ConnectionPopGroup &G) { return G.Server == R->ServerName; });
        if (Found == Groups.end()) {
            // Appending can move the list's storage, so the iterator is taken again before use.
            Groups.append({R->ServerName, {}});
            Found = Groups.end() - 1;
        }
        // The position counts skipped null entries too, so it stays a valid index into the list
        // that was passed in. PopupConnection looks a row up by such an index.
        Found->Rows.append({R->DatabaseName,
                            R->AuthenticationType == atSqlServer ? R->UserName : QStringLiteral("(Windows Auth)"), i});
    }
    return Groups;
}

// ---- Server list and saved connections ------------------------------------------

QString ProjectEditor::CompareHintFor(const QString &Caption)
{
    if (Caption == QLatin1String("Compare Databases"))
        return QStringLiteral("Compare the two databases");
    if (Caption == QLatin1String("View Structure"))
        return QStringLiteral("View the structure of the database");
    return QStringLiteral("Enter the server and database details for both connections");
}

// Names and records are filled by the same call and read by the same line number in ServerChosen
// and DeleteServer. Without a host or a manager both lists stay empty.
void ProjectEditor::InitialiseServerList()
{
    try {
        ServerNames.clear();
        ServerRecords.clear();
        if (TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr)
            M->GetServerList(ServerNames, kPanelServerKinds, QString(), &ServerRecords);
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM Init ServerList: ") + com::exceptionMessage(E), 0);
    }
}

void ProjectEditor::InitialiseConnectionList()
{
    // Set first and taken back only after the list is fetched and sorted, so a missing list or an
    // exception leaves it set.
    DontShowPop = true;
    try {
        FConnectionList.clear();
        TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr;
        const QList<PConnectionRecord> *List = M ? M->GetConnectionList(kPanelConnectionKinds) : nullptr;
        if (!List) {
            ShowRespMsgDialog(
                FEvents.get(), nullptr, QStringLiteral("Program Manager"), QStringLiteral("Invalid Connection List"),
                QStringLiteral("Please delete the connectionlist.xml file. If this problem persists please ensure you "
                               "have read/write access to the Project File path found in Global Options."),
                1);
            return;
        }
        // Copies the list of pointers, not the records. Sorting it leaves the manager's own order
        // alone, but the pointers last only as long as the manager keeps those records.
        FConnectionList = *List;
        SortConnections(FConnectionList);
        DontShowPop = false;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Connection List Manager Problem## The conneciton list cannot be created|") +
                        com::exceptionMessage(E),
                    -15);
    }
}

void ProjectEditor::ServerEdited(int Side, const QString &Server)
{
    EditorSide &S = State.side(Side);
    S.Server = Server;
    SetProjectChanged();
    // The database was chosen on the previous server, so it does not carry over to the new one.
    S.Database.clear();
    UpdateCompareButton();
}

// Whether the record has a user name decides between SQL and Windows authentication; its
// AuthenticationType is not looked at. The side's database is not touched, so the callers settle
// that themselves.
void ProjectEditor::TakeOverRecord(EditorSide &S, const TConnectionRecord &Record)
{
    S.Server = Record.ServerName;
    S.ServerKindIndex = GetServerType(Record.ServerType);
    if (!Record.UserName.isEmpty()) {
        S.SqlAuthentication = true;
        ApplyAuthentication(S, AuthSender::SqlRadio);
        S.User = Record.UserName;
        // The record holds the password encoded and the side holds it decoded. SavePassword is
        // therefore judged by whether the record has a stored password at all.
        S.Password = DecodePassword(Record.Password);
        S.UnreadStoredPassword.clear();
        S.SavePassword = !Record.Password.isEmpty();
        EnablingFor(S);
    } else {
        S.SqlAuthentication = false;
        ApplyAuthentication(S, AuthSender::WindowsRadio);
    }
}

void ProjectEditor::ServerChosen(int Line)
{
    try {
        if (Line < 0 || Line >= ServerNames.size())
            return;
        EditorSide &S = State.side(CurrentSide);
        // A line may have a name but no record, or the record list may be shorter; both cases are
        // treated like a typed server name.
        const TConnectionRecord *R = Line < ServerRecords.size() ? ServerRecords[Line] : nullptr;
        if (R) {
            // Another server's text clears the side's database, as typing it does.
            if (S.Server != ServerNames[Line])
                S.Database.clear();
            TakeOverRecord(S, *R);
            // Puts the list's own text back over the record's server name, so choosing the same
            // line again counts as the same server and keeps the database.
            S.Server = ServerNames[Line];
        } else {
            ServerEdited(CurrentSide, ServerNames[Line]);
        }
        SetProjectChanged();
        UpdateCompareButton();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM ServDBLClick: ") + com::exceptionMessage(E), 0);
    }
}

// A server name stands for a whole group and wins over Item: the first record in sorted order with
// exactly that name is returned. With an empty name, Item is a position in FConnectionList, and
// one out of range gives null.
TConnectionRecord *ProjectEditor::PopupConnection(int Item, const QString &ServerName) const
{
    if (!ServerName.isEmpty()) {
        for (TConnectionRecord *C : FConnectionList)
            if (C && C->ServerName == ServerName)
                return C;
        return nullptr;
    }
    return Item >= 0 && Item < FConnectionList.size() ? FConnectionList[Item] : nullptr;
}

void ProjectEditor::UseConnection(int Item, const QString &ServerName)
{
    try {
        const TConnectionRecord *R = PopupConnection(Item, ServerName);
        if (!R)
            return;
        EditorSide &S = State.side(CurrentSide);
        TakeOverRecord(S, *R);
        // An empty ServerName means a single connection was picked, and only then does its
        // database come along.
        if (ServerName.isEmpty())
            S.Database = R->DatabaseName;
        SetProjectChanged();
        UpdateCompareButton();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM UseConnection: ") + com::exceptionMessage(E), 0);
    }
}

void ProjectEditor::DeleteServer(int Line)
{
    try {
        TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr;
        if (M && Line >= 0 && Line < ServerRecords.size() && ServerRecords[Line]) {
            // The removal can free the records both lists point to, so they are rebuilt at once,
            // before another line can be chosen.
            M->RemoveServer(ServerRecords[Line], true);
            InitialiseServerList();
            InitialiseConnectionList();
        }
        State.side(CurrentSide).Server.clear();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM DeleteServer: ") + com::exceptionMessage(E), 0);
    }
}

// The manager refreshes its own list first; the editor's two lists are then read from the result.
void ProjectEditor::RefreshServers(bool DropMissing)
{
    try {
        if (TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr)
            M->RefreshServerList(DropMissing);
        InitialiseServerList();
        InitialiseConnectionList();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM RefreshServers: ") + com::exceptionMessage(E), 0);
    }
}

void ProjectEditor::DeleteConnect(int Item, const QString &ServerName)
{
    try {
        TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr;
        if (!M)
            return;
        TConnectionRecord *R = PopupConnection(Item, ServerName);
        if (!R)
            return;
        // The flag is true when a whole server was picked and false for a single connection. R
        // comes from FConnectionList and must not be used after this call.
        M->RemoveServer(R, !ServerName.isEmpty());
        // The removal reloads the manager's list: the old entries are gone.
        FConnectionList.clear();
        InitialiseServerList();
        InitialiseConnectionList();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in CP Delete Connect: ") + com::exceptionMessage(E), 0);
    }
}

// ---- Database list -------------------------------------------------------------

bool ProjectEditor::DoDatabaseDropDown(QStringList &DBList, int &ServerType, QString &DBText)
{
    try {
        const EditorSide &S = State.side(CurrentSide);
        // Copied before the calls below, so the lookup uses one consistent set of values even if
        // the side changes meanwhile.
        const QString Server = S.Server, User = S.User, Password = S.Password;
        const bool WindowsAuth = !S.SqlAuthentication;
        DBList.clear();
        if (Host)
            Host->CancelPop();
        if (Server.trimmed().isEmpty()) {
            DBText = DbNoServerSelected;
            return false;
        }
        if (!WindowsAuth && User.trimmed().isEmpty()) {
            DBText = DbNoUserSpecified;
            return false;
        }
        // Kept for DatabaseListEscaped, because DBText may be cleared or replaced by a status text
        // further down.
        TmpDatabase = DBText;
        TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr;
        if (!M)
            return false;
        try {
            if (ServerType == stUnknown)
                ServerType = M->GetServerType(Server);
            QString ErrorMsg;
            // Empty user and password go with Windows authentication, even if the side still holds
            // some from earlier.
            const QString Names = M->GetDatabases(ServerType, WindowsAuth ? QString() : User,
                                                  WindowsAuth ? QString() : Password, Server, ErrorMsg);
            // The manager signals failure through this text in place of the names, so it must be
            // tested before the result is split.
            if (Names != DbConnectionFailed) {
                DBList = CommaTextToList(Names);
                // A database the server does not list is dropped: with "Sales" in DBText and a
                // list of "master" and "Stock", DBText ends up empty.
                if (!DBList.contains(DBText))
                    DBText.clear();
                M->UpdateServerType(Server, ServerType);
                return true;
            }
            DBText = DbConnectionFailed;
            if (ErrorMsg.contains(QLatin1String("(Invalid Instance()).]Invalid connection"))) {
                // The wording of one Windows driver; other drivers never say this.
                const QString Cause = QStringLiteral("offline or is unknown.");
                const int At = ErrorMsg.indexOf(Cause);
                // If the expected wording is not found, the message is shown as it came.
                if (At >= 0)
                    ErrorMsg.replace(At, Cause.size(),
                                     QStringLiteral("offline or is unknown.  A possible cause is an out of date SQL "
                                                    "Server driver. Try installing Native SQL Server driver by "
                                                    "downloading from Microsoft."));
            }
            ShowMsgDialog(FEvents.get(), nullptr, QStringLiteral("Cannot retrieve a database list"),
                          QStringLiteral("**") + ErrorMsg, ebOk, itWarning);
            return false;
        } catch (const std::exception &E) {
            ReportError(QStringLiteral("Error in Edit PM DoDropDown: ") + com::exceptionMessage(E), -200);
            return false;
        }
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM dropd: ") + com::exceptionMessage(E), 0);
        return false;
    }
}

// Returns the reverse of DoDatabaseDropDown: true means there is no list to show.
bool ProjectEditor::GeneralDatabaseDropDown(QStringList &DBList)
{
    EditorSide &S = State.side(CurrentSide);
    try {
        QString DBText = S.Database;
        // The loading text stands in the side during the lookup, so the real name travels in
        // DBText. Afterwards the side gets DBText back, which after a failure can be a status
        // text.
        S.Database = DbLoadingList;
        int ServerType = CvtServerIndex(S.ServerKindIndex);
        const bool Listed = DoDatabaseDropDown(DBList, ServerType, DBText);
        S.Database = DBText;
        // The lookup may have resolved an unknown server type, so the side's kind follows it, but
        // only after success.
        if (Listed)
            S.ServerKindIndex = GetServerType(ServerType);
        return !Listed;
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in General Database Drop Down: Code :%1 Error:").arg(CurrentSide) +
                        com::exceptionMessage(E),
                    0);
        return true;
    }
}

void ProjectEditor::DatabaseListEscaped()
{
    State.side(CurrentSide).Database = TmpDatabase;
}

// Returns the name of the new or restored database, or an empty string when none was made, there
// is no manager or an exception was caught. The side's database is not set to that name; the
// caller receives it instead.
QString ProjectEditor::CreateOrRestoreDatabase(bool Restore, QStringList &DBList)
{
    try {
        TConnectionManager *M = Host ? Host->ConnectionManager() : nullptr;
        if (!M)
            return QString();
        const EditorSide &S = State.side(CurrentSide);
        int ServerType = CvtServerIndex(S.ServerKindIndex);
        if (ServerType == stUnknown)
            ServerType = M->GetServerType(S.Server);
        const QString User = S.SqlAuthentication ? S.User : QString();
        const QString Password = S.SqlAuthentication ? S.Password : QString();
        QString ErrorMsg;
        const QString Names = M->GetDatabases(ServerType, User, Password, S.Server, ErrorMsg);
        // A failed lookup counts as no existing names, since its text would otherwise be split
        // into database names.
        const QStringList Existing =
            Names == DbConnectionFailed ? QStringList() : CommaTextToList(Names);
        const QString Made = Restore ? M->RestoreDatabase(Existing) : M->CreateNewDatabase(Existing);
        // Fetches the list again so that DBList includes the new database.
        if (!Made.isEmpty())
            GeneralDatabaseDropDown(DBList);
        return Made;
    } catch (const std::exception &E) {
        ReportError((Restore ? QStringLiteral("Error in Edit PM Restore: ") : QStringLiteral("Error in Edit PM CreateClick: ")) +
                        com::exceptionMessage(E),
                    0);
        return QString();
    }
}

// ---- Copy and Swap --------------------------------------------------------------

void ProjectEditor::CopyClicked()
{
    try {
        EditorSide &Src = State.Source;
        EditorSide &Dst = State.Target;
        // On the snapshot page only the file is handed over, and the target's live fields stay as
        // they are.
        if (Src.Page == EditorPage::Snapshot) {
            SnapshotChanged(2, Src.Snapshot);
            return;
        }
        Dst.ServerKindIndex = Src.ServerKindIndex;
        Dst.Server = Src.Server;
        Dst.SqlAuthentication = Src.SqlAuthentication;
        // Runs after the authentication choice is copied, as it works on the target side's own
        // state; no radio button is named as the sender.
        ApplyAuthentication(Dst, AuthSender::None);
        Dst.User = Src.User;
        Dst.Password = Src.Password;
        Dst.UnreadStoredPassword = Src.UnreadStoredPassword;
        Dst.SavePassword = Src.SavePassword;
        Dst.Database = Src.Database;
        EnablingFor(Dst);
        SetProjectChanged();
        UpdateCompareButton();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM CopyClick: ") + com::exceptionMessage(E), 0);
    }
}

// Handles four cases: two snapshots, a snapshot on the source only, one on the target only, and
// two live connections. The first returns early; the other three share the steps at the end.
void ProjectEditor::SwapClicked()
{
    try {
        EditorSide &Src = State.Source;
        EditorSide &Dst = State.Target;
        const bool SrcSnap = Src.Page == EditorPage::Snapshot, DstSnap = Dst.Page == EditorPage::Snapshot;
        if (SrcSnap && DstSnap) {
            // Both names are copied first, because the first call already replaces the source's
            // snapshot.
            const QString A = Src.Snapshot, B = Dst.Snapshot;
            SnapshotChanged(1, B);
            SnapshotChanged(2, A);
            return;
        }
        // Both sides are saved before either is written; otherwise the second write would copy
        // back values that had just been moved.
        const PanelLiveFields SrcLive = PanelLiveFields::of(Src), DstLive = PanelLiveFields::of(Dst);
        if (SrcSnap) {
            const QString File = Src.Snapshot;
            SnapshotChanged(2, File);
            SnapshotChanged(1, QString());
            DstLive.putLive(Src);
            Src.Disabled = DstLive.Disabled;
            // The target's live values now belong to the source, so the target keeps only the
            // snapshot.
            ClearPanelLive(Dst);
            Dst.Disabled = SrcLive.Disabled;
            ShowPage(Src, 1, EditorPage::Live);
            ShowPage(Dst, 2, EditorPage::Snapshot);
        } else if (DstSnap) {
            // The labels move along with the file name, so the snapshot's details are not worked
            // out again here.
            Src.Snapshot = Dst.Snapshot;
            Src.SnapServerLabel = Dst.SnapServerLabel;
            Src.SnapDatabaseLabel = Dst.SnapDatabaseLabel;
            Src.SnapCreatedLabel = Dst.SnapCreatedLabel;
            SrcLive.putLive(Dst);
            Dst.Disabled = SrcLive.Disabled;
            ShowPage(Src, 1, EditorPage::Snapshot);
            ShowPage(Dst, 2, EditorPage::Live);
            // Must follow putLive on the target only in meaning, not in data: SrcLive is a copy,
            // so emptying the source cannot affect the target.
            ClearPanelLive(Src);
            Dst.Snapshot.clear();
            Dst.SnapServerLabel = SnapServerEmpty;
            Dst.SnapDatabaseLabel = SnapDatabaseEmpty;
            Dst.SnapCreatedLabel = SnapCreatedEmpty;
        } else {
            DstLive.putLive(Src);
            Src.Disabled = DstLive.Disabled;
            SrcLive.putLive(Dst);
            Dst.Disabled = SrcLive.Disabled;
            Dst.CompatibilityShown = false;
        }
        // Runs after each branch has settled the disabled states and pages, so both sides are
        // brought into line with their final values.
        ApplyDisable(Src);
        ApplyDisable(Dst);
        SetProjectChanged();
        UpdateCompareButton();
    } catch (const std::exception &E) {
        ReportError(QStringLiteral("Error in Edit PM Swap: ") + com::exceptionMessage(E), 0);
    }
}

} // namespace tamzo::projects
