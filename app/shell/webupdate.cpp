/*
 * Runs one update check from start to finish: it tells the main window, tests whether checking is
 * allowed and set up, posts one request and reads the reply by its first two characters. The free
 * functions supply request values and the path of the update program. A reply that reports an
 * update and a failed post both lead to the same offer, which may start that program and close the
 * main window. Silent keeps the steps and the result but drops the message boxes and the offer.
 */
#include "webupdate.h"

#include "shellcore.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "web/webpost.h"
#include "web/webservicesettings.h"

#include "com/errors.h"
#include "registry/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tamzo {

namespace {

const QString updateCaption = QStringLiteral("SQL Tamzo Update");

// A message of the check: caption, instruction, content and icon as given,
// one OK button. The texts are shown as they stand: a reply of the service
// is never read as message markup.
void showUpdateMessage(const QString &Title, const QString &Instruction, const QString &Content, TaskDialogIcon Icon)
{
    DialogRequest request;
    request.Question = DialogQuestion::MessageDialog;
    request.Title = Title;
    request.Instruction = Instruction;
    request.Content = Content;
    request.Icon = Icon;
    request.CommonButtons = {IdOK};
    DialogService::instance().Ask(request);
}

} // namespace

// A relative ProgramFile is resolved against the current directory first; "/opt/app/tool" gives
// "/opt/app/sqltamzo-update". Whether that file exists is not tested here and shows when
// ErrorAndRun tries to start it.
QString updateProgramFile(const QString &ProgramFile)
{
    return QDir(QFileInfo(ProgramFile).absolutePath()).filePath(QStringLiteral("sqltamzo-update"));
}

