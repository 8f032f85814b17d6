// The options of a project: from its document into an options object and
// back, walking the one copy table of project/projectoptions.h.

#include "shellcore.h"

#include "filterstrings.h"

#include "ioptions.h"
#include "project/projectoptions.h"
#include "project/xmlcomponent.h"

#include "com/errors.h"

#include <exception>
#include <stdexcept>

namespace tamzo {

namespace {

// An option group that must be there (held for as long as it is used: an
// options object may make its groups on demand); a missing one raises.
template <class Group>
com::ComPtr<Group> presentGroup(com::ComPtr<Group> group, const char *name)
{
    // Turning a null group into an exception lets the callers use groups unchecked and leaves the
    // reporting to the handler around each block.
    if (!group)
        throw EProjectOptionError(std::string("The options object has no ") + name + " group");
    return group;
}

// The bar at the end is part of the format: the callers append the failure detail straight after
// it, so it has to stay last.
const QString kOldVersionConflict = QStringLiteral(
    "Old Version Conflict During Project Load##Version 4 and Version 5 of SQL Tamzo are not compatible and this "
    "error during project loading normally indicates an attempt to assign important SQL Server 2008 settings using "
    "the Version 4 Options DLL.\\n\\nPlease uninstall Version 4 of SQL Tamzo. You may also need to reinstall "
    "Version 5 to ensure the registry settings are correct.\\n\\nSQL Tamzo will continue however other errors may "
    "occur due to DLL conlficts.|");

const QString kCannotConfigure = QStringLiteral(
    "Cannot Configure the Project##While assigning settings to the project SQL Tamzo encountered an assignment "
    "error. This error means you will more than likely receive more project related errors.\r\n\r\nA common cause "
    "of this error is an out of date DLL which does not contain the latest project options.\r\n\r\nPlease run SQL "
    "Tamzo Update to fix this error. SQL Tamzo cannot run until this is fixed.|");

const QString kProjectReadError = QStringLiteral(
    "Project Read Error##The display filter settings could not be calculated. Some of your settings may revert to "
    "the defaults.| ");

// The message and step that end the failure texts of the load.
QString failedAt(const std::exception &Error, int Step)
{
    // A failure "Bad value" at step 17 becomes "Bad value:17".
    return com::exceptionMessage(Error) + QLatin1Char(':') + QString::number(Step);
}

} // namespace

void ShellCore::LoadProjectOptions(IOptions *ProjectOptions, TXMLComponent *Document)
{
    // Declared outside the try because the last handler reports it too. It is set before the work
    // it stands for, so a report names the step that failed and not the one before.
    int step = 0;
    try {
        if (!Document) {
            StoreError(QStringLiteral("XML Project Empty"), -200);
            return;
        }
        if (!ProjectOptions) {
            StoreError(QStringLiteral("Project Options Empty"), -200);
            return;
        }
        // (A document always carries its options record.)
        if (!ProjectOptions->ObjectFilters()) {
            StoreError(QStringLiteral("ProjectOptions.ObjectFilters Empty"), -200);
            return;
        }
        const TTamzoOptions &source = Document->TamzoOptions;
        // Built once for the whole load; the copy rows and the driver assignment below share these
        // groups.
        const ProjectOptionGroups groups(ProjectOptions);

        // The copy block. A failure in the SQL Server 2008 sub-block is
        // reported once and the rest of the sub-block skipped; the headers
        // fail quietly; any other failure ends the block.
        try {
            bool skip2008 = false;
            for (const ProjectOptionRow &row : projectOptionRows()) {
                step = row.Step;
                switch (row.Guard) {
                case ProjectOptionGuard::Main:
                    row.ToOptions(source, groups);
                    break;
                case ProjectOptionGuard::Sql2008:
                    // This break leaves the switch, not the loop, so rows with other guards that
                    // come later in the table are still copied.
                    if (skip2008)
                        break;
                    // The inner try keeps the failure away from the handler around the loop, which
                    // would end the copy. If three of these rows would fail, the first is reported
                    // and the other two are not tried.
                    try {
                        row.ToOptions(source, groups);
                    } catch (const std::exception &e) {
                        skip2008 = true;
                        StoreError(kOldVersionConflict + failedAt(e, step), -15);
                    }
                    break;
                case ProjectOptionGuard::ScriptHeader:
                case ProjectOptionGuard::DataScriptHeader:
                    // A header that cannot be set costs only that header: nothing is reported and
                    // the next row follows.
                    try {
                        row.ToOptions(source, groups);
                    } catch (const std::exception &) {
                    }
                    break;
                }
            }
        } catch (const std::exception &e) {
            // Rows copied before the failure stay in the options object; there is no roll-back.
            StoreError(kCannotConfigure + failedAt(e, step), -15);
        }

        // The view filters, whatever became of the copy.
        try {
            const QString &filters = source.DisplayFilters;
            if (!filters.isEmpty()) {
                step = 17;
                const com::ComPtr<IViewFilters> view = presentGroup(ProjectOptions->ViewFilters(), "ViewFilters");
                const auto positions = DisplayFilterPositions();
                for (int i = 0; i < int(positions.size()); ++i) {
                    // Eight positions share a step: 0 to 7 report 17, 8 to 15 report 18.
                    step = 17 + i / 8;
                    // Only the character "1" switches a filter on. A string shorter than the table
                    // leaves the remaining filters off: "101" sets the first and third and clears
                    // the rest. Characters beyond the table are ignored.
                    const bool on = i < filters.size() && filters[i] == QLatin1Char('1');
                    positions[i].Set(view.get(), on ? com::WordTrue : com::WordFalse);
                }
            } else {
                step = 15;
                // Reports its own failures and returns normally, so step 16 below means that the
                // call came back, not that the filters were copied.
                CopyFilterOptions(ProjectOptions);
                step = 16;
            }
        } catch (const std::exception &e) {
            StoreError(kProjectReadError + failedAt(e, step), -15);
        }

        // The driver is the program's own, never the project's.
        const com::ComPtr<IGeneralOptions> general = presentGroup(groups.GeneralOptions, "GeneralOptions");
        try {
            // Raised only to reach the fallback below; this text is not reported.
            if (!GlobalOptions)
                throw std::runtime_error("No global options");
            general->SetADODriverID(presentGroup(GlobalOptions->GeneralOptions(), "GeneralOptions")->ADODriverID());
        } catch (const std::exception &) {
            general->SetADODriverID(0);
        }
    } catch (...) {
        // Also catches what is not a std::exception. The inner handlers let such a failure pass,
        // so it ends the load at once, skipping the blocks after it.
        StoreError(QStringLiteral("Error in MC Load Project Options: P") + QString::number(step) +
                       QStringLiteral("- ") + com::currentExceptionMessage(),
                   0);
    }
}

void ShellCore::WriteProjectOptions(IOptions *ProjectOptions)
{
    // The project is borrowed and may be unset; that, like a document without a file name, is not
    // an error here and is not reported.
    TXMLComponent *document = Project ? Project->XMLProject() : nullptr;
    if (!document || document->FileName.isEmpty())
        return;
    try {
        // Raised inside the try so that a missing options object gets the same report as a failed
        // save.
        if (!ProjectOptions)
            throw std::runtime_error("No options object");
        const ProjectOptionGroups groups(ProjectOptions);
        // The rows write straight into the open document. After a failure the rows already done
        // stay changed in memory, although the file has not been saved.
        TTamzoOptions &target = document->TamzoOptions;
        for (const ProjectOptionRow &row : projectOptionRows()) {
            // Only the headers may fail quietly. Unlike the load, a failing SQL Server 2008 row
            // has no handling of its own here and stops the write.
            if (row.Guard == ProjectOptionGuard::ScriptHeader || row.Guard == ProjectOptionGuard::DataScriptHeader) {
                try {
                    row.FromOptions(groups, target);
                } catch (const std::exception &) {
                }
            } else {
                row.FromOptions(groups, target);
            }
        }
        // Reached only when no row has raised past the loop, so a partly filled record is not
        // written to the file.
        document->SaveFile(document->FileName);
    } catch (...) {
        StoreError(QStringLiteral("Cannot Update The Project##There was a problem saving the project details to file (") +
                       document->FileName + QStringLiteral("). Please ensure the project path is accessible.|") +
                       com::currentExceptionMessage(),
                   -15);
    }
}

void ShellCore::CopyFilterOptions(IOptions *ProjectOptions)
{
    if (!GlobalOptions) {
        StoreError(QStringLiteral("Global Options Empty - copyfilter"), -200);
        return;
    }
    if (!ProjectOptions) {
        StoreError(QStringLiteral("Project Options Empty - copyfilter"), -200);
        return;
    }
    // Tells how far the copy came in the "IntP" text. It starts at 1 and rises after every fifth
    // filter, so a failure at index 7 reports 2.
    int counter = 1;
    try {
        // Both groups are fetched before the first assignment, so a missing one leaves the
        // project's filters as they were.
        const com::ComPtr<IViewFilters> from = presentGroup(GlobalOptions->ViewFilters(), "ViewFilters");
        const com::ComPtr<IViewFilters> to = presentGroup(ProjectOptions->ViewFilters(), "ViewFilters");
        const auto order = ViewFilterCopyOrder();
        for (int i = 0; i < int(order.size()); ++i) {
            const ViewFilterFlag &filter = order[i];
            filter.Set(to.get(), filter.Get(from.get()));
            if (i % 5 == 4)
                ++counter;
        }
        // Moves past the filters whatever their number: with 12 of them the loop ends at 3 and a
        // failure in the general options reports 4.
        ++counter;
        const com::ComPtr<IGeneralOptions> fromGeneral = presentGroup(GlobalOptions->GeneralOptions(), "GeneralOptions");
        const com::ComPtr<IGeneralOptions> toGeneral = presentGroup(ProjectOptions->GeneralOptions(), "GeneralOptions");
        toGeneral->SetRefreshAfterUpdate(fromGeneral->RefreshAfterUpdate());
        toGeneral->SetSaveDirectory(fromGeneral->SaveDirectory());
        toGeneral->SetDisplayExtendedHelp(fromGeneral->DisplayExtendedHelp());
    } catch (...) {
        // Nothing is raised again, so LoadProjectOptions goes on to the driver even when the
        // transfer stopped halfway. Values set before the failure remain.
        StoreError(QStringLiteral("Options transfer failed##An internal process of copying options has failed. One "
                                  "cause of this problem is a corrupt project file.|IntP (") +
                       QString::number(counter) + QStringLiteral(") ") + com::currentExceptionMessage(),
                   -15);
    }
}

} // namespace tamzo
