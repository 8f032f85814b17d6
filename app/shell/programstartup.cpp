#include "programstartup.h"

#include "commandlinerun.h"
#include "comparisonroad.h"
#include "shellcore.h"
#include "webupdate.h"

#include "dialogservice.h"
#include "environment.h"
#include "iconverter.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"
#include "events/ievents.h"
#include "files/savefile.h"
#include "registry/registry.h"
#include "shared/ishared.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tamzo {

namespace {

constexpr long kExitWaitPasses = 20000000;
constexpr long kCloseWaitPasses = 2000000;

} // namespace

ProgramStartup::ProgramStartup(ShellCore &Core, ComparisonRoad &Road, CommandLineRun &Run)
    : m_core(Core), m_road(Road), m_run(Run)
{
    Sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    ProcessMessages = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
    // No worker thread outlives its work here: the error report hands its
    // post over and the options are saved on the caller's thread.
    WorkersStopped = [] { return true; };
    CreateEvents = [] { return CoTEvents::Create<IEvents>(); };
    RegisterPlugins = [] { com::registerPluginFolder(com::pluginFolder()); };
}

ProgramStartup::~ProgramStartup()
{
    if (m_noticeSet)
        platform::Registry::setWriteFailureNotice(std::move(m_previousNotice));
}

void ProgramStartup::SettingsNotSaved(const QString &Text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        const std::weak_ptr<int> alive = m_alive;
        QMetaObject::invokeMethod(
            app,
            [this, alive, Text] {
                if (alive.lock())
                    SettingsNotSaved(Text);
            },
            Qt::QueuedConnection);
        return;
    }
    try {
        if (!m_core.CommandLine)
            std::fprintf(stderr, "sqltamzo: %s\n", Text.toLocal8Bit().constData());
        DialogService::instance().ShowRespMsgDialog(
            QStringLiteral("SQL Tamzo"), QStringLiteral("Settings Cannot Be Saved"),
            Text + QStringLiteral(". Until that file can be written, options, window places and the registration of "
                                  "the component servers changed from now on may be lost."),
            int(TaskDialogIcon::Warning));
    } catch (...) {
        // Saying it never stops the program.
    }
}

int ProgramStartup::Run()
{
    CommandLineMode = false;
    if (!m_noticeSet) {
        m_previousNotice = platform::Registry::setWriteFailureNotice([this](const QString &Text) { SettingsNotSaved(Text); });
        m_noticeSet = true;
    }
    m_core.WriteRegistrationBatch = [this] { WriteRegistrationBatch(); };
    m_run.Parameters = Parameters;
    m_run.ShutDownApplication = [this] { ShutDownApplication(); };
    const QStringList parameters = Parameters.mid(1);

    bool unattended = false;
    int exitCode = 0;
    try {
        // Before anything can ask: an unattended run's questions go to its
        // error file.
        m_core.ReadCommandLine(parameters);
        unattended = m_core.CommandLine;

        if (!LoadAddInModules())
            return 101;

        if (m_core.CheckModules() != 0) {
            ProcessMessages();
            ShutDownApplication();
            exitCode = unattended ? 101 : 0;
        } else if (!m_core.InitMain(parameters)) {
            return 101;
        } else if (m_core.CommandLine) {
            exitCode = m_run.RunCommandLine();
        } else if (RunInteractive) {
            RunInteractive();
        } else {
            ShutDownApplication();
        }

        for (long pass = 0; pass < kExitWaitPasses && !WorkersStopped(); ++pass)
            ProcessMessages();
    } catch (...) {
        try {
            DialogService::instance().ShowPlainBox(QStringLiteral("SQL Tamzo"),
                                                   QStringLiteral("SQL Tamzo cannot start. This error is most likely "
                                                                  "caused by a failed install. Please re-install SQL "
                                                                  "Tamzo"));
        } catch (...) {
        }
        exitCode = unattended ? 1 : 0;
    }
    return exitCode;
}

bool ProgramStartup::LoadAddInModules()
{
    try {
        const auto info = GetFileInfo(QCoreApplication::applicationFilePath());
        AppVersion = FileInformation(info.get(), QStringLiteral("ProductVersion"));
        if (AppVersion.isEmpty())
            AppVersion = QStringLiteral("5.0");
        DisplayAppVersion = QStringLiteral("SQL Tamzo - ") + AppVersion;

        // The installation's registration step: a fresh machine starts.
        if (RegisterPlugins)
            RegisterPlugins();
        const com::ComPtr<IEvents> events = CreateEvents();
        if (!events)
            throw std::runtime_error("The events object was not created");
        m_core.ConnectEvents(events.get());
        return true;
    } catch (...) {
        const QString failure = com::currentExceptionMessage();
        try {
            DialogService::instance().ShowRespMsgDialog(
                QStringLiteral("SQL Tamzo Start-up"), QStringLiteral("Installation Problem Found"),
                QStringLiteral("The critical event manager cannot be created and this typically indicates a failed "
                               "install or DLL registration. Run SQL Tamzo Update or re-install SQL Tamzo. Please "
                               "ensure you have sufficient permissions to install software.|") +
                    failure,
                QString(), QString(), QStringLiteral("0"), QString(), int(TaskDialogIcon::Error), 0);
        } catch (...) {
        }
        m_core.ExitCode = 101;
        return false;
    }
}

