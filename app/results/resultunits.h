#pragma once
// What the structure results window calls in the views built beside it:
// the status and direction panel, the per-object detail views, the owner
// filter popup and the main window's balloon note. Each answers as if its
// window were not open (does nothing) until its view fills it in.
//
// Main thread only.

#include <QModelIndex>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

#include <functional>

class QLabel;
class QWidget;

namespace tamzo {

struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;
struct IDisplay;
struct ICompareDisplay;
struct ICompareItem;

namespace results {

// ---- Status and direction panel (compareinfo.cpp) ----
void ShowCompareinfo(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                     ISchemaCompare *SchemaCompare, QWidget *pInfo, int Value);
void CloseCompareInfo();
void DisplayDirectionInfo();

// ---- Detail views ----
// Each view exists once, docked into the panel its page routine is given
// (Details: the main window's detail area); its caption goes to the main
// window through the events' UpdateStructureComparisonTabs, and its close
// withdraws the caption. The page routines do nothing while the view is
// closed.
void ShowDefinitionCompare(IEvents *Events, IOptions *Options, const QString &NameA, const QString &NameB,
                           ICompareItem *Item, ICompareDisplay *CompareDisplay, QWidget *Details);
void ShowDefinitionComparePage(int PageIndex, QWidget *Parent);
void ShowDiagramCompare(IEvents *Events, const QString &NameA, const QString &NameB, IBaseCompare *DiagramCompare,
                        ICompareDisplay *CompareDisplay, QWidget *Details);
void ShowDiagramComparePage(int PageIndex, QWidget *Parent);
void ShowTableDef(IEvents *Events, const QString &Name, ITable *Table, IDisplay *Display, ISchema *Schema,
                  QWidget *Details);
void ShowTableDefPage(int PageIndex, QWidget *Parent);
void ShowDefinition(IEvents *Events, const QString &Name, IBaseObject *Object, IDisplay *Display, int ObjectType,
                    QWidget *Details);
void ShowDefinitionPage(int PageIndex, QWidget *Parent);
void ShowDiagramDef(IEvents *Events, const QString &Name, IBaseObject *Diagram, IDisplay *Display, QWidget *Details);
void ShowDiagramDefPage(int PageIndex, QWidget *Parent);
void CloseTableCompare();
void CloseDefinitionCompare();
void CloseDiagramCompare();
void CloseTableDef();
void CloseDefinition();
void CloseDiagramDef();

// The focus of a grid moved to Node (none: no row): the detail view of
// the row is (re)built after the usual pause.
void GridFocusChange(const QModelIndex &Node);

// ---- Owner filter popup ----
// Opens the popup over Owners (each once) with the current filter at the
// "Owner" column (Rect: the column's edges, its top the grid's top on the
// screen).
void ShowOwnerFilter(const QStringList &Owners, const QStringList &CurrentFilter, const QRect &Rect);

// ---- The main window's balloon note ----
// A note anchored to Anchor at Pt (Anchor's coordinates) for Time ms.
void PopUpMsg(QWidget *Anchor, const QPoint &Pt, int Time, const QString &Title, const QString &Text);

// Where tests (and the views that fill these in) receive the calls.
struct ResultUnitHooks
{
    std::function<void(const QStringList &Owners, const QStringList &CurrentFilter, const QRect &Rect)> OwnerFilter;
    std::function<void(QWidget *Anchor, const QPoint &Pt, int Time, const QString &Title, const QString &Text)> PopUp;
    std::function<void(const QModelIndex &Node)> FocusChange;
    // Each open, page and close routine of the detail views, by name, as
    // it starts.
    std::function<void(const QString &Routine)> ViewCall;
    // The row-count prompt and the data query window of data viewing.
    std::function<int()> RecordNumber;
    std::function<void(com::IDispatch *Load, const QString &Query)> DataQuery;
};
// Passes Routine to the ViewCall hook.
void TraceViewCall(const char *Routine);

// What the detail views share: View docked into Parent (filling it); the
// close of a view the caller has already forgotten: the caption withdrawn
// through Events, the view closed and freed (a failure reported as
// ErrorPrefix + the message, code -200).
void DockDetailView(QWidget *View, QWidget *Parent);
// The name strip over a view's content.
QLabel *DetailNameLabel(QWidget *Parent);
void CloseDetailView(const char *Routine, QWidget *View, IEvents *Events, const QString &ErrorPrefix);
// A view's close routine: Form forgotten, then closed as above.
template <class View>
void CloseDetailView(QPointer<View> &Form, const char *Routine, const QString &ErrorPrefix)
{
    if (View *form = Form) {
        const com::ComPtr<IEvents> events = form->Events;
        Form = nullptr;
        CloseDetailView(Routine, form, events.get(), ErrorPrefix);
    }
}
// A one-page view's page routine: View (when open) hidden, docked into
// Parent and shown.
void ShowDetailPage(const char *Routine, QWidget *View, QWidget *Parent);
ResultUnitHooks &resultUnitHooks();

} // namespace results
} // namespace tamzo
