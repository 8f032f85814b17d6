/*
 * Runs scripts against a database from a modal window that logs the run. ShowScriptProgress builds
 * the window, opens the loader's connection and keeps it open until the dialog has closed. The
 * first activation queues GoScript, which hands the item order to the runner; the window is the
 * runner's log and receives its lines and progress calls. Run is called directly on the window's
 * thread, so the callbacks pump events to keep it painted, and done refuses to close until the run
 * has ended.
 */
#include "scriptprogress.h"

#include "dialogservice.h"
#include "eventhelpers.h"
#include "formutils.h"
#include "iload.h"
#include "imgmgr.h"
#include "ioptions.h"

#include "com/errors.h"
#include "uikit/componentsizestorage.h"
#include "uikit/imgbutton.h"

#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tamzo::dialogs {

namespace {

// The log's styles: the editor's own colours, comment lines green and the
// runner's red and blue lines.
enum RunLogStyle { rsPlain, rsComment, rsRed, rsBlue, rsStyleCount };

// A line-by-line highlighter: a line starting with "--" (after blanks) is
// a comment; the runner's colour rule wins over it.
class RunLogLexer final : public QsciLexerCustom
{
public:
    explicit RunLogLexer(QObject *Parent) : QsciLexerCustom(Parent)
    {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::Monospace);
        // 12 pixels at the usual 96 dots per inch (the editor sizes its
        // styles in points).
        font.setPointSize(9);
        setDefaultFont(font);
        for (int style = 0; style < rsStyleCount; ++style)
            setFont(font, style);
        setColor(QColor(0, 128, 0), rsComment);
        setColor(Qt::red, rsRed);
        setColor(Qt::blue, rsBlue);
        setDefaultPaper(Qt::white);
    }

    const char *language() const override { return "Log"; }
    QString description(int Style) const override
    {
        switch (Style) {
        case rsPlain:
            return QStringLiteral("Default");
        case rsComment:
            return QStringLiteral("Comment");
        case rsRed:
            return QStringLiteral("Problem");
        case rsBlue:
            return QStringLiteral("Completed");
        default:
            return QString();
        }
    }

    void styleText(int Start, int End) override
    {
        QsciScintilla *log = editor();
        if (!log)
            return;
        // The requested range may start in mid-line, but a line's style depends on its whole text,
        // so the range is widened to full lines.
        const int firstLine = int(log->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, long(Start)));
        const int lastLine = int(log->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, long(End)));
        for (int line = firstLine; line <= lastLine && line < log->lines(); ++line) {
            const long from = log->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line));
            const long to = log->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line + 1));
            // Scintilla answers -1 for a line beyond the document. An end before the start is
            // therefore replaced by the document's length, which like the positions is counted in
            // bytes.
            const long length = (to < from ? long(log->length()) : to) - from;
            if (length <= 0)
                continue;
            startStyling(from);
            setStyling(int(length), styleOf(log->text(line)));
        }
    }

private:
    static int styleOf(const QString &Line)
    {
        switch (LogLineColour(Line)) {
        case LogColour::Red:
            return rsRed;
        case LogColour::Blue:
            return rsBlue;
        case LogColour::Plain:
            break;
        }
        return Line.trimmed().startsWith(QLatin1String("--")) ? rsComment : rsPlain;
    }
};

const QString kProgressCancelCaption = QStringLiteral("&Cancel");
const QString kProgressCloseCaption = QStringLiteral("&Close");

} // namespace

TfScriptProgress::TfScriptProgress(QWidget *Owner, const ScriptRunner::Setup &Setup, const QList<int> &Order)
    : QDialog(Owner), m_order(Order)
{
    setObjectName(QStringLiteral("fScriptProgress"));
    setWindowTitle(QStringLiteral("Script Progress"));
    // ShowScriptProgress keeps the window on its stack, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(600, 397);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_log = new QsciScintilla(this);
    m_log->setObjectName(QStringLiteral("reDef"));
    m_log->setLexer(new RunLogLexer(m_log));
    m_log->setReadOnly(true);
    m_log->setUtf8(true);
    for (int margin = 0; margin < 3; ++margin)
        m_log->setMarginWidth(margin, 0);
    m_log->setFrameShape(QFrame::NoFrame);

    m_cancel = new TImgButton(this);
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    m_cancel->SetImages(ImgMgr()->PngList32());
    m_cancel->SetImageIndex(0);
    m_cancel->SetCaption(kProgressCancelCaption);
    m_cancel->setToolTip(QStringLiteral("Close script processing"));
    m_cancel->setMinimumSize(96, 36);
    // The caption serves as the button's state: a click closes the window only while it reads
    // Close and does nothing under Cancel. Changing a caption in GoScript thus changes what the
    // button does.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_cancel->Caption() != kProgressCancelCaption)
            done(QDialog::Accepted);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_log, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // The caller's setup is const, so a copy is altered to make this window the runner's log.
    ScriptRunner::Setup setup = Setup;
    setup.CommandLine = false;
    setup.Log = this;
    m_runner = std::make_unique<ScriptRunner>(setup);

    // The interactive run: the button waits for the end of the run.
    m_cancel->SetCaption(kProgressCloseCaption);
    m_cancel->setEnabled(false);

    m_storage = new TComponentSizeStorage(this);
    m_storage->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    m_storage->SetFormStorageKey(QStringLiteral("fScriptProgress"));
    // Assigned before Loaded is called, so a placement restored there already finds the handler.
    m_storage->OnRestorePlacement = [this](QObject *) {
        bool recenter = true;
        SetMonitorPos(this, recenter, -1);
    };
    m_storage->Loaded();
}

