#pragma once
// The road of a structure comparison without windows: from the project the
// project manager hands over, through the loaders of both sides (connected
// or pointed at their snapshot files), the loaded schemas, the comparison
// settings and the version converters, to the comparison engine and its
// result. The main window and the unattended run both drive it.
//
// ComparisonRoad holds the comparison state of the main window (the
// loaders, the engine, settings, converters and displays of the current
// comparison, and the run flags) on top of the ShellCore, whose events
// object, options, current project and ErrorMsg it uses. Whatever a window
// does on the way goes through View (roadview.h); an unattended run leaves
// View null and nothing of it happens. Messages go through DialogService
// and the events object.
//
// Every member catches its own failures and reports them through the
// events object (StoreErrorDetails); none raises to its caller.
//
// Ownership: the road holds one reference to each object of the current
// comparison and replaces them on each run; before a loader or the engine
// is let go its schema is emptied and the loader re-initialised with
// nothing (KillSchema), and the engine cleared (ClearComparison).
//
// Threading: main thread only.

#include "datacomparelist.h"
#include "roadview.h"

#include "com/unknown.h"

#include <QString>

namespace tamzo {

class ShellCore;
class ProjectHandle;
struct ICompareDisplay;
struct ICompareSettings;
struct IConverter;
struct IDataCompare;
struct IDataCompareDisplay;
struct IDataOrderList;
struct IDisplayList;
struct ILoad;
struct ISchemaCompare;
struct IScripter;
struct IWarnings;
struct TConnectionItem;
struct TData;
struct TStructureComparison;

class ComparisonRoad
{
public:
    explicit ComparisonRoad(ShellCore &Core);
    // Empties the engine and both loaders' schemas and lets them go.
    ~ComparisonRoad();
    ComparisonRoad(const ComparisonRoad &) = delete;
    ComparisonRoad &operator=(const ComparisonRoad &) = delete;

    // The main window (not owned); null in an unattended run.
    RoadView *View = nullptr;

    // ---- The current comparison ----
    com::ComPtr<ILoad> LoadA, LoadB; // side A (source) and B (target); null when the side is absent
    com::ComPtr<ISchemaCompare> SchemaCompare;
    com::ComPtr<ICompareSettings> CompareSettings; // the merged settings of the last run
    com::ComPtr<IConverter> ConverterA, ConverterB;
    com::ComPtr<ICompareDisplay> CompareDisplay; // handed back by the result window
    com::ComPtr<IDataCompare> DataCompare;       // the data comparison, when one exists
    com::ComPtr<IDataCompareDisplay> DataCompareDisplay;

    // ---- Run flags ----
    bool Busy = false;      // a comparison runs; the window's other commands wait
    bool DebugMode = false; // the engine compares in debug mode, with a debug progress view
    bool Update = false;    // an update was announced while the window was busy
    bool StructureCompared = false, StructureALoaded = false, StructureBLoaded = false;
    bool MakeWarnVisible = false; // the incorrect-names button is shown
    bool Session = false;   // a project run has completed since the program started
    bool ItsDblClick = false; // the run came from a double click in the project list

    // ---- The project run ----
    // The project manager's run (and the structure refresh): loads the
    // project file, connects both sides, records the compatibility levels,
    // compares (or shows the one side) and finishes the window's state.
    void RunProject(ProjectHandle &CurrentProject);

    // Makes Load for the connection (by its server type; a snapshot whose
    // record has no type by the snapshot's version) and connects it or
    // points it at its snapshot. True when the side is ready; on False
    // ErrorText holds the loader's text (or the error's).
    bool ConnectLoader(const TConnectionItem *ConItem, const QString &Password, QString &ErrorText,
                       com::ComPtr<ILoad> &Load);

    // Empties the loader's schema (the tables first let go of their events
    // and options objects); with Release the loader is re-initialised with
    // nothing and let go (Load becomes null). Failures: "Error in Kill S: "
    // (code -200).
    void KillSchema(com::ComPtr<ILoad> &Load, bool Release);

    // Closes and rebuilds the structure result windows of the current
    // comparison. Failures: "Error in Reset Display: " (code 0).
    void ResetDisplay();

    // ---- The structure comparison ----
    // Loads both sides, makes the settings, the converter pair and the
    // engine, and compares; attended, shows the results and the caption.
    // True when the comparison ran; on False ErrorMsg (of the shell) names
    // the failed step when it has a text.
    bool RunStructureCompare(bool Unattended);
    // Loads the side of Load (LoadA or LoadB; the other side is let go)
    // and shows its structure alone.
    bool ViewStructure(ILoad *Load);
    // The unattended load of a one-sided project's side.
    void DisplaySchemaModelCLV(ILoad *Load, bool &Success);
    // Reads the snapshot file of the loader's side into its schema, kind by
    // kind, asking to cancel before each. True when everything was loaded.
    bool LoadOfflineSchema(ILoad *Load);

