/*
 * Holds the rules behind the script manager's lists and pages as free functions that keep no
 * state. A filter pass turns the kind settings and one side's status toggles into two comma-framed
 * strings, tests the list's items against both and returns flags indexed like the list. The run
 * check takes those flags back with the same list, so its order must not have changed in between.
 * The other functions choose the opening pages, append and test caption marks, and pick pictures,
 * shading and texts.
 */
#include "scriptmgrlogic.h"

#include "filtertables.h"
#include "tamzoconstants.h"

#include "displaycore/idisplaycore.h"
#include "shared/ishared.h"

namespace tamzo::dialogs {

namespace {

constexpr int kScriptKindCount = 35; // otTable .. otBrokerPriority

struct StatusButtonRow
{
    const char *option;
    int statusA; // the item status the button hides on side A
    int statusB; // on side B
};

// Added, Deleted, Modified.
const StatusButtonRow kStatusButtons[3] = {
    {"ViewAdditional", 1, 2},
    {"ViewMissing", 2, 1},
    {"ViewDifferent", 3, 3},
};

} // namespace

com::ComPtr<IScriptItem> ScriptItemAt(IDisplayList *Items, int Index)
{
    if (!Items)
        return {};
    com::ComPtr<com::IDispatch> entry;
    if (!Items->GetItem(Index, entry) || !entry)
        return {};
    return entry.query<IScriptItem>();
}

// Button must be 0 to 2, since it indexes the table directly. On side B button 0 becomes 1 and
// yields "ViewMissing", the option whose button hides status 2 on side A, which is also what B's
// button 0 hides.
QString StatusOptionName(ScriptSide Side, int Button)
{
    // Side B's Added button hides what side A's Deleted one does, so it
    // follows that option, and the other way round.
    if (Side == ScriptSide::B && Button < 2)
        Button = 1 - Button;
    return QLatin1String(kStatusButtons[Button].option);
}

int HiddenItemStatus(ScriptSide Side, int Button)
{
    return Side == ScriptSide::A ? kStatusButtons[Button].statusA : kStatusButtons[Button].statusB;
}

// With only kinds 0 and 3 shown the result is ",0,3,". The leading comma frames the first number
// on both sides too, which the search in ItemPassesFilter relies on.
QString KindFilterList(IViewFilters *Filters)
{
    QString list = QStringLiteral(",");
    for (int kind = 0; kind < kScriptKindCount; ++kind)
        if (filters::viewFilter(Filters, kind))
            list += QString::number(kind) + u',';
    return list;
}

// On side A, AddedHidden alone drops status 1 and leaves ",2,3,"; on side B it drops status 2 and
// leaves ",1,3,".
QString StatusFilterList(ScriptSide Side, const ScriptStatusFilter &Status)
{
    const bool hidden[3] = {Status.AddedHidden, Status.DeletedHidden, Status.ModifiedHidden};
    QString list = QStringLiteral(",");
    // In status order 1, 2, 3, whichever button hides each.
    for (int status = 1; status <= 3; ++status)
        for (int button = 0; button < 3; ++button)
            if (HiddenItemStatus(Side, button) == status && !hidden[button])
                list += QString::number(status) + u',';
    return list;
}

// The framing commas keep kind 3 from matching inside ",13,". Kind loses the bits above its low
// seven, so 131 is looked up as 3, while Status is compared whole.
bool ItemPassesFilter(const QString &KindList, const QString &StatusList, int Kind, int Status)
{
    const auto framed = [](int Value) { return u',' + QString::number(Value) + u','; };
    return KindList.contains(framed(Kind & 0x7F)) && StatusList.contains(framed(Status));
}

ScriptFilterResult FilterScriptItems(IDisplayList *Items, const QString &KindList, const QString &StatusList)
{
    ScriptFilterResult result;
    const int count = Items ? Items->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IScriptItem> item = ScriptItemAt(Items, i);
        // An entry that yields no script item counts as hidden but still gets its flag, so Visible
        // keeps one entry per list index.
        const bool visible = item && ItemPassesFilter(KindList, StatusList, item->ObjectType(), item->Status());
        result.Visible << visible;
        if (!visible)
            ++result.Hidden;
        else if (result.FirstVisible < 0)
            result.FirstVisible = i;
    }
    const QString none = QStringLiteral(",");
    // When both lists are empty no notice shows, although every row is then hidden; a number in
    // either list is enough to allow it.
    result.NoticeShown = result.Hidden > 0 && !(KindList == none && StatusList == none);
    return result;
}

