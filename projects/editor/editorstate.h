#pragma once
// What the project editor's controls hold, as plain data: one EditorSide
// per connection (source and target) and the "Project Active" label. The
// editor window binds its widgets to these values; the editor's logic
// (projecteditor.h) reads and writes them, so loading, saving and the
// window's handlers work on the same state and share one set of enabling
// rules (ApplyAuthentication, ApplyDisable).
//
// Threading: main thread only.

#include <QString>

namespace tamzo::projects {

// The texts the database field shows instead of a database name.
extern const QString DbLoadingList;      // "Loading list..."
extern const QString DbLoadingDatabases; // "Loading Databases..."
extern const QString DbConnectionFailed; // "Connection Failed"
extern const QString DbNoServerSelected; // "No Server Selected"
extern const QString DbNoUserSpecified;  // "No User Specified"

// The snapshot detail labels without a snapshot.
extern const QString SnapServerEmpty;   // "  Server:"
extern const QString SnapDatabaseEmpty; // " Database:"
extern const QString SnapCreatedEmpty;  // " Created:"

// The page of a side that is shown.
enum class EditorPage { Live, Snapshot };

// Who applied the authentication of a side: the load (no sender), or the
// user clicking one of the two radios.
enum class AuthSender { None, WindowsRadio, SqlRadio };

struct EditorSide
{
    EditorPage Page = EditorPage::Live;
    // The captions of the live and the snapshot page (set by ShowPage;
    // empty: the designed ones).
    QString LiveCaption, SnapshotCaption;

    int ServerKindIndex = 0; // the server-kind list (0 "MS SQL Server" ... 3 "MS SQL Server 2008")
    QString Server;          // "server" or "server,port", as typed
    bool SqlAuthentication = false; // false: Windows authentication
    QString User, Password;
    bool UserEnabled = false, PasswordEnabled = false;
    bool SavePassword = false, SavePasswordEnabled = false; // "Save Password"
    // The stored form of a saved password that could not be read on this
    // machine (another installation's key): written back unchanged until
    // the user types a password. Empty otherwise.
    QString UnreadStoredPassword;
    QString Database; // a database name or one of the placeholders above

    QString Snapshot; // the snapshot file name
    QString SnapServerLabel = SnapServerEmpty, SnapDatabaseLabel = SnapDatabaseEmpty,
            SnapCreatedLabel = SnapCreatedEmpty; // HTML labels

    bool Disabled = false;       // "Disable Connection"
    bool ControlsEnabled = true; // the side's controls (off while disabled)
    bool CompatibilityShown = false; // "Compatibility Mode Detected"

    QString Port;           // the hidden port field (text)
    int AuthModeIndex = -1; // the hidden auth-mode list ("Normal", "SYSOPER", "SYSDBA"); -1 none
};

struct EditorState
{
    EditorSide Source, Target;
    bool ModeShown = false; // "Project Active"

    // Side 1 is the source, any other the target.
    EditorSide &side(int Side) { return Side == 1 ? Source : Target; }
    const EditorSide &side(int Side) const { return Side == 1 ? Source : Target; }
};

// The side as a new project shows it: live page, server kind 0, nothing
// typed, Windows authentication applied, empty labels, enabled, no
// compatibility label. Side 1 is the source.
void ResetSide(EditorSide &Side, int Number);

// Shows a page of side Number (1 the source) with its captions: the
// snapshot page as "Source Snapshot" beside "Connection", the live page as
// "Source Connection" beside "Snapshot" ("Target" for side 2).
void ShowPage(EditorSide &Side, int Number, EditorPage Page);

// The authentication of a side. The SQL Server radio (as sender) selects
// SQL Server authentication; the Windows radio selects Windows
// authentication and clears user, password and "Save Password". Without a
// sender (the load) the selected authentication stays and nothing is
// cleared. Then the enabling follows (EnablingFor).
void ApplyAuthentication(EditorSide &Side, AuthSender Sender);
// "Disable Connection" applied: the enabling follows (EnablingFor).
void ApplyDisable(EditorSide &Side);
// The enabling rules: a disabled side has every control off; otherwise
// user and password are on with SQL Server authentication, and "Save
// Password" when in addition the password is not empty.
void EnablingFor(EditorSide &Side);

// The plain text of an HTML label (the markup removed).
QString PlainLabelText(const QString &Html);

} // namespace tamzo::projects
