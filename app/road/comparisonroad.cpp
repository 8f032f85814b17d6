// The project run and the connection of both sides.

#include "comparisonroad.h"

#include "roadrules.h"

#include "dbxmlschema.h"
#include "dialogservice.h"
#include "eventhelpers.h"
#include "iconverter.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "project/projectpaths.h"
#include "project/xmlcomponent.h"
#include "projecthandle.h"
#include "shellcore.h"
#include "tamzoconstants.h"

#include "com/errors.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace tamzo {

namespace {

// The road of an unattended run: no window, nothing happens.
class NoWindow final : public RoadView
{
public:
    void ShowHourglass() override {}
    void RestoreCursor() override {}
    void UpdateProgressWindow(const QString &, int, int, int) override {}
    void CloseProgressWindow() override {}
    void EndDebugProgress() override {}
    void ShowDriverText(const QString &) override {}
    void SetButtons(bool, int) override {}
    void SetActiveProjectButtons(bool) override {}
    void SetStructureScriptEnabled(bool) override {}
    void SetFilterButtons(bool) override {}
    void ShowRibbonPage(int) override {}
    void ShowComparisonToolbars(bool) override {}
    void SetIncorrectNamesVisible(bool) override {}
    void ShowWebUpdate() override {}
    void SetCaption(const QString &) override {}
    void ShowIncorrectNamesHint(const QString &, const QString &, int) override {}
    void CloseActive() override {}
    void ShowCompareResults(const CompareResultsRequest &, com::ComPtr<ICompareDisplay> &) override {}
    void ShowStructureResults(IEvents *, IOptions *, ISchema *, int) override {}
    void CloseCompareResults(IEvents *) override {}
    void CloseDataSummary(IEvents *) override {}
    void HidePanels(bool) override {}
    void HideDataPanels(bool) override {}
    bool IsDirection() override { return false; }
    void RestoreStructureSplitter() override {}
    void FocusCompareResults() override {}
    void SaveToGlobalOptions(IOptions *) override {}
};

} // namespace

// A side that is not loaded, or whose loader has no schema, counts as having no incorrect names.
bool ComparisonRoad::hasIncorrectNames(ILoad *Load)
{
    const com::ComPtr<ISchema> schema = Load ? Load->Schema() : nullptr;
    return schema && schema->HasIncorrectNames();
}

ComparisonRoad::ComparisonRoad(ShellCore &Core) : m_core(Core) {}

ComparisonRoad::~ComparisonRoad()
{
    releaseComparison();
}

RoadView &ComparisonRoad::view(bool Unattended)
{
    static NoWindow none;
    return View && !Unattended ? *View : none;
}

// Without an event sink the step is dropped silently, so callers need not check Events first.
void ComparisonRoad::progress(const QString &Text, int Completed, int Count, int Mode)
{
    if (m_core.Events)
        m_core.Events->UpdateProgress(Text, Completed, Count, Mode);
}

// RunProject calls this before connecting new sides, and the destructor calls it last. It works on
// an empty road too, since each part is tested for null before use.
void ComparisonRoad::releaseComparison()
{
    // The comparison is cleared first, while both loaders and their schemas still exist.
    if (SchemaCompare) {
        SchemaCompare->ClearComparison();
        SchemaCompare = nullptr;
    }
    KillSchema(LoadA, true);
    // KillSchema swallows exceptions and may then return before it has reset the pointer, so the
    // reference is dropped here in any case.
    LoadA = nullptr;
    KillSchema(LoadB, true);
    LoadB = nullptr;
}

// Drops the displays, the comparison helpers and the shared references in the core. LoadA and
// LoadB are not touched here; releaseComparison handles them. Once Events is null, progress does
// nothing.
void ComparisonRoad::ReleaseObjects()
{
    DataCompareDisplay = nullptr;
    CompareDisplay = nullptr;
    CompareSettings = nullptr;
    SchemaCompare = nullptr;
    ConverterA = nullptr;
    ConverterB = nullptr;
    m_core.Options = nullptr;
    m_core.GlobalOptions = nullptr;
    m_core.Events = nullptr;
}

