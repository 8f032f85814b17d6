#pragma once
// The private folder of the report data files.
//
// The printed and comparison reports are read from delimited data files
// that a display writes into the folder of the option "TempLocation" (by
// default the machine-wide temporary folder). So that no other user can
// plant files or links under their fixed names, and two runs of one user
// (the desktop program and an unattended run) never overwrite each
// other's files, the files lie in a folder private to this user and this
// process inside it:
//
//   <TempLocation>/sqltamzo-<uid>/<pid>/
//
// Writer, reader and clean-up of one process get the same answer.
//
//   if (!reportLocationExists(location))          // the caller's -15 message
//       ...;
//   const QString folder = privateReportFolder(location);  // made, checked
//   std::unique_ptr<QFile> file = createReportFile(folder, "TamzoObjects.txt");
//   ...
//   removeReportFiles(location, names);           // and the empty folder
//
// Failures raise ReportFolderError (a std::runtime_error) with a message
// naming the path and the reason. Main thread or any one thread at a time.

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace tamzo {

class ReportFolderError : public std::runtime_error
{
public:
    explicit ReportFolderError(const QString &Message);
};

// TempLocation with a trailing path delimiter added when it has none.
QString reportLocation(const QString &TempLocation);

// Whether the folder reportLocation(TempLocation) exists (an empty
// TempLocation never does).
bool reportLocationExists(const QString &TempLocation);

// The location the comparison reports write to: TempLocation when that
// folder exists, else the system's temporary folder when it exists, else
// TempLocation as given (where no private folder can then be made).
QString reportLocationOrTemp(const QString &TempLocation);

// The private folder of this user and process inside TempLocation, ending
// in "/" (nothing made or checked). The same answer within one process.
QString privateReportFolderPath(const QString &TempLocation);

// The private folder, each of its two levels made with mode 0700 when
// missing; refused (ReportFolderError) when a level is a symbolic link, not
// a folder, not owned by this user, or open to group or others, or when
// TempLocation does not exist.
QString privateReportFolder(const QString &TempLocation);

// Creates the file Name in Folder (an answer of privateReportFolder)
// exclusively: an old file of that name is removed first, then the file is
// made anew, never through a link, with mode 0600, and answered open for
// writing. Raises ReportFolderError when it cannot be made.
std::unique_ptr<QFile> createReportFile(const QString &Folder, const QString &Name);

// The path of the report file Name for reading: in the private folder when
// that folder passes the checks above, otherwise "" (nothing there to read).
QString reportFilePath(const QString &TempLocation, const QString &Name);

// Removes the files Names from the private folder (when it is there and
// passes the checks), then the process folder when it is empty. Missing
// files, a missing folder and every failure are passed over silently.
void removeReportFiles(const QString &TempLocation, const QStringList &Names);

} // namespace tamzo
