/*
 * Shows the server's drives and folders as a tree and returns the path of an existing file.
 * TFileLocator owns the nodes and queries the server; the form mirrors them as tree items, linked
 * by a node pointer in each item and a hash back from node to item. Expanding an item reads its
 * node and then adds the missing items. Selecting an item or typing a name updates the path label,
 * which OK checks and the modal routine returns.
 */
#include "filelocatorform.h"
#include "ui_filelocatorform.h"

#include "dialogplacement.h"

#include "displaydialog.h"
#include "eventhelpers.h"

#include <QStyle>
#include <QTreeWidgetItem>

#include <exception>

namespace tamzo::projects {

TfFileLocator *fFileLocator = nullptr;

namespace {
// The browser's pictures by image index (drive, closed folder, open
// folder, backup file).
QIcon LocatorIcon(const QWidget *Owner, int Index)
{
    switch (Index) {
    case imDrive:
        return Owner->style()->standardIcon(QStyle::SP_DriveHDIcon);
    case imFolderClosed:
        return Owner->style()->standardIcon(QStyle::SP_DirClosedIcon);
    case imFolderOpen:
        return Owner->style()->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return Owner->style()->standardIcon(QStyle::SP_FileIcon);
    }
}
} // namespace

// FLocator is declared after the loader reference, so it is destroyed first and the loader
// outlives it.
TfFileLocator::TfFileLocator(IEvents *Events, ILoad *Load, QWidget *Parent)
    : QDialog(Parent), ui(std::make_unique<Ui::TfFileLocator>()), Events(Events), Load(Load), FLocator(Load)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fFileLocator"));
    ui->tv->setExpandsOnDoubleClick(true);
    KeepDialogPlacement(this, QStringLiteral("fFileLocator"), Events, QString());
    connect(ui->tv, &QTreeWidget::itemExpanded, this, &TfFileLocator::Expanding);
    connect(ui->tv, &QTreeWidget::currentItemChanged, this, &TfFileLocator::SelectionChanged);
    connect(ui->eName, &QLineEdit::textEdited, this, &TfFileLocator::NameEdited);
    connect(ui->bOk, &QPushButton::clicked, this, &TfFileLocator::bOkClick);
    connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfFileLocator::~TfFileLocator() = default;

// The item stores the bare address of its node, so it must not be used once the node is gone. The
// expand mark follows HasChildren and lets a folder be opened before its children are read.
QTreeWidgetItem *TfFileLocator::NewItem(TLocatorNode *Node)
{
    auto *Item = new QTreeWidgetItem(QStringList{Node->Data.Display});
    Item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(Node)));
    Item->setToolTip(0, Node->Data.FullPath);
    Item->setChildIndicatorPolicy(Node->HasChildren ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
    FItems.insert(Node, Item);
    ShowImage(Item, false);
    return Item;
}

