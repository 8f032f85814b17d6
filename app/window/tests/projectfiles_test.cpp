// The project files the main window's project list writes, taken the way a
// user gets there: a project loaded through New's "Load New Project from
// File..." (the window's own file dialog, answered as a user answers it),
// the Duplicate button, the editor's Project Options and its Close; then
// the files read back with a plain XML reader and run by the built
// program unattended.

#include "mainwindowtestsupport.h"
#include "maxiform.h"
#include "ui_maxiform.h"

#include "filterstrings.h"
#include "programtestsupport.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;
using tamzo::projects::TMainProjectManagerForm;

namespace {

// The bundled sample (project and both snapshots) copied into Folder/samples,
// with the output folder it names beside it; the project file's path.
QString copySampleInto(const QString &Folder)
{
    tamzo::programtest::copySample(Folder, true);
    const QString project = Folder + QStringLiteral("/samples/sample.stp");
    QFile::setPermissions(project, QFile::permissions(project) | QFileDevice::WriteOwner);
    return project;
}

// copySampleInto, answering the folder the project file lies in (with its
// closing slash).
QString copySampleFolderInto(const QString &Folder)
{
    return QFileInfo(copySampleInto(Folder)).absolutePath() + QLatin1Char('/');
}

// A file as a user leaves it.
void writeFile(const QString &File, const QByteArray &Bytes)
{
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << File.toStdString();
    file.write(Bytes);
}

// The file's identity on the disk (a file replaced by a save is another).
ino_t fileIdentity(const QString &File)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(File).constData(), &info) == 0 ? info.st_ino : 0;
}

// Every element of an XML file with text of its own, as "path=text" (the
// path of element names from the root, a repeated element numbered).
QStringList xmlValues(const QString &File)
{
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(File)};
    QXmlStreamReader xml(&file);
    QStringList values, path;
    QList<QMap<QString, int>> seen{{}};
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const int n = ++seen.last()[name];
            path << (n > 1 ? QStringLiteral("%1[%2]").arg(name).arg(n) : name);
            seen.append(QMap<QString, int>());
            text.clear();
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            if (seen.last().isEmpty())
                values << path.join(QLatin1Char('/')) + QLatin1Char('=') + text.trimmed();
            seen.removeLast();
            path.removeLast();
            text.clear();
        }
    }
    if (xml.hasError())
        values << QStringLiteral("(XML error: %1)").arg(xml.errorString());
    return values;
}

// What an unattended run of Project wrote: its exit code, the script of
// the live database without its time stamps, and the log's counting lines.
struct RunOutcome
{
    int exitCode = -1;
    QByteArray output;
    QString script;
    QStringList counts;
};

RunOutcome runUnattended(const QString &Root, const QString &Project)
{
    RunOutcome outcome;
    const QString output = Root + QStringLiteral("/sample-output");
    const tamzo::programtest::Finished done =
        tamzo::programtest::runProgram(Root, {Project, QStringLiteral("/LOG:") + output});
    outcome.exitCode = done.exitCode;
    outcome.output = done.output;
    QFile script(output + QStringLiteral("/update-live.sql"));
    if (script.open(QIODevice::ReadOnly)) {
        QStringList lines = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("-- Generated ")); });
        outcome.script = lines.join(QLatin1Char('\n'));
    }
    for (const QString &log : tamzo::programtest::logFiles(output)) {
        const QString text = QString::fromUtf8(tamzo::programtest::fileBytes(log));
        static const QRegularExpression counting(
            QStringLiteral("^(\\d+ structure differences found|No differences found|Report .* complete|"
                           "Report Defined.*)\\r?$"),
            QRegularExpression::MultilineOption);
        for (auto it = counting.globalMatch(text); it.hasNext();)
            outcome.counts << it.next().captured(1);
        outcome.output += text.toUtf8();
    }
    return outcome;
}

