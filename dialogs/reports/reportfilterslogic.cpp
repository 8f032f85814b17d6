/*
 * Holds the window-free part of the report filters: one table ties each check box to its caption,
 * property name, getter and setter, and loading and saving walk that table by index. The rest
 * turns a format name into a printer or PDF output and runs the save chooser, whose accepted
 * choice is written back to the general options.
 */
#include "reportfilterslogic.h"

#include "dialogservice.h"
#include "ioptions.h"

#include <QFileInfo>

namespace tamzo::reports {

namespace {

// Ties one check box to the options. The getter and setter are member pointers, so one loop can
// serve all the boxes.
struct FilterBoxRow
{
    const char *caption;
    // Also part of the widget's name: the window looks a box up as "cb" plus this text, so the two
    // must change together.
    const char *property;
    com::WordBool (IReportFilters::*get)();
    void (IReportFilters::*set)(com::WordBool);
};

// One row per ReportFilterBox, in its order.
const FilterBoxRow kFilterBoxes[kReportFilterBoxCount] = {
    {"Columns", "DisplayColumns", &IReportFilters::DisplayColumns, &IReportFilters::SetDisplayColumns},
    {"Primary Keys && Indexes", "DisplayPrimaryKeysAndIndexes", &IReportFilters::DisplayPrimaryKeysAndIndexes,
     &IReportFilters::SetDisplayPrimaryKeysAndIndexes},
    {"Constraints", "DisplayConstraints", &IReportFilters::DisplayConstraints, &IReportFilters::SetDisplayConstraints},
    {"Foreign Keys", "DisplayForeignKeys", &IReportFilters::DisplayForeignKeys, &IReportFilters::SetDisplayForeignKeys},
    {"Permissions", "DisplayPermissions", &IReportFilters::DisplayPermissions, &IReportFilters::SetDisplayPermissions},
    {"Extended Properties", "DisplayProperties", &IReportFilters::DisplayProperties,
     &IReportFilters::SetDisplayProperties},
    {"Definitions", "DisplayDefinitions", &IReportFilters::DisplayDefinitions, &IReportFilters::SetDisplayDefinitions},
    {"Full-Text Indexes", "DisplayFullTextIndexes", &IReportFilters::DisplayFullTextIndexes,
     &IReportFilters::SetDisplayFullTextIndexes},
    {"Identical Objects", "DisplayIdentical", &IReportFilters::DisplayIdentical, &IReportFilters::SetDisplayIdentical},
    {"Missing Objects", "DisplayMissing", &IReportFilters::DisplayMissing, &IReportFilters::SetDisplayMissing},
    {"Additional Objects", "DisplayAdditional", &IReportFilters::DisplayAdditional,
     &IReportFilters::SetDisplayAdditional},
    {"Different Objects", "DisplayDifferent", &IReportFilters::DisplayDifferent, &IReportFilters::SetDisplayDifferent},
    {"Objects To-Be Added", "DisplayAddedObjects", &IReportFilters::DisplayAddedObjects,
     &IReportFilters::SetDisplayAddedObjects},
    {"Objects To-Be Deleted", "DisplayDeletedObjects", &IReportFilters::DisplayDeletedObjects,
     &IReportFilters::SetDisplayDeletedObjects},
    {"Objects To-Be Modified", "DisplayModifiedObjects", &IReportFilters::DisplayModifiedObjects,
     &IReportFilters::SetDisplayModifiedObjects},
    {"Objects To-Be Ignored", "DisplayIgnoredObjects", &IReportFilters::DisplayIgnoredObjects,
     &IReportFilters::SetDisplayIgnoredObjects},
};

// The enum value is the index, so a new box needs its enum entry, its row and the count changed
// together, at the same position.
const FilterBoxRow &filterBoxRow(ReportFilterBox Box) { return kFilterBoxes[int(Box)]; }

} // namespace

QString reportFilterBoxCaption(ReportFilterBox Box) { return QString::fromLatin1(filterBoxRow(Box).caption); }

QString reportFilterBoxProperty(ReportFilterBox Box) { return QString::fromLatin1(filterBoxRow(Box).property); }

ReportFilterChecks loadReportFilters(IReportFilters *Filters)
{
    ReportFilterChecks checks;
    checks.fill(true);
    if (!Filters)
        return checks;
    // Starts at index 7, Full-Text Indexes; the seven before it keep the true from fill. A stored
    // false for Columns therefore loads as true.
    for (int i = kAlwaysTickedBoxes; i < kReportFilterBoxCount; ++i)
        checks[i] = bool((Filters->*kFilterBoxes[i].get)());
    return checks;
}

void saveReportFilters(IReportFilters *Filters, const ReportFilterChecks &Checks)
{
    if (!Filters)
        return;
    // Covers all sixteen boxes, unlike the load. Boxes ticked by the load and left alone are
    // stored as true here, whatever the options held before.
    for (int i = 0; i < kReportFilterBoxCount; ++i)
        (Filters->*kFilterBoxes[i].set)(Checks[i] ? com::WordTrue : com::WordFalse);
}

ReportFormatOutput reportFormatOutput(const QString &Format, const QString &FileName)
{
    // Compared in upper case, so "Pdf" and "pdf" both keep FileName as given.
    const QString format = Format.toUpper();
    if (format == QLatin1String("PRINTER"))
        return {true, QString()};
    if (format == QLatin1String("PDF"))
        return {false, FileName};
    return {false, FileName + QLatin1String(".pdf")};
}

QString suggestedReportFileName(bool Comparison, const QString &DisplayName)
{
    return Comparison ? QStringLiteral("Comparison Report.pdf") : DisplayName + QLatin1String(".pdf");
}

QString askReportLocation(IOptions *Options, SaveFileRequest Request, bool StoreChoice)
{
    // Without Options there are no general options either: the folder stays as requested, encoding
    // 0 is preselected and nothing is stored afterwards.
    const com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
    // Request is a copy, so filling in the folder and encodings does not change the caller's
    // object.
    if (Request.Folder.isEmpty())
        Request.Folder = Options ? Options->GetSnapDocLocation() : QString();
    Request.Encodings = {QStringLiteral("ASCII"), QStringLiteral("Unicode")};
    Request.EncodingIndex = general ? general->SaveFormat() : 0;
    const SaveFileAnswer answer = DialogService::instance().AskSaveFile(Request);
    // Left before the options are touched, so a cancelled chooser changes no setting. Callers must
    // take an empty answer as "do not save".
    if (!answer.Accepted || answer.FileName.isEmpty())
        return QString();
    if (general && StoreChoice) {
        // Only the folder is kept: "C:/out/a.pdf" stores "C:/out".
        general->SetSaveDirectory(QFileInfo(answer.FileName).absolutePath());
        general->SetSaveFormat(answer.EncodingIndex);
    }
    return answer.FileName;
}

QString prepReportLocation(IOptions *Options, const QString &FileName, QObject *Parent)
{
    SaveFileRequest request;
    request.Title = QStringLiteral("Save Report Data");
    request.FileName = FileName;
    request.DefaultSuffix = QStringLiteral("pdf");
    request.Filters = {QStringLiteral("PDF Files (*.pdf)")};
    request.Parent = Parent;
    // StoreChoice is left at its default, true, so an accepted choice also becomes the next
    // default.
    return askReportLocation(Options, request);
}

} // namespace tamzo::reports
