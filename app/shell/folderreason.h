#pragma once
// Why no file can be made in a folder that a run's file names: the words a
// message gives after the folder's path.
//
// Threading: any thread.

#include <QString>

namespace tamzo {

// "" when Folder is a folder. Else the reason, without the folder's path:
// "was not found" when nothing stands there (nor at a folder on the way to
// it; a link that leads nowhere included), else "cannot be used: " and the
// system's words: "Not a directory" when Folder, or a folder on the way to
// it, is a file (out/afile/x.sql with afile a file), "Permission denied"
// when a folder on the way cannot be searched.
QString FolderProblem(const QString &Folder);

} // namespace tamzo