    // ---- The structure step of a project run ----
    // The unattended structure comparison of both sides: NothingDone set,
    // SchemaModifiedCount and the three comparison flags cleared; the
    // comparison run; the project's direction (Direction "a", compared
    // without case and blanks: MakeAEqualB, anything else MakeBEqualA) and
    // selection applied (unless SelectAll: ClearSelection; unless
    // SelectModified, SelectMissing, SelectAdded: the Ignore of each; then
    // SelectItem for each entry of Selected, in order); the flags set,
    // Success true; the counts and ChangesFound taken from the engine;
    // then, when the project names a file or asks for execution,
    // CreateUpdateScript. A comparison that fails writes "Cannot compare
    // structure " and ErrorMsg to the command-line error file and makes
    // Success false. Failures: "Cannot process the structure compare "
    // (code 0), Success false.
    void ProcessStructureCompare(const TStructureComparison &StructureComparison, bool &Success);
    void CompareProjectStructure(const TStructureComparison &StructureComparison, bool &Success)
    {
        ProcessStructureCompare(StructureComparison, Success);
    }
    // The structure scripts of the current comparison: the script items of
    // both sides in dependency order (dialogs::StructureScriptSet, made by
    // the schemas' versions, living for the call alone), the requested
    // files, then the requested runs. Files: the side to update gets
    // Filename and the other side FilenameAlt; a side without items gets
    // its file too, without statements (SaveNoChangeScript). The warnings
    // the scripters recorded go to the run log, one line each. Runs: Execute runs the side to update, ExecuteAlt the other,
    // the side to update first, each through the unattended script runner
    // with the side's loader (a side without items is not run); after a
    // run ScriptExecuted becomes the outcome and NothingDone false. Every
    // step runs only while Success holds; a component that cannot be made
    // or answers false, a file that cannot be written and a failed run make
    // Success false. Failures: "Error in Create Update Script: " (code 0),
    // Success false; a component that cannot be made is named with its
    // interface: "(ISQL2008Scripter " + the error + ")".
    void CreateUpdateScript(const TStructureComparison &StructureComparison, bool &Success);
    // Writes the scripts of Items, joined for a file that runs from top to
    // bottom (every table's foreign keys after all objects), to FileName in
    // the encoding of the option "SaveFormat"; the file is put in place
    // only when all of it was written, so a failure keeps an earlier file.
    // NothingDone becomes false once it is. A scripter answering false, a
    // kind without a script and a write failure make Success false; write
    // failures report "Saving Script Failed##..." or "Saving Table Elements
    // Script Failed##..." (code -15), others "Structure update script save
    // failed with error: " (code 0). DisplayName is not read.
    void SaveStructureScript(const QString &FileName, const QString &DisplayName, IDisplayList *Items,
                             IScripter *Scripter, bool &Success);
    // The script of a side this run found nothing to change in, written
    // to FileName (atomically, in the encoding of "SaveFormat") so that it
    // holds this run's outcome and never an earlier run's statements: the
    // side's script header (Scripter's, none without one) and a comment
    // saying that the databases already match, or, when OtherSideChanges,
    // that this run's changes are all for the other side; no statement.
    // The data kinds write a data script's file (UTF-16, as the scripters
    // write them, its comment about the rows, or, DataNotChosen, that no
    // update was chosen for the side). NothingDone becomes false; the run
    // log names the file. A write failure reports "Saving Script
    // Failed##..." naming the file (code -15) and makes Success false.
    enum class NoChangeKind { Structure, Data, DataNotChosen };
    void SaveNoChangeScript(const QString &FileName, const QString &DisplayName, const QString &OtherDisplayName,
                            bool OtherSideChanges, IScripter *Scripter, bool &Success,
                            NoChangeKind Kind = NoChangeKind::Structure);

    // The warnings the scripters left in Warnings (null: none), each once,
    // as lines of the run log: "Warning (" + what precedes the message's
    // first "|" + "): " + what follows it.
    void LogScriptWarnings(IWarnings *Warnings);

