/*
 * Drives real windows and dialogs through show, move and close, and checks the placement texts
 * that a size store attached to them leaves in the registry. A case shows a probe, changes its
 * geometry, then closes or destroys it and reads the values back through a separate Registry
 * object. The probes share one object name and so one key, which is how a later window can come up
 * where an earlier one was left.
 */
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/componentsizestorage.h"
#include "uikit/splitter.h"

#include "platform/registry/registry.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::testing;
using platform::Registry;

namespace {

// The application path both probes set plus their object name; StoredText() and KeyStored() look
// nowhere else.
const char *const kProbeKey = "\\Software\\Tamzo Test\\Screens\\fProbe";

// A window with a store hooked as a window's form would hook it, two
// splitter handles and a close that can be refused.
class PlacementProbeWindow : public QWidget
{
public:
    PlacementProbeWindow()
    {
        // The store takes its key from this name: FormStorageKey() gives "fProbe" later although
        // nobody sets it.
        setObjectName("fProbe");
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        splitters = new TSplitterBox(Qt::Vertical, this);
        // Three panes leave two gaps, so the handles between them are numbers 1 and 2.
        for (int i = 0; i < 3; ++i)
            splitters->addWidget(new QFrame);
        splitters->Splitter(1)->setObjectName("Upper");
        splitters->Splitter(2)->setObjectName("Lower");
        layout->addWidget(splitters);
        storage = new TComponentSizeStorage(this);
        storage->SetAppStoragePath("\\Software\\Tamzo Test\\Screens\\");
        storage->SetOptions(fpState | fpSize | fpLocation | fpSplitters);
        // Comes after the name, path and options are set. Without this call the store does not
        // follow its window, as the plain widget further down shows.
        storage->Loaded();
    }

    bool refuseClose = false;
    TSplitterBox *splitters;
    TComponentSizeStorage *storage;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (refuseClose)
            event->ignore();
        else
            event->accept();
    }
};

class PlacementProbeDialog : public QDialog
{
public:
    PlacementProbeDialog()
    {
        setObjectName("fProbe");
        storage = new TComponentSizeStorage(this);
        // Written without the outer backslashes the window probe uses; both spellings have to lead
        // to kProbeKey.
        storage->SetAppStoragePath("Software\\Tamzo Test\\Screens");
        storage->SetOptions(fpSize | fpLocation);
        storage->Loaded();
    }
    TComponentSizeStorage *storage;
};

// The two marker texts tell a missing key from a missing value when a comparison fails.
QString StoredText(const QString &name)
{
    Registry registry;
    if (!registry.openKeyReadOnly(kProbeKey))
        return "(no key)";
    return registry.tryString(name).value_or("(none)");
}

bool KeyStored()
{
    Registry registry;
    return registry.keyExists(kProbeKey);
}

} // namespace

class PlacementWindowTest : public WidgetTest
{
protected:
    // GoogleTest builds a new fixture for each test, so this member is made anew every time; the
    // checks that no key exists depend on starting without one.
    ScopedRegistryFile registryFile;
};

