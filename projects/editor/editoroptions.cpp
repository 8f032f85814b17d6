// A project's options in the editor: the document's options into the
// project's options object after a load, the options object back into the
// document before a save, and whether the two disagree. All three walk the
// one option table of project/projectoptions.h; the column sort order
// (SortColsBy) is the only option of it the editor leaves alone.

#include "projecteditor.h"

#include "projectrecord.h"

#include "catalogue/catalogue.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "project/projectoptions.h"
#include "project/xmlcomponent.h"

#include "com/errors.h"

#include <cstring>
#include <stdexcept>

namespace tamzo::projects {

namespace {

// The options the editor does not copy or compare.
bool editorKeeps(const ProjectOptionRow &Row)
{
    return std::strcmp(Row.Field, "SortColsBy") != 0;
}

} // namespace

void ProjectEditor::LoadProjectOptions()
{
    TTamzoProject *Project = Current();
    if (!Project)
        return;
    if (Host)
        Host->LoadOptions(this, Project->Options(), Project->XMLProject());
    if (TXMLComponent *Document = Project->XMLProject())
        Project->SetDisplayFilter(Document->TamzoOptions.DisplayFilters.left(255));
}

void ProjectEditor::SaveProjectOptions(TTamzoProject *Project)
{
    if (!Project)
        return;
    TXMLComponent *Document = Project->XMLProject();
    const std::span<const ProjectOptionRow> Rows = projectOptionRows();
    // The first row (CompareTables) tells whether the options object can
    // be copied at all.
    try {
        if (!Document)
            throw std::runtime_error("The project has no document");
        const ProjectOptionGroups Groups(Project->Options());
        Rows.front().FromOptions(Groups, Document->TamzoOptions);
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(),
                          QStringLiteral("This initial save of the project options failed: ") +
                              com::exceptionMessage(E),
                          -200);
        return;
    }
    try {
        const ProjectOptionGroups Groups(Project->Options());
        for (const ProjectOptionRow &Row : Rows.subspan(1))
            if (editorKeeps(Row))
                Row.FromOptions(Groups, Document->TamzoOptions);
        Document->TamzoOptions.DisplayFilters = Project->DisplayFilter();
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(),
                          QStringLiteral("Error in Edit PM SaveProjectOptions: ") + com::exceptionMessage(E), -200);
    }
}

bool ProjectEditor::OptionsChanged()
{
    bool Result = false;
    try {
        TTamzoProject *Project = Current();
        if (!Project || !Project->Options() || !Project->XMLProject())
            return false;
        // The document's options in an options object of their own, so
        // that both sides are read alike, option by option.
        const com::ComPtr<IOptions> Stored = CoOptions::Create<IOptions>();
        if (!Stored->Initialise(nullptr) || !copyProjectOptionsTo(Project->XMLProject()->TamzoOptions, Stored.get()))
            throw std::runtime_error("The project document's options cannot be read");
        IOptions *Current = Project->Options();
        for (const ProjectOptionRow &Row : projectOptionRows()) {
            if (!editorKeeps(Row))
                continue;
            // An option answers as text, or (some switches) as a Boolean only.
            const QString Id = QString::fromLatin1(Row.Option);
            if (Current->GetColumnValue(Id) != Stored->GetColumnValue(Id) ||
                (Current->GetColumnBoolValue(Id) != 0) != (Stored->GetColumnBoolValue(Id) != 0)) {
                Result = true;
                break;
            }
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(), QStringLiteral("Error in Edit PM Change Options: ") + com::exceptionMessage(E),
                          0);
    }
    return Result;
}

void ProjectEditor::EditOptions()
{
    try {
        TTamzoProject *Project = Current();
        if (!Project || !ShowOptionsDialog)
            return;
        if (ShowOptionsDialog(Project->Options(), FEvents.get()) && OptionsChanged()) {
            SetProjectChanged();
            SaveProjectOptions(Project);
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(FEvents.get(), QStringLiteral("Error in Edit PM Show Options: ") + com::exceptionMessage(E),
                          0);
    }
}

} // namespace tamzo::projects