// ---- KillSchema ------------------------------------------------------------------------

void ComparisonRoad::KillSchema(com::ComPtr<ILoad> &Load, bool Release)
{
    // Empties the loader's schema and, with Release, detaches and drops the loader as well.
    // Without Release the caller keeps a loader whose schema has been cleared.
    if (!Load)
        return;
    try {
        if (const com::ComPtr<ISchema> schema = Load->Schema()) {
            if (const com::ComPtr<IObjectList> tables = schema->Tables()) {
                // The count is read once, before the loop; the loop itself removes nothing from
                // the list. The tables are detached one by one before the schema is cleared.
                for (int i = 0, n = tables->Count(); i < n; ++i) {
                    com::ComPtr<com::IDispatch> item;
                    tables->GetItem(i, item);
                    // The query gives null for an entry that does not offer IBaseObject, and such
                    // an entry is skipped.
                    if (const auto table = item.query<IBaseObject>())
                        table->Initialise(nullptr, nullptr);
                }
            }
            schema->Clear();
        }
        if (Release) {
            Load->Initialise(nullptr, nullptr);
            Load = nullptr;
        }
    } catch (const std::exception &e) {
        // The failure is recorded and not passed on. The destructor reaches this code through
        // releaseComparison, and an exception leaving a destructor would end the program.
        m_core.StoreError(QStringLiteral("Error in Kill S: ") + com::exceptionMessage(e), -200);
    }
}

// ---- ConnectLoader ---------------------------------------------------------------------

void ComparisonRoad::makeLoader(int ServerType, com::ComPtr<ILoad> &Load)
{
    // The old loader goes before the new one is tried, so after any failure below Load is null.
    // ConnectLoader relies on that and tests Load, as there is no return value.
    KillSchema(Load, true);
    Load = nullptr;
    const LoaderChoice *choice = loaderFor(ServerType);
    // A server type without an entry leaves Load null and records no error.
    if (!choice)
        return;
    try {
        // The new loader is held in a local until Initialise has returned, so a loader that failed
        // halfway never reaches the caller.
        com::ComPtr<ILoad> made = com::createObject<ILoad>(choice->ClassId);
        made->Initialise(m_core.Events.get(), m_core.Options.get());
        Load = made;
    } catch (const std::exception &e) {
        m_core.StoreError(QString::fromLatin1(choice->FailureText) + com::exceptionMessage(e), -15);
    }
}

