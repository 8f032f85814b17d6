/*
 * Builds the shell's small windows in code and links their buttons to what they do. The progress
 * and problem windows hold a reference to the shell core, which must outlive them: the first
 * redraws from the core's progress state and lets it decide when to close, the second copies its
 * fields into the core before a report goes out. The splash, about and update windows do without
 * the core. Each constructor places its window last, since centring needs the final size.
 */
#include "shellforms.h"

#include "progressstate.h"
#include "shellcore.h"

#include "formutils.h"
#include "tamzoconstants.h"

#include "uikit/componentsizestorage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tamzo {

namespace {

QLabel *wrappedLabel(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    label->setWordWrap(true);
    return label;
}

// The window centred on another one (or on its screen without one).
void centreOn(QWidget *Window, QWidget *Owner)
{
    // A hidden owner gives no useful place, so the window's own screen counts then; with no screen
    // either, the window stays where it is.
    QRect area = Owner && Owner->isVisible() ? Owner->frameGeometry()
                                             : (Window->screen() ? Window->screen()->availableGeometry() : QRect());
    if (area.isEmpty())
        return;
    // Only the position changes. A frame of 460 by 300 on a work area of 1920 by 1040 at the
    // origin gets its corner at 730, 370.
    QRect frame = Window->frameGeometry();
    frame.moveCenter(area.center());
    Window->move(frame.topLeft());
}

} // namespace

// ---- Progress window -------------------------------------------------------------------

TfWait::TfWait(ShellCore &Core, QWidget *MainWindow) : QDialog(MainWindow), m_core(Core)
{
    setObjectName(QStringLiteral("fWait"));
    setWindowTitle(QStringLiteral("Processing..."));
    // These flags leave the title bar without a close button; a close request can still come from
    // the keyboard.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    lProcessing = new QLabel(QStringLiteral("Processing..."), this);
    lProcessing->setObjectName(QStringLiteral("lProcessing"));
    lProcessing->setMinimumWidth(360);
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setTextVisible(false);
    bStop = new QPushButton(QStringLiteral("&Stop"), this);
    bStop->setObjectName(QStringLiteral("bStop"));
    bStop->hide();
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    IncTimer = new QTimer(this);
    IncTimer->setObjectName(QStringLiteral("IncTimer"));
    IncTimer->setInterval(200);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bStop);
    buttons->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lProcessing);
    layout->addWidget(pb);
    layout->addLayout(buttons);
    // The size is taken once, with Stop hidden, and then fixed. Stop shares its row with Cancel,
    // so showing it later needs no more height.
    setFixedSize(sizeHint());

    connect(bCancel, &QPushButton::clicked, this, [this] { m_core.Progress.CancelClicked(); });
    // StopClicked() decides what the click means; on true the window is closed through the core,
    // not by a direct close() here.
    connect(bStop, &QPushButton::clicked, this, [this] {
        if (m_core.Progress.StopClicked())
            m_core.CloseWaitWindow();
    });
    // The state moves first and is drawn after, so a tick shows its own step. Draw may stop this
    // timer from within its own timeout.
    connect(IncTimer, &QTimer::timeout, this, [this] {
        m_core.Progress.Tick();
        Draw(m_core.Progress);
    });
    centreOn(this, MainWindow);
}

void TfWait::Draw(const ProgressState &State)
{
    lProcessing->setText(State.Processing);
    pb->setVisible(State.BarVisible);
    // A range of 0 to 0 would turn QProgressBar into a busy indicator, so the maximum is at least
    // 1. The range goes before the value because setValue ignores a value outside the current
    // range. With BarMax 0 and BarPosition 5 the range is 0 to 1 and the value 1.
    pb->setRange(0, std::max(1, State.BarMax));
    pb->setValue(std::clamp(State.BarPosition, 0, std::max(1, State.BarMax)));
    bCancel->setVisible(State.CancelVisible);
    bStop->setVisible(State.StopVisible);
    bStop->setText(State.StopCaption);
    // start() on a running timer begins its interval anew, so frequent calls of Draw would keep
    // putting the tick off without this check.
    if (State.TimerRunning && !IncTimer->isActive())
        IncTimer->start();
    else if (!State.TimerRunning && IncTimer->isActive())
        IncTimer->stop();
}

