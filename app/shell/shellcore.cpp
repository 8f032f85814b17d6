/*
 * Carries out the shell's side of a component's events: it wires the event sink, turns errors into
 * dialogs or reports, and drives the progress state. An event reaches a handler set by
 * EventsSetup, which calls the matching method here; StoreError goes the other way, out through
 * the events object, and can come back as ErrorDetails. What an error calls for is settled by
 * decideError, and ErrorDetails performs the answer. The hooks are tested for null before use, so
 * the same code runs with or without a main window.
 */
#include "shellcore.h"

#include "dialogservice.h"
#include "environment.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "project/xmlexec.h"

#include "com/errors.h"

#include <exception>

namespace tamzo {

const QString ShellCore::OptionsKey = QStringLiteral("\\Software\\SQL Tamzo V4\\Options");
const QString ShellCore::OptionsPath = QStringLiteral("Software\\SQL Tamzo V4\\Options");

ShellCore::ShellCore()
{
    ItsVista = IsVista();
    EventsSetup();
}

ShellCore::~ShellCore()
{
    DisconnectEvents();
    // The dialog service is a shared instance that does not end with this core, so its sink and
    // unattended flag are put back here. A sink left set could be called after what it writes to
    // is gone.
    if (m_quietSinkSet) {
        DialogService::instance().quiet().TextSink = nullptr;
        DialogService::instance().setUnattended(false);
    }
    // The handlers refer to this core; the sink may outlive it while a
    // component still holds it.
    if (EventsLink)
        EventsLink->ClearHandlers();
}

void ShellCore::EventsSetup()
{
    EventsLink = EventsSink::create();
    EventsSink &sink = *EventsLink;
    sink.OnUpdateProgress = [this](const QString &Processing, int Completed, int Count, int TotP) {
        return UpdateWaitWindow(Processing, Completed, Count, TotP);
    };
    sink.OnErrorDetails = [this](const QString &Message, int Code) { ErrorDetails(Message, Code); };
    sink.OnDataError = [this](const QString &DisplayName, const QString &Message) {
        return DataError(DisplayName, Message);
    };
    sink.OnShowProgress = [this] {
        // The window hook may raise. The exception becomes a stored error here, so that it does
        // not travel back into the component that sent the event.
        try {
            ShowWaitWindow();
        } catch (...) {
            StoreError(QStringLiteral("Error in IEL Show P: ") + com::currentExceptionMessage(), 0);
        }
    };
    sink.OnCloseProgress = [this] { CloseWaitWindow(); };
    // Only the end of debug mode has work to do; the start is accepted and ignored.
    sink.OnStartProgressDebugMode = [] {};
    sink.OnEndProgressDebugMode = [this] { SetWaitCloseCaption(); };
    sink.OnShowRespMsgDialog = [this](const QString &Title, const QString &Instruct, const QString &Content,
                                      const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                                      const QString &Btns, int Icon, int DisplayStyle) {
        return ShowRespMsgDialog(Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, Icon, DisplayStyle);
    };
    XMLExec = std::make_unique<TXMLExec>();
}

void ShellCore::ConnectEvents(IEvents *EventsObject)
{
    DisconnectEvents();
    EventsLink->Connect(EventsObject);
    // Kept only once Connect has returned. If it raises, Events is still null from
    // DisconnectEvents, so the core does not hold an object it cannot hear.
    Events = com::ComPtr<IEvents>(EventsObject);
}

void ShellCore::DisconnectEvents()
{
    // The sink comes off while Events still holds its reference, which keeps the object alive
    // during the disconnect.
    if (EventsLink)
        EventsLink->Disconnect();
    Events = nullptr;
}

// ---- Errors ------------------------------------------------------------------------------

void ShellCore::ErrorDetails(const QString &Message, int ErrorCode)
{
    try {
        // The policy gets plain values and answers with a list. The loop performs it from first to
        // last, so the order of, say, a report and a dialog is set in decideError and not here.
        const QList<ErrorAction> actions = decideError({Message, ErrorCode, CommandLine, Phrases, WebSiteHost});
        for (const ErrorAction &action : actions) {
            switch (action.What) {
            case ErrorAction::CommandLineBlock:
                CommandLineError(action.Title, action.Text);
                break;
            case ErrorAction::SilentReport:
                SilentReport(action.Text, action.Marker);
                break;
            case ErrorAction::RestoreCursor:
                if (Windows)
                    Windows->RestoreCursor();
                break;
            case ErrorAction::Dialog:
                // The dialog has a try of its own so that its failure does not end the loop: the
                // original message is kept in a silent report, and later actions, such as closing
                // the main window, still run.
                try {
                    DialogService::instance().Ask(action.Request);
                } catch (...) {
                    SilentReport(com::currentExceptionMessage() + QStringLiteral(", original error:") + Message,
                                 QStringLiteral("Error handler crash"));
                }
                break;
            case ErrorAction::ProblemWindow:
                showProblem(action.Text);
                break;
            case ErrorAction::CloseMainWindow:
                if (Windows)
                    Windows->CloseMainWindow();
                break;
            }
        }
        if (Windows && !CommandLine)
            Windows->ProcessMessages();
    } catch (...) {
        // The error handler itself never fails its caller.
    }
}

void ShellCore::showProblem(const QString &Message)
{
    if (Windows) {
        Windows->ShowProblemWindow(Message);
        return;
    }
    // No main window yet: the problem still reaches the user.
    DialogRequest request;
    request.Title = QStringLiteral("Application Problem");
    request.Instruction = QStringLiteral("A problem has occurred");
    request.Content = problemWindowText(Message, QString(), StopErrSend).Lines.join(QStringLiteral("\r\n"));
    request.Icon = TaskDialogIcon::Error;
    request.CommonButtons = {IdOK};
    DialogService::instance().Ask(request);
}

void ShellCore::ApplicationException(const QString &Message)
{
    if (!StopErrorHandler)
        ErrorDetails(Message, 0);
}

int ShellCore::DataError(const QString &DisplayName, const QString &Message)
{
    try {
        return DialogService::instance().ShowDataMsgDialog(DisplayName, Message);
    } catch (...) {
        StoreError(QStringLiteral("Error in Data Error: ") + com::currentExceptionMessage(), 0);
        return 0;
    }
}

int ShellCore::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                                 const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                                 const QString &Btns, int Icon, int DisplayStyle)
{
    return DialogService::instance().ShowRespMsgDialog(Title, Instruct, Content, Footer, CheckBoxText, Btns,
                                                       Reserved, Icon, DisplayStyle);
}

