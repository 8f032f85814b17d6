// Pieces a user reaches only through the main window, driven from it as
// the program builds it: the project editor's Create Database button in
// the docked project manager, with the loader class replaced where the
// program finds it (the class catalogue).

#include "mainwindowtestsupport.h"

#include "connectpop.h"
#include "databasenameform.h"
#include "loaddouble.h"
#include "maxiform.h"
#include "ui_maxiform.h"

#include "uikit/dropdownedit.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace tamzo::mainwindowtest {
namespace {

using projects::TMaxiForm;
using projects::testdoubles::LoadDouble;
using projects::testdoubles::LoadScript;

using ReachableTest = MainWindowTest;

// New Project on the ribbon, a server typed into the editor's source side,
// its database list dropped down and Create Database clicked: the dialog
// asks for the name, and the loader the program makes for the server runs
// the statement with the name quoted; the new database is chosen in the
// list.
TEST_F(ReachableTest, TheDockedEditorsCreateDatabaseButtonAsksForTheNameAndCreatesIt)
{
    // The SQL Server 2005 loader class, as the connection manager makes it.
    auto script = std::make_shared<LoadScript>();
    com::registerClassObject(catalogue::CLASS_SQL2005Load,
                             com::makeClassFactory([script]() -> com::ComPtr<com::IUnknown> {
                                 return com::makeObject<LoadDouble, ILoad>(2005, script);
                             }));
    startUp();
    TMainProjectManagerForm *manager = form->ProjectManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->isVisible());

    tamzo::testing::MouseClick(form->ui->bNewProject, form->ui->bNewProject->rect().center());
    tamzo::testing::ProcessEvents();
    TMaxiForm *editor = manager->MaxiForm();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    auto &controls = editor->Controls();
    controls.ddeServer1->setFocus();
    tamzo::testing::KeyClicks(controls.ddeServer1, QStringLiteral("SRV"));
    tamzo::testing::MouseClick(controls.cbDatabase1->Button(), controls.cbDatabase1->Button()->rect().center());
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(editor->DatabasePanel()->isVisible());
    auto *create = editor->DatabasePanel()->findChild<QPushButton *>(QStringLiteral("bCreate"));
    ASSERT_NE(create, nullptr);

    // A name holding the closing bracket: quoted, it stays one name.
    const QString name = QStringLiteral("Sales ]Archive");
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<projects::TfDatabaseName *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogShown = dialog->isVisible();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("eName"));
        ASSERT_NE(edit, nullptr);
        tamzo::testing::KeyClicks(edit, name);
        tamzo::testing::SaveScreenshot(dialog, QStringLiteral("mainwindow-newdatabase"));
        script->databases = QStringLiteral("\"master\",\"Sales\",\"Sales ]Archive\"");
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("bOk"));
        ASSERT_NE(ok, nullptr);
        tamzo::testing::MouseClick(ok, ok->rect().center());
    });
    tamzo::testing::MouseClick(create, create->rect().center());
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(script->executed, QStringList{QStringLiteral("CREATE DATABASE ") + QuoteName(name)});
    EXPECT_EQ(script->executed.value(0), QStringLiteral("CREATE DATABASE [Sales ]]Archive]"));
    ASSERT_NE(editor->DatabaseList()->currentItem(), nullptr);
    EXPECT_EQ(editor->DatabaseList()->currentItem()->text(), name);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-databasecreated"));
}

} // namespace
} // namespace tamzo::mainwindowtest
