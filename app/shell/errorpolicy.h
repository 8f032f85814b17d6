#pragma once
// The error policy: what the program does with an error a component
// reported (its message, in the message markup, and its code).
//
// decideError is a pure function of the message, the code, the
// command-line flag and the phrase lists; it answers the ordered list of
// actions to carry out. The shell core carries them out through the dialog
// service, its windows and its error-report hook.
//
// By code, after the command-line rule:
//   -200, -150  a silent report only (-150 after the connection check)
//   0           the problem window
//   any other   the error task dialog ("Error" for -5 and -15, else
//               "Information"), with a silent report for codes above 0
//               and below -9
// A text naming a lost connection, a broken installation or a system out
// of resources gets its own warning dialog instead (unless it is markup,
// which holds "##"). A silent report stays on this machine (see
// ErrorReportRequest).

#include "dialogservice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo {

// The phrase lists, matched against the lower-cased message.
struct ErrorPhraseLists
{
    QStringList ConnectErrorTextList;  // a lost connection (".cpp:" last: an internal server error)
    QStringList ConnectGlobalTextList; // a broken installation
    QStringList ConnectGlobalDieList;  // the system cannot go on
};

// The lists as start-up fills them.
ErrorPhraseLists defaultErrorPhraseLists();

struct ErrorAction
{
    enum Kind {
        CommandLineBlock, // append Title (may be empty) and Text to the error file
        SilentReport,     // an error report of Text marked Marker, never shown
        RestoreCursor,    // the default mouse cursor
        Dialog,           // the task dialog of Request
        ProblemWindow,    // the problem window loaded with Text
        CloseMainWindow,  // the program ends through its normal close
    };
    Kind What;
    QString Title;
    QString Text;
    QString Marker;
    DialogRequest Request;
};

struct ErrorPolicyInput
{
    QString Message;
    int Code = 0;
    bool CommandLine = false;
    ErrorPhraseLists Lists;
    // The host of the product's web site, named in the installation text.
    QString WebSiteHost;
};

QList<ErrorAction> decideError(const ErrorPolicyInput &Input);

// One line per action ("Dialog: Error | A problem has occurred | ..."), for
// logs and tests.
QString describeErrorAction(const ErrorAction &Action);

} // namespace tamzo