// Makes the loader for one side and either points it at a snapshot file or tests a live
// connection. The result is the return value: after false, Load may still hold a loader, and
// ErrorText may be unchanged, because some failures return without setting it.
bool ComparisonRoad::ConnectLoader(const TConnectionItem *ConItem, const QString &Password, QString &ErrorText,
                                   com::ComPtr<ILoad> &Load)
{
    try {
        // The throw is caught at the end of this same method, so a missing connection comes back
        // as false with this text in ErrorText.
        if (!ConItem)
            throw std::runtime_error("Connection not assigned");
        // Only the low seven bits choose the loader: a stored 0x83 gives 3, the same as a stored
        // 0x03.
        const int serverType = ConItem->ServerType & 0x7F;
        makeLoader(serverType, Load);

        // A path in Offline decides for the snapshot. No connection is tested on this branch, and
        // Password is not used.
        if (!ConItem->Offline.isEmpty()) {
            // A snapshot that is not there is said to be missing, with the
            // path it was looked for at.
            const QFileInfo snapshot(ConItem->Offline);
            // isFile is false for a missing path and for a folder alike; exists then tells the two
            // apart for the message.
            if (!snapshot.isFile()) {
                ErrorText = QStringLiteral("The snapshot file ") +
                            QDir::toNativeSeparators(snapshot.absoluteFilePath()) +
                            (snapshot.exists() ? QStringLiteral(" is not a file.") : QStringLiteral(" was not found."));
                return false;
            }
            if (serverType == stUnknown) {
                // The snapshot's own header says which loader reads it.
                TDBxmlSchema header;
                if (!header.StartLoad(ConItem->Offline, m_core.Events.get(), m_core.Options.get()))
                    return false;
                // Only these two versions replace the loader. With any other version the one made
                // at the top for the unknown type stays, if there was one.
                if (header.ServerVersion() == sv9)
                    makeLoader(stSQLServer2005, Load);
                else if (header.ServerVersion() == sv10)
                    makeLoader(stSQLServer2008, Load);
            }
            if (!Load)
                return false;
            Load->SetSnapshot(ConItem->Offline);
            return true;
        }

        if (!Load)
            return false;
        // The lambda captures Load by reference, so a second call after makeLoader tests the new
        // loader and not the one it replaced.
        const auto test = [&] {
            int detected = 0;
            const bool ok = Load->TestConnection(ConItem->ServerName, ConItem->Port, ConItem->User, Password,
                                                 ConItem->Database, ConItem->AuthMode, detected, ErrorText);
            return std::pair{ok, detected};
        };
        const auto [ok, detected] = test();
        if (!ok)
            return false;
        // A connection without a type gets the loader of what it found: the
        // 2005 loader afresh for a 2005 database, and the 2000 loader for a
        // SQL Server 2000 server (the server's own product, not its
        // database's level), whose system tables the 2005 loader's catalog
        // queries cannot read.
        if (serverType == stUnknown) {
            // The detected type is looked at first, then the loader's own server type. stUnknown
            // as the result means that the loader which passed the test is kept.
            const int remake = detected == stSQLServer2005       ? stSQLServer2005
                               : Load->ServerType() == stSQLServer ? stSQLServer
                                                                   : stUnknown;
            if (remake != stUnknown) {
                makeLoader(remake, Load);
                if (!Load)
                    return false;
                // The replacement has not connected yet, so it needs its own test. What that test
                // detects is ignored, which limits the change of loader to one.
                return test().first;
            }
        }
        return true;
    } catch (const std::exception &e) {
        // Whatever the test answered before, the loader may be gone.
        ErrorText = com::exceptionMessage(e);
        return false;
    }
}

// ---- RunProject ------------------------------------------------------------------------

