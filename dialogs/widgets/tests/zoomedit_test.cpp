#include "imgmgr.h"
#include "zoomedit.h"

#include "testsupport/widgets/widgettestsupport.h"
#include "testsupport/scopedregistryfile.h"

#include "uikit/placementlogic.h"

#include <QLabel>
#include <QPainter>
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
    zoom.Init("SELECT o.OrderID, o.Amount\n"
              "FROM dbo.Orders AS o -- only the open ones\n"
              "WHERE o.Status = N'Open' /* and recent */ AND o.Amount > 100");
    ShowAndWait(&zoom);
    SaveScreenshot(&zoom, "zoomedit");
    zoom.reject();

    // The 16-pixel list as a sheet: ten pictures a row, enabled above the
    // same picture disabled.
    TPngImageList *list = ImgMgr()->PNGList16();
    ASSERT_EQ(list->Count(), 73);
    const int columns = 10, rows = (list->Count() + columns - 1) / columns;
    QPixmap sheet(columns * 40, rows * 44);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        for (int i = 0; i < list->Count(); ++i) {
            const QPoint at((i % columns) * 40 + 2, (i / columns) * 44 + 2);
            list->Draw(painter, at, i, true);
            list->Draw(painter, at + QPoint(18, 0), i, false);
            painter.drawText(QRect(at.x(), at.y() + 18, 36, 20), Qt::AlignCenter, QString::number(i));
        }
    }
    QLabel label;
    label.setPixmap(sheet);
    label.resize(sheet.size());
    ShowAndWait(&label);
    SaveScreenshot(&label, "images16");
}

TEST_F(ZoomEditTest, SharedImageLists)
{
    TfImgMgr *images = ImgMgr();
    EXPECT_EQ(ImgMgr(), images) << "one manager";
    struct Row
    {
        TPngImageList *list;
        int size, count;
    } rows[] = {
        {images->PngList32(), 32, 28},
        {images->PNGList16(), 16, 73},
        {images->PNGList24(), 24, 11},
        {images->PngImageList1(), 48, 1},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.list->Width(), row.size);
        EXPECT_EQ(row.list->Count(), row.count);
    }
    EXPECT_EQ(TfImgMgr::KindPictureName(0), "Table");
    EXPECT_EQ(TfImgMgr::KindPictureName(29), "EventNotification");
    EXPECT_EQ(TfImgMgr::KindPictureName(30), "");
    EXPECT_EQ(images->Pictures()->Count(), 30);
    EXPECT_EQ(images->Pictures()->Find("table").toImage(), images->PNGList16()->Picture(0).toImage());
    // The box pictures differ: empty and ticked.
    EXPECT_NE(images->PNGList16()->Picture(35).toImage(), images->PNGList16()->Picture(36).toImage());
}

} // namespace
