/*
 * Builds a modal dialog once, in its constructor, from a DialogRequest, and turns a button click,
 * Escape or the close box into one button identifier. The constructor lays out the texts,
 * registers custom and common buttons by identifier in m_buttons and picks the default. Clicks go
 * straight to finish(), while Escape and the close box arrive through reject(), which first
 * chooses an identifier. finish() stores it in m_clicked, where Answer() reads it together with
 * the check box state. The expander only shows or hides the details.
 */
#include "taskdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamzo {

namespace {

// Shown tells the caller whether the returned value is usable. None and Shield leave the switch
// with Shown false, and SP_CustomBase is then just a filler that the constructor does not draw.
QStyle::StandardPixmap iconPixmap(TaskDialogIcon Icon, bool &Shown)
{
    Shown = true;
    switch (Icon) {
    case TaskDialogIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case TaskDialogIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case TaskDialogIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case TaskDialogIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TaskDialogIcon::None:
    case TaskDialogIcon::Shield:
        break;
    }
    Shown = false;
    return QStyle::SP_CustomBase;
}

// A text label that wraps and whose text can be selected and copied.
QLabel *textLabel(const QString &Text, const QString &Name, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setWordWrap(true);
    // Keeps markup in a request from being interpreted: "<b>x</b>" appears exactly as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty text still yields a label that can be found by its object name, but while hidden it
    // takes no room in the layout.
    label->setVisible(!Text.isEmpty());
    return label;
}

// The text of a plain custom button: the caption, and its note on a second
// line. "&" in a caption stays an accelerator as on any button.
QString plainButtonText(const ButtonCaption &Caption)
{
    return Caption.Note.isEmpty() ? Caption.Caption : Caption.Caption + QLatin1Char('\n') + Caption.Note;
}

} // namespace

QString TaskDialog::CommonButtonText(int Id)
{
    switch (Id) {
    case IdOK:
        return QStringLiteral("OK");
    case IdCancel:
        return QStringLiteral("Cancel");
    case IdYes:
        return QStringLiteral("&Yes");
    case IdNo:
        return QStringLiteral("&No");
    case IdClose:
        return QStringLiteral("&Close");
    default:
        return QString();
    }
}

