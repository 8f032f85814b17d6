// The project manager window driven offscreen: the keys of the list (Enter
// runs, Delete asks, Ctrl+Insert copies, Space ticks, F2 renames), a double
// click on a project that cannot run, and the pictures of the list when
// TAMZO_SCREENSHOT_DIR is set (the bundled sample project beside a lost,
// an erroneous and the active project; the sample's editor open under its
// row; a search with no match).

#include "projectmanagerform.h"

#include "connectpop.h"
#include "databasenameform.h"
#include "loaddouble.h"
#include "maxiform.h"
#include "restorebackupform.h"
#include "ui_maxiform.h"

#include "uikit/comboeditlinks.h"
#include "uikit/componentsizestorage.h"
#include "uikit/dropdownedit.h"
#include "uikit/qorvedit.h"

#include "dialogservice.h"
#include "passwords.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testdoubles::LoadDouble;
using tamzo::projects::testdoubles::LoadScript;
using tamzo::testing::RecordingEvents;

namespace {

class ProjectManagerFormTest : public tamzo::testing::WidgetTest
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::WidgetTest::SetUpTestSuite();
        tamzo::testing::registerOptionsClassesOnce();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(dir.filePath(QStringLiteral("password.key"))));
        DialogService::instance().quiet().clear();
        form = std::make_unique<TMainProjectManagerForm>();
        form->FEvents = com::ComPtr<IEvents>(events->asEvents());
        form->FGeneralProjectPath = dir.path();
        form->CreateLoader = [this](int cls) { return com::makeObject<LoadDouble, ILoad>(cls, script); };
        form->OnRun = [this](TProjectManager *, TTamzoProject *p) { runs << p->ProjectName(); };
        form->OnPopup = [this](TProjectManager *, int, const QString &title, const QString &text, int,
                               const QPoint &) {
            popups << title;
            popupTexts << text;
        };
        form->InitProjects();
        form->FillwithProjects();
        form->CloseProjectEditor();
        form->resize(900, 460);
    }
    void TearDown() override
    {
        form.reset();
        DialogService::instance().quiet().clear();
        qunsetenv("TAMZO_PASSWORD_KEY_FILE");
        tamzo::testing::WidgetTest::TearDown();
    }

    // A new project with two live sides (no database: no side).
    TTamzoProject *add(const QString &name, bool withDatabases = true)
    {
        form->AddProject(false, false);
        form->CloseProjectEditor();
        TTamzoProject *p = form->WorkProject;
        p->SetProjectName(name);
        p->Server1 = p->Server2 = "SRV";
        p->Database1 = withDatabases ? QStringLiteral("Sales") : EMPTYSTR;
        p->Database2 = withDatabases ? QStringLiteral("Sales2") : EMPTYSTR;
        p->ServerType1 = p->ServerType2 = stSQLServer2005;
        form->Model->RowChanged(-1);
        return p;
    }
    void focus(TTamzoProject *p)
    {
        form->VEd->setCurrentIndex(form->IndexOfRow(form->Rows().RowOf(p), pcName));
        form->VEd->setFocus();
        tamzo::testing::ProcessEvents();
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < form->Rows().Count(); ++r)
            out << form->Rows().Record(r)->ProjectName();
        return out;
    }

    QTemporaryDir dir;
    tamzo::testing::ScopedRegistryFile registry;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    std::shared_ptr<LoadScript> script = std::make_shared<LoadScript>();
    std::unique_ptr<TMainProjectManagerForm> form;
    QStringList runs, popups, popupTexts;
};

TEST_F(ProjectManagerFormTest, EnterRunsTheFocusedProject)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return);
    EXPECT_EQ(runs, QStringList{"Sales"});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Sales.stp")));
}