class ProjectFilesTest : public MainWindowTest
{
protected:
    // New's "Load New Project from File..." answered with File as a user
    // answers its file dialog: the path typed into its file name box and
    // Enter pressed.
    void loadFromFile(const QString &File)
    {
        QString asked;
        whileModal([&] { menuItem(form->ui->bNewProject->menu(), "LoadNewProjectfromFile1")->trigger(); },
                   [&](QDialog &Dialog) {
                       asked = Dialog.windowTitle();
                       if (auto *name = Dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                           name->setText(File);
                           tamzo::testing::KeyClick(name, Qt::Key_Return);
                       }
                   });
        EXPECT_EQ(asked, QStringLiteral("Locate SQL Tamzo Project File"));
    }

    // Open, which opens an options dialog, and the dialog closed with its
    // OK button after Edit (when given) has done what the user does in it:
    // the dialog's title.
    static QString okOptions(const std::function<void()> &Open, const std::function<void(QDialog *)> &Edit = {})
    {
        QString asked;
        whileModal(Open, [&](QDialog &Dialog) {
            asked = Dialog.windowTitle();
            if (Edit)
                Edit(&Dialog);
            for (QAbstractButton *button : Dialog.findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
                    button->click();
                    return;
                }
        });
        return asked;
    }

    TMainProjectManagerForm *manager() const { return form->ProjectManager(); }

    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < manager()->Rows().Count(); ++r)
            out << manager()->Rows().Record(r)->ProjectName();
        return out;
    }

    // The row named Name focused as a click on it focuses it.
    void focusRow(const QString &Name)
    {
        const int row = int(names().indexOf(Name));
        ASSERT_GE(row, 0) << Name.toStdString();
        manager()->VEd->setCurrentIndex(manager()->IndexOfRow(row, projects::pcName));
        tamzo::testing::ProcessEvents();
    }

    // New's button: a new project with its editor open, both sides pointed
    // at the bundled sample's snapshots.
    projects::TTamzoProject *newProjectOnSnapshots()
    {
        form->ui->bNewProject->click();
        tamzo::testing::ProcessEvents();
        pointSidesAtSnapshots();
        return manager()->CurrentProject();
    }

    // The open editor's sides pointed at the bundled sample's snapshots as
    // a user types them in.
    void pointSidesAtSnapshots()
    {
        Ui::MaxiForm &editor = manager()->MaxiForm()->Controls();
        const struct
        {
            QTabWidget *pages;
            QWidget *snapshot;
            const char *file;
        } sides[] = {{editor.advPCSource, editor.glbcSnapshot1, "wholesale-v1.xml"},
                     {editor.advPCTarget, editor.glbcSnapshot2, "wholesale-v2.xml"}};
        for (const auto &side : sides) {
            side.pages->setCurrentIndex(1);
            side.snapshot->setFocus();
            tamzo::testing::KeyClicks(side.snapshot, tamzo::testing::SamplePath(QLatin1String(side.file)));
            tamzo::testing::KeyClick(side.snapshot, Qt::Key_Return);
            tamzo::testing::ProcessEvents();
        }
    }

    // The open editor's name label clicked, Name typed over the name and
    // Enter pressed.
    void nameInEditor(const QString &Name)
    {
        Ui::MaxiForm &editor = manager()->MaxiForm()->Controls();
        QTest::mouseClick(editor.lDetail, Qt::LeftButton);
        EXPECT_TRUE(editor.eProjectName->isVisible());
        editor.eProjectName->selectAll();
        tamzo::testing::KeyClicks(editor.eProjectName, Name);
        tamzo::testing::KeyClick(editor.eProjectName, Qt::Key_Return);
        tamzo::testing::ProcessEvents();
    }

    // The editor's balloon, when it shows: its title.
    QString editorBalloon() const
    {
        TBalloonHintN *balloon = manager()->MaxiForm()->BH();
        return balloon->HintWindow() && balloon->HintWindow()->isVisible() ? balloon->Data().RHeader : QString();
    }

    // Every message a user sees over the window (a balloon or a tool tip):
    // its title and text as plain text, and where it is on the screen.
    struct Shown
    {
        QString text;
        QRect place;
    };
    QList<Shown> shownMessages() const
    {
        QList<Shown> shown;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *balloon = qobject_cast<TJvBalloonWindowEx *>(w); balloon && balloon->Ctrl()) {
                shown.append({balloon->Ctrl()->Data().RHeader + QLatin1Char('\n') + balloon->Ctrl()->Data().RHint,
                              w->frameGeometry()});
            } else if (w->inherits("QTipLabel")) {
                QTextDocument tip;
                tip.setHtml(QToolTip::text());
                shown.append({tip.toPlainText(), w->frameGeometry()});
            }
        }
        return shown;
    }
};

