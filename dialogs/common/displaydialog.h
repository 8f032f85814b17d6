#pragma once
// The message dialogs of every window: errors, warnings, questions,
// confirmations with buttons of their own, the notices the user can switch
// off and the prompt of a failed data script. Each routine builds a task
// dialog from the message markup (FixDialogData, core/dialogservice.h) and
// asks the dialog service, so the program's widget presenter draws it and
// tests and the unattended run answer it quietly. None of them raises: a
// failure goes to the events object through StoreErrorDetails with code 0
// and the routine answers the result its comment names.
//
// Answers: a common button its identifier (OK 1, Cancel 2, Yes 6, No 7,
// Close 8), the custom buttons 100, 101, ... in list order.
//
// Button sets (ErrorBtns) and icons (IconType) are those of
// tamzoconstants.h; the response dialogs take the task-dialog icon
// (TaskDialogIcon: 0 none, 1 warning, 2 question, 3 error, 4 information,
// 6 shield).
//
// Unit state, kept between calls: ParentWin (the window of the next
// dialog; every routine taking an Owner stores it first), StEvents (where a
// failure to show a dialog is reported; set by BaseDialog and
// BaseDialogVerify) and DidVerify (the check box after the last dialog
// that had one).
//
// Main thread only.

#include "dialogservice.h"
#include "events/ievents.h"
#include "tamzoconstants.h"

#include "com/unknown.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tamzo {

struct IOptions;

// How custom buttons are drawn.
enum TMsgMode : std::uint8_t { mmStd, mmButtons };

extern QPointer<QObject> ParentWin;
extern com::ComPtr<IEvents> StEvents;
extern bool DidVerify;

// Shows one built dialog modal to ParentWin and answers the button (0 when
// showing failed: "Error occurred while displaying General Message
// Dialog: " and the error go to StEvents). With a check box its state is
// copied to DidVerify.
int BuildnShowDialog(TMsgMode Mode, DialogRequest Request);

// The standard message: Title is the preset caption and instruction, Msg
// a markup message; the icon and the button set by Icon and Btns, replaced
// by a non-empty comma-separated CustomButtons list. Details expand with
// "More" and collapse with "Less". 3 when the dialog could not be built
// ("Error in ShowMsgDialog: ").
int BaseDialog(IEvents *Events, const QString &Title, const QString &Msg, ErrorBtns Btns, IconType Icon,
               const QString &CustomButtons);
// The same with a check box reading CheckBoxText (a "<<" part of the
// message replaces it); ebClose gives OK. Checked: the box afterwards
// (DidVerify, cleared before the dialog).
int BaseDialogVerify(IEvents *Events, const QString &Title, const QString &Msg, ErrorBtns Btns, IconType Icon,
                     const QString &CustomButtons, const QString &CheckBoxText, bool &Checked);

// BaseDialog after storing Owner in ParentWin.
int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, ErrorBtns Btns,
                  IconType Icon);
int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, ErrorBtns Btns,
                  IconType Icon, const QString &CustomButtons);
// Two custom buttons, Button1 first: 100 and 101.
int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, const QString &Button1,
                  const QString &Button2, IconType Icon);

// The prompt of a data script that failed on TableName: the message with
// its line breaks, a warning and the buttons Continue (100), Ignore and
// Continue (101), Skip Table (102) and Cancel (103); 3 when the dialog
// could not be built ("Error in ShowDataMsgDialog: "). Mode is not used.
int ShowDataMsgDialog(IEvents *Events, QObject *Owner, const QString &TableName, const QString &Msg, int Mode = 0);

// The response dialog (DialogService::ShowRespMsgDialog): every part
// given apart, Btns "0"/"1"/"2" or up to eight custom captions separated by
// "|" (each may carry a note after backslash-n), the first custom button
// the default; DisplayStyle 1 draws command links. Answers the button plus
// 1000 when the box was ticked; 0 on a failure ("Error in ShowMsgDialog: ").
// Reserved is not used.
int ShowRespMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Instruct,
                      const QString &Content, const QString &Footer, const QString &CheckBoxText,
                      const QString &Btns, const QString &Reserved, int Icon, int DisplayStyle);
// No footer, box or reserved text, Btns "0", style 0.
int ShowRespMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Instruct,
                      const QString &Content, int Icon);

// A notice the user can switch off: when the general option of Purpose
// (HideStructureCompleted ... HideDataNotUpdated) is set, 100 at once and
// nothing shown; otherwise the message with the box "Do not show this
// dialog again", whose state goes back into that option. 0 on a failure
// ("Error occurred while displaying Message Dialog (d) : ").
int ShowDisableMsgDialog(IEvents *Events, IOptions *Options, QObject *Owner, const QString &Title,
                         const QString &Msg, ErrorBtns Btns, IconType Icon, DialogPurpose Purpose);

} // namespace tamzo
