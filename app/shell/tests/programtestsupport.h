#pragma once
// The built program started as a user starts it on a machine without a
// display, in a folder of its own: a copy of the bundled sample beside its
// output folder, its own home, the build's plug-ins; and what it leaves
// there (its run log, its error file, the files a project names).

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tamzo::programtest {

inline QDir samplesDir()
{
    return QDir(QStringLiteral(TAMZO_SAMPLES_DIR));
}

// A copy of the sample beside its output folder, as the repository holds it.
inline void copySample(const QString &Root, bool WithLiveSnapshot)
{
    QDir().mkpath(Root + QStringLiteral("/samples"));
    QDir().mkpath(Root + QStringLiteral("/sample-output"));
    QStringList files{QStringLiteral("sample.stp"), QStringLiteral("wholesale-v2.xml")};
    if (WithLiveSnapshot)
        files << QStringLiteral("wholesale-v1.xml");
    for (const QString &name : files)
        ASSERT_TRUE(QFile::copy(samplesDir().filePath(name), Root + QStringLiteral("/samples/") + name));
}

struct Finished
{
    int exitCode = -1;
    QByteArray output; // stdout and stderr
};

// Starts the program in Root with its own home and no display, and the
// variables of Extra set as well (a locale, a PATH). Whatever was set on
// Program before (a file size limit) stays.
inline void startProgram(QProcess &Program, const QString &Root, const QStringList &Arguments,
                         const QString &WorkingDirectory = QString(),
                         const QProcessEnvironment &Extra = QProcessEnvironment())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : Extra.keys())
        env.insert(name, Extra.value(name));
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), Root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Root + QStringLiteral("/home/.config"));
    env.remove(QStringLiteral("TAMZO_REGISTRY_FILE"));
    env.remove(QStringLiteral("TAMZO_PASSWORD_KEY_FILE"));
    Program.setWorkingDirectory(WorkingDirectory.isEmpty() ? Root : WorkingDirectory);
    Program.setProcessChannelMode(QProcess::MergedChannels);
    // A copy of another name, with the build's plug-ins: the updater's
    // tests look for running processes called sqltamzo.
    env.insert(QStringLiteral("TAMZO_PLUGIN_DIR"), QStringLiteral(TAMZO_PLUGINS));
    Program.setProcessEnvironment(env);
    // It sits in a bin/ folder with the build's libraries beside it: the
    // program finds them relative to itself.
    const QString copy = Root + QStringLiteral("/bin/tamzo-under-test");
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(Root + QStringLiteral("/bin"));
        const QString builtLibraries =
            QDir::cleanPath(QFileInfo(QStringLiteral(TAMZO_PROGRAM)).absolutePath() + QStringLiteral("/../lib"));
        QFile::link(builtLibraries, Root + QStringLiteral("/lib"));
        QFile::copy(QStringLiteral(TAMZO_PROGRAM), copy);
    }
    Program.start(copy, Arguments);
}

// Waits for a started program to end.
inline Finished finishProgram(QProcess &Program)
{
    Finished done;
    if (!Program.waitForStarted() || !Program.waitForFinished(300000)) {
        Program.kill();
        Program.waitForFinished();
        return done;
    }
    done.output = Program.readAll();
    done.exitCode = Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -2;
    return done;
}

// Runs the program in Root with its own home and no display.
inline Finished runProgram(const QString &Root, const QStringList &Arguments, const QString &WorkingDirectory = QString(),
                           const QProcessEnvironment &Extra = QProcessEnvironment())
{
    QProcess program;
    startProgram(program, Root, Arguments, WorkingDirectory, Extra);
    return finishProgram(program);
}

// A file of the sample's copy with each pair of texts replaced.
inline void editSampleFile(const QString &Root, const QString &Name, const QList<QPair<QByteArray, QByteArray>> &Edits)
{
    QFile file(Root + QStringLiteral("/samples/") + Name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    for (const auto &[from, to] : Edits) {
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
}

inline void editProject(const QString &Root, const QList<QPair<QByteArray, QByteArray>> &Edits)
{
    editSampleFile(Root, QStringLiteral("sample.stp"), Edits);
}

// A file's bytes; a null array when it cannot be read.
inline QByteArray fileBytes(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The error file's text wherever the project list folder lies in the home
// ("" when there is none).
inline QString errorFileText(const QString &Root)
{
    QDirIterator it(Root + QStringLiteral("/home"), {QStringLiteral("CommandLineErrors.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QString();
    const QByteArray bytes = fileBytes(it.next());
    if (bytes.size() < 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// Every run log under Root, by path.
inline QStringList logFiles(const QString &Root)
{
    QStringList logs;
    QDirIterator it(Root, {QStringLiteral("CmdLog *.txt")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        logs << it.next();
    return logs;
}

} // namespace tamzo::programtest