// close() still passes through closeEvent, so the progress state must already allow closing, or
// the window stays open.
void TfWait::CloseByProgram()
{
    IncTimer->stop();
    close();
}

// Closes by the program, the keyboard and reject() meet here, and MayClose() decides. A refusal
// leaves the timer as it was; an accepted close also deletes the window, through WA_DeleteOnClose.
void TfWait::closeEvent(QCloseEvent *Event)
{
    if (!m_core.Progress.MayClose()) {
        Event->ignore();
        return;
    }
    // CloseWaitWindow() is put off until this event is over. Its context is the parent or the
    // application, and the lambda holds the core's address instead of this, because the window may
    // be deleted before the call runs.
    IncTimer->stop();
    // The user closed it after cancelling: the progress ends with it.
    if (m_core.Progress.IsOpen())
        QTimer::singleShot(0, parentWidget() ? static_cast<QObject *>(parentWidget()) : qApp,
                           [core = &m_core] { core->CloseWaitWindow(); });
    // Accepted here: the dialog's own close handling would go through
    // reject(), which is a close again and so would leave it on screen.
    Event->accept();
}

// QDialog's own reject() hides the window without calling closeEvent, so MayClose() would not be
// asked.
void TfWait::reject()
{
    // Escape: a close request like any other.
    close();
}

// ---- Problem window --------------------------------------------------------------------

TfError::TfError(ShellCore &Core, QWidget *Owner) : QDialog(Owner), m_core(Core)
{
    setObjectName(QStringLiteral("fError"));
    setWindowTitle(QStringLiteral("Application Problem"));
    setAttribute(Qt::WA_DeleteOnClose);

    lTop = wrappedLabel(QString(), this);
    lTop->setObjectName(QStringLiteral("lTop"));
    lMiddle = wrappedLabel(
        QStringLiteral("To help us further please enter a contact email address and details of application usage prior "
                       "to the error. Your email address remains confidential and is only used to correspond with "
                       "you regarding this error."),
        this);
    lMiddle->setObjectName(QStringLiteral("lMiddle"));
    auto *lUpdate = wrappedLabel(QStringLiteral("Please run SQL Tamzo Update to check for an updated version of SQL Tamzo."),
                                 this);
    QFont bold = lUpdate->font();
    bold.setBold(true);
    lUpdate->setFont(bold);
    lError = new QPlainTextEdit(this);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setReadOnly(true);
    lError->setMinimumHeight(90);
    eEmail = new QLineEdit(this);
    eEmail->setObjectName(QStringLiteral("eEmail"));
    eEmail->setMaxLength(250);
    mComment = new QPlainTextEdit(this);
    mComment->setObjectName(QStringLiteral("mComment"));
    mComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setMinimumHeight(70);
    // setPlainText emits textChanged again; the nested call finds 2048 characters and does
    // nothing, so the recursion ends at once. A paste that brings the text to 2100 loses its last
    // 52, and the cursor, which setPlainText puts at the start, goes back to the end.
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mComment->toPlainText();
        if (text.size() > 2048) {
            mComment->setPlainText(text.left(2048));
            mComment->moveCursor(QTextCursor::End);
        }
    });
    bSend = new QPushButton(QStringLiteral("&Send"), this);
    bSend->setObjectName(QStringLiteral("bSend"));
    bClose = new QPushButton(QStringLiteral("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Email"), this), 0, 0);
    grid->addWidget(eEmail, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comment"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(mComment, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bSend);
    buttons->addWidget(bClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lTop);
    layout->addWidget(lError);
    layout->addWidget(lMiddle);
    layout->addLayout(grid);
    layout->addWidget(lUpdate);
    layout->addLayout(buttons);
    resize(520, 440);

    connect(bSend, &QPushButton::clicked, this, [this] { bSendClick(); });
    // Both buttons end in accept(), so the dialog's result does not tell whether a report was
    // sent.
    connect(bClose, &QPushButton::clicked, this, [this] { accept(); });
    centreOn(this, Owner);
}