// A project names its snapshots relative to its own file: the bundled
// sample, loaded from the manager while the program was started in another
// folder, finds them, checks and runs, and a save keeps the names as the
// file held them.
TEST_F(ProjectManagerFormTest, TheSampleLoadedFromAnotherFolderFindsItsSnapshots)
{
    // A copy of the sample's folder: saving the project never touches the tree.
    const QString samples = dir.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(QDir().mkpath(samples));
    for (const char *name : {"sample.stp", "wholesale-v1.xml", "wholesale-v2.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMZO_SOURCE_DIR "/samples/") + QLatin1String(name),
                                samples + QLatin1Char('/') + QLatin1String(name)));
    const QString copy = samples + QStringLiteral("/sample.stp");
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(elsewhere);
    struct Back
    {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{previous};

    form->ChooseProjectFile = [copy](const QString &) { return copy; };
    ASSERT_TRUE(form->FindProject(false));
    form->CloseProjectEditor();
    TTamzoProject *sample = form->WorkProject;
    ASSERT_NE(sample, nullptr);
    QStringList shown;
    for (const auto &r : DialogService::instance().quiet().records())
        shown << r.Request.Title + QLatin1Char('|') + r.Request.Content;
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    // Each side stands for its snapshot, named as the project file names it.
    EXPECT_TRUE(sample->OffLine1 && sample->OffLine2);
    EXPECT_EQ(sample->SnapShot1, "wholesale-v2.xml");
    EXPECT_EQ(sample->SnapShot2, "wholesale-v1.xml");
    EXPECT_TRUE(form->Editor().State.Source.SnapDatabaseLabel.contains("WholesaleDev"))
        << form->Editor().State.Source.SnapDatabaseLabel.toStdString();
    EXPECT_EQ(form->Editor().IsDatabaseAvail(sample, 2), "OK");

    // Enter checks both sides and runs the project; the save before the run
    // keeps the relative names.
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(sample);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return);
    EXPECT_EQ(runs, QStringList{sample->ProjectName()}) << popups.join('\n').toStdString();
    EXPECT_TRUE(popups.isEmpty()) << popups.join('\n').toStdString();
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("<Offline>wholesale-v2.xml</Offline>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<Offline>wholesale-v1.xml</Offline>")) << text.toStdString();

    // A name that leads nowhere from the project's folder is said with the
    // full path looked at.
    sample->SnapShot2 = QStringLiteral("old/wholesale-v1.xml");
    EXPECT_EQ(form->Editor().IsDatabaseAvail(sample, 2),
              QStringLiteral("Offline file \"%1\" not found").arg(samples + QStringLiteral("/old/wholesale-v1.xml")));
}

// A project whose stored password cannot be read because the key file is
// damaged: opening it in the manager warns that the saved password could
// not be read, naming the key file and what is wrong with it.
TEST_F(ProjectManagerFormTest, OpeningAProjectWithADamagedKeyFileNamesTheKeyFile)
{
    const QString stored = EncodePassword(QStringLiteral("Secret-42"));
    const QString samples = dir.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(QDir().mkpath(samples));
    for (const char *name : {"wholesale-v1.xml", "wholesale-v2.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAMZO_SOURCE_DIR "/samples/") + QLatin1String(name),
                                samples + QLatin1Char('/') + QLatin1String(name)));
    QFile original(QStringLiteral(TAMZO_SOURCE_DIR "/samples/sample.stp"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray text = original.readAll();
    // Side B is the live database, with a user and a stored password.
    text.replace("<Offline>wholesale-v1.xml</Offline>", "<Offline />")
        .replace("<Password />", "<Password>" + stored.toUtf8() + "</Password>")
        .replace("<User />", "<User>tamzo</User>");
    const QString copy = samples + QStringLiteral("/sample.stp");
    QFile project(copy);
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(text);
    project.close();
    // The key file the password was stored with, damaged since.
    const QString keyFile = dir.filePath(QStringLiteral("password.key"));
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("# SQL Tamzo password key\nOuterKey=\n");
    key.close();

    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    form->ChooseProjectFile = [copy](const QString &) { return copy; };
    ASSERT_TRUE(form->FindProject(false));
    ASSERT_EQ(popups, QStringList{"Problem Loading Project Data"});
    EXPECT_EQ(popupTexts.first(),
              QStringLiteral("The saved password of the target could not be read on this machine. The password key "
                             "file \"%1\" does not hold an outer key and a working key.")
                  .arg(keyFile));
    form->CloseProjectEditor();
}

TEST_F(ProjectManagerFormTest, DeleteAsksAndCancelKeepsTheRow)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Delete); // the quiet answer: Cancel
    EXPECT_EQ(names(), (QStringList{"Sales", "Untitled 1"}));
    ASSERT_EQ(DialogService::instance().quiet().records().size(), 1);
    EXPECT_EQ(DialogService::instance().quiet().records()[0].Request.Instruction, "Delete the Selected Project");

    DialogService::instance().quiet().queueAnswer(IdOK);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Delete);
    EXPECT_EQ(names(), QStringList{"Untitled 1"});
    EXPECT_EQ(form->Model->rowCount(), 1);
}

