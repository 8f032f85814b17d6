/*
 * Turns report definitions into files on disk. A writer creates displays for the server version of
 * the compared databases; for HTML and data reports a display then fills a row list, a Keep
 * function marks rows from the definition's filters and named entries and deletes the rest, and
 * the remaining rows are saved. The report library's structure reports get no row list and depend
 * on the filter settings alone. Those settings live in the options object shared by the run, so a
 * later report starts from what the previous one left. A list must be filled before it is cut
 * down, and cut down before it is saved.
 */
#include "unattendedreports.h"

#include "comparisonroad.h"
#include "reportdisplay.h"
#include "shellcore.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "displaycore/idisplaycore.h"
#include "filtertables.h"
#include "idisplay.h"
#include "iload.h"
#include "irowcompare.h"
#include "ioptions.h"
#include "reportfilterslogic.h"
#include "reportwizardlogic.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "versionchoice.h"

#include <QFileInfo>

#include <stdexcept>

namespace tamzo {

namespace reportrules {

namespace {

// The type filter fields in order, each with the object kind it stands for
// (-1: none); the report filter setting of a kind is the filter panel's
// (filtertables.h).
struct TypeFilterRow
{
    // A pointer to member, so that one loop can read any of the flags from whichever record it is
    // given.
    bool TTypeFilters::*field;
    int kind;
};
// A row's place in this table is the Position that typeFilterKind takes, so a row moved or
// inserted shifts the positions after it. The kinds run level with the positions except around
// Catalogs and Properties, which is why the kind is written out instead of computed.
const TypeFilterRow kTypeFilterRows[] = {
    {&TTypeFilters::Tables, 0},
    {&TTypeFilters::Views, 1},
    {&TTypeFilters::Procedures, 2},
    {&TTypeFilters::Triggers, 3},
    {&TTypeFilters::Functions, 4},
    {&TTypeFilters::Defaults, 5},
    {&TTypeFilters::Rules, 6},
    {&TTypeFilters::UDTs, 7},
    {&TTypeFilters::Users, 8},
    {&TTypeFilters::Roles, 9},
    {&TTypeFilters::Catalogs, 11},
    {&TTypeFilters::Properties, -1},
    {&TTypeFilters::Diagrams, 12},
    {&TTypeFilters::Synonyms, 13},
    {&TTypeFilters::DDLTriggers, 14},
    {&TTypeFilters::Assemblies, 15},
    {&TTypeFilters::XMLSchemaCollections, 16},
    {&TTypeFilters::MessageTypes, 17},
    {&TTypeFilters::Contracts, 18},
    {&TTypeFilters::Queues, 19},
    {&TTypeFilters::Services, 20},
    {&TTypeFilters::Routes, 21},
    {&TTypeFilters::RemoteServiceBindings, 22},
    {&TTypeFilters::Schemas, 23},
    {&TTypeFilters::PartitionFunctions, 24},
    {&TTypeFilters::PartitionSchemes, 25},
    {&TTypeFilters::Certificates, 26},
    {&TTypeFilters::AsymmetricKeys, 27},
    {&TTypeFilters::SymmetricKeys, 28},
    {&TTypeFilters::EventNotifications, 29},
    {&TTypeFilters::Sequences, 30},
    {&TTypeFilters::Packages, 31},
    {&TTypeFilters::Stoplists, 32},
    {&TTypeFilters::PlanGuides, 33},
    {&TTypeFilters::BrokerPriorities, 34},
};
// Catches a row added or lost, but not two rows swapped or a wrong kind number.
static_assert(std::size(kTypeFilterRows) == 35);

// The kinds of the fields whose value is Set, as a number list.
QString kindsWhere(const TTypeFilters *Types, bool Set)
{
    // The null string for an absent record is not the same as a list without numbers: Passes lets
    // everything through for the first and nothing through for ",".
    if (!Types)
        return QString();
    // The leading comma puts a comma on both sides of each number, so a search for ",1," cannot
    // hit part of another number. With only Tables and Catalogs matching, the list is ",0,11,",
    // which holds kind 11 but not kind 1.
    QString list(QLatin1Char(','));
    for (const TypeFilterRow &row : kTypeFilterRows)
        if (row.kind >= 0 && Types->*row.field == Set)
            list += QString::number(row.kind) + QLatin1Char(',');
    return list;
}

// The report wizard's filter buttons (reportwizardlogic.h) pressed as the
// records' fields are set: status buttons first, then the action buttons;
// the Identical button stands for action 0 too and is never pressed for
// the actions.
reports::CompareFilterState pressedStatus(const TStatusFilters &Status)
{
    // The values are positional and all bool, so a swapped pair would still compile. The order
    // must stay that of reports::CompareFilter, because setStatusFilters and setUpdateFilters
    // index the state with the enumerator.
    return {Status.Identical, Status.Missing, Status.Additional, Status.Different, false, false, false, false};
}

reports::CompareFilterState pressedActions(const TUpdateFilters &Update)
{
    return {false, false, false, false, Update.Added, Update.Deleted, Update.Modified, Update.Ignored};
}

} // namespace

int typeFilterKind(int Position)
{
    // A position outside the table gives -1, the same answer as a field without a kind, so callers
    // need no range check of their own.
    return Position >= 0 && Position < int(std::size(kTypeFilterRows)) ? kTypeFilterRows[Position].kind : -1;
}

void setKindFilters(IReportFilters *Filters, const TTypeFilters *Types)
{
    // The null test comes first and short-circuits, so an absent record is not dereferenced and
    // each kind is switched on. With Views set, kind 1 gets false. Properties has no kind and is
    // skipped.
    for (const TypeFilterRow &row : kTypeFilterRows)
        if (row.kind >= 0)
            filters::setReportFilter(Filters, row.kind, !Types || !(Types->*row.field));
}

void setStatusFilters(IReportFilters *Filters, const TStatusFilters *Status)
{
    // An absent record counts as no button pressed, which is the state that leaves all four
    // outcomes shown.
    const reports::CompareFilterState pressed = Status ? pressedStatus(*Status) : reports::CompareFilterState{};
    // Only the four outcome entries are stored. The action half of the state is filled with false
    // merely as a placeholder and must not be written here, or it would overwrite what
    // setUpdateFilters stores.
    for (const reports::CompareFilter filter : {reports::CompareFilter::Identical, reports::CompareFilter::Missing,
                                                reports::CompareFilter::Additional, reports::CompareFilter::Different})
        reports::storeCompareFilter(Filters, filter, pressed[size_t(filter)]);
}

void setUpdateFilters(IReportFilters *Filters, const TUpdateFilters *Update)
{
    const reports::CompareFilterState pressed = Update ? pressedActions(*Update) : reports::CompareFilterState{};
    // The counterpart of the loop in setStatusFilters: only the action entries are stored, since
    // the outcome half of this state is a placeholder.
    for (const reports::CompareFilter filter :
         {reports::CompareFilter::AddedObjects, reports::CompareFilter::DeletedObjects,
          reports::CompareFilter::ModifiedObjects, reports::CompareFilter::IgnoredObjects})
        reports::storeCompareFilter(Filters, filter, pressed[size_t(filter)]);
}

void setDetailFilters(IReportFilters *Filters, const TDetailFilters *Details)
{
    if (!Filters)
        return;
    // The sense is straight here, unlike the kind, outcome and action settings: a set field shows
    // its section.
    const auto shown = [Details](bool TDetailFilters::*Field) {
        // The conditional operator binds weaker than ||, so this reads as (no record, or field
        // set) ? true : false, and the field is not read when the record is absent.
        return !Details || Details->*Field ? com::WordTrue : com::WordFalse;
    };
    Filters->SetDisplayColumns(shown(&TDetailFilters::Columns));
    Filters->SetDisplayPrimaryKeysAndIndexes(shown(&TDetailFilters::PrimaryKeysAndIndexes));
    Filters->SetDisplayConstraints(shown(&TDetailFilters::Constraints));
    Filters->SetDisplayForeignKeys(shown(&TDetailFilters::ForeignKeys));
    Filters->SetDisplayPermissions(shown(&TDetailFilters::Permissions));
    Filters->SetDisplayProperties(shown(&TDetailFilters::Properties));
    Filters->SetDisplayFullTextIndexes(shown(&TDetailFilters::FullTextIndexes));
    Filters->SetDisplayDefinitions(shown(&TDetailFilters::Definitions));
}

QString KindList(const TTypeFilters *Types)
{
    // A field that is set leaves its kind out, so the kinds to keep are those whose field is
    // false. If all fields are set the list is "," and no kind passes.
    return kindsWhere(Types, false);
}

QString ExcludedKinds(const TTypeFilters *Types)
{
    return kindsWhere(Types, true);
}

QString OutcomeList(const TStatusFilters *Status)
{
    return Status ? reports::statusFilterText(pressedStatus(*Status)) : QString();
}

QString ActionList(const TUpdateFilters *Update)
{
    return Update ? reports::actionFilterText(pressedActions(*Update)) : QString();
}

bool Passes(const QString &List, int Number)
{
    // The test for an empty list must stay in front: an absent record means no restriction, while
    // a bare search in an empty list would refuse every number.
    return List.isEmpty() || reports::inFilterText(List, Number);
}

} // namespace reportrules

namespace {

// A display list of the writer's own, emptied and let go on every path.
struct ReportList
{
    com::ComPtr<IDisplayList> list;

