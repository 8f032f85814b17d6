/*
 * Checks the zoom editor's text, its answer to the two buttons and the size it opens with, and
 * then the image manager's shared lists. The global fZoomEdit follows the life of the dialog, so
 * the first test reads it while a dialog exists and again after it is gone. The placement test
 * writes registry values before it builds the dialog, because the saved placement has to be there
 * when the dialog opens.
 */
#include "imgmgr.h"
#include "zoomedit.h"

#include "testsupport/widgets/widgettestsupport.h"
#include "testsupport/scopedregistryfile.h"

#include "uikit/placementlogic.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

class ZoomEditTest : public WidgetTest
{
};

TEST_F(ZoomEditTest, EditsTheTextItWasGiven)
{
    // Declared before the widgets, so it is destroyed after them.
    ScopedRegistryFile registry;
    QWidget owner;
    owner.setGeometry(20, 20, 700, 500);
    ShowAndWait(&owner);

    struct Row
    {
        const char *button;
        int result;
    } rows[] = {{"bCompare", QDialog::Accepted}, {"bCancel", QDialog::Rejected}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button);
        // A new dialog for each row; it is destroyed at the end of the pass, and that must reset
        // fZoomEdit to null, as checked after the loop.
        TfZoomEdit zoom(&owner);
        EXPECT_EQ(fZoomEdit, &zoom);
        zoom.Init("Amount > 100 -- big orders");
        ShowAndWait(&zoom);
        EXPECT_EQ(zoom.DataValue(), "Amount > 100 -- big orders");
        auto *button = zoom.findChild<QPushButton *>(row.button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(zoom.result(), row.result);
    }
    EXPECT_EQ(fZoomEdit, nullptr);
}

TEST_F(ZoomEditTest, ARestoredPlacementWithoutHeightOpens510High)
{
    struct Row
    {
        // Width and height are corrected separately: a height of 0 becomes 510 and a width of 3
        // becomes 750, while the other value of each pair is kept.
        QSize stored, opened;
    } rows[] = {
        {QSize(600, 0), QSize(600, 510)}, {QSize(3, 300), QSize(750, 300)}, {QSize(640, 320), QSize(640, 320)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ZoomRestoredSize(row.stored), row.opened);

    ScopedRegistryFile registry;
    TPlatformRegistryAccess access;
    const QString key = "Software\\SQL Tamzo V4\\Screens\\ZoomEdit";
    ASSERT_TRUE(access.WriteInteger(hkCurrentUser, key, "ShowCmd", 1));
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, "MinMaxPos", "-1,-1,-1,-1"));
    // The numbers are left, top, right and bottom. The width is 700 - 100 = 600 and the height 100
    // - 100 = 0, so the dialog must open 600 wide and 510 high.
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, "NormPos", "100,100,700,100"));
    QWidget owner;
    owner.setGeometry(20, 20, 700, 500);
    ShowAndWait(&owner);
    TfZoomEdit zoom(&owner);
    ShowAndWait(&zoom);
    EXPECT_EQ(zoom.height(), 510);
    EXPECT_EQ(zoom.width(), 600);
    zoom.reject();
}

TEST_F(ZoomEditTest, Screenshots)
{
    ScopedRegistryFile registry;
    TfZoomEdit zoom;
    // The sample holds a line comment, a quoted string and a block comment, so the picture shows
    // how the editor displays them.
    zoom.Init("SELECT o.OrderID, o.Amount\n"
              "FROM dbo.Orders AS o -- only the open ones\n"
              "WHERE o.Status = N'Open' /* and recent */ AND o.Amount > 100");
    ShowAndWait(&zoom);
    SaveScreenshot(&zoom, "zoomedit");
    zoom.reject();
}

TEST_F(ZoomEditTest, SharedImageLists)
{
    TfImgMgr *images = ImgMgr();
    // Asking again must give the same object, as its lists are shared.
    EXPECT_EQ(ImgMgr(), images) << "one manager";
    struct Row
    {
        TPngImageList *list;
        int size, count;
    } rows[] = {
        {images->PngList32(), 32, 28},
        {images->PNGList16(), 16, 74},
        {images->PNGList24(), 24, 11},
        {images->PngImageList1(), 48, 1},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.list->Width(), row.size);
        EXPECT_EQ(row.list->Count(), row.count);
    }
    EXPECT_EQ(TfImgMgr::KindPictureName(0), "Table");
    // 29 is the last kind, so 30 already gives an empty name, in step with the count of 30 below.
    EXPECT_EQ(TfImgMgr::KindPictureName(29), "EventNotification");
    EXPECT_EQ(TfImgMgr::KindPictureName(30), "");
    EXPECT_EQ(images->Pictures()->Count(), 30);
    // The lookup ignores case: the name is "Table", yet "table" finds it. The result is the same
    // picture as entry 0 of the 16 pixel list.
    EXPECT_EQ(images->Pictures()->Find("table").toImage(), images->PNGList16()->Picture(0).toImage());
    // The box pictures differ: empty and ticked.
    EXPECT_NE(images->PNGList16()->Picture(35).toImage(), images->PNGList16()->Picture(36).toImage());
}

} // namespace
