/*
 * Builds the program's modal questions as DialogRequest values, passes them to whichever presenter
 * answers at that moment and returns the button chosen. The message routines share one path: a
 * static builder fills the request, the caller's safe button is added, and Ask hands it on through
 * presenter(). Markup texts are split by FixDialogData before literal "\n" pairs become CR LF. The
 * quiet presenter takes answers from queues, which must be filled before the question is asked,
 * falls back to fixed replies, and logs each question it gets.
 */
#include "dialogservice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace tamzo {

// ---- Quiet answers ------------------------------------------------------------------

DialogAnswer quietAnswer(const DialogRequest &Request)
{
    // The two caller-named buttons come first and are returned without being compared with the
    // buttons offered, so a caller must name one the dialog really has.
    if (Request.SafeButton != IdNone)
        return {Request.SafeButton, false};
    if (Request.EscapeButton != IdNone)
        return {Request.EscapeButton, false};
    const auto offers = [&](int id) { return Request.CommonButtons.contains(id); };
    if (offers(IdNo))
        return {IdNo, false};
    // With custom buttons this gives 2 even when Cancel is not in CommonButtons: a dialog with
    // only "Save" (100) and "Discard" (101) answers 2, so its callers must be ready for a number
    // outside their own list.
    if (offers(IdCancel) || !Request.CustomButtons.isEmpty())
        return {IdCancel, false};
    if (offers(IdClose))
        return {IdClose, false};
    // Reached when OK is the only button offered, and also when the request has no buttons at all.
    return {IdOK, false};
}

QString dialogText(const DialogRequest &Request)
{
    QStringList parts;
    // Title and Footer are left out. Since the separator comes from join, a lone part has no empty
    // line before or after it.
    for (const QString *part : {&Request.Instruction, &Request.Content, &Request.Details})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral("\r\n\r\n"));
}

DialogAnswer QuietPresenter::ShowTaskDialog(const DialogRequest &Request)
{
    DialogAnswer answer = quietAnswer(Request);
    // A queued answer wins over SafeButton and is not checked against the buttons offered.
    // ShowYesNoBox draws on the same queue, so answers must be queued in the order in which both
    // kinds of question will come.
    if (!m_queue.empty()) {
        answer = m_queue.front();
        m_queue.pop_front();
    }
    // The record is stored before the sink runs, so a sink that looks at records() already finds
    // this question there.
    m_records.push_back({Request, answer});
    if (TextSink)
        TextSink(Request.Title.isEmpty() ? Request.Instruction : Request.Title, dialogText(Request));
    return answer;
}

// ---- The other questions -------------------------------------------------------

ButtonCaption SplitButtonNote(const QString &Button)
{
    // The search is for a backslash followed by the letter n, not for a line feed. "Save\nKeep a
    // copy" written that way gives the caption "Save" and the note "Keep a copy"; a second such
    // pair stays in the note.
    const qsizetype at = Button.indexOf(QStringLiteral("\\n"));
    if (at < 0)
        return {Button, QString()};
    return {Button.left(at), Button.mid(at + 2)};
}

int DialogPresenter::ShowYesNoBox(const QString &, const QString &, QObject *)
{
    return IdNo;
}

void DialogPresenter::ShowPlainBox(const QString &, const QString &, QObject *) {}

SaveFileAnswer DialogPresenter::AskSaveFile(const SaveFileRequest &)
{
    return {};
}

bool DialogPresenter::OpenDocument(const QString &)
{
    return false;
}

bool DialogPresenter::ShowPrinterSetup(const QString &, QObject *)
{
    return false;
}

// Logs a question that did not arrive as a DialogRequest. Fields other than the kind, title and
// content keep their defaults, so the parent window is not kept. Sink false keeps the question out
// of TextSink, though it is still logged.
void QuietPresenter::record(DialogQuestion Question, const QString &Title, const QString &Text, int Button, bool Sink)
{
    DialogRequest request;
    request.Question = Question;
    request.Title = Title;
    request.Content = Text;
    m_records.push_back({request, {Button, false}});
    if (Sink && TextSink)
        TextSink(Title, Text);
}

int QuietPresenter::ShowYesNoBox(const QString &Title, const QString &Text, QObject *)
{
    int button = IdNo;
    // Only the button of the queued answer is used; its Checked flag is dropped, as this box has
    // no check box.
    if (!m_queue.empty()) {
        button = m_queue.front().Button;
        m_queue.pop_front();
    }
    record(DialogQuestion::YesNoBox, Title, Text, button, true);
    return button;
}

