/*
 * Shows one diagram's properties as name and value rows in a single grid. ShowDiagramDef makes or
 * reuses the one form, lets Display fill the Properties list and only then hands that list to the
 * model. The model reads the list, so it is cleared first, both on a refill and in the destructor.
 */
#include "diagramdef.h"

#include "displaylistmodel.h"
#include "resultunits.h"

#include "eventhelpers.h"
#include "idisplay.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// Becomes null by itself when the form is deleted, which is how ShowDiagramDef knows to make a new
// one.
QPointer<TfDiagramDef> fDiagramDef;

} // namespace

TfDiagramDef::TfDiagramDef(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDiagramDef"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lDiagramName = DetailNameLabel(this);
    gridProperties = new QTreeView(this);
    layout->addWidget(lDiagramName);
    layout->addWidget(gridProperties, 1);
    model = new ItemListModel({{"Property", "PropName", nullptr, 100}, {"Value", "PropValue", nullptr, 150}},
                              itemReader<IDiagramItem>(), QStringLiteral("gridProperties"), this);
    SetUpItemGrid(gridProperties, model, -1);
    // Neither column can be dragged narrower than 100 pixels, and the value column takes up the
    // remaining width.
    gridProperties->header()->setMinimumSectionSize(100);
    gridProperties->header()->setStretchLastSection(true);
}

TfDiagramDef::~TfDiagramDef()
{
    // An exception leaving a destructor would end the program, so whatever clearing throws is
    // swallowed here.
    try {
        model->Clear();
        if (Properties)
            Properties->Clear();
    } catch (...) {
        // Closing never disturbs the user.
    }
}

TfDiagramDef *DiagramDefForm()
{
    return fDiagramDef;
}

void ShowDiagramDef(IEvents *Events, const QString &Name, IBaseObject *Diagram, IDisplay *Display, QWidget *)
{
    TraceViewCall("ShowDiagramDef");
    try {
        TfDiagramDef *form = fDiagramDef;
        if (form) {
            form->model->Clear();
            form->Properties->Clear();
        } else {
            form = fDiagramDef = new TfDiagramDef;
            form->Properties = newDisplayList(Events);
        }
        form->Events = com::ComPtr<IEvents>(Events);
        form->model->SetEvents(Events);
        form->lDiagramName->setText(Name);
        // The caller passes a general object, while the display routine is given the IDiagram
        // interface queried from it.
        const auto diagram = com::ComPtr<com::IDispatch>(Diagram).query<IDiagram>();
        // When there is no Display, or it returns false, the new name stays above an empty grid
        // and the tabs are not updated.
        if (!Display || !Display->DisplayDiagramProperties(diagram.get(), form->Properties.get()))
            return;
        form->model->SetList(form->Properties.get());
        FocusFirstRow(form->gridProperties);
        if (Events)
            Events->UpdateStructureComparisonTabs(QStringLiteral("\"Diagram\""));
    } catch (const std::exception &e) {
        // Errors are stored through Events instead of reaching the caller; the form stays open
        // with what was set up before the failure.
        StoreErrorDetails(Events, QStringLiteral("Error Loading Diagram Details: ") + QString::fromUtf8(e.what()), 0);
    }
}

void ShowDiagramDefPage(int, QWidget *Parent)
{
    ShowDetailPage("ShowDiagramDefPage", fDiagramDef, Parent);
}

void CloseDiagramDef()
{
    CloseDetailView(fDiagramDef, "CloseDiagramDef", QStringLiteral("Error in CloseDiagramDef: "));
}

} // namespace tamzo::results
