#include "uikit/kitcolors.h"
#include "uikit/kitcontrolslogic.h"

#include <gtest/gtest.h>

using namespace tamzo;

TEST(SplitterLook, GripDotsOfABottomAlignedHandle)
{
    // 779 x 6: nine dots from x 373, 4 apart, at y 2.
    const QVector<QRect> dots = SplitterGripDots(QRect(0, 0, 779, 6), alBottom);
    ASSERT_EQ(dots.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dots[i], QRect(373 + 4 * i, 2, 2, 2)) << i;
    EXPECT_EQ(SplitterGripDots(QRect(0, 0, 779, 6), alTop), dots);

    // 6 x 400 left-aligned: a column at x 2 from y 184.
    const QVector<QRect> column = SplitterGripDots(QRect(0, 0, 6, 400), alLeft);
    ASSERT_EQ(column.size(), 9);
    EXPECT_EQ(column.first(), QRect(2, 184, 2, 2));
    EXPECT_EQ(column.last(), QRect(2, 216, 2, 2));
    EXPECT_TRUE(SplitterGripDots(QRect(0, 0, 6, 400), alClient).isEmpty());

    const QColor plain(1, 2, 3);
    const QColor high(4, 5, 6);
    EXPECT_EQ(SplitterDotsColor(alBottom, true, plain, high), high);
    EXPECT_EQ(SplitterDotsColor(alBottom, false, plain, high), plain);
    EXPECT_EQ(SplitterDotsColor(alRight, true, plain, high), QColor(0xA5, 0xA5, 0xA5));
}

TEST(SplitterLook, HoverBands)
{
    const QColor from(0, 0, 0);
    const QColor to(64, 128, 255);

    // No mirror: 32 bands left to right over the whole handle.
    QVector<TGradientBand> bands = SplitterHoverBands(QRect(0, 0, 320, 6), from, to, KitColors::clNone, to);
    ASSERT_EQ(bands.size(), 32);
    EXPECT_EQ(bands[0], (TGradientBand{QRect(0, 0, 11, 6), QColor(0, 0, 0)}));
    // Band 16: 32 / 64 / round(127.5) = 128, from x 160.
    EXPECT_EQ(bands[16], (TGradientBand{QRect(160, 0, 11, 6), QColor(32, 64, 128)}));
    // The last band is clipped to the rectangle.
    EXPECT_EQ(bands[31].Rect, QRect(310, 0, 10, 6));
    EXPECT_EQ(bands[31].Color, QColor(62, 124, 247));

    // Mirrored: the upper half Color to ColorTo, the lower half its own
    // pair, both top to bottom.
    const QColor mirrorFrom(200, 200, 200);
    const QColor mirrorTo(100, 100, 100);
    bands = SplitterHoverBands(QRect(0, 0, 500, 64), from, to, mirrorFrom, mirrorTo);
    ASSERT_EQ(bands.size(), 64);
    EXPECT_EQ(bands[0], (TGradientBand{QRect(0, 0, 500, 2), from}));
    EXPECT_EQ(bands[31].Rect, QRect(0, 31, 500, 1));
    EXPECT_EQ(bands[32], (TGradientBand{QRect(0, 32, 500, 2), mirrorFrom}));
    EXPECT_EQ(bands[63].Color, QColor(103, 103, 103));

    // A handle whose Color is clNone shows no hover look.
    EXPECT_TRUE(SplitterHoverBands(QRect(0, 0, 500, 6), KitColors::clNone, to, KitColors::clNone, to).isEmpty());
}

TEST(ImgButtonGeometry, TheDialogButton)
{
    // 77 x 34, OverMargin 5, a 24-pixel picture and a caption 18 wide.
    TImgButtonLayoutInput input;
    input.Client = QSize(77, 34);
    input.OverMargin = 5;
    input.Picture = QSize(24, 24);
    input.DrawnPictureWidth = 24;
    input.TextWidth = 18;
    TImgButtonLayout layout = ImgButtonLayout(input);
    EXPECT_EQ(layout.Face, QRect(0, 5, 77, 24)); // rows 5 to 28, the full width
    EXPECT_EQ(layout.Picture, QRect(15, 5, 24, 24)); // (77 - 5 - 18 - 24) / 2
    EXPECT_EQ(layout.Caption, QRect(43, 5, 29, 24)); // 4 right of the picture, to the content's right
    EXPECT_EQ(layout.Focus, QRect(7, 7, 63, 20));

    // Pressed: picture and caption one pixel right and down, the face stays.
    input.Pressed = true;
    layout = ImgButtonLayout(input);
    EXPECT_EQ(layout.Face, QRect(0, 5, 77, 24));
    EXPECT_EQ(layout.Picture, QRect(16, 6, 24, 24));
    EXPECT_EQ(layout.Caption.topLeft(), QPoint(44, 6));

    // No text: the picture alone in the middle.
    input.Pressed = false;
    input.NoText = true;
    layout = ImgButtonLayout(input);
    EXPECT_EQ(layout.Picture, QRect(26, 5, 24, 24));

    // No picture drawn (an index beyond the list): ImageSize still centres,
    // and the caption starts where the picture would have.
    input.NoText = false;
    input.Picture = QSize(32, 32);
    input.DrawnPictureWidth = -1;
    layout = ImgButtonLayout(input);
    EXPECT_EQ(layout.Picture, QRect(11, 1, 32, 32));
    EXPECT_EQ(layout.Caption.left(), 11);
}