void QuietPresenter::ShowPlainBox(const QString &Title, const QString &Text, QObject *)
{
    record(DialogQuestion::PlainBox, Title, Text, IdOK, true);
}

SaveFileAnswer QuietPresenter::AskSaveFile(const SaveFileRequest &Request)
{
    SaveFileAnswer answer;
    if (!m_saveQueue.empty()) {
        answer = m_saveQueue.front();
        m_saveQueue.pop_front();
        // A queued file name carries filter index 0, so the filter preselected by the request is
        // put in its place. The encoding index stays the queued one.
        answer.FilterIndex = Request.FilterIndex;
    }
    QString proposed = Request.FileName;
    if (!Request.Folder.isEmpty())
        proposed = Request.Folder + QLatin1Char('/') + Request.FileName;
    // The log holds the proposed path, not the queued one: folder "C:/out" and file "a.sql" are
    // logged as "C:/out/a.sql". IdOK or IdCancel stands for Accepted.
    record(DialogQuestion::SaveFile, Request.Title, proposed, answer.Accepted ? IdOK : IdCancel, false);
    return answer;
}

bool QuietPresenter::OpenDocument(const QString &Location)
{
    record(DialogQuestion::OpenDocument, QString(), Location, IdCancel, false);
    // Because of this answer, ShowSavedFile goes on to its warning, so asking to see one file
    // leaves two records here.
    return false;
}

bool QuietPresenter::ShowPrinterSetup(const QString &Title, QObject *)
{
    record(DialogQuestion::PrinterSetup, Title, QString(), IdCancel, false);
    return false;
}

void QuietPresenter::queueAnswer(int Button, bool Checked)
{
    m_queue.push_back({Button, Checked});
}

void QuietPresenter::queueSaveFile(const QString &FileName, int EncodingIndex)
{
    // The values follow the member order of SaveFileAnswer: accepted, name, filter, encoding.
    // AskSaveFile overwrites the 0.
    m_saveQueue.push_back({true, FileName, 0, EncodingIndex});
}

QStringList QuietPresenter::texts() const
{
    QStringList texts;
    // A record with neither title nor instruction, such as an opened document, gives ": " followed
    // by its location.
    for (const Record &r : m_records)
        texts << (r.Request.Title.isEmpty() ? r.Request.Instruction : r.Request.Title) + QStringLiteral(": ") +
                     dialogText(r.Request);
    return texts;
}

void QuietPresenter::clear()
{
    // Unused answers go as well; left in place, they would be given to the next questions asked.
    m_queue.clear();
    m_saveQueue.clear();
    m_records.clear();
}

// ---- Markup ----------------------------------------------------------------------------

void FixDialogData(const QString &Msg, QString &Caption, QString &Instruction, QString &Content, QString &Details,
                   QString &Footer, QString &CheckBoxText)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    // The markers are cut from a copy, so Msg may be the same string as one of the parts being
    // filled.
    QString text = Msg;
    text.replace(lineBreak, QStringLiteral("\r\n"));

    // Takes the text before the first Marker into Part and removes it with
    // the marker; false when the text has no such marker.
    const auto take = [&text](const QString &Marker, QString &Part) {
        const qsizetype at = text.indexOf(Marker);
        if (at < 0)
            return false;
        // A marker at the very start gives an empty part, which still replaces the value passed
        // in; only a missing marker leaves that value alone.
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
    // After a successful take, text holds only what followed the first bar; further bars stay in
    // the details as plain characters.
    if (!take(QStringLiteral("|"), Content))
        Content = text;
    else
        Details = text;
}

QStringList SplitCustomBut(const QString &List)
{
    QStringList buttons = List.split(QLatin1Char(','));
    // Splitting an empty list gives one empty piece, which is removed here, so no button results.
    // Only one trailing piece goes: "A,B," gives A and B, while "A,,B" keeps its empty middle
    // button and B is answered as 102.
    if (!buttons.isEmpty() && buttons.last().isEmpty())
        buttons.removeLast();
    return buttons;
}

namespace {

// A literal two-character "\n" of a message text marks a line break.
void showLineBreaks(DialogRequest &Request)
{
    // The button captions are deliberately not in this list: SplitButtonNote needs their "\n" pair
    // intact to find the note.
    for (QString *part : {&Request.Title, &Request.Instruction, &Request.Content, &Request.Details, &Request.Footer})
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

// The number is cast only once it is known to be an enumerator. The numbering has a gap, so 5
// gives None, as do negative and larger numbers.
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
    // The previous presenter is released here. If nothing else owns it, a reference obtained
    // earlier from presenter() is no longer valid.
    m_presenter = std::move(Presenter);
}

DialogPresenter &DialogService::presenter()
{
    // Decided anew for each question, so installing a presenter or switching to unattended takes
    // effect from the next one.
    if (m_unattended || !m_presenter)
        return m_quiet;
    return *m_presenter;
}

DialogAnswer DialogService::Ask(const DialogRequest &Request)
{
    return presenter().ShowTaskDialog(Request);
}

int DialogService::ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent)
{
    return presenter().ShowYesNoBox(Title, Text, Parent);
}

