/*
 * Checks where SetMonitorPos puts a dialog that has an owner, using shown widgets and their real
 * geometry. The recenter flag goes in by reference and comes back changed, so the calls within a
 * test build on each other and their order matters. The last test covers a dialog that has no
 * native window yet.
 */
#include "formutils.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

class FormUtilsTest : public WidgetTest
{
};

TEST_F(FormUtilsTest, SetMonitorPosCentresALostWindowOnItsOwner)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget owner;
    owner.setGeometry(screen.left() + 40, screen.top() + 40, 500, 400);
    ShowAndWait(&owner);

    QDialog window(&owner);
    window.setGeometry(screen.right() + 500, screen.top() + 60, 200, 100);
    ShowAndWait(&window);
    bool recenter = false;
    SetMonitorPos(&window, recenter, -1);
    const QRect ownerRect = owner.frameGeometry();
    // The owner's frame counts, not its inner area. With a frame of 500 by 400 the offset is (500
    // - 200) / 2 = 150 across and (400 - 100) / 2 = 150 down.
    EXPECT_EQ(window.geometry().topLeft(),
              QPoint(ownerRect.left() + (ownerRect.width() - 200) / 2, ownerRect.top() + (ownerRect.height() - 100) / 2));
    EXPECT_EQ(window.geometry().size(), QSize(200, 100));

    // Recenter moves a window that is on the monitor, and is cleared.
    window.move(screen.left() + 5, screen.top() + 5);
    const QRect before = window.geometry();
    SetMonitorPos(&window, recenter, -1);
    EXPECT_EQ(window.geometry(), before) << "on the monitor: stays";
    recenter = true;
    SetMonitorPos(&window, recenter, -1);
    EXPECT_FALSE(recenter);
    EXPECT_NE(window.geometry(), before);

    // A monitor named by a number that does not exist moves nothing.
    window.move(screen.right() + 500, screen.top());
    const QRect lost = window.geometry();
    // Set again because the call before cleared it; here the request must survive, as no window
    // was placed.
    recenter = true;
    SetMonitorPos(&window, recenter, 7);
    EXPECT_EQ(window.geometry(), lost);
    EXPECT_TRUE(recenter);
}

TEST_F(FormUtilsTest, AWindowNotYetMadeIsLeftAlone)
{
    QWidget owner;
    owner.setGeometry(40, 40, 500, 400);
    ShowAndWait(&owner);
    QDialog window(&owner);
    window.setGeometry(-3000, -3000, 200, 100);
    // internalWinId() only reads the handle; winId() would create the native window and spoil the
    // case.
    ASSERT_EQ(window.internalWinId(), 0u);
    bool recenter = true;
    SetMonitorPos(&window, recenter, -1);
    EXPECT_EQ(window.geometry(), QRect(-3000, -3000, 200, 100));
    // The request is used up here although nothing moved, unlike with the unknown monitor number.
    EXPECT_FALSE(recenter);
}

} // namespace
