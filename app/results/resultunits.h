#pragma once
// What the structure results window calls in the views built beside it:
// the status and direction panel, the per-object detail views, the owner
// filter popup and the main window's balloon note. Each answers as if its
// window were not open (does nothing) until its view fills it in.
//
// Main thread only.

#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>

class QWidget;

namespace tamzo {

struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;

namespace results {

// ---- Status and direction panel ----
void ShowCompareinfo(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                     ISchemaCompare *SchemaCompare, QWidget *pInfo, int Value);
void CloseCompareInfo();
void DisplayDirectionInfo();

// ---- Detail views ----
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
};
ResultUnitHooks &resultUnitHooks();

} // namespace results
} // namespace tamzo
