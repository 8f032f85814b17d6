/*
 * Runs the records of a loaded project through the caller's handlers in a fixed order: structure,
 * data, reports, the end-of-steps notice, e-mails, then the closing sound. ProcessXML keeps the
 * outcome and a step number in local variables; processEmail gets the step by reference, so an
 * exception that reaches ProcessXML is reported with the position it came from. Progress entries
 * go to LogMsg, which each run clears first, and errors go to OnError through DoError. A mail that
 * cannot be sent is reported but does not change the outcome.
 */
#include "xmlexec.h"

#include "project/xmlcomponent.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tamzo {
namespace {

// The name of a listed file without its folder (either separator).
QString nameWithoutFolder(const QString &file)
{
    // A separator that does not occur gives -1, so a bare name has cut -1 and is kept whole from
    // position 0. For "C:\in\a.txt" the results are -1 and 5, and the text from position 6 is
    // "a.txt".
    const qsizetype cut = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return file.mid(cut + 1);
}

const QString SendFailedText = QStringLiteral("Unable to send email. Please check your host, port and login details");

} // namespace

void PlayProjectSound(const QString &Sound)
{
    if (Sound.isEmpty() || !QFileInfo(Sound).isFile())
        return;
    // The order is the order of preference. The first player found is the only one tried: the loop
    // is left after it even when it fails to start.
    for (const char *player : {"paplay", "pw-play", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(player));
        if (program.isEmpty())
            continue;
        QProcess process;
        process.setProgram(program);
        process.setArguments({Sound});
        // The player's error output reaches this program's own error stream, while its normal
        // output is discarded.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start();
        // The wait has no time limit (-1), so long sounds play to their end. Without it the
        // QProcess would be destroyed at the end of this block, which kills a player still
        // running.
        if (process.waitForStarted())
            process.waitForFinished(-1);
        return;
    }
}

TXMLExec::TXMLExec() : PlaySound(PlayProjectSound), SendMail(SendSmtpMail) {}

void TXMLExec::DoError(const QString &ErrMsg)
{
    if (OnError)
        OnError(this, ErrMsg);
}

void TXMLExec::SetLog(const QString &Str)
{
    // The separator goes in front of an entry and only when something is already logged, so the
    // log neither starts nor ends with an added CR LF.
    if (!LogMsg.isEmpty())
        LogMsg += QLatin1String("\r\n");
    LogMsg += Str;
}

bool TXMLExec::ProcessXML()
{
    LogMsg.clear();
    bool result = false;
    bool success = true;
    bool failed = false; // kept once any step has failed
    int step = 0;
    // Takes a handler's outcome; a failure is never undone.
    auto settle = [&](bool outcome) {
        // Example: the structure handler answers false, so failed becomes true. The data handler
        // may still run with IgnoreStructureErrors and answer true, but success is then true &&
        // !true, which is false.
        if (!outcome)
            failed = true;
        success = outcome && !failed;
    };

    try {
        // Thrown inside the try, so a missing project ends in DoError with position 0 and the
        // answer false.
        if (!XMLComp)
            throw EXMLCompError("XML Component was not created");

        step = 1;
        // The loop does not stop at a match, so the last item of each side wins. A side without an
        // item stays null and is passed to the handlers as null.
        const TConnectionItem *conA = nullptr;
        const TConnectionItem *conB = nullptr;
        try {
            for (const auto &item : XMLComp->ConnectionItems) {
                if (item->Side == QLatin1String("A"))
                    conA = item.get();
                else if (item->Side == QLatin1String("B"))
                    conB = item.get();
            }
        } catch (const std::exception &e) {
            DoError(QStringLiteral("Error in Process XML - Connections : ") + QString::fromUtf8(e.what()));
            return false;
        }

        if (XMLComp->StructureComparison && OnCompareStructure) {
            step = 2;
            bool s = success;
            OnCompareStructure(this, XMLComp->StructureComparison.get(), conA, conB, s);
            settle(s);
        }

        if (XMLComp->Data && OnCompareData) {
            step = 3;
            step = 4;
            // After a failed structure comparison the data comparison runs only when the project
            // asks for it; otherwise it is skipped and the run stays failed.
            if (success || XMLComp->Data->IgnoreStructureErrors) {
                bool s = success;
                OnCompareData(this, XMLComp->Data.get(), conA, conB, s);
                settle(s);
            }
        }

        step = 5;
        // The outcome is tested once, before the loop: a failed earlier step skips all reports,
        // but a failing report does not keep the following ones from being generated.
        if (OnGenerateReport && success) {
            step = 6;
            SetLog(QStringLiteral("Report Defined, %1 Report Items Specified").arg(XMLComp->ReportItems.size()));
            for (const auto &report : XMLComp->ReportItems) {
                bool s = success;
                OnGenerateReport(this, report.get(), s);
                SetLog((s ? QStringLiteral("Report %1 complete") : QStringLiteral("Report %1 failed")).arg(report->Name));
                settle(s);
            }
        }

        step = 7;
        // Outside the success test, so the caller is told about failed runs as well.
        if (OnStepsEnded)
            OnStepsEnded(this, success);
        if (OnSetupEmail) {
            step = 8;
            SetLog(QStringLiteral("Email Defined, %1 Email Items Specified").arg(XMLComp->EmailItems.size()));
            int number = 0;
            // Numbers in messages count from 1. The step is 8 until the first set-up handler
            // returns and 9 from then on.
            for (const auto &email : XMLComp->EmailItems)
                processEmail(*email, ++number, step);
        }

        step = 10;
        // Set only here: an exception in an earlier step leaves the answer false, while one raised
        // by the sound player below no longer changes it.
        result = success;
        // A failed run plays the error sound or none, never the success
        // sound.
        const QString sound = success ? XMLComp->PlayNode : XMLComp->ErrorPlay;
        if (!sound.isEmpty() && PlaySound)
            PlaySound(sound);
        step = 11;
    } catch (const std::exception &e) {
        // One substitution for both values: a "%1" inside the message must
        // stay as it is.
        DoError(QStringLiteral("Error in Process XML : %1, Pos:%2")
                    .arg(QString::fromUtf8(e.what()), QString::number(step)));
    } catch (...) {
        DoError(QStringLiteral("Error in Process XML : Unknown error, Pos:%1").arg(step));
    }
    return result;
}

