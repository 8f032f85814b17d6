#pragma once
// The drop-down edit of the connection windows' server and database
// pickers and of the data comparison wizard's filter box:
//  - TCustomEditButton: the small button at the edit's right edge; its
//    whole look is the kit's own drawing (a white face, a light blue one
//    when hot or pressed or the edit's FocusColor while the edit has the
//    focus, a blue line down its left edge, a blue arrow); never narrower
//    than 15 pixels;
//  - TCustomButtonEdit: what every edit with such a button shares (the
//    glow-button combo too): the button, the text kept clear of it, the
//    smallest height, a two-line frame, the remembered colour of the
//    enabled edit and the read-only look;
//  - TCustomDropDownEdit / TDropDownEdit: opens and closes a TDropDownPanel
//    of the window's own making under (or above) the edit; Down opens it,
//    Up and Esc close it, Ctrl+Enter opens or closes it (Esc stays in the
//    edit even with the panel closed, as Enter does);
//  - TDropDownPanel: the panel such an edit opens;
//  - TCustomDropDownPanel: a free-floating panel in a window of its own
//    that can be sized by its edges and, with AutoCaptureMouse, closes
//    when the user clicks elsewhere.
//
// Main thread only.

#include "uikit/dropdownlogic.h"
#include "uikit/kitcolors.h"
#include "uikit/kitpanel.h"
#include "uikit/kittypes.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>

#include <functional>

namespace tamzo {

// The event a drop-down button sends to the widget that had the keyboard
// focus when a press gives the button the focus, so that a list dropped
// down there closes.
QEvent::Type KitCancelModeEvent();

// --- The drop-down button ----------------------------------------------------

class TCustomEditButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(QPixmap DisabledPicture READ DisabledPicture WRITE SetDisabledPicture)
public:
    explicit TCustomEditButton(QWidget *parent = nullptr);
    ~TCustomEditButton() override;

    // The face while the edit holding the button has the focus.
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor &value);
    // Kept for the forms that set them; the kit's drawing shows neither
    // (nor the caption).
    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap &value) { FPicture = value; }
    QPixmap DisabledPicture() const { return FDisabledPicture; }
    void SetDisabledPicture(const QPixmap &value) { FDisabledPicture = value; }

    // Under the mouse.
    bool Hot() const { return FHot; }
    // The face as drawn now.
    TEditButtonFace Face() const;

    QSize sizeHint() const override { return QSize(MinEditButtonWidth, 25); }

Q_SIGNALS:
    // The button was clicked (not by taking the focus).
    void buttonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void FocusChanged(QWidget *old, QWidget *now);

    QColor FFocusColor = KitColors::clGray;
    QPixmap FPicture;
    QPixmap FDisabledPicture;
    bool FHot = false;
    bool FSuppressClick = false;
    bool FTakingMouseFocus = false;
};

// --- What edits with a drop-down button share -----------------------------------

class TCustomButtonEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE SetButtonCaption)
    Q_PROPERTY(QPixmap ButtonPicture READ ButtonPicture WRITE SetButtonPicture)
    Q_PROPERTY(QPixmap ButtonDisabledPicture READ ButtonDisabledPicture WRITE SetButtonDisabledPicture)
    Q_PROPERTY(QFont ButtonFont READ ButtonFont WRITE SetButtonFont)
    Q_PROPERTY(QString ButtonHint READ ButtonHint WRITE SetButtonHint)
    Q_PROPERTY(bool ShowButtonHint READ ShowButtonHint WRITE SetShowButtonHint)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor FocusBorderColor READ FocusBorderColor WRITE SetFocusBorderColor)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool EnabledValue READ EnabledValue WRITE SetEnabledValue)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
