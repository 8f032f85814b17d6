#pragma once
// What the structure and the data information panels share: a borderless
// form docked into its strip of the main window (pInfo, pInfoData) with
// four panels of which one shows (the direction and the status view, each
// in a small layout 40 pixels high and a large one of 82), the eight view
// buttons (one group: two on each panel, the four of the shown view
// pressed), and on each panel an
// expand or contract button and a close button (a second group).
//
// A click on a view button (a sender) first tells the main window, which
// switches the other panel with no sender; a switch without a sender is
// never told back. Expand and contract go through the main window too,
// which sets the layout of both panels (SetDisplaySize sets the height of
// both strips).
//
// THTMLabel is the panels' label: a small HTML text whose pictures
// <IMG src="IDX:n"> are picture n of the image manager's 16-pixel list,
// drawn transparent or on a vertical gradient.
//
// Main thread only.

#include "com/unknown.h"

#include <QColor>
#include <QTextDocument>
#include <QWidget>

#include <exception>

class QButtonGroup;
class QFrame;

namespace tamzo {

struct IEvents;
struct ILoad;
struct ISchema;
class ProjectHandle;
class TImgButton;

namespace results {

// ---- The HTML label ----

class THTMLabel : public QWidget
{
    Q_OBJECT
public:
    explicit THTMLabel(QWidget *Parent = nullptr);

    // The HTML text as written (blanks kept).
    QString HTMLText() const { return FHTMLText; }
    void SetHTMLText(const QString &Value);
    // The hint, shown as the tooltip while ShowHint is on.
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    // Transparent, or opaque on the gradient from Color to ColorTo.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    QColor Color = QColor(254, 237, 197);
    QColor ColorTo = QColor(255, 128, 0);
    // Where the text stands: Qt::AlignTop or Qt::AlignVCenter.
    Qt::Alignment VAlignment() const { return FVAlign; }
    void SetVAlignment(Qt::Alignment Value);
    // The font's point size.
    void SetFontSize(int Points);
    int FontSize() const;
    // The laid-out text (its plain text and pictures for tests).
    const QTextDocument &Document() const { return FDocument; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    void Rebuild();

    QString FHTMLText;
    QString FHint;
    bool FShowHint = true;
    bool FTransparent = true;
    Qt::Alignment FVAlign = Qt::AlignTop;
    QTextDocument FDocument;
};

// ---- What the panels ask of the main window ----

class InfoPanelHost
{
public:
    virtual ~InfoPanelHost() = default;
    // The structure and the data information strips.
    virtual QWidget *InfoStrip() = 0;
    virtual QWidget *DataInfoStrip() = 0;
    // Switches the structure panel (DoData false) or the data panel to its
    // direction view (Value) or status view, without a sender.
    virtual void SetDirection(bool Value, bool DoData) = 0;
    // Both panels to the small (Value) or large layout.
    virtual void SetSmallDisplay(bool Value) = 0;
    // Closes the active comparison.
    virtual void CloseActive(QObject *Sender) = 0;
    // The synchronise/script button of the structure comparison.
    virtual void SetStructureScriptEnabled(bool Enabled) = 0;
    // The loader of side A (0) or B (1); null when the side has none.
    virtual ILoad *Loader(int Side) = 0;
    // The project of the comparison; null when none.
    virtual ProjectHandle *Project() = 0;
};

// The host the panels use: the one set (tests), else the main window the
// results window calls back (null without one).
InfoPanelHost *infoPanelHost();
void SetInfoPanelHost(InfoPanelHost *Host);

// ---- The shared form ----

enum class InfoKind { Structure, Data };

// The routines' error prefixes and codes (Data panels name some of their
// own).
struct InfoPanelErrors
{
    QString DisplaySize = QStringLiteral("Error in Info Max: ");
    QString DirClick = QStringLiteral("Error in Dir Click: ");
    QString StatusClick = QStringLiteral("Error in Status Click: ");
    QString Maximise = QStringLiteral("Error in Info Max: ");
    QString Minimise = QStringLiteral("Error in bInfoMini: ");
    int MinimiseCode = -200;
    QString Close = QStringLiteral("Error in close comp click (info): ");
    QString Resize = QStringLiteral("Error in : ForREsize Compare info");
};

class TInfoPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SmallHeight = 40;
    static constexpr int LargeHeight = 82;

    TInfoPanel(InfoKind Kind, QWidget *Parent = nullptr);
    ~TInfoPanel() override;

    // The panel of a kind (null while none exists).
    static TInfoPanel *Panel(InfoKind Kind);
    // The panel is on its way out: Panel() no longer answers it.
    void Forget();
    InfoKind Kind() const { return FKind; }

