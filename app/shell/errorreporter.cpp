/*
 * Posts a user's error report on a worker thread and shows the notices in the reply.
 * StartErrorReport runs on the main thread: it copies the settings, masks passwords in the message
 * and comment, and starts the worker. The outcome comes back to finished as a queued call, which
 * joins the thread, stores a successful reply in the core and lets ErrResultMsg show it. The
 * core's StopErrSend is set before the worker starts and cleared by finished unless an error was
 * raised, so two reports cannot overlap.
 */
#include "errorreporter.h"

#include "shellcore.h"

#include "dialogservice.h"
#include "environment.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "web/webpost.h"

#include "com/errors.h"
#include "dataaccess/connectionstring.h"

#include <QMetaObject>
#include <QRegularExpression>

namespace tamzo {

namespace {

// Where a connection-string password starts: the key at a word's start.
const QRegularExpression &passwordKey()
{
    // The lookbehind refuses a key that continues a word: "MyPWD=x" does not match, ";pwd = x"
    // does.
    static const QRegularExpression key(QStringLiteral(R"((?<![\w])(?:PWD|Password)\s*=)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return key;
}

// A quoted value after the key: a PASSWORD clause of a statement, which
// the statement mask has dealt with.
bool quotedValueAt(const QString &Line, qsizetype At)
{
    // At is just past the "=". Blanks and one N prefix are stepped over, so " N'abc'" answers true
    // and "abc" false.
    while (At < Line.size() && Line[At] == u' ')
        ++At;
    if (At < Line.size() && (Line[At] == u'N' || Line[At] == u'n'))
        ++At;
    return At < Line.size() && Line[At] == u'\'';
}

// One line of a message: each password key masked by the data access
// layer's mask from that key on (so that a key after free text counts),
// the last first so that positions stay put.
QString maskLine(const QString &Line)
{
    // Positions refer to the unmasked Line, which is why the masking below has to run backwards.
    QList<qsizetype> starts;
    auto it = passwordKey().globalMatch(Line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!quotedValueAt(Line, match.capturedEnd()))
            starts << match.capturedStart();
    }
    QString masked = Line;
    // For "PWD=a;PWD=bcd" the starts are 0 and 6. Masking from 6 first may change the length of
    // the tail, but 0 still points at the first key.
    for (auto at = starts.crbegin(); at != starts.crend(); ++at)
        masked = masked.left(*at) + data::maskPassword(masked.mid(*at));
    return masked;
}

} // namespace

QString maskReportSecrets(const QString &Text)
{
    // Must run before the lines are masked, because maskLine passes over quoted values and leaves
    // them to this step.
    const QString statements = data::maskStatementPasswords(Text);
    // Line by line: a connection string's value ends at its line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QString masked;
    qsizetype from = 0;
    // "\r\n" stands first in the pattern, so a Windows line end counts as one break. Each break is
    // copied back as found, which keeps the text's layout.
    auto it = lineBreak.globalMatch(statements);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        masked += maskLine(statements.mid(from, match.capturedStart() - from)) + match.captured();
        from = match.capturedEnd();
    }
    // The text after the last break, or the whole text when it has no break.
    masked += maskLine(statements.mid(from));
    return masked;
}

QString replyHelpNotice(const QString &Reply)
{
    const qsizetype help = Reply.indexOf(QLatin1String("Help:"));
    if (help < 0)
        return {};
    // 5 is the length of "Help:". "Help:Call us</body>" gives "Call us"; a "</body>" before the
    // marker is not considered.
    QString text = Reply.mid(help + 5);
    const qsizetype end = text.indexOf(QLatin1String("</body>"));
    if (end >= 0)
        text.truncate(end);
    return text;
}

bool replySaysOld(const QString &Reply)
{
    return Reply.contains(QLatin1String("Old:"));
}

QString oldVersionNotice(const QString &WebSite)
{
    return QStringLiteral("This version of SQL Tamzo is no longer supported. Please visit ") + WebSite +
           QStringLiteral(" to download an updated version");
}

ErrorReporter::ErrorReporter(ShellCore &Core, QObject *Parent)
    : QObject(Parent),
      m_core(Core)
{
}

ErrorReporter::~ErrorReporter()
{
    // Destroying a joinable std::thread ends the program, and the worker still uses this object
    // until it returns.
    WaitForSend();
}

void ErrorReporter::WaitForSend()
{
    // Joining makes the thread non-joinable, so repeated calls do nothing. The wait does not run
    // finished; that still needs the event loop.
    if (m_thread.joinable())
        m_thread.join();
}

bool ErrorReporter::CanSend() const
{
    return !m_core.StopErrSend && !m_core.SendErrorLocation.isEmpty() && !m_core.WebService.ReportToken.isEmpty();
}

void ErrorReporter::StartErrorReport(const ErrorReportRequest &Request)
{
    if (Request.Silent) {
        ++m_silent; // kept on this machine
        return;
    }
    // The worker clears m_running before finished may have run, but StopErrSend is still set then,
    // so CanSend refuses until the outcome has been handled.
    if (m_running || !CanSend())
        return;

    ErrorReportValues report;
    report.Host = m_core.SendErrorLocation;
    report.Port = m_core.SendErrorPort;
    report.CaFile = m_core.WebService.CaFile;
    report.Token = m_core.WebService.ReportToken;
    if (report.Port != 443 && m_core.GlobalOptions) {
        try {
            report.Proxy = m_core.GlobalOptions->GetColumnValue(QStringLiteral("HTTPProxy"));
            report.ProxyPort = m_core.GlobalOptions->GetColumnIntValue(QStringLiteral("HTTPPort"));
        } catch (...) {
            // No proxy then.
        }
    }
    report.SystemName = DisplayAppVersion;
    report.Title = RelVersion;
    // Masked here, before the values are handed over, so the worker gets only the masked message.
    report.Message = maskReportSecrets(Request.ErrorMsg);
    report.Email = Request.Email;
    report.Address = m_core.IP;
    report.Comment = maskReportSecrets(Request.Comment);
    report.Stack = BPLList();

    WaitForSend(); // a finished post's thread
    m_core.StopErrSend = true;
    m_running = true;
    // The report is captured by value because the worker outlives this call. The queued call makes
    // finished run on this object's thread, not on the worker.
    m_thread = std::thread([this, report] {
        const Outcome result = post(report);
        QMetaObject::invokeMethod(this, [this, result] { finished(result); }, Qt::QueuedConnection);
        m_running = false;
    });
}

WebPost errorReportPost(const ErrorReportValues &Report)
{
    WebPost web;
    web.Server = Report.Host;
    web.Port = Report.Port;
    web.CaFile = Report.CaFile;
    // These limits also bound how long WaitForSend can hold up the main thread.
    web.ConnectTimeout = 15;
    web.Timeout = 60;
    // TLS on every port; the path and the proxy as the port says.
    if (Report.Port == 443) {
        web.Action = QStringLiteral("systemerror.php");
    } else {
        web.Action = QStringLiteral("/client/systemerror.php");
        web.Proxy = Report.Proxy;
        web.ProxyPort = Report.ProxyPort;
    }
    web.Agent = QStringLiteral("SQLTamzo");
    web.AddItem(QStringLiteral("secureinfo"), Report.Token);
    web.AddItem(QStringLiteral("action"), QStringLiteral("doerror"));
    web.AddItem(QStringLiteral("SYSTEMNAME"), Report.SystemName);
    web.AddItem(QStringLiteral("PRODTYPE"), QStringLiteral("SQLTAMZO"));
    web.AddItem(QStringLiteral("TITLE"), Report.Title);
    web.AddItem(QStringLiteral("DESCRIPT"), Report.Message);
    web.AddItem(QStringLiteral("EMAIL"), Report.Email);
    web.AddItem(QStringLiteral("DATA"), Report.Address);
    web.AddItem(QStringLiteral("SYSCODE"), QStringLiteral("12"));
    web.AddItem(QStringLiteral("COMMENT"), Report.Comment);
    web.AddItem(QStringLiteral("STACK"), Report.Stack);
    return web;
}

// Runs on the worker and uses only its argument. It catches everything, since an exception leaving
// a thread function would end the program. A result with neither flag set means Execute returned
// false.
ErrorReporter::Outcome ErrorReporter::post(const ErrorReportValues &Report)
{
    Outcome result;
    try {
        WebPost web = errorReportPost(Report);
        result.Sent = web.Execute();
        if (result.Sent)
            result.Reply = web.PostResult;
    } catch (...) {
        result.Raised = true;
    }
    return result;
}

void ErrorReporter::finished(const Outcome &Result)
{
    // The worker may still be about to clear m_running; after the join it is surely false and the
    // next report can start.
    WaitForSend();
    // After an error in building or posting no further report is sent in
    // this run.
    if (!Result.Raised)
        m_core.StopErrSend = false;
    if (Result.Sent) {
        m_core.ReturnErrMessage = Result.Reply;
        ErrResultMsg();
    }
}

void ErrorReporter::ErrResultMsg()
{
    try {
        const auto notice = [this](const QString &Text) {
            if (m_core.Windows)
                m_core.Windows->WarningBeep();
            DialogRequest request;
            request.Question = DialogQuestion::MessageDialog;
            request.Title = QStringLiteral("SQL Tamzo");
            request.Content = Text; // plain text: the reply's markup is shown as written
            request.Icon = TaskDialogIcon::Information;
            request.CommonButtons = {IdOK};
            DialogService::instance().Ask(request);
        };
        // A copy, so both tests read the same reply. A reply with "Help:" and "Old:" shows two
        // notices, one after the other.
        const QString reply = m_core.ReturnErrMessage;
        if (reply.contains(QLatin1String("Help:")))
            notice(replyHelpNotice(reply));
        if (replySaysOld(reply))
            notice(oldVersionNotice(m_core.WebSiteHost));
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in ErrResultMsg: ") + com::currentExceptionMessage(), 0);
    }
}

} // namespace tamzo