    // Initialise runs before anyone else sees the list. If it raises, the destructor body does not
    // run, but the smart pointer member still releases the list.
    explicit ReportList(IEvents *Events) : list(CoDisplayList::Create<IDisplayList>()) { list->Initialise(Events); }
    ~ReportList()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program. A failed Clear is therefore swallowed, and the list is released all the same
        // when the member goes.
        try {
            list->Clear();
        } catch (...) {
        }
    }
    // A copy would share the same list and empty it while the other holder still uses it.
    ReportList(const ReportList &) = delete;
    ReportList &operator=(const ReportList &) = delete;
};

com::ComPtr<com::IDispatch> rowAt(IDisplayList *List, int Index)
{
    com::ComPtr<com::IDispatch> row;
    List->GetItem(Index, row);
    return row;
}

// Drops every row that Keep refuses; the next row takes the index. A list
// that refuses to let a row go raises (the writer reports it).
template <class Keep>
void dropRows(IDisplayList *List, Keep keep)
{
    // Count is read again in each round because deleting shrinks the list. For rows A, B, C with B
    // refused, index 1 is deleted, C moves to index 1 and is tested next, and the loop ends at
    // count 2.
    for (int i = 0; i < List->Count();) {
        // The temporary returned by rowAt lives until the condition has been evaluated, so the raw
        // pointer is valid inside keep and the reference is gone before Delete runs.
        if (keep(rowAt(List, i).get()))
            ++i;
        else if (!List->Delete(i))
            throw std::runtime_error("A row of the report list cannot be removed");
    }
}

void dropUnselected(IDisplayList *List)
{
    dropRows(List, [](com::IDispatch *Row) { return reports::readWizardRow(Row).selected; });
}

// The name of a comparison or schema row, owner-qualified when asked.
QString rowName(com::IDispatch *Row, bool Qualified)
{
    const com::ComPtr<com::IDispatch> row(Row);
    QString owner, name;
    // Data rows are asked for first and ignore Qualified: with a side A table the name always has
    // its owner, so an entry without a point cannot match such a row.
    if (const auto data = row.query<IDataDisplayItem>()) {
        // A table is named as side A shows it, owner-qualified (the row's
        // DisplayNameA holds side A's database name).
        const auto compared = com::ComPtr<com::IDispatch>(data->DataCompareItem()).query<IDataCompareItem>();
        const com::ComPtr<IBaseObject> left = compared ? compared->LeftItem() : nullptr;
        // A row without a side A object falls back to its display name instead of dereferencing
        // null.
        return left ? left->Owner() + QLatin1Char('.') + left->Name() : data->DisplayNameA();
    }
    if (const auto compare = row.query<ICompareItem>()) {
        owner = compare->Owner();
        name = compare->Name();
    } else if (const auto schema = row.query<ISchemaItem>()) {
        owner = schema->Owner();
        name = schema->Name();
    }
    // A row that is neither a comparison nor a schema item leaves both parts empty and gives ""
    // or, when qualified, ".".
    return Qualified ? owner + QLatin1Char('.') + name : name;
}

// The returned pointer is borrowed from Holder, so Holder must outlive each use of it. A null Load
// gives a null schema and also clears what Holder held before.
ISchema *schemaOf(ILoad *Load, com::ComPtr<ISchema> &Holder)
{
    Holder = Load ? Load->Schema() : com::ComPtr<ISchema>();
    return Holder.get();
}

} // namespace