// problemWindowText() settles the texts and switches from the messages and StopErrSend; this puts
// its outcome into the widgets. Send follows the same switch as the boxes, so it cannot be clicked
// while they are disabled.
void TfError::Load(const QString &ErrMsg, const QString &PreMsg)
{
    const ProblemWindowText text = problemWindowText(ErrMsg, PreMsg, m_core.StopErrSend);
    lError->clear();
    lError->setPlainText(text.Lines.join(QLatin1Char('\n')));
    lTop->setText(text.Top);
    lMiddle->setVisible(text.MiddleVisible);
    eEmail->setEnabled(text.BoxesEnabled);
    mComment->setEnabled(text.BoxesEnabled);
    bSend->setEnabled(text.BoxesEnabled);
    eEmail->clear();
    mComment->clear();
}

// SendErrorReport() is called without arguments, so the three core fields are filled first. The
// window is accepted only after the call returns.
void TfError::bSendClick()
{
    m_core.ErrorMsg = lError->toPlainText();
    m_core.Email = eEmail->text();
    m_core.Comment = mComment->toPlainText();
    m_core.SendErrorReport();
    accept();
}

// ---- Splash window ---------------------------------------------------------------------

const QString TfStartUp::LoadingProjects =
    QStringLiteral("<P align=\"center\"><FONT size=\"11\"><B>Loading Projects ...</B></FONT></P>");
const QString TfStartUp::RunningCompare =
    QStringLiteral("<P align=\"center\"><FONT size=\"11\"><B>Running Compare...</B></FONT></P>");

namespace {

// The banner across the top of the splash window.
class SplashBanner final : public QWidget
{
public:
    explicit SplashBanner(QWidget *Parent) : QWidget(Parent) { setFixedHeight(90); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Built from the current rectangle on each paint, so the gradient runs from corner to
        // corner at whatever width the layout gives.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
        gradient.setColorAt(1, QColor(0x5B, 0x9B, 0xD5));
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("SQL Tamzo"));
    }
};

} // namespace

TfStartUp::TfStartUp() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fStartUp"));
    setWindowTitle(QStringLiteral("Starting SQL Tamzo"));
    setWindowOpacity(230.0 / 255.0);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);

    auto *name = new QLabel(QStringLiteral("SQL Tamzo\u2122"), this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    name->setFont(bold);
    auto *server = new QLabel(QStringLiteral("for Microsoft\u00AE SQL Server\u2122"), this);
    lAction = new QLabel(LoadingProjects, this);
    lAction->setObjectName(QStringLiteral("lAction"));
    lAction->setTextFormat(Qt::RichText);
    lAppVersion = new QLabel(QStringLiteral("Version ") + AppVersion, this);
    lAppVersion->setObjectName(QStringLiteral("lAppVersion"));
    lRelVersion = new QLabel(RelVersion, this);
    lRelVersion->setObjectName(QStringLiteral("lRelVersion"));
    lBeta = new QLabel(QStringLiteral("Beta Version"), this);
    lBeta->setObjectName(QStringLiteral("lBeta"));
    // A widget hidden explicitly stays hidden when its window is shown, and takes no room in the
    // row.
    lBeta->hide();

    auto *versions = new QHBoxLayout;
    versions->addWidget(lAppVersion);
    versions->addStretch();
    versions->addWidget(lBeta);
    versions->addWidget(lRelVersion);
    auto *layout = new QVBoxLayout(this);
    // No margin at the top or sides, so that the banner reaches the window's edges; the inner
    // layout gives the text its own.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(new SplashBanner(this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(name);
    body->addWidget(server);
    body->addSpacing(12);
    body->addWidget(lAction);
    body->addSpacing(12);
    body->addLayout(versions);
    layout->addLayout(body);
    resize(460, 300);
    centreOn(this, nullptr);
}

