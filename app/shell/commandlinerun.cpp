/*
 * Runs a project file from the command line and turns its outcome into an exit code, a run log and
 * blocks appended to an error file. RunCommandLine reads the switches, opens the log, finds the
 * project and passes it to LoadProject, which hands the document to the shared TXMLExec. The
 * constructor hooks this object into that runner, so comparisons, reports and mails come back to
 * the handlers here while ProcessXML runs. Errors meet in CommandLineError, whose block count and
 * cause list feed the outcome, the notes left in output files and the exit code. The destructor
 * withdraws the hooks, because they capture this object.
 */
#include "commandlinerun.h"

#include "comparisonroad.h"
#include "folderreason.h"
#include "shellcore.h"

#include "dialogservice.h"
#include "iload.h"
#include "ioptions.h"
#include "passwords.h"
#include "scriptfile.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "project/datetimeformat.h"
#include "project/projectpaths.h"
#include "project/xmlcomponent.h"
#include "project/xmlexec.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "files/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QThread>
#include <QXmlStreamReader>

#include <cerrno>
#include <stdexcept>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamzo {

namespace {

// Lies in the project list folder, so runs that share that folder add their blocks to one file.
const QString ErrorFileName = QStringLiteral("CommandLineErrors.txt");
// Log lines and error blocks end this way on whatever platform the run takes place.
const QString CrLf = QStringLiteral("\r\n");

// A parameter starting with Prefix (any case): Rest gets what follows it,
// trimmed.
bool takeSwitch(const QString &Parameter, QLatin1StringView Prefix, QString &Rest)
{
    // Rest is left as it was when the prefix does not match, so one variable can serve several
    // tries. "/log: /tmp/x " gives "/tmp/x", and a bare "/LOG:" is still a match, with an empty
    // Rest.
    if (!Parameter.startsWith(Prefix, Qt::CaseInsensitive))
        return false;
    Rest = Parameter.mid(Prefix.size()).trimmed();
    return true;
}

// A time format without its time-zone tokens (any run of "t" outside
// quotes), so that the long time reads as the clock shows it.
QString withoutZone(const QString &Format)
{
    // For example "HH:mm:ss tttt" becomes "HH:mm:ss": the letters go in the loop and the blank
    // they leave behind goes in simplified().
    QString out;
    bool quoted = false;
    for (const QChar c : Format) {
        // The quote itself is kept in the result, for the format still needs it. A doubled quote
        // flips the state twice and so changes nothing.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

QString plural(int Count)
{
    return Count > 1 ? QStringLiteral("differences") : QStringLiteral("difference");
}

// A path as messages name it: absolute, in the platform's form.
QString absolutePath(const QString &Path)
{
    // A relative path is taken from the process's current folder. The file need not exist, so this
    // also serves messages about missing files.
    return QDir::toNativeSeparators(QFileInfo(Path).absoluteFilePath());
}

// One line for the run log: the paragraphs of a text as sentences.
QString oneLine(const QString &Text)
{
    // "Load failed\r\n\r\nFilename: x" becomes "Load failed. Filename: x". A run of line breaks
    // counts as one split, and parts that are blank after trimming add nothing.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    QString line;
    for (const QString &part : Text.split(lineBreaks)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        // A part that already ends in punctuation gets only a blank after it, so "Cannot open:"
        // followed by "denied" reads "Cannot open: denied" and not "Cannot open:. denied".
        if (!line.isEmpty())
            line += QStringLiteral(".:;!?").contains(line.back()) ? QStringLiteral(" ") : QStringLiteral(". ");
        line += trimmed;
    }
    return line;
}

// The failed step's own words: the shared error text and the run's, each
// once.
QString stepError(const QString &Buffer, const QString &Message)
{
    // Containment is tested both ways, so the longer text wins: with "Login failed" in the buffer
    // and "Login failed for x" as the message, only the second is returned. Two empty texts give
    // an empty result, which failureCauses has to fill.
    if (Message.isEmpty() || Buffer.contains(Message))
        return Buffer;
    if (Buffer.isEmpty() || Message.contains(Buffer))
        return Message;
    return Buffer + QStringLiteral("\r\n") + Message;
}

// Why a file named as a project is none: a schema snapshot (document
// element <Data>) named by mistake. "" for anything else: a project's
// document element is not checked, and a file that is no XML at all is
// reported by the project loader.
QString notAProject(const QString &FileName)
{
    QFile file(FileName);
    // An unreadable file is refused here with the system's reason, so LoadProject does not go on
    // to parse it.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The project file ") + absolutePath(FileName) +
               QStringLiteral(" cannot be read: ") + file.errorString();
    QXmlStreamReader reader(&file);
    // A parse error also makes atEnd() true, so a file that is not XML leaves the loop and yields
    // the empty answer. The first start element decides, so a large snapshot is read only as far
    // as its root.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString root = reader.name().toString();
        // The comparison is case-sensitive, and name() carries no namespace prefix. Any other root
        // goes on to the loader.
        if (root != QLatin1String("Data"))
            return QString();
        return QStringLiteral("The file ") + absolutePath(FileName) +
               QStringLiteral(" is not a SQL Tamzo project: its document element is <Data>, where a project has "
                              "<Project>. It is a schema snapshot, which a project names as the snapshot file of a "
                              "side (<Offline>); run the project file instead.");
    }
    return QString();
}

// A file name with " (Number)" before its extension: "CmdLog 261218-101500
// (2).txt", "run (3)".
QString numberedFileName(const QString &FileName, int Number)
{
    const QFileInfo info(FileName);
    const QString suffix = info.suffix();
    // The extra 1 takes off the dot: "CmdLog.txt" has 10 characters and a suffix of 3, so 6 remain
    // and number 2 gives "CmdLog (2).txt". Only the last extension moves, so "a.tar.gz" becomes
    // "a.tar (2).gz". A folder in front of the name stays where it is.
    const QString base = suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1);
    return base + QStringLiteral(" (%1)").arg(Number) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Whether anything has the name, a symbolic link included, also one whose
// target is gone (which QFileInfo::exists does not see).
bool nameTaken(const QString &Path)
{
    struct stat info{};
    // Any failure of lstat counts as "not taken", a folder that may not be searched included.
    // openLog relies on this to stop and report the real reason instead of trying hundreds of
    // further names.
    return ::lstat(QFile::encodeName(Path).constData(), &info) == 0;
}

} // namespace

// ---- Switches, times and blocks ------------------------------------------------------

CommandLineSwitches ReadCommandLineSwitches(const QStringList &Parameters)
{
    CommandLineSwitches switches;
    // Index 0 is the program, so the scan starts at 1 and passes over the project file's name as
    // well. Of a repeated switch the last one counts.
    for (qsizetype i = 1; i < Parameters.size(); ++i) {
        const QString &parameter = Parameters.at(i);
        const QString upper = parameter.toUpper();
        QString rest;
        // "/LOGNAME:x" is not mistaken for this switch, because the colon is part of the prefix.
        if (takeSwitch(parameter, QLatin1StringView("/LOG:"), rest)) {
            // "/tmp/logs//" becomes "/tmp/logs", while a lone "/" is kept, since cutting it would
            // turn the root folder into an empty name.
            while (rest.size() > 1 && (rest.endsWith(u'/') || rest.endsWith(u'\\')))
                rest.chop(1);
            // What was asked for and what can be used are kept apart. A filled LogFolderSwitch
            // beside an empty LogFolder tells RunCommandLine that the named folder is not there,
            // which it reports.
            switches.LogFolderSwitch = rest;
            switches.LogFolder = !rest.isEmpty() && QFileInfo(rest).isDir() ? rest : QString();
        }
        if (takeSwitch(parameter, QLatin1StringView("/LOGNAME:"), rest))
            switches.LogName = rest;
        // This must be the whole parameter, with or without the slash, so a project called
        // "nolog.xml" does not turn the log off.
        if (upper == QLatin1String("NOLOG") || upper == QLatin1String("/NOLOG"))
            switches.DoLog = false;
        if (upper == QLatin1String("/DR"))
            switches.ConfirmSilentRun = true;
    }
    return switches;
}

QString CommandLineTimeText(const QDateTime &When)
{
    // Both halves follow the default locale. The zone letters are taken out of the long format
    // because only the time of day is passed on, without the zone of When.
    const QLocale locale;
    return locale.toString(When.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(When.time(), withoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString CommandLineErrorBlock(const QDateTime &When, const QString &Title, const QString &Text)
{
    const QString rule(83, u'*');
    // The two leading line ends set the block apart from whatever the file already holds, so
    // blocks can be appended without looking at what comes before. The time, and the title if
    // there is one, stand between two rules of 83 asterisks.
    QString block = CrLf + CrLf + rule + CrLf + CrLf + CommandLineTimeText(When);
    if (!Title.isEmpty())
        block += QStringLiteral("  -  ") + Title;
    block += CrLf + CrLf + rule + CrLf + CrLf + Text + CrLf;
    return block;
}

void RenderMessageMarkup(const QString &Title, const QString &Text, QString &RenderedTitle, QString &RenderedText)
{
    // A text without markup comes out of the markup's own reader as it
    // went in: its content alone, no caption or instruction.
    QString caption, footer, checkBox;
    DialogRequest request;
    FixDialogData(Text, caption, request.Instruction, request.Content, request.Details, footer, checkBox);
    RenderedText = dialogText(request);
    // The caller's title wins, then the caption found in the markup, then its instruction. The
    // title can still come out empty for plain text, which callers have to allow for. The footer
    // and check box texts are read but not used.
    RenderedTitle = Title;
    if (RenderedTitle.isEmpty())
        RenderedTitle = caption.isEmpty() ? request.Instruction : caption;
}

// ---- The run ---------------------------------------------------------------------------

CommandLineRun::CommandLineRun(ShellCore &Core, ComparisonRoad &Road)
    : DataRuns(Core, Road), m_core(Core), m_road(Road), m_reports(Core, Road)
{
    // Data runs that need a structure comparison take the same way as the runner's own structure
    // step, only without a sender. The comparison arrives by reference, so the pointer passed on
    // is not null.
    DataRuns.CompareStructure = [this](const TStructureComparison &StructureComparison, const TConnectionItem *ConA,
                                       const TConnectionItem *ConB, bool &Success) {
        xmlProjectCompareStructure(nullptr, &StructureComparison, ConA, ConB, Success);
    };
    // The clock, the pause and the event pump are held as callables. Now, Sleep and
    // ProcessMessages are called without a null test and so must stay set, while CompareStructure
    // is tested before use.
    Now = [] { return QDateTime::currentDateTime(); };
    Sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    ProcessMessages = [] {
        // Without an application object there is no event loop to serve, so the call does nothing.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    CompareStructure = [this](const TStructureComparison &StructureComparison, bool &Success) {
        m_road.ProcessStructureCompare(StructureComparison, Success);
    };
    // The earlier hook is remembered, so that errors go back to it when this object ends.
    m_previousHook = m_core.CommandLineErrorHook;
    m_core.CommandLineErrorHook = this;
    // A missing runner is accepted here and becomes an error only when LoadProject needs it. The
    // handlers set below capture this object, so it has to live as long as they can be called.
    if (TXMLExec *exec = m_core.XMLExec.get()) {
        exec->OnCompareStructure = [this](TXMLExec *Sender, const TStructureComparison *Structure,
                                          const TConnectionItem *ConA, const TConnectionItem *ConB, bool &Success) {
            xmlProjectCompareStructure(Sender, Structure, ConA, ConB, Success);
        };
        // The failure is noted first, since xmlProjectSetupEmail reads m_stepsFailed when it words
        // the mail. Settling the outputs at this point also means that a mail prepared afterwards
        // finds files that tell of this run.
        exec->OnStepsEnded = [this](TXMLExec *, bool Success) {
            m_stepsFailed = !Success;
            settleOutputs(Success);
        };
        exec->OnCompareData = [this](TXMLExec *Sender, const TData *Data, const TConnectionItem *ConA,
                                     const TConnectionItem *ConB, bool &Success) {
            xmlProjectCompareData(Sender, Data, ConA, ConB, Success);
        };
        exec->OnGenerateReport = [this](TXMLExec *Sender, const TReport *Report, bool &Success) {
            xmlProjectGenerateReport(Sender, Report, Success);
        };
        exec->OnError = [this](TXMLExec *Sender, const QString &ErrorMsg) { xmlProjectError(Sender, ErrorMsg); };
        exec->OnSetupEmail = [this](TXMLExec *Sender, QString &Subject, QString &Body, bool &Changes, bool &Script,
                                    bool &Execute, bool &Errors) {
            xmlProjectSetupEmail(Sender, Subject, Body, Changes, Script, Execute, Errors);
        };
    }
}

CommandLineRun::~CommandLineRun()
{
    // Closing may also delete a log to which nothing was written. No error is asked for, as there
    // is nobody left to receive it.
    closeLog();
    // The hook is put back only while it still points here; if another object has taken it over
    // since, that object keeps it.
    if (m_core.CommandLineErrorHook == this)
        m_core.CommandLineErrorHook = m_previousHook;
    // The runner belongs to the core and can outlive this object, so handlers that captured this
    // object must not stay behind in it.
    if (TXMLExec *exec = m_core.XMLExec.get()) {
        exec->OnCompareStructure = nullptr;
        exec->OnCompareData = nullptr;
        exec->OnStepsEnded = nullptr;
        exec->OnGenerateReport = nullptr;
        exec->OnError = nullptr;
        exec->OnSetupEmail = nullptr;
    }
}

QString CommandLineRun::firstParameter() const
{
    // With no parameter the name is empty. RunCommandLine then searches as usual and ends with the
    // message about a missing project file.
    return Parameters.size() > 1 ? Parameters.at(1) : QString();
}

QString CommandLineRun::ErrorFilePath() const
{
    return QDir(m_core.ProjectListFolder()).filePath(ErrorFileName);
}

// On success m_log is open and m_logFileName holds the name really taken, which may differ from
// FileName. On failure Error holds the reason and m_log is left as it was.
bool CommandLineRun::openLog(const QString &FileName, bool Named, QString &Error)
{
    // The reason a file cannot be made: the system's, or the missing folder.
    const auto failed = [&Error](const QString &Name, const QFile &File) {
        // The folder is examined before the file's own error is used, because the system's words
        // for a missing folder would not say which folder is meant.
        const QString folder = QFileInfo(Name).absolutePath();
        const QString problem = FolderProblem(folder);
        Error = problem.isEmpty() ? File.errorString()
                                  : QStringLiteral("the folder ") + QDir::toNativeSeparators(folder) + u' ' + problem;
        return false;
    };
    if (Named) {
        // The name the switch gives is this run's log, overwritten: unless
        // another run writes it right now (it holds the file's lock), when
        // this run takes a free name beside it.
        auto log = std::make_unique<QFile>(FileName);
        // ReadWrite is used because it does not empty the file on opening. Opening with WriteOnly
        // alone would wipe a log that another run is still writing, before the lock could show
        // that it is in use.
        if (!log->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return failed(FileName, *log);
        // LOCK_NB returns at once instead of waiting for the other run to end. The lock hangs on
        // the open file and so lasts until closeLog. When it is not granted, the local file closes
        // at the end of this block and the numbered names are tried.
        if (::flock(log->handle(), LOCK_EX | LOCK_NB) == 0) {
            // Emptied, when it is not empty already (a device such as
            // /dev/stderr cannot be cut).
            if (log->size() > 0 && !log->resize(0))
                return failed(FileName, *log);
            m_log = std::move(log);
            m_logFileName = FileName;
            return true;
        }
    }
    // A new file only: a log another run started in the same second is
    // never opened again; this run takes the next free name.
    for (int number = Named ? 2 : 1; number < 1000; ++number) {
        // A named log starts at 2, because its plain name has just proved to be in use: "run.txt"
        // leads to "run (2).txt". An unnamed one tries its plain name first and then goes on with
        // (2), up to (999).
        const QString name = number == 1 ? FileName : numberedFileName(FileName, number);
        auto log = std::make_unique<QFile>(name);
        // NewOnly makes the test for an existing file and the creation one step, so two runs
        // starting together cannot both get the same name.
        if (log->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_log = std::move(log);
            m_logFileName = name;
            return true;
        }
        // Taken in any way (a file, a folder, a link, one that leads
        // nowhere included): the next name.
        if (!nameTaken(name))
            return failed(name, *log);
    }
    Error = QStringLiteral("every name from ") + QFileInfo(numberedFileName(FileName, 2)).fileName() +
            QStringLiteral(" to ") + QFileInfo(numberedFileName(FileName, 999)).fileName() + QStringLiteral(" is taken");
    return false;
}

bool CommandLineRun::closeLog(QString *Error)
{
    // Without an open log there is nothing to close and the answer is success. That lets the
    // destructor, logFailed and the several ends of RunCommandLine call this without checking
    // first.
    if (!m_log)
        return true;
    // Every line went to the file as it was written: only closing is left.
    const QString name = m_log->fileName();
    m_log->close();
    const bool closed = m_log->error() == QFileDevice::NoError;
    // The error text is taken before reset() destroys the object that holds it.
    if (!closed && Error)
        *Error = m_log->errorString();
    m_log.reset();
    struct stat info{};
    // Only an empty regular file is deleted. lstat does not follow links, so a link, a pipe or a
    // device such as /dev/stderr given as the log name stays.
    if (::lstat(QFile::encodeName(name).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        QFile::remove(name);
    return closed;
}

void CommandLineRun::logFailed(const QString &Reason)
{
    // One report a run is enough. The flag goes up before CommandLineError is called, because that
    // method may write to the log itself and would otherwise lead back here.
    if (m_logFailed)
        return;
    m_logFailed = true;
    // The name is fetched before closeLog drops the file. If the failure came from closing, m_log
    // is already gone and the remembered name is used.
    const QString file = absolutePath(m_log ? m_log->fileName() : m_logFileName);
    // From here on LogIt does nothing, so the log ends before the line that failed. Closing also
    // removes a log that stayed empty, and the test on the name below picks its sentence by that.
    closeLog();
    const QString text =
        QStringLiteral("The run log ") + file + QStringLiteral(" cannot be written: ") + Reason +
        (nameTaken(file) ? QStringLiteral(". The run's lines from the one that failed on are missing from it.")
                         : QStringLiteral(". Nothing of it was written, so it was removed.")) +
        QStringLiteral(" Please ensure the log's location has free space, or change the /LOG: or /LOGNAME: switch of "
                       "the command line");
    CommandLineError(QStringLiteral("Project Log File Error"), text);
    // The block just written is the last entry of m_errorCauses. It is recorded as a late cause
    // too, because logOutcome may already have fixed its list, as when the log fails on closing.
    addLateCause(m_errorCauses.last());
}

void CommandLineRun::addLateCause(const QString &Cause)
{
    if (!m_lateCauses.contains(Cause))
        m_lateCauses << Cause;
}

QStringList CommandLineRun::FailureCauses() const
{
    // The causes logOutcome settled on are preferred, since m_errorCauses may by then also hold
    // the summary block that repeats them. If the run ended before an outcome was logged, the
    // plain error list is used. Late causes are added after either, without repeats.
    QStringList causes = m_outcomeCauses.isEmpty() ? m_errorCauses : m_outcomeCauses;
    for (const QString &cause : m_lateCauses)
        if (!causes.contains(cause))
            causes << cause;
    // A log made elsewhere that was removed again (nothing of it could be
    // written) is not named as where the log is.
    if (!m_logPlace.isEmpty() && !nameTaken(m_logFileName))
        for (QString &cause : causes)
            cause.replace(m_logPlace, QString());
    return causes;
}

void CommandLineRun::LogIt(const QString &Msg)
{
    // Callers may log at any time: before the log is open, after it is closed or with logging
    // switched off, the line is simply dropped.
    if (!m_core.DoLog || !m_log)
        return;
    if (!m_logText)
        m_logText = std::make_unique<LocaleTextEncoder>();
    // The line end is added here, so an empty message gives a blank line.
    const QByteArray bytes = m_logText->Encode(Msg + CrLf);
    QString error;
    if (!AppendChecked(*m_log, bytes, &error))
        logFailed(error);
}

void CommandLineRun::CommandLineError(const QString &Title, const QString &Text)
{
    // The failure is counted before the error file is touched, so the run still ends with exit
    // code 1 when that file cannot be written.
    m_core.ErrorEncountered = true;
    ++m_errorBlocks;
    // The markup of a message is rendered, never written as it is.
    QString title, text;
    RenderMessageMarkup(Title, Text, title, text);
    const QString cause = oneLine(text);
    // Title "Project Error" and text "Bad file" give "Project Error: Bad file". A text that
    // already begins with the title is taken alone, and an empty text leaves just the title.
    m_errorCauses << (title.isEmpty() || cause.startsWith(title) ? cause
                                                                  : cause.isEmpty() ? title
                                                                                    : title + QStringLiteral(": ") + cause);
    try {
        const QString path = ErrorFilePath();
        // The folder may not exist yet. The result is not looked at, because a folder that could
        // not be made shows up as an open error below.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Only the run that creates the file writes its mark.
        const bool created = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        QString error;
        // The first open fails whenever the file exists, which is the usual case, and this one
        // then appends to it. If the first failed for another reason, such as missing rights, this
        // one fails as well and supplies the text.
        if (!created && !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            error = file.errorString();
        if (error.isEmpty()) {
            // The byte order mark and the first block go out in one write, so a failure takes both
            // back together. The encoder adds no mark of its own, which keeps later blocks free of
            // one in the middle of the file.
            QByteArray bytes;
            if (created)
                bytes = QByteArray("\xFF\xFE", 2);
            QStringEncoder encoder(QStringConverter::Utf16LE);
            bytes += encoder.encode(CommandLineErrorBlock(Now(), title, text));
            struct stat info{};
            // This is the length to cut back to if the append fails: with 4000 bytes in the file
            // and 120 of a new block written before the disk fills up, it is cut to 4000 again.
            const off_t before = created || ::fstat(file.handle(), &info) != 0 ? 0 : info.st_size;
            // Unbuffered, so that nothing of a failed block is left for
            // closing to write after it was taken back.
            if (!AppendChecked(file, bytes, &error)) {
                // Taken back whole: a block cut off (half a UTF-16 unit
                // among them) would garble every block added after it.
                if (created)
                    file.remove();
                else if (::ftruncate(file.handle(), before) != 0)
                    error += QStringLiteral("; what was written of it could not be taken back: ") +
                             SystemErrorText(errno);
            }
            // Removing the file has already closed it, hence the test.
            if (file.isOpen())
                file.close();
        }
        // Only the first failure of a run is told. The flag is set before LogIt, because a failing
        // log would call CommandLineError again and arrive here a second time.
        if (!error.isEmpty() && !m_errorFileFailed) {
            // The error file names no cause now: the run's causes (and so
            // stderr) say that it could not be written.
            m_errorFileFailed = true;
            const QString cause = QStringLiteral("The error file ") + absolutePath(path) +
                                  QStringLiteral(" cannot be written: ") + error;
            addLateCause(cause);
            LogIt(cause);
        }
    } catch (...) {
        // The error file never fails its caller.
    }
}

// Returns 0 for a project that ran without an error block, or when the user declined the silent
// run and a window took over; the other ways out give 1. ShutDownApplication, if set, is called on
// each way out except the one that opens a window.
int CommandLineRun::RunCommandLine()
{
    const QString first = firstParameter();
    // The record of an earlier call is cleared, so that its errors do not count against this one.
    // The state of the output files is reset later, in LoadProject.
    m_errorBlocks = 0;
    m_errorCauses.clear();
    m_outcomeCauses.clear();
    m_lateCauses.clear();
    m_logFailed = m_errorFileFailed = false;
    m_logFileName.clear();
    m_logPlace.clear();
    m_core.DoLog = true;
    // Declared outside the try block because the exit code is worked out after the handler.
    bool loaded = false;
    try {
        const CommandLineSwitches switches = ReadCommandLineSwitches(Parameters);
        m_core.DoLog = switches.DoLog;
        QString folder = switches.LogFolder;
        // The order is the folder from the switch, the project list folder and then the documents
        // folder. If none is known the name stays relative, and the log goes to the current
        // folder.
        if (folder.isEmpty()) {
            folder = m_core.DefaultProjectPath;
            if (folder.isEmpty() || !QFileInfo(folder).isDir())
                folder = m_core.GlobalOptions ? m_core.GlobalOptions->GetMyDocumentsFolder() : QString();
        }

        if (switches.ConfirmSilentRun) {
            // The run's one question: asked of a user when a window can
            // show it, else answered No by the quiet presenter.
            DialogService &dialogs = DialogService::instance();
            // The earlier setting is restored on both ways out. An exception from the dialog
            // restores it and travels on to the outer handler, which reports it like any other
            // failure of the run.
            const bool unattended = dialogs.unattended();
            dialogs.setUnattended(false);
            int answer = IdNo;
            try {
                answer = dialogs.ShowYesNoBox(QStringLiteral("SQL Tamzo"),
                                              QStringLiteral("Run this compare and script silently ?\r\nChoose No to "
                                                             "automatically run this project and display"));
            } catch (...) {
                dialogs.setUnattended(unattended);
                throw;
            }
            dialogs.setUnattended(unattended);
            if (answer != IdYes) {
                // An opened window now owns the session, so the application is not shut down and
                // this counts as success.
                if (OpenInteractive && OpenInteractive(first))
                    return 0;
                // No window can open: the run ends here, not in a message
                // loop nobody can see.
                CommandLineError(QStringLiteral("Project Error"),
                                 QStringLiteral("The project was not run: the silent run was declined and no window "
                                                "can be opened to run it in.\r\n\r\nFilename: ") +
                                     first);
                if (ShutDownApplication)
                    ShutDownApplication();
                return 1;
            }
        }

        // Set only when the silent run is certain, so a declined run leaves this flag untouched
        // for the window that opens.
        CommandLineMode = true;
        Sleep(1000);

        // Whatever the switches asked that could not be done: its block,
        // and the same words in the log once it is open.
        QStringList notes;
        if (m_core.DoLog) {
            // The stamp goes down to the second, so two runs can arrive at the same name; openLog
            // settles that with a number.
            const QString name = switches.LogName.isEmpty()
                                     ? QStringLiteral("CmdLog ") + FormatDateTime(QStringLiteral("yymmdd-hhnnss"), Now()) +
                                           QStringLiteral(".txt")
                                     : switches.LogName;
            // filePath returns an absolute name unchanged, so a /LOGNAME: with a full path wins
            // over the log folder.
            m_logFileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
            QString error;
            // A log that cannot be made does not stop the project. The block is counted, though,
            // so the exit code is 1 even if the rest goes well.
            if (!openLog(m_logFileName, !switches.LogName.isEmpty(), error)) {
                const bool switched = !switches.LogFolderSwitch.isEmpty() || !switches.LogName.isEmpty();
                CommandLineError(QStringLiteral("Project Log File Error"),
                                 QStringLiteral("Cannot create the log file ") + absolutePath(m_logFileName) +
                                     QStringLiteral(": ") + error +
                                     (switched ? QStringLiteral(". Please ensure this location is available or change "
                                                                "the /LOG: or /LOGNAME: switch of the command line")
                                               : QStringLiteral(". Please ensure this location is available or change "
                                                                "the project list folder from the SQL Tamzo GUI")));
                m_core.DoLog = false;
            }
        }
        if (!switches.LogFolderSwitch.isEmpty() && switches.LogFolder.isEmpty()) {
            // Said as it stands now: the log made elsewhere may still fail
            // later, which its own block then says.
            if (m_log)
                m_logPlace = QStringLiteral("; the run log was created as ") + absolutePath(m_logFileName) +
                             QStringLiteral(" instead");
            const QString text = QStringLiteral("The log folder ") + absolutePath(switches.LogFolderSwitch) +
                                 QStringLiteral(" named by the /LOG: switch ") +
                                 FolderProblem(switches.LogFolderSwitch) + m_logPlace + u'.';
            CommandLineError(QStringLiteral("Project Log File Error"), text);
            // Held back until the heading is written, so that the log still opens with its title
            // and start time.
            notes << text;
        }

        LogIt(QStringLiteral("SQL Tamzo Command Line Mode"));
        LogIt(QStringLiteral("Started at: ") + CommandLineTimeText(Now()));
        LogIt(QString());
        for (const QString &note : notes)
            LogIt(note);

        m_core.ProjectFile = first;
        LogIt(QStringLiteral("Processing: ") + m_core.ProjectFile);
        if (!QFileInfo(m_core.ProjectFile).isFile()) {
            // Collects the places looked in, for the error message. The first is the name as
            // given, seen from the current folder.
            QStringList tried{absolutePath(m_core.ProjectFile)};
            LogIt(QStringLiteral("Your project file ") + tried.first() + QStringLiteral(" was not found."));
            // A name without a folder may lie in the project list folder.
            if (!QDir::isAbsolutePath(first) && !m_core.DefaultProjectPath.isEmpty()) {
                m_core.ProjectFile = QDir(m_core.DefaultProjectPath).filePath(first);
                LogIt(QStringLiteral("Now trying the default location for the file: ") + absolutePath(m_core.ProjectFile));
                // If the run was started in the project list folder, both attempts lead to the
                // same path, which is then listed once.
                if (!tried.contains(absolutePath(m_core.ProjectFile)))
                    tried << absolutePath(m_core.ProjectFile);
            }
            if (!QFileInfo(m_core.ProjectFile).isFile()) {
                LogIt(QStringLiteral("Sorry, your project file is missing. File Name:") + absolutePath(m_core.ProjectFile));
                LogIt(QStringLiteral("Try adding quotes (\") around the parameter and checking the file location."));
                // This way out returns before the shared closing further down, so the log is
                // closed here.
                closeLog();
                QString text = QStringLiteral("The project file could not be located. Try adding the path to the "
                                              "filename and confirming the file exists.\r\n\r\nFilename: ") +
                               first + QStringLiteral("\r\n");
                for (const QString &path : tried)
                    text += QStringLiteral("\r\nNot found: ") + path;
                CommandLineError(QStringLiteral("Project Load Error"), text);
                if (ShutDownApplication)
                    ShutDownApplication();
                return 1;
            }
        }
        // Made absolute now because LoadProject takes the folder of this path as the base for the
        // project's relative paths.
        m_core.ProjectFile = QFileInfo(m_core.ProjectFile).absoluteFilePath();

        LogIt(QStringLiteral("Starting Database Compare - ") + AppVersion);
        ProcessMessages();

        // The road's steps name the files they write in the log.
        m_core.RunLog = [this](const QString &Line) { LogIt(Line); };
        // The callback captures this object and must not stay in the core. The guard also clears
        // it when an exception leaves the block, before the handler below runs.
        const auto unhook = qScopeGuard([this] { m_core.RunLog = nullptr; });
        loaded = LoadProject();
        logOutcome(loaded);
        // The outcome has to be in the log before it is closed. An error that shows up only on
        // closing still raises a block, so a run that loaded well can end with exit code 1.
        QString error;
        if (!closeLog(&error))
            logFailed(error);
    } catch (...) {
        // The exception may have come from logOutcome after a successful load, so the earlier
        // result no longer holds.
        loaded = false;
        const QString message = com::currentExceptionMessage();
        // Logging is tried but may throw in turn. The message was fetched beforehand, and the
        // error block below is written whatever happens here.
        try {
            LogIt(QStringLiteral("The compare process failed due to an internal error"));
            LogIt(QStringLiteral("A common cause of failure is an invalid project file"));
            LogIt(QStringLiteral("or a file that contains invalid commands or characters."));
            LogIt(QStringLiteral("The error was :") + message);
        } catch (...) {
        }
        closeLog();
        CommandLineError(QStringLiteral("Project Error"),
                         QStringLiteral("The project file failed.  Please check that it is in the correct "
                                        "format.\r\n\r\nFilename: ") +
                             first + QStringLiteral("\r\n\r\nError: ") + message);
    }
    if (ShutDownApplication)
        ShutDownApplication();
    // A project can load and compare well and still give 1: one refused report leaves loaded true
    // and m_errorBlocks at 1.
    return loaded && m_errorBlocks == 0 ? 0 : 1;
}

QStringList CommandLineRun::failureCauses(bool StepFailed) const
{
    // Without a failed step the written blocks are the whole story; the error buffers are read
    // only when a step really failed.
    if (!StepFailed)
        return m_errorCauses;
    QString title, cause;
    // Both buffers may carry markup, so they are rendered in the same way as an error block before
    // they are compared with the recorded causes.
    RenderMessageMarkup(QString(), stepError(GlobalErrorBuffer, m_core.ErrorMsg), title, cause);
    cause = oneLine(cause);
    // The step's own words, then every block the run wrote; a failed step
    // is never reported without a reason.
    QStringList causes;
    if (!cause.isEmpty())
        causes << cause;
    // A block that merely wraps the step's words is left out: with the cause "Login failed", the
    // block "Project Error: Login failed" adds nothing. An empty cause would be found in every
    // string and drop all blocks, so a control character is searched for in its place.
    for (const QString &c : m_errorCauses)
        if (!causes.contains(c) && !c.contains(cause.isEmpty() ? QStringLiteral("\x01") : cause))
            causes << c;
    if (causes.isEmpty())
        causes << QStringLiteral("A step of the project failed without giving a reason.");
    return causes;
}

void CommandLineRun::settleOutputs(bool Success)
{
    // Called when the runner says its steps have ended and again after ProcessXML returns; the
    // first call does the work. LoadProject clears the flag for each project.
    if (m_outputsSettled)
        return;
    m_outputsSettled = true;
    // Steps that succeeded are not enough: an error block written along the way also makes the run
    // a failed one.
    if (Success && m_errorBlocks == 0)
        return;
    const QList<RunOutputs::File> files = m_outputs.Unwritten();
    if (files.isEmpty())
        return;
    // Built once before the loop, so that the files agree on time and causes. An error raised
    // while one of them is replaced does not appear in the others.
    const FailedRunNote note{absolutePath(m_core.ProjectFile), CommandLineTimeText(Now()), failureCauses(!Success),
                             absolutePath(ErrorFilePath())};
    for (const RunOutputs::File &file : files) {
        const QString where = absolutePath(file.Path);
        QString error;
        switch (file.FileKind) {
        case RunOutputs::Kind::StructureScript:
        case RunOutputs::Kind::DataScript: {
            // Data scripts are UTF-16, as the scripters write them;
            // structure scripts as the options say.
            IOptions *options = m_core.Options.get();
            // Without loaded options a structure script falls back to format 0. LoadProject calls
            // this while the options are still set, before its Release object clears them.
            const int format = file.FileKind == RunOutputs::Kind::DataScript ? 1
                               : options ? options->GetColumnIntValue(QStringLiteral("SaveFormat"))
                                         : 0;
            dialogs::ScriptFile script;
            // The first of the three steps to fail ends the chain, and its reason is read from the
            // script object.
            if (script.Open(file.Path, format) && script.Write(FailedRunScript(note)) && script.Commit())
                LogIt(QStringLiteral("Script written: ") + where + QStringLiteral(" (no statements: this run failed)"));
            else
                error = script.ErrorString();
            break;
        }
        case RunOutputs::Kind::HtmlReport: {
            if (WriteFileWhole(file.Path, FailedRunPage(note), &error))
                LogIt(QStringLiteral("Report written: ") + where + QStringLiteral(" (this run failed)"));
            break;
        }
        case RunOutputs::Kind::OtherReport: {
            // A report of another kind gets no failure text. It is deleted instead, so that an
            // earlier run's report is not taken for this one's.
            QFile report(file.Path);
            // A device or a named pipe of that name holds no report.
            if (!QFileInfo(file.Path).isFile())
                break;
            if (report.remove())
                LogIt(QStringLiteral("Report removed: ") + where +
                      QStringLiteral(" (an earlier run's report; this run failed)"));
            else
                error = report.errorString();
            break;
        }
        }
        // The case below depends on what is left on disk: a stale file raises an error block,
        // while a missing one gets only a log line and does not change the error count.
        if (error.isEmpty())
            continue;
        // A file that keeps an earlier run's output is an error of its own;
        // one that is not there leaves nothing stale.
        if (QFileInfo(file.Path).isFile())
            CommandLineError(QStringLiteral("Cannot Replace An Earlier Run's File"),
                             QStringLiteral("The file ") + where +
                                 QStringLiteral(" still holds an earlier run's output, and this run failed: ") + error);
        else
            LogIt(QStringLiteral("Cannot write ") + where + QStringLiteral(": ") + error);
    }
}

void CommandLineRun::logOutcome(bool Loaded)
{
    if (Loaded) {
        // What the run found, said truly: structure and data apart.
        if (m_core.ChangesFound) {
            // Both sides are added together, so 2 on side A and 1 on side B read "3 structure
            // differences found".
            const int n = m_core.SchemaModifiedCountA + m_core.SchemaModifiedCountB;
            LogIt(QStringLiteral("%1 structure %2 found").arg(n).arg(plural(n)));
        } else if (m_core.DataModifiedCount > 0) {
            LogIt(QStringLiteral("No structure differences found"));
        } else {
            LogIt(QStringLiteral("No differences found"));
        }
        if (m_core.DataModifiedCount > 0)
            LogIt(QStringLiteral("%1 data %2 found").arg(m_core.DataModifiedCount).arg(plural(m_core.DataModifiedCount)));
        if (m_core.NothingDone)
            LogIt(QStringLiteral(
                "SQL Tamzo performed the compare however there are no output or script options defined in the "
                "project\r\nTo generate output or to execute the sync please edit the project and \r\nto "
                "automatically execute any sync script make <execute> true or\r\nto save the sync script add a "
                "filename into <Filename>..Your File Name..</Filename>.\r\nSee Help for more command line "
                "options"));
        // A project can count as loaded although a handler reported an error, so the run is called
        // complete only with no block at all.
        if (m_errorBlocks == 0) {
            LogIt(QStringLiteral("\r\nCompare Complete"));
            LogIt(QStringLiteral("Ended at: ") + CommandLineTimeText(Now()));
            return;
        }
        // A step after the comparison failed (a report, an e-mail): the
        // run did not complete as the project asks.
        LogIt(QStringLiteral("\r\nThe run failed: %1 error%2 occurred.")
                  .arg(m_errorBlocks)
                  .arg(m_errorBlocks > 1 ? QStringLiteral("s") : QString()));
        // The list is fixed as it stands now. What goes wrong after this, such as closing the log,
        // reaches FailureCauses through the late causes.
        m_outcomeCauses = m_errorCauses;
        for (const QString &cause : m_errorCauses)
            LogIt(QStringLiteral("Cause: ") + cause);
        logDetails();
        LogIt(QStringLiteral("Ended at: ") + CommandLineTimeText(Now()));
        return;
    }

    LogIt(QStringLiteral("The Compare completed with errors."));
    const QStringList causes = failureCauses(true);
    // Kept before the block below is written, because that block joins these causes into one text
    // and enters m_errorCauses itself. FailureCauses would otherwise give each of them twice.
    m_outcomeCauses = causes;
    for (const QString &c : causes)
        LogIt(QStringLiteral("Cause: ") + c);
    // The block first, so that the log names the error file only once it
    // holds it.
    CommandLineError(QStringLiteral("Project Error"),
                     QStringLiteral("The project file was completed with errors.\r\n\r\nFilename: ") +
                         m_core.ProjectFile + QStringLiteral("\r\n\r\nError: ") + causes.join(QStringLiteral("\r\n")));
    logDetails();
    LogIt(QStringLiteral("Ended at: ") + CommandLineTimeText(Now()));
}

void CommandLineRun::logDetails()
{
    if (ErrorFileWritten())
        LogIt(QStringLiteral("Details: ") + absolutePath(ErrorFilePath()));
}

// Returns whether the runner's steps succeeded. Exceptions end here as a stored error and a false
// result, and logOutcome then finds the reason in the error buffers.
bool CommandLineRun::LoadProject()
{
    bool result = false;
    TXMLExec *exec = m_core.XMLExec.get();
    try {
        auto document = std::make_unique<TXMLComponent>();
        document->DefaultPath = m_core.DefaultProjectPath;
        // A file that is no project (a snapshot named by mistake) is said
        // to be one, not loaded as an empty project.
        const QString problem = notAProject(m_core.ProjectFile);
        if (!problem.isEmpty()) {
            CommandLineError(QStringLiteral("Project Load Error"), problem);
            // Stored as the step's own words as well. failureCauses puts them first and then skips
            // the block above, which contains the same text.
            m_core.ErrorMsg = problem;
            return false;
        }
        try {
            document->LoadFile(m_core.ProjectFile);
        } catch (const EXMLComponentError &e) {
            const QString text = QStringLiteral("The project file ") + absolutePath(m_core.ProjectFile) +
                                 QStringLiteral(" cannot be loaded: ") + e.message();
            CommandLineError(QStringLiteral("Project Load Error"), text);
            m_core.ErrorMsg = text;
            return false;
        }
        // Relative paths of the project lead from the project file's
        // folder, wherever the run was started from.
        const QString projectFolder = QFileInfo(m_core.ProjectFile).absolutePath();
        // Done first, since the calls that attach reports, note the outputs and run the steps work
        // on this same document and would otherwise meet paths not yet resolved.
        ResolveProjectPaths(*document, projectFolder);
        // A mail that attaches a report attaches the file it was written to.
        AttachWrittenReports(*document, m_core.DefaultProjectPath);
        LogIt(QStringLiteral("Project file: ") + absolutePath(m_core.ProjectFile));
        LogIt(QStringLiteral("Relative paths of the project are taken from ") +
              QDir::toNativeSeparators(projectFolder));

        // The stored options are loaded first and the project's are applied after them. The core
        // gets the object only when it is complete.
        const com::ComPtr<IOptions> options = CoOptions::Create<IOptions>();
        options->Initialise(m_core.Events.get());
        options->LoadOptions(ShellCore::OptionsKey, QString());
        m_core.LoadProjectOptions(options.get(), document.get());
        m_core.Options = options;

        // The report and mail handlers decide by these flags. One left true by an earlier run
        // would let a report be made from a comparison that this run has not done.
        m_road.StructureCompared = m_road.StructureALoaded = m_road.StructureBLoaded = false;
        m_core.DataCompared = m_core.ChangesFound = m_core.ScriptCreated = m_core.ScriptExecuted = false;
        // Blocks written earlier in this run, for instance about a missing log folder, stay in
        // m_errorBlocks, so they still count for the exit code.
        m_core.ErrorEncountered = false;

        // Takes back what the core and the runner were lent, on a normal exit as well as on an
        // exception. The runner holds a plain pointer to the document; since this object is
        // declared after the document it is destroyed first, and the pointer is cleared while the
        // document still exists.
        struct Release
        {
            ShellCore &core;
            TXMLExec *exec;
            ~Release()
            {
                core.Options = nullptr;
                if (exec)
                    exec->XMLComp = nullptr;
            }
        } release{m_core, exec};

        if (!exec)
            throw std::runtime_error("The project runner is missing");
        exec->XMLComp = document.get();
        exec->DefaultPath = m_core.DefaultProjectPath;
        // The files this run must leave holding its own outcome.
        m_outputs.Note(*document, m_core.DefaultProjectPath);
        // Cleared after the outputs are noted and before the steps start, so that the first
        // settling call of this run takes effect.
        m_outputsSettled = false;
        m_stepsFailed = false;
        result = exec->ProcessXML();
        // Covers a runner that ended without announcing the end of its steps; if it did announce
        // it, this call returns at once.
        settleOutputs(result);
        LogIt(exec->LogMsg);
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in LoadProject: ") + com::currentExceptionMessage(), 0);
        result = false;
    }
    return result;
}

// ---- The runner's handlers ---------------------------------------------------------------

bool CommandLineRun::connectSide(const TConnectionItem *Con, com::ComPtr<ILoad> &Load)
{
    // A password marked as clear is used as it stands. Otherwise it stays empty until it has been
    // read, and for a snapshot side it remains so.
    QString password = Con->PassIsClear ? Con->Password : QString();
    // A stored password that cannot be read ends the side here: connecting
    // without it would only give a login failure that never names the key
    // file. A snapshot side needs no password.
    if (!Con->PassIsClear && Con->Offline.isEmpty()) {
        try {
            password = ReadStoredPassword(Con->Password);
        } catch (const EPasswordError &e) {
            // Any side other than B, in either case, is called the source. Both values go into one
            // arg() call, so a percent sign in the error text is not taken for a placeholder.
            m_core.ErrorMsg = QStringLiteral("The stored password of the %1 connection could not be read. %2.")
                                  .arg(Con->Side.compare(u"B", Qt::CaseInsensitive) == 0 ? QStringLiteral("target")
                                                                                          : QStringLiteral("source"),
                                       e.message());
            CommandLineError(QStringLiteral("Cannot Read Stored Password"), m_core.ErrorMsg);
            GlobalErrorBuffer = m_core.ErrorMsg;
            return false;
        }
    }
    if (m_road.ConnectLoader(Con, password, m_core.ErrorMsg, Load))
        return true;
    // With the same text in both places, stepError finds one inside the other and reports it once.
    GlobalErrorBuffer = m_core.ErrorMsg;
    return false;
}

bool CommandLineRun::saveSideSnapshot(ILoad *Load, const QString &FileName)
{
    // Returns true only when the snapshot was written. A failure leaves at least one error block,
    // from the loader or from here.
    const QString title = QStringLiteral("Cannot Save Offline Schema");
    const QString file = absolutePath(FileName);
    const QString folder = QFileInfo(FileName).absolutePath();
    if (const QString problem = FolderProblem(folder); !problem.isEmpty()) {
        const QString text = QStringLiteral("The snapshot file ") + file +
                             QStringLiteral(" cannot be written: the folder ") + QDir::toNativeSeparators(folder) +
                             u' ' + problem + u'.';
        CommandLineError(title, text);
        m_core.ErrorMsg = text;
        return false;
    }
    // The loader may report its own failure through the hook that leads to CommandLineError.
    // Comparing the count afterwards shows whether it did, so that the error is not written twice.
    const int blocksBefore = m_errorBlocks;
    if (Load->SaveOfflineSchema(FileName)) {
        LogIt(QStringLiteral("Snapshot written: ") + file);
        return true;
    }
    // The loader's own block names the file and the system's reason (and
    // is the run's cause); a failure it did not describe still says which
    // file.
    if (m_errorBlocks == blocksBefore) {
        m_core.ErrorMsg = QStringLiteral("The snapshot file ") + file + QStringLiteral(" cannot be written.");
        CommandLineError(title, m_core.ErrorMsg);
    }
    return false;
}

void CommandLineRun::xmlProjectCompareData(TXMLExec *, const TData *Data, const TConnectionItem *ConA,
                                           const TConnectionItem *ConB, bool &Success)
{
    // Without data settings nothing is done and Success keeps the value it came with.
    if (Data)
        DataRuns.xmlProjectCompareData(*Data, ConA, ConB, Success);
}

void CommandLineRun::xmlProjectCompareStructure(TXMLExec *, const TStructureComparison *StructureComparison,
                                                const TConnectionItem *ConA, const TConnectionItem *ConB,
                                                bool &Success)
{
    // Failure is assumed from the start, so the early returns below need not set it.
    Success = false;
    // An old message would otherwise be taken for the words of this step when its failure is
    // explained.
    m_core.ErrorMsg.clear();
    if (!ConA && !ConB) {
        // Nothing to compare: said, so that the run's cause is never empty.
        m_core.ErrorMsg = QStringLiteral("The project names no connection (no <Connections> item whose <Side> is "
                                         "A or B): nothing was compared.");
        return;
    }
    try {
        // Old schemas go first because the choice further down depends on which loaders exist. A
        // loader left from an earlier step would turn a project with one side into a comparison
        // with the wrong schema.
        m_road.KillSchema(m_road.LoadA, true);
        m_road.KillSchema(m_road.LoadB, true);
        if (ConA && !connectSide(ConA, m_road.LoadA))
            return;
        if (ConB && !connectSide(ConB, m_road.LoadB))
            return;

        // Two loaded sides are compared. With one side only its schema is shown, which lets a
        // project with a single connection take a snapshot.
        if (m_road.LoadA && m_road.LoadB) {
            if (!CompareStructure)
                throw std::runtime_error("The structure comparison is not available");
            CompareStructure(*StructureComparison, Success);
        } else {
            m_road.DisplaySchemaModelCLV(m_road.LoadA ? m_road.LoadA.get() : m_road.LoadB.get(), Success);
        }

        // Each snapshot needs success so far, a loaded side and a file name. If saving A fails,
        // Success becomes false and B is not saved either.
        if (StructureComparison) {
            if (Success && m_road.StructureALoaded && m_road.LoadA && !StructureComparison->SchemaA.isEmpty())
                Success = saveSideSnapshot(m_road.LoadA.get(), StructureComparison->SchemaA);
            if (Success && m_road.StructureBLoaded && m_road.LoadB && !StructureComparison->SchemaB.isEmpty())
                Success = saveSideSnapshot(m_road.LoadB.get(), StructureComparison->SchemaB);
        }
    } catch (...) {
        const QString message = com::currentExceptionMessage();
        CommandLineError(QStringLiteral("An unexpected internal system error has occured."), message);
        m_core.ErrorMsg = message;
        Success = false;
    }
}

void CommandLineRun::xmlProjectGenerateReport(TXMLExec *, const TReport *Report, bool &Success)
{
    if (!Report)
        return;
    // The file name is completed further down, so the work is done on a copy and the project's own
    // report keeps its name.
    TReport report = CopyReport(*Report);
    // A report with neither a file name nor the printer as its target is passed over without an
    // error, and Success stays as it came.
    if (report.Filename.isEmpty() && report.OutputType.toUpper() != QLatin1String("PRINTER"))
        return;

    // Stays false if the name is none of those known below; the last check of this method reports
    // that.
    bool matched = false;
    // Emptied for each report, so that the lines logged afterwards name only files of this one.
    m_reports.WrittenFiles.clear();
    // A report that cannot be made: its block, and the report fails.
    const auto refuse = [this, &Success](const QString &Title, const QString &Text) {
        CommandLineError(Title, Text);
        Success = false;
    };
    // A writer's answer; a writer that failed is noted.
    bool writerFailed = false;
    // Tells a writer that tried and failed from a report that was refused. A refusal has already
    // written its block, while a failed writer may still need one that names the file.
    const auto wrote = [&writerFailed](bool Written) {
        writerFailed = !Written;
        return Written;
    };
    // Causes from this index on were raised by this report, which the search for its file name
    // below depends on.
    const qsizetype causesBefore = m_errorCauses.size();
    try {
        LogIt(QStringLiteral("Preparing Report ") + report.Filename + QStringLiteral("..."));
        // "out/r.html" gives the folder "out/". A bare "r.html" gives position -1 and so an empty
        // folder, which stands for the project list folder and also chooses the advice in the
        // message.
        const qsizetype slash = report.Filename.lastIndexOf(u'/');
        QString folder = report.Filename.left(slash + 1);
        const bool inProjectList = folder.isEmpty();
        if (inProjectList)
            folder = m_core.DefaultProjectPath;
        if (const QString problem = FolderProblem(folder); !problem.isEmpty()) {
            const QString where = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
            LogIt(QStringLiteral("Report Directory Error ") + where + u' ' + problem + QStringLiteral(" (") +
                  report.Filename + QStringLiteral(")"));
            refuse(QStringLiteral("Reporting"),
                   QStringLiteral("The folder \"%1\" for the report \"%2\" %3. ").arg(where, report.Filename, problem) +
                       (inProjectList ? QStringLiteral("Please ensure the project path is valid, you can find this "
                                                       "option in Set Options.")
                                      : QStringLiteral("Please create the folder or change the report's file name in "
                                                       "the project.")));
            return;
        }
        report.Filename = CompletedReportFileName(report.Filename, m_core.DefaultProjectPath);
        // The file the report writes (a report of another type than HTML
        // is a PDF file of its own name): the one probed and named.
        const QString output = ReportOutputFileName(report, m_core.DefaultProjectPath);
        // A file that cannot be written is said so, with its path and the
        // system's reason, before any report is made.
        if (!output.isEmpty()) {
            // A folder of that name is looked for before the open, because it deserves plainer
            // words. A probe that opens is cancelled again, as making the report is left to the
            // writers below.
            SaveFile probe(output);
            QString reason;
            if (QFileInfo(output).isDir())
                reason = QStringLiteral("a folder of that name is in the way");
            else if (!probe.open(QIODevice::WriteOnly))
                reason = probe.errorString();
            else
                probe.cancelWriting();
            if (!reason.isEmpty()) {
                const QString where = absolutePath(output);
                LogIt(QStringLiteral("Report Write Error ") + where + QStringLiteral(": ") + reason);
                refuse(QStringLiteral("Reporting"),
                       QStringLiteral("The report file \"%1\" cannot be written: %2. Please ensure the location is "
                                      "available and you have permission to write to it.")
                           .arg(where, reason));
                return;
            }
        }

        // Lower case on both sides makes the project's spelling of the name free in case. Each
        // branch checks that the data its report needs was produced by an earlier step.
        const QString name = report.Name.toLower();
        if (name == QLatin1String("detailed comparison report")) {
            matched = true;
            // Either comparison is enough for this report, so a project that compares only data
            // can have it too.
            if (m_road.StructureCompared || m_core.DataCompared)
                Success = wrote(m_reports.WriteDetailedComparisonReport(report, true));
            else
                refuse(QStringLiteral("Cannot generate report "),
                       QStringLiteral("The structure and data must be compare before the report can be generated."));
        } else if (name == QLatin1String("structure compare results")) {
            matched = true;
            if (m_road.StructureCompared)
                Success = wrote(m_reports.WriteStructureCompareResults(report));
            else
                refuse(QStringLiteral("Cannot generate report "),
                       QStringLiteral("The structure must be compare before the report can be generated."));
        } else if (name == QLatin1String("structure details")) {
            matched = true;
            const QString side = Lower(report.Side, true, false);
            // The side's schema must be loaded, not merely named. A missing side, an unknown one
            // and one that was not loaded end in the same refusal.
            if (side == QLatin1String("a") && m_road.StructureALoaded)
                Success = wrote(m_reports.WriteStructureDetails(report, m_road.LoadA.get()));
            else if (side == QLatin1String("b") && m_road.StructureBLoaded)
                Success = wrote(m_reports.WriteStructureDetails(report, m_road.LoadB.get()));
            else
                refuse(QStringLiteral("Cannot generate structure report "),
                       QStringLiteral("Please ensure a <SIDE> is defined in the report part of the project. For "
                                      "example <SIDE>B</SIDE>"));
        } else if (name == QLatin1String("data compare results")) {
            matched = true;
            if (!m_core.DataCompared)
                refuse(QStringLiteral("Cannot generate data report "),
                       QStringLiteral("The data must be compared before the report can be generated."));
            else
                Success = wrote(m_reports.WriteDataCompareResults(report));
        }
        // Files are logged even if the writer failed after producing some of them. One written
        // file is also enough to keep logOutcome from saying that the project defines no output.
        for (const QString &written : m_reports.WrittenFiles) {
            LogIt(QStringLiteral("Report written: ") + absolutePath(written));
            m_core.NothingDone = false;
        }
        // A writer that failed inside a display names no file of its own:
        // the report's file is named here, with the reason given.
        if (writerFailed) {
            const QString where = absolutePath(output.isEmpty() ? report.Filename : output);
            bool named = false;
            // A cause that already contains the full path makes a further block needless.
            // Otherwise one is added that joins the path with the last reason given.
            for (qsizetype i = causesBefore; i < m_errorCauses.size(); ++i)
                named = named || m_errorCauses.at(i).contains(where);
            LogIt(QStringLiteral("Report Write Error ") + where);
            if (!named) {
                const QString reason =
                    m_errorCauses.size() > causesBefore ? m_errorCauses.last() : QStringLiteral("no reason was given");
                refuse(QStringLiteral("Reporting"),
                       QStringLiteral("The report \"%1\" was not written to \"%2\": %3").arg(report.Name, where, reason));
            }
        }
    } catch (...) {
        refuse(QStringLiteral("Error creating Reports "), com::currentExceptionMessage());
    }
    if (!matched)
        refuse(QStringLiteral("Cannot find report name "),
               QStringLiteral("The report ") + report.Name +
                   QStringLiteral(" is not a valid report name. Options are:detailed comparison report\r\nstructure "
                                  "compare results\r\nstructure details\r\ndata compare results\r\n"));
}

void CommandLineRun::xmlProjectError(TXMLExec *, const QString &ErrorMsg)
{
    // Passing through CommandLineError makes an error of the runner count towards the exit code as
    // well.
    CommandLineError(QStringLiteral("Error within script processor"), ErrorMsg);
}

void CommandLineRun::xmlProjectSetupEmail(TXMLExec *, QString &Subject, QString &Body, bool &Changes, bool &Script,
                                          bool &Execute, bool &Errors)
{
    try {
        // One row of the choice below: the log line, the words for the subject and the four flags
        // handed back to the runner.
        struct Case
        {
            const char *logLine;
            const char *outcome;
            bool changes, script, execute, errors;
        };
        // The first condition that holds wins, so the order ranks the outcomes. A run that both
        // created and executed a script is reported as executed, with script false and execute
        // true, and an error outranks everything else.
        Case chosen;
        // A step that failed is an error of the run even before its block
        // is written (at the run's end).
        if (m_core.ErrorEncountered || m_stepsFailed)
            chosen = {"Preparing Error Email...", "Errors Encountered", false, false, false, true};
        else if (m_core.ScriptExecuted)
            chosen = {"Preparing Script Executed Email...", "Script Executed", m_core.ChangesFound, false, true, false};
        else if (m_core.ScriptCreated)
            chosen = {"Preparing Email...", "Script Created", m_core.ChangesFound, true, false, false};
        else if (m_core.ChangesFound)
            chosen = {"Preparing Changes Email...", "Changes Found", true, false, false, false};
        else
            chosen = {"Preparing General Email...", "No Changes Found", false, false, false, false};

        LogIt(QLatin1String(chosen.logLine));
        // A project's own subject "Nightly" becomes "Nightly - Changes Found"; an empty one gets
        // the standard words with the same ending.
        QString subject = Subject;
        if (subject.isEmpty())
            subject = QStringLiteral("SQL Tamzo Command Line Status Report - ") + QLatin1String(chosen.outcome);
        else
            subject += QStringLiteral(" - ") + QLatin1String(chosen.outcome);
        QString body = Body;
        // The error text follows the project's own body after a blank line. It names the error
        // file instead of repeating the causes.
        if (chosen.errors) {
            if (!body.isEmpty())
                body += CrLf + CrLf;
            body += QStringLiteral("While executing the project file: ") + m_core.ProjectFile +
                    QStringLiteral(" errors were encountered.") + CrLf + CrLf +
                    QStringLiteral("For details please see: ") + ErrorFilePath();
        }
        // The caller's values are replaced only once everything is worked out, so an exception
        // before this point leaves them as the runner passed them.
        Subject = subject;
        Body = body;
        Changes = chosen.changes;
        Script = chosen.script;
        Execute = chosen.execute;
        Errors = chosen.errors;
    } catch (...) {
        // The exception is stored and not passed on, so a mail that cannot be prepared does not
        // throw into the runner.
        m_core.StoreError(QStringLiteral("Failed to setup mail") + com::currentExceptionMessage(), 0);
    }
}

} // namespace tamzo