public:
    explicit TCustomButtonEdit(QWidget *parent = nullptr);

    TCustomEditButton *Button() const { return FButton; }

    // The button's width (never below 15); a change places button and text
    // again.
    int ButtonWidth() const;
    void SetButtonWidth(int value);
    QString ButtonCaption() const;
    void SetButtonCaption(const QString &value);
    QPixmap ButtonPicture() const;
    void SetButtonPicture(const QPixmap &value);
    QPixmap ButtonDisabledPicture() const;
    void SetButtonDisabledPicture(const QPixmap &value);
    QFont ButtonFont() const;
    void SetButtonFont(const QFont &value);
    // The button's own hint, shown with ShowButtonHint.
    QString ButtonHint() const { return FButtonHint; }
    void SetButtonHint(const QString &value);
    bool ShowButtonHint() const { return FShowButtonHint; }
    void SetShowButtonHint(bool value);

    // The colour shown now (DisabledColor while disabled).
    QColor Color() const;
    // Sets the colour shown and the one remembered for the enabled edit.
    void SetColor(const QColor &value);
    QColor NormalColor() const { return FNormalColor; }
    QColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(const QColor &value);
    // The outer frame while unfocused (clNone: no frame of the kit's).
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    // The button's face while the edit has the focus.
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor &value);
    // The outer frame while focused.
    QColor FocusBorderColor() const { return FFocusBorderColor; }
    void SetFocusBorderColor(const QColor &value);
    // A read-only edit shows the arrow pointer and no caret, and takes no
    // cut, paste or Delete.
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value);
    // The enabled state of edit and button.
    bool EnabledValue() const { return isEnabled(); }
    void SetEnabledValue(bool value) { setEnabled(value); }
    // The text's alignment (left by default).
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment value) { setAlignment(value); }

    // The smallest height the edit allows.
    int GetMinHeight() const;
    // Places the button at the right edge, then the text (SetEditRect).
    void UpdateButtonPosition();
    // Keeps the text clear of the button.
    void SetEditRect();
    // Where button and text go at the current size.
    TButtonEditLayout CurrentLayout() const;

    // Enter never reaches the text, nor the window's default button (as
    // in a multi-line edit); OnKeyPress still sees it.
    //
    // Fired before the edit handles a key (set the key to 0 to swallow it),
    // with the typed character, on a click on the text area, on a press.
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    // The text changed.
    TNotifyEvent OnChange;

    // The button's action.
    virtual void ButtonClick(QObject *sender) = 0;

protected:
    // A key this edit acts on itself before OnKeyDown; true when it is
    // done with it.
    virtual bool HandleKey(QKeyEvent *event);
    // A left click on the text area (after the edit's own handling).
    virtual void TextAreaClick() {}
    // The edit was resized or moved.
    virtual void GeometryChanged() {}

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ShowColor(const QColor &color);
    void UpdateMinHeight();
    void UpdateButtonHint();

    TCustomEditButton *FButton;
    QString FButtonHint;
    bool FShowButtonHint = true;
    QColor FNormalColor = KitColors::clWindow;
    QColor FDisabledColor = KitColors::clSilver;
    QColor FBorderColor = KitColors::clGray;
    QColor FFocusColor = KitColors::clGray;
    QColor FFocusBorderColor = KitColors::clBlack;
    bool FPressedInside = false;
};

// --- The panel a drop-down edit opens ---------------------------------------------

class TCustomDropDownEdit;

class TDropDownPanel : public TCustomPanel
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
public:
    explicit TDropDownPanel(QWidget *parent = nullptr);

    // With BorderWidth above 0 and no bevels: a 1-pixel frame in this
    // colour.
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    // The edit that opens the panel (set when the panel is given to one).
    TCustomDropDownEdit *ParentEdit() const { return FParentEdit; }
    void SetParentEdit(TCustomDropDownEdit *value) { FParentEdit = value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FBorderColor = KitColors::clBlack;
    QPointer<TCustomDropDownEdit> FParentEdit;
};

// --- The drop-down edit ------------------------------------------------------------------

class TCustomDropDownEdit : public TCustomButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool HideOnNoFocus READ HideOnNoFocus WRITE SetHideOnNoFocus)
    Q_PROPERTY(QString LastValue READ LastValue)
    Q_PROPERTY(bool LastRestored READ LastRestored)
    Q_PROPERTY(bool ShowingPanel READ ShowingPanel WRITE SetShowingPanel)