// Loading a project file that is already in the list is refused with a
// message the user sees, next to the New button, once the file dialog is
// gone; the list stays as it was.
TEST_F(ProjectFilesTest, LoadingAListedProjectFileSaysItIsListed)
{
    startUp();
    // Away from the screen's corner, as a window usually is.
    form->move(160, 120);
    tamzo::testing::ProcessEvents();
    const QString project = copySampleInto(home.filePath(QStringLiteral("a")));
    loadFromFile(project);
    manager()->CloseProjectEditor();
    const QStringList listed = names();
    ASSERT_TRUE(listed.contains(QStringLiteral("sample"))) << listed.join(',').toStdString();

    // The same file again, and a file of the same name in another folder.
    const QString elsewhere = copySampleInto(home.filePath(QStringLiteral("b")));
    for (const QString &file : {project, elsewhere}) {
        SCOPED_TRACE(file.toStdString());
        form->CancelPopUp();
        loadFromFile(file);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(names(), listed);
        const QList<Shown> shown = shownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().text.simplified(),
                  QStringLiteral("Project File Name exists Your new project already exists in the project list and "
                                 "each project can only be loaded once. Use the duplicate function to copy the "
                                 "project."));
        // Next to the button the command came from.
        const QRect button(form->ui->bNewProject->mapToGlobal(QPoint(0, 0)), form->ui->bNewProject->size());
        EXPECT_TRUE(shown.first().place.adjusted(-24, -24, 24, 24).intersects(button))
            << shown.first().place.x() << "," << shown.first().place.y() << " " << button.x() << "," << button.y();
    }
    tamzo::testing::SaveScreenshot(form.get(), {form->PopUp()->HintWindow()},
                                   QStringLiteral("mainwindow-project-already-listed"));
    form->CancelPopUp();
}

// Duplicate passes over every name whose project file is already in the
// folder the copy is written to (here a project deleted from the list left
// its file), as over a listed name; those files stay as they were.
TEST_F(ProjectFilesTest, DuplicateNeverTakesAFileItDidNotMake)
{
    startUp();
    const QString project = copySampleInto(home.filePath(QStringLiteral("a")));
    const QString folder = QFileInfo(project).absolutePath() + QLatin1Char('/');
    loadFromFile(project);
    manager()->CloseProjectEditor();
    const QByteArray kept = "<Project><Comment>kept by the user</Comment></Project>";
    for (const char *name : {"sample - Copy.stp", "sample - Copy(2).stp"}) {
        ASSERT_NO_FATAL_FAILURE(writeFile(folder + QLatin1String(name), kept));
    }

    for (const char *expected : {"sample - Copy(3)", "sample - Copy(4)"}) {
        SCOPED_TRACE(expected);
        focusRow(QStringLiteral("sample"));
        form->ui->bDuplicateProject->click();
        tamzo::testing::ProcessEvents();
        // The copy's first save: its editor closed.
        manager()->CloseProjectEditor();
        EXPECT_TRUE(names().contains(QLatin1String(expected))) << names().join(',').toStdString();
        EXPECT_TRUE(xmlValues(folder + QLatin1String(expected) + QStringLiteral(".stp"))
                        .contains(QStringLiteral("Project/Connections/LItem/Offline=wholesale-v2.xml")));
    }
    for (const char *name : {"sample - Copy.stp", "sample - Copy(2).stp"})
        EXPECT_EQ(QString::fromUtf8(tamzo::programtest::fileBytes(folder + QLatin1String(name))),
                  QString::fromUtf8(kept))
            << name;
    EXPECT_EQ(reports.sent.size(), 0);
}

