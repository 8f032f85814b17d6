#pragma once
// The error report to the product's web service: the shell core's
// ErrorReport hook.
//
// A report leaves the machine only when the user sends it from the problem
// window (a request not marked Silent). The error policy's own reports
// (marked Silent) carry SQL texts and server names nobody has seen; they
// are counted and go nowhere. Nothing is sent either while StopErrSend is
// set ("NoErrReports", a report being posted, an earlier report that
// failed with an error) or when the installation names no report host or
// token ("Website" or "UpdateHost", "ReportToken").
//
// A report is posted over HTTPS to the report host on its port, always
// (path "systemerror.php" on port 443, else "/client/systemerror.php"
// through the "HTTPProxy" option, its "HTTPPort" as the proxy's port when
// the proxy names none); agent "SQLTamzo"; the items in order:
//
//   "secureinfo" the report token       "DESCRIPT" the message
//   "action"     "doerror"              "EMAIL"    what the user typed
//   "SYSTEMNAME" DisplayAppVersion      "DATA"     the local address
//   "PRODTYPE"   "SQLTAMZO"             "SYSCODE"  "12"
//   "TITLE"      RelVersion             "COMMENT"  the user's comment
//                                       "STACK"    the loaded libraries
//
// Connection-string passwords and PASSWORD clauses in the message and the
// comment are masked ("***") before anything is posted. A failed report
// changes nothing: the host and port stay as they are.
//
// Threading: StartErrorReport is called on the main thread; it copies what
// the report sends there and posts it on a worker thread of its own (one
// at a time; a request made meanwhile is dropped). The worker touches no
// object of the main thread: its outcome comes back as a queued call to
// this object, which the main thread's event loop delivers; on success
// the reply is kept in ReturnErrMessage and its notice shown. Destroying
// the reporter (or WaitForSend) waits for a running post, which its
// time-outs bound.

#include "shellhooks.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace tamzo {

class ShellCore;
class WebPost;

// What one report sends, copied on the main thread.
struct ErrorReportValues
{
    QString Host;
    int Port = 443;
    QString CaFile;    // the trusted authorities ("" the system's)
    QString Proxy;     // "HTTPProxy" (ports other than 443)
    int ProxyPort = 0; // "HTTPPort"
    QString Token;
    QString SystemName, Title, Message, Email, Address, Comment, Stack;
};

// The post of one report, ready to execute.
WebPost errorReportPost(const ErrorReportValues &Report);

// The message with every password masked (see above).
QString maskReportSecrets(const QString &Text);

// The notices of a reply: the text after "Help:", cut before "</body>"
// when present ("" when the reply holds no "Help:"); whether it holds
// "Old:"; the old-version text for a web site.
QString replyHelpNotice(const QString &Reply);
bool replySaysOld(const QString &Reply);
QString oldVersionNotice(const QString &WebSite);

class ErrorReporter final : public QObject, public ErrorReport
{
public:
    explicit ErrorReporter(ShellCore &Core, QObject *Parent = nullptr);
    // Waits for a running post.
    ~ErrorReporter() override;
    ErrorReporter(const ErrorReporter &) = delete;
    ErrorReporter &operator=(const ErrorReporter &) = delete;

    void StartErrorReport(const ErrorReportRequest &Request) override;

    // The silent reports handed over (none of them posted).
    int SilentReports() const { return m_silent; }
    // A post runs now.
    bool Sending() const { return m_running; }
    // Waits until a running post has ended (the main window's close).
    void WaitForSend();
    // Whether a report could be sent at all: a report host and token are
    // set and StopErrSend is clear.
    bool CanSend() const;

    // The notice of the last report's reply (ReturnErrMessage): the help
    // text, then the old-version text, each after a warning beep, shown as
    // plain text. A failure is reported as "Error in ErrResultMsg: " + the
    // message (code 0).
    void ErrResultMsg();

private:
    struct Outcome
    {
        bool Sent = false;   // the whole reply was read
        bool Raised = false; // building or posting raised an error
        QString Reply;
    };
    static Outcome post(const ErrorReportValues &Report);
    void finished(const Outcome &Result);

    ShellCore &m_core;
    std::thread m_thread; // tdSendError
    std::atomic<bool> m_running{false};
    int m_silent = 0;
};

} // namespace tamzo