void ComparisonRoad::RunProject(ProjectHandle &CurrentProject)
{
    RoadView &window = view();
    // Stays -1 until the project file has been read. A failure before that, such as missing
    // options, is therefore reported with "LoadP-1".
    int loadPosition = -1;
    try {
        // The state of a new run.
        Session = false;
        progress(QStringLiteral("Initalizing..."), 4, 8, -9);
        m_core.Project = &CurrentProject;
        // The project's options become the shared ones before anything else is built, because
        // makeLoader hands m_core.Options to each new loader.
        m_core.Options = com::ComPtr<IOptions>(CurrentProject.Options());
        if (!m_core.Options)
            throw std::runtime_error("Project options not assigned");
        const com::ComPtr<IGeneralOptions> general = m_core.Options->GeneralOptions();
        window.ShowDriverText(driverText(general->ADODriverID()));
        if (m_core.GlobalOptions) {
            const com::ComPtr<IGeneralOptions> global = m_core.GlobalOptions->GeneralOptions();
            // The global logging choice overrides the one in the project for this run.
            general->SetLogging(global->Logging());
            general->SetLogFile(global->LogFile());
        }
        // These results belong to the previous run and are reset before the file is checked. The
        // loaders themselves stay until the new project's connections have been found, so an
        // earlier return leaves them in place.
        StructureCompared = StructureALoaded = StructureBLoaded = false;
        CompareSettings = nullptr;
        ConverterA = nullptr;
        ConverterB = nullptr;
        CurrentProject.SetActive(false);
        window.SetButtons(false, 0);
        // Minus one means no level is known. It is replaced further down only when both sides are
        // loaded and a level of zero or more is found.
        CurrentProject.SetServerCompat1(-1);
        CurrentProject.SetServerCompat2(-1);
        progress(QStringLiteral("Preparing project..."), 5, 8, -2);

        // The project file.
        const QString file = CurrentProject.ProjectPath() + CurrentProject.ProjectFileName();
        if (!QFileInfo(file).isFile()) {
            window.CloseActive();
            const QString title = QStringLiteral("Project not found");
            const QString instruct = QStringLiteral("The Project File is Missing!");
            const QString content = CurrentProject.ProjectPath() + CurrentProject.ProjectFileName() +
                                    QStringLiteral(" cannot no longer be found or the path is no longer available. "
                                                   "The processing the project is cancelled.");
            // With an event sink the message goes through it; otherwise the dialog service shows
            // it directly.
            if (m_core.Events)
                DisplayRespMsgDialog(m_core.Events.get(), title, instruct, content, 0);
            else
                DialogService::instance().ShowRespMsgDialog(title, instruct, content, 0);
            return;
        }
        TXMLComponent *document = CurrentProject.XMLProject();
        bool loaded = false;
        try {
            // A missing document, a false result and an exception all end in the same message
            // below.
            loaded = document && document->LoadFile(file);
        } catch (const std::exception &) {
            loaded = false;
        }
        if (!loaded) {
            window.SetButtons(false, 0);
            window.CloseActive();
            DialogService::instance().ShowMsgDialog(
                QStringLiteral("Project Error"), QStringLiteral("Could not open project: ") + CurrentProject.ProjectName(),
                ebOk, itError);
            return;
        }
        loadPosition = document->LoadPosition;
        progress(QStringLiteral("Preparing project..."), 6, 8, -2);

        // The connections.
        TConnectionItem *conA = nullptr;
        TConnectionItem *conB = nullptr;
        // One connection is enough to go on, since a single side can be viewed alone. Only a
        // project with neither is refused.
        if (!document->GetConnections(conA, conB) || (!conA && !conB)) {
            DialogService::instance().ShowMsgDialog(QStringLiteral("Project Error"),
                                                    QStringLiteral("No connection details found in project: ") +
                                                        CurrentProject.ProjectName(),
                                                    ebOk, itError);
            window.CloseActive();
            window.SetButtons(false, 0);
            return;
        }

        // The previous comparison goes; both sides are connected.
        releaseComparison();
        progress(QStringLiteral("Connecting to source..."), 7, 8, -2);
        // A snapshot named by a relative path lies beside the project file
        // (the project's own records stay as the file holds them).
        const QString projectFolder = QFileInfo(file).absolutePath();
        // The copies live at this level because conA and conB are pointed at them and are used
        // until both sides are connected. Moving them into the inner blocks would leave the
        // pointers dangling.
        std::optional<TConnectionItem> sideA, sideB;
        if (conA) {
            sideA = *conA;
            sideA->Offline = ProjectRelativePath(projectFolder, conA->Offline);
            conA = &*sideA;
        }
        if (conB) {
            sideB = *conB;
            sideB->Offline = ProjectRelativePath(projectFolder, conB->Offline);
            conB = &*sideB;
        }
        if (conA) {
            QString errorText;
            if (!ConnectLoader(conA, CurrentProject.Password1(), errorText, LoadA)) {
                m_core.StoreError(QStringLiteral("Cannot Connect to Source##Your source database is no longer "
                                                 "available or is offline.|") +
                                      errorText,
                                  -15);
                window.CloseActive();
                return;
            }
        }
        progress(QStringLiteral("Connecting to target..."), 8, 8, -2);
        if (conB) {
            QString errorText;
            // If this fails, the source that has already connected stays in LoadA until the next
            // releaseComparison.
            if (!ConnectLoader(conB, CurrentProject.Password2(), errorText, LoadB)) {
                m_core.StoreError(QStringLiteral("Cannot Connect to Target##Your target database is no longer "
                                                 "available or is offline.|") +
                                      errorText,
                                  -15);
                window.CloseActive();
                return;
            }
        }

        // The comparison, or the one side alone.
        TStructureComparison *structure = nullptr;
        // The structure record itself is not used afterwards; the call only decides whether there
        // is anything to run.
        if (!document->GetStructureComparison(structure))
            return;
        if (LoadA && LoadB) {
            const auto record = [](ILoad *load) {
                const com::ComPtr<ISchema> schema = load->Schema();
                // Without a schema the answer is -1, which the tests below skip, so the project
                // keeps the -1 set at the start.
                return schema ? compatibilityLevelToRecord(load->ServerType(), schema->ServerVersion()) : -1;
            };
            if (const int level = record(LoadA.get()); level >= 0)
                CurrentProject.SetServerCompat1(level);
            if (const int level = record(LoadB.get()); level >= 0)
                CurrentProject.SetServerCompat2(level);
            if (RunStructureCompare(false)) {
                window.SetStructureScriptEnabled(true);
                CurrentProject.SetActive(true);
                window.RestoreStructureSplitter();
                window.SetActiveProjectButtons(true);
                if (!ItsDblClick)
                    window.FocusCompareResults();
                // Session turns true only after the comparison, or the single view below, has
                // succeeded; every early return leaves it false.
                Session = true;
                const QString incorrect =
                    incorrectNamesText(hasIncorrectNames(LoadA.get()), hasIncorrectNames(LoadB.get()));
                window.SaveToGlobalOptions(m_core.Options.get());
                if (!incorrect.isEmpty())
                    window.ShowIncorrectNamesHint(incorrectNamesHint(incorrect), IncorrectNamesHeader, 20000);
            }
        } else if (ViewStructure(LoadA ? LoadA.get() : LoadB.get())) {
            // Only one side is loaded here, so the structure script, which the two-sided branch
            // enables, is switched off.
            window.SetStructureScriptEnabled(false);
            window.RestoreStructureSplitter();
            CurrentProject.SetActive(true);
            window.SetActiveProjectButtons(true);
            window.SaveToGlobalOptions(m_core.Options.get());
            Session = true;
        }
    } catch (const std::exception &e) {
        // The load position is put into the message to show how far the reading of the project had
        // come.
        m_core.StoreError(QStringLiteral("Error in RunProject: LoadP") + QString::number(loadPosition) +
                              QStringLiteral(", :") + com::exceptionMessage(e),
                          0);
        window.CloseActive();
        window.SetButtons(false, 0);
    }
}