// ---- The end -----------------------------------------------------------------------------

void ProgramStartup::ShutDownApplication()
{
    if (m_closed)
        return;
    m_closed = true;
    // The message loop returns at once; after the closing pause the main
    // window closes as its final timer would close it.
    ProcessMessages();
    Sleep(2000);
    FormCloseQuery();
    FormClose();
    ProcessMessages();
}

void ProgramStartup::FormCloseQuery()
{
    int step = 0;
    try {
        step = 1;
        if (m_core.Events)
            m_core.Events->ShowProgress();
        step = 2;
        if (m_core.Events)
            m_core.Events->UpdateProgress(QStringLiteral("Closing application..."), 1000, 300, 30);
        step = 3;
        if (m_road.LoadA)
            m_road.KillSchema(m_road.LoadA, true);
        step = 4;
        m_road.LoadA = nullptr;
        step = 5;
        if (m_road.LoadB)
            m_road.KillSchema(m_road.LoadB, true);
        m_road.LoadB = nullptr;
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in Form Close Query: ") + com::currentExceptionMessage() +
                              QStringLiteral(" - ") + QString::number(step),
                          -200);
        Sleep(2000);
    }
}

void ProgramStartup::FormClose()
{
    try {
        for (long pass = 0; pass < kCloseWaitPasses && !WorkersStopped(); ++pass)
            ProcessMessages();
        if (m_road.DataCompare) {
            try {
                if (const com::ComPtr<IComparisonList> list = m_road.DataCompare->ComparisonList())
                    list->Clear();
            } catch (...) {
            }
        }
        m_road.DataCompare = nullptr;
        if (m_road.SchemaCompare)
            m_road.SchemaCompare->ClearComparison();
        if (m_core.Events)
            m_core.Events->CloseProgress();

        if (m_core.EventsLink)
            m_core.EventsLink->Disconnect();
        m_core.XMLExec.reset();

        m_road.ReleaseObjects();
    } catch (...) {
        m_core.StoreError(QStringLiteral("Error in Closing form: ") + com::currentExceptionMessage(), -200);
    }
}

// ---- The registration list --------------------------------------------------------------

namespace {

// A word for the shell, whatever it holds: in single quotes, each quote
// written as '\''.
QString shellQuoted(const QString &Word)
{
    QString quoted = Word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QStringList ProgramStartup::RegistrationBatchLines(const QString &UpdateProgram, const QString &PluginFolder)
{
    const QString folder = QDir(PluginFolder).absolutePath();
    QStringList lines{
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("# SQL Tamzo: registers the component servers of %1 again, one line a server,").arg(folder),
        QStringLiteral("# through the update program's registration (SQL Tamzo registers this folder each"),
        QStringLiteral("# time it starts, too). Run it with: sh RegTamzo.sh"),
    };
    const QFileInfoList servers =
        QDir(folder).entryInfoList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    if (servers.isEmpty())
        lines << QStringLiteral("# No server was found in %1.").arg(folder);
    for (const QFileInfo &server : servers)
        lines << shellQuoted(UpdateProgram) + QStringLiteral(" --register ") + shellQuoted(server.absoluteFilePath());
    return lines;
}

void ProgramStartup::WriteRegistrationBatch()
{
    try {
        SaveFileRequest request;
        request.Title = QStringLiteral("Create a registration script");
        request.FileName = QStringLiteral("RegTamzo.sh");
        request.DefaultSuffix = QStringLiteral("sh");
        request.Filters = {QStringLiteral("Shell script (*.sh)")};
        const SaveFileAnswer answer = DialogService::instance().AskSaveFile(request);
        if (!answer.Accepted)
            return;
        try {
            const QString program =
                m_core.ProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : m_core.ProgramFile;
            QByteArray bytes;
            for (const QString &line : RegistrationBatchLines(updateProgramFile(program), com::pluginFolder()))
                bytes += line.toLocal8Bit() + "\n";
            QString error;
            if (!WriteFileWhole(answer.FileName, bytes, &error))
                throw std::runtime_error(error.toStdString());
            QFile::setPermissions(answer.FileName, QFile::permissions(answer.FileName) | QFileDevice::ExeOwner);
        } catch (...) {
            DialogService::instance().ShowRespMsgDialog(
                QStringLiteral("Save failed"), QStringLiteral("Cannot save the registration script"),
                QStringLiteral("The registration script ") + answer.FileName +
                    QStringLiteral(" cannot be saved into the location specified|") + com::currentExceptionMessage(),
                QString(), QString(), QStringLiteral("0"), QString(), int(TaskDialogIcon::Question), 0);
        }
    } catch (...) {
        // Nothing of the offer may stop the program.
    }
}

} // namespace tamzo
