#pragma once
// The files of the project list folder: "Projectlist.xml" (one entry per
// project, read at start-up without opening any project file) and
// "RecentFiles.txt" (the snapshot files chosen last). Both are written
// whole through tamzo::SaveFile: a failed write, a full disk included,
// leaves the old file byte for byte as it was and is reported with the
// system's reason.
//
// Folder: the project list folder with a trailing delimiter, or empty for
// the current directory.

#include "events/ievents.h"

#include <QString>
#include <QStringList>
#include <QStringConverter>

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace tamzo::projects {

extern const QString ProjectListName;  // "Projectlist.xml"
extern const QString RecentFilesName;  // "RecentFiles.txt"

// The element names of a list entry, in the order a new entry has them.
std::vector<QString> ProjectListElementNames();

// A new list: declaration version "1.0", encoding "UTF-8", "Projectlist"
// with an empty "Projects".
void NewProjectListDocument(pugi::xml_document &Doc);

// Loads Folder + "Projectlist.xml" into Doc. A missing or empty file gives
// a new list. A file that cannot be read is reported (code -15) and moved
// aside under a free name ("Projectlist.xml.unreadable", then numbered),
// named in the message's details, so the next save cannot destroy it; Doc
// is then a new list. Answers the name the file was moved to, if any.
std::optional<QString> LoadProjectListDocument(pugi::xml_document &Doc, const QString &Folder, IEvents *Events);

// The entries of a loaded list: from the first "Project" under "Projects",
// it and each following element named "project" in any case, up to the
// first element with another name.
std::vector<pugi::xml_node> ProjectListEntries(const pugi::xml_document &Doc);

// Writes Doc to Folder + "Projectlist.xml" (indented); false after a
// reported failure or when the folder is gone.
bool SaveProjectListDocument(const pugi::xml_document &Doc, const QString &Folder, IEvents *Events);

// The recent snapshot files, newest first, at most eight.
class TRecentFiles
{
public:
    static constexpr int MaxEntries = 8;

    // Reads Folder + "RecentFiles.txt", dropping empty lines and files that
    // no longer exist (the list is written back when any went); false
    // after a reported failure.
    bool Read(const QString &Folder, IEvents *Events);
    // Puts FileName at the top (moving it when listed, ignoring case;
    // dropping the last of eight otherwise) and saves.
    void Add(const QString &FileName);
    // Writes the list when the folder exists; false after a reported
    // failure.
    bool Save();

    const QStringList &Files() const { return FFiles; }

private:
    bool DropMissing();

    QString FFolder;
    IEvents *FEvents = nullptr;
    QStringList FFiles;
    // The encoding of a file read with a byte-order mark; UTF-8 otherwise.
    std::optional<QStringConverter::Encoding> FEncoding;
};

} // namespace tamzo::projects
