/*
 * Fills two kinds of tree from a QStandardItemModel, brings each into a state worth a picture and
 * saves it. The model supplies the rows, while the columns added to the tree carry the edit links
 * and the callbacks supply check values and pictures. Columns are added in model order, since the
 * callbacks and Column() address them by number. One test ends with an editor open, the other with
 * a row selected by a find, and both states are asserted before saving.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/comboeditlinks.h"
#include "uikit/searchtree.h"
#include "uikit/virtualedittree.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardItemModel>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

// A small picture for the button column: a blue arrow on white.
QPixmap arrowPicture()
{
    QPixmap picture(16, 16);
    // A new pixmap has undefined contents, so it is cleared first; the area around the arrow stays
    // transparent.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(4, 3), QPoint(13, 8), QPoint(4, 13)}));
    return picture;
}

// A 16-pixel square of one colour with a dark edge (a node image).
QIcon squareIcon(const QColor &colour)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // A factor of 160 divides the brightness by 1.6, which gives the edge a darker shade of the
    // fill colour.
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    // From 2.5 to 2.5 + 11 = 13.5, which leaves the same margin on all sides of the 16 pixels.
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    return QIcon(picture);
}

} // namespace

class EditTreeScreenshot : public WidgetTest
{
};

// The editable tree filled like a comparison list: text, check values (all
// five), a button column and a combo column with its editor open.
TEST_F(EditTreeScreenshot, EditTree)
{
    struct Row
    {
        const char *object, *owner, *include, *kind;
    } rows[] = {
        {"Customers", "dbo", "1", "Table"},          {"OrderLines", "dbo", "0", "Table"},
        {"vw_OpenOrders", "sales", "2", "View"},      {"usp_ShipOrder", "sales", "3", "Procedure"},
        {"fn_TaxRate", "dbo", "none", "Function"},   {"tr_Orders_Audit", "audit", "true", "Trigger"},
    };
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"Object", "Owner", "Include", "Script", "Kind"});
    for (const Row &r : rows)
        model.appendRow({new QStandardItem(r.object), new QStandardItem(r.owner), new QStandardItem("Include"),
                         new QStandardItem(), new QStandardItem(r.kind)});

    // Declared after the model, so the tree is destroyed first and does not outlive the data it
    // shows.
    TVirtualEditTree tree;
    tree.setModel(&model);
    tree.setRootIsDecorated(false);
    tree.setAlternatingRowColors(true);
    tree.AddColumn()->SetEditLinkName("Edit");
    tree.AddColumn()->SetEditLinkName("Edit");
    tree.AddColumn()->SetEditLinkName("Check");
    TVirtualEditableColumn *button = tree.AddColumn();
    button->SetEditLinkName("Button");
    button->SetAlignment(Qt::AlignHCenter);
    button->SetEditable(false);
    tree.AddColumn()->SetEditLinkName("Combo");
    // The cast relies on column 4 having been named "Combo" just above; with another link name it
    // would give null and the call would fail.
    qobject_cast<TComboEditLink *>(tree.Column(4)->EditLink())
        ->SetPickList({"Table", "View", "Procedure", "Function", "Trigger"});
    const QPixmap arrow = arrowPicture();
    // The picture and the active flag are handed back through the reference parameters, here the
    // same for every row.
    button->OnGetImage = [&](TVirtualEditableColumn *, const QModelIndex &, int, QPixmap &graphic, bool &active) {
        graphic = arrow;
        active = true;
    };
    // Called with the text to be replaced: columns 2 and 3 get their own, the others are left as
    // they are. Using node.row() as an index works because the model rows were appended in the
    // order of the table.
    tree.OnGetNonText = [&](TBaseVirtualTree *, const QModelIndex &node, int column, const QRect &, QString &text) {
        if (column == 2)
            text = QString::fromLatin1(rows[node.row()].include);
        else if (column == 3)
            text = "button";
    };
    // Together 520 pixels, so all five columns fit into the tree's 540.
    const int widths[] = {150, 70, 110, 60, 130};
    for (int c = 0; c < 5; ++c)
        tree.setColumnWidth(c, widths[c]);
    tree.resize(540, 200);
    ASSERT_TRUE(ShowAndWait(&tree));

    // Row 2 is vw_OpenOrders, so the combo editor opens on "View", one of the entries in its pick
    // list.
    tree.setCurrentIndex(model.index(2, 4));
    tree.edit(model.index(2, 4));
    ProcessEvents();
    // Without an open editor the picture would not show what it is for, so the test stops here.
    ASSERT_TRUE(tree.IsEditing());

    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) {
        EXPECT_FALSE(SaveScreenshot(&tree, "edittree"));
        return;
    }
    ASSERT_TRUE(SaveScreenshot(&tree, "edittree"));
    EXPECT_TRUE(QFileInfo(QDir(dir).filePath("edittree.png")).size() > 0);
    // The tree goes with its editor open.
}

// The search tree as a result list: kinds as parents, node images left and
// right, a centred check column without text, and the row a find selected.
TEST_F(EditTreeScreenshot, SearchTree)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"Object", "Status", "Sync"});
    const QIcon table = squareIcon(QColor(70, 130, 200));
    const QIcon view = squareIcon(QColor(90, 170, 90));
    const QIcon same = squareIcon(QColor(200, 200, 200));
    const QIcon differs = squareIcon(QColor(220, 120, 40));
    struct Child
    {
        const char *name;
        // Picks both the status icon and the status text, and through that text the check value.
        bool differs;
    };
    const struct
    {
        const char *kind;
        QIcon icon;
        std::vector<Child> children;
    } groups[] = {
        {"Tables", table, {{"dbo.Customers", false}, {"dbo.Orders", true}, {"sales.Regions", false}}},
        {"Views", view, {{"dbo.vw_Active", true}, {"sales.vw_Totals", false}}},
    };
    for (const auto &g : groups) {
        auto *parent = new QStandardItem(g.icon, g.kind);
        // Three items, so that the kind's row has a cell in every column like its children.
        QList<QStandardItem *> parentRow{parent, new QStandardItem(), new QStandardItem()};
        for (const Child &c : g.children) {
            auto *status = new QStandardItem(c.differs ? differs : same, c.differs ? "Different" : "Identical");
            status->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            parent->appendRow({new QStandardItem(g.icon, c.name), status, new QStandardItem()});
        }
        // The model takes over the row, and with it the children already appended to its first
        // item.
        model.appendRow(parentRow);
    }

    TSearchTree tree;
    tree.setModel(&model);
    tree.AddColumn()->SetEditLinkName("Edit");
    tree.AddColumn()->SetAlignment(Qt::AlignRight);
    TVirtualEditableColumn *sync = tree.AddColumn();
    sync->SetEditLinkName("Check");
    sync->SetAlignment(Qt::AlignHCenter);
    tree.OnGetNonText = [](TBaseVirtualTree *, const QModelIndex &node, int column, const QRect &, QString &text) {
        // Kind rows have no valid parent and get no check value. For a child the value follows the
        // text in column 1: dbo.Orders is "Different" and gives "1", dbo.Customers gives "0".
        if (column == 2 && node.parent().isValid())
            text = node.siblingAtColumn(1).data().toString() == "Different" ? "1" : "0";
    };
    tree.SearchOptions()->SetSearch(isVisibleOnly);
    tree.OnSearch = [](TBaseVirtualTree *, const QModelIndex &node, const QString &text, int &result) {
        // 0 reports a match, as a comparison would, and 1 a difference.
        result = node.data().toString().contains(text, Qt::CaseInsensitive) ? 0 : 1;
    };
    // The find is set to isVisibleOnly and is expected to land on a child, so the kinds are opened
    // first.
    tree.expandAll();
    tree.setColumnWidth(0, 200);
    tree.setColumnWidth(1, 120);
    tree.setColumnWidth(2, 60);
    tree.resize(420, 200);
    ASSERT_TRUE(ShowAndWait(&tree));

    // Starts at "Tables"; going down from there, dbo.Customers does not contain "orders" and
    // dbo.Orders is the first row that does.
    tree.setCurrentIndex(model.index(0, 0));
    tree.DisplayFind();
    tree.FindDialog()->SetFindText("orders");
    // The dialog is used only after DisplayFind(). Emitting its signal starts the search without a
    // click on a button.
    Q_EMIT tree.FindDialog()->find();
    ProcessEvents();
    ASSERT_EQ(tree.currentIndex().data().toString(), "dbo.Orders");

    if (ScreenshotDir().isEmpty())
        return;
    ASSERT_TRUE(SaveScreenshot(&tree, "searchtree"));
}