// Only flags are changed here; the Keep functions delete the unselected rows afterwards. Entries
// apply in order, so a later one overrides an earlier one on the same row: "dbo.Orders" selected,
// then "Orders" not selected, leaves dbo.Orders unselected if it is the first row named Orders.
void ApplySelectedEntries(IDisplayList *List, const TOwnedList<TSelectedItem> &Entries, bool IgnoreCase)
{
    for (const auto &entry : Entries) {
        // Decided per entry, so one report can mix qualified and plain names. The row's name is
        // then built in the same form before comparing.
        const bool qualified = entry->Name.contains(QLatin1Char('.'));
        const QString wanted = Lower(entry->Name, IgnoreCase, false);
        for (int i = 0; i < List->Count(); ++i) {
            const com::ComPtr<com::IDispatch> row = rowAt(List, i);
            if (Lower(rowName(row.get(), qualified), IgnoreCase, false) == wanted) {
                reports::setWizardRowSelected(row.get(), entry->Selected);
                // Stops at the first match, so a plain name found under several owners affects
                // just the first of those rows.
                break;
            }
        }
    }
}

void KeepComparisonRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase)
{
    // The three lists are built once, before the rows are walked, since they depend on the
    // definition alone.
    const QString kinds = reportrules::KindList(Report.TypeFilters.get());
    const QString outcomes = reportrules::OutcomeList(Report.StatusFilters.get());
    const QString actions = reportrules::ActionList(Report.UpdateFilters.get());
    // A row must pass all three lists. With Views set, the kinds begin ",0,2,3," and a row of kind
    // 1 is dropped whatever its outcome or action.
    dropRows(Rows, [&](com::IDispatch *Row) {
        const reports::WizardRow row = reports::readWizardRow(Row);
        if (!reportrules::Passes(kinds, row.objectType) || !reportrules::Passes(outcomes, row.status) ||
            !reportrules::Passes(actions, row.fixStatus))
            return false;
        // Gives each remaining row a known flag; otherwise dropUnselected would act on whatever
        // the display had left in it.
        reports::setWizardRowSelected(Row, true);
        return true;
    });
    // Entries work on the rows that survived the filters. An entry can take such a row out, but
    // cannot bring back one that a filter has already deleted.
    if (Report.StructureSetup && !Report.StructureSetup->Selected.empty())
        ApplySelectedEntries(Rows, Report.StructureSetup->Selected, IgnoreCase);
    dropUnselected(Rows);
}

void KeepSchemaRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase)
{
    const QString excluded = reportrules::ExcludedKinds(Report.TypeFilters.get());
    const bool selectAll = Report.StructureSetup && Report.StructureSetup->SelectAll;
    dropRows(Rows, [&](com::IDispatch *Row) {
        // Searches the list directly instead of through Passes, because here a hit means removal:
        // with no type filters the list is empty, and Passes would answer true and drop every row.
        // The database-properties row, kind 10, is in no list and so survives this test.
        if (reports::inFilterText(excluded, reports::readWizardRow(Row).objectType))
            return false;
        // Without SelectAll the row keeps the flag it came with; it is not cleared here.
        if (selectAll)
            reports::setWizardRowSelected(Row, true);
        return true;
    });
    if (Report.StructureSetup && !Report.StructureSetup->Selected.empty())
        ApplySelectedEntries(Rows, Report.StructureSetup->Selected, IgnoreCase);
    dropUnselected(Rows);
}

void KeepDataRows(IDisplayList *Rows, const TReport &Report, bool IgnoreCase)
{
    const bool selectAll = Report.DataSetup && Report.DataSetup->SelectAll;
    // The count can be taken once because this loop only sets flags; rows are deleted after the
    // entries have been applied.
    for (int i = 0, n = Rows->Count(); i < n; ++i) {
        const com::ComPtr<com::IDispatch> row = rowAt(Rows, i);
        const auto data = row.query<IDataDisplayItem>();
        // The flag is written either way, so an earlier selection does not carry over. Without
        // SelectAll, a row that is not a data row or has direction mvSame is unselected and goes,
        // unless a named entry selects it again.
        reports::setWizardRowSelected(row.get(), selectAll || (data && data->Direction() != mvSame));
    }
    if (Report.DataSetup && !Report.DataSetup->Selected.empty())
        ApplySelectedEntries(Rows, Report.DataSetup->Selected, IgnoreCase);
    dropUnselected(Rows);
}

