/*
 * Declares the single object that stands behind three dialog interfaces, so that callers can reach
 * the report and name-fixing windows through those interfaces alone. Its lifetime is its switch:
 * construction binds it and destruction unbinds it, with no separate start or stop call. The
 * methods between carry everything they need in their arguments, since the class has no data
 * members.
 */
#pragma once
// The report dialogs, report writers and name-fixing windows of the widget
// library, bound to the shell's report and tool entry points for the life
// of the program (interactive and unattended: an unattended project's
// printed and PDF reports are written through these writers).

#include "reporthooks.h"

namespace tamzo {

// Some methods share a name and differ only in their parameters. The override on each ties it to a
// signature declared in a base, so a parameter list changed there fails to compile here instead of
// quietly adding an overload.
class ProgramDialogs final : public ReportFilterDialogs, public ReportWizardDialogs, public NameFixWindows
{
public:
    // Binds itself; the name-fixing windows are owned by MainWindow (none
    // before the main window exists).
    explicit ProgramDialogs(QObject *MainWindow = nullptr);
    // Unbinds.
    ~ProgramDialogs() override;
    // Copying is ruled out because the destructor clears the bindings: the end of a short-lived
    // copy would unbind the original while it is still in use.
    ProgramDialogs(const ProgramDialogs &) = delete;
    ProgramDialogs &operator=(const ProgramDialogs &) = delete;

    // ---- the report filters ----
    void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, IDisplay *Display) override;
    // Compares schemas only; the overload that also takes IDataCompare and its display belongs to
    // the wizard.
    void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                     ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                     ICompareDisplay *CompareDisplay) override;
    // Needs neither a parent handle nor a window, which is what lets it serve unattended runs too.
    bool SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                       ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                       ICompareDisplay *CompareDisplay, const QString &OutputType,
                                       const QString &FileName) override;
    bool SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IDisplay *Display,
                             const QString &OutputType, const QString &FileName) override;

    // ---- the report wizard ----
    void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, IDisplay *Display, bool Summary, bool Spare) override;
    // The trailing flags have no defaults, so a call picks this overload only when it passes both
    // of them along with the data comparison.
    void ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                     ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                     IDataCompare *DataCompare, ICompareDisplay *CompareDisplay,
                                     IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare) override;
    void ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                        ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                        IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                        bool Detailed, bool Printed) override;
    // DataObjects is passed beside the comparison display and reaches the writer unchanged, like
    // OutputType and FileName.
    bool SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                 ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                 IDataCompareDisplay *DataCompareDisplay, IDisplayList *DataObjects,
                                 const QString &OutputType, const QString &FileName) override;

    // ---- the name-fixing windows ----
    void ShowIncorrectNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                            IToolList *ListA, IToolList *ListB, IScripter *ScripterA, IScripter *ScripterB) override;
    // Works on one schema with one list and one scripter, unlike ShowIncorrectNames, which takes a
    // pair of each.
    void ShowUnqualifiedNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List,
                              IScripter *Scripter) override;
    void ShowStarViews(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema, IToolList *List,
                       IScripter *Scripter) override;
};

} // namespace tamzo
