#include "projectpaths.h"

#include "projectrecords.h"
#include "xmlcomponent.h"

#include <QDir>

namespace tamzo {

QString ProjectRelativePath(const QString &Folder, const QString &Path)
{
    if (Path.trimmed().isEmpty() || QDir::isAbsolutePath(Path) || Folder.isEmpty())
        return Path;
    return QDir::cleanPath(QDir(Folder).filePath(Path));
}

void ResolveProjectPaths(TXMLComponent &Project, const QString &Folder)
{
    const auto resolve = [&Folder](QString &Path) { Path = ProjectRelativePath(Folder, Path); };
    for (const auto &connection : Project.ConnectionItems)
        resolve(connection->Offline);
    if (TStructureComparison *structure = Project.StructureComparison.get()) {
        resolve(structure->SchemaA);
        resolve(structure->SchemaB);
        resolve(structure->Filename);
        resolve(structure->FilenameAlt);
    }
    if (TData *data = Project.Data.get()) {
        resolve(data->Filename);
        resolve(data->FilenameAlt);
    }
    for (const auto &report : Project.ReportItems)
        if (report->Filename.contains(u'/'))
            resolve(report->Filename);
    for (const auto &email : Project.EmailItems)
        for (QString &file : email->Files)
            resolve(file);
    resolve(Project.PlayNode);
    resolve(Project.ErrorPlay);
}

} // namespace tamzo
