#pragma once
// Progress, cancel questions, data-error prompts, response dialogs and
// error reports through the events object.
//
// Every component reports through these routines rather than calling its
// IEvents directly. They run on the caller's (main) thread. A failure of
// the events object (a member that throws, or no events object where one
// is needed) is caught, and the text goes to com::showPlainMessage() after
// "DLL Error: " (see each routine); only the long DisplayRespMsgDialog lets
// errors through.
//
// The unattended flag: each module keeps its own. The program (with the
// libraries it links) has tamzo::CommandLineMode; every component server
// has a flag of its own in its namespace (load::CommandLineMode,
// rowcompare::CommandLineMode, diff::CommandLineMode ...), hidden in its
// plug-in, which it sets only around its own unattended operations. The
// routines that ask or stop take the caller's flag as their first argument
// (CommandLine), so that no module's flag changes another module's
// questions. While it is set, CancelProcess carries on, and the two data
// comparison questions stop, without asking.

#include "events/ievents.h"

#include <QString>

namespace tamzo {

struct ISchema;
struct ISchemaCompare;

// The cancel question: calls UpdateProgress(Processing, Completed, Count,
// TotP) and answers true exactly when the user asked to cancel. Answers
// false without asking while CommandLine is set. On failure shows
// "Cancel - DLL Error: " + the error's message and answers false.
bool CancelProcess(bool CommandLine, IEvents *Events, const QString &Processing, int Completed, int Count,
                   int TotP);

// The same while a schema loads: on cancel the root's DisplayName is
// emptied and the schema cleared before answering true. On failure shows
// "DLL Error: " + the error's message and answers false.
bool CancelProcess(bool CommandLine, IEvents *Events, ISchema *Schema, const QString &Processing, int Completed,
                   int Count, int TotP);

// The same while two schemas are compared: on cancel the comparison engine
// is asked to stop (CancelCompare) before answering true. On failure shows
// "DLL Error: " + the error's message and answers false.
bool CancelProcess(bool CommandLine, IEvents *Events, ISchemaCompare *SchemaCompare, const QString &Processing,
                   int Completed, int Count, int TotP);

// The cancel question of the data comparison, with the option to skip the
// current object. Answers true to stop. While CommandLine is set:
// true without asking, Response unchanged. When the user did not cancel:
// false. When cancelled and !Ask: true. When Ask, a response dialog offers
// to skip the object (named by Processing from its 18th character on,
// trimmed) or to cancel: skip gives Response 1 (2 with "Perform the same
// for all" ticked) and false; cancel gives Response 0 and true; any other
// answer Response 0 and false. On failure shows "DLL Error: " + the
// error's message and answers false.
bool DataCancelProcess(bool CommandLine, IEvents *Events, const QString &Processing, int Completed, int Count,
                       int TotP, bool Ask, int &Response);

// The question after a failure to read the next row of TableName: retry
// (Response 3), skip (Response 1, or 2 with the box ticked) answer false;
// cancel answers true with Response unchanged. While CommandLine is set:
// true without asking. The three numbers and Ask are not used. On
// failure shows "DLL Error: " + the error's message and answers false.
bool DataMoveNextFailureResponse(bool CommandLine, IEvents *Events, const QString &TableName, int Completed,
                                 int Count, int TotP, bool Ask, int &Response);

// The error report of every operation: Events->ErrorDetails(Msg,
// ErrorCode); does nothing when Events is null. When the events object
// fails, shows "DLL Error: " + Msg.
void StoreErrorDetails(IEvents *Events, const QString &Msg, int ErrorCode);

// Events->DataError(DisplayName, Message): a Status ordinal (0 continue,
// 1 continue without further messages, 2 skip the table, 3 cancel). On
// failure shows "DLL Error: " + Message and answers 3.
int DisplayDataError(IEvents *Events, const QString &DisplayName, const QString &Message);

// The progress window; errors (a null Events included) are swallowed.
void ShowProgress(IEvents *Events);
void CloseProgress(IEvents *Events);
void StartProgressDebugMode(IEvents *Events);
void EndProgressDebugMode(IEvents *Events);

// Events->ShowRespMsgDialog with the same nine values: 100 for the first
// custom button of Btns, 101 for the second and so on, plus 1000 when the
// check box was ticked. Errors reach the caller (com::ComError with
// E_Pointer when Events is null).
int DisplayRespMsgDialog(IEvents *Events, const QString &Title, const QString &Instruct, const QString &Content,
                         const QString &Footer, const QString &CheckBoxText, const QString &Reserved,
                         const QString &Btns, int Icon, int DisplayStyle);
// The short form: no footer, check box or reserved text, the dialog's
// standard button (Btns "0"), DisplayStyle 0.
int DisplayRespMsgDialog(IEvents *Events, const QString &Title, const QString &Instruct, const QString &Content,
                         int Icon);

} // namespace tamzo
