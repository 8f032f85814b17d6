// The data scripts of a project run: after the data comparison, the
// synchronisation scripts of both sides saved to the project's files and
// run on the sides it names.

#include "comparisonroad.h"

#include "datascriptrows.h"
#include "roadrules.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "dependency/idependency.h"
#include "eventhelpers.h"
#include "iconverter.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "iscripter.h"
#include "isettings.h"
#include "iwarnings.h"
#include "project/projectrecords.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "shellcore.h"
#include "versionchoice.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace tamzo {

namespace {

// The components of one CreateUpdateDataScript call; the order list and the
// warnings list are emptied before they go.
struct DataScriptParts
{
    // Filled by DisplayScriptItems from the order list. How many rows each holds decides later
    // which file name goes to which side.
    com::ComPtr<IDisplayList> itemsA, itemsB;
    com::ComPtr<IDependencyEngine> engine;
    // Filled once by OrderData, then shared by the saving and the running of both sides.
    com::ComPtr<IDataOrderList> order;
    com::ComPtr<IWarnings> warnings;
    com::ComPtr<IScripter> scripterA, scripterB;

    // Runs on the early returns and on an exception too. Each pointer is tested because creation
    // may have failed before it was set. The members are then released in reverse order of
    // declaration, the scripters first.
    ~DataScriptParts()
    {
        if (order)
            order->Clear();
        if (warnings)
            warnings->ClearList();
    }
};

com::ComPtr<IDisplayList> newDisplayList(IEvents *Events)
{
    com::ComPtr<IDisplayList> list = CoDisplayList::Create<IDisplayList>();
    list->Initialise(Events);
    return list;
}

// A side without a loader gives a null schema instead of a failure, so callers test the schema
// before they ask for its name.
com::ComPtr<ISchema> schemaOf(ILoad *Load)
{
    return Load ? Load->Schema() : com::ComPtr<ISchema>();
}

} // namespace