QString DataReportFileName(const QString &FileName)
{
    // QFileInfo is used only to split the name; suffix() is the part after the last point of the
    // file name, so points in folder names do not count.
    const QFileInfo file(FileName);
    const QString suffix = file.suffix();
    // A name that is nothing but a point and a suffix has no extension to insert before: ".report"
    // becomes ".report_Data" rather than "_Data.report". A name ending in a point has an empty
    // suffix and also gets the text at its end.
    if (suffix.isEmpty() || file.fileName() == u'.' + suffix)
        return FileName + QStringLiteral("_Data");
    // The extra 1 removes the point, which the literal puts back. For "results.html" the suffix
    // has 4 characters, 12 - 4 - 1 keeps "results", and the outcome is "results_Data.html".
    return FileName.left(FileName.size() - suffix.size() - 1) + QStringLiteral("_Data.") + suffix;
}

TReport CopyReport(const TReport &Report)
{
    // An absent record stays absent in the copy. That matters because the filter rules treat a
    // missing record differently from one with all fields false.
    const auto copyOf = [](const auto &Record) {
        using Record_t = typename std::decay_t<decltype(Record)>::element_type;
        return Record ? std::make_unique<Record_t>(*Record) : nullptr;
    };
    // Entries are owned by their list, so each is cloned; changing the copy leaves the project's
    // entries alone. The list must not hold null entries.
    const auto copyEntries = [](const TOwnedList<TSelectedItem> &Entries) {
        TOwnedList<TSelectedItem> copy;
        for (const auto &entry : Entries)
            copy.push_back(std::make_unique<TSelectedItem>(*entry));
        return copy;
    };
    // Copied member by member, so a field added to TReport, TStructureSetup or TDataSetup has to
    // be added here too or the copy silently loses it.
    TReport copy;
    copy.Name = Report.Name;
    copy.OutputType = Report.OutputType;
    copy.Filename = Report.Filename;
    copy.Side = Report.Side;
    copy.TypeFilters = copyOf(Report.TypeFilters);
    copy.StatusFilters = copyOf(Report.StatusFilters);
    copy.UpdateFilters = copyOf(Report.UpdateFilters);
    copy.DetailFilters = copyOf(Report.DetailFilters);
    // The setups own a list of entries, so they are built by hand instead of going through copyOf,
    // which needs a copyable record.
    if (Report.StructureSetup) {
        copy.StructureSetup = std::make_unique<TStructureSetup>();
        copy.StructureSetup->SelectAll = Report.StructureSetup->SelectAll;
        copy.StructureSetup->Selected = copyEntries(Report.StructureSetup->Selected);
    }
    if (const TDataSetup *data = Report.DataSetup.get()) {
        copy.DataSetup = std::make_unique<TDataSetup>();
        TDataSetup &to = *copy.DataSetup;
        to.SelectAll = data->SelectAll;
        to.SpiltData = data->SpiltData;
        to.Identical = data->Identical;
        to.Missing = data->Missing;
        to.Additional = data->Additional;
        to.Different = data->Different;
        to.Selected = copyEntries(data->Selected);
    }
    return copy;
}

// ---- The writers -----------------------------------------------------------------------

UnattendedReports::UnattendedReports(ShellCore &Core, ComparisonRoad &Road) : m_core(Core), m_road(Road) {}

// The pointer is borrowed from the shell core. Writers call this inside their try block, so
// missing options end as an entry in the error file and not as an exception to the caller.
IOptions *UnattendedReports::options() const
{
    if (!m_core.Options)
        throw std::runtime_error("The options of the run are missing");
    return m_core.Options.get();
}

bool UnattendedReports::ignoreNameCase() const
{
    // Compared with false rather than with true, so any nonzero value counts as set.
    return options()->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase")) != com::WordFalse;
}