QString FilterNoticeText()
{
    return QStringLiteral("<b>Some scriptable objects have been disabled by a filter</b><br>") +
           QStringLiteral("Only visible objects in the left hand panel will be scripted. By using the filters you can "
                          "prevent objects from being scripted and synchronized. Filtering objects may prevent some "
                          "aspects of the script from performing correctly due to dependency requirements.");
}

bool CheckForExecutableItems(const QList<bool> &Visible, IDisplayList *Items)
{
    for (int i = 0; i < Visible.size(); ++i) {
        if (!Visible[i])
            continue;
        // The position in Visible doubles as the list index; an entry without a script item is
        // passed over.
        const com::ComPtr<IScriptItem> item = ScriptItemAt(Items, i);
        if (item && item->UpdateStatus() < usCompleted)
            return true;
    }
    return false;
}

ScriptPages PagesFor(int CountA, int CountB, const QString &DisplayNameA, const QString &DisplayNameB)
{
    ScriptPages pages;
    if (CountA > 0 && CountB > 0) {
        pages.ShowA = pages.ShowB = true;
        pages.CaptionA = QStringLiteral("&A: Changes to ") + DisplayNameA;
        pages.CaptionB = QStringLiteral("&B: Changes to ") + DisplayNameB;
        pages.Active = 0;
    } else if (CountB > 0) {
        pages.ShowB = true;
        pages.CaptionB = QStringLiteral("Changes to ") + DisplayNameB;
        pages.Active = 1;
    } else if (CountA > 0) {
        pages.ShowA = true;
        pages.CaptionA = QStringLiteral("Changes to ") + DisplayNameA;
        pages.Active = 0;
    } else {
        // Returning here leaves SaveAndCopy false, as neither side has a script to save or copy.
        pages.ShowNoChanges = true;
        pages.Active = 2;
        return pages;
    }
    pages.SaveAndCopy = true;
    return pages;
}

// Different marks add up: a page saved and then copied ends in " - Saved - Copied", and saving it
// again changes nothing.
QString WithPageMark(const QString &Caption, const QString &Mark)
{
    return Caption.contains(Mark) ? Caption : Caption + Mark;
}

bool PageUnhandled(const QString &Caption)
{
    return !Caption.contains(kExecutedMark) && !Caption.contains(kSavedMark) && !Caption.contains(kCopiedMark);
}

int TypeImageIndex(int Kind)
{
    return filters::filterKindImage(Kind & 0x7F);
}

// The left and right variants share a picture, since it shows the action and not the side.
int ActionImageIndex(int FixStatus)
{
    switch (FixStatus & 0x7F) {
    case fxAddLeft:
    case fxAddRight:
        return 31;
    case fxDeleteLeft:
    case fxDeleteRight:
        return 32;
    case fxModifyLeft:
    case fxModifyRight:
        return 33;
    default:
        return -1;
    }
}

bool RowGreyed(int UpdateStatus)
{
    return UpdateStatus == usCompleted || UpdateStatus == usEncrypted;
}

QString StatusButtonHint(const QString &Change, bool Down)
{
    return (Down ? QStringLiteral("Currently filtering objects that are ")
                 : QStringLiteral("Click to hide objects that are ")) +
           Change;
}

QString BackupQuestionText(const QString &Changed)
{
    return QStringLiteral("SQL Tamzo changes your ") + Changed +
           QStringLiteral(" so before you proceed we recommend you backup the database.<BR><br>Do you wish to "
                          "continue?");
}

QString AlreadyExecutedText(const QString &DisplayName, const QString &Update)
{
    return QStringLiteral("The ") + Update + QStringLiteral(" update on ") + DisplayName +
           QStringLiteral(" has already been executed.  Are you sure you want to run this again?");
}

QString UpdateCompletedText(const QString &DisplayName, const QString &Update)
{
    return QStringLiteral("The ") + Update + QStringLiteral(" update on ") + DisplayName +
           QStringLiteral(" has been completed.");
}

QString NotExecutedCloseText()
{
    return QStringLiteral("A structure update has not been executed, saved or copied. Do you want to continue closing "
                          "the script manager?");
}

} // namespace tamzo::dialogs
