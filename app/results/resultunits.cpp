#include "resultunits.h"

#include "ownerfilter.h"

#include <QListWidget>

namespace tamzo::results {

ResultUnitHooks &resultUnitHooks()
{
    static ResultUnitHooks hooks;
    return hooks;
}

void ShowCompareinfo(IEvents *, IOptions *, ISchema *, ISchema *, ISchemaCompare *, QWidget *, int) {}
void CloseCompareInfo() {}
void DisplayDirectionInfo() {}

void CloseDefinitionCompare() {}
void CloseDiagramCompare() {}
void CloseTableDef() {}
void CloseDefinition() {}
void CloseDiagramDef() {}

void GridFocusChange(const QModelIndex &Node)
{
    if (resultUnitHooks().FocusChange)
        resultUnitHooks().FocusChange(Node);
}

void ShowOwnerFilter(const QStringList &Owners, const QStringList &CurrentFilter, const QRect &Rect)
{
    if (resultUnitHooks().OwnerFilter) {
        resultUnitHooks().OwnerFilter(Owners, CurrentFilter, Rect);
        return;
    }
    TfOwnerFilter *popup = OwnerFilterForm();
    popup->Prepare(Owners, CurrentFilter, Rect);
    popup->show();
    popup->activateWindow();
    popup->clbFilter->setFocus();
}

void PopUpMsg(QWidget *Anchor, const QPoint &Pt, int Time, const QString &Title, const QString &Text)
{
    if (resultUnitHooks().PopUp)
        resultUnitHooks().PopUp(Anchor, Pt, Time, Title, Text);
}

} // namespace tamzo::results
