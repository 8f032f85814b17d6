#pragma once
// The one seam for every modal question of the program: messages, task
// dialogs, response dialogs with custom buttons, the data-script error
// prompt. Windows, the event sink, start-up and the unattended run all ask
// through DialogService; nothing else opens a modal box.
//
// A question is a DialogRequest (every part already split out); the
// service hands it to a presenter and returns the presenter's answer:
//
//   - DialogPresenter: the interface a presenter implements. The widget
//     presenter of the dialogs library draws a real task dialog; it is
//     installed by the interactive program (setPresenter).
//   - QuietPresenter: answers at once and never blocks, for tests and the
//     unattended run. It never picks a destructive action (see
//     quietAnswer), records every question, and, when given a text sink
//     (the unattended run's error file), writes each question's text
//     there. Tests queue the answers they want.
//
// The service exists once per process (DialogService::instance()). Until a
// presenter is installed, and always while the service is unattended (the
// command-line run), the quiet presenter answers.
//
// A literal two-character "\n" in the texts the routines below take marks
// a line break: the requests they build hold CR LF there.
//
// The message markup (FixDialogData) and the routines that build a request
// from the arguments the rest of the system passes (ShowMsgDialog,
// ShowDataMsgDialog, ShowRespMsgDialog) live here too, so that every
// caller builds its dialogs the same way whichever presenter answers.
//
// Threading: main thread only.

#include "tamzoconstants.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace tamzo {

// Identifiers of the common buttons (the platform's task-dialog values),
// the first custom button and the flag added for a ticked check box.
enum DialogButtonId : int {
    IdNone = 0,
    IdOK = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
    IdClose = 8,
    IdFirstCustom = 100,
};
constexpr int DialogCheckBoxTicked = 1000;

// The main icon of a task dialog, as the response dialog numbers it.
enum class TaskDialogIcon : int { None = 0, Warning = 1, Question = 2, Error = 3, Information = 4, Shield = 6 };

// Which routine built a question (for presenters that care and for logs).
enum class DialogQuestion : int {
    TaskDialog,
    ResponseDialog,
    MessageDialog,
    DataError,
    YesNoBox,     // a plain question box with Yes and No
    PlainBox,     // a plain message box with OK
    SaveFile,     // the save chooser (Title, Content: the proposed file)
    OpenDocument, // a document handed to the desktop (Content: where)
    PrinterSetup, // the printer set-up (Title)
};

// One task dialog. Empty parts are not shown.
struct DialogRequest
{
    DialogQuestion Question = DialogQuestion::TaskDialog;
    QString Title;       // window caption
    QString Instruction; // the bold main instruction
    QString Content;
    QString Details;       // the expandable area
    QString CollapsedText; // the expander while the details are hidden
    QString ExpandedText;  // the expander while they show
    QString Footer;
    QString CheckBoxText; // a verification box when not empty
    TaskDialogIcon Icon = TaskDialogIcon::None;
    QList<int> CommonButtons;  // IdOK, IdCancel, IdYes, IdNo, IdClose, in this order
    QStringList CustomButtons; // answered IdFirstCustom, IdFirstCustom + 1, ...
    bool CommandLinks = false; // custom buttons drawn as command links
    int DefaultButton = IdNone;
    // The answer of an unattended run when the caller names one (the
    // button that changes nothing); IdNone lets quietAnswer decide.
    int SafeButton = IdNone;
    // The answer of Escape and the window's close box when the caller names
    // one (a question without a Cancel button that can still be called
    // off); IdNone leaves them to the dialog's own rule.
    int EscapeButton = IdNone;
    // The window the dialog is modal to (a widget, else the active window).
    QObject *Parent = nullptr;
};

// A custom button's caption may carry a note after the two characters
// backslash and n: the caption before them, the note after them (empty
// when there is none). The note is a command link's description, or a
// second line on a plain button.
struct ButtonCaption
{
    QString Caption;
    QString Note;
};
ButtonCaption SplitButtonNote(const QString &Button);

// The save chooser: the proposed folder and file, the filters
// ("SQL Files (*.sql)") and the encodings offered (none: no encoding
// choice), each with the index chosen first.
struct SaveFileRequest
{
    QString Title;
    QString Folder;
    QString FileName;
    QString DefaultSuffix; // added to a name typed without one ("sql")
    QStringList Filters;
    int FilterIndex = 0;
    QStringList Encodings;
    int EncodingIndex = 0;
    QObject *Parent = nullptr;
};

struct SaveFileAnswer
{
    bool Accepted = false; // false: cancelled, nothing is to be written
    QString FileName;      // the whole path chosen
    int FilterIndex = 0;
    int EncodingIndex = 0;
};

struct DialogAnswer
{
    int Button = IdNone;
    bool Checked = false; // the verification box was ticked
};

// The answer nobody was asked for: the caller's SafeButton when it names
// one, else its EscapeButton (what closing the dialog answers); otherwise
// No when offered, else Cancel when offered (custom buttons included: with
// custom buttons and no safe or escape one the answer is Cancel, as when
// the dialog is closed), else Close when offered, else OK. The box is
// never ticked.
DialogAnswer quietAnswer(const DialogRequest &Request);

