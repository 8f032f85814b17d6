/*
 * Shows the program's messages through the dialog service and hands the chosen button back as an
 * int. The ShowMsgDialog overloads store the owner and pass through BaseDialog to
 * BuildnShowDialog; ShowDisableMsgDialog takes the same way through BaseDialogVerify, and
 * ShowDataMsgDialog calls BuildnShowDialog itself. Owner and events object travel in shared
 * variables and not as parameters of BuildnShowDialog, so they must be stored before it runs. The
 * response dialog asks the service directly and leaves StEvents and DidVerify as earlier calls set
 * them.
 */
#include "displaydialog.h"

#include "eventhelpers.h"
#include "ioptions.h"

#include "com/errors.h"

#include <exception>

namespace tamzo {

// A QPointer turns null when its object is destroyed, so an owner that has gone since the last
// call gives a dialog without a parent and no dangling pointer.
QPointer<QObject> ParentWin;
com::ComPtr<IEvents> StEvents;
bool DidVerify = false;

namespace {

// The general option that switches a notice off, read and written.
bool purposeFlag(IGeneralOptions &General, DialogPurpose Purpose)
{
    switch (Purpose) { // WordBool: any value but 0 is set
    case dpStructureComplete:
        return General.HideStructureCompleted() != com::WordFalse;
    case dpStructureWarning:
        return General.HideStructureWarning() != com::WordFalse;
    case dpStructureNotUpdated:
        return General.HideStructureNotUpdated() != com::WordFalse;
    case dpDataComplete:
        return General.HideDataCompleted() != com::WordFalse;
    case dpDataWarning:
        return General.HideDataWarning() != com::WordFalse;
    case dpDataNotUpdated:
        return General.HideDataNotUpdated() != com::WordFalse;
    }
    // A purpose outside the six cases counts as not switched off, so its notice is shown.
    return false;
}

void setPurposeFlag(IGeneralOptions &General, DialogPurpose Purpose, bool Checked)
{
    const com::WordBool Value = Checked ? com::WordTrue : com::WordFalse;
    // No default case: for a purpose outside the six the state of the box is dropped and no option
    // changes.
    switch (Purpose) {
    case dpStructureComplete:
        General.SetHideStructureCompleted(Value);
        break;
    case dpStructureWarning:
        General.SetHideStructureWarning(Value);
        break;
    case dpStructureNotUpdated:
        General.SetHideStructureNotUpdated(Value);
        break;
    case dpDataComplete:
        General.SetHideDataCompleted(Value);
        break;
    case dpDataWarning:
        General.SetHideDataWarning(Value);
        break;
    case dpDataNotUpdated:
        General.SetHideDataNotUpdated(Value);
        break;
    }
}

void keepEvents(IEvents *Events)
{
    StEvents = com::ComPtr<IEvents>(Events);
}

} // namespace

int BuildnShowDialog(TMsgMode Mode, DialogRequest Request)
{
    try {
        // Overwrites whatever the built request carried: with mmStd the buttons are never command
        // links.
        Request.CommandLinks = Mode == mmButtons;
        Request.Parent = ParentWin.data();
        const DialogAnswer answer = DialogService::instance().Ask(Request);
        // A dialog without a check box leaves DidVerify alone, so it still tells of the last one
        // that had a box.
        if (!Request.CheckBoxText.isEmpty())
            DidVerify = answer.Checked;
        return answer.Button;
    } catch (const std::exception &e) {
        // Caught here, the failure never reaches the catch of BaseDialog: a dialog that was built
        // but could not be shown answers 0, not 3, and is reported once, under this text.
        StoreErrorDetails(StEvents.get(),
                          QStringLiteral("Error occurred while displaying General Message Dialog: ") +
                              com::exceptionMessage(e),
                          0);
        return 0;
    }
}

int BaseDialog(IEvents *Events, const QString &Title, const QString &Msg, ErrorBtns Btns, IconType Icon,
               const QString &CustomButtons)
{
    try {
        keepEvents(Events);
        // The request is built as an argument, inside this try, so an error in building it lands
        // in the catch below and answers 3.
        return BuildnShowDialog(mmStd, DialogService::msgDialogRequest(Title, Msg, Btns, Icon, CustomButtons));
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowMsgDialog: ") + com::exceptionMessage(e), 0);
        return 3;
    }
}

int BaseDialogVerify(IEvents *Events, const QString &Title, const QString &Msg, ErrorBtns Btns, IconType Icon,
                     const QString &CustomButtons, const QString &CheckBoxText, bool &Checked)
{
    try {
        keepEvents(Events);
        // Cleared first because BuildnShowDialog sets it only after a dialog has been answered; if
        // showing fails, a tick left by an earlier dialog would otherwise come out in Checked.
        DidVerify = false;
        const int result = BuildnShowDialog(
            mmStd, DialogService::msgDialogVerifyRequest(Title, Msg, Btns, Icon, CustomButtons, CheckBoxText));
        // Reached also when showing failed (result 0, Checked false); when building failed,
        // Checked keeps the value the caller gave it.
        Checked = DidVerify;
        return result;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowMsgDialog: ") + com::exceptionMessage(e), 0);
        return 3;
    }
}

int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, ErrorBtns Btns,
                  IconType Icon)
{
    ParentWin = Owner;
    // The empty custom list leaves the choice of buttons to Btns.
    return BaseDialog(Events, Title, Msg, Btns, Icon, QString());
}