// A copy is written beside its source and stays there at its next save:
// the names its project gives relative to its folder (snapshots, scripts,
// reports) lead to the same files, and the built program runs it as it
// runs the source. At the next start it is a named project.
TEST_F(ProjectFilesTest, ACopyRunsWhereItIsSavedAndReadsBackNamed)
{
    startUp();
    const QString root = home.filePath(QStringLiteral("a"));
    const QString project = copySampleInto(root);
    const QString baselineRoot = home.filePath(QStringLiteral("original"));
    const QString baseline = copySampleInto(baselineRoot);
    // Duplicated as soon as it is loaded (its editor still open).
    loadFromFile(project);
    form->ui->bDuplicateProject->click();
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(names().contains(QStringLiteral("sample - Copy"))) << names().join(',').toStdString();
    // Its next save: the editor closed.
    manager()->CloseProjectEditor();
    const projects::TTamzoProject *record =
        manager()->Rows().Record(int(names().indexOf(QStringLiteral("sample - Copy"))));
    ASSERT_NE(record, nullptr);
    // The file the list names for the copy, and the only one the copy has.
    const QString copy = record->ProjectPath() + record->ProjectFileName();
    EXPECT_EQ(copy, root + QStringLiteral("/samples/sample - Copy.stp"));
    EXPECT_FALSE(QFileInfo::exists(manager()->FGeneralProjectPath + QStringLiteral("sample - Copy.stp")));

    const RunOutcome source = runUnattended(baselineRoot, baseline);
    ASSERT_EQ(source.exitCode, 0) << source.output.toStdString();
    const RunOutcome copied = runUnattended(root, copy);
    EXPECT_EQ(copied.exitCode, 0) << copied.output.toStdString();
    EXPECT_FALSE(source.script.isEmpty());
    EXPECT_EQ(copied.script, source.script);
    EXPECT_EQ(copied.counts, source.counts);

    // The next start lists it by its name, and a new project after it is
    // the first untitled one: the copy holds no untitled number.
    reopenWindow();
    startUp();
    EXPECT_TRUE(names().contains(QStringLiteral("sample - Copy"))) << names().join(',').toStdString();
    EXPECT_FALSE(names().contains(QStringLiteral("Untitled 1")));
    form->ui->bNewProject->click();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(names().contains(QStringLiteral("Untitled 1"))) << names().join(',').toStdString();
    EXPECT_EQ(reports.sent.size(), 0);
}

// The sample saved through the window without a change (its editor's
// Project Options closed with OK, then the editor closed) keeps every value
// its file held; the elements added are defaults that the reader gives a
// missing one. The built program runs it as it runs the original.
TEST_F(ProjectFilesTest, ASampleSavedUnchangedKeepsItsValuesAndRunsAsBefore)
{
    startUp();
    const QString originalRoot = home.filePath(QStringLiteral("original"));
    const QString original = copySampleInto(originalRoot);
    const QString savedRoot = home.filePath(QStringLiteral("saved"));
    const QString saved = copySampleInto(savedRoot);
    const ino_t before = fileIdentity(saved);
    loadFromFile(saved);
    ASSERT_GE(manager()->ExpandedRow(), 0);
    EXPECT_EQ(okOptions([&] { manager()->MaxiForm()->Controls().bOptions->click(); }),
              QStringLiteral("Current Project Options"));
    manager()->CloseProjectEditor();
    ASSERT_NE(fileIdentity(saved), before) << "the project was not saved";

    const QStringList held = xmlValues(original), written = xmlValues(saved);
    QStringList lost, added;
    for (const QString &value : held)
        if (!written.contains(value))
            lost << value;
    for (const QString &value : written)
        if (!held.contains(value))
            added << value;
    EXPECT_TRUE(lost.isEmpty()) << lost.join('\n').toStdString();
    for (const QString &value : added)
        EXPECT_TRUE(value.contains(QLatin1String("/TypeFilters/")) && value.endsWith(QLatin1String("=false")))
            << value.toStdString();

    const RunOutcome first = runUnattended(originalRoot, original);
    const RunOutcome second = runUnattended(savedRoot, saved);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_FALSE(first.script.isEmpty());
    EXPECT_EQ(second.script, first.script);
    EXPECT_FALSE(first.counts.isEmpty());
    EXPECT_EQ(second.counts, first.counts);
    EXPECT_EQ(reports.sent.size(), 0);
}