TEST_F(ProjectManagerFormTest, CtrlInsertDuplicatesAndSpaceTicks)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(names().contains("Sales - Copy"));
    EXPECT_EQ(form->Rows().Count(), 3);

    form->CloseProjectEditor(); // the copy's editor took the keys
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Space);
    EXPECT_TRUE(p->Selected);
    EXPECT_EQ(form->Model->data(form->IndexOfRow(form->Rows().RowOf(p), pcTick), Qt::DisplayRole), QVariant());
    EXPECT_EQ(CellText(*p, pcTick), "1");
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Space);
    EXPECT_FALSE(p->Selected);
}

TEST_F(ProjectManagerFormTest, InsertHomeEndAndCtrlEnter)
{
    add("Beta");
    TTamzoProject *alpha = add("Alpha");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    TTamzoProject *beta = form->Rows().Record(1);
    focus(beta);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Insert); // a new project before the focused one
    EXPECT_EQ(names(), (QStringList{"Alpha", "Untitled 2", "Beta", "Untitled 1"}));
    form->CloseProjectEditor();
    focus(alpha);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_End);
    EXPECT_EQ(form->Rows().Focused(), 3);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Home);
    EXPECT_EQ(form->Rows().Focused(), 0);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form->ExpandedRow(), 0);
    EXPECT_TRUE(form->MaxiForm()->isVisible());
    EXPECT_TRUE(runs.isEmpty());
}

// The grid's column widths, in position order.
ColumnWidths gridWidths(const TMainProjectManagerForm &form)
{
    ColumnWidths widths{};
    for (int c = 0; c < ProjectColumnCount; ++c)
        widths[std::size_t(c)] = form.VEd->columnWidth(c);
    return widths;
}

int sum(const ColumnWidths &widths)
{
    int total = 0;
    for (int w : widths)
        total += w;
    return total;
}

// Column's right divider dragged by Dx pixels in the header.
void dragDivider(TMainProjectManagerForm &form, int column, int dx)
{
    QHeaderView *header = form.VEd->header();
    const int divider = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const int y = header->height() / 2;
    tamzo::testing::MouseDrag(header->viewport(), QPoint(divider, y), QPoint(divider + dx, y));
    tamzo::testing::ProcessEvents();
}

// The room a cell's text needs: the text and the item view's margins.
int textRoom(const QWidget *view, const QString &text)
{
    return view->fontMetrics().horizontalAdvance(text) + 6;
}

// A divider dragged: the column trades with those right of it, the grid
// stays filled, the date stays whole, the widths are stored at clean-up,
// and they come back, in their proportions, at a new start and at every
// width the window is given.
TEST_F(ProjectManagerFormTest, DraggedColumnWidthsFillTheGridAndComeBackInProportion)
{
    TTamzoProject *p = add("Sales");
    p->LastCompared = QDateTime(QDate(2024, 12, 28), QTime(22, 58, 58));
    form->resize(1000, 460);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    form->SetStartUpColSizes(false);
    tamzo::testing::ProcessEvents();
    const int room = form->VEd->viewport()->width();
    const ColumnWidths start = gridWidths(*form);
    EXPECT_EQ(sum(start), room);
    const QString date = CellText(*p, pcLastCompared);
    EXPECT_GE(start[pcLastCompared], textRoom(form->VEd, date)) << date.toStdString();

    // Project Name 90 pixels wider: Source, Target and Last Compared each
    // give some, the date stays whole.
    dragDivider(*form, pcName, 90);
    const ColumnWidths dragged = gridWidths(*form);
    EXPECT_EQ(dragged[pcName], start[pcName] + 90);
    EXPECT_LT(dragged[pcSource], start[pcSource]);
    EXPECT_LT(dragged[pcTarget], start[pcTarget]);
    EXPECT_GE(dragged[pcLastCompared], textRoom(form->VEd, date));
    EXPECT_EQ(sum(dragged), room);
    EXPECT_EQ(dragged[pcTick], 30);
    EXPECT_EQ(dragged[pcType], 45);
    EXPECT_EQ(dragged[pcExpand], 35);

    // Wider and narrower windows: filled in the same proportions, and the
    // width given before brings the same widths back.
    for (const int width : {1700, 880, 1000}) {
        SCOPED_TRACE(width);
        form->resize(width, 460);
        tamzo::testing::ProcessEvents();
        const ColumnWidths now = gridWidths(*form);
        const int grid = form->VEd->viewport()->width();
        EXPECT_EQ(sum(now), grid);
        const double scale = double(grid - 110) / double(room - 110);
        for (int c : {int(pcName), int(pcSource), int(pcTarget)})
            EXPECT_NEAR(now[std::size_t(c)], dragged[std::size_t(c)] * scale, 1.0) << c;
        EXPECT_GE(now[pcLastCompared], textRoom(form->VEd, date));
    }
    EXPECT_EQ(gridWidths(*form), dragged);

    // Stored at clean-up as seen, and read back at a new start.
    form->CleanUp();
    EXPECT_EQ(form->csStore->GetGridColWidths(QStringLiteral("PM")), ColumnWidthsText(dragged));
    form->VEd->setColumnWidth(pcName, 100);
    form->VEd->setColumnWidth(pcTick, 50);
    form->SetStartUpColSizes(false);
    EXPECT_EQ(gridWidths(*form), dragged);
    EXPECT_FALSE(form->AllowColSize);
}