// The readable text of a question: instruction, content and details, the
// ones not empty, separated by an empty line (CR LF CR LF).
QString dialogText(const DialogRequest &Request);

// What a presenter implements. ShowTaskDialog shows the dialog modally and
// answers the button that closed it (a common button's identifier, a custom
// button's number) and the check box. A presenter may raise when it cannot
// show the dialog; the callers catch.
//
// The other questions have quiet defaults, so that a presenter answering
// task dialogs only never chooses for the user: a yes/no box answers No, a
// plain box is acknowledged (OK), the save chooser is cancelled, no
// document is opened and the printer set-up is refused.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual DialogAnswer ShowTaskDialog(const DialogRequest &Request) = 0;
    // A plain question box: IdYes or IdNo.
    virtual int ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent);
    // A plain message box with an OK button.
    virtual void ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent);
    // The save chooser with its encoding list.
    virtual SaveFileAnswer AskSaveFile(const SaveFileRequest &Request);
    // Hands a document (a local file or a web address) to the desktop;
    // true when it was handed on.
    virtual bool OpenDocument(const QString &Location);
    // The printer set-up of the reports; true when the user confirmed it.
    virtual bool ShowPrinterSetup(const QString &Title, QObject *Parent);
};

class QuietPresenter final : public DialogPresenter
{
public:
    // One question asked, with the answer given.
    struct Record
    {
        DialogRequest Request;
        DialogAnswer Answer;
    };

    // Answers the next queued answer, else quietAnswer(Request); records the
    // question and hands it to TextSink when one is set.
    DialogAnswer ShowTaskDialog(const DialogRequest &Request) override;
    // The other questions are recorded as requests of their kind (the
    // boxes with their texts in Title and Content, the save chooser with
    // the proposed path as Content, a document with its location) and
    // answered quietly: a yes/no box No (IdNo), a plain box OK, the save
    // chooser Cancel (IdCancel, nothing chosen), a document not opened, the
    // printer set-up refused (IdCancel). A queued answer replaces the
    // quiet one of a yes/no box; a queued file name (queueSaveFile) the
    // cancel of the save chooser. Only the two boxes reach TextSink.
    int ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent) override;
    void ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent) override;
    SaveFileAnswer AskSaveFile(const SaveFileRequest &Request) override;
    bool OpenDocument(const QString &Location) override;
    bool ShowPrinterSetup(const QString &Title, QObject *Parent) override;

    // Answers the next question with Button (and the box ticked or not);
    // queued answers are used first in, first out.
    void queueAnswer(int Button, bool Checked = false);
    int queuedAnswers() const { return int(m_queue.size()); }
    // Answers the next save chooser with FileName and EncodingIndex.
    void queueSaveFile(const QString &FileName, int EncodingIndex = 0);

    const QList<Record> &records() const { return m_records; }
    // "Title: text" per question, in order (dialogText for the text).
    QStringList texts() const;
    // Forgets the log and the queue (the text sink stays).
    void clear();

    // Where the text of every question goes as it is asked: the title (the
    // caption, else the instruction) and dialogText. The unattended run
    // points it at its error file.
    std::function<void(const QString &Title, const QString &Text)> TextSink;

private:
    void record(DialogQuestion Question, const QString &Title, const QString &Text, int Button, bool Sink);

    std::deque<DialogAnswer> m_queue;
    std::deque<SaveFileAnswer> m_saveQueue;
    QList<Record> m_records;
};

// ---- The message markup ----------------------------------------------------------

// Splits a message written in the markup every message text of the system
// uses: caption "**" footer "??" check-box text "<<" instruction "##"
// content "|" details, every part optional.
//  1. Every "<br>" (any case) becomes CR LF.
//  2. Text before the first "**" is the caption ("SQL Tamzo Information"
//     when empty); it is removed with the marker.
//  3. A caption (the one taken, or without "**" the one passed in) holding
//     a "+" loses its first character; without "**" and without "+" the
//     caption is emptied.
//  4.-6. Text before the first "??" is the footer, then before the first
//     "<<" the check-box text, then before the first "##" the instruction;
//     each is removed with its marker.
//  7. Text before the first "|" is the content and the rest the details;
//     without "|" the whole rest is the content.
// Parts the message does not mark keep the values passed in (the caption
// excepted, steps 2-3). Only the first occurrence of a marker counts;
// markers are matched exactly.
void FixDialogData(const QString &Msg, QString &Caption, QString &Instruction, QString &Content, QString &Details,
                   QString &Footer, QString &CheckBoxText);

// The buttons of a comma-separated custom button list: each piece before a
// comma becomes a button (an empty piece one with an empty caption), then
// the rest after the last comma when it is not empty.
QStringList SplitCustomBut(const QString &List);

// ---- The service ------------------------------------------------------------------

class DialogService
{
public:
    // The process's service.
    static DialogService &instance();

