/*
 * Checks the shared picture lists of the image manager, both as data and as pixels. One table of
 * lists drives the tests: it gives the size, the expected count and the method that returns the
 * list. Pictures are compared with each other and with a numbered tile drawn here, by the share of
 * pixels that clearly differ. Other tests tie fixed indexes to motif names and lay out each list
 * as a sheet for a screenshot.
 */
#include "imgmgr.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <array>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

class ImageManagerTest : public WidgetTest
{
};

// The getter is held as a pointer to a const member function, so one loop can run over the lists
// by calling (images->*row.list)().
struct ListRow
{
    const char *name;
    int size, count;
    TPngImageList *(TfImgMgr::*list)() const;
};

// ListPictureCount and ListPictureName find a list by its picture size alone, so two lists of the
// same size could not be told apart here.
const ListRow kLists[] = {
    {"PNGList16", 16, 74, &TfImgMgr::PNGList16},
    {"PNGList24", 24, 11, &TfImgMgr::PNGList24},
    {"PngList32", 32, 28, &TfImgMgr::PngList32},
    {"PngImageList1", 48, 1, &TfImgMgr::PngImageList1},
};

// The plain numbered tile the lists once showed for pictures without a
// drawing: a rounded square in one colour with the picture's number in it.
QImage numberedTile(int Size, int Index)
{
    static const std::array<QColor, 6> colours = {QColor(52, 101, 164), QColor(78, 154, 6),
                                                  QColor(196, 160, 0),  QColor(117, 80, 123),
                                                  QColor(206, 92, 0),   QColor(85, 87, 83)};
    // The shift by 3 picks the tile's colour from the six: index 0 takes entry 3, index 3 takes
    // entry 0, and index 6 is back at entry 3.
    const QColor colour = colours[size_t(Index + 3) % colours.size()].lighter(120);
    QImage tile(Size, Size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal margin = Size / 16.0;
    const QRectF r(margin, margin, Size - 2 * margin, Size - 2 * margin);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRoundedRect(r, Size / 6.0, Size / 6.0);
    const QString mark = QString::number(Index);
    QFont font = painter.font();
    // Numbers of two digits get a smaller font so that they fit. At size 16, picture 5 gets
    // int(9.6) = 9 pixels and picture 12 gets int(7.2) = 7; the floor is 6.
    font.setPixelSize(std::max(6, int(Size * (mark.size() > 1 ? 0.45 : 0.6))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, mark);
    return tile;
}

// The share of pixels in which two pictures of one size clearly differ.
double differingShare(const QImage &A, const QImage &B)
{
    // Both pictures are brought to the same format without premultiplied alpha, so that their
    // channels can be compared directly. The loops run over the first picture's size, so the
    // second must be as large.
    const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The largest difference in a single channel decides, alpha included. A red of 100
            // against 140 gives 40 and does not count; opaque against transparent gives 255 and
            // does.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += d > 40 ? 1 : 0;
        }
    // For empty pictures this is 0.0 / 0, not a number, which fails the EXPECT_GT checks instead
    // of passing them.
    return double(differing) / (a.width() * a.height());
}

// Pixels at half opacity or less are left out, so faint smoothed edges do not make a picture look
// filled.
int opaquePixels(const QImage &Picture)
{
    int n = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            n += qAlpha(Picture.pixel(x, y)) > 128 ? 1 : 0;
    return n;
}

// Every picture of every list shows a named motif: no name is empty or a
// number, no two pictures of a list share a motif or look alike, and none
// is the old numbered tile.
TEST_F(ImageManagerTest, EveryPictureOfEveryListIsANamedDrawing)
{
    TfImgMgr *images = ImgMgr();
    for (const ListRow &row : kLists) {
        SCOPED_TRACE(row.name);
        TPngImageList *list = (images->*row.list)();
        ASSERT_EQ(ListPictureCount(row.size), row.count);
        // The counts are asserted before the loop because they bound the indexes used in it.
        ASSERT_EQ(list->Count(), row.count);
        EXPECT_EQ(list->Width(), row.size);
        QSet<QString> names;
        std::vector<QImage> pictures;
        for (int i = 0; i < row.count; ++i) {
            SCOPED_TRACE(i);
            const QString name = ListPictureName(row.size, i);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[0-9]")))) << name.toStdString();
            EXPECT_FALSE(names.contains(name)) << "two pictures show " << name.toStdString();
            names.insert(name);
            const QImage picture = list->Picture(i).toImage();
            // The stored picture must equal a fresh drawing pixel for pixel, so DrawListPicture
            // has to give the same result on every call.
            EXPECT_EQ(picture, DrawListPicture(row.size, i).toImage());
            // The bound grows with the area: more than 32 opaque pixels at size 16, and more than
            // 288 at size 48.
            EXPECT_GT(opaquePixels(picture), row.size * row.size / 8) << name.toStdString() << " is nearly empty";
            // At size 16 more than 64 of the 256 pixels must differ from the tile with the same
            // number.
            EXPECT_GT(differingShare(picture, numberedTile(row.size, i)), 0.25)
                << name.toStdString() << " looks like a numbered tile";
            pictures.push_back(picture);
        }
        // Each pair is compared once, which makes 74 * 73 / 2 = 2701 pairs for the largest list
        // and none for the list with a single picture. At size 16 the limit of 0.04 means at least
        // 11 differing pixels.
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_GT(differingShare(pictures[i], pictures[j]), 0.04)
                    << ListPictureName(row.size, int(i)).toStdString() << " and "
                    << ListPictureName(row.size, int(j)).toStdString() << " look alike";
    }
    // Index 74 is one past the end of the 16 pixel list, and no list has size 20. Both must answer
    // with an empty name, not fail.
    EXPECT_TRUE(ListPictureName(16, 74).isEmpty());
    EXPECT_TRUE(ListPictureName(20, 0).isEmpty());
    EXPECT_EQ(ListPictureCount(20), 0);
}

// The pictures the windows ask for by number show what the windows mean
// by them.
TEST_F(ImageManagerTest, PicturesTheWindowsNameShowTheirMeaning)
{
    // These index and motif pairs are a contract with code that asks for pictures by number.
    // Inserting a picture in the middle of a list shifts the later ones and breaks the rows after
    // it.
    struct Row
    {
        int size, index;
        const char *motif;
    } rows[] = {
        {16, 0, "Table"},          {16, 29, "Event notification"}, {16, 30, "Identical"},
        {16, 31, "Missing"},       {16, 32, "Additional"},         {16, 33, "Different"},
        {16, 35, "Empty box"},     {16, 36, "Ticked box"},         {16, 37, "Create"},
        {16, 38, "Drop"},          {16, 39, "Ignore"},             {16, 40, "Update A"},
        {16, 41, "Update B"},      {16, 42, "Update"},             {16, 48, "View data"},
        {16, 50, "Same"},          {16, 51, "Monitor"},            {16, 52, "Compatibility mode"},
        {16, 53, "Expand"},        {16, 54, "Search"},             {16, 55, "Clear"},
        {16, 57, "Full-text stop list"}, {16, 58, "Plan guide"},   {16, 59, "Broker priority"},
        {16, 61, "Only in A"},     {16, 62, "Only in B"},          {16, 63, "Modified"},
        {16, 68, "Locked empty box"}, {16, 70, "Locked ticked box"}, {16, 72, "Owner filter"},
        {16, 73, "Owner filter active"}, {32, 0, "Cancel"},        {32, 14, "OK"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ListPictureName(row.size, row.index), QLatin1String(row.motif)) << row.size << "/" << row.index;
}

// Every list as a sheet: each picture enabled and disabled, its index and
// its motif under it.
TEST_F(ImageManagerTest, Screenshots)
{
    TfImgMgr *images = ImgMgr();
    for (const ListRow &row : kLists) {
        TPngImageList *list = (images->*row.list)();
        // A cell holds two pictures side by side, but is at least 96 wide to leave room for the
        // motif's name. Size 16 needs just 44 and gets 96; size 48 gets 108.
        const int cellW = std::max(96, 2 * row.size + 12), cellH = row.size + 30;
        const int columns = row.size >= 32 ? 7 : 10;
        // Rounds up so that a part-filled last row has room: 74 pictures in 10 columns take 83 /
        // 10 = 8 rows.
        const int rows = (list->Count() + columns - 1) / columns;
        QPixmap sheet(columns * cellW, rows * cellH);
        sheet.fill(Qt::white);
        {
            // The painter must be gone before the sheet is handed to the label, hence the inner
            // block.
            QPainter painter(&sheet);
            QFont font = painter.font();
            font.setPixelSize(10);
            painter.setFont(font);
            for (int i = 0; i < list->Count(); ++i) {
                // Centres the pair with its 6 pixel gap in the cell. At size 16 the pair is 38
                // wide, so it starts (96 - 38) / 2 = 29 pixels in.
                const QPoint at((i % columns) * cellW + (cellW - 2 * row.size - 6) / 2, (i / columns) * cellH + 3);
                list->Draw(painter, at, i, true);
                list->Draw(painter, at + QPoint(row.size + 6, 0), i, false);
                // The text fills the rest of the cell exactly: 3 above the picture, the picture, 1
                // between and 26 for the text add up to the size plus 30.
                const QRect text((i % columns) * cellW, at.y() + row.size + 1, cellW, 26);
                painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                 QString::number(i) + QStringLiteral(" ") + ListPictureName(row.size, i));
            }
        }
        QLabel label;
        label.setPixmap(sheet);
        label.resize(sheet.size());
        ShowAndWait(&label);
        SaveScreenshot(&label, QStringLiteral("images%1").arg(row.size));
    }
}

} // namespace
