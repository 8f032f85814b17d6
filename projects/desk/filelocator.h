#pragma once
// The backup file browser without its window: the server's drives, its
// folders read on expansion (only ".bak" files shown), the walk to the file
// shown last and the check of the chosen file, all through the loader the
// connection manager connected. Paths are the server's and are kept whole,
// however long.

#include "iload.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace tamzo::projects {

// Images of the browser's tree.
enum LocatorImage : int { imDrive = 0, imFolderClosed = 1, imFolderOpen = 2, imBackupFile = 3 };

struct TObjectData
{
    QString FullPath; // the node's full path on the server
    QString Display;  // the node's text
    bool Dir = false; // a drive or a folder
    int OpenIndex = imDrive;
    int CloseIndex = imDrive;
};

struct TLocatorNode
{
    TObjectData Data;
    bool HasChildren = false; // the expand mark
    bool Read = false;        // the folder was read
    TLocatorNode *Parent = nullptr;
    std::vector<std::unique_ptr<TLocatorNode>> Children;
};

// Every row of an open query's Columns, read until the loader has none (no
// error at the end); the query is closed afterwards. False when it could
// not be opened.
bool ReadQueryRows(ILoad *Load, const QString &Sql, const QStringList &Columns, QList<QVariantList> &Rows);

class TFileLocator
{
public:
    explicit TFileLocator(ILoad *Load) : FLoad(Load) {}

    // Opens the connection and reads the drives; false when either fails.
    bool LoadDrives();
    // Reads a drive's or folder's entries (once).
    void Expand(TLocatorNode *Node);
    // The node the path shown last leads to: drives and folders expanded
    // on the way, a part that matches nothing leaving the selection where
    // it was; the first drive without a path.
    TLocatorNode *Walk(const QString &StartFile);
    // The selected file for a node and the typed name: a drive or folder
    // gives its path + "\" + Name, a file its own path with Name as its
    // file name.
    static QString SelectedFile(const TLocatorNode *Node, const QString &Name);
    // Whether Path is an existing file and no folder; Error holds the
    // message to show otherwise.
    bool CheckFile(const QString &Path, QString &Title, QString &Error);

    const std::vector<std::unique_ptr<TLocatorNode>> &Roots() const { return FRoots; }

private:
    ILoad *FLoad;
    std::vector<std::unique_ptr<TLocatorNode>> FRoots;
};

} // namespace tamzo::projects