// A start whose grid is never seen stores nothing: the widths a user gave
// stay, however small the grid was while hidden.
TEST_F(ProjectManagerFormTest, AGridNeverSeenLeavesTheStoredWidths)
{
    add("Sales");
    const QString given = QStringLiteral("30|260|250|45|230|150|35");
    form->csStore->SaveGridColWidths(QStringLiteral("PM"), given);
    form->resize(300, 200);
    form->SetStartUpColSizes(false);
    form->CleanUp();
    EXPECT_EQ(form->csStore->GetGridColWidths(QStringLiteral("PM")), given);
}

TEST_F(ProjectManagerFormTest, TheFindBarFiltersOnEnterAndClosesOnEscape)
{
    add("Sales");
    int closed = 0;
    form->OnFindClosed = [&](TProjectManager *) { ++closed; };
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    form->ActivateFind();
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(form->pMsg->isVisible());
    tamzo::testing::KeyClicks(form->eFind, "^sal");
    tamzo::testing::KeyClick(form->eFind, Qt::Key_Return);
    EXPECT_TRUE(form->IsFindActive());
    EXPECT_EQ(form->Rows().VisibleCount(), 1);
    EXPECT_TRUE(form->VEd->isRowHidden(form->Rows().RowOf(form->Records()[0]), QModelIndex())); // Untitled 1
    tamzo::testing::KeyClick(form->eFind, Qt::Key_Escape);
    EXPECT_FALSE(form->IsFindActive());
    EXPECT_FALSE(form->pMsg->isVisible());
    EXPECT_EQ(form->Rows().VisibleCount(), 2);
    EXPECT_EQ(closed, 1);
}

TEST_F(ProjectManagerFormTest, F2RenamesInPlace)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_F2);
    ASSERT_TRUE(form->VEd->IsEditing());
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    tamzo::testing::KeyClicks(edit, "Orders");
    tamzo::testing::KeyClick(edit, Qt::Key_Return);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(p->ProjectName(), "Orders");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Orders.stp")));
}

TEST_F(ProjectManagerFormTest, DoubleClickRunsOnlyWhatCanRun)
{
    TTamzoProject *empty = add("Nothing yet", false);
    TTamzoProject *sales = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    for (TTamzoProject *p : {empty, sales}) {
        focus(p);
        const QRect cell = form->VEd->visualRect(form->IndexOfRow(form->Rows().RowOf(p), pcName));
        tamzo::testing::MouseDoubleClick(form->VEd->viewport(), cell.center());
    }
    EXPECT_EQ(runs, QStringList{"Sales"});
    EXPECT_TRUE(popups.isEmpty());
}

TEST_F(ProjectManagerFormTest, HeaderClickSortsAndTheEditorOpensUnderItsRow)
{
    add("Beta");
    TTamzoProject *alpha = add("alpha");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    const QRect name = form->VEd->header()->geometry();
    (void)name;
    form->HeaderClicked(pcName);
    EXPECT_EQ(names(), (QStringList{"alpha", "Beta", "Untitled 1"}));
    form->OpenProjectEditor(form->Rows().RowOf(alpha));
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(form->ExpandedRow(), 0);
    ASSERT_TRUE(form->MaxiForm()->isVisible());
    const QRect row = form->VEd->visualRect(form->IndexOfRow(0, pcName));
    EXPECT_GE(form->MaxiForm()->mapTo(form->VEd->viewport(), QPoint(0, 0)).y(), row.bottom());
    EXPECT_EQ(form->MaxiForm()->height(), 314);
    form->CloseProjectEditor();
    EXPECT_FALSE(form->MaxiForm()->isVisible());
}

