#pragma once
// The structure script file: its proposed name and the file itself.
//
// The file is written through tamzo::SaveFile: pieces go to a temporary
// file beside the target, every write is checked, and only Commit puts it
// in place once the last byte is on the disk, so a cancelled or failed
// save (a full disk included) leaves an earlier file as it was (or none)
// rather than half a script that someone may run. "SaveFormat" 1 writes UTF-16
// little-endian after the byte-order mark FF FE; any other value writes
// the locale's 8-bit text, as the scripters write their own files.

#include "scriptjoiner.h"

#include "files/savefile.h"

#include <QString>

#include <memory>

namespace tamzo::dialogs {

// The folder to propose: SaveDirectory when it names an existing folder,
// else the documents folder.
QString ScriptSaveFolder(const QString &SaveDirectory, const QString &DocumentsFolder);

// The proposed file name for a side shown as DisplayName, in Folder: the
// name up to its first " saved ", every "\" made ".", characters a file
// name cannot hold removed, then ".structure.sql".
QString ProposedStructureScriptName(const QString &DisplayName, const QString &Folder);

class ScriptFile
{
public:
    // True for the "SaveFormat" that writes UTF-16.
    static bool IsUnicodeFormat(int SaveFormat) { return SaveFormat == 1; }

    // Opens the file for writing (nothing reaches FileName before Commit);
    // writes the byte-order mark for UTF-16. False when it cannot be opened.
    bool Open(const QString &FileName, int SaveFormat);

    // Appends Text; an empty text writes nothing. False on a write failure.
    bool Write(const QString &Text);

    // Writes what is still buffered, syncs and puts the file in place.
    // False when any of that fails, and after any failed Write: the earlier
    // file is kept and ErrorString says why in the system's words.
    bool Commit();

    // Drops what was written; the earlier file is kept. Also what happens
    // when the object goes without Commit.
    void Cancel();

    QString ErrorString() const;

private:
    std::unique_ptr<tamzo::SaveFile> m_file;
    bool m_unicode = false;
};

// Joins Source with Joiner straight into FileName in the encoding of
// SaveFormat. The file is put in place only when the join ends Done; a
// cancelled or failed join leaves an earlier file as it was (or none). A
// file that cannot be opened or put in place ends as WriteFailed with
// FailedPass 0. FileError holds the file's error text after a write
// failure. Exceptions of the script source pass through, the file
// dropped. The script manager's save and the unattended run's file both
// write through it.
JoinResult WriteJoinedScript(const QString &FileName, int SaveFormat, ScriptJoiner &Joiner, const JoinSource &Source,
                             QString &FileError);

} // namespace tamzo::dialogs