TfScriptProgress::~TfScriptProgress() = default;

// Pumping events after each line lets the window repaint while Run holds the thread. It also lets
// in close requests and new activations, which done and m_started have to catch.
void TfScriptProgress::AddLine(const QString &Line)
{
    m_log->append(Line + u'\n');
    scrollOneLine();
    QApplication::processEvents();
}

// Handles pending events before a batch, which may then hold the thread without adding a line.
void TfScriptProgress::BeforeBatch()
{
    QApplication::processEvents();
}

void TfScriptProgress::ItemVisited()
{
    scrollOneLine();
}

void TfScriptProgress::scrollOneLine()
{
    // The newest line stays in view.
    m_log->ensureLineVisible(m_log->lines() - 1);
}

bool TfScriptProgress::event(QEvent *Event)
{
    // The run starts once the window is up: on its first activation, after
    // the activation has been handled.
    if (Event->type() == QEvent::WindowActivate && !m_started) {
        // Set before the timer fires, since further activations can arrive before or during the
        // run and must not queue GoScript again.
        m_started = true;
        QTimer::singleShot(0, this, &TfScriptProgress::GoScript);
    }
    return QDialog::event(Event);
}

// Works once per window. m_runs goes up before Run, so a call arriving while Run pumps events, or
// after it, returns at once. The button is enabled, with the Close caption, only after Run has
// returned.
void TfScriptProgress::GoScript()
{
    if (m_runner->ScriptActive() || m_runs > 0)
        return;
    ++m_runs;
    m_cancel->SetCaption(kProgressCancelCaption);
    m_cancel->setEnabled(false);
    m_runner->Run(m_order);
    m_log->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    m_cancel->SetCaption(kProgressCloseCaption);
    m_cancel->setEnabled(true);
}

// QDialog leads accept, reject and the title bar's close through done, so the one check on the
// runner covers them all.
void TfScriptProgress::done(int Result)
{
    // A close asked for during the run waits for its end.
    if (m_runner->ScriptActive())
        return;
    // The error list is dealt with on the first close only. Without errors or an options object
    // nothing is written; otherwise the file goes to the folder in the "ProjectListLocation"
    // option and is opened, or the failed save is shown.
    if (!m_closed) {
        m_closed = true;
        try {
            const QStringList errors = m_runner->Errors();
            IOptions *options = m_runner->Options();
            if (!errors.isEmpty() && options) {
                const QString folder = options->GetColumnValue(QStringLiteral("ProjectListLocation"));
                QString error;
                if (SaveErrorList(folder, errors, &error))
                    DialogService::instance().OpenDocument(ErrorListFileName(folder));
                else
                    ShowErrorListNotSaved(ErrorListFileName(folder), error);
            }
        } catch (const std::exception &) {
            // A failure while closing is ignored.
        }
    }
    QDialog::done(Result);
}

void ShowScriptProgress(QWidget *Owner, IEvents *Events, IOptions *Options, ILoad *Load, const QString &DatabaseName,
                        const QString &DisplayName, const QList<int> &Order, IDisplayList *Items, IScripter *Scripter,
                        ISchemaCompare *SchemaCompare)
{
    (void)DatabaseName;
    // Building the window before the connection is open does no harm to the order: the run waits
    // for an activation, which comes once exec shows the window. If OpenConnection returns false,
    // the function leaves without showing the window or calling CloseConnection. Exceptions end
    // here as stored error details and do not reach the caller.
    try {
        const ScriptRunner::Setup setup =
            ScriptRunner::SetupOf(Events, Options, Load, Scripter, SchemaCompare, Items, DisplayName);
        TfScriptProgress window(Owner, setup, Order);
        // The loader reports a connection that cannot be opened itself.
        if (!Load->OpenConnection())
            return;
        window.exec();
        Load->CloseConnection();
    } catch (const std::exception &Error) {
        StoreErrorDetails(Events, QStringLiteral("Error occurred while displaying Script Progress: ") +
                                      com::exceptionMessage(Error),
                          0);
    }
}

} // namespace tamzo::dialogs