// A project's save writes the file its name gives: a new project's into
// the project list folder, a saved project's beside its file. A file
// already there that the project did not make (here left by projects
// removed from the list) is never replaced: a name whose file is there is
// refused in the editor, as a rename onto another project's file is, and
// the next untitled name passes over it; a file put there after the name
// was given stops the save with a message, the project kept unsaved and
// nothing written.
TEST_F(ProjectFilesTest, ASaveNeverTakesAFileTheProjectDidNotMake)
{
    startUp();
    const QString list = manager()->FGeneralProjectPath;
    ASSERT_FALSE(list.isEmpty());
    const QByteArray kept = "<Project><Comment>kept by the user</Comment></Project>";
    writeFile(list + QStringLiteral("sample.stp"), kept);
    writeFile(list + QStringLiteral("Untitled 2.stp"), kept);
    // A saved project of its own name (the list's rows stay apart).
    const QString savedFolder = copySampleFolderInto(home.filePath(QStringLiteral("a")));
    const QString saved = savedFolder + QStringLiteral("orders.stp");
    ASSERT_TRUE(QFile::rename(savedFolder + QStringLiteral("sample.stp"), saved));

    struct Row
    {
        const char *name;
        bool savedProject;   // the sample loaded from its file; else a new project
        const char *typed;   // the name given in the editor
        bool fileFirst;      // the file is there when the name is given; else put there after
        const char *before;  // the project's name before it is renamed
    };
    const Row rows[] = {
        {"a new project named onto a left file", false, "sample", true, "Untitled 3"},
        {"a new project, a file put there after its name", false, "fresh", false, "Untitled 4"},
        {"a saved project, a file put there after its new name", true, "other", false, "orders"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        quiet().clear();
        projects::TTamzoProject *project = nullptr;
        if (r.savedProject) {
            loadFromFile(saved);
            project = manager()->CurrentProject();
        } else {
            project = newProjectOnSnapshots();
        }
        ASSERT_NE(project, nullptr);
        ASSERT_GE(manager()->ExpandedRow(), 0);
        EXPECT_EQ(project->ProjectName(), QLatin1String(r.before));
        const QString folder = r.savedProject ? savedFolder : list;
        const QString taken = folder + QLatin1String(r.typed) + QStringLiteral(".stp");
        const QString own = folder + QLatin1String(r.before) + QStringLiteral(".stp");
        const QByteArray ownBefore = tamzo::programtest::fileBytes(own);
        EXPECT_EQ(QFileInfo::exists(own), r.savedProject);
        if (r.fileFirst)
            writeFile(taken, kept);

        nameInEditor(QLatin1String(r.typed));
        if (r.fileFirst) {
            EXPECT_EQ(project->ProjectName(), QLatin1String(r.before));
            EXPECT_EQ(editorBalloon(), QStringLiteral("Project file name already exists"));
            tamzo::testing::SaveScreenshot(form.get(), {manager()->MaxiForm()->BH()->HintWindow()},
                                           QStringLiteral("mainwindow-project-name-file-exists"));
        } else {
            EXPECT_EQ(project->ProjectName(), QLatin1String(r.typed));
            EXPECT_EQ(editorBalloon(), QString());
            writeFile(taken, kept);
        }
        // The save: the editor closed.
        manager()->CloseProjectEditor();
        tamzo::testing::ProcessEvents();

        EXPECT_EQ(tamzo::programtest::fileBytes(taken), kept);
        const QByteArray listed = tamzo::programtest::fileBytes(list + QStringLiteral("Projectlist.xml"));
        if (r.fileFirst) {
            // Saved under the name it kept.
            EXPECT_EQ(quiet().texts(), QStringList());
            const QStringList values = xmlValues(own);
            for (const char *snapshot : {"wholesale-v1.xml", "wholesale-v2.xml"}) {
                const QString offline = QStringLiteral("/Offline=") + tamzo::testing::SamplePath(QLatin1String(snapshot));
                EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                                        [&](const QString &value) { return value.endsWith(offline); }))
                    << snapshot << "\n" << values.join('\n').toStdString();
            }
            EXPECT_FALSE(project->Changed);
        } else {
            EXPECT_EQ(quiet().records().size(), 1) << quiet().texts().join('\n').toStdString();
            const DialogRequest said = quiet().records().value(0).Request;
            EXPECT_EQ(said.Instruction, QStringLiteral("Cannot Save the Project"));
            EXPECT_EQ(said.Content.simplified(),
                      QStringLiteral("The file ") + taken + QStringLiteral(" already exists and was not made by the "
                                                                           "project ") +
                          QLatin1String(r.typed) +
                          QStringLiteral(", so it is not replaced. Give the project another name and save it again."));
            EXPECT_TRUE(project->Changed);
            EXPECT_EQ(tamzo::programtest::fileBytes(own), ownBefore);
            EXPECT_EQ(QFileInfo::exists(own), r.savedProject);
            EXPECT_FALSE(listed.contains("<Projectname>" + QByteArray(r.typed) + "</Projectname>"));
        }
    }
    EXPECT_EQ(tamzo::programtest::fileBytes(list + QStringLiteral("sample.stp")), kept);
    EXPECT_EQ(tamzo::programtest::fileBytes(list + QStringLiteral("Untitled 2.stp")), kept);
    EXPECT_EQ(reports.sent.size(), 0);
}

