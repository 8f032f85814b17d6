// Start-up steps of the shell core that need no window.

#include "shellcore.h"

#include "startupchecks.h"

#include "catalogue/catalogue.h"
#include "dialogservice.h"
#include "ioptions.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "registry/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkInterface>
#include <QStandardPaths>

#include <exception>
#include <optional>
#include <stdexcept>

namespace tamzo {

// The first parameter alone picks the mode, in any letter case: {"p.stp"} turns command line mode
// on, {"/l"} turns logged mode on instead, and an empty list leaves both off, as an ordinary start
// does. Being called again with other parameters is allowed, so each branch also undoes what an
// earlier call may have set up.
void ShellCore::ReadCommandLine(const QStringList &Parameters)
{
    Arguments = Parameters;
    const QString first = Parameters.isEmpty() ? QString() : Parameters.first().toUpper();
    CommandLine = !Parameters.isEmpty() && first != QLatin1String("/L");
    LoggedMode = first == QLatin1String("/L");

    DialogService &dialogs = DialogService::instance();
    dialogs.setUnattended(CommandLine);
    if (CommandLine) {
        // In unattended mode nobody can answer a dialog, so its title and text go to
        // CommandLineError. The sink holds this object's pointer and must not be called once the
        // object is gone.
        dialogs.quiet().TextSink = [this](const QString &Title, const QString &Text) { CommandLineError(Title, Text); };
        m_quietSinkSet = true;
    } else if (m_quietSinkSet) {
        // Only a sink that this method installed is cleared; one set by somebody else stays,
        // because m_quietSinkSet is then false.
        dialogs.quiet().TextSink = nullptr;
        m_quietSinkSet = false;
    }
}

// Adds up the 0 or 1 that IsModuleOk gives for each class, while the same calls fill the list for
// the stored error. With two classes missing the result is 2 and the list holds two lines. A
// failure on the way is stored, not thrown, and the count reached so far is returned.
int ShellCore::CheckModules()
{
    int missing = 0;
    try {
        QStringList list;
        for (const com::Guid &id : moduleClasses())
            missing += IsModuleOk(id, list);
        if (missing > 0) {
            QString listText;
            for (const QString &line : list)
                listText += line + QStringLiteral("\r\n");
            StoreError(QStringLiteral("Installation Failure##") + listText, -200);
            const int answer = DialogService::instance().ShowRespMsgDialog(
                QStringLiteral("Installation Failure"),
                QStringLiteral("Some required modules have not been registered or are no longer available in the "
                               "registry."),
                QStringLiteral("Testing of the installed module base has failed and ") + QString::number(missing) +
                    QStringLiteral(" modules have not been correctly installed. These modules are required for SQL "
                                   "Tamzo to operate correctly.\\n\\n") +
                    QStringLiteral("A possible solution is to manually register all the DLL files required by SQL "
                                   "Tamzo using a specially created batch file. Alternatively you can reinstall SQL "
                                   "Tamzo.\\n\\n") +
                    QStringLiteral("If you choose manually register, a batch file is created and must be saved into "
                                   "the SQL Tamzo folder within the Program Files folder. Under Vista you may need to "
                                   "save elsewhere and copy the batch file yourself. After SQL Tamzo closes run the "
                                   "batch file. ") +
                    QStringLiteral("Under Vista you must run the batch file using Run as Administrator.\\n\\nSQL Tamzo "
                                   "will now close."),
                QString(), QString(),
                QStringLiteral("Manually Register - Create  Batch File now|Download the latest version of SQL Tamzo "
                               "ready to reinstall|Do nothing and close SQL Tamzo"),
                QString(), int(TaskDialogIcon::Information), 1, IdFirstCustom + 2);
            // IdFirstCustom is compared as the answer for the first of the labels separated by
            // "|", the one that creates the batch file. The callback may be unset, and calling it
            // empty would throw.
            if (answer == IdFirstCustom && WriteRegistrationBatch)
                WriteRegistrationBatch();
        }
    } catch (...) {
        StoreError(QStringLiteral("Error in Check Modules: ") + com::currentExceptionMessage(), -200);
    }
    return missing;
}

bool ShellCore::InitMain(const QStringList &Parameters)
{
    {
        // Unhandled errors of the first steps are not shown; they reach the
        // caller, which cannot start.
        StopErrorHandler = true;
        // The destructor clears the flag however the block is left, also by an exception, so the
        // error handler is not left stopped for the rest of the program.
        struct Restore
        {
            bool &flag;
            ~Restore() { flag = false; }
        } restore{StopErrorHandler};

        // The web service: nothing is set by default. Only the presence of
        // "NoUpdates" and "NoErrReports" counts.
        WebService = readWebServiceSettings();
        if (WebService.NoUpdates)
            StopUpdateCheck = true;
        if (WebService.NoErrReports)
            StopErrSend = true;
        SendErrorLocation = WebService.ReportHost;
        SendErrorPort = WebService.ReportPort;
        WebSiteHost = WebService.SiteHost().isEmpty() ? QStringLiteral("the SQL Tamzo web site") : WebService.SiteHost();
        if (ProgramFile.isEmpty())
            ProgramFile = QCoreApplication::applicationFilePath();
        // This has to come before the options are set up: LoggedMode is read further down, and the
        // dialog about failed options needs to know whether the run is unattended.
        ReadCommandLine(Parameters);
    }

    GetAddr();
    Phrases = defaultErrorPhraseLists();

    try {
        // The old pointer is dropped first and the new one is stored only after Initialise and
        // LoadOptions have both succeeded, so a half-loaded options object is never reachable
        // through GlobalOptions.
        GlobalOptions = nullptr;
        const com::ComPtr<IOptions> options = CoOptions::Create<IOptions>();
        if (!options->Initialise(Events.get()) || !options->LoadOptions(OptionsKey, QString()))
            throw std::runtime_error("The options object cannot be initialised");
        GlobalOptions = options;
        platform::Registry reg;
        if (reg.openKeyReadOnly(OptionsKey)) {
            // A value that is absent counts as no alert, and so does a number other than 1. If the
            // key cannot be opened, the flag keeps the value it had.
            const auto fix = reg.tryInteger(QStringLiteral("SaveFormatFix"));
            AlertUserSaveFormat = fix && *fix == 1;
        }
    } catch (...) {
        const QString failure = com::currentExceptionMessage();
        GlobalOptions = nullptr;
        // The dialog has a try of its own so that a failure to show it still ends in exit code 101
        // and a false result.
        try {
            DialogService::instance().ShowRespMsgDialog(
                QStringLiteral("SQL Tamzo Start-up"), QStringLiteral("Installation Problem Found"),
                QStringLiteral("A basic function is not available and the error is typical of a failed DLL "
                               "registration. Try re-installing SQL Tamzo to correct this problem.|Options Failed - ") +
                    failure,
                QString(), QString(), QStringLiteral("0"), QString(), int(TaskDialogIcon::Error), 0);
        } catch (...) {
        }
        ExitCode = 101;
        return false;
    }

    // From here on a failure is only stored: the options are loaded, so start-up goes on and
    // returns true.
    try {
        DefaultProjectPath = AddBackslash(GlobalOptions->GetColumnValue(QStringLiteral("projectlistlocation")));
        Project = nullptr;
        const com::ComPtr<IGeneralOptions> general = GlobalOptions->GeneralOptions();
        // Logging is switched off first, so that a setting left in the options cannot start a log;
        // only "/L" turns it on.
        general->SetLogging(com::WordFalse);
        if (LoggedMode) {
            general->SetLogging(com::WordTrue);
            general->SetLogFile(AddBackslash(general->ProjectListLocation()) + QStringLiteral("SQLTamzoLog.txt"));
        }
        // "/CR" as a parameter of its own: a path that merely holds the
        // letters ("/srv/crm/stock.stp") is no switch.
        for (const QString &parameter : Parameters) {
            if (parameter.toUpper() == QLatin1String("/CR")) {
                if (WriteRegistrationBatch)
                    WriteRegistrationBatch();
                // One batch file is enough, even when the switch is given twice.
                break;
            }
        }
    } catch (...) {
        StoreError(QStringLiteral("Error in Init Main: ") + com::currentExceptionMessage(), 0);
    }
    return true;
}

// Tries three sources in turn: the path already read from the options, the value in the registry,
// and a folder under the user's documents, or under the home folder when there is no documents
// location. An empty stored value or a registry error falls through to the next source, so the
// result is not empty.
QString ShellCore::ProjectListFolder() const
{
    if (!DefaultProjectPath.isEmpty())
        return DefaultProjectPath;
    try {
        platform::Registry reg;
        if (reg.openKeyReadOnly(OptionsKey)) {
            const std::optional<QString> stored = reg.tryString(QStringLiteral("ProjectListLocation"));
            if (stored && !stored->isEmpty())
                return AddBackslash(*stored);
        }
    } catch (...) {
    }
    // As the options make it when none is stored.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return AddBackslash(AddBackslash(documents.isEmpty() ? QDir::homePath() : documents) + QStringLiteral("SQL Tamzo"));
}

// The address is not needed for starting, so a failure is stored and IP keeps its former value.
void ShellCore::GetAddr()
{
    try {
        IP = firstNonLoopbackAddress(QNetworkInterface::allAddresses());
    } catch (...) {
        StoreError(QStringLiteral("Error in GetAddr: ") + com::currentExceptionMessage(), 0);
    }
}

} // namespace tamzo
