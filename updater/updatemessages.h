#pragma once
// The boxes and questions of the update program, all through the dialog
// seam: caption "SQL Tamzo Update", the text as it stands (a text of the
// service is never read as message markup), the buttons named.

#include "dialogservice.h"

#include <QString>

namespace tamzo::updater {

inline const QString UpdateProgramTitle = QStringLiteral("SQL Tamzo Update");

// Shows one box and answers its button. SafeButton: the unattended answer.
inline int showUpdateBox(TaskDialogIcon Icon, const QString &Text, const QList<int> &Buttons, int SafeButton = IdNone)
{
    DialogRequest request;
    request.Question = DialogQuestion::MessageDialog;
    request.Title = UpdateProgramTitle;
    request.Content = Text;
    request.Icon = Icon;
    request.CommonButtons = Buttons;
    request.SafeButton = SafeButton;
    return DialogService::instance().Ask(request).Button;
}

inline void errorBox(const QString &Text)
{
    showUpdateBox(TaskDialogIcon::Error, Text, {IdOK});
}

inline void warningBox(const QString &Text)
{
    showUpdateBox(TaskDialogIcon::Warning, Text, {IdOK});
}

inline void informationBox(const QString &Text)
{
    showUpdateBox(TaskDialogIcon::Information, Text, {IdOK});
}

// A confirmation with Yes and No; true only for Yes (unattended: No).
inline bool confirmBox(const QString &Text)
{
    return showUpdateBox(TaskDialogIcon::Question, Text, {IdYes, IdNo}, IdNo) == IdYes;
}

// An error box with OK and Abort; true for OK (unattended: Abort).
inline bool okAbortBox(const QString &Text)
{
    DialogRequest request;
    request.Question = DialogQuestion::MessageDialog;
    request.Title = UpdateProgramTitle;
    request.Content = Text;
    request.Icon = TaskDialogIcon::Error;
    request.CommonButtons = {IdOK};
    request.CustomButtons = {QStringLiteral("Abort")};
    request.SafeButton = IdFirstCustom;
    return DialogService::instance().Ask(request).Button == IdOK;
}

// The extraction error: true when the user chose Abort.
inline bool extractionAborted(const QString &Source, const QString &Target, const QString &Reason)
{
    return !okAbortBox(QStringLiteral("Cannot extract ") + Source + QStringLiteral(" into ") + Target +
                       QStringLiteral("\r\n\r\n") + Reason);
}

} // namespace tamzo::updater
