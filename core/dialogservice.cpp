#include "dialogservice.h"

#include <QRegularExpression>

#include <utility>

namespace tamzo {

// ---- Quiet answers ------------------------------------------------------------------

DialogAnswer quietAnswer(const TaskDialogSpec &Spec)
{
    if (Spec.SafeButton != IdNone)
        return {Spec.SafeButton, false};
    const auto offers = [&](int id) { return Spec.CommonButtons.contains(id); };
    if (offers(IdNo))
        return {IdNo, false};
    if (offers(IdCancel) || !Spec.CustomButtons.isEmpty())
        return {IdCancel, false};
    if (offers(IdClose))
        return {IdClose, false};
    return {IdOK, false};
}

QString dialogText(const TaskDialogSpec &Spec)
{
    QStringList parts;
    for (const QString *part : {&Spec.Instruction, &Spec.Content, &Spec.Details})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral("\r\n\r\n"));
}

DialogAnswer QuietPresenter::ShowTaskDialog(const TaskDialogSpec &Spec)
{
    DialogAnswer answer = quietAnswer(Spec);
    if (!m_queue.empty()) {
        answer = m_queue.front();
        m_queue.pop_front();
    }
    m_records.push_back({Spec, answer});
    if (TextSink)
        TextSink(Spec.Title.isEmpty() ? Spec.Instruction : Spec.Title, dialogText(Spec));
    return answer;
}

void QuietPresenter::queueAnswer(int Button, bool Checked)
{
    m_queue.push_back({Button, Checked});
}

QStringList QuietPresenter::texts() const
{
    QStringList texts;
    for (const Record &r : m_records)
        texts << (r.Spec.Title.isEmpty() ? r.Spec.Instruction : r.Spec.Title) + QStringLiteral(": ") +
                     dialogText(r.Spec);
    return texts;
}

void QuietPresenter::clear()
{
    m_queue.clear();
    m_records.clear();
}

// ---- Markup ----------------------------------------------------------------------------

void FixDialogData(const QString &Msg, QString &Caption, QString &Instruction, QString &Content, QString &Details,
                   QString &Footer, QString &CheckBoxText)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    QString text = Msg;
    text.replace(lineBreak, QStringLiteral("\r\n"));

    // Takes the text before the first Marker into Part and removes it with
    // the marker; false when the text has no such marker.
    const auto take = [&text](const QString &Marker, QString &Part) {
        const qsizetype at = text.indexOf(Marker);
        if (at < 0)
            return false;
        Part = text.left(at);
        text.remove(0, at + Marker.size());
        return true;
    };

    const bool captionMarked = take(QStringLiteral("**"), Caption);
    if (captionMarked && Caption.isEmpty())
        Caption = QStringLiteral("SQL Tamzo Information");
    if (Caption.contains(QLatin1Char('+')))
        Caption.remove(0, 1);
    else if (!captionMarked)
        Caption.clear();

    take(QStringLiteral("??"), Footer);
    take(QStringLiteral("<<"), CheckBoxText);
    take(QStringLiteral("##"), Instruction);
    if (!take(QStringLiteral("|"), Content))
        Content = text;
    else
        Details = text;
}

namespace {

// Pieces of a comma-separated button list: each piece before a comma (an
// empty one too), then what follows the last comma when it is not empty.
QStringList splitCustomButtons(const QString &List)
{
    QStringList buttons = List.split(QLatin1Char(','));
    if (!buttons.isEmpty() && buttons.last().isEmpty())
        buttons.removeLast();
    return buttons;
}

// A literal two-character "\n" of a message text marks a line break.
void showLineBreaks(TaskDialogSpec &Spec)
{
    for (QString *part : {&Spec.Title, &Spec.Instruction, &Spec.Content, &Spec.Details, &Spec.Footer})
        part->replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

TaskDialogIcon iconOfType(int Icon)
{
    switch (Icon) {
    case itError:
        return TaskDialogIcon::Error;
    case itWarning:
        return TaskDialogIcon::Warning;
    case itQuestion:
        return TaskDialogIcon::Question;
    case itInformation:
        return TaskDialogIcon::Information;
    default:
        return TaskDialogIcon::None;
    }
}

TaskDialogIcon iconOfOrdinal(int Icon)
{
    switch (Icon) {
    case int(TaskDialogIcon::Warning):
    case int(TaskDialogIcon::Question):
    case int(TaskDialogIcon::Error):
    case int(TaskDialogIcon::Information):
    case int(TaskDialogIcon::Shield):
        return TaskDialogIcon(Icon);
    default:
        return TaskDialogIcon::None;
    }
}

} // namespace

// ---- The service ------------------------------------------------------------------------

DialogService &DialogService::instance()
{
    static DialogService service;
    return service;
}

void DialogService::setPresenter(std::shared_ptr<DialogPresenter> Presenter)
{
    m_presenter = std::move(Presenter);
}

DialogPresenter &DialogService::presenter()
{
    if (m_unattended || !m_presenter)
        return m_quiet;
    return *m_presenter;
}

DialogAnswer DialogService::Ask(const TaskDialogSpec &Spec)
{
    return presenter().ShowTaskDialog(Spec);
}

TaskDialogSpec DialogService::respMsgDialogSpec(const QString &Title, const QString &Instruct,
                                                const QString &Content, const QString &Footer,
                                                const QString &CheckBoxText, const QString &Btns, int Icon,
                                                int DisplayStyle)
{
    TaskDialogSpec spec;
    spec.Question = DialogQuestion::ResponseDialog;
    spec.Title = Title;
    spec.Instruction = Instruct;
    QString content = Content;
    spec.Footer = Footer;
    if (Instruct == QLatin1String("%%")) {
        QString details, checkBox;
        FixDialogData(Content, spec.Title, spec.Instruction, content, details, spec.Footer, checkBox);
    }
    spec.CheckBoxText = CheckBoxText;
    spec.Icon = iconOfOrdinal(Icon);
    const qsizetype bar = content.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        spec.Content = content.left(bar);
        spec.Details = content.mid(bar + 1);
        spec.CollapsedText = QStringLiteral("More");
        spec.ExpandedText = QStringLiteral("Hide");
    } else {
        spec.Content = content;
    }
    if (Btns.isEmpty() || Btns == QLatin1String("0")) {
        spec.CommonButtons = {IdOK};
    } else if (Btns == QLatin1String("1")) {
        spec.CommonButtons = {IdOK, IdCancel};
    } else if (Btns == QLatin1String("2")) {
        spec.CommonButtons = {IdYes, IdNo};
    } else {
        spec.CustomButtons = Btns.split(QLatin1Char('|')).mid(0, 8);
        spec.DefaultButton = IdFirstCustom;
    }
    spec.CommandLinks = DisplayStyle == 1;
    showLineBreaks(spec);
    return spec;
}

