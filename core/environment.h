#pragma once
// Environment queries: the floating-point state around outside code, the
// build's version information, the modules of the process, the log file
// and the home folder.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tamzo {

// Saves the floating-point environment (control modes and flags) before
// calling code that may change it, and records the x87 control word in
// OldFPU where the processor has one. RestoreFPU puts the saved
// environment back. No exception trap is ever switched on. One saved
// state: nested saves overwrite it. Main thread only.
void SaveFPU();
void RestoreFPU();

// True: the desktop offers everything the "Vista or later" code paths
// need (task dialogs, per-user documents folder).
bool IsVista();

// The version information of a file: the named string values
// "ProductName", "ProductVersion", "FileVersion".
// The build writes them, from the one project version, into an ELF section
// ".tamzo.version" of every program, plug-in and shared library it makes
// (cmake/Tamzo.cmake); they are read from the file's section headers,
// without loading the file.
struct VersionInfoBlock
{
    QHash<QString, QString> strings;
};

// The version information of an existing file, owned by the caller; null
// when the file does not exist, cannot be read or carries none (any file
// the build did not make: a data file, a foreign library).
std::unique_ptr<VersionInfoBlock> GetFileInfo(const QString &FileName);
// A value of the block; "" for a null block or a key it lacks.
QString FileInformation(const VersionInfoBlock *Block, const QString &Key);

// The folders a program or library names for the dynamic linker to find
// its libraries in: its RUNPATH (or, when it has none, its older RPATH),
// entry by entry as written ("$ORIGIN" not expanded), read from the file
// without loading it. Empty when it names none or is not an ELF file of
// this machine.
QStringList LibrarySearchPath(const QString &FileName);

// One line per module loaded in this process, in the dynamic linker's
// order: the module's full path (only its file name when NamesOnly), "==",
// its load address in upper-case hexadecimal with at least six digits, CR
// LF. Empty on any error.
QString ModuleSnapshot(bool NamesOnly);
// The loaded shared libraries for an error report: the lines of
// ModuleSnapshot(true) lower-cased and without their line breaks, those of
// shared objects (".so") joined with "-".
QString BPLList();

// Appends Text and CR LF, as 7-bit ASCII (other characters become "?"), to
// "sqltamzo_log.txt" in Folder when that folder exists, creating the file
// when missing. Errors are not raised: the answer is false when the line
// could not be written whole (a missing folder, a full disk), and a line
// cut short is taken off again, so the log keeps only whole lines.
bool WriteLog(const QString &Folder, const QString &Text);

// The user's log and documents folder, ending with "/": the content of
// "LogSetting.txt" in the current folder when there is one (read as ASCII,
// line breaks removed, blanks trimmed), else the user's documents folder.
QString GetHomePath();

} // namespace tamzo
