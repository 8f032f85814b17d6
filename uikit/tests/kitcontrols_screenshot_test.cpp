/*
 * Draws a few small pictures, builds one window holding the kit's controls in their various
 * states, and saves it as a screenshot. The pictures go into image lists and a picture container
 * that the controls receive by address, so these must outlive the window. The window is shown
 * first, then mouse events are sent by hand to put a button and the splitter handle in their hover
 * look. Without a screenshot folder the test still builds and shows the window, and expects the
 * save to report false.
 */
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/generalrescomps.h"
#include "uikit/htmlcheckbox.h"
#include "uikit/imgbutton.h"
#include "uikit/qorvedit.h"
#include "uikit/splitter.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace tamzo;
using namespace tamzo::testing;

namespace {

enum class Glyph { Tick, Disk, Cross, Lens, Clear, Table, View, Server };

// Small pictures drawn here, standing for the application's image lists.
QPixmap GalleryPicture(Glyph glyph, int size)
{
    QPixmap picture(size, size);
    // A new QPixmap has undefined content, so it must be cleared before anything is drawn with
    // antialiasing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    switch (glyph) {
    case Glyph::Tick:
        p.setPen(QPen(QColor(30, 150, 40), s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Coordinates are fractions of the size, so one drawing serves several sizes: at 32 the
        // corner of the tick lies at (13.44, 24.96) and the pen is 4 wide.
        p.drawPolyline(QPolygonF({QPointF(s * 0.18, s * 0.55), QPointF(s * 0.42, s * 0.78), QPointF(s * 0.84, s * 0.22)}));
        break;
    case Glyph::Disk:
        p.setPen(QPen(QColor(20, 60, 140), 1.5));
        p.setBrush(QColor(60, 110, 200));
        p.drawRoundedRect(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76), 3, 3);
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(s * 0.28, s * 0.14, s * 0.44, s * 0.28));
        break;
    case Glyph::Cross:
        p.setPen(QPen(QColor(200, 40, 40), s / 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
        p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
        break;
    case Glyph::Lens:
        p.setPen(QPen(QColor(70, 70, 70), s / 9));
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
        // The handle starts at the rim: the circle's centre is at 0.4 and its radius is 0.25, and
        // (0.58, 0.58) is about 0.255 from that centre.
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.88, s * 0.88));
        break;
    case Glyph::Clear:
        p.setPen(QPen(QColor(120, 120, 120), s / 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.7));
        p.drawLine(QPointF(s * 0.7, s * 0.3), QPointF(s * 0.3, s * 0.7));
        break;
    case Glyph::Table:
        p.setPen(QColor(40, 90, 160));
        p.setBrush(QColor(225, 236, 250));
        // At size 16 the frame runs from (1.5, 2.5) to (14.5, 13.5). The half pixels keep
        // one-pixel edges sharp under antialiasing, and the two inner lines end on the same edges.
        p.drawRect(QRectF(1.5, 2.5, s - 3, s - 5));
        p.drawLine(QPointF(1.5, s * 0.4), QPointF(s - 1.5, s * 0.4));
        p.drawLine(QPointF(s * 0.45, s * 0.4), QPointF(s * 0.45, s - 2.5));
        break;
    case Glyph::View:
        p.setPen(QColor(40, 130, 60));
        p.setBrush(QColor(220, 245, 225));
        p.drawEllipse(QRectF(1.5, s * 0.25, s - 3, s * 0.5));
        p.setBrush(QColor(40, 130, 60));
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.14, s * 0.14);
        break;
    case Glyph::Server:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(s * 0.2, 1.5, s * 0.6, s - 3));
        p.setBrush(QColor(60, 180, 60));
        p.drawEllipse(QPointF(s / 2, s * 0.75), 1.5, 1.5);
        break;
    }
    return picture;
}

QLabel *Caption(const QString &text)
{
    // Created without a parent; the label gets its owner when the layout it is put in belongs to a
    // window.
    auto *label = new QLabel(text);
    label->setStyleSheet("color: #555;");
    return label;
}

} // namespace

class KitControlsScreenshot : public WidgetTest
{
};