void TXMLExec::processEmail(const TEmail &Email, int Number, int &Step)
{
    // Checked before the handler is called, so OnSetupEmail never sees an item without recipients.
    // One filled list of the three is enough.
    if (Email.SendTo.isEmpty() && Email.CC.isEmpty() && Email.BCC.isEmpty()) {
        SetLog(QStringLiteral("Email %1 must have a To value").arg(Number));
        return;
    }
    // The handler edits copies; the project's own texts stay as loaded for the next run.
    QString subject = Email.Subject;
    QString body = Email.Body;
    bool changes = false, script = false, execute = false, errors = false;
    OnSetupEmail(this, subject, body, changes, script, execute, errors);
    Step = 9;

    // Each flag counts only together with its own option. With just NotifyErrors set, a run that
    // reports changes but no errors sends nothing; when all four flags stay false, only
    // NotifyAlways sends.
    const bool send = Email.NotifyAlways || (changes && Email.NotifyChanges) || (script && Email.NotifyScript)
                      || (execute && Email.NotifyExecute) || (errors && Email.NotifyErrors);
    if (!send)
        return;

    try {
        TMailMessage message;
        message.From = Email.SendAs;
        message.To = Email.SendTo;
        message.CC = Email.CC;
        message.BCC = Email.BCC;
        message.Subject = subject;
        for (const QString &file : Email.Files) {
            // A missing attachment does not stop the mail. It is noted in the body and the log
            // when ShowErrors is set, and left out without a word otherwise.
            if (QFileInfo(file).isFile()) {
                message.Attachments << file;
            } else if (Email.ShowErrors) {
                // Ends an unfinished last line, so that the CR LF opening the note gives a blank
                // line: "Hi" is followed by two CR LF pairs before the asterisks.
                if (!body.isEmpty() && !body.endsWith(QLatin1String("\r\n")))
                    body += QLatin1String("\r\n");
                body += QStringLiteral("\r\n*** Error loading attachment ***\r\nFile %1 was not found\r\n").arg(file);
                SetLog(QStringLiteral("Email %1 attachment %2 not found ").arg(Number).arg(nameWithoutFolder(file)));
            }
        }
        // Assigned after the loop, because the loop may still add notes to the body.
        message.Body = body;

        if (Email.Port < 0 || Email.Port > 65535) {
            // The item cannot be sent: said so, then the next one.
            DoError(SendFailedText + QLatin1String("\r\n")
                    + QStringLiteral("Email %1: the port %2 is outside 0 to 65535").arg(Number).arg(Email.Port));
            return;
        }
        if (!Email.PasswordError.isEmpty()) {
            // Never a login with an empty password in place of the stored one.
            DoError(SendFailedText + QLatin1String("\r\n")
                    + QStringLiteral("Email %1: the stored password could not be read. %2.").arg(Number).arg(Email.PasswordError));
            return;
        }
        TSmtpSettings settings;
        settings.Host = Email.Host;
        settings.Port = Email.Port;
        settings.User = Email.User;
        settings.Password = Email.Password;

        QString error;
        switch (SendMail(settings, message, error)) {
        case SmtpResult::Sent: break;
        case SmtpResult::ConnectFailed:
            // A failed connection reaches OnError twice with the same reason, first as a
            // connection error and then as a failed sending.
            DoError(QStringLiteral("Unable to connect to SMTP Server. Please check your host, port and login details")
                    + QLatin1String("\r\n") + error);
            DoError(SendFailedText + QLatin1String("\r\n") + error);
            break;
        case SmtpResult::SendFailed: DoError(SendFailedText + QLatin1String("\r\n") + error); break;
        case SmtpResult::SentToSome:
            // The others got it; the entries that did not are named.
            DoError(QStringLiteral("Email %1 was not sent to every recipient").arg(Number) + QLatin1String("\r\n")
                    + error);
            break;
        }
    } catch (const std::exception &e) {
        // The item is dropped, with the reason; the run goes on with the
        // next one.
        DoError(SendFailedText + QLatin1String("\r\n") + QString::fromUtf8(e.what()));
    }
}

} // namespace tamzo
