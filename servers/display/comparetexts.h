#pragma once
// The sentences of a structure comparison's rows, written once for every
// server version's comparison display, its script rows and the result
// views: what a pair's status and action say, the caption of a compared
// table, and the names a row shows. LabelA and LabelB are the two
// schemas' DisplayName.

#include <QString>

namespace tamzo {

struct IBaseObject;
struct IDisplayList;
struct ISchemaCompare;
struct ISchemaOrderList;

namespace display {

// The labels of the two compared databases.
struct CompareLabels
{
    QString a; // database A (left, source)
    QString b; // database B (right, target)
};

// The subject of a status sentence: Owner + "." + Name, or Name alone
// when Owner is empty.
QString statusSubject(const QString &Owner, const QString &Name);

// The status sentence of a pair (a TObjectStatus) for Subject:
//   0  Subject + " objects are identical"
//   1  Subject + " not found in " + LabelA     (only in B)
//   2  Subject + " not found in " + LabelB     (only in A)
//   3  Subject + " objects are different"
//   4  the three lines of a pair whose columns differ only in order
// and an empty text for any other value.
QString compareStatusText(int Status, const QString &Subject, const CompareLabels &Labels);

// The sentence of an action (a TFixStatus, its low byte): "Create on ",
// "Drop from " or "Update on " and the label of the side it changes;
// empty for fxSame, fxIgnore and any other value.
QString compareFixText(int FixStatus, const CompareLabels &Labels);

// The caption of a compared table, for the subject OwnerDotName (the
// row's Owner + "." + Name, the dot written even when the owner is
// empty): "Comparison of <subject> - Tables are identical" (status 0 or
// 4), "... - Table not found in <label>" (1 and 2), "... - Tables are
// different" (any other status).
QString tableSummaryText(int Status, const QString &OwnerDotName, const CompareLabels &Labels);

// A name on one side: Label + "." + Owner + "." + Name, or Label + "." +
// Name when Owner is empty.
QString sideQualifiedName(const QString &Label, const QString &Owner, const QString &Name);

// ---- Script rows ----------------------------------------------------------------

// The name of a script row: owner + "." + name (the name alone when the
// owner is empty) of the object the action concerns: the left object for
// fxDeleteLeft, fxAddRight and fxModifyLeft, the right one for every
// other action (the other object when that side lacks one; empty when
// both are missing).
QString MakeScriptItemName(IBaseObject *Left, IBaseObject *Right, int FixStatus);

// Whether the source object of a create or update is encrypted: the left
// object for fxAddRight and fxModifyRight, else the right one, read as a
// code object; false when it is missing or is no code object.
bool SourceIsEncrypted(IBaseObject *Left, IBaseObject *Right, int FixStatus);

// Fills the script rows of a synchronisation script: ListA and ListB are
// emptied (either refusing raises SilentStop), then one IScriptItem per
// entry of OrderList (ISchemaOrderItem) goes into ListA when its action
// changes database A (fxAddLeft, fxDeleteLeft, fxModifyLeft), else into
// ListB. The database's entry (kind 10) is named "Database Properties"
// with the status and action of Compare's database properties; any other
// entry holds its order item and is named by MakeScriptItemName.
// ScriptState is 3 for a create or update of a certificate or key, and
// of a view, procedure, trigger or function whose source is encrypted;
// else 0. Raises on anything it cannot read.
void fillScriptItems(ISchemaCompare *Compare, const CompareLabels &Labels, ISchemaOrderList *OrderList,
                     IDisplayList *ListA, IDisplayList *ListB);

} // namespace display
} // namespace tamzo
