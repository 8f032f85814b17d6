#pragma once
// Edit links: the in-place editors of the editable tree's cells, and the
// process-wide registry through which a column names its editor ("Edit",
// "Combo", "Check" ...).
//
// A link is a QObject owned by its column (or by the tree's header); one
// link serves every edit in its column. Each edit runs one cycle:
// PrepareEdit (a new control, invisible, on the tree's viewport, with the
// cell's text), BeginEdit (shown and focused; the text remembered), then
// EndEdit (the cell written when the text differs exactly, then the tree
// told) or CancelEdit. Enter without modifiers ends, Escape with any
// cancels, the focus leaving the control ends; Tab never reaches the
// control (nor does an Escape a link takes). `Stopping` is true while an
// end or a cancel runs, and every entry point refuses then, so the tree's
// EndEditNode/CancelEditNode can call back into the link without a second
// round. The link owns its control; StopEdit hides it and takes it off the
// tree.
//
// The links of this file: Edit, Memo, Spin, Check and Button; the Combo,
// Date and ExpandButton links are in comboeditlinks.h. All eight are
// registered when the library loads.
//
// Threading: links live on the main thread; the registry may be read and
// written from any thread (writers exclusive, readers shared).

#include "uikit/kittypes.h"

#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdexcept>

class QEvent;
class QKeyEvent;

namespace tamzo {

class TCustomVirtualEditTree;

// Raised by the registry for a name registered twice.
class EStringListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TCustomEditLink : public QObject
{
    Q_OBJECT
public:
    explicit TCustomEditLink(QObject *owner = nullptr);
    ~TCustomEditLink() override;

    // The column or header that owns the link (its QObject parent).
    QObject *Owner() const { return parent(); }

    // The editor interface, in the order the tree calls it.
    bool PrepareEdit(TCustomVirtualEditTree *tree, const QModelIndex &node, int column);
    bool BeginEdit();
    bool EndEdit();
    bool CancelEdit();
    QRect GetBounds() const;
    // Hands an event (a typed key) to the control.
    void ProcessMessage(QEvent *event);
    // Places the control; `r` is the cell from the left of its text.
    virtual void SetBounds(const QRect &r);

    // The registry name of the link's class ("Edit" for TEditEditLink).
    QString GetName() const;
    static QString GetName(const QMetaObject *linkClass);

    QWidget *EditControl() const { return FEdit; }
    TCustomVirtualEditTree *Tree() const { return FTree; }
    QModelIndex Node() const { return FNode; }
    int Column() const { return FColumn; }
    bool Stopping() const { return FStopping; }
    // The control's text when the edit began.
    QString OldEditText() const { return FOldEditText; }

protected:
    // The new control, or nullptr when the link has none (no edit then).
    virtual QWidget *CreateEditControl() = 0;
    // The control's text; the base reads the control's "text" property.
    virtual QString GetEditText();
    virtual void SetEditText(const QString &value);
    virtual void PrepareEditControl();
    // The control's own event hook (its window procedure), run before the
    // key handling; true consumes the event.
    virtual bool EditEvent(QObject *watched, QEvent *event);
    // Enter without modifiers ends, Escape cancels; true when handled.
    virtual bool KeyDown(QKeyEvent *event);
    virtual bool Modified();
    virtual void StopEdit();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The control lost the focus to something outside it.
    virtual void ExitEdit();
    // Whether keys typed into widgets inside the control are the link's.
    virtual bool WatchesChildKeys() const { return true; }
    // Watches the control and every widget inside it.
    void WatchControl(QWidget *control);
    // Stops watching the control and deletes it.
    void ReleaseControl();
    void FocusTree();