    // The presenter of interactive questions (null: the quiet presenter).
    void setPresenter(std::shared_ptr<DialogPresenter> Presenter);
    // The quiet presenter of this process (always there).
    QuietPresenter &quiet() { return m_quiet; }
    // Unattended: every question goes to the quiet presenter, whatever is
    // installed. Set while the program runs a project from the command line.
    void setUnattended(bool Unattended) { m_unattended = Unattended; }
    bool unattended() const { return m_unattended; }
    // The presenter that answers now.
    DialogPresenter &presenter();

    // Asks a question as it stands.
    DialogAnswer Ask(const DialogRequest &Request);

    // The plain boxes, the save chooser, documents and the printer set-up,
    // through the presenter that answers now (see DialogPresenter for the
    // quiet answers).
    int ShowYesNoBox(const QString &Title, const QString &Text, QObject *Parent = nullptr);
    void ShowPlainBox(const QString &Title, const QString &Text, QObject *Parent = nullptr);
    SaveFileAnswer AskSaveFile(const SaveFileRequest &Request);
    bool OpenDocument(const QString &Location);
    bool ShowPrinterSetup(const QString &Title, QObject *Parent = nullptr);
    // A file the user just saved and asked to see, handed to the desktop;
    // when nothing opens it (no program is set up for its kind of file),
    // a warning says so and names the file. True when it was handed on.
    bool ShowSavedFile(const QString &FileName, QObject *Parent = nullptr);

    // The response dialog. Title, Instruct, Content, Footer and CheckBoxText
    // as given, except: Instruct "%%" makes Content a markup message whose
    // marked parts replace Title (as the preset caption), Instruct, Content
    // and Footer (its details and check-box parts are not shown). Content
    // holding "|" splits into content and details ("More"/"Hide"). Btns ""
    // or "0": OK; "1": OK and Cancel; "2": Yes and No; otherwise up to eight
    // custom buttons separated by "|" (the first is the default). Icon is
    // the TaskDialogIcon ordinal; DisplayStyle 1 draws command links.
    // Reserved is not used. Answers the button, plus 1000 when the box was
    // ticked. SafeButton: the answer of an unattended run (see
    // DialogRequest).
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content,
                          const QString &Footer, const QString &CheckBoxText, const QString &Btns,
                          const QString &Reserved, int Icon, int DisplayStyle, int SafeButton = IdNone);
    // The short form: no footer, box or reserved text, Btns "0", style 0.
    int ShowRespMsgDialog(const QString &Title, const QString &Instruct, const QString &Content, int Icon);

    // A standard message (button set ErrorBtns, icon IconType, both of
    // tamzoconstants.h): Title is the preset caption and instruction, Msg
    // a markup message (FixDialogData); an empty caption becomes "SQL
    // Tamzo". Buttons by Btns (ebAll, ebClose's Close, ebOk: OK;
    // ebContinueCancel: a "Continue" button and Cancel; ebOkCancel;
    // ebYesNo; a larger value none); a non-empty comma-separated
    // CustomButtons list replaces them. Details expand with "More"/"Less".
    // Answers the button: OK 1, Cancel 2, Yes 6, No 7, Close 8, custom
    // buttons 100, 101, ...
    int ShowMsgDialog(const QString &Title, const QString &Msg, int Btns, int Icon,
                      const QString &CustomButtons = QString(), int SafeButton = IdNone);
    // Two custom buttons, answered 100 and 101.
    int ShowMsgDialog(const QString &Title, const QString &Msg, const QString &Button1, const QString &Button2,
                      int Icon, int SafeButton = IdNone);
    // The prompt of a data script that failed on a table: "Data script
    // error in " + TableName, the message (CR LF kept as line breaks), a
    // warning, and the buttons Continue (100), Ignore and Continue (101),
    // Skip Table (102) and Cancel (103). Unattended it answers 103: no
    // update carries on past a row error nobody has seen.
    int ShowDataMsgDialog(const QString &TableName, const QString &Msg);

    // The requests of the three routines above, for presenters and tests.
    static DialogRequest respMsgDialogRequest(const QString &Title, const QString &Instruct, const QString &Content,
                                            const QString &Footer, const QString &CheckBoxText,
                                            const QString &Btns, int Icon, int DisplayStyle);
    static DialogRequest msgDialogRequest(const QString &Title, const QString &Msg, int Btns, int Icon,
                                        const QString &CustomButtons);
    // The standard message with a check box: the box reads CheckBoxText
    // unless the message marks its own ("<<"), and ebClose gives OK.
    static DialogRequest msgDialogVerifyRequest(const QString &Title, const QString &Msg, int Btns, int Icon,
                                              const QString &CustomButtons, const QString &CheckBoxText);
    static DialogRequest dataMsgDialogRequest(const QString &TableName, const QString &Msg);

private:
    DialogService() = default;

    QuietPresenter m_quiet;
    std::shared_ptr<DialogPresenter> m_presenter;
    bool m_unattended = false;
};

} // namespace tamzo