// Orders the data rows, splits them into one list per side, writes the named files and then runs
// the scripts that were asked for. Success must come in true, or nothing is saved or run. An
// exception from the work ends in the handler below, which sets Success to false and stores the
// error.
void ComparisonRoad::CreateUpdateDataScript(const TData &Data, bool &Success)
{
    IEvents *events = m_core.Events.get();
    IOptions *options = m_core.Options.get();
    try {
        const com::ComPtr<ISchema> schemaA = schemaOf(LoadA.get());
        const com::ComPtr<ISchema> schemaB = schemaOf(LoadB.get());
        // Declared after the two schemas and inside the try block, so the lists are emptied and
        // the components released before the schemas are let go and before the handler below runs.
        DataScriptParts parts;
        parts.itemsA = newDisplayList(events);
        parts.itemsB = newDisplayList(events);
        // The engine's class depends on both schemas together, while each scripter further down is
        // chosen by its own side's schema alone.
        parts.engine = createVersioned<IDependencyEngine>(
            versionedClass(VersionedComponent::DependencyEngine, schemaA.get(), schemaB.get()));
        parts.engine->Initialise(events, options);
        parts.order = CoDataOrderList::Create<IDataOrderList>();
        parts.order->Initialise(events);
        parts.warnings = CoWarnings::Create<IWarnings>();
        parts.warnings->Initialise(events);
        // The pairs hold addresses of the members, so the loop fills parts itself. Both scripters
        // get the schemas and converters in the same order, A before B, whichever side they serve.
        // They also share one warnings list, which is why a single log call at the end covers both
        // sides.
        for (auto [scripter, schema] : {std::pair{&parts.scripterA, schemaA.get()},
                                        std::pair{&parts.scripterB, schemaB.get()}}) {
            *scripter = createVersioned<IScripter>(versionedClass(VersionedComponent::Scripter, schema));
            (*scripter)->Initialise(events, options, schemaA.get(), schemaB.get(), CompareSettings.get(),
                                    ConverterA.get(), ConverterB.get(), parts.warnings.get());
        }

        // Has to come before DisplayScriptItems, which takes the ordered list and fills the two
        // side lists from it.
        if (!parts.engine->OrderData(DataCompare.get(), parts.order.get())) {
            Success = false;
            return;
        }
        // The display belongs to an earlier data comparison and may be null. The throw lands in
        // this method's own handler, which reports it and fails the run.
        if (!DataCompareDisplay)
            throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison display"));
        if (!DataCompareDisplay->DisplayScriptItems(parts.order.get(), parts.itemsA.get(), parts.itemsB.get())) {
            Success = false;
            return;
        }

        // The direction names the main side. It settles which side Filename and Execute mean,
        // except that file names follow the rows when just one side has some.
        const bool sideA = updatesSideA(Data.Direction);
        if (Success && (!Data.Filename.isEmpty() || !Data.FilenameAlt.isEmpty())) {
            const bool hasA = parts.itemsA->Count() > 0;
            const bool hasB = parts.itemsB->Count() > 0;
            QString fileA, fileB;
            // With direction "a", Filename "x.sql" and FilenameAlt "y.sql", side A gets x.sql and
            // side B gets y.sql. With another direction the two are swapped.
            if (hasA && hasB) {
                fileA = sideA ? Data.Filename : Data.FilenameAlt;
                fileB = sideA ? Data.FilenameAlt : Data.Filename;
            } else if (hasA) {
                // Just one side has rows, so the main name goes to it whatever the direction says.
                // If that is side B, x.sql goes to B and y.sql to A even with direction "a".
                fileA = Data.Filename;
                fileB = Data.FilenameAlt;
            } else if (hasB) {
                fileB = Data.Filename;
                fileA = Data.FilenameAlt;
            } else {
                // Neither side has rows, so the direction decides again, and a file that is named
                // gets a no-change script.
                fileA = sideA ? Data.Filename : Data.FilenameAlt;
                fileB = sideA ? Data.FilenameAlt : Data.Filename;
            }
            // A named file whose side has nothing to change still gets this
            // run's script, without statements, never an earlier run's.
            const QString nameA = schemaA ? schemaA->DisplayName() : QString();
            // Either name may be empty, as a side without a schema still passes through here.
            const QString nameB = schemaB ? schemaB->DisplayName() : QString();
            if (Success && !fileA.isEmpty()) {
                if (hasA)
                    SaveDataUpdateScript(fileA, QString(), parts.order.get(), parts.itemsA.get(), LoadA.get(),
                                         parts.scripterA.get(), 1, Success);
                else
                    SaveNoChangeScript(fileA, nameA, nameB, hasB, parts.scripterA.get(), Success,
                                       NoChangeKind::Data);
            }
            // Success is tested again because saving side A's file may have cleared it; side B's
            // file is then not written.
            if (Success && !fileB.isEmpty()) {
                if (hasB)
                    SaveDataUpdateScript(fileB, QString(), parts.order.get(), parts.itemsB.get(), LoadB.get(),
                                         parts.scripterB.get(), 2, Success);
                else
                    SaveNoChangeScript(fileB, nameB, nameA, hasA, parts.scripterB.get(), Success,
                                       NoChangeKind::Data);
            }
        }

        // The files come first, so one that could not be written keeps both scripts from being
        // run.
        if (Success && (Data.Execute || Data.ExecuteAlt)) {
            struct Run
            {
                bool wanted;
                int side;
            };
            // Here the direction alone decides, whichever side has rows. With direction "a",
            // Execute means side 1 and ExecuteAlt side 2; otherwise Execute means side 2 and
            // ExecuteAlt side 1.
            const Run runs[] = {{Data.Execute, sideA ? 1 : 2}, {Data.ExecuteAlt, sideA ? 2 : 1}};
            for (const Run &run : runs) {
                // A failed first run keeps the second from starting. The test is also needed
                // because ExecuteDataUpdateScript overwrites Success with its own result.
                if (!run.wanted || !Success)
                    continue;
                const bool a = run.side == 1;
                ExecuteDataUpdateScript(QString(), parts.order.get(), a ? parts.itemsA.get() : parts.itemsB.get(),
                                        a ? LoadA.get() : LoadB.get(),
                                        a ? parts.scripterA.get() : parts.scripterB.get(), run.side, Data.ErrorMode,
                                        Success);
            }
        }
        // Must stay inside the life of parts, whose destructor empties this list. It is reached
        // after a failed save or run as well, so the warnings gathered until then are still
        // logged.
        LogScriptWarnings(parts.warnings.get());
    } catch (const std::exception &e) {
        // What could not be made or written fails the run.
        Success = false;
        StoreErrorDetails(events, QStringLiteral("Error in Create Update Data Script: ") + com::exceptionMessage(e), 0);
    }
}