namespace {

// The displays of a report, of the server version of both sides
// (versionchoice.h); creating one that is not registered raises.
struct ReportDisplays
{
    // Members are destroyed in reverse order, so the comparison display goes first, then the
    // display it was given, and the schemas last.
    com::ComPtr<ISchema> schemaA, schemaB;
    com::ComPtr<IDisplay> display;
    com::ComPtr<ICompareDisplay> compare;

    ReportDisplays(ComparisonRoad &Road, IEvents *Events, IOptions *Options, bool Comparison)
    {
        // Called for filling the holder; the returned pointer is not needed.
        schemaOf(Road.LoadA.get(), schemaA);
        schemaOf(Road.LoadB.get(), schemaB);
        display = createVersioned<IDisplay>(
            versionedClass(VersionedComponent::Display, schemaA.get(), schemaB.get()));
        display->Initialise(Events, Options);
        // A structure report needs no comparison display, so compare stays null and must not be
        // used by a writer that passed false.
        if (!Comparison)
            return;
        compare = createVersioned<ICompareDisplay>(
            versionedClass(VersionedComponent::CompareDisplay, schemaA.get(), schemaB.get()));
        // The one display serves both sides, and it has to be initialised before it is handed
        // over.
        compare->Initialise(Events, Options, Road.CompareSettings.get(), Road.SchemaCompare.get(), schemaA.get(),
                            schemaB.get(), display.get(), display.get());
    }
};

// Which kinds of rows a data report shows.
void setRecordFilters(IReportFilters *Filters, bool Identical, bool Missing, bool Added, bool Modified)
{
    // True shows the kind of row. Callers differ in how they read the DataSetup flags, so any
    // inversion is done by the caller.
    Filters->SetDisplayIdenticalRecords(Identical ? com::WordTrue : com::WordFalse);
    Filters->SetDisplayMissingRecords(Missing ? com::WordTrue : com::WordFalse);
    Filters->SetDisplayAddedRecords(Added ? com::WordTrue : com::WordFalse);
    Filters->SetDisplayModifiedRecords(Modified ? com::WordTrue : com::WordFalse);
}

// The kind, outcome and action settings of a comparison report.
void setComparisonFilters(IReportFilters *Filters, const TReport &Report)
{
    reportrules::setKindFilters(Filters, Report.TypeFilters.get());
    reportrules::setStatusFilters(Filters, Report.StatusFilters.get());
    reportrules::setUpdateFilters(Filters, Report.UpdateFilters.get());
}

bool isHtml(const TReport &Report)
{
    // The case of the output type does not matter: "html" and "Html" count as well.
    return Report.OutputType.toUpper() == QLatin1String("HTML");
}

// The file a report of the report library's output types leaves: none for
// the printer; else a PDF file, named as the library names it (results.xlsx
// gives results.xlsx.pdf).
QString libraryOutputFile(const TReport &Report)
{
    if (Report.Filename.isEmpty())
        return QString();
    return reports::reportFormatOutput(Report.OutputType, Report.Filename).fileName;
}

} // namespace