    QPointer<QWidget> FEdit;
    TCustomVirtualEditTree *FTree = nullptr;
    QPersistentModelIndex FNode;
    int FColumn = -1;
    QString FOldEditText;
    bool FStopping = false;
    bool FWndProcActive = false; // between BeginEdit and StopEdit
};

// A link class: its meta-object (the class needs an invokable constructor
// taking the owner).
using TCustomEditLinkClass = const QMetaObject *;

// The registry: names compared without case, kept in alphabetical order.
// A second class under a name present raises EStringListError ("String list
// does not allow duplicates") and leaves the registry as it was.
void RegisterEditLink(TCustomEditLinkClass linkClass);
void RevokeEditLink(TCustomEditLinkClass linkClass);
// The class registered under the name, or nullptr.
TCustomEditLinkClass GetEditLinkClass(const QString &name);
struct EditLinkClassEntry
{
    QString name;
    TCustomEditLinkClass linkClass = nullptr;
};
// Appends every registered name with its class, in registry order.
void GetEditLinkClasses(QList<EditLinkClassEntry> &list);
// A new link of the class with the owner, or nullptr for no class.
TCustomEditLink *CreateEditLink(TCustomEditLinkClass linkClass, QObject *owner);

// "Edit": a frameless line edit, 3 pixels inside the cell.
class TEditEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TEditEditLink(QObject *owner = nullptr);
    explicit TEditEditLink(bool readOnly);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    void SetBounds(const QRect &r) override;

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
    bool EditEvent(QObject *watched, QEvent *event) override;

private:
    bool FReadOnly = false;
};

// The memo's corner grip: dragging it resizes the memo (at least 16 x 16).
class TSizeGrip : public QWidget
{
    Q_OBJECT
public:
    explicit TSizeGrip(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool FCaptured = false;
    QPoint FDragStartPos;
};

// A plain-text memo with the grip one pixel inside its lower-right corner.
class TGripMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TGripMemo(QWidget *parent = nullptr);
    TSizeGrip *Grip() const { return FGrip; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeGrip();
    TSizeGrip *FGrip;
};

// "Memo": a word-wrapping memo with a grip, twice the cell's height or
// ExtentX x ExtentY, kept inside the tree.
class TMemoEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ExtentX READ ExtentX WRITE SetExtentX)
    Q_PROPERTY(int ExtentY READ ExtentY WRITE SetExtentY)
public:
    Q_INVOKABLE explicit TMemoEditLink(QObject *owner = nullptr);
    explicit TMemoEditLink(bool readOnly);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    int ExtentX() const { return FExtent.x(); }
    void SetExtentX(int value) { FExtent.setX(value); }
    int ExtentY() const { return FExtent.y(); }
    void SetExtentY(int value) { FExtent.setY(value); }
    void SetBounds(const QRect &r) override;

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;

private:
    bool FReadOnly = false;
    QPoint FExtent;
};

// "Spin": a spin box; MinValue and MaxValue both 0 mean no limits.
class TSpinEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
public:
    Q_INVOKABLE explicit TSpinEditLink(QObject *owner = nullptr);
    TSpinEditLink(bool editorEnabled, int increment, int minValue, int maxValue);

    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value) { FEditorEnabled = value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;

private:
    bool FEditorEnabled = true;
    int FIncrement = 1;
    int FMinValue = 0;
    int FMaxValue = 0;
    bool FReadOnly = false; // not stored; always off
};

// "Check": a check box whose states read and write ValueFalse, ValueTrue
// and ValueGrayed.
class TCheckEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(QString ValueFalse READ ValueFalse WRITE SetValueFalse)
    Q_PROPERTY(QString ValueTrue READ ValueTrue WRITE SetValueTrue)
    Q_PROPERTY(QString ValueGrayed READ ValueGrayed WRITE SetValueGrayed)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
public:
    Q_INVOKABLE explicit TCheckEditLink(QObject *owner = nullptr);

    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value) { FAllowGrayed = value; }
    QString ValueFalse() const { return FValueFalse; }
    void SetValueFalse(const QString &value) { FValueFalse = value; }
    QString ValueTrue() const { return FValueTrue; }
    void SetValueTrue(const QString &value) { FValueTrue = value; }
    QString ValueGrayed() const { return FValueGrayed; }
    void SetValueGrayed(const QString &value) { FValueGrayed = value; }
    // Stored, not applied.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value) { FShowCaption = value; }

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;

private:
    bool FAllowGrayed = false;
    QString FValueFalse = QStringLiteral("False");
    QString FValueTrue = QStringLiteral("True");
    QString FValueGrayed;
    bool FShowCaption = false;
};

// "Button": no control. It marks a column whose cells show a picture and
// report clicks; Caption, ShowCaption and OnButtonClick are kept for the
// forms and not used by the kit.
class TButtonEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
public:
    using TVEButtonClick = std::function<void(QObject *sender)>;

    Q_INVOKABLE explicit TButtonEditLink(QObject *owner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value) { FShowCaption = value; }
    TVEButtonClick OnButtonClick;

protected:
    QWidget *CreateEditControl() override;

private:
    QString FCaption;
    bool FShowCaption = false;
};

} // namespace tamzo