TLocatorNode *TfFileLocator::NodeOf(const QTreeWidgetItem *Item) const
{
    return Item ? reinterpret_cast<TLocatorNode *>(Item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TfFileLocator::ShowImage(QTreeWidgetItem *Item, bool Selected)
{
    if (const TLocatorNode *Node = NodeOf(Item))
        Item->setIcon(0, LocatorIcon(this, Selected ? Node->Data.OpenIndex : Node->Data.CloseIndex));
}

// Adds only children that have no item yet, so it can run repeatedly on the same node without
// duplicates. It goes deeper only into nodes already read, and so sends no query itself.
void TfFileLocator::AddItems(QTreeWidgetItem *Item, TLocatorNode *Node)
{
    for (const auto &Child : Node->Children) {
        QTreeWidgetItem *ChildItem = FItems.value(Child.get());
        if (!ChildItem)
            Item->addChild(ChildItem = NewItem(Child.get()));
        if (Child->Read)
            AddItems(ChildItem, Child.get());
    }
    // A folder that proved empty after reading loses its expand mark.
    if (Node->Read && !Node->HasChildren)
        Item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

bool TfFileLocator::Prepare(const QString &StartFile)
{
    ui->eName->clear();
    ui->tv->clear();
    // The hash holds pointers to the items just deleted, so it is emptied together with the tree.
    FItems.clear();
    if (!FLocator.LoadDrives())
        return false;
    // The walk comes before the items are made, so that the loop below finds the folders it has
    // read and shows them at once.
    TLocatorNode *Selected = FLocator.Walk(StartFile);
    for (const auto &Root : FLocator.Roots()) {
        QTreeWidgetItem *Item = NewItem(Root.get());
        ui->tv->addTopLevelItem(Item);
        AddItems(Item, Root.get());
    }
    // Every ancestor is opened to make the item visible. Opening them runs Expanding again, which
    // is harmless for the tree because AddItems skips existing items. A null node finds no item
    // and leaves nothing selected.
    if (QTreeWidgetItem *Item = FItems.value(Selected)) {
        for (QTreeWidgetItem *Up = Item->parent(); Up; Up = Up->parent())
            Up->setExpanded(true);
        if (NodeOf(Item)->Read)
            Item->setExpanded(true);
        ui->tv->setCurrentItem(Item);
        ui->tv->scrollToItem(Item);
    }
    return true;
}

void TfFileLocator::Expanding(QTreeWidgetItem *Item)
{
    TLocatorNode *Node = NodeOf(Item);
    if (!Node)
        return;
    {
        // The cursor covers only the reading of the folder; the items are added after it is
        // restored.
        TWaitCursor Wait;
        FLocator.Expand(Node);
    }
    AddItems(Item, Node);
}

// Either item may be null, as on the first selection; ShowImage and NodeOf both accept that.
void TfFileLocator::SelectionChanged(QTreeWidgetItem *Current, QTreeWidgetItem *Previous)
{
    ShowImage(Previous, false);
    ShowImage(Current, true);
    const TLocatorNode *Node = NodeOf(Current);
    if (!Node)
        return;
    // A folder keeps the typed name and combines it with its path, while a file replaces the name
    // with its own. Setting the text in code does not emit textEdited, so NameEdited does not run
    // in response.
    if (Node->Data.Dir) {
        ui->lSelectedFile->setText(TFileLocator::SelectedFile(Node, ui->eName->text()));
    } else {
        ui->eName->setText(Node->Data.Display);
        ui->lSelectedFile->setText(Node->Data.FullPath);
    }
    ui->lSelectedFile->setToolTip(ui->lSelectedFile->text());
}

void TfFileLocator::NameEdited(const QString &Text)
{
    if (const TLocatorNode *Node = SelectedNode()) {
        ui->lSelectedFile->setText(TFileLocator::SelectedFile(Node, Text));
        ui->lSelectedFile->setToolTip(ui->lSelectedFile->text());
    }
}

QString TfFileLocator::SelectedFile() const
{
    return ui->lSelectedFile->text();
}

TLocatorNode *TfFileLocator::SelectedNode() const
{
    return NodeOf(ui->tv->currentItem());
}

// Checks the path in the label, not just the typed name. An exception leaves Exists false, so it
// ends in the same message box as a file that was not found, with its own title and text.
void TfFileLocator::bOkClick()
{
    const QString Path = SelectedFile();
    if (ui->eName->text().isEmpty() || Path.isEmpty())
        return;
    QString Title, Error;
    bool Exists = false;
    try {
        TWaitCursor Wait;
        Exists = FLocator.CheckFile(Path, Title, Error);
    } catch (const std::exception &E) {
        // The exception may have left the query open, so it is closed before the user can try
        // again.
        if (Load)
            Load->CloseDataQuery();
        Title = QStringLiteral("Error Checking Backup File");
        Error = QString::fromUtf8(E.what());
    }
    if (Exists)
        accept();
    else
        ShowMsgDialog(Events.get(), this, Title, Error, ebOk, itError);
}

QString ShowFileLocator(IEvents *Events, ILoad *Load, const QString &StartFile)
{
    QString Result;
    try {
        TfFileLocator Form(Events, Load);
        fFileLocator = &Form;
        // The window opens only if Prepare succeeded; otherwise the result stays empty.
        if (Form.Prepare(StartFile) && Form.exec() == QDialog::Accepted)
            Result = Form.SelectedFile();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowFileLocator: ") + QString::fromUtf8(E.what()), 0);
        Result.clear();
    }
    // Runs on every path, after the form is destroyed; the connection is closed even when the
    // window was never shown.
    fFileLocator = nullptr;
    if (Load)
        Load->CloseConnection();
    return Result;
}

} // namespace tamzo::projects
