#pragma once
// The unattended run of a loaded project: structure comparison, data
// comparison and reports through the caller's handlers, then the
// notification e-mails and the success or error sound.
//
// The comparisons and reports are the main program's work; the runner
// passes the project's records to the handlers in a fixed order and keeps
// one outcome flag for the whole run. A failure, once reported by any
// handler, stays: a later handler cannot turn the run back into a success.
//
// Runs on the caller's thread; handlers are called synchronously, and SMTP
// traffic and the sound block until they end.

#include "project/projectrecords.h"
#include "project/smtpmail.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace tamzo {

class TXMLComponent;
class TXMLExec;

// Raised (and caught by the run itself) when there is no project.
class EXMLCompError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Handlers. Success is the run's outcome so far; a handler may change it.
using TCompareStructureEvent = std::function<void(TXMLExec *Sender, const TStructureComparison *StructureComparison,
                                                  const TConnectionItem *ConA, const TConnectionItem *ConB,
                                                  bool &Success)>;
using TCompareDataEvent = std::function<void(TXMLExec *Sender, const TData *Data, const TConnectionItem *ConA,
                                             const TConnectionItem *ConB, bool &Success)>;
using TGenerateReportEvent = std::function<void(TXMLExec *Sender, const TReport *Report, bool &Success)>;
// Subject and Body come in as the e-mail item's texts; the four flags come
// in false and describe the run: changes found, script written, script
// executed, errors occurred.
using TSetupEmailEvent = std::function<void(TXMLExec *Sender, QString &Subject, QString &Body, bool &Changes,
                                            bool &Script, bool &Execute, bool &Errors)>;
using TErrorEvent = std::function<void(TXMLExec *Sender, const QString &ErrorMsg)>;
// Called once the comparisons and reports have run, before the e-mails:
// Success is the run's outcome so far.
using TStepsEndedEvent = std::function<void(TXMLExec *Sender, bool Success)>;

// How a sound is played (a file name); blocks until it has ended.
using TSoundPlayer = std::function<void(const QString &Sound)>;
// How one e-mail is sent; the default is SendSmtpMail.
using TMailSender = std::function<SmtpResult(const TSmtpSettings &, const TMailMessage &, QString &Error)>;

class TXMLExec
{
public:
    TXMLExec();

    TCompareStructureEvent OnCompareStructure;
    TCompareDataEvent OnCompareData;
    TGenerateReportEvent OnGenerateReport;
    TSetupEmailEvent OnSetupEmail;
    TErrorEvent OnError;
    TStepsEndedEvent OnStepsEnded;
    // The loaded project; not owned, replaced by the caller for each run.
    TXMLComponent *XMLComp = nullptr;
    // The caller's default project folder; kept for the caller.
    QString DefaultPath;
    // The run log: entries separated by CR LF.
    QString LogMsg;

    // Plays the run's closing sound; defaults to PlayProjectSound.
    TSoundPlayer PlaySound;
    // Sends the notification e-mails; defaults to SendSmtpMail.
    TMailSender SendMail;

    // Runs the project of XMLComp; answers the run's outcome.
    bool ProcessXML();
    // Hands a message to OnError, or drops it when there is none.
    void DoError(const QString &ErrMsg);
    // Appends an entry to LogMsg.
    void SetLog(const QString &Str);

private:
    void processEmail(const TEmail &Email, int Number, int &Step);
};

// Plays a sound file to its end with a player program found on the PATH
// (paplay, pw-play or aplay), started with the file as its argument.
// Does nothing when the file does not exist or no player is installed.
void PlayProjectSound(const QString &Sound);

} // namespace tamzo
