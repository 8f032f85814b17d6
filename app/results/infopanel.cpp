/*
 * Builds and drives the panel that shows either the direction or the status of a comparison, in a
 * small or a large form. Four frames cover these combinations, and showing one hides the others.
 * View clicks switch the frame here and also tell the host, while size and close clicks are only
 * passed to the host; without a host set from outside, that is the main window if there is one.
 * Each panel registers under its kind until it is released. An HTML label, drawn pictures and
 * helpers that fill a frame with icons and labels complete the set.
 */
#include "infopanel.h"

#include "compareresults.h"

#include "comparisonroad.h"
#include "imgmgr.h"
#include "mainwindow.h"
#include "shellcore.h"
#include "ui_mainwindow.h"

#include "eventhelpers.h"
#include "iload.h"
#include "schemamodel/ischemamodel.h"

#include "uikit/imgbutton.h"
#include "uikit/kitcontrolslogic.h"

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <array>
#include <cmath>

namespace tamzo::results {

// ---- THTMLabel -----------------------------------------------------------------------------

THTMLabel::THTMLabel(QWidget *Parent) : QWidget(Parent)
{
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    // Replaces the larger default margin of QTextDocument, so the text starts almost at the
    // label's edge.
    FDocument.setDocumentMargin(1);
    // Paragraphs as the labels' lines: no space between them.
    FDocument.setDefaultStyleSheet(QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }"));
    Rebuild();
}

void THTMLabel::SetHTMLText(const QString &Value)
{
    // A rebuild parses the text and registers its pictures again, so an unchanged text is skipped.
    if (Value == FHTMLText)
        return;
    FHTMLText = Value;
    Rebuild();
}

void THTMLabel::SetHint(const QString &Value)
{
    // The hint is kept even while hints are switched off, so SetHint and SetShowHint can be called
    // in either order.
    FHint = Value;
    setToolTip(FShowHint ? FHint : QString());
}

void THTMLabel::SetShowHint(bool Value)
{
    FShowHint = Value;
    setToolTip(FShowHint ? FHint : QString());
}

void THTMLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    update();
}

void THTMLabel::SetVAlignment(Qt::Alignment Value)
{
    FVAlign = Value;
    update();
}

// The document takes its font from the widget only in Rebuild; setting the widget's font alone
// would leave the painted text at the old size.
void THTMLabel::SetFontSize(int Points)
{
    QFont changed = font();
    changed.setPointSize(Points);
    setFont(changed);
    Rebuild();
}

int THTMLabel::FontSize() const
{
    return font().pointSize();
}

// Brings the document in line with the text, font and width of the label. The pictures have to be
// registered before setHtml, because the document looks them up by their URL when it lays out the
// text.
void THTMLabel::Rebuild()
{
    FDocument.clear();
    FDocument.setDefaultFont(font());
    TPngImageList *images = ImgMgr()->PNGList16();
    for (const QString &source : HtmlCaptionPictureSources(FHTMLText)) {
        const int index = HtmlPictureIndex(source);
        QPixmap picture = index >= 0 ? images->Picture(index) : QPixmap();
        // A source without a picture gets one transparent pixel, so the document finds an image
        // for it and draws no placeholder.
        if (picture.isNull()) {
            picture = QPixmap(1, 1);
            picture.fill(Qt::transparent);
        }
        FDocument.addResource(QTextDocument::ImageResource, QUrl(source), picture);
    }
    FDocument.setHtml(HtmlCaptionToRichText(FHTMLText));
    FDocument.setTextWidth(width());
    update();
}

void THTMLabel::resizeEvent(QResizeEvent *Event)
{
    // The text wraps at the document's width, which does not follow the widget by itself.
    FDocument.setTextWidth(width());
    QWidget::resizeEvent(Event);
}

void THTMLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FTransparent) {
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Color);
        gradient.setColorAt(1, ColorTo);
        painter.fillRect(rect(), gradient);
    }
    int top = 0;
    // In a label 40 high, a document of 26.4 counts as 27 and starts at (40 - 27) / 2 = 6. A
    // document taller than the label starts at 0, so its first lines stay visible and the end is
    // cut. Any other alignment paints from the top.
    if (FVAlign & Qt::AlignVCenter)
        top = std::max(0, (height() - int(std::ceil(FDocument.size().height()))) / 2);
    // The shift comes after the background is filled, since the gradient has to cover the label
    // from its upper edge.
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(0, 0, width(), height());
    FDocument.documentLayout()->draw(&painter, context);
}