TEST_F(ProjectManagerFormTest, TheMenuShowsTheProjectFileAndHotRowsAreTinted)
{
    TTamzoProject *p = add("Sales");
    ASSERT_EQ(form->SaveActualCurrentProject(p), 2);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    form->mDisplayProjectClick();
    const auto &records = DialogService::instance().quiet().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].Request.Question, DialogQuestion::OpenDocument);
    EXPECT_EQ(records[0].Request.Content, dir.filePath("Sales.stp"));

    const QModelIndex untitled = form->IndexOfRow(1, pcName);
    tamzo::testing::MouseMove(form->VEd->viewport(), form->VEd->visualRect(untitled).center());
    EXPECT_EQ(form->HotRow(), 1);
    EXPECT_EQ(form->Model->data(untitled, Qt::BackgroundRole).value<QColor>(), QColor(0xFE, 0xF3, 0xDE));
}

// The Create Database and Restore Database buttons of the editor's database
// list, in the window as the program makes it: each opens its dialog on the
// side's server; a name made there is run on the server and chosen in the
// list, a cancelled restore runs nothing.
TEST_F(ProjectManagerFormTest, TheEditorsCreateAndRestoreButtonsOpenTheirDialogs)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return, Qt::ControlModifier);
    TMaxiForm *editor = form->MaxiForm();
    ASSERT_TRUE(editor->isVisible());
    editor->Controls().cbDatabase1->Button()->click();
    ASSERT_TRUE(editor->DatabasePanel()->isVisible());
    auto *create = editor->DatabasePanel()->findChild<QPushButton *>(QStringLiteral("bCreate"));
    auto *restore = editor->DatabasePanel()->findChild<QPushButton *>(QStringLiteral("bRestore"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(restore, nullptr);

    // Create: the name typed into the dialog becomes a database of the
    // source server and the list's choice.
    bool nameShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(fDatabaseName, nullptr);
        nameShown = fDatabaseName->isVisible();
        auto *name = fDatabaseName->findChild<QLineEdit *>(QStringLiteral("eName"));
        ASSERT_NE(name, nullptr);
        tamzo::testing::KeyClicks(name, QStringLiteral("Sales Archive"));
        tamzo::testing::SaveScreenshot(fDatabaseName, QStringLiteral("projects-manager-newdatabase"));
        script->databases = QStringLiteral("\"master\",\"Sales\",\"Sales Archive\"");
        fDatabaseName->findChild<QPushButton *>(QStringLiteral("bOk"))->click();
    });
    EXPECT_EQ(editor->DatabaseList()->EntryAt(0).Picture, int(otDB));
    tamzo::testing::MouseClick(create, create->rect().center());
    EXPECT_TRUE(nameShown);
    EXPECT_EQ(script->executed, QStringList{"CREATE DATABASE [Sales Archive]"});
    ASSERT_NE(editor->DatabaseList()->currentItem(), nullptr);
    EXPECT_EQ(editor->DatabaseList()->currentItem()->text(), "Sales Archive");
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-databasecreated"));

    // Restore: the dialog offers the server's databases; cancelled, nothing runs.
    script->executed.clear();
    QStringList offered;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(fRestoreBackup, nullptr);
        auto *target = fRestoreBackup->findChild<QComboBox *>(QStringLiteral("cbDatabase"));
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < target->count(); ++i)
            offered << target->itemText(i);
        tamzo::testing::SaveScreenshot(fRestoreBackup, QStringLiteral("projects-manager-restore"));
        fRestoreBackup->reject();
    });
    tamzo::testing::MouseClick(restore, restore->rect().center());
    EXPECT_EQ(offered, (QStringList{"master", "Sales", "Sales Archive", "<New Database>"}));
    EXPECT_TRUE(script->executed.isEmpty());
}

