/*
 * Checks the tree's pixel and text rules without opening a window: where a picture goes in a cell,
 * which typed characters open an edit, which check picture a value stands for, and how that
 * picture is drawn. The expected check positions count on pictures of 16 by 16, a size the drawing
 * case asserts.
 */
#include "uikit/edittreelogic.h"

#include <gtest/gtest.h>

#include <set>

using namespace tamzo;

TEST(SetAlign, Placement)
{
    // In cell (10, 20, 100, 30) a 16 by 16 picture is centred at x = 10 + 84 / 2 = 52 and y = 20 +
    // 14 / 2 = 27. Flush right gives 10 + 100 - 16 = 94; for the cell at x 2 with width 10 the
    // same sum is -4, which is raised to 0.
    const struct
    {
        QRect cell;
        QPoint size;
        TAlDirection direction;
        QPoint expected;
    } cases[] = {
        // Centred: half the room on the left; rows above 16 centred too.
        {QRect(10, 20, 100, 30), {16, 16}, AldCenter, {52, 27}},
        {QRect(10, 20, 101, 30), {16, 16}, AldCenter, {52, 27}}, // halves rounded down
        {QRect(10, 20, 10, 30), {16, 16}, AldCenter, {10, 27}},  // no room: the cell's left
        // Right: the right edge less the width, never below 0.
        {QRect(10, 20, 100, 30), {16, 16}, AldRight, {94, 27}},
        {QRect(2, 0, 10, 18), {16, 16}, AldRight, {0, 1}},        // floor 0, not the cell's left
        {QRect(10, 20, 100, 30), {16, 16}, aldLeft, {10, 27}},
        // Rows of 16 or less keep the top, whatever the picture's height.
        {QRect(10, 20, 100, 16), {16, 8}, AldCenter, {52, 20}},
        {QRect(10, 20, 100, 12), {16, 16}, aldLeft, {10, 20}},
        {QRect(10, 20, 100, 17), {16, 4}, aldLeft, {10, 26}},
        // Width of 1 or less: no horizontal placement.
        {QRect(10, 20, 1, 30), {16, 16}, AldRight, {10, 27}},
        // A picture taller than the row: the top.
        {QRect(10, 20, 100, 20), {16, 40}, aldLeft, {10, 20}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetAlign(c.cell, c.size, c.direction), c.expected)
            << c.cell.x() << "," << c.cell.y() << " " << c.cell.width() << "x" << c.cell.height() << " dir "
            << c.direction;
}

TEST(CheckPicturePlacement, PerAlignment)
{
    // The vertical room is 22 - 16 = 6, hence y 103. Right alignment ignores the margin as
    // centring does: 30 + 80 - 16 = 94.
    const QRect cell(30, 100, 80, 22);
    EXPECT_EQ(CheckPicturePlacement(cell, Qt::AlignLeft, 4), QPoint(34, 103));   // left + Margin
    EXPECT_EQ(CheckPicturePlacement(cell, Qt::AlignHCenter, 4), QPoint(62, 103)); // no margin
    EXPECT_EQ(CheckPicturePlacement(cell, Qt::AlignRight, 4), QPoint(94, 103));
    EXPECT_EQ(CheckPicturePlacement(QRect(30, 100, 80, 16), Qt::AlignLeft, 0), QPoint(30, 100));
}

TEST(StartsEditByTyping, Codes0To255)
{
    // The set has holes: 42, 43, 45, 47, 106, 107, 109 and 111 start nothing, and neither do the
    // codes below 41.
    std::set<int> starting{41, 44, 46, 108, 110};
    for (int c = 48; c <= 105; ++c)
        starting.insert(c);
    for (int c = 112; c <= 255; ++c)
        starting.insert(c);
    for (int code = 0; code <= 255; ++code)
        EXPECT_EQ(StartsEditByTyping(code), starting.count(code) == 1) << code;
    // The ones worth naming.
    EXPECT_FALSE(StartsEditByTyping(' '));
    EXPECT_FALSE(StartsEditByTyping('-'));
    for (char c : {'j', 'k', 'm', 'o'})
        EXPECT_FALSE(StartsEditByTyping(c)) << c;
    for (char c : {'a', 'z', 'A', '0', 'l', 'n', 'p'})
        EXPECT_TRUE(StartsEditByTyping(c)) << c;
}

TEST(CheckPictureFor, Values)
{
    const struct
    {
        const char *value;
        // nullopt means no picture at all, which differs from Empty, an unticked box. A text that
        // is not recognised, such as x, falls back to Empty.
        std::optional<CheckPicture> picture;
    } cases[] = {
        {"1", CheckPicture::Ticked},           {"true", CheckPicture::Ticked},
        {"TRUE", CheckPicture::Ticked},        {"2", CheckPicture::DimmedTicked},
        {"Disable", CheckPicture::DimmedTicked}, {"3", CheckPicture::DimmedEmpty},
        {"disablechecked", CheckPicture::DimmedEmpty}, {"-1", std::nullopt},
        {"NONE", std::nullopt},                {"0", CheckPicture::Empty},
        {"false", CheckPicture::Empty},        {"x", CheckPicture::Empty},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckPictureFor(QString::fromLatin1(c.value)), c.picture) << c.value;
}

TEST(CheckPictures, PixelSamples)
{
    // Unlike the screen samples in the widget test, these also demand full opacity, because a
    // transparent black pixel would otherwise pass as dark.
    const auto dark = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; };
    const auto dim = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 140 && qRed(p) < 200 && qRed(p) == qGreen(p); };
    const auto white = [](QRgb p) { return qAlpha(p) == 255 && qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; };
    const auto green = [](QRgb p) { return qAlpha(p) == 255 && qGreen(p) > 120 && qRed(p) < 80 && qBlue(p) < 80; };
    const QPoint frame(1, 8), corner(0, 0), inside(11, 11), tick(6, 9);

    for (CheckPicture picture : {CheckPicture::Ticked, CheckPicture::Empty, CheckPicture::DimmedTicked,
                                 CheckPicture::DimmedEmpty}) {
        const QImage image = DrawCheckPicture(picture).convertToFormat(QImage::Format_ARGB32);
        SCOPED_TRACE(int(picture));
        // Fatal, because the sample points reach (11, 11) and have to lie within the image.
        ASSERT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0); // transparent surround
        const bool dimmed = picture == CheckPicture::DimmedTicked || picture == CheckPicture::DimmedEmpty;
        EXPECT_TRUE(dimmed ? dim(image.pixel(frame)) : dark(image.pixel(frame)));
        // The lower right of the box stays free of green in the ticked picture too.
        EXPECT_FALSE(green(image.pixel(inside)));
        switch (picture) {
        case CheckPicture::Ticked:
            EXPECT_TRUE(green(image.pixel(tick)));
            break;
        case CheckPicture::Empty:
            EXPECT_TRUE(white(image.pixel(tick)));
            break;
        case CheckPicture::DimmedTicked:
            EXPECT_TRUE(dim(image.pixel(tick)));
            break;
        case CheckPicture::DimmedEmpty:
            EXPECT_FALSE(dim(image.pixel(tick)));
            break;
        }
    }
}
