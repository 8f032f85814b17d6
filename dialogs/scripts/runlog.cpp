/*
 * Sorts the log lines of a run by marker texts and writes the run's errors to a text file, or
 * shows a warning when a caller reports that the file could not be saved.
 */
#include "runlog.h"

#include "dialogservice.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "files/savefile.h"

#include <QStringEncoder>

namespace tamzo::dialogs {

LogColour LogLineColour(const QString &Line)
{
    if (Line.trimmed().contains(QLatin1StringView("*** Script Completed")))
        return LogColour::Blue;
    if (Line.contains(QLatin1StringView("Problem:")) || Line.contains(QLatin1StringView("Failed To")))
        return LogColour::Red;
    return LogColour::Plain;
}

QString ErrorListFileName(const QString &Folder)
{
    return AddBackslash(Folder) + QStringLiteral("Tamzo.txt");
}

bool SaveErrorList(const QString &Folder, const QStringList &Errors, QString *Error)
{
    // An empty list still goes through the write with an empty text, so errors of an earlier run
    // do not stay behind. The entries "a" and "b" become six characters, each with its own CR LF.
    QString text;
    for (const QString &entry : Errors)
        text += entry + QLatin1StringView("\r\n");
    QStringEncoder encoder(QStringConverter::System);
    return WriteFileWhole(ErrorListFileName(Folder), encoder.encode(text), Error);
}

void ShowErrorListNotSaved(const QString &FileName, const QString &Error)
{
    DialogService::instance().ShowMsgDialog(QStringLiteral("Error List Not Saved"),
                                            QStringLiteral("The errors of this run cannot be saved to ") + FileName +
                                                QStringLiteral(": ") + Error,
                                            ebOk, itWarning);
}

} // namespace tamzo::dialogs