// Writes one side's script to FileName, or a no-change script when no row is selected. Failures
// are turned into Success and a stored error here, so the caller goes on to its own tests and to
// the warnings log.
void ComparisonRoad::SaveDataUpdateScript(const QString &FileName, const QString &DisplayName,
                                          IDataOrderList *DataOrder, IDisplayList *Items, ILoad *Load,
                                          IScripter *Scripter, int Side, bool &Success)
{
    (void)DisplayName;
    IEvents *events = m_core.Events.get();
    try {
        // Has a meaning just when SelectDataScriptRows answers true; a false answer ends the
        // method before it is looked at.
        bool selected = false;
        if (!dialogs::SelectDataScriptRows(DataCompare.get(), Items, selected))
            return;
        if (!selected) {
            StoreErrorDetails(events, QStringLiteral("No data updates have been selected to be scripted"), 0);
            // The file still holds this run's outcome, not an earlier
            // run's statements.
            const com::ComPtr<ISchema> schema = schemaOf(Side == 1 ? LoadA.get() : LoadB.get());
            SaveNoChangeScript(FileName, schema ? schema->DisplayName() : QString(), QString(), false, Scripter,
                               Success, NoChangeKind::DataNotChosen);
            return;
        }
        // The loader is needed from here on, and it may be null because the caller accepts a side
        // without one.
        if (!Load || !Scripter)
            throw com::ComError(com::E_Pointer, QStringLiteral("No loader or scripter for the side"));
        // A script that could not be written fails the run.
        if (!Scripter->CreateDataUpdateScript(DataOrder, DataCompare.get(), Load, Load->ServerType(), Side, FileName,
                                              -1))
            Success = false;
        else
            m_core.LogRunLine(QStringLiteral("Script written: ") +
                              QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath()));
        // Reached whether or not the scripter could write the file, but not from the early returns
        // above.
        m_core.NothingDone = false;
    } catch (const std::exception &e) {
        Success = false;
        StoreErrorDetails(events, QStringLiteral("Error in MC Save Data Update Script: ") + com::exceptionMessage(e),
                          0);
    }
}

// Runs one side's script through its scripter, with the same selection test as the saving. Success
// is assigned from the scripter's answer, not combined with its old value, so the caller must not
// call this after a failure it wants to keep.
void ComparisonRoad::ExecuteDataUpdateScript(const QString &DisplayName, IDataOrderList *DataOrder,
                                             IDisplayList *Items, ILoad *Load, IScripter *Scripter, int Side,
                                             int ErrorMode, bool &Success)
{
    (void)DisplayName;
    IEvents *events = m_core.Events.get();
    try {
        bool selected = false;
        if (!dialogs::SelectDataScriptRows(DataCompare.get(), Items, selected))
            return;
        if (!selected) {
            // An empty selection is reported but does not touch Success, so the other side's run
            // can still follow.
            StoreErrorDetails(events,
                              QStringLiteral("No differences found.\r\n\r\nIf you think this is incorrect please "
                                             "ensure you have selected the correct tables to compare and are "
                                             "downloading different, missing and added data."),
                              -1);
            return;
        }
        if (!Load || !Scripter)
            throw com::ComError(com::E_Pointer, QStringLiteral("No loader or scripter for the side"));
        Success = Scripter->ExecuteCommandLineDataUpdateScript(DataOrder, DataCompare.get(), Load, Load->ServerType(),
                                                               Side, QVariant(ErrorMode));
        // Not reached when the scripter throws or when nothing was selected.
        m_core.NothingDone = false;
    } catch (const std::exception &e) {
        Success = false;
        StoreErrorDetails(events, QStringLiteral("Error in ExecuteDataUpdateScript: ") + com::exceptionMessage(e), 0);
    }
}

} // namespace tamzo