    com::ComPtr<IEvents> Events;
    bool FSmallDisplay = true;
    bool SmallDisplay() const { return FSmallDisplay; }

    QFrame *pDirectionSml, *pDirectionLrg, *pStatusSml, *pStatusLrg;
    // The view buttons: direction and status on the small and large
    // direction panel (bDirection, bStatus, bDirectionLrg, bStatusLrg) and
    // on the small and large status panel (bDirectionS, bStatusS,
    // bDirectionLrgS, bStatusLrgS).
    TImgButton *bDirection, *bStatus, *bDirectionLrg, *bStatusLrg;
    TImgButton *bDirectionS, *bStatusS, *bDirectionLrgS, *bStatusLrgS;
    // Expand (small panels), contract (large panels) and close.
    TImgButton *bInfoMaximise, *AdvGlowButton3, *bInfoMinimise, *bInfoMinimiseS;
    TImgButton *bCloseComp, *AdvGlowButton4, *bCloseCompLrg, *bCloseCompLrgS;
    QButtonGroup *ViewGroup, *SizeGroup;

    // The direction view shows (either layout).
    bool IsDirection() const;
    // The panel of the current view and layout.
    QFrame *ShownPanel() const;

    // The small (True) or large layout; false after a failure.
    bool SetDisplaySize(bool Small);
    // View switches; a sender (a user's click) tells the main window first.
    void bDirectionClick(QObject *Sender);
    void bStatusClick(QObject *Sender);
    void bInfoMaximiseClick();
    void bInfoMinimiseClick();
    void bCloseCompClick();
    // The close button's handler runs (the panel may not be freed at once).
    bool InCloseClick() const { return FInCloseClick; }
    // Lays out the shown panel (run after every switch and resize).
    void FormResize();

protected:
    // The panel's own layout of the shown panel (no guard of its own).
    virtual void LayoutPanel(QFrame *Panel) = 0;
    void resizeEvent(QResizeEvent *Event) override;
    // Reports Prefix and the failure's message to the events object.
    void Report(const QString &Prefix, const std::exception &Error, int Code) const;
    // Shows Panel filling the form, hides the other three.
    void ShowOnly(QFrame *Panel);
public:
    // Presses the four buttons of the direction view (Direction) or of the
    // status view and releases the other four.
    void PressView(bool Direction);
    // Docks the panel into Strip (into its layout, else over its area).
    void DockInto(QWidget *Strip);
    // Lets the panel go: hidden, forgotten and freed (once its own close
    // button's handler returned when that runs).
    void Release();
protected:
    // The two view buttons and the size and close buttons of a panel, at
    // its right edge (large) or left edge (small); the left edge of what
    // they leave free, or the right one.
    int PlaceButtons(QFrame *Panel);

    InfoPanelErrors Errors;

private:
    TImgButton *makeButton(QFrame *Panel, const char *Name, int Picture, const QString &Hint);

    InfoKind FKind;
    bool FInCloseClick = false;
};

// A picture of the panels' own buttons and direction icons, 16 pixels.
enum class InfoPicture { Direction, Status, Expand, Contract, Close, UpdateA, UpdateB, UpdateBoth, Equal, NoChange,
                         DatabaseA, DatabaseB };
QPixmap InfoPanelPicture(InfoPicture Picture, int Size = 16);
// One side's identity made safe for the panels' rich text: the server
// upper-cased, the database and a snapshot's save date.
struct InfoSide
{
    QString Server, Db, Saved;
    explicit InfoSide(ISchema *Schema);
};
// The grey line over a database: empty for 0, else how many changes will
// be made to it.
QString InfoChangeLine(int Count);
// A flat picture button of the direction view (Size pixels) with its hint.
TImgButton *MakeInfoIcon(QWidget *Parent, const char *Name, InfoPicture Picture, const QString &Hint, int Size);
// The direction view's pictures and labels of one layout: the database
// pictures either side of the update and equal pictures in their box, the
// two database labels and the information line.
struct InfoDirectionView
{
    QFrame *Icons;
    TImgButton *DatabaseA, *DatabaseB, *UpdateBoth, *UpdateA, *UpdateB, *Equal;
    THTMLabel *LabelA, *LabelB, *Info;
};
// Made on Panel: the small layout's (16-pixel pictures in pIcons) or the
// large one's (24 pixels in pIconL).
InfoDirectionView MakeInfoDirectionView(QFrame *Panel, bool Large);

} // namespace results
} // namespace tamzo