// The minimum size is cleared first, because the one the layout sets would stop the shrinking. The
// window is hidden, not closed, so WA_DeleteOnClose does not act and the object lives on.
void TfStartUp::CloseSplash()
{
    setMinimumSize(0, 0);
    resize(0, 0);
    hide();
}

// ---- About window ----------------------------------------------------------------------

TfAbout::TfAbout(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    lName = new QLabel(QStringLiteral("SQL Tamzo"), this);
    QFont bold = lName->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 6);
    lName->setFont(bold);
    lVersion = new QLabel(QStringLiteral("Version ") + AppVersion + (RelVersion.isEmpty() ? QString() : QStringLiteral("  ") + RelVersion), this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    auto *about = wrappedLabel(QStringLiteral("Compares Microsoft SQL Server databases and snapshots, shows their "
                                              "differences and writes the scripts that bring them in line."),
                               this);
    bOK = new QPushButton(QStringLiteral("&Close"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lName);
    layout->addWidget(lVersion);
    layout->addWidget(about);
    layout->addStretch();
    layout->addLayout(buttons);
    // The design's width, as high as the text needs.
    resize(400, std::max(layout->totalHeightForWidth(400), layout->totalMinimumSize().height()));
    connect(bOK, &QPushButton::clicked, this, [this] { accept(); });

    // As a child of the dialog the storage goes with it, so its handler does not outlive the
    // window it captures. Path, key and handler are set before Loaded(), so that they are in place
    // when it runs.
    m_storage = new TComponentSizeStorage(this);
    m_storage->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_storage->SetFormStorageKey(QStringLiteral("fAbout"));
    m_storage->OnRestorePlacement = [this](QObject *) {
        bool recenter = false;
        SetMonitorPos(this, recenter, -1);
    };
    m_storage->Loaded();
    // Coming after Loaded(), this replaces a position set by then; the size is left alone.
    centreOn(this, Owner);
}

// ---- TfAutoUpdate ----

const QString TfAutoUpdate::Heading = QStringLiteral("SQL Tamzo Auto Update Check");
const QString TfAutoUpdate::Text = QStringLiteral(
    "SQL Tamzo is about to automatically check for updates.<BR><BR>If you do not want automatic update checks to "
    "occur click the cancel button and this feature will be disabled.<BR><BR>At any time this feature can be enabled "
    "or disabled in the options menu.");

// WA_DeleteOnClose is left unset because AskAutoUpdate keeps the prompt on the stack, where a
// delete on close would be an error.
TfAutoUpdate::TfAutoUpdate(QWidget *Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("fAutoUpdate"));
    setWindowTitle(QStringLiteral("SQL Tamzo"));
    lHeading = new QLabel(Heading, this);
    QFont bold = lHeading->font();
    bold.setBold(true);
    bold.setPointSize(11);
    lHeading->setFont(bold);
    lText = new QLabel(Text, this);
    lText->setTextFormat(Qt::RichText);
    lText->setWordWrap(true);
    bOK = new QPushButton(QStringLiteral("&OK"), this);
    bOK->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lHeading);
    layout->addWidget(lText);
    layout->addStretch();
    layout->addLayout(buttons);
    // The design's width, as high as the text needs.
    resize(486, std::max(layout->totalHeightForWidth(486), layout->totalMinimumSize().height()));
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_storage = new TComponentSizeStorage(this);
    m_storage->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_storage->SetFormStorageKey(QStringLiteral("fAutoUpdate"));
    m_storage->OnRestorePlacement = [this](QObject *) { RestoreToolPlacement(this, nullptr); };
    m_storage->Loaded();
    centreOn(this, nullptr);
}

// Escape ends exec() with Rejected, as Cancel does, and gives false. Nothing is stored here, so
// disabling the checks, as the prompt's text promises, is up to the caller.
bool AskAutoUpdate(QWidget *Owner)
{
    TfAutoUpdate prompt(Owner);
    return prompt.exec() == QDialog::Accepted;
}

} // namespace tamzo
