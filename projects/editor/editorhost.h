#pragma once
// What the project editor needs of the project manager that owns it: the
// current project, the events object, the connection manager, the recent
// snapshot files, the compare-button caption, the options hand-over of a
// loaded project and the cancel of its pop-up message. The project
// manager's window implements it; tests use a double.
//
// Threading: main thread only.

#include <QString>
#include <QStringList>

#include <optional>

namespace tamzo {
struct IEvents;
struct IOptions;
class TXMLComponent;
} // namespace tamzo

namespace tamzo::projects {

class TConnectionManager;
class TTamzoProject;
class ProjectEditor;

class EditorHost
{
public:
    virtual ~EditorHost() = default;

    // The project the editor works on; null when none is selected.
    virtual TTamzoProject *CurrentProject() const = 0;
    // The events object (may be null).
    virtual IEvents *Events() const = 0;
    // The saved connections and the connection tests (may be null).
    virtual TConnectionManager *ConnectionManager() const = 0;

    // The recent snapshot files ("RecentFiles.txt" read again); nullopt
    // when the list is not there.
    virtual std::optional<QStringList> RecentFiles() = 0;
    // Puts a snapshot file at the head of the recent files.
    virtual void AddRecentFile(const QString &FileName) = 0;

    // Works out the compare-button caption from the current project
    // ("Database Required", "Compare Databases", "Both Disabled" or "View
    // Structure") and passes it on to the main program.
    virtual QString ChangeButton() = 0;

    // The main program's handler that fills an options object from a
    // project document; false when none is set (nothing was done).
    virtual bool LoadOptions(ProjectEditor *Sender, IOptions *ProjectOptions, TXMLComponent *Document) = 0;

    // Hides the project manager's pop-up message.
    virtual void CancelPop() = 0;
    // Runs the current project.
    virtual void RunCurrentProject() = 0;
};

} // namespace tamzo::projects
