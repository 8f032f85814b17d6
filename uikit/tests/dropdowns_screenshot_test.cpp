/*
 * Builds small windows with real widgets, opens their pop-ups and saves a picture of each scene.
 * The window has to be shown before anything is opened, and the state of the pop-ups is checked
 * before the picture is taken. Without a screenshot directory the tests still run those checks and
 * then end early.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/balloonhint.h"
#include "uikit/dropdownedit.h"
#include "uikit/generalrescomps.h"
#include "uikit/glowbuttoncombo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::testing;

// Adds nothing to WidgetTest; it gives these tests a fixture name of their own.
class DropDownsScreenshot : public WidgetTest
{
};

// A connection window's server picker with its panel open (a list of
// servers), and a version combo with its list open.
TEST_F(DropDownsScreenshot, DropDowns)
{
    // The window lives on the stack and is the parent of the widgets made with new, so they go
    // with it, also when a failed ASSERT returns early.
    QWidget window;
    window.resize(460, 250);
    window.setAutoFillBackground(true);
    auto *serverLabel = new QLabel("Server", &window);
    serverLabel->setGeometry(16, 12, 180, 18);
    auto *server = new TDropDownEdit(&window);
    server->setGeometry(16, 32, 200, 22);
    server->SetFocusColor(KitColors::clSkyBlue);
    server->setText("SQLPROD01");

    auto *panel = new TDropDownPanel(&window);
    panel->resize(200, 150);
    panel->SetColor(KitColors::clWhite);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(3);
    panel->SetBorderColor(KitColors::clOlive);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *servers = new TResListBox(panel);
    servers->SetBorderStyle(bsNone);
    for (const char *name : {"SQLPROD01", "SQLPROD02", "SQLTEST", "DEVBOX\\SQLEXPRESS", "REPORTS"})
        servers->AddItem(name);
    servers->setCurrentRow(0);
    layout->addWidget(servers);
    server->SetDropDownPanel(panel);

    auto *versionLabel = new QLabel("Server version", &window);
    versionLabel->setGeometry(240, 12, 200, 18);
    auto *version = new TGlowButtonCombo(&window);
    version->setGeometry(240, 32, 200, 22);
    version->SetReadOnly(true);
    version->SetFocusColor(KitColors::clSkyBlue);
    version->SetListItems({"MS SQL Server", "MS SQL Server 7/2000", "MS SQL Server 2005", "MS SQL Server 2008"});
    // The items must be in place before an index is chosen; 2 counts from zero and means "MS SQL
    // Server 2005".
    version->SetListItemIndex(2);

    ASSERT_TRUE(ShowAndWait(&window));
    server->ShowDropDownPanel();
    version->ShowListBox(true);
    // isHidden() asks only about the panel itself, while isVisible() below also needs every parent
    // to be shown.
    ASSERT_FALSE(panel->isHidden());
    ASSERT_TRUE(version->List()->isVisible());
    EXPECT_EQ(version->ListItemIndex(), 2);

    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) {
        // With no directory, saving has to report false instead of writing somewhere else.
        EXPECT_FALSE(SaveScreenshot(&window, {version->List()}, "dropdowns"));
        return;
    }
    ASSERT_TRUE(SaveScreenshot(&window, {version->List()}, "dropdowns"));
    // QFileInfo gives size 0 for a file that does not exist, so this covers both an absent and an
    // empty picture.
    EXPECT_GT(QFileInfo(QDir(dir).filePath("dropdowns.png")).size(), 0);
}

// A balloon with header, icon and close button at a button.
TEST_F(DropDownsScreenshot, Balloon)
{
    // Without the tooltip animation the balloon need not be caught halfway through an effect. The
    // setting belongs to the whole application, not to this window.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QWidget window;
    window.setGeometry(120, 260, 420, 160);
    window.setAutoFillBackground(true);
    auto *button = new QPushButton("Incorrect Names", &window);
    button->setGeometry(150, 60, 130, 28);
    ASSERT_TRUE(ShowAndWait(&window));

    // Declared after the window, so it is destroyed first, while the button it points at still
    // exists.
    TBalloonHintN hint;
    hint.ActivateHint(button,
                      "dbo.Orders has one or more object names that have been\\nincorrectly renamed.<br>"
                      "Choose tools and fix internal names to correct the problem.",
                      ikInformation, "Incorrect names found", 0);
    ASSERT_TRUE(hint.HintWindow()->isVisible());

    if (ScreenshotDir().isEmpty())
        return;
    ASSERT_TRUE(SaveScreenshot(&window, {hint.HintWindow()}, "balloon"));
}