int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, ErrorBtns Btns,
                  IconType Icon, const QString &CustomButtons)
{
    ParentWin = Owner;
    return BaseDialog(Events, Title, Msg, Btns, Icon, CustomButtons);
}

int ShowMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Msg, const QString &Button1,
                  const QString &Button2, IconType Icon)
{
    ParentWin = Owner;
    // The list is split at commas again, so a caption must not hold one: "Overwrite" and "Keep"
    // travel as "Overwrite,Keep" and answer 100 and 101. The list is not empty, so ebAll has no
    // effect.
    return BaseDialog(Events, Title, Msg, ebAll, Icon, Button1 + QLatin1Char(',') + Button2);
}

int ShowDataMsgDialog(IEvents *Events, QObject *Owner, const QString &TableName, const QString &Msg, int Mode)
{
    Q_UNUSED(Mode)
    try {
        ParentWin = Owner;
        // This prompt does not pass through BaseDialog, so it stores the events object itself for
        // BuildnShowDialog to report to.
        keepEvents(Events);
        return BuildnShowDialog(mmStd, DialogService::dataMsgDialogRequest(TableName, Msg));
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowDataMsgDialog: ") + com::exceptionMessage(e), 0);
        return 3;
    }
}

int ShowRespMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Instruct,
                      const QString &Content, const QString &Footer, const QString &CheckBoxText,
                      const QString &Btns, const QString &Reserved, int Icon, int DisplayStyle)
{
    Q_UNUSED(Reserved)
    try {
        // Modal to the program's main window, as the events object asks
        // from anywhere: no owner of its own.
        ParentWin = Owner;
        DialogRequest request =
            DialogService::respMsgDialogRequest(Title, Instruct, Content, Footer, CheckBoxText, Btns, Icon, DisplayStyle);
        const DialogAnswer answer = DialogService::instance().Ask(request);
        // Button and tick share one number: OK (1) with the box ticked gives 1001, the first
        // custom button (100) gives 1100. Button identifiers must stay below 1000 for callers to
        // tell the two apart.
        return answer.Button + (answer.Checked ? DialogCheckBoxTicked : 0);
    } catch (const std::exception &e) {
        StoreErrorDetails(Events, QStringLiteral("Error in ShowMsgDialog: ") + com::exceptionMessage(e), 0);
        return 0;
    }
}

int ShowRespMsgDialog(IEvents *Events, QObject *Owner, const QString &Title, const QString &Instruct,
                      const QString &Content, int Icon)
{
    return ShowRespMsgDialog(Events, Owner, Title, Instruct, Content, QString(), QString(), QStringLiteral("0"),
                             QString(), Icon, 0);
}

int ShowDisableMsgDialog(IEvents *Events, IOptions *Options, QObject *Owner, const QString &Title,
                         const QString &Msg, ErrorBtns Btns, IconType Icon, DialogPurpose Purpose)
{
    try {
        ParentWin = Owner;
        // Raised only to reach the catch below, which reports it and answers 0 before any dialog
        // is shown.
        if (!Options)
            throw com::ComError(com::E_Pointer, QStringLiteral("No options object"));
        const com::ComPtr<IGeneralOptions> general = Options->GeneralOptions();
        if (!general)
            throw com::ComError(com::E_Pointer, QStringLiteral("No general options"));
        // 100 is also what Continue answers in the ebContinueCancel set, so for such a notice a
        // hidden dialog counts as continued.
        if (purposeFlag(*general, Purpose))
            return IdFirstCustom;
        bool checked = false;
        const int result = BaseDialogVerify(Events, Title, Msg, Btns, Icon, QString(),
                                            QStringLiteral("Do not show this dialog again"), checked);
        // Written whichever button closed the dialog. After a failed one checked is still false,
        // which is what the option already held, or this line would not have been reached.
        setPurposeFlag(*general, Purpose, checked);
        return result;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while displaying Message Dialog (d) : ") +
                              com::exceptionMessage(e),
                          0);
        return 0;
    }
}

} // namespace tamzo