// The expand column's button opens the editor in the kit's expanding link:
// the editor is the link's form, in its panel across the editor row; the
// editor's own drop-downs beside the panel keep it open; the button again,
// or Escape in the editor, closes it and the record takes what was typed.
TEST_F(ProjectManagerFormTest, TheExpandButtonOpensTheEditorInTheKitsPanel)
{
    TTamzoProject *p = add("Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    const int row = form->Rows().RowOf(p);
    const auto expandButton = [&] { return form->VEd->visualRect(form->IndexOfRow(row, pcExpand)).center(); };
    tamzo::testing::MouseClick(form->VEd->viewport(), expandButton());
    ASSERT_EQ(form->ExpandedRow(), row);
    TMaxiForm *editor = form->MaxiForm();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_NE(form->EditorLink(), nullptr);
    EXPECT_EQ(form->VEd->EditLinkInUse(), form->EditorLink());
    TVPanel *panel = form->EditorLink()->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(editor->parentWidget(), panel);
    const QModelIndex place = form->Model->index(0, pcExpand, form->IndexOfRow(row));
    EXPECT_EQ(form->VEd->NodeHeight(place.siblingAtColumn(0)), 314);
    const QRect placeRect = form->VEd->visualRect(place);
    EXPECT_EQ(panel->geometry(),
              QRect(QPoint(1, placeRect.top()), QPoint(form->VEd->viewport()->width() - 1, placeRect.bottom())));

    // The server list beside the panel and the saved-connection window
    // take the keys; the editor stays.
    Ui::MaxiForm &ui = editor->Controls();
    ui.ddeServer1->Button()->click();
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(editor->ServerPanel()->isVisible());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(panel->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(form->VEd->IsEditing());
    EXPECT_TRUE(editor->isVisible());
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-editorpanel"));
    tamzo::testing::KeyClick(editor->LBServers(), Qt::Key_Escape);
    EXPECT_FALSE(editor->ServerPanel()->isVisible());
    EXPECT_TRUE(editor->isVisible());

    // A new server typed, then the expand button again: the editor closes,
    // the row is a plain row and shows the new server.
    ui.ddeServer1->setFocus();
    ui.ddeServer1->selectAll();
    tamzo::testing::KeyClicks(ui.ddeServer1, QStringLiteral("ARCHIVE"));
    tamzo::testing::MouseClick(form->VEd->viewport(), expandButton());
    EXPECT_EQ(form->ExpandedRow(), -1);
    EXPECT_FALSE(form->VEd->IsEditing());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(form->VEd->NodeHeight(place.siblingAtColumn(0)), TExpandButtonEditLink::kClosedRowHeight);
    EXPECT_EQ(p->Server1, "ARCHIVE");
    EXPECT_TRUE(CellText(*p, pcSource).startsWith("ARCHIVE"));

    // Escape in the editor goes back to the list, which closes it.
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(editor->isVisible());
    ui.cbDisable1->setFocus();
    tamzo::testing::KeyClick(ui.cbDisable1, Qt::Key_Escape);
    EXPECT_EQ(form->ExpandedRow(), -1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(form->focusWidget(), form->VEd);
}

// The editor's login edits are the kit's bordered edits (placeholder,
// disabled colour) and its server list the kit's image list box.
TEST_F(ProjectManagerFormTest, TheEditorsLoginAndServerListAreTheKitsControls)
{
    TTamzoProject *p = add("Sales");
    form->ConnectionManager()->CreateConnectionItemFromInput(stSQLServer2005, 0, "SRV", "", "", "Sales");
    form->ConnectionManager()->CreateConnectionItemFromInput(stSQLServer2005, 0, "ARCHIVE", "", "", "Sales");
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    focus(p);
    tamzo::testing::KeyClick(form->VEd, Qt::Key_Return, Qt::ControlModifier);
    TMaxiForm *editor = form->MaxiForm();
    ASSERT_TRUE(editor->isVisible());
    Ui::MaxiForm &ui = editor->Controls();

    // Windows authentication: the login is disabled, in the disabled colour,
    // its placeholder shown.
    for (TQORVEdit *login : {ui.eUser1, ui.ePassword1, ui.eUser2, ui.ePassword2}) {
        SCOPED_TRACE(login->objectName().toStdString());
        EXPECT_FALSE(login->isEnabled());
        EXPECT_EQ(login->Color(), login->DisabledColor());
        EXPECT_EQ(login->grab().toImage().pixelColor(login->width() - 4, login->height() / 2),
                  login->DisabledColor());
        EXPECT_TRUE(login->PlaceholderShown());
    }
    EXPECT_EQ(ui.eUser1->EmptyText(), "User name");
    EXPECT_EQ(ui.ePassword1->EmptyText(), "Password");

    // SQL Server authentication: the window colour again; the placeholder
    // goes when the edit takes the focus.
    tamzo::testing::MouseClick(ui.rbLSQLAuth, QPoint(8, ui.rbLSQLAuth->height() / 2));
    ASSERT_TRUE(ui.eUser1->isEnabled());
    EXPECT_EQ(ui.eUser1->Color(), ui.eUser1->NormalColor());
    EXPECT_NE(ui.eUser1->Color(), ui.eUser1->DisabledColor());
    EXPECT_TRUE(ui.eUser1->PlaceholderShown());
    tamzo::testing::MouseClick(ui.eUser1, QPoint(10, ui.eUser1->height() / 2));
    EXPECT_FALSE(ui.eUser1->PlaceholderShown());
    tamzo::testing::KeyClicks(ui.eUser1, QStringLiteral("sa"));

    // The saved servers: 20-pixel entries, each with the server picture.
    ui.ddeServer1->Button()->click();
    tamzo::testing::ProcessEvents();
    TResListBox *servers = editor->LBServers();
    ASSERT_TRUE(servers->isVisible());
    ASSERT_EQ(servers->count(), 2);
    for (int i = 0; i < servers->count(); ++i) {
        EXPECT_EQ(servers->visualItemRect(servers->item(i)).height(), 20);
        EXPECT_EQ(servers->EntryAt(i).Picture, 51);
    }
    EXPECT_EQ(servers->EntryAt(0).Text, "ARCHIVE");
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-editorlogin"));
}

// ---- Pictures ----------------------------------------------------------------------------

class ProjectManagerScreenshots : public ProjectManagerFormTest
{
protected:
    void SetUp() override
    {
        if (tamzo::testing::ScreenshotDir().isEmpty())
            GTEST_SKIP() << "TAMZO_SCREENSHOT_DIR is not set";
        ProjectManagerFormTest::SetUp();
        const QDateTime now = QDateTime::currentDateTime();
        TTamzoProject *lost = add("Warehouse archive");
        lost->Lost = true;
        lost->LastCompared = now.addDays(-30);
        TTamzoProject *error = add("Payroll nightly");
        error->InError = true;
        error->LastCompared = now.addDays(-3);
        TTamzoProject *active = add("Orders release 4.2");
        active->Database1 = "OrdersDev";
        active->Database2 = "OrdersLive";
        active->LastCompared = now.addSecs(-3600);
        active->SetActive(true);
        // A copy of the sample beside its snapshots (which it names from its
        // own folder): saving the project never touches the tree.
        for (const char *name : {"sample.stp", "wholesale-v1.xml", "wholesale-v2.xml"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAMZO_SOURCE_DIR "/samples/") + QLatin1String(name),
                                    dir.filePath(QLatin1String(name))));
        const QString copy = dir.filePath(QStringLiteral("sample.stp"));
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
        form->ChooseProjectFile = [copy](const QString &) { return copy; };
        ASSERT_TRUE(form->FindProject(false));
        form->CloseProjectEditor();
        sample = form->WorkProject;
        sample->LastCompared = now.addDays(-1);
        sample->Changed = false;
        form->HeaderClicked(pcName);
        form->HeaderClicked(pcLastCompared);
        form->HeaderClicked(pcLastCompared); // by Last Compared, newest first
        form->resize(960, 300);
        ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    }
    TTamzoProject *sample = nullptr;
};

TEST_F(ProjectManagerScreenshots, TheList)
{
    focus(sample);
    EXPECT_EQ(form->Rows().Record(0)->ProjectName(), "Orders release 4.2");
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-list")));
}

TEST_F(ProjectManagerScreenshots, TheSampleEditorOpen)
{
    form->resize(960, 560);
    focus(sample);
    form->OpenProjectEditor(form->Rows().RowOf(sample));
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(form->MaxiForm()->isVisible());
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-editor")));
}

TEST_F(ProjectManagerScreenshots, ASearchWithoutMatch)
{
    form->ActivateFind();
    form->eFind->setText(QStringLiteral("inventory"));
    form->bGoFindClick();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(form->Rows().VisibleCount(), 0);
    EXPECT_TRUE(tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projects-manager-nomatch")));
}

} // namespace