    // ---- The data scripts of a project run (after the data comparison) ----
    // Orders the compared tables, lists the data script items of both
    // sides, writes the requested files and runs the requested sides.
    // Files: when both sides have items, the side to update (Direction
    // "a", compared without case and blanks: database A; anything else: B)
    // gets Filename and the other FilenameAlt; when only one side has
    // items, that side gets Filename (and FilenameAlt, when named, the
    // other side's script without statements); without items on either
    // side both named files get a script without statements (Filename the
    // side to update). The warnings of the scripters go to the run log.
    // Execution: Execute runs the side to
    // update, then ExecuteAlt the other. Success becomes false when the
    // order or the item lists cannot be made, a script file cannot be
    // written, a run fails or something raises; each step runs only while
    // Success holds. The components (by the schemas' versions) live for the
    // call alone. Failures: "Error in Create Update Data Script: " (code 0).
    void CreateUpdateDataScript(const TData &Data, bool &Success);
    // Writes the data script of the rows selected in Items (Side 1 database
    // A, 2 database B) to FileName. Nothing selected: "No data updates have
    // been selected to be scripted" (code 0), Success unchanged, and the
    // file gets a script without statements saying so; a script
    // the scripter could not write makes Success false. DisplayName is not
    // read. Failures (Success false): "Error in MC Save Data Update Script:
    // " (code 0).
    void SaveDataUpdateScript(const QString &FileName, const QString &DisplayName, IDataOrderList *DataOrder,
                              IDisplayList *Items, ILoad *Load, IScripter *Scripter, int Side, bool &Success);
    // Runs the data script of the rows selected in Items on Load's database
    // without asking anything; Success becomes the run's outcome. Nothing
    // selected: "No differences found." ... (code -1), Success unchanged.
    // DisplayName is not read. Failures (Success false): "Error in
    // ExecuteDataUpdateScript: " (code 0).
    void ExecuteDataUpdateScript(const QString &DisplayName, IDataOrderList *DataOrder, IDisplayList *Items,
                                 ILoad *Load, IScripter *Scripter, int Side, int ErrorMode, bool &Success);

    // ---- The data comparison list of a project ----
    // Appends to DataCompare's comparison list one data comparison item per
    // pair of Data.Selected whose tables (in LoadA's and LoadB's schemas)
    // and structure comparison item (in SchemaCompare, same, modified or
    // column order differing) are found: its key (a unique index or
    // constraint named by Key whose columns CheckColumnNames accepts, else
    // the columns Key lists), its compared and read columns (of those
    // DataCompareDisplay's AvailableColumns gives) and the pair's settings.
    // The pair's Columns and SelectedColumns, and a Key read as a column
    // list, are written back as quoted name lists (quotedNameList). Mode
    // picks the rules (dataListPolicy). False when the wizard build ends
    // the run: a failed CheckColumnNames (reported by the display), or an
    // object that cannot be made or a table lookup that raises (reported
    // here, code -15). Other failures raise (also when a loader, the
    // structure comparison, DataCompare or DataCompareDisplay is missing).
    bool BuildDataCompareList(DataListMode Mode, const TData &Data, bool IgnoreCase);

    // The main window's release at its end, in its order: the data and
    // comparison displays, the settings, the engine, both converters, then
    // the shell's project and global options and its events object.
    void ReleaseObjects();

    // The step the last RunStructureCompare reached (quoted in its failure
    // report).
    int StepCode() const { return m_step; }

private:
    // The loader of a server type made afresh in Load (the old one killed
    // first); a failure is reported and leaves Load null.
    void makeLoader(int ServerType, com::ComPtr<ILoad> &Load);
    // Loads one side: its snapshot or its database.
    bool loadSide(ILoad *Load);
    // Keeps the side of Load, lets the other one and the engine go, loads
    // the side and qualifies its definitions (ViewStructure and
    // DisplaySchemaModelCLV); Progress: the events object's progress calls
    // of the structure view.
    bool loadOneSide(ILoad *Load, bool Progress);
    bool compareStructures(bool Unattended, RoadView &Window);
    void finishRun(bool Unattended, bool Success, RoadView &Window);
    void progress(const QString &Text, int Completed, int Count, int Mode);
    // The loader's schema holds objects whose stored name differs from the
    // name in their definition.
    static bool hasIncorrectNames(ILoad *Load);
    // The view, or one that does nothing (always for an unattended run).
    RoadView &view(bool Unattended = false);
    // Fills Inputs with the run's events and options, the two schemas and
    // the comparison's engine, settings and converters.
    void fillComparisonObjects(dialogs::StructureScriptInputs &Inputs, ISchema *SchemaA, ISchema *SchemaB) const;
    void releaseComparison();

    ShellCore &m_core;
    int m_step = 0;
};

} // namespace tamzo