// Every control of the kit's dialogs in one window: command buttons
// (normal, under the mouse, disabled), section labels, edits with a
// placeholder and with an error, the picture list box, the find box in
// the middle of a search, HTML check boxes and a splitter under the mouse.
TEST_F(KitControlsScreenshot, Gallery)
{
    // The image lists and the picture container are declared before the window, so they are
    // destroyed after it and its controls. Keep that order.
    TPngImageList images32(32);
    // The order of adding sets the index: tick 0, disk 1, cross 2, which the button loop relies on
    // when it passes its counter.
    for (Glyph g : {Glyph::Tick, Glyph::Disk, Glyph::Cross})
        images32.Add(GalleryPicture(g, 32));
    TPngImageList images16(16);
    // Positions used further down: lens 0, clear 1, table 2, view 3, server 4. Reordering this
    // list would change the pictures in the list box, check boxes and find boxes.
    for (Glyph g : {Glyph::Lens, Glyph::Clear, Glyph::Table, Glyph::View, Glyph::Server})
        images16.Add(GalleryPicture(g, 16));
    TPictureContainer pictures;

    QWidget gallery;
    gallery.setObjectName("KitGallery");
    gallery.setAutoFillBackground(true);
    QPalette background = gallery.palette();
    background.setColor(QPalette::Window, QColor(246, 246, 246));
    gallery.setPalette(background);
    auto *grid = new QGridLayout(&gallery);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(8);

    // Section labels.
    auto section = [&](const QString &text, int row) {
        auto *label = new TResLabel(text);
        label->SetLineColor(TColorToQColor(0xE7B861));
        label->SetTransparent(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setMinimumHeight(18);
        grid->addWidget(label, row, 0, 1, 2);
    };

    // Buttons.
    section("Command buttons", 0);
    auto *buttons = new QHBoxLayout;
    const char *captions[] = {"&OK", "&Save", "&Cancel"};
    // Kept in an array because the states are set after the loop: 2 is disabled, while 1 gets the
    // enter event and 0 the leave event once the window is visible.
    TImgButton *button[3];
    for (int i = 0; i < 3; ++i) {
        button[i] = new TImgButton;
        ApplyDialogButtonLook(button[i], &images32, i);
        button[i]->SetCaption(captions[i]);
        button[i]->setFixedSize(104, 44);
        buttons->addWidget(button[i]);
    }
    button[2]->setEnabled(false);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->addWidget(Caption("normal, under the mouse, disabled"), 2, 0, 1, 2);

    // Edits.
    section("Connection", 3);
    auto *user = new TQORVEdit;
    // The text stays empty so that the placeholder shows.
    user->SetEmptyText("User name");
    auto *password = new TQORVEdit;
    password->setText("secret");
    password->setEchoMode(QLineEdit::Password);
    auto *port = new TQORVEdit;
    port->setText("1433");
    port->setEnabled(false);
    auto *server = new TResEdit;
    server->setText("SQLPROD\\NORTH");
    auto *database = new TResEdit;
    database->setText("Orders_2008");
    // The error state is set directly; it does not depend on the text.
    database->SetIsInError(true);
    auto *edits = new QGridLayout;
    edits->addWidget(Caption("placeholder"), 0, 0);
    edits->addWidget(user, 0, 1);
    edits->addWidget(Caption("password"), 1, 0);
    edits->addWidget(password, 1, 1);
    edits->addWidget(Caption("disabled"), 2, 0);
    edits->addWidget(port, 2, 1);
    edits->addWidget(Caption("bordered"), 0, 2);
    edits->addWidget(server, 0, 3);
    edits->addWidget(Caption("in error"), 1, 2);
    edits->addWidget(database, 1, 3);
    grid->addLayout(edits, 4, 0, 1, 2);

    // List box and check boxes side by side.
    section("Objects", 5);
    auto *list = new TResListBox;
    list->SetImages(&images16);
    list->SetUseReservedCols(true);
    // The number after IDX: matches a position in images16, such as 4 for the server picture and 2
    // for the table.
    list->AddItem("IDX:4 Local server");
    list->AddItem("IDX:4 SQLPROD\\NORTH");
    list->AddItem("IDX:2 dbo.Customers");
    list->AddItem("IDX:3 sales.vw_OpenOrders", 2);
    list->AddItem("IDX:2 Reserved entry", 1);
    list->setFixedSize(230, 112);
    list->setCurrentRow(1);
    grid->addWidget(list, 6, 0);

    auto *checks = new QVBoxLayout;
    // Two ways to refer to a picture: the first two captions use names from the picture container,
    // the third a position in the image list.
    const char *captionsHtml[] = {
        "<IMG src=\"Table\">   Tables",
        "<IMG src=\"View\">   <b>Views</b> and <font color=\"#B03020\">indexed views</font>",
        "<IMG src=\"IDX:4\">   Linked servers",
    };
    for (int i = 0; i < 3; ++i) {
        auto *box = new THTMLAutoSizeCheckBox;
        box->SetPictureContainer(&pictures);
        box->SetImages(&images16);
        box->SetCaption(captionsHtml[i]);
        // Leaves the middle box unchecked, so both states appear.
        box->setChecked(i != 1);
        checks->addWidget(box);
    }
    checks->addStretch();
    grid->addLayout(checks, 6, 1);
    // The image manager fills the pictures after the boxes exist.
    pictures.Add("Table", GalleryPicture(Glyph::Table, 16));
    pictures.Add("View", GalleryPicture(Glyph::View, 16));

    // Find box mid-search, and a splitter under the mouse.
    section("Find", 7);
    auto *find = new TTImgEdit;
    find->SetImages(&images16);
    find->LeftButton()->SetImageIndex(0);
    find->LeftButton()->SetVisible(true);
    find->RightButton()->SetImageIndex(1);
    find->RightButton()->SetVisible(true);
    find->setText("Orders");
    find->SetProgressColorFrom(TColorToQColor(13695468));
    find->SetProgressColorTo(TColorToQColor(2346271));
    find->setFixedWidth(260);
    // 45 of 100 leaves the search unfinished; the box must still report itself active just before
    // the screenshot.
    find->SetProgess(45, 100);
    grid->addWidget(find, 8, 0);
    auto *idle = new TTImgEdit;
    idle->SetImages(&images16);
    idle->LeftButton()->SetImageIndex(0);
    idle->LeftButton()->SetVisible(true);
    idle->SetTextHint("Find objects");
    idle->setFixedWidth(200);
    grid->addWidget(idle, 8, 1, Qt::AlignLeft);

    section("Splitter", 9);
    auto *split = new TSplitterBox(Qt::Vertical);
    split->setHandleWidth(7);
    auto *upper = new QFrame;
    upper->setFrameShape(QFrame::StyledPanel);
    auto *lower = new QFrame;
    lower->setFrameShape(QFrame::StyledPanel);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setFixedHeight(60);
    grid->addWidget(split, 10, 0, 1, 2);
    // In a QSplitter, handle 0 belongs to the first pane and stays hidden. The handle between the
    // two panes is number 1, so both must be added before it is fetched.
    TTSplitter *handle = split->Splitter(1);
    handle->SetColor(TColorToQColor(0xFFF2E6));
    handle->SetColorTo(TColorToQColor(0xE7B861));
    // The mirror pair is the first pair reversed, so the two gradients meet in the same colour.
    handle->SetMirrorColorFrom(TColorToQColor(0xE7B861));
    handle->SetMirrorColorTo(TColorToQColor(0xFFF2E6));
    handle->SetDotsColor(QColor(120, 120, 120));
    handle->SetDotsHighColor(QColor(30, 60, 140));

    gallery.resize(560, 600);
    ASSERT_TRUE(ShowAndWait(&gallery));
    // The casts give both elements one type, which the braced list needs. The window must already
    // be shown, since the events use global positions.
    for (QWidget *hovered : {static_cast<QWidget *>(button[1]), static_cast<QWidget *>(handle)}) {
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), hovered->mapToGlobal(QPointF(3, 3)));
        QApplication::sendEvent(hovered, &enter);
    }
    // Puts the first button in its normal look even if the real pointer happens to rest on it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button[0], &leave);
    // Lets pending repaints run, so the picture shows the states just set.
    ProcessEvents();
    ASSERT_TRUE(find->Active());

    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) {
        // With no folder set, saving must return false, and the test ends here without a file.
        EXPECT_FALSE(SaveScreenshot(&gallery, "kitcontrols"));
        return;
    }
    ASSERT_TRUE(SaveScreenshot(&gallery, "kitcontrols"));
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing file as
    // well as an empty one.
    EXPECT_TRUE(QFileInfo(QDir(dir).filePath("kitcontrols.png")).size() > 0);
}
