#pragma once
// The main program's four small windows, drawing the shell core's state:
//  - TfWait, the progress window: application-modal while shown, its bar,
//    text, Cancel and Stop (Stop turns into Close at the end of a debug
//    run); a close the program did not ask for is refused until the user
//    has cancelled;
//  - TfError, the problem window: the error text, an e-mail address and a
//    comment; only "&Send" hands them to the error report, "&Close" sends
//    nothing;
//  - TfStartUp, the splash window of start-up;
//  - TfAbout, the about window.
//
// Main thread only.

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tamzo {

class ProgressState;
class ShellCore;
class TComponentSizeStorage;

class TfWait : public QDialog
{
    Q_OBJECT

public:
    TfWait(ShellCore &Core, QWidget *MainWindow);

    // Draws the state (text, bar, buttons and the running bar's timer).
    void Draw(const ProgressState &State);
    // The program closes the window (OkToClose set by the state).
    void CloseByProgram();

    QLabel *lProcessing;
    QProgressBar *pb;
    QPushButton *bStop;
    QPushButton *bCancel;
    QTimer *IncTimer;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void reject() override;

private:
    ShellCore &m_core;
};

class TfError : public QDialog
{
    Q_OBJECT

public:
    TfError(ShellCore &Core, QWidget *Owner);

    // Fills the window before it is shown modally: the message lines (the
    // pre-message first), the top text and boxes by whether reports are
    // held back; both boxes emptied.
    void Load(const QString &ErrMsg, const QString &PreMsg);

    QLabel *lTop;
    QLabel *lMiddle;
    QPlainTextEdit *lError;
    QLineEdit *eEmail;
    QPlainTextEdit *mComment;
    QPushButton *bSend;
    QPushButton *bClose;

private:
    void bSendClick();

    ShellCore &m_core;
};

class TfStartUp : public QWidget
{
    Q_OBJECT

public:
    static const QString LoadingProjects; // the first text of lAction
    static const QString RunningCompare;  // a project named on the command line

    TfStartUp();

    // The CloseSplash event: the window shrinks to nothing.
    void CloseSplash();

    QLabel *lAction;
    QLabel *lAppVersion;
    QLabel *lRelVersion;
    QLabel *lBeta;
};

class TfAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfAbout(QWidget *Owner);

    QLabel *lName;
    QLabel *lVersion;
    QPushButton *bOK;

private:
    TComponentSizeStorage *m_storage;
};

// The first-run update prompt ("fAutoUpdate", caption "SQL Tamzo"): the
// heading and text on automatic update checks, OK and Cancel, freed by
// whoever shows it (AskAutoUpdate). Its placement is restored by the tool windows' rule (a minimised window
// normal, a width under 10 750 and a height under 10 510, kept on the
// owner's monitor) and it stands centred on its monitor's work area.
class TfAutoUpdate : public QDialog
{
    Q_OBJECT
public:
    static const QString Heading, Text;

    explicit TfAutoUpdate(QWidget *Owner = nullptr);
    QLabel *lHeading;
    QLabel *lText;
    QPushButton *bOK;
    QPushButton *bCancel;

private:
    TComponentSizeStorage *m_storage;
};

// Shows the prompt modally; true when the user chose OK.
bool AskAutoUpdate(QWidget *Owner);

} // namespace tamzo
