/*
 * Shows the SQL definition of one database object in a single window, built on first use and
 * reused for later objects. ShowDefinition asks the display for the text according to the object's
 * kind, puts it in the editor under the name and then updates the tab caption. The page and close
 * routines hand the same window, held in one file-level pointer, to shared detail-view helpers.
 */
#include "definition.h"

#include "resultunits.h"
#include "sqlviewer.h"

#include "eventhelpers.h"
#include "idisplay.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// Turns null by itself when the window is destroyed, whoever deletes it, so the next
// ShowDefinition builds a new one instead of using a dangling pointer.
QPointer<TfDefinition> fDefinition;

} // namespace

TfDefinition::TfDefinition(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fDefinition"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lObjectName = DetailNameLabel(this);
    lObjectName->setToolTip(QStringLiteral("Selected Database Server"));
    cDef = new TSqlViewer(this);
    layout->addWidget(lObjectName);
    layout->addWidget(cDef, 1);
}

TfDefinition *DefinitionForm()
{
    return fDefinition;
}

void ShowDefinition(IEvents *Events, const QString &Name, IBaseObject *Object, IDisplay *Display, int ObjectType,
                    QWidget *)
{
    TraceViewCall("ShowDefinition");
    try {
        if (!fDefinition)
            fDefinition = new TfDefinition;
        TfDefinition *form = fDefinition;
        form->Events = com::ComPtr<IEvents>(Events);
        // The database and catalog branches need other interfaces of the same object, so they
        // query them from this reference; the remaining kinds pass Object as it is.
        const com::ComPtr<com::IDispatch> object(Object);
        QString text;
        bool shown = false;
        if (Display) {
            if (ObjectType == otDB)
                shown = Display->DisplayDatabaseProperties(object.query<IObjectList>().get(), text);
            else if (ObjectType == otCatalog)
                shown = Display->DisplayCatalogDefinition(object.query<ICatalog>().get(), text);
            else
                shown = Display->DisplayDefinition(Object, ObjectType, text);
        }
        // A failed display empties the view rather than leave the previous
        // object's definition under the new row.
        form->cDef->setText(shown ? text : QString());
        form->lObjectName->setText(Name);
        // The name is already set, so after a failed display the new name stands over an empty
        // editor and the tab caption is left alone.
        if (!shown)
            return;
        if (Events)
            Events->UpdateStructureComparisonTabs(QLatin1Char('"') + ObjectTypeName(ObjectType) +
                                                  QStringLiteral(" Definition\""));
        form->cDef->ArmFindNext();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error Definition Details: ") + QString::fromUtf8(e.what()), 0);
    }
}

void ShowDefinitionPage(int, QWidget *Parent)
{
    ShowDetailPage("ShowDefinitionPage", fDefinition, Parent);
}

void CloseDefinition()
{
    CloseDetailView(fDefinition, "CloseDefinition", QStringLiteral("Error in CloseDefinition: "));
}

} // namespace tamzo::results