QString updateLastCheckText(const QString &ProgramFile)
{
    if (const std::optional<QDate> last = readLastCheck())
        return last->toString(QStringLiteral("yyyy-MM-dd"));
    // Without a recorded check the file's modification date is used, in local time and without the
    // time of day. A missing file gives an empty text, and the item is still posted.
    const QFileInfo program(ProgramFile);
    if (!program.exists())
        return {};
    return program.lastModified().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString updateProductType()
{
    platform::Registry reg;
    // Both keys are read before a choice is made because the two together have their own answer,
    // which testing one alone first would hide. Neither key gives the same answer as the first key
    // alone.
    const bool sqlEdition = reg.keyExists(QStringLiteral("\\Software\\SQL Tamzo V4"));
    const bool oracleEdition = reg.keyExists(QStringLiteral("\\Software\\SQL Tamzo Oracle"));
    if (sqlEdition && oracleEdition)
        return QStringLiteral("BOTHKX");
    if (oracleEdition)
        return QStringLiteral("DEDADOZEDAZ");
    return QStringLiteral("SQLTAMZO");
}

// RunUpdateFile is built from the Core parameter because m_core is declared after it: members are
// initialized in declaration order, so m_core is not yet bound at that point.
WebUpdate::WebUpdate(ShellCore &Core, IEvents *Events, IOptions *Options)
    : Events(Events),
      Options(Options),
      RunUpdateFile(updateProgramFile(Core.ProgramFile.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                 : Core.ProgramFile)),
      m_core(Core)
{
}

WebUpdate::~WebUpdate() = default;

// True means that the reply began with "OK", whatever the user then answered to the offer. A
// block, no service, a failed post, another reply and an exception all give false, so the result
// alone does not tell them apart.
bool WebUpdate::CheckForUpdates(bool Silent)
{
    try {
        // The main window learns that a check has started, as it starts.
        if (m_core.Windows)
            m_core.Windows->PostUpdateCheckStarted();
        if (m_core.StopUpdateCheck) {
            if (!Silent)
                showUpdateMessage(QStringLiteral("SQL Tamzo"), QStringLiteral("Web Update Blocked"),
                                  QStringLiteral("Your administrator has disabled this feature."),
                                  TaskDialogIcon::Information);
            return false;
        }
        const WebServiceSettings &service = m_core.WebService;
        if (!service.UpdateConfigured()) {
            if (!Silent)
                showUpdateMessage(QStringLiteral("SQL Tamzo"), QStringLiteral("Web Update Blocked"),
                                  QStringLiteral("No update service is configured for this installation."),
                                  TaskDialogIcon::Information);
            return false;
        }

        WebPost post;
        post.Server = service.UpdateHost;
        post.Port = service.UpdatePort;
        post.CaFile = service.CaFile;
        post.Action = QStringLiteral("checkforupdates.php");
        post.Agent = QStringLiteral("SQL Tamzo");
        post.AddItem(QStringLiteral("secureinfo"), service.UpdateToken);
        post.AddItem(QStringLiteral("action"), QStringLiteral("anyupdates"));
        post.AddItem(QStringLiteral("LastCheck"), updateLastCheckText(m_core.ProgramFile.isEmpty()
                                                                          ? QCoreApplication::applicationFilePath()
                                                                          : m_core.ProgramFile));
        post.AddItem(QStringLiteral("producttype"), updateProductType());
        if (!Silent) {
            post.OnError = [](const QString &ErrorStr, int ErrorCode) {
                showUpdateMessage(updateCaption, QString(), ErrorStr + QLatin1Char(' ') + QString::number(ErrorCode),
                                  TaskDialogIcon::Error);
            };
        }

        if (!post.Execute()) {
            if (!Silent)
                ErrorAndRun(QStringLiteral("There was a problem reading from the web site."), post.ErrorStr, true);
            return false;
        }
        const QString reply = post.PostResult;
        // The test is case-sensitive, and both branches cut the two-character prefix: "OKVersion
        // 7" offers "Version 7". A reply of two characters or fewer leaves an empty text.
        if (reply.startsWith(QLatin1String("OK"))) {
            if (!Silent)
                ErrorAndRun(reply.mid(2), QString(), false);
            return true;
        }
        if (!Silent)
            showUpdateMessage(QStringLiteral("SQL Tamzo"), QStringLiteral("Web Check Result"), reply.mid(2),
                              TaskDialogIcon::Information);
        return false;
    } catch (...) {
        // Silent does not hold this report back; it goes to the caller's events either way.
        StoreErrorDetails(Events.get(), QStringLiteral("Error in CheckForUpdates: ") + com::currentExceptionMessage(), 0);
        return false;
    }
}

void WebUpdate::ErrorAndRun(const QString &Msg, const QString &EMsg, bool ItsErr)
{
    DialogRequest request;
    request.Question = DialogQuestion::MessageDialog;
    request.Title = ItsErr ? QStringLiteral("Web Update Error") : QStringLiteral("Web Update");
    request.Instruction = request.Title;
    request.Content = Msg + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("SQL Tamzo now includes a separate Update Application, would you like to run "
                                     "that now?") +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("If you accept SQL Tamzo will be closed.");
    request.Details = EMsg;
    if (!EMsg.isEmpty()) {
        request.CollapsedText = QStringLiteral("More");
        request.ExpandedText = QStringLiteral("Less");
    }
    request.Icon = ItsErr ? TaskDialogIcon::Error : TaskDialogIcon::Question;
    request.CustomButtons = {QStringLiteral("Continue")};
    request.CommonButtons = {IdCancel};
    request.SafeButton = IdCancel;
    // "Continue" is the first custom button, so its answer is IdFirstCustom; any other answer
    // leaves the program running as it was.
    if (DialogService::instance().Ask(request).Button != IdFirstCustom)
        return;

    // A StartProgram set on the core replaces the process start. Otherwise the start is detached,
    // so that the update program outlives this one when the window closes.
    const bool started = m_core.StartProgram ? m_core.StartProgram(RunUpdateFile)
                                             : QProcess::startDetached(RunUpdateFile, {});
    if (!started) {
        // Closing now would leave the user with neither program.
        showUpdateMessage(request.Title, QStringLiteral("The update program could not be started."), RunUpdateFile,
                          TaskDialogIcon::Error);
        return;
    }
    // Closing comes last, after the start is known to have worked. Without Windows the update
    // program runs and no window is closed.
    if (m_core.Windows)
        m_core.Windows->CloseMainWindow();
}

bool ShellCore::CheckForUpdates(IEvents *Events, IOptions *Options, bool Silent)
{
    WebUpdate holder(*this, Events, Options);
    return holder.CheckForUpdates(Silent);
}

} // namespace tamzo
