#pragma once
// The structure script manager's rules without a window: which rows of a
// side's list a filter leaves visible, when the notice about filtered rows
// shows, which pages the manager opens with and their captions, the marks
// a page collects, when Run is possible and how a row is drawn (pictures,
// grey rows, hints). TfScriptMgr (scriptmgr.h) applies them to its
// controls.
//
// Side A is the comparison's first database; list A holds the changes
// applied to it. An item's "Status" is 1 when the object exists only in
// database B, 2 only in database A, 3 in both and differs; the status
// buttons of side B swap the meaning of "Added" and "Deleted".
//
// Main thread (the items are the display kit's objects).

#include "com/unknown.h"

#include <QList>
#include <QString>

namespace tamzo {

struct IDisplayList;
struct IScriptItem;
struct IViewFilters;

namespace dialogs {

enum class ScriptSide { A, B };

// The script item at Index of Items; null when there is none.
com::ComPtr<IScriptItem> ScriptItemAt(IDisplayList *Items, int Index);

// The status toggles of one side: true hides the items of that change.
struct ScriptStatusFilter
{
    bool AddedHidden = false;
    bool DeletedHidden = false;
    bool ModifiedHidden = false;
};

// The option that, when false, hides a status at opening ("ViewAdditional",
// "ViewMissing", "ViewDifferent"), and the item status each button hides,
// by side and button (0 Added, 1 Deleted, 2 Modified).
QString StatusOptionName(ScriptSide Side, int Button);
int HiddenItemStatus(ScriptSide Side, int Button);

// "," then the ordinal and a comma of every kind (0 to 34) shown by
// Filters; a lone comma when none is.
QString KindFilterList(IViewFilters *Filters);
// "," then "1,", "2," and "3," for the statuses still shown.
QString StatusFilterList(ScriptSide Side, const ScriptStatusFilter &Status);
// Whether an item of Kind (low seven bits counted) and Status passes both
// lists.
bool ItemPassesFilter(const QString &KindList, const QString &StatusList, int Kind, int Status);

// One filter pass over a side's list.
struct ScriptFilterResult
{
    QList<bool> Visible; // per list item
    int Hidden = 0;
    bool NoticeShown = false;
    int FirstVisible = -1;
};
ScriptFilterResult FilterScriptItems(IDisplayList *Items, const QString &KindList, const QString &StatusList);

// The notice shown above a side's list when a filter hides rows: its two
// lines, the first in bold.
QString FilterNoticeText();

// Whether some visible item can still be run (UpdateStatus below
// usCompleted).
bool CheckForExecutableItems(const QList<bool> &Visible, IDisplayList *Items);

// The pages the manager opens with, by its two lists' item counts.
struct ScriptPages
{
    bool ShowA = false, ShowB = false, ShowNoChanges = false;
    QString CaptionA, CaptionB;
    int Active = 2; // 0 page A, 1 page B, 2 "No Changes Found"
    bool SaveAndCopy = false;
};
ScriptPages PagesFor(int CountA, int CountB, const QString &DisplayNameA, const QString &DisplayNameB);

// The page marks.
inline const QString kExecutedMark = QStringLiteral(" - Executed");
inline const QString kSavedMark = QStringLiteral(" - Saved");
inline const QString kCopiedMark = QStringLiteral(" - Copied");
// Caption with Mark appended unless it holds it already.
QString WithPageMark(const QString &Caption, const QString &Mark);
// A shown page that was neither run, saved nor copied.
bool PageUnhandled(const QString &Caption);

// Row drawing: the kind's picture (its ordinal, 57 to 59 for kinds 32 to
// 34), the action's picture by fix status (31 add, 32 delete, 33 modify,
// -1 none), and the grey background of completed and encrypted rows.
int TypeImageIndex(int Kind);
int ActionImageIndex(int FixStatus);
bool RowGreyed(int UpdateStatus);
// The hint of a status button: Change is "Added", "Deleted" or "Modified".
QString StatusButtonHint(const QString &Change, bool Down);

// The texts of the manager's questions and notices.
// The structure and the data script managers ask alike: Changed is what a
// run changes ("database" or "data"), Update the kind of update
// ("structure" or "data").
QString BackupQuestionText(const QString &Changed = QStringLiteral("database"));
QString AlreadyExecutedText(const QString &DisplayName, const QString &Update = QStringLiteral("structure"));
QString UpdateCompletedText(const QString &DisplayName, const QString &Update = QStringLiteral("structure"));
QString NotExecutedCloseText();

} // namespace dialogs
} // namespace tamzo
