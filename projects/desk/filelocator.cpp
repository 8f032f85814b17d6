/*
 * Browses the server's file system through queries on a borrowed loader and builds a tree of nodes
 * from the rows. LoadDrives opens the connection and makes the roots, so it comes first; Expand
 * then fills one folder at a time, and Walk uses it to follow a remembered path down. The tree
 * owns its nodes through unique_ptr, while Parent and the pointers handed out are plain references
 * into it. Queries share one row reader, which closes the query before the next one opens.
 */
#include "filelocator.h"

#include "serverstatements.h"

namespace tamzo::projects {

namespace {
const QString LocatorQueryName = QStringLiteral("File Locator");

// Cuts at the last backslash and leaves it out: "D:\Bak\a.bak" gives "D:\Bak". A path without a
// backslash gives an empty string.
QString FolderPart(const QString &Path)
{
    const int Slash = Path.lastIndexOf(QLatin1Char('\\'));
    return Slash < 0 ? QString() : Path.left(Slash);
}
} // namespace

bool ReadQueryRows(ILoad *Load, const QString &Sql, const QStringList &Columns, QList<QVariantList> &Rows)
{
    Rows.clear();
    if (!Load || !Load->OpenDataQuery(Sql, LocatorQueryName))
        return false;
    Load->SetupRecordset();
    const QVariant Fields(Columns);
    // The loop keeps no position of its own: it relies on the loader to move on, and ends when Eof
    // is set or GetDataRecords returns false. Either end counts as success, with the rows read so
    // far.
    for (;;) {
        com::WordBool AtEnd = com::WordTrue;
        Load->Eof(AtEnd);
        if (AtEnd)
            break;
        QVariant Block;
        if (!Load->GetDataRecords(Fields, Block))
            break;
        QVariantList Row;
        // A block is a list of columns, each a list of values. Taking the first value of each
        // turns it into one row in the order of Columns; an empty column adds an invalid QVariant
        // so that later values keep their index.
        for (const QVariant &Column : Block.toList()) {
            const QVariantList Values = Column.toList();
            Row << (Values.isEmpty() ? QVariant() : Values.front());
        }
        Rows << Row;
    }
    Load->CloseDataQuery();
    return true;
}

bool TFileLocator::LoadDrives()
{
    // Destroys the earlier tree, so node pointers obtained before this call must not be used
    // afterwards.
    FRoots.clear();
    if (!FLoad || !FLoad->OpenConnection())
        return false;
    QList<QVariantList> Rows;
    if (!ReadQueryRows(FLoad, AvailableMediaStatement(), {QStringLiteral("name")}, Rows))
        return false;
    for (const QVariantList &Row : Rows) {
        auto Node = std::make_unique<TLocatorNode>();
        Node->Data.FullPath = Node->Data.Display = Row.value(0).toString();
        Node->Data.Dir = true;
        Node->Data.OpenIndex = Node->Data.CloseIndex = imDrive;
        // Assumed until the folder is read, so that the drive can be expanded; Expand then sets
        // the real answer.
        Node->HasChildren = true;
        FRoots.push_back(std::move(Node));
    }
    return true;
}

void TFileLocator::Expand(TLocatorNode *Node)
{
    if (!Node || !Node->Data.Dir || Node->Read)
        return;
    // Set before the query runs, so a folder whose query fails is not asked for again; it ends up
    // without children and without the expand mark.
    Node->Read = true;
    QList<QVariantList> Rows;
    ReadQueryRows(FLoad, DirTreeStatement(Node->Data.FullPath),
                  {QStringLiteral("subdirectory"), QStringLiteral("file")}, Rows);
    for (const QVariantList &Row : Rows) {
        const QString Name = Row.value(0).toString();
        // A zero in the "file" column marks a folder. Folders are kept whatever their name, files
        // only when they end in ".bak".
        const bool Folder = Row.value(1).toInt() == 0;
        if (!Folder && !Name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
            continue;
        auto Child = std::make_unique<TLocatorNode>();
        Child->Data.Display = Name;
        Child->Data.FullPath = ServerPathJoin(Node->Data.FullPath, Name);
        Child->Data.Dir = Folder;
        Child->Data.CloseIndex = Folder ? imFolderClosed : imBackupFile;
        Child->Data.OpenIndex = Folder ? imFolderOpen : imBackupFile;
        Child->HasChildren = Folder;
        Child->Parent = Node;
        Node->Children.push_back(std::move(Child));
    }
    Node->HasChildren = !Node->Children.empty();
}

// For "C:\Bak\a.bak" the parts are "C:\", matched against the roots, then "Bak" among that drive's
// children; the remaining "a.bak" is looked up after the loop. If the drive is not found, no later
// part can match and the first root is returned.
TLocatorNode *TFileLocator::Walk(const QString &StartFile)
{
    if (FRoots.empty())
        return nullptr;
    TLocatorNode *Selected = nullptr;
    QString Rest = StartFile;
    bool First = true;
    for (int Slash = Rest.indexOf(QLatin1Char('\\')); Slash >= 0; Slash = Rest.indexOf(QLatin1Char('\\'))) {
        // The first part keeps its backslash because it is compared with a drive's text, such as
        // "C:\"; folder names are compared without one.
        const QString Part = First ? Rest.left(Slash + 1) : Rest.left(Slash);
        Rest = Rest.mid(Slash + 1);
        TLocatorNode *Match = nullptr;
        if (First) {
            for (const auto &Root : FRoots)
                if (Root->Data.Display.compare(Part, Qt::CaseInsensitive) == 0)
                    Match = Root.get();
        } else if (Selected) {
            for (const auto &Child : Selected->Children)
                if (Child->Data.Display.compare(Part, Qt::CaseInsensitive) == 0) {
                    Match = Child.get();
                    break;
                }
        }
        First = false;
        if (Match) {
            // Children are read before the next part is looked up among them.
            Expand(Match);
            Selected = Match;
        }
    }
    if (Selected && !Rest.isEmpty())
        for (const auto &Child : Selected->Children)
            if (Child->Data.Display.compare(Rest, Qt::CaseInsensitive) == 0) {
                Selected = Child.get();
                break;
            }
    return Selected ? Selected : FRoots.front().get();
}

QString TFileLocator::SelectedFile(const TLocatorNode *Node, const QString &Name)
{
    if (!Node)
        return QString();
    if (Node->Data.Dir)
        return ServerPathJoin(Node->Data.FullPath, Name);
    // With the node "D:\Bak\a.bak" and the name "b.bak" the result lies in "D:\Bak", beside the
    // selected file.
    return ServerPathJoin(FolderPart(Node->Data.FullPath), Name);
}

bool TFileLocator::CheckFile(const QString &Path, QString &Title, QString &Error)
{
    QList<QVariantList> Rows;
    // A failed query, no rows, a path that does not exist and a folder all end in the same
    // message.
    if (!ReadQueryRows(FLoad, FileExistStatement(Path),
                       {QStringLiteral("File Exists"), QStringLiteral("File is a Directory")}, Rows) ||
        Rows.isEmpty() || Rows.front().value(0).toInt() != 1 || Rows.front().value(1).toInt() != 0) {
        Title = QStringLiteral("Invalid Backup File");
        Error = QStringLiteral("Cannot open the file ") + Path;
        return false;
    }
    return true;
}

} // namespace tamzo::projects
