#pragma once
// The report filters window in front of the printed structure report and
// the printed comparison report: which object kinds, object details and
// comparison results the report shows, stored in the report filters of
// the options, and Preview, Print and Save (a PDF file).
//
//   reports::ShowStructureReportFilters(owner, events, options, 0, schema, display);
//
// The form comes from reportfilterswindow.ui. Its three pages: the object
// kind boxes cbFilter1 to cbFilter33 (bound by the filter panel to its
// report toggles, shown only where one exists), the detail boxes and the
// comparison boxes (named "cb" + their report filter property). What the
// boxes load and store, the Format rule and the save chooser are plain
// logic (reportfilterslogic.h); the report itself is the report run's
// (reportrun.h). The window mode follows from SchemaCompare: set means the
// comparison report.
//
// The window keeps its location only, under "fReportFilters", moved onto
// the monitor chosen by the general option MonitorOvr. Failures of the
// three report buttons are shown as "Error Previewing Report", "Error
// Printing Report" or "Error Saving PDF Report" through the dialog
// service; the Show routines report theirs to the events object.
//
// Main thread only.

#include "reportfilterslogic.h"
#include "reportoutput.h"
#include "reportrun.h"

#include "com/unknown.h"

#include <QDialog>
#include <QWidget>

#include <memory>

namespace Ui {
class TfReportFilters;
}

namespace tamzo {

struct ICompareDisplay;
struct IDisplay;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;
class THTMLAutoSizeCheckBox;
class TComponentSizeStorage;

namespace reports {

// The help topic of the window.
inline constexpr int kReportFiltersHelpContext = 5500;

// The window's pages, in order.
enum class ReportFiltersPage { ObjectFilters, DetailFilters, ComparisonFilters };

class TfReportFilters : public QDialog
{
    Q_OBJECT

public:
    explicit TfReportFilters(QWidget *Parent = nullptr);
    ~TfReportFilters() override;

    Ui::TfReportFilters &Form() { return *m_ui; }

    // The objects of a run, as the Show routines store them; each hides
    // the page the mode has no use for.
    void SetStructureReport(IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display);
    void SetComparisonReport(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                             ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay);
    bool ComparisonMode() const { return bool(SchemaCompare); }
    bool StartUp() const { return m_startUp; }

    // The detail or comparison box of Box.
    THTMLAutoSizeCheckBox *FilterBox(ReportFilterBox Box) const;
    ReportFilterChecks Checks() const;

    // The object kind boxes through the filter panel, then the boxes of
    // the detail and comparison pages (the seven detail boxes other than
    // Full-Text Indexes ticked whatever was stored).
    void LoadReportFilters();
    void SaveReportFilters();
    // The save chooser (prepReportLocation) with this window as parent.
    QString PrepLocation(const QString &FileName);

    // The handlers.
    void bPreviewClick();
    void bPrintClick();
    void bSaveClick();
    void bCancelClick();
    // The filter panel's report callback: the kind toggles into the report
    // filters.
    void bApplyFilterClick();
    void pagerChange(int Page);
    void pagerHelpClick();

    // The report of the mode on Output; true when it was printed or written.
    bool RunReport(const ReportOutput &Output);

protected:
    void showEvent(QShowEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void reportButtonFailure(const QString &Title, const std::exception &Error);

    std::unique_ptr<Ui::TfReportFilters> m_ui;
    TComponentSizeStorage *m_placement;
    bool m_startUp = true;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA;
    com::ComPtr<ISchema> SchemaB;
    com::ComPtr<ISchemaCompare> SchemaCompare;
    com::ComPtr<IDisplay> Display;
    com::ComPtr<ICompareDisplay> CompareDisplay;
};

// The window set up for a run (the filter panel's report boxes bound, its
// report callback this window's, the filters loaded), not yet shown; the
// Show routines open it modally. Owner, when a widget, is the parent.
std::unique_ptr<TfReportFilters> OpenStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                            ISchema *Schema, IDisplay *Display);
std::unique_ptr<TfReportFilters> OpenComparisonReportFilters(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                             ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                             ICompareDisplay *CompareDisplay);

// The window modally for the structure report of Schema (Display
// initialised by the caller with the events and options); ParentHandle is
// not used. A failure: "Error occurred while displaying Report Filters
// Screen: " + its message to Events, code 0.
void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId ParentHandle,
                                ISchema *Schema, IDisplay *Display);
// The same for the comparison report (Owner not used); a failure:
// "Error occurred while displaying Comparison Report Filters Screen: ".
void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId ParentHandle,
                                 ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                 ICompareDisplay *CompareDisplay);

} // namespace reports
} // namespace tamzo
