// The structure comparison run and its one-database relatives.

#include "comparisonroad.h"

#include "roadrules.h"

#include "converterchoice.h"
#include "eventhelpers.h"
#include "iconverter.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "shellcore.h"
#include "tamzoconstants.h"

#include "com/errors.h"

#include <stdexcept>

namespace tamzo {

namespace {

const QString ComparingStructures = QStringLiteral("Comparing Structures");

// A side as the caption names it: a snapshot side (its loader names a
// snapshot file) with the time the snapshot was saved.
CaptionSide captionSide(ILoad *Load, ISchema *Schema)
{
    // Either pointer may be null: a missing schema gives empty texts, and a missing loader counts
    // as no snapshot.
    CaptionSide side;
    side.Name = Schema ? Schema->DisplayName() : QString();
    side.Saved = Schema ? Schema->Saved() : QString();
    side.Snapshot = Load && !Load->Snapshot().isEmpty();
    return side;
}

// The schema's name differs from the one the data comparison was made
// with (a data comparison of other databases).
bool otherDatabase(ISchema *Schema, const com::ComPtr<ISchema> &DataSchema)
{
    // Display names alone are compared, with letter case. A missing schema counts as an empty
    // name, so two missing ones are taken as the same database.
    const QString name = Schema ? Schema->DisplayName() : QString();
    const QString dataName = DataSchema ? DataSchema->DisplayName() : QString();
    return name != dataName;
}

// The report of a comparison that failed with an error at Step.
QString compareFailure(int Step, const std::exception &Error)
{
    // The step number shows how far the run had come: a failure at step 113 reads "(113) Error: "
    // and then the exception's text.
    return QStringLiteral("Cannot Compare Structure##SQL Tamzo cannot compare the database schema at this time. You "
                          "may like to run Check for Updates to eure you have the latest version.|(") +
           QString::number(Step) + QStringLiteral(") Error: ") + com::exceptionMessage(Error);
}

} // namespace

// ---- Loading one side ------------------------------------------------------------------

bool ComparisonRoad::loadSide(ILoad *Load)
{
    // Load is used without a test, so both callers check their loaders first.
    if (!Load->Snapshot().isEmpty())
        return LoadOfflineSchema(Load);
    return Load->LoadSchema();
}

// Leaves the road with one loaded side: the other loader and the comparison engine are dropped,
// since they belong to a pair that no longer exists. Load must be the loader held in LoadA or
// LoadB.
bool ComparisonRoad::loadOneSide(ILoad *Load, bool Progress)
{
    // Cleared before the schemas go, because the engine was set up with both of them.
    if (SchemaCompare)
        SchemaCompare->ClearComparison();
    const bool sideA = Load && Load == LoadA.get();
    // These are references to the members, so setting other to null further down empties LoadA or
    // LoadB itself.
    com::ComPtr<ILoad> &kept = sideA ? LoadA : LoadB;
    com::ComPtr<ILoad> &other = sideA ? LoadB : LoadA;
    // A null Load ends up here too, as does a loader that is neither of the two. Nothing has been
    // killed at this point.
    if (!Load || Load != kept.get())
        throw std::runtime_error("Loader not assigned");
    KillSchema(kept, false);
    KillSchema(other, true);
    // ViewStructure depends on this: it takes whichever of the two loaders is left as the side to
    // show.
    other = nullptr;
    SchemaCompare = nullptr;

    if (Progress)
        progress(QStringLiteral("Starting load process..."), 8, 4, -5);
    if (!loadSide(kept.get()))
        return false;
    if (Progress)
        progress(QStringLiteral("Processing..."), 8, 4, -9);
    // Comes after the load because it works on the definitions that were just loaded. A false
    // result fails the whole load.
    return kept->InsertOwnersIntoDefinitions();
}

// ---- RunStructureCompare ---------------------------------------------------------------

bool ComparisonRoad::RunStructureCompare(bool Unattended)
{
    RoadView &window = view(Unattended);
    // The step is moved on as the work goes, so that an exception can be reported with the last
    // step reached.
    m_step = 0;
    Busy = true;
    // Reset before anything can fail, so a run that stops early does not leave the marks of the
    // previous one. They are set again just at the end of an attended run.
    StructureCompared = StructureALoaded = StructureBLoaded = false;
    if (!Unattended)
        window.ShowHourglass();
    bool success = false;
    try {
        // False comes back for a step that refused, an exception for one that broke. Just the
        // exception is turned into a stored error here.
        success = compareStructures(Unattended, window);
    } catch (const std::exception &e) {
        m_core.StoreError(compareFailure(m_step, e), -15);
        success = false;
    }
    // Called after success and failure alike, and it is what sets Busy back to false.
    finishRun(Unattended, success, window);
    return success;
}

// Goes from emptied results through loading, settings and converters to the engine, then to the
// windows if someone is watching. The order matters: the converters need the loaded schemas, the
// merge needs both converters' rules, and the engine needs the merged settings and both
// converters.
bool ComparisonRoad::compareStructures(bool Unattended, RoadView &Window)
{
    // The previous results emptied.
    for (com::ComPtr<ILoad> *load : {&LoadA, &LoadB}) {
        // A missing loader is skipped here and refused after the loop, so the side that does exist
        // is still emptied first.
        if (!*load)
            continue;
        KillSchema(*load, false);
        if (const com::ComPtr<ISchema> schema = (*load)->Schema())
            schema->Clear();
    }
    if (SchemaCompare)
        SchemaCompare->ClearComparison();
    m_step = 1;
    if (!LoadA || !LoadB)
        throw std::runtime_error("Loader not assigned");

    // Both sides loaded.
    const auto load = [this](ILoad *side, int mode, const char *snapshotFailed, const char *loadFailed) {
        // Noted before the load, so the failure text can tell a snapshot from a connection.
        const bool snapshot = !side->Snapshot().isEmpty();
        progress(QStringLiteral("Starting load process..."), 8, 4, mode);
        if (loadSide(side))
            return true;
        m_core.ErrorMsg = QString::fromLatin1(snapshot ? snapshotFailed : loadFailed);
        return false;
    };
    // Side A goes first, and when it fails side B is not loaded at all.
    if (!load(LoadA.get(), -5, "Snapshot source failed", "Schema Load source failed"))
        return false;
    m_step = 2;
    if (!load(LoadB.get(), -6, "Snapshot target failed", "Schema Load Target failed"))
        return false;
    m_step = 4;

    // The settings.
    if (!DebugMode)
        Window.UpdateProgressWindow(ComparingStructures, 5, 2, -9);
    const auto progressStep = [&Window] { Window.UpdateProgressWindow(ComparingStructures, 5, 2, -2); };
    CompareSettings = nullptr;
    m_step = 5;
    // This one receives the merged rules and stays with the road. settingsA and settingsB below
    // are local and feed the merge.
    CompareSettings = CoSQLCompareSettings::Create<ISQLCompareSettings>();
    CompareSettings->Initialise();
    m_step = 6;
    const com::ComPtr<ICompareSettings> settingsA = CoSQLCompareSettings::Create<ISQLCompareSettings>();
    settingsA->Initialise();
    m_step = 7;
    progressStep();
    const com::ComPtr<ICompareSettings> settingsB = CoSQLCompareSettings::Create<ISQLCompareSettings>();
    settingsB->Initialise();
    m_step = 8;

    // The converter pair by the loaders' server types.
    ConverterA = nullptr;
    ConverterB = nullptr;
    m_step = 9;
    const int typeA = LoadA->ServerType();
    const int typeB = LoadB->ServerType();
    const ConverterChoice choice = chooseConverters(typeA, typeB);
    // The choice brings its own step number, so a converter that cannot be created is reported
    // with the pair that was chosen.
    m_step = choice.Step;
    ConverterA = com::createObject<IConverter>(choice.ConverterA);
    ConverterB = com::createObject<IConverter>(choice.ConverterB);
    m_step = 113;
    if (typeA == stSQLServer2005 && typeB == stSQLServer)
        progressStep();
    progressStep();

    // Each converter sets its side's settings; they are merged.
    IEvents *events = m_core.Events.get();
    IOptions *options = m_core.Options.get();
    const com::ComPtr<ISchema> schemaA = LoadA->Schema();
    const com::ComPtr<ISchema> schemaB = LoadB->Schema();
    ConverterA->Initialise(events, options, settingsA.get(), schemaA.get());
    // A refusal is passed on through ErrorMsg and false, not as an exception, so the step number
    // is not part of it.
    if (!ConverterA->SetCompareRules()) {
        m_core.ErrorMsg = QStringLiteral("Comparison Source settings not set");
        return false;
    }
    m_step = 114;
    ConverterB->Initialise(events, options, settingsB.get(), schemaB.get());
    if (!ConverterB->SetCompareRules()) {
        m_core.ErrorMsg = QStringLiteral("Comparison Target settings not set");
        return false;
    }
    m_step = 115;
    progressStep();
    CompareSettings->MergeSettings(settingsA.get(), settingsB.get(), events); // carries on whatever it answers
    m_step = 116;

    // The engine.
    if (SchemaCompare) {
        SchemaCompare->ClearComparison();
        SchemaCompare = nullptr;
    }
    m_step = 117;
    // Made new for every run. Its arguments go in pairs, A before B, and swapping one pair alone
    // would match a schema with the other side's converter.
    SchemaCompare = CoSQLSchemaCompare::Create<ISQLSchemaCompare>();
    SchemaCompare->Initialise(events, options, CompareSettings.get(), schemaA.get(), schemaB.get(), ConverterA.get(),
                              ConverterB.get());
    m_step = 118;
    progressStep();
    // Done on both sides before Compare, so the definitions are in their final form when they are
    // compared. If side A fails, side B is not touched.
    if (!LoadA->InsertOwnersIntoDefinitions() || !LoadB->InsertOwnersIntoDefinitions())
        return false;
    if (!SchemaCompare->Compare(DebugMode))
        return false;
    m_step = 200;
    // An unattended run ends here with the engine, settings and converters in place for later
    // steps, but without a comparison display and with the three loaded marks still false.
    if (Unattended)
        return true;

    // The results shown.
    if (DebugMode)
        Window.EndDebugProgress();
    else
        Window.CloseProgressWindow();
    // An open data comparison stays on screen when both names still match. One differing side is
    // enough to close it, as its rows then belong to other databases.
    if (DataCompare &&
        (otherDatabase(schemaA.get(), DataCompare->SchemaA()) || otherDatabase(schemaB.get(), DataCompare->SchemaB()))) {
        Window.HideDataPanels(false);
        Window.CloseDataSummary(events);
    }
    m_step = 201;
    CompareResultsRequest request;
    fillComparisonObjects(request, schemaA.get(), schemaB.get());
    request.Value = Window.IsDirection() ? 0 : 1;
    // Also fills CompareDisplay, which the window makes and hands back.
    Window.ShowCompareResults(request, CompareDisplay);
    m_step = 202;
    Window.ShowComparisonToolbars(true);
    m_step = 203;
    // One side with incorrect names is enough for the button, so side B is not looked at when side
    // A has some.
    const bool incorrect = hasIncorrectNames(LoadA.get()) || hasIncorrectNames(LoadB.get());
    Window.SetIncorrectNamesVisible(incorrect);
    MakeWarnVisible = incorrect;
    StructureCompared = StructureALoaded = StructureBLoaded = true;
    Window.ShowRibbonPage(1);
    Window.SetFilterButtons(true);
    m_step = 204;
    Window.SetCaption(
        comparisonCaption(captionSide(LoadA.get(), schemaA.get()), captionSide(LoadB.get(), schemaB.get())));
    m_step = 205;
    return true;
}

// Puts the window back after a run. It has its own handler, so Busy is cleared at the end even
// when a window call throws. Such an error is stored, but the result that RunStructureCompare
// returns stays as it was.
void ComparisonRoad::finishRun(bool Unattended, bool Success, RoadView &Window)
{
    try {
        if (!Unattended)
            Window.RestoreCursor();
        // The numbers from 400 up belong to the clean-up; the comparison itself ends at 205. A
        // report therefore shows which of the two failed.
        m_step = 400;
        if (!Unattended && !DebugMode)
            Window.CloseProgressWindow();
        // After a failed attended run the window goes back to its state without a comparison, and
        // the project is let go.
        if (!Unattended && !Success) {
            Window.SetCaption(PlainCaption);
            m_step = 450;
            Window.HideDataPanels(false);
            m_step = 500;
            Window.HidePanels(false);
            m_core.Project = nullptr;
        }
        // An update announced earlier is shown once; resetting the mark keeps the next run from
        // announcing it again.
        if (!Unattended && Update) {
            Window.ShowWebUpdate();
            Update = false;
            m_step = 600;
        }
    } catch (const std::exception &e) {
        m_core.StoreError(compareFailure(m_step, e), -15);
    }
    Busy = false;
}

// ---- ViewStructure ---------------------------------------------------------------------

bool ComparisonRoad::ViewStructure(ILoad *Load)
{
    // Loads one side and shows its structure, with an error report of its own in place of the step
    // numbers. Whatever happens in the first block, the clean-up in the second one still runs.
    RoadView &window = view();
    const auto reportFailure = [this](const std::exception &e) {
        m_core.StoreError(QStringLiteral("Display Failed##A problem occurred during the display process preventing "
                                         "the results from displaying. One cause of this error is a failed "
                                         "installation, perhaps reinstall or run Check for Updates|") +
                              com::exceptionMessage(e),
                          -15);
    };
    Busy = true;
    bool success = false;
    try {
        window.ShowHourglass();
        if (loadOneSide(Load, true)) {
            // loadOneSide has dropped the other loader, so exactly one of the two is set here.
            ILoad *side = LoadA ? LoadA.get() : LoadB.get();
            const com::ComPtr<ISchema> schema = side->Schema();
            if (DebugMode)
                window.EndDebugProgress();
            else
                window.CloseProgressWindow();
            window.SetCaption(structureCaption(captionSide(side, schema.get())));
            if (DataCompare)
                window.HideDataPanels(false);
            window.ShowStructureResults(m_core.Events.get(), m_core.Options.get(), schema.get(),
                                        window.IsDirection() ? 0 : 1);
            window.ShowComparisonToolbars(false);
            const bool incorrect = hasIncorrectNames(side);
            window.SetIncorrectNamesVisible(incorrect);
            MakeWarnVisible = incorrect;
            window.ShowRibbonPage(1);
            window.SetFilterButtons(true);
            success = true;
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        success = false;
    }
    // The clean-up of the comparison run, attended.
    try {
        // Kept apart from the block above so that it also runs after a failure there. Unlike in
        // finishRun, an error in this block does change the result to false.
        window.RestoreCursor();
        if (!DebugMode)
            window.CloseProgressWindow();
        if (!success) {
            window.SetCaption(PlainCaption);
            window.HideDataPanels(false);
            window.HidePanels(false);
            m_core.Project = nullptr;
        }
        if (Update) {
            window.ShowWebUpdate();
            Update = false;
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        success = false;
    }
    // Outside both blocks, so the mark is cleared on each way through.
    Busy = false;
    return success;
}

// ---- DisplaySchemaModelCLV -------------------------------------------------------------

void ComparisonRoad::DisplaySchemaModelCLV(ILoad *Load, bool &Success)
{
    // Loads one side without window calls of its own and without progress steps. StructureCompared
    // stays false even on success, as a single side is no comparison.
    try {
        StructureCompared = StructureALoaded = StructureBLoaded = false;
        // A null or foreign loader makes this false as well, but loadOneSide then throws, so the
        // choice below is reached just with LoadA or LoadB.
        const bool sideA = Load && Load == LoadA.get();
        if (!loadOneSide(Load, false)) {
            Success = false;
            return;
        }
        if (sideA)
            StructureALoaded = true;
        else
            StructureBLoaded = true;
        Success = true;
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in DisplaySchemaModelCLV: ") + com::exceptionMessage(e), 0);
        Success = false;
    }
}

} // namespace tamzo
