#pragma once
// The program's task dialog: window title, an icon beside the bold main
// instruction and the content, the details behind an expander, the custom
// buttons (plain or as command links), a check box, the common buttons and
// a footer under a rule; empty parts are not shown. It is built from one
// DialogRequest and closes with the identifier of the button pressed (a
// common button's, or 100, 101, ... for the custom buttons).
//
// The default button: the request's DefaultButton when it names one of
// the buttons, otherwise the first button (custom buttons before common
// ones). Escape and the window's close box answer the request's
// EscapeButton when it names one, else Cancel when it is offered, else
// Close, else OK when that is the only button; otherwise the dialog stays.
//
// Object names (for tests): "instruction", "content", "details",
// "expander", "footer", "checkBox", "icon"; buttons "button<id>".
//
// Main thread only.

#include "dialogservice.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QToolButton;

namespace tamzo {

class TaskDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TaskDialog(const DialogRequest &Request, QWidget *Parent = nullptr);

    // The identifier of the button that closed the dialog (IdNone before).
    int ClickedButton() const { return m_clicked; }
    bool Checked() const;
    DialogAnswer Answer() const { return {m_clicked, Checked()}; }

    // The button of an identifier (nullptr when not shown).
    QAbstractButton *Button(int Id) const { return m_buttons.value(Id); }
    // Shows or hides the details, as the expander does.
    void SetExpanded(bool Expanded);
    bool Expanded() const { return m_expanded; }

    // The caption a common button identifier shows ("OK", "Cancel", ...).
    static QString CommonButtonText(int Id);

public Q_SLOTS:
    void reject() override;

private:
    void finish(int Id);
    void updateExpander();

    DialogRequest m_request;
    QHash<int, QAbstractButton *> m_buttons;
    QLabel *m_details = nullptr;
    QToolButton *m_expander = nullptr;
    QCheckBox *m_checkBox = nullptr;
    bool m_expanded = false;
    int m_clicked = IdNone;
};

} // namespace tamzo