int DialogService::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                                     const QString &Footer, const QString &CheckBoxText, const QString &Btns,
                                     const QString &Reserved, int Icon, int DisplayStyle, int SafeButton)
{
    Q_UNUSED(Reserved)
    TaskDialogSpec spec = respMsgDialogSpec(Title, Instruct, Content, Footer, CheckBoxText, Btns, Icon, DisplayStyle);
    spec.SafeButton = SafeButton;
    const DialogAnswer answer = Ask(spec);
    return answer.Button + (answer.Checked ? DialogCheckBoxTicked : 0);
}

int DialogService::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content, int Icon)
{
    return ShowRespMsgDialog(Title, Instruct, Content, QString(), QString(), QStringLiteral("0"), QString(), Icon, 0);
}

TaskDialogSpec DialogService::msgDialogSpec(const QString &Title, const QString &Msg, int Btns, int Icon,
                                            const QString &CustomButtons)
{
    TaskDialogSpec spec;
    spec.Question = DialogQuestion::MessageDialog;
    spec.Icon = iconOfType(Icon);
    switch (Btns) {
    case ebAll:
    case ebOk:
        spec.CommonButtons = {IdOK};
        break;
    case ebContinueCancel:
        spec.CustomButtons = {QStringLiteral("Continue")};
        spec.CommonButtons = {IdCancel};
        break;
    case ebClose:
        spec.CommonButtons = {IdClose};
        break;
    case ebOkCancel:
        spec.CommonButtons = {IdOK, IdCancel};
        break;
    case ebYesNo:
        spec.CommonButtons = {IdYes, IdNo};
        break;
    default:
        break;
    }
    if (!CustomButtons.isEmpty()) {
        spec.CustomButtons = splitCustomButtons(CustomButtons);
        spec.CommonButtons.clear();
    }
    spec.Title = Title;
    spec.Instruction = Title;
    FixDialogData(Msg, spec.Title, spec.Instruction, spec.Content, spec.Details, spec.Footer, spec.CheckBoxText);
    if (spec.Title.isEmpty())
        spec.Title = QStringLiteral("SQL Tamzo");
    if (!spec.Details.isEmpty()) {
        spec.CollapsedText = QStringLiteral("More");
        spec.ExpandedText = QStringLiteral("Less");
    }
    showLineBreaks(spec);
    return spec;
}

int DialogService::ShowMsgDialog(const QString &Title, const QString &Msg, int Btns, int Icon,
                                 const QString &CustomButtons, int SafeButton)
{
    TaskDialogSpec spec = msgDialogSpec(Title, Msg, Btns, Icon, CustomButtons);
    spec.SafeButton = SafeButton;
    return Ask(spec).Button;
}

int DialogService::ShowMsgDialog(const QString &Title, const QString &Msg, const QString &Button1,
                                 const QString &Button2, int Icon, int SafeButton)
{
    return ShowMsgDialog(Title, Msg, ebAll, Icon, Button1 + QLatin1Char(',') + Button2, SafeButton);
}

TaskDialogSpec DialogService::dataMsgDialogSpec(const QString &TableName, const QString &Msg)
{
    QString text = Msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    TaskDialogSpec spec = msgDialogSpec(QStringLiteral("Data script error in ") + TableName, text, ebContinueCancel,
                                        itWarning, QStringLiteral("Continue,Ignore and Continue,Skip Table,Cancel"));
    spec.Question = DialogQuestion::DataError;
    spec.SafeButton = IdFirstCustom + 3;
    return spec;
}

int DialogService::ShowDataMsgDialog(const QString &TableName, const QString &Msg)
{
    return Ask(dataMsgDialogSpec(TableName, Msg)).Button;
}

} // namespace tamzo
