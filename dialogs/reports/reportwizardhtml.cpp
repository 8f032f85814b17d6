/*
 * Saves the report wizard's selection as one HTML page, or as two linked ones, and opens the main
 * page. saveWizardHtml picks the case from the selection flags and the displays present, asks for
 * a file name and passes the matching writer as a lambda to writeAndOpen. That helper switches the
 * busy state around the writer and turns its answer into the outcome.
 */
#include "reportwizardhtml.h"

#include "displaydialog.h"
#include "reportfilterslogic.h"

#include "dialogservice.h"
#include "idisplay.h"
#include "schemamodel/ischemamodel.h"
#include "tamzoconstants.h"

#include <QFileInfo>

namespace tamzo::reports {

namespace {

// An empty result means the chooser was cancelled, and the callers test for it before writing.
QString askHtmlLocation(const WizardHtmlSave &Save, const QString &FileName)
{
    SaveFileRequest request;
    request.Title = QStringLiteral("Save Web (HTML) File to Disk");
    request.FileName = FileName;
    request.DefaultSuffix = QStringLiteral("html");
    request.Filters = {QStringLiteral("HTML File (*.html)")};
    request.Parent = Save.Parent;
    return askReportLocation(Save.Options, request);
}

// Runs Write under the hourglass and, when it succeeded, opens FileName
// (or, where no program opens it, says so naming the file).
template <class Write>
HtmlSaveOutcome writeAndOpen(const WizardHtmlSave &Save, const QString &FileName, Write &&write)
{
    if (Save.Busy)
        Save.Busy(true);
    bool written = false;
    // The busy state has to be switched off for an exception too, or it would outlast the failed
    // save.
    try {
        written = write();
    } catch (...) {
        if (Save.Busy)
            Save.Busy(false);
        throw;
    }
    // Switched off before the file is shown, since that step may bring up a warning.
    if (Save.Busy)
        Save.Busy(false);
    if (!written)
        return HtmlSaveOutcome::NotWritten;
    DialogService::instance().ShowSavedFile(FileName, Save.Parent);
    return HtmlSaveOutcome::Opened;
}

} // namespace

QString linkedDataFileName(const QString &FileName)
{
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    // A name such as ".html" is all suffix, so it counts as having no extension and becomes
    // ".html_Data".
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return FileName + QStringLiteral("_Data");
    // "a/Comparison Report.html" has 24 characters and a suffix of 4: left(19) drops ".html", and
    // "_Data.html" is added.
    return FileName.left(FileName.size() - suffix.size() - 1) + QStringLiteral("_Data.") + suffix;
}

QString schemaReportFileName(const QString &DisplayName)
{
    QString name = DisplayName;
    // A backslash would read as a folder separator on Windows: "SERVER\INST" becomes
    // "SERVER_INST.html".
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name + QStringLiteral(".html");
}

HtmlSaveOutcome saveWizardHtml(const WizardHtmlSave &Save)
{
    if (Save.SchemaItemsSelected) {
        if (Save.CompareDisplay) {
            const QString fileName = askHtmlLocation(Save, QStringLiteral("Comparison Report.html"));
            if (fileName.isEmpty())
                return HtmlSaveOutcome::Cancelled;
            // An empty name stands for no data page, both for the comparison writer and for the
            // test after it.
            const QString dataFileName = Save.DataItemsSelected ? linkedDataFileName(fileName) : QString();
            return writeAndOpen(Save, fileName, [&] {
                if (!Save.CompareDisplay->SaveHTMLReport(Save.SchemaObjects, fileName, dataFileName,
                                                         Save.SummaryMode))
                    return false;
                if (dataFileName.isEmpty())
                    return true;
                // A missing data display counts as a failed writer. The comparison page is already
                // written by then, but the outcome is NotWritten and it is not opened.
                return Save.DataCompareDisplay &&
                       Save.DataCompareDisplay->SaveHTMLReport(Save.DataObjects, dataFileName, fileName);
            });
        }
        const QString fileName =
            askHtmlLocation(Save, schemaReportFileName(Save.SchemaA ? Save.SchemaA->DisplayName() : QString()));
        if (fileName.isEmpty())
            return HtmlSaveOutcome::Cancelled;
        return writeAndOpen(Save, fileName, [&] {
            return Save.Display &&
                   Save.Display->SaveHTMLReport(Save.SchemaA, Save.SchemaObjects, fileName, Save.SummaryMode);
        });
    }
    if (Save.DataItemsSelected) {
        const QString fileName = askHtmlLocation(Save, QStringLiteral("Comparison Report_Data.html"));
        if (fileName.isEmpty())
            return HtmlSaveOutcome::Cancelled;
        return writeAndOpen(Save, fileName, [&] {
            // The empty last argument means there is no comparison page to link back to.
            return Save.DataCompareDisplay &&
                   Save.DataCompareDisplay->SaveHTMLReport(Save.DataObjects, fileName, QString());
        });
    }
    ShowMsgDialog(Save.Events, Save.Parent, kNoObjectsSelectedTitle, kNoObjectsSelectedText, ebOk, itWarning);
    return HtmlSaveOutcome::NothingSelected;
}

} // namespace tamzo::reports
