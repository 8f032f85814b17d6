#pragma once
// Where the relative paths of a project lead: a project run from cron or
// from another folder finds its snapshots and writes its scripts and
// reports beside the project file, never in whatever folder it was started
// from.
//
// A relative path is taken from the project file's folder; an absolute
// path stays as it is. A report file name without any folder keeps its
// own rule (the project list folder, completed by the report handler), so
// it is left alone here.

#include <QString>

namespace tamzo {

class TXMLComponent;

// Path taken from Folder when it is relative ("" stays ""); the result is
// cleaned ("a/../b" becomes "b") and absolute when Folder is.
QString ProjectRelativePath(const QString &Folder, const QString &Path);

// Every file a loaded project names, taken from Folder: the snapshots of
// its connections, the structure comparison's snapshot and script files,
// the data comparison's script files, the report files that name a folder,
// the e-mail attachments and the sounds played at the run's end (SOUND,
// ERRORSOUND). The document is changed in place; a run
// that resolves it must not save it back.
void ResolveProjectPaths(TXMLComponent &Project, const QString &Folder);

} // namespace tamzo
