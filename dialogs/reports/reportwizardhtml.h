#pragma once
// The Save button of the report wizard for its HTML reports: the page of
// a schema, of a structure comparison (with the linked page of its data
// comparison) or of a data comparison alone, written by the display that
// owns the items and opened through the dialog service when written.
//
//   1. Any shown structure row ticked:
//      - a comparison: the chooser suggests "Comparison Report.html"; the
//        linked data page is the chosen name with "_Data" before its
//        extension, made only when a shown data row is ticked; the
//        comparison display writes its page naming the data page, then
//        (only when that succeeded) the data comparison display writes the
//        data page naming the comparison page;
//      - a schema: the chooser suggests the schema's display name with
//        every "\" made "_" + ".html"; the structure display writes it.
//   2. Else any shown data row ticked: "Comparison Report_Data.html",
//      written alone by the data comparison display (no link).
//   3. Else the warning "No Objects Selected" and nothing is written.
//
// The chosen file is opened only when the last writer called succeeded
// (a writer that fails reports its own error). The chooser is the report
// windows' ("Save Report Data" encodings, the folder GetSnapDocLocation;
// SaveDirectory and SaveFormat stored after a confirmed choice). Main
// thread.

#include <QString>

#include <functional>

class QObject;

namespace tamzo {

struct ICompareDisplay;
struct IDataCompareDisplay;
struct IDisplay;
struct IDisplayList;
struct IEvents;
struct IOptions;
struct ISchema;

namespace reports {

// "a/Comparison Report.html" -> "a/Comparison Report_Data.html"; a name
// without an extension gets "_Data" at its end.
QString linkedDataFileName(const QString &FileName);
// The schema page's suggested name: every "\" made "_", + ".html".
QString schemaReportFileName(const QString &DisplayName);

struct WizardHtmlSave
{
    IEvents *Events = nullptr;
    IOptions *Options = nullptr;
    ISchema *SchemaA = nullptr;
    // The window's displays: a comparison when CompareDisplay is set.
    IDisplay *Display = nullptr;
    ICompareDisplay *CompareDisplay = nullptr;
    IDataCompareDisplay *DataCompareDisplay = nullptr;
    IDisplayList *SchemaObjects = nullptr;
    IDisplayList *DataObjects = nullptr;
    bool SummaryMode = false;
    // SchemaItemsSelected and DataItemsSelected of the window.
    bool SchemaItemsSelected = false;
    bool DataItemsSelected = false;
    QObject *Parent = nullptr;
    // The hourglass on (true) and off around the writers.
    std::function<void(bool)> Busy;
};

enum class HtmlSaveOutcome {
    Opened,          // written and handed to the desktop (a warning names the
                     // file when no program opens it)
    NotWritten,      // a writer failed: nothing opened
    Cancelled,       // the chooser was cancelled
    NothingSelected, // the warning shown
};

HtmlSaveOutcome saveWizardHtml(const WizardHtmlSave &Save);

inline const QString kNoObjectsSelectedTitle = QStringLiteral("No Objects Selected");
inline const QString kNoObjectsSelectedText = QStringLiteral(
    "Please select the objects to display in the report. By default objects that are the same are not selected.");

} // namespace reports
} // namespace tamzo