void ShellCore::CommandLineError(const QString &Title, const QString &Text)
{
    // With the title "A" and the text "B" the plain message reads "A", a line break, "B"; an empty
    // title gives "B" without a blank first line.
    if (CommandLineErrorHook)
        CommandLineErrorHook->CommandLineError(Title, Text);
    else
        com::showPlainMessage(Title.isEmpty() ? Text : Title + QStringLiteral("\r\n") + Text);
}

void ShellCore::LogRunLine(const QString &Line)
{
    if (!RunLog)
        return;
    try {
        RunLog(Line);
    } catch (...) {
        // The log is the run's record, not one of its steps.
    }
}

void ShellCore::SilentReport(const QString &Text, const QString &Marker)
{
    // The fields are set even when no report hook is there. SendErrorReport reads the same three,
    // so whatever they held for an earlier problem is lost here.
    ErrorMsg = Text;
    Email = Marker;
    Comment.clear();
    if (ErrorReports)
        ErrorReports->StartErrorReport({ErrorMsg, Email, Comment, true});
}

void ShellCore::SendErrorReport()
{
    if (ErrorReports)
        ErrorReports->StartErrorReport({ErrorMsg, Email, Comment, false});
}

void ShellCore::StoreError(const QString &Msg, int Code)
{
    StoreErrorDetails(Events.get(), Msg, Code);
}

// ---- Progress ------------------------------------------------------------------------------

void ShellCore::ShowWaitWindow()
{
    if (CommandLine || !Windows)
        return;
    // The caption is read before the progress window replaces it, because the state has to name it
    // again on closing. The window is told only if Open succeeds.
    if (Progress.Open(CommandLine, Windows->CurrentCaption()))
        Windows->ProgressOpened(Progress);
}

bool ShellCore::UpdateWaitWindow(const QString &Processing, int Completed, int Count, int TotP)
{
    // False tells the component to carry on. Without windows the test stops before Update, so the
    // state is left untouched and no cancel can come from here.
    if (!Windows || !Progress.Update(CommandLine, Processing, Completed, Count, TotP))
        return false;
    Windows->ProgressChanged(Progress);
    Windows->ProcessMessages(); // the Cancel button can be clicked
    // Asked after the messages have run, so that a click handled just now is answered by this
    // update and not by the next.
    return Progress.TakeCancel();
}

void ShellCore::CloseWaitWindow()
{
    if (!Progress.IsOpen())
        return;
    // The state is closed before the window hears of it, since ProgressClosed takes the caption to
    // restore from the state.
    Progress.Close(Windows ? Windows->ApplicationTitle() : QString());
    if (Windows) {
        Windows->ProgressClosed(Progress);
        Windows->ProcessMessages();
    }
}

void ShellCore::SetWaitCloseCaption()
{
    // The state takes the caption even with no window open; only the redraw depends on one.
    Progress.SetCloseCaption();
    if (Windows && Progress.IsOpen())
        Windows->ProgressChanged(Progress);
}

} // namespace tamzo