// A listed project whose entry names no compare type reads as new, and its
// save writes into the project list folder under its name: the file there
// is its own (the one its entry names), which it saves as before.
TEST_F(ProjectFilesTest, AListedProjectReadAsNewSavesItsOwnFile)
{
    const QString list = core.GlobalOptions->GetMyDocumentsFolder() + QStringLiteral("/SQL Tamzo/");
    ASSERT_TRUE(QDir().mkpath(list));
    const QString own = list + QStringLiteral("sales.stp");
    ASSERT_TRUE(QFile::copy(tamzo::testing::SamplePath(QStringLiteral("sample.stp")), own));
    QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::WriteOwner);
    const QByteArray v1 = QFile::encodeName(tamzo::testing::SamplePath(QStringLiteral("wholesale-v1.xml")));
    const QByteArray v2 = QFile::encodeName(tamzo::testing::SamplePath(QStringLiteral("wholesale-v2.xml")));
    writeFile(list + QStringLiteral("Projectlist.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projectlist><Projects><Project>"
              "<Projectname>sales</Projectname><Server1>SAMPLE</Server1><Server2>SAMPLE</Server2>"
              "<Offline1>True</Offline1><Offline2>True</Offline2><Database1>" +
                  v2 + "</Database1><Database2>" + v1 +
                  "</Database2><ProjectFilename>sales.stp</ProjectFilename><ProjectPath>" + QFile::encodeName(list) +
                  "</ProjectPath></Project></Projects></Projectlist>\n");
    const ino_t before = fileIdentity(own);
    startUp();
    ASSERT_EQ(manager()->FGeneralProjectPath, list);
    ASSERT_EQ(names(), QStringList{QStringLiteral("sales")});
    ASSERT_TRUE(manager()->Rows().Record(0)->NewProject);
    quiet().clear();
    // Its editor (open: the only project) holds the list's details without
    // its sides; given them again and closed.
    ASSERT_GE(manager()->ExpandedRow(), 0);
    pointSidesAtSnapshots();
    manager()->CloseProjectEditor();
    EXPECT_EQ(quiet().texts(), QStringList());
    EXPECT_NE(fileIdentity(own), before) << "the project was not saved";
    const QStringList values = xmlValues(own);
    for (const QByteArray &snapshot : {v1, v2})
        EXPECT_TRUE(std::any_of(values.begin(), values.end(), [&](const QString &value) {
            return value.endsWith(QStringLiteral("/Offline=") + QString::fromUtf8(snapshot));
        })) << snapshot.constData() << "\n" << values.join('\n').toStdString();
    EXPECT_EQ(reports.sent.size(), 0);
}

