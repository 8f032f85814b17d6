/*
 * Joins the results window to the views beside it: it docks, shows and closes detail views, passes
 * on grid focus and opens the owner filter. One shared set of hooks can watch these calls, and an
 * OwnerFilter hook takes the place of the popup.
 */
#include "resultunits.h"

#include "compareresults.h"
#include "ownerfilter.h"

#include "eventhelpers.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace tamzo::results {

ResultUnitHooks &resultUnitHooks()
{
    static ResultUnitHooks hooks;
    return hooks;
}

void TraceViewCall(const char *Routine)
{
    // An unset hook is an empty std::function, and calling that would throw.
    if (resultUnitHooks().ViewCall)
        resultUnitHooks().ViewCall(QLatin1String(Routine));
}

QLabel *DetailNameLabel(QWidget *Parent)
{
    auto *label = new QLabel(Parent);
    // A name with angle brackets must show as written, not as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

void DockDetailView(QWidget *View, QWidget *Parent)
{
    View->setParent(Parent);
    if (!Parent)
        return;
    // A host without a layout gets one, so the view follows the host's
    // size from now on rather than keeping the size it had when docked.
    QLayout *layout = Parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(Parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Docking again into the same host must not add the view twice.
    if (layout->indexOf(View) < 0)
        layout->addWidget(View);
}

void ShowDetailPage(const char *Routine, QWidget *View, QWidget *Parent)
{
    TraceViewCall(Routine);
    if (!View)
        return;
    View->hide();
    DockDetailView(View, Parent);
    // Shown last, because a change of parent hides the widget.
    View->show();
}

void CloseDetailView(const char *Routine, QWidget *View, IEvents *Events, const QString &ErrorPrefix)
{
    TraceViewCall(Routine);
    try {
        // If this throws, close is skipped and the view goes straight to the delete below.
        if (Events)
            Events->UpdateStructureComparisonTabs(QString());
        View->close();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, ErrorPrefix + QString::fromUtf8(e.what()), -200);
    }
    // Freed even when its close failed: the caller has forgotten it.
    delete View;
}

void GridFocusChange(const QModelIndex &Node)
{
    if (resultUnitHooks().FocusChange)
        resultUnitHooks().FocusChange(Node);
    // The hook does not replace the form: both are told when both exist.
    if (TfCompareResults *form = CompareResultsForm()) {
        if (form->gridCompare->isVisible())
            form->gridCompareFocusChanged(Node);
        else
            form->gridStructureFocusChanged(Node);
    }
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
    // Activated as well as shown, because the popup clears itself on losing activation.
    popup->activateWindow();
    popup->clbFilter->setFocus();
}

void PopUpMsg(QWidget *Anchor, const QPoint &Pt, int Time, const QString &Title, const QString &Text)
{
    if (resultUnitHooks().PopUp)
        resultUnitHooks().PopUp(Anchor, Pt, Time, Title, Text);
}

} // namespace tamzo::results