void DialogService::ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent)
{
    presenter().ShowPlainBox(Title, Text, Parent);
}

SaveFileAnswer DialogService::AskSaveFile(const SaveFileRequest &Request)
{
    return presenter().AskSaveFile(Request);
}

bool DialogService::OpenDocument(const QString &Location)
{
    return presenter().OpenDocument(Location);
}

bool DialogService::ShowSavedFile(const QString &FileName, QObject *Parent)
{
    if (OpenDocument(FileName))
        return true;
    const QString suffix = QFileInfo(FileName).suffix();
    DialogRequest request;
    request.Title = QStringLiteral("SQL Tamzo");
    request.Instruction = QStringLiteral("The file cannot be displayed");
    // arg() applies only to the second literal, before the path is appended, so a "%1" in the file
    // name is left as it is. The suffix is what follows the last dot: "a.tar.gz" gives "gz".
    request.Content = (suffix.isEmpty() ? QStringLiteral("No program on this system opens this file.")
                                        : QStringLiteral("No program on this system is set up to open .%1 files.")
                                              .arg(suffix)) +
                      QStringLiteral("\r\n\r\nThe file was saved as:\r\n") + QDir::toNativeSeparators(FileName) +
                      QStringLiteral("\r\n\r\nOpen it with a program of your choice.");
    request.Icon = TaskDialogIcon::Warning;
    request.CommonButtons = {IdOK};
    request.Parent = Parent;
    Ask(request);
    return false;
}

bool DialogService::ShowPrinterSetup(const QString &Title, QObject *Parent)
{
    return presenter().ShowPrinterSetup(Title, Parent);
}

DialogRequest DialogService::respMsgDialogRequest(const QString &Title, const QString &Instruct,
                                                const QString &Content, const QString &Footer,
                                                const QString &CheckBoxText, const QString &Btns, int Icon,
                                                int DisplayStyle)
{
    DialogRequest request;
    request.Question = DialogQuestion::ResponseDialog;
    request.Title = Title;
    request.Instruction = Instruct;
    QString content = Content;
    request.Footer = Footer;
    if (Instruct == QLatin1String("%%")) {
        QString details, checkBox;
        FixDialogData(Content, request.Title, request.Instruction, content, details, request.Footer, checkBox);
    }
    request.CheckBoxText = CheckBoxText;
    request.Icon = iconOfOrdinal(Icon);
    // After a markup message no bar can be left, since FixDialogData has cut the content at the
    // first one; this split therefore serves content passed in plainly.
    const qsizetype bar = content.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        request.Content = content.left(bar);
        request.Details = content.mid(bar + 1);
        request.CollapsedText = QStringLiteral("More");
        request.ExpandedText = QStringLiteral("Hide");
    } else {
        request.Content = content;
    }
    if (Btns.isEmpty() || Btns == QLatin1String("0")) {
        request.CommonButtons = {IdOK};
    } else if (Btns == QLatin1String("1")) {
        request.CommonButtons = {IdOK, IdCancel};
    } else if (Btns == QLatin1String("2")) {
        request.CommonButtons = {IdYes, IdNo};
    } else {
        // Any other text lands here, so "3" makes a single button captioned "3". Pieces beyond the
        // eighth are dropped, which keeps the answers within 100 to 107.
        request.CustomButtons = Btns.split(QLatin1Char('|')).mid(0, 8);
        request.DefaultButton = IdFirstCustom;
    }
    request.CommandLinks = DisplayStyle == 1;
    showLineBreaks(request);
    return request;
}

int DialogService::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                                     const QString &Footer, const QString &CheckBoxText, const QString &Btns,
                                     const QString &Reserved, int Icon, int DisplayStyle, int SafeButton)
{
    Q_UNUSED(Reserved)
    DialogRequest request = respMsgDialogRequest(Title, Instruct, Content, Footer, CheckBoxText, Btns, Icon, DisplayStyle);
    request.SafeButton = SafeButton;
    const DialogAnswer answer = Ask(request);
    // The second custom button with the box ticked returns 101 + 1000 = 1101. The sum can be taken
    // apart because the dialog's own button numbers stay far below 1000.
    return answer.Button + (answer.Checked ? DialogCheckBoxTicked : 0);
}

