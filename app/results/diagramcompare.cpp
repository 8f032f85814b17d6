/*
 * Fills two property grids from two display lists and keeps them in step by row number.
 * ShowDiagramCompare makes or reuses the one form, has CompareDisplay fill PropertiesA and
 * PropertiesB, then hands each list to its model. The delegate paints the cells and asks the form
 * for their colours by side, row and column. Focus and scroll changes of either grid pass through
 * pairFocus and pairScroll, which share the IgnoreScroll flag. The models read the lists, so they
 * are cleared before the lists, both on a refill and on closing.
 */
#include "diagramcompare.h"

#include "displaylistmodel.h"
#include "resultunits.h"
#include "tablecompare.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "imgmgr.h"
#include "tamzoconstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// A QPointer turns null by itself when the widget is deleted, whoever deletes it, so the next
// ShowDiagramCompare then makes a new form.
QPointer<TfDiagramCompare> fDiagramCompare;

const QColor kPlaceholderColor(223, 223, 223);

// With the status column the value is column 2, the number CellTextColour tests for; without it
// the value would be column 1.
std::vector<ItemColumn> diagramColumns(bool WithStatus)
{
    std::vector<ItemColumn> columns;
    if (WithStatus)
        columns.push_back({"Status", nullptr, nullptr, 50});
    columns.push_back({"Property", "PropName", nullptr, 100});
    columns.push_back({"Value", "PropValue", nullptr, 150});
    return columns;
}

// Fills every cell with the row's background before the text.
class TDiagramDelegate : public QStyledItemDelegate
{
public:
    // The form is also the delegate's parent object, so the delegate is deleted along with the
    // form that m_form points to.
    TDiagramDelegate(TfDiagramCompare *Form, bool Right) : QStyledItemDelegate(Form), m_form(Form), m_right(Right) {}
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        QStyleOptionViewItem option(Option);
        Painter->fillRect(Option.rect, m_form->CellBackground(m_right, Index.row(), selected));
        const QColor text = m_form->CellTextColour(m_right, Index.row(), Index.column(), selected);
        // The base delegate draws selected text with HighlightedText and other text with Text.
        // Both get the colour, so a changed value keeps its blue or red while its row is selected.
        option.palette.setColor(QPalette::Text, text);
        option.palette.setColor(QPalette::HighlightedText, text);
        QStyledItemDelegate::paint(Painter, option, Index);
    }

private:
    TfDiagramCompare *m_form;
    bool m_right;
};

// Label and Grid refer to members of the form and are set here, so the constructor can use them
// only after this call.
QWidget *sidePanel(QWidget *Parent, QLabel *&Label, QTreeView *&Grid)
{
    auto *panel = new QWidget(Parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Label = DetailNameLabel(panel);
    Grid = new QTreeView(panel);
    layout->addWidget(Label);
    layout->addWidget(Grid, 1);
    return panel;
}

} // namespace

TfDiagramCompare::TfDiagramCompare(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDiagramCompare"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sCenter = new QSplitter(Qt::Horizontal, this);
    pLeft = sidePanel(sCenter, lDiagramNameA, gridProperties);
    pRight = sidePanel(sCenter, lDiagramNameB, gridProperties2);
    sCenter->addWidget(pLeft);
    sCenter->addWidget(pRight);
    layout->addWidget(sCenter);

    modelA = new ItemListModel(diagramColumns(true), itemReader<IDiagramItem>(), QStringLiteral("gridProperties"), this);
    modelB = new ItemListModel(diagramColumns(true), itemReader<IDiagramItem>(), QStringLiteral("gridProperties2"), this);
    for (auto [grid, model, right] : {std::tuple{gridProperties, modelA, false}, std::tuple{gridProperties2, modelB, true}}) {
        // The capture is written model = model because a structured binding cannot be captured
        // directly before C++20. Only the picture of column 0 is supplied here.
        model->Override = [this, model = model](int Row, int Column, int Role) -> QVariant {
            if (Column != 0 || Role != Qt::DecorationRole || model->Text(Row, "PropName").isEmpty())
                return {};
            return QIcon(ImgMgr()->PNGList16()->Picture(CalcStatusIndex(model->Integer(Row, "Status"))));
        };
        SetUpItemGrid(grid, model, -1);
        grid->setItemDelegate(new TDiagramDelegate(this, right));
    }
    // A view gets its selection model together with its model, so these connections have to follow
    // the loop that sets up the grids.
    connect(gridProperties->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &Node) { pairFocus(gridProperties, gridProperties2, Node); });
    connect(gridProperties2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &Node) { pairFocus(gridProperties2, gridProperties, Node); });
    connect(gridProperties->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int Value) { pairScroll(gridProperties2, Value); });
    connect(gridProperties2->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int Value) { pairScroll(gridProperties, Value); });
}