void THTMLabel::mouseReleaseEvent(QMouseEvent *Event)
{
    QWidget::mouseReleaseEvent(Event);
    // As with a button, releasing the mouse outside the label gives no click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Q_EMIT clicked();
}

// ---- The host ------------------------------------------------------------------------------

namespace {

// The main window the results window calls back.
class MainWindowHost final : public InfoPanelHost
{
public:
    // Looked up again at each call and not kept, because the main window may not exist yet or may
    // be gone. For this reason each method below handles a null window.
    TfCompare *window() const { return ResultsMainWindow(); }
    QWidget *InfoStrip() override { return window() ? window()->ui->pInfo : nullptr; }
    QWidget *DataInfoStrip() override { return window() ? window()->ui->pInfoData : nullptr; }
    void SetDirection(bool Value, bool DoData) override
    {
        if (window())
            window()->SetDirection(Value, DoData);
    }
    void SetSmallDisplay(bool Value) override
    {
        if (window())
            window()->SetSmallDisplay(Value);
    }
    void CloseActive(QObject *Sender) override
    {
        if (!window())
            return;
        // The data panel closes the data results only.
        const auto *panel = qobject_cast<const TInfoPanel *>(Sender);
        // A null sender, or one that is not an info panel, makes the cast null and takes the
        // general branch.
        if (panel && panel->Kind() == InfoKind::Data)
            window()->CloseActiveData();
        else
            window()->CloseActive();
    }
    void SetStructureScriptEnabled(bool Enabled) override
    {
        if (window())
            window()->SetStructureScriptEnabled(Enabled);
    }
    // Side 0 is A; any other value means B.
    ILoad *Loader(int Side) override
    {
        if (!window())
            return nullptr;
        return (Side == 0 ? window()->Road().LoadA : window()->Road().LoadB).get();
    }
    ProjectHandle *Project() override { return window() ? window()->Core().Project : nullptr; }
};

// A host set from outside takes precedence over the main window. It is not owned here, so whoever
// sets it must reset it before destroying it.
InfoPanelHost *setHost = nullptr;
// Indexed by InfoKind, so the kinds must have the values 0 and 1. The guarded pointers turn null
// by themselves when a panel is destroyed.
std::array<QPointer<TInfoPanel>, 2> panels;

} // namespace

// Null when no host was set and there is no main window; callers have to test the result each
// time.
InfoPanelHost *infoPanelHost()
{
    static MainWindowHost mainWindow;
    if (setHost)
        return setHost;
    return mainWindow.window() ? &mainWindow : nullptr;
}

void SetInfoPanelHost(InfoPanelHost *Host)
{
    // Null goes back to the main window.
    setHost = Host;
}

// ---- Pictures ------------------------------------------------------------------------------