bool UnattendedReports::WriteDetailedComparisonReport(const TReport &Report, bool WithData)
{
    bool result = true;
    try {
        IOptions *opts = options();
        const bool ignoreCase = ignoreNameCase();
        IEvents *events = m_core.Events.get();
        const ReportDisplays displays(m_road, events, opts, true);
        const ReportList structure(events);
        // Made even when no data is wanted; it then stays empty, and the row counts below work
        // without a special case.
        const ReportList data(events);
        IDisplayList *rows = structure.list.get();
        IDisplayList *dataRows = data.list.get();

        if (m_road.StructureCompared) {
            // Early returns are fine for cleanup, as the lists and displays are released by their
            // destructors.
            if (!displays.compare->DisplaySchemaCompare(rows, true))
                return false;
            setComparisonFilters(opts->ReportFilters().get(), Report);
            KeepComparisonRows(rows, Report, ignoreCase);
        }
        if (WithData && m_core.DataCompared) {
            if (!m_road.DataCompareDisplay)
                throw std::runtime_error("The data comparison display is missing");
            // Uses the display the road already holds, unlike WriteDataCompareResults, which
            // creates one.
            if (!m_road.DataCompareDisplay->DisplayDataCompare(dataRows))
                return false;
            KeepDataRows(dataRows, Report, ignoreCase);
        }

        // Counted after filtering, so this tells what the report would show, not what was
        // compared. If the structure rows are all gone but 3 data rows remain, only the data
        // report is written, straight to Filename. If both lists are empty after both comparisons,
        // the structure report takes Filename and the data report goes beside it.
        bool withStructure = rows->Count() > 0;
        bool withData = dataRows->Count() > 0;
        // Nothing left to show: the file still gets this run's report, its
        // heading without rows, never an earlier run's.
        if (!withStructure && !withData) {
            if (m_road.StructureCompared)
                withStructure = true;
            else if (WithData && m_core.DataCompared)
                withData = true;
        }
        const QString dataFile = withStructure ? DataReportFileName(Report.Filename) : Report.Filename;
        // Once the data was compared the structure report has its data
        // report beside it, also when this run left no row in it: the file
        // then holds this run's report without rows, never an earlier
        // run's rows.
        const bool linked = withStructure && WithData && m_core.DataCompared;
        if (withStructure) {
            // The link to the data report is given before that file exists, so linked must be true
            // only when the step below will write it.
            if (!displays.compare->SaveHTMLReport(rows, Report.Filename, linked ? dataFile : QString(), false))
                return false;
            WrittenFiles << Report.Filename;
        }
        if (linked || (withData && !withStructure)) {
            // The flags are taken as they are here: a set field shows that kind of row. Without a
            // DataSetup the settings stay as the options had them.
            if (const TDataSetup *setup = Report.DataSetup.get())
                setRecordFilters(opts->ReportFilters().get(), setup->Identical, setup->Missing, setup->Additional,
                                 setup->Different);
            // The display cannot be null here, since this branch needs compared data and that case
            // was checked above. If the save fails, the structure file written before it stays in
            // WrittenFiles although the answer is false.
            if (!m_road.DataCompareDisplay->SaveHTMLReport(dataRows, dataFile,
                                                           withStructure ? Report.Filename : QString()))
                result = false;
            else
                WrittenFiles << dataFile;
        }
    } catch (...) {
        result = false;
        // The message must be fetched inside the handler, while the exception is still the current
        // one.
        m_core.CommandLineError(QStringLiteral("Error creating detailed comparison report"),
                                com::currentExceptionMessage());
    }
    return result;
}

bool UnattendedReports::WriteStructureCompareResults(const TReport &Report)
{
    // Starts false, so an exception before the report is written needs no assignment in the
    // handler.
    bool result = false;
    try {
        IOptions *opts = options();
        const ReportDisplays displays(m_road, m_core.Events.get(), opts, true);
        // Needed before the library call, which gets no row list and learns the definition's
        // choices from these settings.
        setComparisonFilters(opts->ReportFilters().get(), Report);
        if (!isHtml(Report)) {
            result = ReportDisplay::WriteStructureComparisonReport(
                nullptr, m_core.Events.get(), opts, displays.schemaA.get(), displays.schemaB.get(),
                m_road.SchemaCompare.get(), displays.compare.get(), Report.OutputType, Report.Filename);
            // Recorded only on success and only if a file results; the printer gives an empty
            // name.
            if (result && !libraryOutputFile(Report).isEmpty())
                WrittenFiles << libraryOutputFile(Report);
        } else
            result = WriteDetailedComparisonReport(Report, false);
    } catch (...) {
        // Covers this method's own steps and the library call. The detailed writer catches its own
        // exceptions, so one failure does not make two blocks.
        m_core.CommandLineError(QStringLiteral("Error creating structure compare results"),
                                com::currentExceptionMessage());
    }
    return result;
}

bool UnattendedReports::WriteStructureDetails(const TReport &Report, ILoad *Load)
{
    bool result = false;
    try {
        IOptions *opts = options();
        // The version is chosen from both databases of the road, even though only Load's is
        // reported.
        const ReportDisplays displays(m_road, m_core.Events.get(), opts, false);
        const com::ComPtr<IReportFilters> filters = opts->ReportFilters();
        reportrules::setKindFilters(filters.get(), Report.TypeFilters.get());
        // WriteStructureDetailsHTML sets the kinds again but not the detail sections, so the
        // sections chosen here are what it finds when called from this method.
        reportrules::setDetailFilters(filters.get(), Report.DetailFilters.get());
        if (!isHtml(Report)) {
            com::ComPtr<ISchema> schema;
            result = ReportDisplay::WriteStructureReport(nullptr, m_core.Events.get(), opts, schemaOf(Load, schema),
                                                         displays.display.get(), Report.OutputType, Report.Filename);
            if (result && !libraryOutputFile(Report).isEmpty())
                WrittenFiles << libraryOutputFile(Report);
        } else {
            result = WriteStructureDetailsHTML(Report, Load);
        }
    } catch (...) {
        m_core.CommandLineError(QStringLiteral("Error creating structure details"), com::currentExceptionMessage());
    }
    return result;
}