// ---- ResetDisplay ----------------------------------------------------------------------

void ComparisonRoad::fillComparisonObjects(dialogs::StructureScriptInputs &Inputs, ISchema *SchemaA,
                                           ISchema *SchemaB) const
{
    // The pointers are taken with get(), so whoever fills the inputs must keep the owners alive
    // while they are used. ResetDisplay does this for the schemas with its two local references.
    Inputs.Events = m_core.Events.get();
    Inputs.Options = m_core.Options.get();
    Inputs.SchemaA = SchemaA;
    Inputs.SchemaB = SchemaB;
    Inputs.SchemaCompare = SchemaCompare.get();
    Inputs.CompareSettings = CompareSettings.get();
    Inputs.ConverterA = ConverterA.get();
    Inputs.ConverterB = ConverterB.get();
}

void ComparisonRoad::ResetDisplay()
{
    RoadView &window = view();
    try {
        // The old results are closed before the request for new ones is built from the current
        // loaders and comparison.
        window.CloseCompareResults(m_core.Events.get());
        const com::ComPtr<ISchema> schemaA = LoadA ? LoadA->Schema() : nullptr;
        const com::ComPtr<ISchema> schemaB = LoadB ? LoadB->Schema() : nullptr;
        CompareResultsRequest request;
        fillComparisonObjects(request, schemaA.get(), schemaB.get());
        // The direction is turned into a number: true gives 0 and false gives 1.
        request.Value = window.IsDirection() ? 0 : 1;
        request.Rebuild = true;
        // CompareDisplay is passed by reference, so the view can replace the display that the road
        // holds.
        window.ShowCompareResults(request, CompareDisplay);
    } catch (const std::exception &e) {
        m_core.StoreError(QStringLiteral("Error in Reset Display: ") + com::exceptionMessage(e), 0);
    }
}

} // namespace tamzo
