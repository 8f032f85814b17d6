// The wizard, refresh and unattended runs of a data comparison.

#include "datacompareruns.h"

#include "comparisonroad.h"
#include "datacomparedefinition.h"
#include "datacomparelist.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "events/ievents.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "project/projectrecords.h"
#include "project/xmlcomponent.h"
#include "projecthandle.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "shellcore.h"
#include "tamzoconstants.h"
#include "versionchoice.h"

#include <stdexcept>

namespace tamzo {

namespace {

// Runs Undo when the scope ends, however it ends.
template <class F>
struct ScopeEnd
{
    // The object is an aggregate that holds the callable by value. Copying a ScopeEnd would run
    // Undo once for each copy, so it is only ever declared in place as a named local.
    F Undo;
    ~ScopeEnd() { Undo(); }
};
// Lets the runs write ScopeEnd name{[...] {...}} without spelling the lambda's type, which has no
// name to give as F.
template <class F>
ScopeEnd(F) -> ScopeEnd<F>;

com::WordBool wordBool(bool Value)
{
    return Value ? com::WordTrue : com::WordFalse;
}

} // namespace

// Both references are kept, not copied, so the core and the road must outlive this object.
DataCompareRuns::DataCompareRuns(ShellCore &Core, ComparisonRoad &Road) : m_core(Core), m_road(Road) {}

// Answers false when there is no options object. The option is read afresh for each list build, so
// a changed setting counts from the next build on.
bool DataCompareRuns::ignoreCase()
{
    return m_core.Options && m_core.Options->GetColumnBoolValue(QStringLiteral("IgnoreObjectNameCase"));
}

const TData *DataCompareRuns::projectData() const
{
    // Stays null when there is no project or the project has no XML component; callers test for
    // null before they read any settings.
    TData *data = nullptr;
    if (m_core.Project) {
        if (const TXMLComponent *project = m_core.Project->XMLProject())
            project->GetRowComparison(data);
    }
    return data;
}

bool DataCompareRuns::makeObjects(bool Check)
{
    IEvents *events = m_core.Events.get();
    IOptions *options = m_core.Options.get();
    // Reports and answers false in one expression, so that each failing check can simply return
    // its result.
    const auto missing = [&](const QString &Object) {
        StoreErrorDetails(events, missingObjectText(QStringLiteral("Unexpected missing object"), Object), -15);
        return false;
    };
    const com::ComPtr<ISchema> schemaA = m_road.LoadA ? m_road.LoadA->Schema() : com::ComPtr<ISchema>();
    const com::ComPtr<ISchema> schemaB = m_road.LoadB ? m_road.LoadB->Schema() : com::ComPtr<ISchema>();
    if (Check && (!schemaA || !schemaB))
        return missing(QStringLiteral("A Load"));
    // The display goes first because it was initialised with the comparison object that is dropped
    // next.
    m_road.DataCompareDisplay = nullptr;
    m_road.DataCompare = nullptr;
    try {
        m_road.DataCompare = CoDataCompare::Create<IDataCompare>();
    } catch (const com::ComError &) {
        // Without Check the exception travels on to the caller; in the unattended run the catch of
        // xmlProjectCompareData turns it into an error block and a failed run.
        if (!Check)
            throw;
        return missing(QStringLiteral("The compare"));
    }
    m_road.DataCompare->Initialise(events, options, schemaA.get(), schemaB.get(), m_road.SchemaCompare.get(),
                                   m_road.LoadA.get(), m_road.LoadB.get());
    try {
        // The display class depends on the versions of both schemas, while the comparison object
        // above is one class for all. It is initialised last because it is handed the finished
        // comparison object.
        m_road.DataCompareDisplay = createVersioned<IDataCompareDisplay>(
            versionedClass(VersionedComponent::DataCompareDisplay, schemaA.get(), schemaB.get()));
    } catch (const com::ComError &) {
        if (!Check)
            throw;
        return missing(QStringLiteral("The display"));
    }
    m_road.DataCompareDisplay->Initialise(events, options, schemaA.get(), schemaB.get(), m_road.SchemaCompare.get(),
                                          m_road.DataCompare.get());
    return true;
}

// Needs an existing comparison object: the pointer is used unchecked, so makeObjects must have run
// before.
void DataCompareRuns::copyStoreFlags(const TData &Data)
{
    IDataCompare *engine = m_road.DataCompare.get();
    engine->SetSaveIdentical(wordBool(Data.StoreIdentical));
    engine->SetSaveModified(wordBool(Data.StoreModified));
    engine->SetSaveMissing(wordBool(Data.StoreMissing));
    engine->SetSaveAdded(wordBool(Data.StoreAdded));
}

bool DataCompareRuns::rebuildList(const TData &Data, bool Unattended)
{
    // Emptied first so that pairs of an earlier run do not stay beside the new ones.
    m_road.DataCompare->ComparisonList()->Clear();
    const bool ignore = ignoreCase();
    copyStoreFlags(Data);
    // A project without selected pairs counts as success and leaves the list empty; the builder is
    // not called then.
    return Data.Selected.empty() ||
           m_road.BuildDataCompareList(Unattended ? DataListMode::Unattended : DataListMode::Refresh, Data, ignore);
}

// ---- The wizard run ----------------------------------------------------------------------

void DataCompareRuns::bDataWizardClick()
{
    try {
        if (!m_road.LoadA || !m_road.LoadB || !View)
            return;
        const bool grid = View->IsCompareGridVisible();
        // One snapshot side is enough to stop the run: a live database on A against a snapshot on
        // B is refused too.
        const bool snapshot = !m_road.LoadA->Snapshot().isEmpty() || !m_road.LoadB->Snapshot().isEmpty();
        if (grid && snapshot) {
            View->PopUpMsg(6, QStringLiteral("Snapshot active"),
                           QStringLiteral("Snapshot files do not contain data and cannot be data "
                                          "compared.\\n\\nProcess cancelled"),
                           9000);
            return;
        }
        View->ShowStatusText(QStringLiteral("Loading table objects..."));
        View->ProcessMessages();
        // With the grid visible a snapshot has already ended the run above, so what stops here is
        // a hidden grid, without a message box.
        if (!grid || snapshot)
            return;

        // Let go before the message queue runs, so that a handler called from ProcessMessages
        // finds both pointers null instead of the old comparison.
        m_road.DataCompareDisplay = nullptr;
        m_road.DataCompare = nullptr;
        View->ProcessMessages();
        if (!makeObjects(true))
            return;
        const bool ignore = ignoreCase();

        {
            View->ShowHourglass();
            // The enclosing block ends before the wizard opens, so the normal cursor is back by
            // then; the early return and an exception restore it as well.
            const ScopeEnd restore{[this] { View->RestoreCursor(); }};
            const TData *data = projectData();
            View->ProcessMessages();
            // Without project data the wizard still opens, with the new comparison object as
            // makeObjects left it.
            if (data) {
                View->ShowStatusText(QStringLiteral("Reading project data..."));
                copyStoreFlags(*data);
                if (!data->Selected.empty()) {
                    View->ShowStatusText(
                        QStringLiteral("Reading project data (%1 objects)...").arg(data->Selected.size()));
                    // A build that answers false ends the run before the wizard is shown.
                    if (!m_road.BuildDataCompareList(DataListMode::Wizard, *data, ignore))
                        return;
                }
            }
        }

        View->ShowDataCompare(m_core.Events.get(), m_core.Options.get(), m_road.DataCompare.get(),
                              m_road.DataCompareDisplay.get(), m_road.LoadA.get(), m_road.LoadB.get());
        View->HideStatus();
        // Runs once the modal wizard has closed, whatever the user did in it.
        View->SaveToGlobalOptions(m_core.Options.get());
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in bDataWizardClick: ") + com::exceptionMessage(e), 0);
    }
}

void DataCompareRuns::aDataWizExecute()
{
    try {
        if (View && View->RibbonPage() != 2)
            View->SetRibbonPage(2);
        // This call catches and reports its own standard exceptions, so the handler below serves
        // the ribbon calls above.
        bDataWizardClick();
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in Data Wiz Exec: ") + com::exceptionMessage(e), 0);
    }
}

// ---- The refresh run ---------------------------------------------------------------------

void DataCompareRuns::RefreshData()
{
    try {
        // Thrown so that the catch below reports it like any other failure of the refresh.
        if (!m_road.LoadA || !m_road.LoadB || !m_road.DataCompare || !m_road.DataCompareDisplay)
            throw std::runtime_error("There is no data comparison to refresh");
        const com::ComPtr<ISchema> schemaA = m_road.LoadA->Schema();
        const com::ComPtr<ISchema> schemaB = m_road.LoadB->Schema();
        // The existing objects are kept and given the schemas the loads hold now. The comparison
        // object comes first, since the display is then handed it.
        m_road.DataCompare->Reinitialise(schemaA.get(), schemaB.get(), m_road.SchemaCompare.get(),
                                         m_road.LoadA.get(), m_road.LoadB.get());
        m_road.DataCompareDisplay->SetComparisonObjects(schemaA.get(), schemaB.get(), m_road.SchemaCompare.get(),
                                                        m_road.DataCompare.get());
        const TData *data = projectData();
        if (!data)
            return;
        rebuildList(*data, false);

        m_core.ShowWaitWindow();
        const ScopeEnd close{[this] { m_core.CloseWaitWindow(); }};
        IEvents *events = m_core.Events.get();
        // The old results are cleared before the comparison runs; afterwards the results are
        // either displayed or closed, depending on its answer.
        events->ClearRowComparisonResults();
        if (dialogs::ExecuteRowComparison(events, m_core.Options.get(), m_road.DataCompare.get(),
                                          m_road.DataCompareDisplay.get(), m_road.LoadA.get(), m_road.LoadB.get()))
            events->DisplayRowComparisonResults();
        else
            events->CloseRowComparisonResults();
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in RefreshData: ") + com::exceptionMessage(e), 0);
    }
}

void DataCompareRuns::bDataRefreshClick()
{
    if (View && View->IsDataSummaryActive())
        RefreshData();
}

void DataCompareRuns::mRefreshBothClick()
{
    try {
        m_core.ShowWaitWindow();
        // Each refresh closes the wait window as it ends; it is closed here
        // too for when neither runs.
        const ScopeEnd close{[this] { m_core.CloseWaitWindow(); }};
        // Runs before the data refresh because RefreshData takes its schemas from the loads, and
        // so sees what the project run left there.
        if (View && (View->IsCompareGridVisible() || View->IsStructureGridVisible()) && m_core.Project)
            m_road.RunProject(*m_core.Project);
        bDataRefreshClick();
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in refresh both: ") + com::exceptionMessage(e), 0);
    }
}

// ---- The unattended run ------------------------------------------------------------------

bool DataCompareRuns::applySelections(const TData &Data)
{
    IDataCompareDisplay *display = m_road.DataCompareDisplay.get();
    const com::ComPtr<IDisplayList> list = CoDisplayList::Create<IDisplayList>();
    // Declared after the list, so it is destroyed first and the list is still alive when it is
    // cleared, also on the early return.
    const ScopeEnd clear{[&list] { list->Clear(); }};
    list->Initialise(m_core.Events.get());
    if (!display->DisplayDataCompare(list.get()))
        return false;
    // Only "a" or "A" makes A equal to B; any other text, an empty one included, makes B equal to
    // A.
    if (Data.Direction.toLower() == u"a")
        display->MakeAEqualB(list.get());
    else
        display->MakeBEqualA(list.get());
    // Must come before the loop, so that the choices stored for the single pairs are set last and
    // stand.
    if (!Data.SelectAll)
        display->IgnoreAll(list.get());
    for (const auto &pair : Data.Selected)
        display->SetUpdateStatusCLV(list.get(), pair->LeftItemName, pair->Update, pair->UpdateModified,
                                    pair->UpdateMissing, pair->UpdateAdded, pair->Direction, pair->DisableForeignKeys,
                                    pair->DisableTriggers, pair->DisableIndexesAndConstraints);
    // Set only after the choices are applied; when the display step fails the flag keeps its
    // former value.
    m_core.DataCompared = true;
    return true;
}

// Success is only ever set to false in this body, so the caller has to start it at true.
void DataCompareRuns::xmlProjectCompareData(const TData &Data, const TConnectionItem *ConA,
                                            const TConnectionItem *ConB, bool &Success)
{
    try {
        // The structure is compared again after a script was executed, even if an earlier
        // comparison exists.
        if (!m_road.StructureCompared || m_core.ScriptExecuted) {
            TStructureComparison structure;
            structure.Direction = QStringLiteral("B");
            structure.SelectAll = true;
            if (!CompareStructure)
                throw std::runtime_error("The structure comparison is not available");
            CompareStructure(structure, ConA, ConB, Success);
        }
        // Ends with Success as the structure comparison left it.
        if (!m_road.StructureCompared)
            return;
        // Called without Check, so a failure to create an object arrives as an exception and the
        // result needs no test.
        if (!m_road.DataCompare)
            makeObjects(false);
        if (!rebuildList(Data, true)) {
            Success = false;
            return;
        }

        // Zeroed before the comparison, so a run that fails there does not leave the count of an
        // earlier one.
        m_core.DataModifiedCount = 0;
        if (!dialogs::ExecuteRowComparison(m_core.Events.get(), m_core.Options.get(), m_road.DataCompare.get(),
                                           m_road.DataCompareDisplay.get(), m_road.LoadA.get(), m_road.LoadB.get())) {
            Success = false;
            return;
        }
        int tables = 0, equal = 0, modified = 0, added = 0, deleted = 0;
        m_road.DataCompare->GetStatusCounts(tables, equal, modified, added, deleted);
        // Depends on the table count alone and is never lowered here, so changes found earlier
        // stay noted.
        if (tables > 0)
            m_core.ChangesFound = true;
        // Equal rows are left out: 10 equal, 3 modified, 2 added and 1 deleted give 6.
        m_core.DataModifiedCount = modified + added + deleted;

        // Without the result selections nothing is chosen to script: the run
        // has not done what the project asks.
        if (!applySelections(Data)) {
            Success = false;
            return;
        }
        // With no file name and no execution asked for, the run ends after the comparison and its
        // counts, and Success is untouched.
        if (!Data.Filename.isEmpty() || !Data.FilenameAlt.isEmpty() || Data.Execute || Data.ExecuteAlt)
            m_road.CreateUpdateDataScript(Data, Success);
    } catch (const std::exception &e) {
        m_core.CommandLineError(QStringLiteral("An unexpected internal system error has occured."),
                                com::exceptionMessage(e));
        Success = false;
    }
}

} // namespace tamzo