QPixmap InfoPanelPicture(InfoPicture Picture, int Size)
{
    struct Look
    {
        QColor colour;
        const char16_t *sign;
    };
    // Indexed by the value of InfoPicture, so the entries must stand in the order of the
    // enumeration, and a new picture needs its entry at the matching place.
    static const Look looks[] = {
        {QColor(0, 110, 180), u"\u21c4"}, // direction view
        {QColor(200, 120, 0), u"\u2261"}, // status view
        {QColor(90, 90, 90), u"\u25be"},  // expand
        {QColor(90, 90, 90), u"\u25b4"},  // contract
        {QColor(190, 40, 40), u"\u00d7"}, // close
        {QColor(0, 140, 0), u"\u2190"},   // A is updated
        {QColor(0, 90, 200), u"\u2192"},  // B is updated
        {QColor(200, 110, 0), u"\u2194"}, // both are updated
        {QColor(120, 120, 120), u"="},    // the same
        {QColor(150, 150, 150), u"\u2205"}, // no changes
        {QColor(0, 128, 64), u"A"},       // source database
        {QColor(0, 90, 200), u"B"},       // target database
    };
    const Look &look = looks[int(Picture)];
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All measures follow from Size: at 16 the margin is 1, the disc 14 wide and the sign 11
    // pixels high; at 24 they are 1.5, 21 and 16. The sign never gets smaller than 6 pixels.
    const qreal margin = Size / 16.0;
    const QRectF disc(margin, margin, Size - 2 * margin, Size - 2 * margin);
    painter.setPen(look.colour.darker(140));
    painter.setBrush(look.colour);
    painter.drawEllipse(disc);
    QFont font = painter.font();
    font.setPixelSize(std::max(6, int(Size * 0.7)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QString::fromUtf16(look.sign));
    return pixmap;
}

// ---- TInfoPanel ----------------------------------------------------------------------------

namespace {

const QString kDirectionHint =
    QStringLiteral("Display direction and database compare information. Change script direction by clicking the arrow.");
const QString kStatusHint =
    QStringLiteral("Display status information about the differences. Click an icon to move to the object in the display");
const QString kStatusHintSmall = QStringLiteral("Display status information about the differences.");
const QString kExpandHint = QStringLiteral("Expand the direction/status details");
const QString kContractHint = QStringLiteral("Contract the direction/status details");
const QString kCloseHint = QStringLiteral("Close the active compare");

// Frames start hidden, so a new panel shows none of them until ShowOnly is called, and ShownPanel
// answers null up to then.
QFrame *makePanel(QWidget *Parent, const char *Name)
{
    auto *panel = new QFrame(Parent);
    panel->setObjectName(QLatin1String(Name));
    panel->setFrameShape(QFrame::NoFrame);
    panel->hide();
    return panel;
}

// Used both for the size of the buttons and for their positions in PlaceButtons, so the two stay
// in step.
constexpr int kButton = 19;

} // namespace

TImgButton *TInfoPanel::makeButton(QFrame *Panel, const char *Name, int Picture, const QString &Hint)
{
    // A 16-pixel icon in a slightly smaller box.
    TImgButton *button = MakeInfoIcon(Panel, Name, InfoPicture(Picture), Hint, 16);
    // MakeInfoIcon has already fixed the box at 16 + 4 = 20 pixels, so this call must come after
    // it to bring the box down to 19.
    button->setFixedSize(kButton, kButton);
    return button;
}

TInfoPanel::TInfoPanel(InfoKind Kind, QWidget *Parent) : QWidget(Parent), FKind(Kind)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
    // A widget can stand on one parent only, so each of the four frames gets its own set of two
    // view buttons, a size button and a close button.
    pDirectionSml = makePanel(this, "pDirectionSml");
    pDirectionLrg = makePanel(this, "pDirectionLrg");
    pStatusSml = makePanel(this, "pStatusSml");
    pStatusLrg = makePanel(this, "pStatusLrg");

    const int direction = int(InfoPicture::Direction), status = int(InfoPicture::Status);
    bDirection = makeButton(pDirectionSml, "bDirection", direction, kDirectionHint);
    bStatus = makeButton(pDirectionSml, "bStatus", status, kStatusHint);
    bDirectionLrg = makeButton(pDirectionLrg, "bDirectionLrg", direction, kDirectionHint);
    bStatusLrg = makeButton(pDirectionLrg, "bStatusLrg", status, kStatusHint);
    bDirectionS = makeButton(pStatusSml, "bDirectionS", direction, kDirectionHint);
    bStatusS = makeButton(pStatusSml, "bStatusS", status, kStatusHintSmall);
    bDirectionLrgS = makeButton(pStatusLrg, "bDirectionLrgS", direction, kDirectionHint);
    bStatusLrgS = makeButton(pStatusLrg, "bStatusLrgS", status, kStatusHint);
    ViewGroup = new QButtonGroup(this);
    ViewGroup->setExclusive(false); // PressView releases the other view
    for (TImgButton *b : {bDirection, bStatus, bDirectionLrg, bStatusLrg, bDirectionS, bStatusS, bDirectionLrgS,
                          bStatusLrgS}) {
        // A click on a checkable button toggles it, so clicking the view already shown would
        // release its button. The click handlers call PressView afterwards, which sets the right
        // state again.
        b->setCheckable(true);
        ViewGroup->addButton(b);
    }
    // The button is passed as the sender, which marks the call as a real click; the handler tells
    // the host only then.
    for (TImgButton *b : {bDirection, bDirectionLrg, bDirectionS, bDirectionLrgS})
        connect(b, &QAbstractButton::clicked, this, [this, b] { bDirectionClick(b); });
    for (TImgButton *b : {bStatus, bStatusLrg, bStatusS, bStatusLrgS})
        connect(b, &QAbstractButton::clicked, this, [this, b] { bStatusClick(b); });

    bInfoMaximise = makeButton(pDirectionSml, "bInfoMaximise", int(InfoPicture::Expand), kExpandHint);
    AdvGlowButton3 = makeButton(pStatusSml, "AdvGlowButton3", int(InfoPicture::Expand), kExpandHint);
    bInfoMinimise = makeButton(pDirectionLrg, "bInfoMinimise", int(InfoPicture::Contract), kContractHint);
    bInfoMinimiseS = makeButton(pStatusLrg, "bInfoMinimiseS", int(InfoPicture::Contract), kContractHint);
    bCloseComp = makeButton(pDirectionSml, "bCloseComp", int(InfoPicture::Close), kCloseHint);
    AdvGlowButton4 = makeButton(pStatusSml, "AdvGlowButton4", int(InfoPicture::Close), kCloseHint);
    bCloseCompLrg = makeButton(pDirectionLrg, "bCloseCompLrg", int(InfoPicture::Close), kCloseHint);
    bCloseCompLrgS = makeButton(pStatusLrg, "bCloseCompLrgS", int(InfoPicture::Close), kCloseHint);
    SizeGroup = new QButtonGroup(this);
    SizeGroup->setExclusive(false);
    for (TImgButton *b : {bInfoMaximise, AdvGlowButton3, bInfoMinimise, bInfoMinimiseS, bCloseComp, AdvGlowButton4,
                          bCloseCompLrg, bCloseCompLrgS})
        SizeGroup->addButton(b);
    for (TImgButton *b : {bInfoMaximise, AdvGlowButton3})
        connect(b, &QAbstractButton::clicked, this, [this] { bInfoMaximiseClick(); });
    for (TImgButton *b : {bInfoMinimise, bInfoMinimiseS})
        connect(b, &QAbstractButton::clicked, this, [this] { bInfoMinimiseClick(); });
    for (TImgButton *b : {bCloseComp, AdvGlowButton4, bCloseCompLrg, bCloseCompLrgS})
        connect(b, &QAbstractButton::clicked, this, [this] { bCloseCompClick(); });

    // A later panel of the same kind takes over this entry.
    panels[size_t(Kind)] = this;
}

