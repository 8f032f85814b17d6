#pragma once
// What the command-line tests share: the road's test fixture (every class
// the road creates registered in process, snapshot and project files in
// the test's folder) with a home folder of the test's own, a fixed clock
// and locale, a command-line run whose pauses, message pump and shutdown
// are recorded, and readers of the run log and the error file.

#include "commandlinerun.h"
#include "programstartup.h"

#include "roadtestsupport.h"

#include "tamzoconstants.h"
#include "project/xmlexec.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <memory>

namespace tamzo::cmdtest {

using roadtest::RoadTest;

// The clock of every test: 17 December 2026, 15:04:05, as the run log and
// the error file write it (English, United States).
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5));
}
inline const QString FixedTime = QStringLiteral("12/17/26 3:04:05 PM");

class CommandLineTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            m_savedEnv.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_savedVersion = AppVersion;
        AppVersion = QStringLiteral("5.0");
        GlobalErrorBuffer.clear();

        projects = path(QStringLiteral("projects/"));
        logs = path(QStringLiteral("logs"));
        QDir().mkpath(projects);
        QDir().mkpath(logs);
        core.DefaultProjectPath = projects;
        core.CommandLine = true;

        run = std::make_unique<CommandLineRun>(core, *road);
        run->Now = [] { return fixedNow(); };
        run->Sleep = [this](int ms) { calls << QStringLiteral("Sleep(%1)").arg(ms); };
        run->ProcessMessages = [] {};
        run->ShutDownApplication = [this] { calls << QStringLiteral("ShutDown"); };
        core.XMLExec->PlaySound = nullptr;
        core.XMLExec->SendMail = [this](const TSmtpSettings &, const TMailMessage &Message, QString &) {
            mails << Message;
            return SmtpResult::Sent;
        };
    }

    void TearDown() override
    {
        run.reset();
        AppVersion = m_savedVersion;
        GlobalErrorBuffer.clear();
        QLocale::setDefault(m_savedLocale);
        RoadTest::TearDown();
        for (const auto &[name, value] : m_savedEnv) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    // The run log as written (locale text), "" when there is none.
    QString logText() const
    {
        QFile file(run->LogFileName());
        if (run->LogFileName().isEmpty() || !file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLocal8Bit(file.readAll());
    }

    QByteArray errorFileBytes() const
    {
        QFile file(run->ErrorFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The error file's text after its byte-order mark.
    QString errorFileText() const
    {
        const QByteArray bytes = errorFileBytes();
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return bytes.startsWith("\xFF\xFE") ? QString(decoder.decode(bytes.mid(2))) : QString();
    }

    // The titles of the error file's blocks, in order ("" for a block
    // without one).
    QStringList errorTitles() const
    {
        QStringList titles;
        for (const QString &line : errorFileText().split(QStringLiteral("\r\n"))) {
            if (!line.startsWith(FixedTime))
                continue;
            const QString rest = line.mid(FixedTime.size());
            titles << (rest.startsWith(QStringLiteral("  -  ")) ? rest.mid(5) : rest);
        }
        return titles;
    }

    // A project of two small snapshot sides in the test's folder.
    QString twoSidedProject(const QString &name = QStringLiteral("p.stp"))
    {
        const TConnectionItem a = roadtest::RoadTest::snapshotSide(
            writeSnapshot(QStringLiteral("a.xml"), 7, sv10, {{QStringLiteral("dbo"), QStringLiteral("T")}}));
        const TConnectionItem b = roadtest::RoadTest::snapshotSide(
            writeSnapshot(QStringLiteral("b.xml"), 7, sv10, {{QStringLiteral("dbo"), QStringLiteral("T")}}));
        writeProject(name, &a, &b);
        return path(name);
    }

    // The bundled sample compared through the runner's structure step:
    // the live side (B) brought up to the development side (A), every
    // object selected. Answers the step's success.
    bool compareSample()
    {
        const TConnectionItem a = snapshotSide(roadtest::samplesDir().filePath(QStringLiteral("wholesale-v2.xml")));
        const TConnectionItem b = snapshotSide(roadtest::samplesDir().filePath(QStringLiteral("wholesale-v1.xml")));
        TStructureComparison structure;
        structure.Direction = QStringLiteral("b");
        structure.SelectAll = structure.SelectModified = structure.SelectMissing = structure.SelectAdded = true;
        bool success = false;
        run->xmlProjectCompareStructure(nullptr, &structure, &a, &b, success);
        return success;
    }

    QString projects; // the project list folder (trailing delimiter)
    QString logs;     // a log folder that exists
    std::unique_ptr<CommandLineRun> run;
    QStringList calls; // pauses and the shutdown, in order
    QList<TMailMessage> mails;

private:
    QTemporaryDir m_home;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_savedEnv;
    QLocale m_savedLocale;
    QString m_savedVersion;
};

} // namespace tamzo::cmdtest
