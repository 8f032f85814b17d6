/*
 * Checks the grid header's painting by reading pixels back, and its colours and border lines by
 * value. AdvHeaderDraw is first driven directly on a small white image, then the look and border
 * helpers are called on their own. Last, TGridHeaderView is put into a shown table and its grabbed
 * header must show the same light blue near the top.
 */
#include "gridheader.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QImage>
#include <QPainter>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

TEST(GridHeader, PaintsTheBackgroundOnly)
{
    // The element flags are compared as a whole: the background bit alone paints, while the
    // background combined with text does not.
    struct Row
    {
        const char *name;
        int elements;
        bool painted;
    } rows[] = {
        {"background", hpeBackground, true},
        {"text", hpeText, false},
        {"sort glyph", hpeSortGlyph, false},
        {"header glyph", hpeHeaderGlyph, false},
        {"drop mark", hpeDropMark, false},
        {"background with text", hpeBackground | hpeText, false},
        {"nothing", 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter painter(&image);
            THeaderPaintInfo info;
            info.TargetCanvas = &painter;
            info.PaintRectangle = image.rect();
            EXPECT_EQ(AdvHeaderDraw(info, row.elements, true), row.painted);
        }
        // Upper half from the light blue, lower half the mirror, border pen.
        EXPECT_EQ(image.pixelColor(30, 2) != QColor(Qt::white), row.painted);
        if (row.painted) {
            // The image is 20 pixels high, so row 3 lies in the upper half and row 15 in the
            // lower. Ranges are used because the colour changes from row to row.
            const QColor upper = image.pixelColor(30, 3), lower = image.pixelColor(30, 15);
            EXPECT_TRUE(upper.red() <= 226 && upper.red() >= 211) << upper.name().toStdString();
            EXPECT_TRUE(lower.red() <= 197 && lower.red() >= 190) << lower.name().toStdString();
            EXPECT_EQ(image.pixelColor(0, 10), QColor(99, 146, 206)) << "left edge of the first column";
            EXPECT_EQ(image.pixelColor(59, 10), QColor(99, 146, 206));
        }
    }
}

TEST(GridHeader, LooksAndBorders)
{
    EXPECT_EQ(GridHeaderLook(true, true).Color, QColor(167, 200, 233));
    EXPECT_EQ(GridHeaderLook(true, false).MirrorColorTo, QColor(167, 200, 233));
    EXPECT_EQ(GridHeaderLook(false, true).MirrorColorTo, QColor(182, 236, 252));
    EXPECT_EQ(GridHeaderLook(false, true).Pen, QColor(68, 166, 238));
    EXPECT_EQ(GridHeaderLook(false, false).MirrorColorTo, QColor(190, 214, 239));
    EXPECT_EQ(GridHeaderLook(false, false).Pen, QColor(99, 146, 206));

    const QRect cell(10, 0, 50, 20); // right 59, bottom 19
    // The four lines run down the left side, along the bottom, up the right side and back along
    // the top. Column 0 has no left neighbour, so it draws its own left line; column 2 leaves that
    // one out.
    EXPECT_EQ(GridHeaderBorder(cell, 0),
              QList<QLine>({QLine(10, 0, 10, 19), QLine(10, 19, 59, 19), QLine(59, 19, 59, 0), QLine(59, 0, 10, 0)}));
    EXPECT_EQ(GridHeaderBorder(cell, 2).size(), 3) << "the neighbour's right edge is this one's left";
}

class GridHeaderViewTest : public tamzo::testing::WidgetTest
{
};

TEST_F(GridHeaderViewTest, ListsPaintTheirHeadersWithIt)
{
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({"Name", "Type"});
    // The labels are kept in the table's model, so replacing the header view after setting them
    // loses nothing.
    table.setHorizontalHeader(new TGridHeaderView(&table));
    table.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.resize(300, 120);
    tamzo::testing::ShowAndWait(&table);
    const QImage header = table.horizontalHeader()->grab().toImage();
    ASSERT_FALSE(header.isNull());
    const QColor upper = header.pixelColor(3, 3);
    // No grey can pass, since red may be at most 226 while blue must be at least 245.
    EXPECT_TRUE(upper.red() <= 226 && upper.red() >= 211 && upper.blue() >= 245) << upper.name().toStdString();
}

} // namespace
