#pragma once
// The backup file browser: the server's drives and folders as a tree (a
// folder read when it is first expanded, only ".bak" files shown), the
// name typed below it and the whole selected path; OK checks that the file
// exists on the server. The browsing itself is TFileLocator
// (filelocator.h); server paths are shown and returned whole.
//
//   QString File = ShowFileLocator(Events, Load, LastFile);
//
// Main thread only.

#include "filelocator.h"

#include "events/ievents.h"
#include "iload.h"

#include "com/unknown.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class TfFileLocator;
}

namespace tamzo::projects {

class TfFileLocator : public QDialog
{
    Q_OBJECT

public:
    TfFileLocator(IEvents *Events, ILoad *Load, QWidget *Parent = nullptr);
    ~TfFileLocator() override;

    // Clears the name, reads the drives and walks to StartFile (the first
    // drive without one); false when the connection or the query failed.
    bool Prepare(const QString &StartFile);

    // The full selected path.
    QString SelectedFile() const;
    // The node of the selected tree entry (null when none).
    TLocatorNode *SelectedNode() const;
    // The tree entry of a node (null when it is not shown).
    QTreeWidgetItem *ItemOf(const TLocatorNode *Node) const { return FItems.value(Node); }

public Q_SLOTS:
    // OK: nothing while the name or the path is empty; a file that is not
    // there (or is a folder) shows "Invalid Backup File" and keeps the
    // dialog open.
    void bOkClick();

private:
    void AddItems(QTreeWidgetItem *Item, TLocatorNode *Node);
    QTreeWidgetItem *NewItem(TLocatorNode *Node);
    void Expanding(QTreeWidgetItem *Item);
    void SelectionChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous);
    void NameEdited(const QString &Text);
    void ShowImage(QTreeWidgetItem *Item, bool Selected);
    TLocatorNode *NodeOf(const QTreeWidgetItem *Item) const;

    std::unique_ptr<Ui::TfFileLocator> ui;
    com::ComPtr<IEvents> Events;
    com::ComPtr<ILoad> Load;
    TFileLocator FLocator;
    QHash<const TLocatorNode *, QTreeWidgetItem *> FItems;
};

// The dialog while ShowFileLocator runs, else null.
extern TfFileLocator *fFileLocator;

// Runs the browser modally: the chosen file's full path, or empty. Returns
// empty without showing the window when the connection or the drive query
// fails. The loader's connection is closed at the end; a failure is
// reported as "Error in ShowFileLocator: " (code 0) and answers empty.
QString ShowFileLocator(IEvents *Events, ILoad *Load, const QString &StartFile);

} // namespace tamzo::projects