TaskDialog::TaskDialog(const DialogRequest &Request, QWidget *Parent) : QDialog(Parent), m_request(Request)
{
    setWindowTitle(Request.Title);
    setObjectName(QStringLiteral("taskDialog"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    // The main area: icon, instruction, content, command links, details.
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("mainArea"));
    main->setAutoFillBackground(true);
    QPalette mainPalette = main->palette();
    // The automatic fill paints with the Window role, so that role takes the Base color here to
    // set the main area apart from the button row.
    mainPalette.setColor(QPalette::Window, mainPalette.color(QPalette::Base));
    main->setPalette(mainPalette);
    auto *mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(12, 12, 12, 12);
    mainRow->setSpacing(10);
    bool iconShown = false;
    const QStyle::StandardPixmap pixmap = iconPixmap(Request.Icon, iconShown);
    if (iconShown) {
        auto *icon = new QLabel(main);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        mainRow->addWidget(icon, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    mainRow->addLayout(texts, 1);

    QLabel *instruction = textLabel(Request.Instruction, QStringLiteral("instruction"), main);
    QFont bold = instruction->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    instruction->setFont(bold);
    texts->addWidget(instruction);
    texts->addWidget(textLabel(Request.Content, QStringLiteral("content"), main));

    // Custom buttons: command links in the main area, or plain buttons in
    // the button row below.
    QList<QAbstractButton *> order;
    // Plain buttons wait here until the lower row is built; command links go into the main area at
    // once.
    QList<QAbstractButton *> plainCustoms;
    for (int i = 0; i < Request.CustomButtons.size(); ++i) {
        // Identifiers follow the position in the request: with IdFirstCustom at 100, the third
        // entry (i = 2) gets 102. Reordering CustomButtons therefore changes the answers callers
        // receive.
        const int id = IdFirstCustom + i;
        const ButtonCaption caption = SplitButtonNote(Request.CustomButtons[i]);
        QAbstractButton *button = nullptr;
        if (Request.CommandLinks) {
            auto *link = new QCommandLinkButton(caption.Caption, caption.Note, main);
            texts->addWidget(link);
            button = link;
        } else {
            button = new QPushButton(plainButtonText(caption), this);
            plainCustoms << button;
        }
        button->setObjectName(QStringLiteral("button%1").arg(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { finish(id); });
        m_buttons.insert(id, button);
        order << button;
    }

    outer->addWidget(main, 1);

    // Expander and details.
    auto *lower = new QVBoxLayout;
    lower->setContentsMargins(12, 8, 12, 8);
    lower->setSpacing(6);
    // The expander and the details label are made together or not at all; updateExpander() relies
    // on this and tests only m_expander. The details end up below any command links, while the
    // expander sits in the lower row.
    if (!Request.Details.isEmpty()) {
        m_expander = new QToolButton(this);
        m_expander->setObjectName(QStringLiteral("expander"));
        m_expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_expander->setAutoRaise(true);
        connect(m_expander, &QToolButton::clicked, this, [this] { SetExpanded(!m_expanded); });
        m_details = textLabel(Request.Details, QStringLiteral("details"), main);
        texts->addWidget(m_details);
    }

    // The row of the expander, the check box and the buttons.
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *leftColumn = new QVBoxLayout;
    if (m_expander)
        leftColumn->addWidget(m_expander, 0, Qt::AlignLeft);
    if (!Request.CheckBoxText.isEmpty()) {
        m_checkBox = new QCheckBox(Request.CheckBoxText, this);
        m_checkBox->setObjectName(QStringLiteral("checkBox"));
        leftColumn->addWidget(m_checkBox, 0, Qt::AlignLeft);
    }
    row->addLayout(leftColumn);
    row->addStretch(1);
    for (QAbstractButton *button : plainCustoms)
        row->addWidget(button, 0, Qt::AlignBottom);
    for (int id : Request.CommonButtons) {
        auto *button = new QPushButton(CommonButtonText(id), this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { finish(id); });
        m_buttons.insert(id, button);
        order << button;
        row->addWidget(button, 0, Qt::AlignBottom);
    }
    lower->addLayout(row);
    outer->addLayout(lower);

    if (!Request.Footer.isEmpty()) {
        auto *rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        outer->addWidget(rule);
        QLabel *footer = textLabel(Request.Footer, QStringLiteral("footer"), this);
        footer->setContentsMargins(12, 6, 12, 8);
        outer->addWidget(footer);
    }

    // value() gives nullptr for an identifier without a button, so the choice falls back to the
    // first in order: with custom buttons 100 and 101 plus Cancel, that is 100. Without any
    // buttons, preferred stays null.
    QAbstractButton *preferred = m_buttons.value(Request.DefaultButton);
    if (!preferred && !order.isEmpty())
        preferred = order.first();
    // Push buttons in a dialog are auto-default, so the focused one would take over Enter. With
    // that off, Enter goes to the default button set below. Command links are push buttons too, so
    // the cast covers them.
    for (QAbstractButton *button : order)
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    if (preferred) {
        if (auto *push = qobject_cast<QPushButton *>(preferred))
            push->setDefault(true);
        preferred->setFocus();
    }
    // Needs the expander and details to exist, and must precede the width calculation, since
    // hidden details do not count towards the size hint.
    updateExpander();
    setMinimumWidth(360);
    // Caps the width so that long texts wrap, but lets the cap grow with the contents: a minimum
    // hint of 400 gives 560, one of 640 gives 640.
    setMaximumWidth(std::max(560, minimumSizeHint().width()));
}

bool TaskDialog::Checked() const
{
    // Without a check box in the request the answer is false.
    return m_checkBox && m_checkBox->isChecked();
}

void TaskDialog::SetExpanded(bool Expanded)
{
    m_expanded = Expanded;
    updateExpander();
    // Refits the window, since showing or hiding the details changes the height needed.
    adjustSize();
}

void TaskDialog::updateExpander()
{
    if (!m_expander)
        return;
    m_expander->setText(m_expanded ? m_request.ExpandedText : m_request.CollapsedText);
    m_expander->setArrowType(m_expanded ? Qt::UpArrow : Qt::DownArrow);
    m_details->setVisible(m_expanded);
}

void TaskDialog::finish(int Id)
{
    // Set before done(), which ends exec() and emits the finished signals, so that code reacting
    // to them already reads the right identifier.
    m_clicked = Id;
    // Only Cancel counts as Rejected; No and Close also give Accepted, so callers must look at the
    // identifier to tell the answers apart.
    done(Id == IdCancel ? QDialog::Rejected : QDialog::Accepted);
}

void TaskDialog::reject()
{
    // QDialog routes Escape and the close box here. If no case below applies, as with just Yes and
    // No and no EscapeButton, nothing is called and the dialog stays open.
    const auto offers = [this](int id) { return m_request.CommonButtons.contains(id); };
    if (m_request.EscapeButton != IdNone)
        finish(m_request.EscapeButton);
    else if (offers(IdCancel))
        finish(IdCancel);
    else if (offers(IdClose))
        finish(IdClose);
    else if (m_request.CommonButtons == QList<int>{IdOK} && m_request.CustomButtons.isEmpty())
        finish(IdOK);
}

} // namespace tamzo