TEST_F(PlacementWindowTest, AWindowClosedAndReopenedComesBackAtItsPlaceAndState)
{
    {
        auto *window = new PlacementProbeWindow;
        EXPECT_EQ(window->storage->FormStorageKey(), "fProbe");
        window->setGeometry(60, 40, 300, 200);
        ASSERT_TRUE(ShowAndWait(window));
        window->setGeometry(150, 100, 420, 300);
        window->splitters->Splitter(1)->LastManPosition = QPoint(0, 120);
        window->splitters->Splitter(2)->LastManPosition = QPoint(0, 210);
        ProcessEvents();
        EXPECT_TRUE(window->close());
        // Left, top, right, bottom, with the far edges one past the last pixel: 150 + 420 = 570
        // and 100 + 300 = 400.
        EXPECT_EQ(StoredText("NormPos"), "150,100,570,400");
        EXPECT_EQ(StoredText("SplitterPos"), "Upper:120,Lower:210,");
        delete window;
    }
    {
        auto *window = new PlacementProbeWindow;
        // Differs from the stored rectangle, so the geometry expected below can only come from the
        // store.
        window->setGeometry(0, 0, 200, 100);
        ASSERT_TRUE(ShowAndWait(window));
        EXPECT_EQ(window->geometry(), QRect(150, 100, 420, 300));
        EXPECT_EQ(window->windowState(), Qt::WindowNoState);
        EXPECT_EQ(window->splitters->Splitter(1)->LastManPosition.y(), 120);
        EXPECT_EQ(window->splitters->Splitter(2)->LastManPosition.y(), 210);
        window->showMaximized();
        ProcessEvents();
        ASSERT_TRUE(window->isMaximized());
        EXPECT_TRUE(window->close());
        delete window;
    }
    // Closing while maximized keeps the normal rectangle, not the screen-filling one.
    EXPECT_EQ(StoredText("NormPos"), "150,100,570,400");
    {
        auto *window = new PlacementProbeWindow;
        ASSERT_TRUE(ShowAndWait(window));
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->normalGeometry(), QRect(150, 100, 420, 300));
        delete window;
    }
}

TEST_F(PlacementWindowTest, ARefusedCloseWritesNothing)
{
    auto *window = new PlacementProbeWindow;
    window->refuseClose = true;
    ASSERT_TRUE(ShowAndWait(window));
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(KeyStored());
    EXPECT_FALSE(window->storage->Saved());

    // Destroyed while shown without a save since its restore: written then.
    window->setGeometry(30, 35, 340, 260);
    ProcessEvents();
    delete window;
    // 30 + 340 = 370 and 35 + 260 = 295.
    EXPECT_EQ(StoredText("NormPos"), "30,35,370,295");
}

TEST_F(PlacementWindowTest, AnInactiveStoreOrOneMadeInCodeHooksNothing)
{
    auto *window = new PlacementProbeWindow;
    // Switched off after Loaded() has already run, so the flag must still count when the window is
    // shown and closed.
    window->storage->SetActive(false);
    ASSERT_TRUE(ShowAndWait(window));
    EXPECT_TRUE(window->close());
    delete window;
    EXPECT_FALSE(KeyStored());

    auto *plain = new QWidget;
    plain->setObjectName("fProbe");
    auto *storage = new TComponentSizeStorage(plain);
    storage->SetAppStoragePath("Software\\Tamzo Test\\Screens");
    // Given by hand, since Loaded() is not called on this store.
    storage->SetFormStorageKey("fProbe");
    ASSERT_TRUE(ShowAndWait(plain));
    plain->close();
    EXPECT_FALSE(KeyStored());
    // Its window calls it itself.
    plain->show();
    storage->SaveFormPlacement();
    EXPECT_TRUE(KeyStored());
    delete plain;
}

TEST_F(PlacementWindowTest, ADialogSavesWhenItEnds)
{
    for (int accept = 0; accept < 2; ++accept) {
        {
            // Removes what the previous pass wrote, so the text read below comes from this pass.
            Registry registry;
            registry.deleteKey("\\Software\\Tamzo Test");
        }
        auto *dialog = new PlacementProbeDialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        dialog->setGeometry(70 + accept, 80, 250, 150);
        ProcessEvents();
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        // Rejecting gives "70,80,320,230", accepting "71,80,321,230".
        EXPECT_EQ(StoredText("NormPos"), QStringLiteral("%1,80,%2,230").arg(70 + accept).arg(320 + accept));
        delete dialog;
    }
    // Closed through its close button (a close event that rejects it).
    auto *dialog = new PlacementProbeDialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // The key of the accepting pass was left in place, hence 71.
    EXPECT_EQ(dialog->geometry(), QRect(71, 80, 250, 150));
    dialog->setGeometry(90, 95, 260, 170);
    ProcessEvents();
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(StoredText("NormPos"), "90,95,350,265");
    delete dialog;
}
