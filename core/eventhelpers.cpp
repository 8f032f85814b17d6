/*
 * Passes progress updates, questions and error reports to an events object that the caller
 * supplies, and keeps failures of those calls from reaching the compare code. Most helpers turn a
 * null events object into an exception, so it ends in the same catch block as a call that throws.
 * What follows depends on the helper: a plain message and a fallback answer, or silence for the
 * progress window calls. The dialog wrappers at the end have no catch block of their own, so their
 * callers must handle exceptions.
 */
#include "eventhelpers.h"

#include "tamzoconstants.h"

#include "com/errors.h"
#include "schemadiff/ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include <exception>

namespace tamzo {

namespace {

const QString DllError = QStringLiteral("DLL Error: ");

// The events object, or a ComError when there is none: a missing events
// object counts as a failed call.
IEvents &events(IEvents *e)
{
    if (!e)
        throw com::ComError(com::E_Pointer, QStringLiteral("The events object is not set"));
    return *e;
}

// The content shared by the two data comparison questions.
const QString DataQuestionContent =
    QStringLiteral("Click your desired option. If you skip an object it will also be removed from your project. "
                   "Click \"Perform the same...\" to skip all objects from this point onwards.");
const QString DataQuestionTitle = QStringLiteral("Data Compare");
const QString DataQuestionCheckBox = QStringLiteral("Perform the same for all");

} // namespace

// True means that the user asked to cancel. A command line run returns before the events object is
// touched, so it may be null there. A failed call is shown and counts as "not cancelled", so the
// work goes on.
bool CancelProcess(bool CommandLine, IEvents *Events, const QString &Processing, int Completed, int Count,
                   int TotP)
{
    if (CommandLine)
        return false;
    try {
        return events(Events).UpdateProgress(Processing, Completed, Count, TotP);
    } catch (...) {
        com::showPlainMessage(QStringLiteral("Cancel - DLL Error: ") + com::currentExceptionMessage());
        return false;
    }
}

bool CancelProcess(bool CommandLine, IEvents *Events, ISchema *Schema, const QString &Processing, int Completed,
                   int Count, int TotP)
{
    if (CommandLine)
        return false;
    try {
        if (!events(Events).UpdateProgress(Processing, Completed, Count, TotP))
            return false;
        // Reached only after a cancel request: the schema loses its display name and content, so
        // the caller must not go on using what was loaded. A null schema skips this step but still
        // answers true.
        if (Schema) {
            Schema->SetDisplayName(QString());
            Schema->Clear();
        }
        return true;
    } catch (...) {
        com::showPlainMessage(DllError + com::currentExceptionMessage());
        return false;
    }
}

bool CancelProcess(bool CommandLine, IEvents *Events, ISchemaCompare *SchemaCompare, const QString &Processing,
                   int Completed, int Count, int TotP)
{
    if (CommandLine)
        return false;
    try {
        if (!events(Events).UpdateProgress(Processing, Completed, Count, TotP))
            return false;
        // The comparison is told to stop only once a cancel was requested; the true answer tells
        // the caller as well.
        if (SchemaCompare)
            SchemaCompare->CancelCompare();
        return true;
    } catch (...) {
        com::showPlainMessage(DllError + com::currentExceptionMessage());
        return false;
    }
}

// Response is written only after the dialog has been answered. On every other path, a failed call
// included, it keeps the caller's value, so set it beforehand.
bool DataCancelProcess(bool CommandLine, IEvents *Events, const QString &Processing, int Completed, int Count,
                       int TotP, bool Ask, int &Response)
{
    if (CommandLine)
        return true;
    try {
        if (!events(Events).UpdateProgress(Processing, Completed, Count, TotP))
            return false;
        if (!Ask)
            return true;
        // The progress text is a 17-character prefix ("Starting compare ")
        // followed by the object's name.
        const QString name = Processing.mid(17).trimmed();
        // With Processing "Starting compare Orders" the first button reads "Skip Orders". In the
        // button text "|" separates the buttons, and the doubled backslash sends a literal
        // backslash and "n", not a line break.
        const int answer = DisplayRespMsgDialog(
            Events, DataQuestionTitle, QStringLiteral("Cancel Data Compare Process"), DataQuestionContent, QString(),
            DataQuestionCheckBox, QString(),
            QStringLiteral("Skip ") + name + QStringLiteral("\\nContinue to the next object|Cancel the compare process"),
            itWarning, 1);
        // Answers count the buttons from 100, and a ticked check box adds 1000: 100 is skip, 101
        // cancel, 1100 skip with the box ticked.
        switch (answer) {
        case 100:
            Response = 1;
            return false;
        case 1100:
            Response = 2; // skip every object from now on
            return false;
        case 101:
        case 1101:
            Response = 0;
            return true;
        default:
            Response = 0;
            return false;
        }
    } catch (...) {
        com::showPlainMessage(DllError + com::currentExceptionMessage());
        return false;
    }
}

bool DataMoveNextFailureResponse(bool CommandLine, IEvents *Events, const QString &TableName, int, int, int, bool,
                                 int &Response)
{
    if (CommandLine)
        return true;
    try {
        const int answer = DisplayRespMsgDialog(
            Events, DataQuestionTitle,
            QStringLiteral("Data compare error occured while trying to select the next record from the ") + TableName +
                QStringLiteral(" table"),
            DataQuestionContent, QString(), DataQuestionCheckBox, QString(),
            QStringLiteral("Retry ") + TableName + QStringLiteral("\\nReload the data and try again|Skip ") +
                TableName + QStringLiteral("\\nContinue to the next object|Cancel the compare process"),
            itWarning, 1);
        // Here three buttons shift the numbers: 100 is retry, 101 skip, and cancel falls to the
        // default, which returns true and leaves Response alone. Ticking the box changes only skip
        // (1 becomes 2); a retry gives 3 either way.
        switch (answer) {
        case 100:
        case 1100:
            Response = 3;
            return false;
        case 101:
            Response = 1;
            return false;
        case 1101:
            Response = 2;
            return false;
        default:
            return true;
        }
    } catch (...) {
        com::showPlainMessage(DllError + com::currentExceptionMessage());
        return false;
    }
}

void StoreErrorDetails(IEvents *Events, const QString &Msg, int ErrorCode)
{
    // Unlike in the other helpers, a null events object is accepted silently here.
    if (!Events)
        return;
    try {
        Events->ErrorDetails(Msg, ErrorCode);
    } catch (...) {
        // Shows the error being reported, not the exception from the failed call, so the original
        // message is not lost.
        com::showPlainMessage(DllError + Msg);
    }
}

int DisplayDataError(IEvents *Events, const QString &DisplayName, const QString &Message)
{
    try {
        return events(Events).DataError(DisplayName, Message);
    } catch (...) {
        com::showPlainMessage(DllError + Message);
        // When the question cannot be put to the user, the answer is to cancel.
        return stCancel;
    }
}

void ShowProgress(IEvents *Events)
{
    // A failure to show progress, a null events object included, is dropped so that it cannot stop
    // the work; the next three helpers do the same.
    try {
        events(Events).ShowProgress();
    } catch (...) {
    }
}

void CloseProgress(IEvents *Events)
{
    try {
        events(Events).CloseProgress();
    } catch (...) {
    }
}

void StartProgressDebugMode(IEvents *Events)
{
    try {
        events(Events).StartProgressDebugMode();
    } catch (...) {
    }
}

void EndProgressDebugMode(IEvents *Events)
{
    try {
        events(Events).EndProgressDebugMode();
    } catch (...) {
    }
}

int DisplayRespMsgDialog(IEvents *Events, const QString &Title, const QString &Instruct, const QString &Content,
                         const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                         const QString &Btns, int Icon, int DisplayStyle)
{
    // Exceptions pass through to the caller, a ComError for null events among them; the data
    // questions above call this inside their try blocks.
    return events(Events).ShowRespMsgDialog(Title, Instruct, Content, Footer, CheckBoxText, Reserved, Btns, Icon,
                                            DisplayStyle);
}

int DisplayRespMsgDialog(IEvents *Events, const QString &Title, const QString &Instruct, const QString &Content,
                         int Icon)
{
    return DisplayRespMsgDialog(Events, Title, Instruct, Content, QString(), QString(), QString(),
                                QStringLiteral("0"), Icon, 0);
}

} // namespace tamzo