TfDiagramCompare::~TfDiagramCompare()
{
    try {
        modelA->Clear();
        modelB->Clear();
        if (PropertiesA)
            PropertiesA->Clear();
        if (PropertiesB)
            PropertiesB->Clear();
    } catch (...) {
        // Closing never disturbs the user.
    }
}

int TfDiagramCompare::CalcStatusIndex(int Status)
{
    // The namespace qualifier picks the free function; the bare name would find this member and
    // recurse without end.
    return results::CalcStatusIndex(Status);
}

QColor TfDiagramCompare::CellBackground(bool Right, int Row, bool Selected) const
{
    const ItemListModel *model = Right ? modelB : modelA;
    if (!Selected && model->Text(Row, "PropName").isEmpty())
        return kPlaceholderColor;
    return palette().color(QPalette::Base);
}

// The test for a changed value comes before the selection test, so the side's colour wins over the
// selected text colour. An unselected cell in column 2 of an osModified row is blue for side A,
// while columns 0 and 1 of that row keep the palette's text colour.
QColor TfDiagramCompare::CellTextColour(bool Right, int Row, int Column, bool Selected) const
{
    const ItemListModel *model = Right ? modelB : modelA;
    if (Column == 2 && model->Integer(Row, "Status") == osModified)
        return Right ? QColor(Qt::red) : QColor(Qt::blue);
    return palette().color(Selected ? QPalette::HighlightedText : QPalette::Text);
}

void TfDiagramCompare::pairFocus(QTreeView *From, QTreeView *To, const QModelIndex &Node)
{
    if (IgnoreScroll || !Node.isValid())
        return;
    // Moving the other grid's current row raises its own currentRowChanged, which comes back here
    // with the roles swapped. The flag makes that call return at once.
    IgnoreScroll = true;
    (From == gridProperties ? LeftNode : RightNode) = Node;
    const QModelIndex other = To->model()->index(Node.row(), 0);
    To->selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    (To == gridProperties ? LeftNode : RightNode) = other;
    // Setting the current index can scroll the other grid by itself, and pairScroll ignores that
    // while the flag is set, so the position is copied explicitly.
    To->verticalScrollBar()->setValue(From->verticalScrollBar()->value());
    IgnoreScroll = false;
}

// The flag stops the echo from the other scroll bar. If one grid goes to 50 and the other can only
// reach 40, the second stops at 40, and its signal would otherwise pull the first back to 40.
void TfDiagramCompare::pairScroll(QTreeView *To, int Value)
{
    if (IgnoreScroll)
        return;
    IgnoreScroll = true;
    To->verticalScrollBar()->setValue(Value);
    IgnoreScroll = false;
}

TfDiagramCompare *DiagramCompareForm()
{
    return fDiagramCompare;
}

void ShowDiagramCompare(IEvents *Events, const QString &NameA, const QString &NameB, IBaseCompare *DiagramCompare,
                        ICompareDisplay *CompareDisplay, QWidget *)
{
    TraceViewCall("ShowDiagramCompare");
    try {
        TfDiagramCompare *form = fDiagramCompare;
        if (form) {
            form->modelA->Clear();
            form->modelB->Clear();
            form->PropertiesA->Clear();
            form->PropertiesB->Clear();
        } else {
            form = fDiagramCompare = new TfDiagramCompare;
            form->PropertiesA = newDisplayList(Events);
            form->PropertiesB = newDisplayList(Events);
        }
        form->Events = com::ComPtr<IEvents>(Events);
        form->modelA->SetEvents(Events);
        form->modelB->SetEvents(Events);
        form->lDiagramNameA->setText(NameA);
        form->lDiagramNameB->setText(NameB);
        // The names are already set at this point. Without a CompareDisplay, or when it returns
        // false, the models get no list, the grids stay empty and the tabs are not updated.
        if (!CompareDisplay ||
            !CompareDisplay->DisplayDiagramProperties(DiagramCompare, form->PropertiesA.get(), form->PropertiesB.get()))
            return;
        form->modelA->SetList(form->PropertiesA.get());
        form->modelB->SetList(form->PropertiesB.get());
        // Only the left grid is focused; its currentRowChanged signal takes the right one along
        // through pairFocus.
        FocusFirstRow(form->gridProperties);
        if (Events)
            Events->UpdateStructureComparisonTabs(QStringLiteral("\"Diagram Comparison\""));
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error Loading Diagram Details: ") + QString::fromUtf8(e.what()), 0);
    }
}

void ShowDiagramComparePage(int, QWidget *Parent)
{
    ShowDetailPage("ShowDiagramComparePage", fDiagramCompare, Parent);
}

void CloseDiagramCompare()
{
    CloseDetailView(fDiagramCompare, "CloseDiagramCompare", QStringLiteral("Error in CloseDiagramCompare: "));
}

} // namespace tamzo::results
