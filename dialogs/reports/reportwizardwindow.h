#pragma once
// The report wizard: the window in front of the HTML reports and of the
// printed data comparison report. It lists what a report can hold (the
// objects of a schema, the compared objects of a structure comparison,
// the compared tables of a data comparison), filters the lists by object
// kind, comparison status, action and kind of differing rows, and lets
// the user tick the rows that go into the report.
//
//   reports::wizard::ShowComparisonReportFilters(owner, events, options, 0, a, b, compare,
//                                                dataCompare, compareDisplay, dataDisplay, false, false);
//
// The form comes from reportwizardwindow.ui: a tab bar over tool bars
// (object filters bFilter1 to bFilter12 bound by Tag to the filter
// panel's report toggles, the comparison filters with their drop-down
// menu, Selection, Copy; on the data tab the record filters and
// Selection), a stack of the two grids without tabs that follows the tab
// bar, Preview and Print (their own panel), Save and Close. What the
// window does without a screen is reportwizardlogic.h (filters, ticks,
// start states), reportwizardhtml.h (the HTML reports) and
// reportwizardoutput.h (the printed data comparison report).
//
// A right mouse button press on Save opens the quick outputs (PDF, Excel,
// RTF, JPEG, BMP). The window keeps its placement under "fReportWizard",
// moved onto the monitor chosen by the general option MonitorOvr; help
// topic 2370. Main thread only.

#include "reportwizardlogic.h"

#include "com/unknown.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace Ui {
class TfReportWizard;
}

namespace tamzo {

struct ICompareDisplay;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDisplay;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;
class TComponentSizeStorage;
class TSearchTree;

namespace reports {

inline constexpr int kReportWizardHelpContext = 2370;

// The rows of one grid: the items of one list of the wizard, read by name.
class WizardGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    WizardGridModel(ReportWizardLists *Lists, WizardGrid Grid, QObject *Parent = nullptr);
    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    // The rows taken again from the list.
    void reload();
    // Another run's lists (no rows until reloaded).
    void setLists(ReportWizardLists *Lists);
    void repaintRow(int Row);
    // The Report column (5 structure, 6 data).
    int reportColumn() const;

    // The pictures of the shared 16-pixel list by code (ObjectType 32 to
    // 34 use 57 to 59; status 0..4 use 30, 32, 31, 33, 34; FixStatus 1 and
    // 3 use 37, 2 and 4 38, 5 and 6 42; boxes 35 and 36); -1 for none.
    static int kindImage(int ObjectType);
    static int statusImage(int Status);
    static int actionImage(int FixStatus);

private:
    ReportWizardLists *m_lists;
    WizardGrid m_grid;
    int m_rows = 0;
};

class TfReportWizard : public QDialog
{
    Q_OBJECT

public:
    explicit TfReportWizard(QWidget *Parent = nullptr);
    ~TfReportWizard() override;

    Ui::TfReportWizard &Form() { return *m_ui; }
    ReportWizardLists &Lists() { return *m_lists; }
    const WizardStart &Start() const { return m_start; }
    bool ComparisonMode() const { return bool(CompareDisplay); }
    bool DataMode() const { return bool(DataCompareDisplay); }
    QAction *CompareMenuItem(CompareFilter Filter) const { return m_compareItems[size_t(Filter)]; }
    QAction *RecordMenuItem(RecordFilter Filter) const { return m_recordItems[size_t(Filter)]; }
    QToolButton *CompareButton(CompareFilter Filter) const;
    QToolButton *RecordButton(RecordFilter Filter) const;
    QMenu *QuickOutputMenu() const { return m_quickMenu; }

    // The interfaces of a run; those the report does not use are cleared.
    void SetObjects(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                    ISchemaCompare *SchemaCompare, IDataCompare *DataCompare, IDisplay *Display,
                    ICompareDisplay *CompareDisplay, IDataCompareDisplay *DataCompareDisplay);
    bool SummaryMode = false;

    // The start state of a report set on the controls; the lists filled
    // by the displays (false when one fails: the window is not shown).
    bool Setup(const WizardStart &Start);

    // The filters of the grids as the buttons stand.
    void ApplySchemaFilter();
    void ApplyComparisonFilter();
    void ApplyRowComparisonFilter();
    // The handlers of the filter buttons and menu items (Sender null: Show
    // All / Hide All); the object kind buttons reach the first through the
    // filter panel.
    void bApplyFilterClick(QObject *Sender);
    void bApplyDataFilterClick(QObject *Sender);
    void CompareFiltersAll(bool Hide);
    void RecordFiltersAll(bool Hide);
    void bCopyClick();
    void SelectAll(WizardGrid Grid, bool Tick);
    void SetFilterHints();
    void SetDataFilterHints();

    void bSaveClick();
    void bPreviewClick();
    void bPrintClick();
    void QuickOutputClick(int Output);
    void pagerChange(int Page);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void showRows(WizardGrid Grid);
    TSearchTree *grid(WizardGrid Grid) const;
    void report(const QString &Prefix, const std::exception &Error);

    std::unique_ptr<Ui::TfReportWizard> m_ui;
    std::unique_ptr<ReportWizardLists> m_lists;
    WizardGridModel *m_schemaModel;
    WizardGridModel *m_dataModel;
    TComponentSizeStorage *m_placement;
    WizardStart m_start;
    std::array<QAction *, kCompareFilterCount> m_compareItems{};
    std::array<QAction *, kRecordFilterCount> m_recordItems{};
    QMenu *m_quickMenu;

    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    com::ComPtr<ISchema> SchemaA;
    com::ComPtr<ISchema> SchemaB;
    com::ComPtr<ISchemaCompare> SchemaCompare;
    com::ComPtr<IDataCompare> DataCompare;
    com::ComPtr<IDisplay> Display;
    com::ComPtr<ICompareDisplay> CompareDisplay;
    com::ComPtr<IDataCompareDisplay> DataCompareDisplay;
};

namespace wizard {

// The window set up for a report and filled, not shown; null when a
// display failed to fill a list (it reported why).
std::unique_ptr<TfReportWizard> OpenStructureReportWizard(IEvents *Events, IOptions *Options, ISchema *Schema,
                                                          IDisplay *Display, bool Summary);
std::unique_ptr<TfReportWizard> OpenComparisonReportWizard(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                           ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                           IDataCompare *DataCompare, ICompareDisplay *CompareDisplay,
                                                           IDataCompareDisplay *DataCompareDisplay, bool Summary);
std::unique_ptr<TfReportWizard> OpenRowComparisonReportWizard(IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                                              ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                              IDataCompare *DataCompare,
                                                              IDataCompareDisplay *DataCompareDisplay, bool Detailed,
                                                              bool Printed);

// The three entries of the main program: the window modally. Owner and
// ParentHandle are not used; Spare is not read. A failure goes to Events
// as "Error occurred while displaying … Report Filters Screen: " + its
// message, code 0.
void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId ParentHandle, ISchema *Schema,
                                IDisplay *Display, bool Summary, bool Spare);
void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId ParentHandle,
                                 ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                 IDataCompare *DataCompare, ICompareDisplay *CompareDisplay,
                                 IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare);
void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, WId ParentHandle,
                                    ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                    IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                    bool Detailed, bool Printed);

} // namespace wizard
} // namespace reports
} // namespace tamzo