bool UnattendedReports::WriteStructureDetailsHTML(const TReport &Report, ILoad *Load)
{
    bool result = true;
    try {
        IOptions *opts = options();
        const bool ignoreCase = ignoreNameCase();
        IEvents *events = m_core.Events.get();
        const ReportDisplays displays(m_road, events, opts, false);
        const ReportList objects(events);
        IDisplayList *rows = objects.list.get();
        // Keeps the schema referenced for as long as the raw pointer below is in use.
        com::ComPtr<ISchema> holder;
        ISchema *schema = schemaOf(Load, holder);

        if (!displays.display->DisplaySchema(schema, rows, true))
            return false;
        const com::ComPtr<IReportFilters> filters = opts->ReportFilters();
        // Repeated from WriteStructureDetails because this method is public and can be called
        // directly.
        reportrules::setKindFilters(filters.get(), Report.TypeFilters.get());
        KeepSchemaRows(rows, Report, ignoreCase);

        // Also without rows: the file holds this run's report.
        if (!displays.display->SaveHTMLReport(schema, rows, Report.Filename, false))
            result = false;
        else
            WrittenFiles << Report.Filename;
    } catch (...) {
        result = false;
        m_core.CommandLineError(QStringLiteral("Error creating detailed structure report"),
                                com::currentExceptionMessage());
    }
    return result;
}

bool UnattendedReports::WriteDataCompareResults(const TReport &Report)
{
    bool result = true;
    try {
        IOptions *opts = options();
        const bool ignoreCase = ignoreNameCase();
        IEvents *events = m_core.Events.get();
        com::ComPtr<ISchema> schemaA, schemaB;
        schemaOf(m_road.LoadA.get(), schemaA);
        schemaOf(m_road.LoadB.get(), schemaB);
        const com::ComPtr<IDataCompareDisplay> display = createVersioned<IDataCompareDisplay>(
            versionedClass(VersionedComponent::DataCompareDisplay, schemaA.get(), schemaB.get()));
        display->Initialise(events, opts, schemaA.get(), schemaB.get(), m_road.SchemaCompare.get(),
                            m_road.DataCompare.get());
        const ReportList data(events);
        IDisplayList *rows = data.list.get();
        // Without compared data no file is written, WrittenFiles gains nothing and the answer
        // stays true.
        if (m_core.DataCompared) {
            if (!display->DisplayDataCompare(rows))
                return false;
            KeepDataRows(rows, Report, ignoreCase);
            // Also without rows: the file holds this run's report. Here a
            // set field leaves that kind of row out.
            if (const TDataSetup *setup = Report.DataSetup.get())
                setRecordFilters(opts->ReportFilters().get(), !setup->Identical, !setup->Missing,
                                 !setup->Additional, !setup->Different);
            if (!isHtml(Report))
                result = ReportDisplay::WriteDataReport(nullptr, events, opts, schemaA.get(), schemaB.get(),
                                                        m_road.SchemaCompare.get(), m_road.DataCompare.get(),
                                                        display.get(), rows, Report.OutputType, Report.Filename);
            else if (!display->SaveHTMLReport(rows, Report.Filename, QString()))
                result = false;
            // HTML keeps the name asked for, while the library's file has the name the library
            // gave it, or none for the printer.
            const QString written = isHtml(Report) ? Report.Filename : libraryOutputFile(Report);
            if (result && !written.isEmpty())
                WrittenFiles << written;
        }
    } catch (...) {
        result = false;
        m_core.CommandLineError(QStringLiteral("Error creating detailed comparison report"),
                                com::currentExceptionMessage());
    }
    return result;
}

} // namespace tamzo