public:
    // The button was pressed; setting `manualOverride` skips the opening
    // or closing.
    using TButtonClickEvent = std::function<void(QObject *sender, bool &manualOverride)>;
    // The panel is about to open; setting `cancel` keeps it closed.
    using TDropDownEvent = std::function<void(QObject *sender, bool &cancel)>;

    explicit TCustomDropDownEdit(QWidget *parent = nullptr);
    ~TCustomDropDownEdit() override;

    // The panel this edit opens (hidden and placed when given; forgotten
    // when it is deleted).
    TDropDownPanel *DropDownPanel() const { return FDropDownPanel; }
    void SetDropDownPanel(TDropDownPanel *value);
    // When set, the panel is shown inside this widget and opens above the
    // edit when there is no room below.
    QWidget *NewParent() const { return FNewParent; }
    void SetNewParent(QWidget *value) { FNewParent = value; }

    // Stored only.
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    // Close the panel when the focus goes to a widget outside it, the edit
    // and the button.
    bool HideOnNoFocus() const { return FHideOnNoFocus; }
    void SetHideOnNoFocus(bool value) { FHideOnNoFocus = value; }
    // The text when the panel last opened.
    QString LastValue() const { return FLastValue; }
    // Whether the last HideDropDownPanel put LastValue back.
    bool LastRestored() const { return FLastRestored; }
    // Set while the edit has the panel open.
    bool ShowingPanel() const { return FShowingPanel; }
    void SetShowingPanel(bool value) { FShowingPanel = value; }

    // Opens the panel when there is one and it is hidden.
    void ShowDropDownPanel();
    // Closes an open panel: with `doSetFocus` through HidePanel (its
    // events), else only hidden; with `restore` the text goes back to
    // LastValue; with `doSetFocus` the edit takes the focus, text selected.
    void HideDropDownPanel(bool restore, bool doSetFocus);
    // The opening: OnDoDropDown, LastValue, placing, then (unless
    // cancelled) the panel shown and OnDroppedDown.
    void ShowPanel(QObject *sender);
    // The closing: OnDoCloseUp, hidden, OnClosedUp.
    void HidePanel(QObject *sender);
    // Places the panel below (or above) the edit.
    void UpdatePanelPosition();

    TButtonClickEvent OnButtonClick;
    TDropDownEvent OnDoDropDown;
    TNotifyEvent OnDroppedDown;
    TNotifyEvent OnDoCloseUp;
    TNotifyEvent OnClosedUp;

    void ButtonClick(QObject *sender) override;

protected:
    bool HandleKey(QKeyEvent *event) override;
    void TextAreaClick() override;
    void GeometryChanged() override;

private:
    bool PanelVisible() const;
    void FocusChanged(QWidget *old, QWidget *now);

    QPointer<TDropDownPanel> FDropDownPanel;
    QPointer<QWidget> FNewParent;
    bool FAutoDropDown = false;
    bool FHideOnNoFocus = false;
    QString FLastValue;
    bool FLastRestored = false;
    bool FShowingPanel = false;
};

class TDropDownEdit : public TCustomDropDownEdit
{
    Q_OBJECT
public:
    using TCustomDropDownEdit::TCustomDropDownEdit;
};

// --- The floating panel ---------------------------------------------------------------------

class TCustomDropDownPanel : public TCustomPanel
{
    Q_OBJECT
    Q_PROPERTY(bool ShowSizeGrip READ ShowSizeGrip WRITE SetShowSizeGrip)
    Q_PROPERTY(bool AutoCaptureMouse READ AutoCaptureMouse WRITE SetAutoCaptureMouse)
    Q_PROPERTY(QColor BorderCol READ BorderCol WRITE SetBorderCol)
public:
    // A window of its own above the others; `parent` only owns it.
    explicit TCustomDropDownPanel(QWidget *parent = nullptr);

    // True: the platform's size grip in the bottom-right corner; false:
    // that corner painted over (DropDownPanelCorner).
    bool ShowSizeGrip() const { return FShowSizeGrip; }
    void SetShowSizeGrip(bool value);
    // A pop-up: a click anywhere outside hides it, and it takes the
    // mouse from the window beneath without activating itself.
    bool AutoCaptureMouse() const { return FAutoCaptureMouse; }
    void SetAutoCaptureMouse(bool value);
    QColor BorderCol() const { return FBorderCol; }
    void SetBorderCol(const QColor &value);

    // The edge a point of the panel grabs.
    TPanelHit HitTest(QPoint pos) const { return DropDownPanelHitTest(pos, size()); }
    // The edge being dragged now (phClient when none).
    TPanelHit SizingEdge() const { return FSizing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void UpdateWindowFlags();

    bool FShowSizeGrip = true;
    bool FAutoCaptureMouse = false;
    QColor FBorderCol = KitColors::clGray;
    TPanelHit FSizing = phClient;
    QPoint FSizingStart;
    QRect FSizingGeometry;
};

} // namespace tamzo
