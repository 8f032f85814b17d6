#pragma once
// The combo box of the windows' small fixed choices (server versions,
// connection roles, separators, save formats): an edit with the kit's
// drop-down button and a list that drops below it (above it when the
// monitor has no room) in a window of its own. Mostly read-only, so that
// it behaves like a drop-down list.
//
// The list's window (a frameless tool-tip window, above the others) is
// never activated and never takes the focus: the keyboard stays with the
// edit, which passes the keys on to the list while it is open, and the
// list shows its selection in the active colours all the same. A press
// anywhere else in the application while the list is open only hides the
// list (the press goes no further), as a list that holds the mouse does.
//
// Main thread only.

#include "uikit/dropdownedit.h"

#include <QListWidget>
#include <QPointer>
#include <QStringList>

#include <stdexcept>

namespace tamzo {

// A value outside its range ("Value must be more than zero").
class ERangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

class TCustomGlowButtonCombo;

// --- The list ------------------------------------------------------------------

class TCustomDropDownList : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)
public:
    // A top-level window of the combo's (deleted with it).
    explicit TCustomDropDownList(TCustomGlowButtonCombo *combo);

    // The 1-pixel frame.
    QColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(const QColor &value);
    // Stored only.
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor &value);
    // The height of every row.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    // Hints of the entries under the pointer.
    bool ShowItemHints() const { return FShowItemHints; }
    void SetShowItemHints(bool value) { FShowItemHints = value; }

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCustomGlowButtonCombo *FCombo;
    QColor FBorderColor = KitColors::clGray;
    QColor FFocusColor = KitColors::clNone;
    int FItemHeight;
    bool FShowItemHints = false;
    bool FWatchingPresses = false;
};

// --- The combo --------------------------------------------------------------------

class TCustomGlowButtonCombo : public TCustomButtonEdit
{
    Q_OBJECT
    Q_PROPERTY(QStringList ListItems READ ListItems WRITE SetListItems)
    Q_PROPERTY(int ListItemIndex READ ListItemIndex WRITE SetListItemIndex)
    Q_PROPERTY(int ListDropDownCount READ ListDropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(QColor ListBorderColor READ ListBorderColor WRITE SetListBorderColor)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
public:
    explicit TCustomGlowButtonCombo(QWidget *parent = nullptr);

    TCustomDropDownList *List() const { return FList; }

    // The list's entries.
    QStringList ListItems() const;
    void SetListItems(const QStringList &value);
    // The list's selected entry (-1 for none). Setting a valid index puts
    // that entry into the edit; -1 leaves the text.
    int ListItemIndex() const;
    void SetListItemIndex(int value);
    // The most rows shown at once (8).
    int ListDropDownCount() const { return FDropDownCount; }
    // ERangeError "Value must be more than zero" below 1.
    void SetDropDownCount(int value);
    QColor ListBorderColor() const { return FList->BorderColor(); }
    void SetListBorderColor(const QColor &value) { FList->SetBorderColor(value); }
    // Opens the list when the user types.
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    // Hints of the edit (its whole text) and of the list's entries.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ShowItemHint() const { return ShowHint(); }
    void SetShowItemHint(bool value) { SetShowHint(value); }
    int GetListItemHeight() const { return FList->ItemHeight(); }
    void SetListItemHeight(int value) { FList->SetItemHeight(value); }

    // Whether the list is dropped down, and the entry last chosen.
    bool DroppedDown() const { return FDroppedDown; }
    int LastChosen() const { return FLastChosen; }

    // Opens (true) or closes (false) the list with its events.
    void ShowListBox(bool show);
    // OnButtonClick, then the list opens.
    void ButtonClick(QObject *sender) override;
    // The list's handlers: a press in it (after it moved its selection)
    // and Enter or Esc.
    void ListBoxMouseDown(QPoint pos);
    void ListBoxKeyDown(QKeyEvent *event);

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnDoDropDown;
    TNotifyEvent OnDroppedDown;
    TNotifyEvent OnDoCloseUp;
    TNotifyEvent OnClosedUp;

protected:
    bool event(QEvent *event) override;
    bool HandleKey(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool ListVisible() const { return !FList->isHidden(); }

    TCustomDropDownList *FList;
    int FDropDownCount = 8;
    bool FAutoDropDown = false;
    bool FShowHint = false;
    bool FDroppedDown = false;
    int FLastChosen = -1;
};

class TGlowButtonCombo : public TCustomGlowButtonCombo
{
    Q_OBJECT
public:
    using TCustomGlowButtonCombo::TCustomGlowButtonCombo;
};

} // namespace tamzo
