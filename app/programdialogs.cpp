/*
 * Routes requests for report dialogs, report writers and name-fixing windows to the free functions
 * that do the work. Constructing a ProgramDialogs registers it with three binding functions, and
 * destroying it clears those bindings again. In between, the methods keep no state: they pass
 * their arguments on, converting the parent handle or narrowing the owner where the target needs
 * another type. The bindings are given the object's bare address, so the object has to live for as
 * long as they may be used.
 */
#include "programdialogs.h"

#include "namefixwindows.h"
#include "reportfilters.h"
#include "reportfilterswindow.h"
#include "reportwizardwindow.h"

#include <QWidget>

namespace tamzo {

namespace {

// The cast gives null both for a null Owner and for a QObject that is not a widget, so a window
// function called through this helper may get no parent at all.
QWidget *ownerWidget(QObject *Owner)
{
    return qobject_cast<QWidget *>(Owner);
}

} // namespace

// MainWindow goes only to the name-fixing binding; the two report bindings take just the object
// and learn of an owner call by call.
ProgramDialogs::ProgramDialogs(QObject *MainWindow)
{
    bindReportFilters(this);
    bindReportWizard(this);
    bindNameFixWindows(this, MainWindow);
}

ProgramDialogs::~ProgramDialogs()
{
    // Undone in the reverse order of the constructor. The bindings were handed this object's
    // address, which would dangle if they were still set once the object is gone.
    bindNameFixWindows(nullptr, nullptr);
    bindReportWizard(nullptr);
    bindReportFilters(nullptr);
}

// The reports:: qualifier is needed: inside the class the bare name finds the members of that
// name, not the free function. This overload, without Summary and Spare, leads to the filters; the
// longer one leads to the wizard.
void ProgramDialogs::ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                quintptr ParentHandle, ISchema *Schema, IDisplay *Display)
{
    reports::ShowStructureReportFilters(Owner, Events, Options, WId(ParentHandle), Schema, Display);
}

void ProgramDialogs::ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                 quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                                 ISchemaCompare *SchemaCompare, ICompareDisplay *CompareDisplay)
{
    // ParentHandle travels through the interface as a plain integer and becomes WId, Qt's type for
    // a native window id, only at this call.
    reports::ShowComparisonReportFilters(Owner, Events, Options, WId(ParentHandle), SchemaA, SchemaB, SchemaCompare,
                                         CompareDisplay);
}

bool ProgramDialogs::SaveStructureComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options,
                                                   ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                                   ICompareDisplay *CompareDisplay, const QString &OutputType,
                                                   const QString &FileName)
{
    // The writer's result goes back as it is, with no check or message here, so acting on it is up
    // to the caller. No parent handle is involved in the saving calls.
    return reports::SaveStructureComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare,
                                                  CompareDisplay, OutputType, FileName);
}

bool ProgramDialogs::SaveStructureReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                         IDisplay *Display, const QString &OutputType, const QString &FileName)
{
    return reports::SaveStructureReport(Owner, Events, Options, Schema, Display, OutputType, FileName);
}

void ProgramDialogs::ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                quintptr ParentHandle, ISchema *Schema, IDisplay *Display,
                                                bool Summary, bool Spare)
{
    // The same name exists in reports:: and in reports::wizard::, so the namespace decides which
    // dialog opens. Dropping wizard here would no longer match the two extra flags.
    reports::wizard::ShowStructureReportFilters(Owner, Events, Options, WId(ParentHandle), Schema, Display, Summary,
                                                Spare);
}

void ProgramDialogs::ShowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                 quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                                 ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                                 ICompareDisplay *CompareDisplay,
                                                 IDataCompareDisplay *DataCompareDisplay, bool Summary, bool Spare)
{
    reports::wizard::ShowComparisonReportFilters(Owner, Events, Options, WId(ParentHandle), SchemaA, SchemaB,
                                                 SchemaCompare, DataCompare, CompareDisplay, DataCompareDisplay, Summary,
                                                 Spare);
}

void ProgramDialogs::ShowRowComparisonReportFilters(QObject *Owner, IEvents *Events, IOptions *Options,
                                                    quintptr ParentHandle, ISchema *SchemaA, ISchema *SchemaB,
                                                    ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                                    IDataCompareDisplay *DataCompareDisplay, bool Detailed,
                                                    bool Printed)
{
    // Schemas, comparisons and flags are passed by position, and Detailed and Printed are both
    // bool, so swapping them would still compile.
    reports::wizard::ShowRowComparisonReportFilters(Owner, Events, Options, WId(ParentHandle), SchemaA, SchemaB,
                                                    SchemaCompare, DataCompare, DataCompareDisplay, Detailed, Printed);
}

bool ProgramDialogs::SaveRowComparisonReport(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                             ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                             IDataCompare *DataCompare, IDataCompareDisplay *DataCompareDisplay,
                                             IDisplayList *DataObjects, const QString &OutputType,
                                             const QString &FileName)
{
    // The row writer sits in reports::, although its dialog above comes from reports::wizard::.
    // DataObjects is an argument that only the writer takes.
    return reports::SaveRowComparisonReport(Owner, Events, Options, SchemaA, SchemaB, SchemaCompare, DataCompare,
                                            DataCompareDisplay, DataObjects, OutputType, FileName);
}

void ProgramDialogs::ShowIncorrectNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *SchemaA,
                                        ISchema *SchemaB, IToolList *ListA, IToolList *ListB, IScripter *ScripterA,
                                        IScripter *ScripterB)
{
    // The report functions accept Owner as a plain QObject, whereas these windows are given a
    // QWidget, hence the narrowing. Lists and scripters come in pairs and must stay in the same A,
    // B order as the schemas.
    dialogs::ShowIncorrectNames(ownerWidget(Owner), Events, Options, SchemaA, SchemaB, ListA, ListB, ScripterA,
                                ScripterB);
}

void ProgramDialogs::ShowUnqualifiedNames(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                          IToolList *List, IScripter *Scripter)
{
    dialogs::ShowUnqualifiedNames(ownerWidget(Owner), Events, Options, Schema, List, Scripter);
}

void ProgramDialogs::ShowStarViews(QObject *Owner, IEvents *Events, IOptions *Options, ISchema *Schema,
                                   IToolList *List, IScripter *Scripter)
{
    dialogs::ShowStarViews(ownerWidget(Owner), Events, Options, Schema, List, Scripter);
}

} // namespace tamzo