TInfoPanel::~TInfoPanel()
{
    Forget();
}

// The entry is cleared only while it still points to this panel, so destroying an old panel does
// not remove its successor. Release calls this and the destructor calls it again, which then
// changes nothing.
void TInfoPanel::Forget()
{
    if (panels[size_t(FKind)] == this)
        panels[size_t(FKind)] = nullptr;
}

TInfoPanel *TInfoPanel::Panel(InfoKind Kind)
{
    return panels[size_t(Kind)];
}

// isHidden tells whether the frame itself was hidden, whatever the state of its parents. With
// isVisible the answer would be wrong while the strip around the panel is hidden.
bool TInfoPanel::IsDirection() const
{
    return !pDirectionSml->isHidden() || !pDirectionLrg->isHidden();
}

// The first frame not hidden, or null before any was shown. It uses isHidden for the same reason
// as IsDirection.
QFrame *TInfoPanel::ShownPanel() const
{
    for (QFrame *panel : {pDirectionSml, pDirectionLrg, pStatusSml, pStatusLrg})
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

void TInfoPanel::Report(const QString &Prefix, const std::exception &Error, int Code) const
{
    StoreErrorDetails(Events.get(), Prefix + QString::fromUtf8(Error.what()), Code);
}

// Panel must be one of the four frames and not null. The frame takes the panel's full area, but
// its buttons are not placed here; callers follow with FormResize.
void TInfoPanel::ShowOnly(QFrame *Panel)
{
    for (QFrame *panel : {pDirectionSml, pDirectionLrg, pStatusSml, pStatusLrg})
        if (panel != Panel)
            panel->hide();
    Panel->setGeometry(rect());
    Panel->show();
    Panel->update();
}

void TInfoPanel::PressView(bool Direction)
{
    // Radio behaviour by view: the four buttons of a view stand on the four
    // panels, each pressed, the other view's four released.
    for (TImgButton *b : {bDirection, bDirectionLrg, bDirectionS, bDirectionLrgS})
        b->setChecked(Direction);
    for (TImgButton *b : {bStatus, bStatusLrg, bStatusS, bStatusLrgS})
        b->setChecked(!Direction);
}

void TInfoPanel::DockInto(QWidget *Strip)
{
    if (!Strip)
        return;
    // Qt hides a widget when its parent is set, so this is done only when the parent really
    // changes.
    if (parentWidget() != Strip)
        setParent(Strip);
    // In a strip with a layout the panel is added once, and a repeated call finds it there
    // already. Without a layout it takes the strip's present size.
    if (Strip->layout()) {
        if (Strip->layout()->indexOf(this) < 0)
            Strip->layout()->addWidget(this);
    } else {
        setGeometry(Strip->rect());
    }
}

void TInfoPanel::Release()
{
    // Leaves the table at once, so Panel no longer answers this object while a delayed deletion is
    // still pending.
    Forget();
    hide();
    // During a close click the handler and the clicked button's signal are still on the call
    // stack, and bCloseCompClick still writes FInCloseClick when it ends. Deleting at once would
    // destroy all of that under the running code, so the deletion waits for the event loop.
    // Callers must not use the panel after Release in either case.
    if (InCloseClick())
        deleteLater();
    else
        delete this;
}

// Places the buttons of one frame and answers where they bound the remaining space. In a large
// frame this is the left edge of the button columns: at width 300 the size button stands at 300 -
// 5 - 19 = 276 and the view buttons at 276 - 2 - 19 = 255, which is returned. In a small frame the
// buttons are on the left, and the result is the first position to the right of them.
int TInfoPanel::PlaceButtons(QFrame *Panel)
{
    const int w = Panel->width(), h = Panel->height();
    const bool large = Panel == pDirectionLrg || Panel == pStatusLrg;
    TImgButton *view[2], *size, *close;
    if (Panel == pDirectionSml)
        view[0] = bDirection, view[1] = bStatus, size = bInfoMaximise, close = bCloseComp;
    else if (Panel == pDirectionLrg)
        view[0] = bDirectionLrg, view[1] = bStatusLrg, size = bInfoMinimise, close = bCloseCompLrg;
    else if (Panel == pStatusSml)
        view[0] = bDirectionS, view[1] = bStatusS, size = AdvGlowButton3, close = AdvGlowButton4;
    else
        view[0] = bDirectionLrgS, view[1] = bStatusLrgS, size = bInfoMinimiseS, close = bCloseCompLrgS;
    if (large) {
        // The contract button's right edge 5 pixels inside the panel, the
        // close button below it 10 pixels above the bottom; the view
        // buttons in a column left of them.
        const int left = w - 5 - size->width();
        size->move(left, 5);
        close->move(left, h - 10 - close->height());
        view[0]->move(left - 2 - kButton, 5);
        view[1]->move(left - 2 - kButton, h - 10 - kButton);
        // Raised so that other children of the frame reaching into these columns cannot cover the
        // buttons.
        for (TImgButton *b : {size, close, view[0], view[1]})
            b->raise();
        return left - 2 - kButton;
    }
    // Two by two from the upper left corner, with columns and rows at 1 and 20. The second column
    // ends at 39, and the returned 42 leaves a small gap.
    view[0]->move(1, 1);
    view[1]->move(1, 1 + kButton);
    size->move(1 + kButton, 1);
    close->move(1 + kButton, 1 + kButton);
    return 2 * kButton + 4;
}

// Answers false when an exception was caught and reported. FSmallDisplay is set first, and the
// click handlers later choose the frame size by it.
bool TInfoPanel::SetDisplaySize(bool Small)
{
    try {
        FSmallDisplay = Small;
        QFrame *shown;
        // The test looks at the frame of the size being left: a large status frame leads to the
        // small one and the reverse, and any other state leads to the direction frame.
        if (Small)
            shown = !pStatusLrg->isHidden() ? pStatusSml : pDirectionSml;
        else
            shown = !pStatusSml->isHidden() ? pStatusLrg : pDirectionLrg;
        const int height = Small ? SmallHeight : LargeHeight;
        // Both strips get the same height, although this panel stands in only one of them, so the
        // structure and data displays keep equal sizes. Either strip may be null.
        if (InfoPanelHost *host = infoPanelHost())
            for (QWidget *strip : {host->InfoStrip(), host->DataInfoStrip()})
                if (strip)
                    strip->setFixedHeight(height);
        ShowOnly(shown);
        // Runs after the strips have their new height and the new frame is shown, because it lays
        // out only the frame on show.
        FormResize();
        if (InfoPanelHost *host = infoPanelHost())
            if (QWidget *strip = host->InfoStrip())
                strip->update();
        return true;
    } catch (const std::exception &e) {
        Report(Errors.DisplaySize, e, 0);
        return false;
    }
}

// Shows the direction view. A null Sender means that the view is set by code: the frame and
// buttons change, but the host is not told. For a click the host's second argument is true only on
// the structure panel.
void TInfoPanel::bDirectionClick(QObject *Sender)
{
    try {
        if (Sender)
            if (InfoPanelHost *host = infoPanelHost())
                host->SetDirection(true, FKind == InfoKind::Structure);
        PressView(true);
        ShowOnly(FSmallDisplay ? pDirectionSml : pDirectionLrg);
        // A hidden frame is not laid out when the panel is resized, so the one just shown has to
        // be laid out now.
        FormResize();
        if (InfoPanelHost *host = infoPanelHost())
            if (QWidget *strip = FKind == InfoKind::Structure ? host->InfoStrip() : host->DataInfoStrip())
                strip->update();
    } catch (const std::exception &e) {
        Report(Errors.DirClick, e, 0);
    }
}

// The counterpart of bDirectionClick for the status view, with the same meaning of a null Sender.
void TInfoPanel::bStatusClick(QObject *Sender)
{
    try {
        if (Sender)
            if (InfoPanelHost *host = infoPanelHost())
                host->SetDirection(false, FKind == InfoKind::Structure);
        PressView(false);
        ShowOnly(FSmallDisplay ? pStatusSml : pStatusLrg);
        FormResize();
    } catch (const std::exception &e) {
        Report(Errors.StatusClick, e, 0);
    }
}

// Only asks the host for the large display and changes nothing in the panel itself; the switch of
// frames is the work of SetDisplaySize. Without a host the click has no effect.
void TInfoPanel::bInfoMaximiseClick()
{
    try {
        if (InfoPanelHost *host = infoPanelHost())
            host->SetSmallDisplay(false);
    } catch (const std::exception &e) {
        Report(Errors.Maximise, e, 0);
    }
}

void TInfoPanel::bInfoMinimiseClick()
{
    try {
        if (InfoPanelHost *host = infoPanelHost())
            host->SetSmallDisplay(true);
    } catch (const std::exception &e) {
        Report(Errors.Minimise, e, Errors.MinimiseCode);
    }
}

void TInfoPanel::bCloseCompClick()
{
    // Set for the whole call, because closing may lead to Release of this very panel, which then
    // only schedules the deletion. The old value is restored on leaving, also after an exception,
    // and that needs the panel to be still alive.
    const QScopedValueRollback<bool> closing(FInCloseClick, true);
    try {
        if (InfoPanelHost *host = infoPanelHost())
            host->CloseActive(this);
    } catch (const std::exception &e) {
        Report(Errors.Close, e, 0);
    }
}

void TInfoPanel::FormResize()
{
    // Exceptions are caught here because this also runs from resizeEvent, and Qt does not support
    // exceptions passing through its event handling. Before a frame is shown there is nothing to
    // lay out.
    try {
        if (QFrame *panel = ShownPanel()) {
            panel->setGeometry(rect());
            LayoutPanel(panel);
        }
    } catch (const std::exception &e) {
        Report(Errors.Resize, e, -200);
    }
}

void TInfoPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

TImgButton *MakeInfoIcon(QWidget *Parent, const char *Name, InfoPicture Picture, const QString &Hint, int Size)
{
    auto *icon = new TImgButton(Parent);
    icon->setObjectName(QLatin1String(Name));
    icon->SetNoText(true);
    icon->SetFlat(true);
    icon->SetOverMargin(0);
    icon->SetImageSize(Size);
    icon->SetButtonHiImage(InfoPanelPicture(Picture, Size));
    icon->setToolTip(Hint);
    // The box leaves 2 pixels around the picture on each side: 20 for a picture of 16, 28 for one
    // of 24.
    icon->setFixedSize(Size + 4, Size + 4);
    // A click on the icon leaves the keyboard focus where it was.
    icon->setFocusPolicy(Qt::NoFocus);
    return icon;
}

namespace {

QString reverseHint()
{
    return QStringLiteral("Click to reverse update direction\r\n\r\nAll visible objects (not filtered) will have their "
                          "update direction reversed");
}

QString bothHint()
{
    return QStringLiteral(
        "A change of direction has been applied however \r\nsome filtered objects exist which means they will "
        "continue\r\nto be updated in the original direction and the visible\r\nobjects in the new direction.\r\n\r\n"
        "Essentially now both databases will have updates applied. \r\nClear the filters to ensure all objects are "
        "updating in the \r\nsame direction.");
}

} // namespace

// Creates the icons and labels of a direction frame; Panel owns them, and the returned view only
// refers to them. The labels get no position here, and in the large form the icon frame gets no
// size either, so both are left to the caller's layout.
InfoDirectionView MakeInfoDirectionView(QFrame *Panel, bool Large)
{
    const int size = Large ? 24 : 16;
    // The two forms use different object names, so the same part can be told apart in the small
    // and the large frame.
    const auto name = [Large](const char *Small, const char *Big) { return Large ? Big : Small; };
    InfoDirectionView view{};
    view.Icons = new QFrame(Panel);
    view.Icons->setObjectName(QLatin1String(name("pIcons", "pIconL")));
    if (!Large)
        view.Icons->setFixedSize(64, TInfoPanel::SmallHeight);
    QFrame *icons = view.Icons;
    view.DatabaseA = MakeInfoIcon(icons, name("iDatabaseSmlA", "iDatabaseA"), InfoPicture::DatabaseA,
                                  QStringLiteral("Source Database"), size);
    view.DatabaseB = MakeInfoIcon(icons, name("iDatabaseSmlB", "iDatabaseB"), InfoPicture::DatabaseB,
                                  QStringLiteral("Target Database"), size);
    view.UpdateBoth = MakeInfoIcon(icons, name("iUpdateBothSml", "iUpdateBoth"), InfoPicture::UpdateBoth, bothHint(), size);
    view.UpdateA = MakeInfoIcon(icons, name("iUpdateASml", "iUpdateA"), InfoPicture::UpdateA, reverseHint(), size);
    view.UpdateB = MakeInfoIcon(icons, name("iUpdateBSml", "iUpdateB"), InfoPicture::UpdateB, reverseHint(), size);
    view.Equal = MakeInfoIcon(icons, name("iEqualSml", "iEqual"), InfoPicture::Equal,
                              QStringLiteral("The databases are the same"), size);
    // A small icon is 20 wide, so 0, 22 and 44 leave gaps of 2 and end at 64, exactly the width of
    // the icon frame. Large icons are 28 wide and stand further apart.
    const QPoint a = Large ? QPoint(14, 2) : QPoint(0, 10);
    const QPoint middle = Large ? QPoint(70, 2) : QPoint(22, 10);
    const QPoint b = Large ? QPoint(127, 2) : QPoint(44, 10);
    view.DatabaseA->move(a);
    // The four update icons lie on the same spot, as they are alternatives of one state. None is
    // hidden here; the caller has to choose the one to show.
    for (TImgButton *icon : {view.UpdateBoth, view.UpdateA, view.UpdateB, view.Equal})
        icon->move(middle);
    view.DatabaseB->move(b);
    view.LabelA = new THTMLabel(Panel);
    view.LabelA->setObjectName(QLatin1String(name("lDatabaseSmlA", "lDatabaseA")));
    view.LabelB = new THTMLabel(Panel);
    view.LabelB->setObjectName(QLatin1String(name("lDatabaseSmlB", "lDatabaseB")));
    view.Info = new THTMLabel(Panel);
    view.Info->setObjectName(QLatin1String(name("lInfo", "lInfoLrg")));
    if (!Large)
        view.LabelA->SetVAlignment(Qt::AlignVCenter);
    return view;
}

InfoSide::InfoSide(ISchema *Schema)
{
    // Without a schema all texts keep their initial values.
    if (!Schema)
        return;
    // Upper case comes before escaping: the other way round an escaped & would turn from &amp;
    // into &AMP;. The texts are ready to be put into HTML and must not be escaped again.
    Server = Schema->ServerName().toUpper().toHtmlEscaped();
    Db = Schema->DatabaseName().toHtmlEscaped();
    Saved = Schema->Saved().toHtmlEscaped();
}

// Zero gives an empty string, so no line appears; 1 has its own singular wording, and 12 gives "12
// changes will be made to...".
QString InfoChangeLine(int Count)
{
    if (Count == 0)
        return {};
    if (Count == 1)
        return QStringLiteral("<FONT color=\"#808080\">1 change will be made to...</FONT>");
    return QStringLiteral("<FONT color=\"#808080\">") + QString::number(Count) +
           QStringLiteral(" changes will be made to...</FONT>");
}

} // namespace tamzo::results