TEST(ResListEntries, MarkersAndPictureChoice)
{
    struct Case
    {
        const char *text;
        int index;
        int imagesCount;
        int imageIndex;
        bool useFirst;
        int picture;
        const char *shown;
    } cases[] = {
        {"IDX:3 Local server", 0, 10, -1, false, 3, "Local server"},
        {"IDX:12 Remote server", 1, 10, -1, false, 12, "Remote server"}, // beyond the list: drawn as nothing
        {"IDX:x Broken", 1, 10, -1, false, 1, "Broken"},   // no number: the entry's own picture
        {"IDX:x Broken", 12, 10, -1, false, -1, "Broken"},
        {"IDX:4", 2, 10, -1, false, 2, "IDX:4"},            // no blank: not a marker
        {"Servers IDX:4 x", 2, 10, -1, false, 2, "Servers IDX:4 x"}, // only at the start
        {"idx:4 lower", 2, 10, -1, false, 2, "idx:4 lower"},
        {"Plain", 7, 10, -1, false, 7, "Plain"},
        {"Plain", 7, 7, -1, false, -1, "Plain"},
        {"IDX:3 Local server", 0, 10, 5, false, 5, "IDX:3 Local server"}, // ImageIndex wins
        {"IDX:3 Local server", 4, 10, 5, true, 0, "IDX:3 Local server"},  // UseFirst wins
        {"Plain", 4, 0, -1, true, -1, "Plain"},             // UseFirst without pictures
    };
    for (const Case &c : cases) {
        const TResListEntry entry = ResListEntryWithImages(c.text, c.index, c.imagesCount, c.imageIndex, c.useFirst);
        EXPECT_EQ(entry.Picture, c.picture) << c.text << " at " << c.index;
        EXPECT_EQ(entry.Text, QString::fromLatin1(c.shown)) << c.text << " at " << c.index;
    }

    // Picture names: UseFirst with one name gives it to every entry.
    EXPECT_EQ(ResListEntryWithNames("Any", 5, 1, true).Picture, 0);
    EXPECT_EQ(ResListEntryWithNames("Any", 5, 1, false).Picture, -1);
    EXPECT_EQ(ResListEntryWithNames("IDX:3 Any", 0, 2, false), (TResListEntry{0, "IDX:3 Any"}));
}

TEST(ResLabelGeometry, RulesAroundTheCaption)
{
    // 300 wide, caption 60: rules 0 to 5 and 71 to 300 at half height.
    TResLabelRules rules = ResLabelRuleGeometry(300, 17, true, 5, 3, 60);
    EXPECT_EQ(rules.TextLeft, 8);
    ASSERT_EQ(rules.Rules.size(), 2);
    EXPECT_EQ(rules.Rules[0], (TSegment{QPoint(0, 8), QPoint(5, 8)}));
    EXPECT_EQ(rules.Rules[1], (TSegment{QPoint(71, 8), QPoint(300, 8)}));

    // A caption that fills the label leaves no second rule.
    rules = ResLabelRuleGeometry(70, 16, true, 5, 3, 60);
    EXPECT_EQ(rules.Rules.size(), 1);
    rules = ResLabelRuleGeometry(300, 16, false, 5, 3, 60);
    EXPECT_TRUE(rules.Rules.isEmpty());
    EXPECT_EQ(rules.TextLeft, 0);
}

TEST(SearchEditProgress, BarWidth)
{
    struct Case
    {
        int width;
        bool leftButton;
        int position;
        int maxPos;
        int left;
        int barWidth;
    } cases[] = {
        {200, true, 50, 100, 18, 83},   // 18 + round(165 x 0.5) = 101
        {200, false, 50, 100, 0, 92},   // round(183 x 0.5) = 91.5 -> 92
        {200, true, 0, 0, 18, 165},     // 0 and 0 count as 1 and 1: all of it
        {200, true, -4, 100, 18, 2},    // position 1 of 100
        {200, true, 1, 3, 18, 55},
    };
    for (const Case &c : cases) {
        const TProgressBarGeometry bar = ProgressBarGeometry(c.width, 22, c.leftButton, c.position, c.maxPos);
        EXPECT_EQ(bar.Left, c.left);
        EXPECT_EQ(bar.Width, c.barWidth) << c.position << "/" << c.maxPos;
    }
    // Height 22: from y 1 to 21, split at 21 / 3 = 7.
    const TProgressBarGeometry bar = ProgressBarGeometry(200, 22, true, 50, 100);
    EXPECT_EQ(bar.Upper, QRect(18, 1, 83, 6));
    EXPECT_EQ(bar.Lower, QRect(18, 7, 83, 14));
    EXPECT_EQ(GradientVertexColor(QColor(255, 0, 128)), QColor(254, 0, 127));
}

TEST(PlaceholderEdit, ShownOnlyWhileEmptyAndUnfocused)
{
    EXPECT_TRUE(ShowsPlaceholder("", false, "User name"));
    EXPECT_FALSE(ShowsPlaceholder("", true, "User name"));
    EXPECT_FALSE(ShowsPlaceholder("sa", false, "User name"));
    EXPECT_FALSE(ShowsPlaceholder("", false, ""));
}

TEST(HtmlCaption, PicturesAndBlanks)
{
    const QString caption = "<IMG src=\"Table\">   Tables <b>and</b> <img SRC='idx:4'> <IMG src=Table>";
    EXPECT_EQ(HtmlCaptionPictureSources(caption), QStringList({"Table", "idx:4"}));
    EXPECT_EQ(HtmlCaptionToRichText("<IMG src=\"Table\">   Tables <b>a  b</b>"),
              "<IMG src=\"Table\"> &nbsp;&nbsp;Tables <b>a &nbsp;b</b>");
    EXPECT_EQ(HtmlPictureIndex("IDX:12"), 12);
    EXPECT_EQ(HtmlPictureIndex("idx:0"), 0);
    EXPECT_EQ(HtmlPictureIndex("idx:x"), -1);
    EXPECT_EQ(HtmlPictureIndex("Table"), -1);
}