int DialogService::ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content, int Icon)
{
    return ShowRespMsgDialog(Title, Instruct, Content, QString(), QString(), QStringLiteral("0"), QString(), Icon, 0);
}

DialogRequest DialogService::msgDialogRequest(const QString &Title, const QString &Msg, int Btns, int Icon,
                                            const QString &CustomButtons)
{
    // The check-box text passed is empty, but a "<<" in the message can still fill it;
    // ShowMsgDialog then drops the tick and returns only the button.
    DialogRequest request = msgDialogVerifyRequest(Title, Msg, Btns, Icon, CustomButtons, QString());
    // Only the message with a box answers OK for Close.
    if (Btns == ebClose && CustomButtons.isEmpty())
        request.CommonButtons = {IdClose};
    return request;
}

DialogRequest DialogService::msgDialogVerifyRequest(const QString &Title, const QString &Msg, int Btns, int Icon,
                                                  const QString &CustomButtons, const QString &CheckBoxText)
{
    DialogRequest request;
    request.CheckBoxText = CheckBoxText;
    request.Question = DialogQuestion::MessageDialog;
    request.Icon = iconOfType(Icon);
    switch (Btns) {
    case ebAll:
    case ebOk:
        request.CommonButtons = {IdOK};
        break;
    case ebContinueCancel:
        request.CustomButtons = {QStringLiteral("Continue")};
        request.CommonButtons = {IdCancel};
        break;
    case ebClose:
        request.CommonButtons = {IdOK};
        break;
    case ebOkCancel:
        request.CommonButtons = {IdOK, IdCancel};
        break;
    case ebYesNo:
        request.CommonButtons = {IdYes, IdNo};
        break;
    default:
        break;
    }
    // A custom list replaces the whole set chosen by Btns, including the "Continue" button of
    // ebContinueCancel.
    if (!CustomButtons.isEmpty()) {
        request.CustomButtons = SplitCustomBut(CustomButtons);
        // A fresh empty list: QList compares a cleared one with a fresh one
        // through memcmp on a null pointer.
        request.CommonButtons = QList<int>();
    }
    request.Title = Title;
    request.Instruction = Title;
    FixDialogData(Msg, request.Title, request.Instruction, request.Content, request.Details, request.Footer, request.CheckBoxText);
    // FixDialogData empties the preset caption when the message has no "**" and the title no "+".
    // With title "Delete" and message "Sure?", the caption becomes "SQL Tamzo", the instruction
    // stays "Delete" and the content is "Sure?".
    if (request.Title.isEmpty())
        request.Title = QStringLiteral("SQL Tamzo");
    if (!request.Details.isEmpty()) {
        request.CollapsedText = QStringLiteral("More");
        request.ExpandedText = QStringLiteral("Less");
    }
    showLineBreaks(request);
    return request;
}

int DialogService::ShowMsgDialog(const QString &Title, const QString &Msg, int Btns, int Icon,
                                 const QString &CustomButtons, int SafeButton)
{
    DialogRequest request = msgDialogRequest(Title, Msg, Btns, Icon, CustomButtons);
    request.SafeButton = SafeButton;
    return Ask(request).Button;
}

int DialogService::ShowMsgDialog(const QString &Title, const QString &Msg, const QString &Button1,
                                 const QString &Button2, int Icon, int SafeButton)
{
    // The captions travel as one comma-separated list, so neither may contain a comma. An empty
    // Button2 leaves a trailing comma, which SplitCustomBut drops, leaving one button.
    return ShowMsgDialog(Title, Msg, ebAll, Icon, Button1 + QLatin1Char(',') + Button2, SafeButton);
}

DialogRequest DialogService::dataMsgDialogRequest(const QString &TableName, const QString &Msg)
{
    QString text = Msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    DialogRequest request = msgDialogRequest(QStringLiteral("Data script error in ") + TableName, text, ebContinueCancel,
                                        itWarning, QStringLiteral("Continue,Ignore and Continue,Skip Table,Cancel"));
    request.Question = DialogQuestion::DataError;
    // Cancel is the fourth entry of the list above, hence 100 + 3; reordering that list means
    // changing this number too. Without it quietAnswer would return IdCancel (2), which is not the
    // number of this Cancel button.
    request.SafeButton = IdFirstCustom + 3;
    return request;
}

int DialogService::ShowDataMsgDialog(const QString &TableName, const QString &Msg)
{
    return Ask(dataMsgDialogRequest(TableName, Msg)).Button;
}

} // namespace tamzo
