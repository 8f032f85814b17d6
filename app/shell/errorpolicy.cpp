/*
 * Turns one error, given as text, code and phrase lists, into an ordered list of actions for a
 * caller to carry out; nothing here shows a dialog, sends a report or closes a window. decideError
 * is the way in: an unattended run gets a single block for the error file, while an interactive
 * one passes through the connection check, which falls back to the global check, and then the
 * choice made by code. The helpers append to the same list, so the order of their calls is the
 * order of the actions. No state is kept between calls.
 */
#include "errorpolicy.h"

namespace tamzo {

// The phrases must be lower case, because the checks search a lower-cased copy of the message for
// them as they stand. An empty phrase would match every message.
ErrorPhraseLists defaultErrorPhraseLists()
{
    ErrorPhraseLists lists;
    // Order matters: the first phrase found picks the dialog. With ".cpp:" last, a text holding
    // both "timeout expired" and ".cpp:" is told as a lost connection, not as an internal server
    // error.
    lists.ConnectErrorTextList = {
        QStringLiteral("communication link"),
        QStringLiteral("communication failure"),
        QStringLiteral("connection failure"),
        QStringLiteral("general network error"),
        QStringLiteral("timeout error"),
        QStringLiteral("open a connection"),
        QStringLiteral("connectionopen"),
        QStringLiteral("cannot open database"),
        QStringLiteral("timeout expired"),
        QStringLiteral("opening server connection"),
        QStringLiteral("connecting to database"),
        QStringLiteral("timeout period"),
        QStringLiteral("network name is no longer"),
        QStringLiteral("detected a logical consistency-based i/o error"),
        QStringLiteral("tcp provider"),
        QStringLiteral(".cpp:"),
    };
    lists.ConnectGlobalTextList = {QStringLiteral("catastrophic failure"), QStringLiteral("class not registered")};
    lists.ConnectGlobalDieList = {QStringLiteral("not enough storage is available")};
    return lists;
}

namespace {

// Codes whose dialogs also send a silent report: 0 and above, and below -9.
bool reportedCode(int Code)
{
    // Codes -1 to -9 give a dialog without a report: -5 is not reported, while -15 and 0 are.
    return Code >= 0 || Code < -9;
}

// The text of a silent report of the dialogs: the markup's "##" and "|"
// become two spaces each.
QString reportText(QString Text)
{
    Text.replace(QStringLiteral("##"), QStringLiteral("  "));
    Text.replace(QLatin1Char('|'), QStringLiteral("  "));
    return Text;
}

// A literal two-character "\n" of a message marks a line break.
QString withLineBreaks(QString Text)
{
    // Searches for a backslash followed by the letter n, not for a real line feed, so breaks
    // already in the text stay as they are.
    return Text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

ErrorAction silentReport(const QString &Text, const QString &Marker)
{
    return {ErrorAction::SilentReport, QString(), Text, Marker, {}};
}

ErrorAction warningDialog(const QString &Title, const QString &Instruction, const QString &Content,
                          const QString &Details)
{
    DialogRequest request;
    request.Title = Title;
    request.Instruction = Instruction;
    request.Content = Content;
    request.Details = Details;
    // The expander captions are set only when there are details to unfold; the fatal dialog passes
    // none and puts the error text into its content instead.
    if (!Details.isEmpty()) {
        request.CollapsedText = QStringLiteral("More");
        request.ExpandedText = QStringLiteral("Hide");
    }
    request.Icon = TaskDialogIcon::Warning;
    request.CommonButtons = {IdOK};
    return {ErrorAction::Dialog, QString(), QString(), QString(), request};
}

bool containsAny(const QString &Lower, const QStringList &Phrases)
{
    for (const QString &phrase : Phrases)
        if (Lower.contains(phrase))
            return true;
    return false;
}

// A broken installation or a system that cannot go on: its dialogs and
// report; true when the text names either.
bool checkGlobalError(const ErrorPolicyInput &In, const QString &Text, QList<ErrorAction> &Actions)
{
    const QString lower = Text.toLower();
    // Mentioning an access violation is not enough by itself: the text must begin with the quoted
    // sentence or also name compareoptions.dll. Like the list phrases, these literals have to be
    // lower case.
    const bool installation =
        containsAny(lower, In.Lists.ConnectGlobalTextList) ||
        lower.startsWith(QStringLiteral("the problem discovered was access violation at address")) ||
        (lower.contains(QStringLiteral("access violation")) && lower.contains(QStringLiteral("compareoptions.dll"))) ||
        lower.contains(QStringLiteral("error in showstartup pm"));
    // Tested independently of the installation case, so one text can match both and then gets both
    // dialogs, the installation one first.
    const bool fatal = containsAny(lower, In.Lists.ConnectGlobalDieList);
    if (installation)
        Actions << warningDialog(
            QStringLiteral("Installation Problem"),
            QStringLiteral("It appears that one of the required DLL files is corrupt or out-of-date."),
            QStringLiteral("Run Check for Updates to ensure you have the latest version. If you do have the latest "
                           "version and this problem persists then please visit ") +
                In.WebSiteHost +
                QStringLiteral(" and download the full installation and re-install.\r\n\r\nYou may receive further "
                               "error messages and SQL Tamzo may be in an unstable state and should not be used."),
            withLineBreaks(Text));
    if (fatal)
        Actions << warningDialog(QStringLiteral("External Problem"),
                                 QStringLiteral("SQL Tamzo can no longer function properly due to an issue with your "
                                                "system, such as low memory or low disk space."),
                                 QStringLiteral("SQL Tamzo will now terminate and you will need to correct your system "
                                                "problem before you can successfully run SQL Tamzo.\r\n\r\n") +
                                     withLineBreaks(Text),
                                 QString());
    // One report covers both cases, even when two dialogs were added.
    if ((installation || fatal) && reportedCode(In.Code))
        Actions << silentReport(reportText(Text), QStringLiteral("Internal Generated Global"));
    // Added last, so that the dialogs and the report stand before the closing of the window in the
    // list.
    if (fatal)
        Actions << ErrorAction{ErrorAction::CloseMainWindow, {}, {}, {}, {}};
    return installation || fatal;
}

// A lost connection or an internal server error: its dialog and report;
// otherwise the global check. True when either recognised the text.
bool checkConnectionError(const ErrorPolicyInput &In, QList<ErrorAction> &Actions)
{
    // A message with "##" carries its own instruction and is left to errorTaskDialog or the
    // problem window. Returning here skips the global check too, so no phrase in such a message
    // can lead to closing the main window.
    if (In.Message.contains(QStringLiteral("##")))
        return false;
    const QString lower = In.Message.toLower();
    QString text = In.Message;
    // This copy, with "<br>" for the breaks, goes to the report and the global check; the two
    // dialogs below start from In.Message and get CR LF instead.
    text.replace(QStringLiteral("\\n"), QStringLiteral("<br>"));
    qsizetype match = -1;
    for (qsizetype i = 0; i < In.Lists.ConnectErrorTextList.size() && match < 0; ++i)
        if (lower.contains(In.Lists.ConnectErrorTextList[i]))
            match = i;
    if (match < 0)
        return checkGlobalError(In, text, Actions);

    // Compares the list entry that matched, not the message, so the server dialog depends on this
    // exact spelling in the list.
    if (In.Lists.ConnectErrorTextList[match] == QLatin1String(".cpp:"))
        Actions << warningDialog(
            QStringLiteral("SQL Server has failed"),
            QStringLiteral("SQL Server has generated an internal error while processing a SQL Tamzo command."),
            QStringLiteral("SQL Tamzo cannot continue the current process due to a SQL Server Error.\r\n\r\nSome "
                           "errors of this type may be corrected if you upgrade SQL Server to the latest service "
                           "pack. You could try re-running SQL Tamzo process to see if the error was temporary. "
                           "Please note some database errors may indicate a critical issue with your server that "
                           "should be attended to quickly."),
            withLineBreaks(In.Message));
    else
        Actions << warningDialog(
            QStringLiteral("SQL Server connection has failed"),
            QStringLiteral("The connection to your server has been lost or your server is no longer responding."),
            QStringLiteral("During processing a connection error has occurred preventing SQL Tamzo from "
                           "communicating with your database. Please ensure you have network connectivity and your "
                           "database server is still available. Try closing the project and re-opening to "
                           "re-establish a connection."),
            withLineBreaks(In.Message));
    if (reportedCode(In.Code))
        Actions << silentReport(reportText(text), QStringLiteral("Internal Generated Connect"));
    return true;
}

// The error task dialog of a markup message.
void errorTaskDialog(const ErrorPolicyInput &In, QList<ErrorAction> &Actions)
{
    // Without a message there is nothing to show, so only a report with the code is added,
    // whatever reportedCode says of that code.
    if (In.Message.isEmpty()) {
        Actions << silentReport(QStringLiteral("No Error Message - ") + QString::number(In.Code),
                                QStringLiteral("Int Gen Hidden"));
        return;
    }
    // Only these two codes show as errors; any other code that gets here is shown as information.
    const bool error = In.Code == -5 || In.Code == -15;
    DialogRequest request;
    request.Title = error ? QStringLiteral("Error") : QStringLiteral("Information");
    request.Icon = error ? TaskDialogIcon::Error : TaskDialogIcon::Information;
    // The breaks are converted before the text is split, so instruction, content and details all
    // have them; the report further down uses the raw message.
    QString text = withLineBreaks(In.Message);
    const qsizetype hashes = text.indexOf(QStringLiteral("##"));
    if (hashes >= 0) {
        request.Instruction = text.left(hashes);
        text.remove(0, hashes + 2);
    } else {
        request.Instruction = QStringLiteral("A problem has occurred");
    }
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        request.Content = text.left(bar);
        request.Details = text.mid(bar + 1);
    } else {
        request.Content = text;
    }
    request.CollapsedText = QStringLiteral("More");
    request.ExpandedText = QStringLiteral("Hide");
    request.CommonButtons = {IdOK};
    // Here the report comes before its dialog in the list, the reverse of the connection and
    // global checks.
    if (reportedCode(In.Code))
        Actions << silentReport(reportText(In.Message), QStringLiteral("Internal Generated"));
    Actions << ErrorAction{ErrorAction::Dialog, {}, {}, {}, request};
}

} // namespace

QList<ErrorAction> decideError(const ErrorPolicyInput &In)
{
    QList<ErrorAction> actions;
    // Returns before any interactive action is added, so an unattended run never gets a dialog
    // from here. A negative code leaves the title empty; 0 and above get the general one.
    if (In.CommandLine) {
        actions << ErrorAction{ErrorAction::CommandLineBlock,
                               In.Code < 0 ? QString()
                                           : QStringLiteral("An unexpected internal system error has occured."),
                               In.Message,
                               {},
                               {}};
        return actions;
    }
    actions << ErrorAction{ErrorAction::RestoreCursor, {}, {}, {}, {}};
    // Does not return: an empty message with code 0 still reaches the problem window, and one with
    // code -5 gets a second report from errorTaskDialog and no dialog.
    if (In.Message.isEmpty())
        actions << silentReport(QStringLiteral("No Error Msg at Link Error Details :") + QString::number(In.Code),
                                QStringLiteral("Hidden"));
    // Stands before the connection check, so this code stays silent even when the text names a
    // lost connection.
    if (In.Code == -200) {
        actions << silentReport(In.Message, QStringLiteral("Hidden"));
        return actions;
    }
    if (checkConnectionError(In, actions))
        return actions;
    // Stands after the connection check, unlike -200: a lost connection or a global problem still
    // gets its dialog, and only other texts stay silent.
    if (In.Code == -150) {
        actions << silentReport(In.Message, QStringLiteral("Hidden"));
        return actions;
    }
    if (In.Code != 0)
        errorTaskDialog(In, actions);
    else
        actions << ErrorAction{ErrorAction::ProblemWindow, {}, In.Message, {}, {}};
    return actions;
}

// Gives the action as text for reading, not for parsing: a dialog's buttons and expander captions
// are left out.
QString describeErrorAction(const ErrorAction &Action)
{
    switch (Action.What) {
    case ErrorAction::CommandLineBlock:
        return QStringLiteral("CommandLine: ") + Action.Title + QStringLiteral(" | ") + Action.Text;
    case ErrorAction::SilentReport:
        return QStringLiteral("Report(") + Action.Marker + QStringLiteral("): ") + Action.Text;
    case ErrorAction::RestoreCursor:
        return QStringLiteral("Cursor");
    case ErrorAction::Dialog: {
        const DialogRequest &s = Action.Request;
        // The icon number is filled in first and the four texts in a single call, which replaces
        // their places in one pass; a "%3" inside a title is therefore not taken for a place to
        // fill.
        return QStringLiteral("Dialog(%1): %2 | %3 | %4 | %5")
            .arg(int(s.Icon))
            .arg(s.Title, s.Instruction, s.Content, s.Details);
    }
    case ErrorAction::ProblemWindow:
        return QStringLiteral("Problem: ") + Action.Text;
    case ErrorAction::CloseMainWindow:
        return QStringLiteral("CloseMainWindow");
    }
    // Reached only by a value outside the cases above; without a default label, compilers can warn
    // when a new kind of action is not handled.
    return QString();
}

} // namespace tamzo
