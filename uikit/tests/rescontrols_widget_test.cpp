/*
 * Checks picture controls by what they draw and where they put their parts: an image that loads a
 * picture by name, a combo that draws a picture before its text, and a strip that stacks picture
 * buttons. Drawing is judged by counting exact colours in an off-screen image, layout by comparing
 * geometry with sums of the margins. Names that match no picture are passed to each of the three,
 * since the control must keep working then.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/generalrescomps.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

const QColor kTeal(0x00, 0x80, 0x80);

// Pixels of exactly this colour inside `area`.
int CountColour(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    // Clipping keeps pixel() inside the image. An area wholly outside gives an empty rectangle and
    // a count of 0. QRect's right() and bottom() are the last pixel itself, hence the <= below.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += QColor(image.pixel(x, y)) == colour;
    return count;
}

// The leftmost column of `area` holding a pixel of the text colour.
int FirstTextColumn(const QImage &image, const QRect &area, const QColor &text)
{
    // Goes column by column, so the first hit is the leftmost one. Nothing is clipped here, so
    // `area` must lie inside the image. Only exact matches count; the blended edge pixels of
    // smoothed text are passed over.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (QColor(image.pixel(x, y)) == text)
                return x;
    return -1;
}

// The strip marks its active button by the background of the caption, so this is where the mark
// can be read.
QColor LabelColour(const TResSBButton *button)
{
    return button->ALabel()->palette().color(QPalette::Window);
}

} // namespace

class ResControlsTest : public WidgetTest
{
};

TEST_F(ResControlsTest, ResourceImageShowsANamedPicture)
{
    TResImage image;
    EXPECT_TRUE(image.Picture().isNull());
    image.SetImageResource("navy40x32");
    EXPECT_EQ(image.Picture().size(), QSize(40, 32));
    // A missing picture leaves the one shown.
    image.SetImageResource("no-such-picture");
    // The name is kept although no picture was found for it, so name and picture can disagree.
    EXPECT_EQ(image.ImageResource(), "no-such-picture");
    EXPECT_EQ(image.Picture().size(), QSize(40, 32));
    // Blanks clear it.
    image.SetImageResource("   ");
    EXPECT_TRUE(image.Picture().isNull());
}

TEST_F(ResControlsTest, PictureComboDrawsNamedPicturesBeforeTheText)
{
    TResCombo combo;
    combo.SetStyle(csOwnerDrawFixed);
    EXPECT_FALSE(combo.isEditable());
    combo.addItems({"Tables", "Views", "Procedures"});
    // Collects the indexes the combo asks about. Compared further down, it shows that each entry
    // was asked for once and index -1 not at all.
    QStringList asked;
    combo.OnGetGraphicRes = [&](QObject *, int index, QString &name, bool &active, QPoint &size) {
        asked << QString::number(index);
        name = index == 1 ? "no-such-picture" : "teal16";
        active = index != 2;
        size = QPoint(16, 16);
    };
    const QColor text = combo.palette().color(QPalette::Text);
    const QRect row(0, 0, 160, 18);
    const auto draw = [&](int index) {
        QImage image(row.size(), QImage::Format_RGB32);
        // Magenta is a colour the combo has no reason to paint, so any left over marks a spot that
        // DrawEntry() did not cover.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        combo.DrawEntry(painter, index, row, false);
        return image;
    };

    const QImage withPicture = draw(0);
    // All 256 pixels are teal: the picture sits unscaled in the row's top left corner with no text
    // over it.
    EXPECT_EQ(CountColour(withPicture, QRect(0, 0, 16, 16), kTeal), 16 * 16);
    const int textWithPicture = FirstTextColumn(withPicture, row, text);
    // Picture width plus 2 pixels on either side, so the text begins at column 20 or later.
    EXPECT_GE(textWithPicture, 16 + 2 + 2);

    // A picture the application does not carry: the entry is drawn, its
    // text where a picture would have put it.
    const QImage missing = draw(1);
    EXPECT_EQ(CountColour(missing, row, kTeal), 0);
    EXPECT_EQ(CountColour(missing, row, Qt::magenta), 0);
    EXPECT_GE(FirstTextColumn(missing, row, text), 16 + 2 + 2);

    // Not active: the text right at the left.
    const QImage plain = draw(2);
    EXPECT_LT(FirstTextColumn(plain, row, text), 16);

    // Below 0: the background only.
    const QImage none = draw(-1);
    EXPECT_EQ(FirstTextColumn(none, row, text), -1);
    EXPECT_EQ(asked, QStringList({"0", "1", "2"}));

    // OnGetGraphic wins and what it gives is not drawn.
    bool graphicAsked = false;
    combo.OnGetGraphic = [&](QObject *, int, QPixmap &graphic, bool &active) {
        graphicAsked = true;
        graphic = QPixmap(16, 16);
        graphic.fill(kTeal);
        active = true;
    };
    // Emptied so that the check below sees only what the next draw asks for.
    asked.clear();
    const QImage handled = draw(0);
    EXPECT_TRUE(graphicAsked);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(CountColour(handled, row, kTeal), 0);

    // The combo frames itself; its own painting draws the current entry.
    combo.OnGetGraphic = nullptr;
    combo.setCurrentIndex(1);
    combo.resize(180, 24);
    const QImage face = combo.grab().toImage();
    EXPECT_EQ(QColor(face.pixel(0, 0)), KitColors::clBlack);
    // The last pixel of a face 180 by 24, so the frame reaches the opposite corner.
    EXPECT_EQ(QColor(face.pixel(179, 23)), KitColors::clBlack);
}

TEST_F(ResControlsTest, StripPlacesButtonsBelowEachOther)
{
    TResScrollBox strip;
    strip.resize(90, 400);
    strip.SetButtonWidth(56);
    EXPECT_EQ(strip.TopMargin(), 4);
    EXPECT_EQ(strip.Top(), 4);
    QList<TResSBButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons << strip.AddButton("navy40x32", QStringLiteral("Page %1").arg(i + 1), i);

    // The caption's height depends on the font of the machine, so it is read from a button instead
    // of being written down.
    const int labelHeight = buttons[0]->ALabel()->height();
    // Picture height, 8, caption, 8.
    const int h = 32 + 8 + labelHeight + 8;
    for (int i = 0; i < 3; ++i) {
        TResSBButton *b = buttons[i];
        EXPECT_EQ(b->height(), h) << i;
        // Centred with 2 pixels taken off: (90 - 56 - 2) / 2 = 16. Each button starts its own
        // height plus a gap of 4 below the one before.
        EXPECT_EQ(b->geometry(), QRect((90 - 56 - 2) / 2, 4 + i * (h + 4), 56, h)) << i;
        EXPECT_EQ(b->ButtonID(), i);
        EXPECT_EQ(b->TabID(), i);
        EXPECT_FALSE(b->isHidden());
        // A picture 40 wide in a button of 56 leaves 8 on either side. The caption begins at 32 +
        // 8 = 40.
        EXPECT_EQ(b->Image()->geometry(), QRect(8, 4, 40, 32));
        EXPECT_EQ(b->ALabel()->geometry(), QRect(1, 40, 56, labelHeight));
        EXPECT_EQ(b->ALabel()->text(), QStringLiteral("Page %1").arg(i + 1));
    }
    // Top() is where the next button will go, so it already includes the gap after the last one.
    EXPECT_EQ(strip.Top(), 4 + 3 * (h + 4));

    // Emptied: the next button goes at TopMargin again.
    strip.ClearAll();
    EXPECT_TRUE(strip.Buttons().isEmpty());
    strip.SetTopMargin(10);
    EXPECT_EQ(strip.Top(), 10);
    TResSBButton *again = strip.AddButton("navy40x32", "Again", 0);
    EXPECT_EQ(again->y(), 10);

    // A picture the application does not carry: the button keeps its
    // size and its caption goes half-way down.
    TResSBButton *bare = strip.AddButton("no-such-picture", "Bare", 1);
    EXPECT_FALSE(bare->HasPicture());
    EXPECT_EQ(bare->size(), QSize(56, 48));
    // Half of the button's height of 48.
    EXPECT_EQ(bare->ALabel()->pos(), QPoint(1, 24));
}

TEST_F(ResControlsTest, StripOfSixtyFourPixelButtons)
{
    // A 32-pixel picture and a caption 16 pixels high make buttons of
    // 32 + 8 + 16 + 8 = 64 pixels.
    QFont font = QApplication::font();
    bool found = false;
    // Fonts differ between machines, so the size that gives lines of 16 pixels is searched for.
    // Where none does, the test is skipped, as the fixed numbers below would not hold.
    for (int pixels = 6; pixels <= 24 && !found; ++pixels) {
        font.setPixelSize(pixels);
        found = QFontMetrics(font).height() == 16;
    }
    if (!found)
        GTEST_SKIP() << "no font size gives 16-pixel lines here";
    TResScrollBox strip;
    strip.setFont(font);
    strip.resize(90, 400);
    strip.SetButtonWidth(56);
    QList<int> tops;
    for (int i = 0; i < 3; ++i) {
        TResSBButton *button = strip.AddButton("navy40x32", "Page", i);
        EXPECT_EQ(button->height(), 64);
        tops << button->y();
    }
    // The step is 64 + 4 = 68: 4, 72, 140.
    EXPECT_EQ(tops, QList<int>({4, 72, 140}));
}

TEST_F(ResControlsTest, StripClicksMarkTheActiveButton)
{
    TResScrollBox strip;
    strip.resize(90, 400);
    strip.SetButtonWidth(56);
    QList<TResSBButton *> buttons;
    for (int i = 0; i < 3; ++i)
        buttons << strip.AddButton("navy40x32", QStringLiteral("Page %1").arg(i + 1), i);
    QObject *clicked = nullptr;
    strip.OnPanelClick = [&](QObject *sender) { clicked = sender; };
    ASSERT_TRUE(ShowAndWait(&strip));

    // The click lands on a child of the button, yet the handler must be given the button itself.
    MouseClick(buttons[1]->ALabel(), QPoint(5, 3));
    EXPECT_EQ(clicked, buttons[1]);
    EXPECT_EQ(LabelColour(buttons[0]), KitColors::clWhite);
    EXPECT_EQ(LabelColour(buttons[1]), KitColors::clSilver);
    EXPECT_EQ(LabelColour(buttons[2]), KitColors::clWhite);
    EXPECT_TRUE(buttons[1]->ButActive());
    // Gives the button that was active before this click, so it trails by one: 0, then 1, then 2
    // over the three clicks here.
    EXPECT_EQ(strip.LastClicked(), 0);

    MouseClick(buttons[2]->Image(), QPoint(5, 5));
    EXPECT_EQ(clicked, buttons[2]);
    EXPECT_EQ(strip.LastClicked(), 1);
    EXPECT_FALSE(buttons[1]->ButActive());
    EXPECT_TRUE(buttons[2]->ButActive());
    EXPECT_EQ(LabelColour(buttons[1]), KitColors::clWhite);
    EXPECT_EQ(LabelColour(buttons[2]), KitColors::clSilver);

    // The panel itself is a click too.
    MouseClick(buttons[0], QPoint(2, 2));
    EXPECT_EQ(clicked, buttons[0]);
    EXPECT_EQ(strip.LastClicked(), 2);
}

TEST_F(ResControlsTest, StripButtonPressedLook)
{
    TResScrollBox strip;
    strip.resize(90, 200);
    strip.SetButtonWidth(56);
    TResSBButton *button = strip.AddButton("navy40x32", "Page", 0);
    ASSERT_TRUE(ShowAndWait(&strip));
    // Taken before the press, because the pressed look moves picture and caption one pixel right
    // and down and the release has to bring them back exactly.
    const QPoint image = button->Image()->pos();
    const QPoint label = button->ALabel()->pos();
    MousePress(button->Image(), QPoint(5, 5));
    EXPECT_EQ(button->Image()->pos(), image + QPoint(1, 1));
    EXPECT_EQ(button->ALabel()->pos(), label + QPoint(1, 1));
    MouseRelease(button->Image(), QPoint(5, 5));
    EXPECT_EQ(button->Image()->pos(), image);
    EXPECT_EQ(button->ALabel()->pos(), label);
}