// A name forced onto another project's file in the editor (its balloon
// warns that the file may be overwritten) lets the save replace that file
// and no other: kept, the project is written there; given up for a third
// name, that file is left alone. Either way the save removes only the file
// the project had.
TEST_F(ProjectFilesTest, AForcedNameTakesOnlyTheFileTheUserLetItTake)
{
    startUp();
    const QByteArray kept = "<Project><Comment>kept by the user</Comment></Project>";
    struct Row
    {
        const char *name;
        const char *folder, *file; // where the project's file is
        const char *forced;        // the name of another file there, forced
        const char *then;          // the name given after the forced one, if any
    };
    const Row rows[] = {{"the forced name kept", "a", "first.stp", "taken", nullptr},
                        {"the forced name given up", "b", "second.stp", "other", "renamed"}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        quiet().clear();
        const QString folder = copySampleFolderInto(home.filePath(QLatin1String(r.folder)));
        const QString project = folder + QLatin1String(r.file);
        ASSERT_TRUE(QFile::rename(folder + QStringLiteral("sample.stp"), project));
        const QString forced = QLatin1String(r.forced);
        const QString taken = folder + forced + QStringLiteral(".stp");
        writeFile(taken, kept);
        loadFromFile(project);
        projects::TTamzoProject *record = manager()->CurrentProject();
        ASSERT_NE(record, nullptr);

        nameInEditor(forced);
        ASSERT_EQ(editorBalloon(), QStringLiteral("Project file name already exists"));
        QTest::mouseClick(manager()->MaxiForm()->BH()->HintWindow(), Qt::LeftButton);
        tamzo::testing::ProcessEvents();
        ASSERT_EQ(record->ProjectName(), forced);
        if (r.then)
            nameInEditor(QLatin1String(r.then));
        manager()->CloseProjectEditor();
        tamzo::testing::ProcessEvents();

        const QString written = folder + QLatin1String(r.then ? r.then : r.forced) + QStringLiteral(".stp");
        EXPECT_TRUE(xmlValues(written).contains(QStringLiteral("Project/Connections/LItem/Offline=wholesale-v2.xml")))
            << xmlValues(written).join('\n').toStdString();
        if (r.then) {
            EXPECT_EQ(tamzo::programtest::fileBytes(taken), kept);
        }
        EXPECT_FALSE(QFileInfo::exists(project));
        EXPECT_EQ(quiet().texts(), QStringList());
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

// A view filter of the results toggled off is saved into the compared
// project; toggled on again, the project keeps what its file held: the
// sample, which holds no display filters and so follows the global ones,
// still holds none, and a project written when there were fewer object
// kinds keeps its shorter string.
TEST_F(ProjectFilesTest, AViewFilterToggledBackKeepsWhatTheProjectHeld)
{
    startUp();
    struct Row
    {
        const char *name;
        const char *folder, *file;
        QString held; // the project file's DisplayFilters
    };
    const Row rows[] = {{"none held", "a", "none.stp", QString()},
                        {"fewer kinds", "b", "fewer.stp", QString(34, QLatin1Char('1'))}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QString folder = copySampleFolderInto(home.filePath(QLatin1String(r.folder)));
        const QString project = folder + QLatin1String(r.file);
        QByteArray text = tamzo::programtest::fileBytes(folder + QStringLiteral("sample.stp"));
        ASSERT_TRUE(text.contains("<DisplayFilters />"));
        if (!r.held.isEmpty())
            text.replace("<DisplayFilters />", "<DisplayFilters>" + r.held.toUtf8() + "</DisplayFilters>");
        writeFile(project, text);
        const QString stored = QStringLiteral("Project/Options/DisplayFilters=");
        ASSERT_TRUE(xmlValues(project).contains(stored + r.held));

        form->ui->pager->setCurrentIndex(0);
        loadFromFile(project);
        manager()->CloseProjectEditor();
        focusRow(projects::TTamzoProject::RemoveSTP(QLatin1String(r.file)));
        form->ui->bCompare->click();
        tamzo::testing::ProcessEvents();
        ASSERT_NE(core.Project, nullptr);
        ASSERT_EQ(core.Project->ProjectName(), projects::TTamzoProject::RemoveSTP(QLatin1String(r.file)));

        // Identical objects hidden: the project holds that.
        form->ui->bIdentical->click();
        tamzo::testing::ProcessEvents();
        const QString hiding = FilterString(core.Options->ViewFilters().get(), DisplayFilterPositions());
        EXPECT_EQ(hiding[30], QLatin1Char('0'));
        EXPECT_TRUE(xmlValues(project).contains(stored + hiding)) << xmlValues(project).join('\n').toStdString();
        // Shown again: what the file held.
        form->ui->bIdentical->click();
        tamzo::testing::ProcessEvents();
        EXPECT_TRUE(xmlValues(project).contains(stored + r.held)) << xmlValues(project).join('\n').toStdString();
    }
    core.Project = nullptr;
    EXPECT_EQ(reports.sent.size(), 0);
}

// Writing a copy leaves its source naming its own file: the options of the
// compared project, changed on the Structure page after a Duplicate, go
// into its own file, and the copy's file stays as it was written.
TEST_F(ProjectFilesTest, AfterDuplicateTheComparedProjectsOptionsGoIntoItsOwnFile)
{
    startUp();
    const QString project = copySampleInto(home.filePath(QStringLiteral("a")));
    loadFromFile(project);
    manager()->CloseProjectEditor();
    focusRow(QStringLiteral("sample"));
    form->ui->bCompare->click();
    tamzo::testing::ProcessEvents();
    ASSERT_NE(core.Project, nullptr);
    ASSERT_EQ(core.Project->ProjectName(), QStringLiteral("sample"));

    form->ui->pager->setCurrentIndex(0);
    focusRow(QStringLiteral("sample"));
    form->ui->bDuplicateProject->click();
    tamzo::testing::ProcessEvents();
    manager()->CloseProjectEditor();
    const QString copy = QFileInfo(project).absolutePath() + QStringLiteral("/sample - Copy.stp");
    const QByteArray written = tamzo::programtest::fileBytes(copy);
    ASSERT_FALSE(written.isEmpty());
    ASSERT_TRUE(xmlValues(project).contains(QStringLiteral("Project/Options/CompareTables=true")));

    EXPECT_EQ(okOptions([&] { form->ui->bProjOption->click(); },
                        [](QDialog *dialog) {
                            auto *tables = dialog->findChild<QCheckBox *>(QStringLiteral("cbCompareTables"));
                            ASSERT_NE(tables, nullptr);
                            tables->click();
                        }),
              QStringLiteral("Current Project Options"));
    EXPECT_TRUE(xmlValues(project).contains(QStringLiteral("Project/Options/CompareTables=false")));
    EXPECT_EQ(QString::fromUtf8(tamzo::programtest::fileBytes(copy)), QString::fromUtf8(written));
    core.Project = nullptr;
}

} // namespace
