#include "resultunits.h"

namespace tamzo::results {

ResultUnitHooks &resultUnitHooks()
{
    static ResultUnitHooks hooks;
    return hooks;
}

void ShowCompareinfo(IEvents *, IOptions *, ISchema *, ISchema *, ISchemaCompare *, QWidget *, int) {}
void CloseCompareInfo() {}
void DisplayDirectionInfo() {}

void CloseTableCompare() {}
void CloseDefinitionCompare() {}
void CloseDiagramCompare() {}
void CloseTableDef() {}
void CloseDefinition() {}
void CloseDiagramDef() {}

void ShowOwnerFilter(const QStringList &Owners, const QString &CurrentFilter, const QRect &Rect)
{
    if (resultUnitHooks().OwnerFilter)
        resultUnitHooks().OwnerFilter(Owners, CurrentFilter, Rect);
}

void PopUpMsg(QWidget *Anchor, const QPoint &Pt, int Time, const QString &Title, const QString &Text)
{
    if (resultUnitHooks().PopUp)
        resultUnitHooks().PopUp(Anchor, Pt, Time, Title, Text);
}

} // namespace tamzo::results
