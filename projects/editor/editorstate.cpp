/*
 * Turns changes to one EditorSide into matching captions, login data and enabling flags, working
 * purely on the object the caller passes in. ResetSide starts from the defaults and then runs the
 * page, authentication and disable steps in turn. Both the authentication and the disable step end
 * in EnablingFor, which recomputes the flags from Disabled, SqlAuthentication and Password, so
 * code that sets one of these directly must run one of these steps afterwards.
 */
#include "editorstate.h"

#include <QRegularExpression>

namespace tamzo::projects {

const QString DbLoadingList = QStringLiteral("Loading list...");
const QString DbLoadingDatabases = QStringLiteral("Loading Databases...");
const QString DbConnectionFailed = QStringLiteral("Connection Failed");
const QString DbNoServerSelected = QStringLiteral("No Server Selected");
const QString DbNoUserSpecified = QStringLiteral("No User Specified");

// These lengths matter beyond display: SideServer and SideDatabase cut the same prefixes off by
// character count.
const QString SnapServerEmpty = QStringLiteral("  Server:");
const QString SnapDatabaseEmpty = QStringLiteral(" Database:");
const QString SnapCreatedEmpty = QStringLiteral(" Created:");

void ResetSide(EditorSide &Side, int Number)
{
    Side = EditorSide();
    ShowPage(Side, Number, EditorPage::Live);
    ApplyAuthentication(Side, AuthSender::None);
    ApplyDisable(Side);
}

void ShowPage(EditorSide &Side, int Number, EditorPage Page)
{
    const QString name = Number == 1 ? QStringLiteral("Source") : QStringLiteral("Target");
    Side.Page = Page;
    if (Page == EditorPage::Snapshot) {
        Side.SnapshotCaption = name + QStringLiteral(" Snapshot");
        Side.LiveCaption = QStringLiteral("Connection");
    } else {
        Side.SnapshotCaption = QStringLiteral("Snapshot");
        Side.LiveCaption = name + QStringLiteral(" Connection");
    }
}

void EnablingFor(EditorSide &Side)
{
    Side.ControlsEnabled = !Side.Disabled;
    const bool login = !Side.Disabled && Side.SqlAuthentication;
    Side.UserEnabled = login;
    Side.PasswordEnabled = login;
    Side.SavePasswordEnabled = login && !Side.Password.isEmpty();
}

void ApplyAuthentication(EditorSide &Side, AuthSender Sender)
{
    switch (Sender) {
    case AuthSender::SqlRadio:
        Side.SqlAuthentication = true;
        break;
    case AuthSender::WindowsRadio:
        Side.SqlAuthentication = false;
        Side.User.clear();
        Side.Password.clear();
        Side.SavePassword = false;
        // The kept stored form goes with the login it belongs to.
        Side.UnreadStoredPassword.clear();
        break;
    case AuthSender::None:
        break;
    }
    EnablingFor(Side);
}

void ApplyDisable(EditorSide &Side)
{
    EnablingFor(Side);
}

QString PlainLabelText(const QString &Html)
{
    // Static, so the expression is built once and shared by later calls.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString plain = Html;
    plain.remove(tag);
    return plain;
}

} // namespace tamzo::projects
