#pragma once
// The combo, date and expanding edit links: a pick list with completion or
// narrowing and items the column may draw; a date or time editor with its
// own format and separator; and a panel that opens across the row, grows
// the row to its own height and can host a whole form.

#include "uikit/editlinks.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QStringList>
#include <QStyle>

class QLineEdit;
class QListWidget;
class QPainter;

namespace tamzo {

class TComboEditLink;

// What a combo link's owner offers to draw and measure the items of the
// owner-draw styles (the editable column passes the calls to its tree).
class IComboCustomDraw
{
public:
    virtual ~IComboCustomDraw() = default;
    virtual void ComboDrawItem(TComboEditLink *sender, QComboBox *control, QPainter *painter, int index,
                               const QRect &rect, QStyle::State state) = 0;
    virtual void ComboMeasureItem(TComboEditLink *sender, QComboBox *control, int index, int &height) = 0;
};

// The simple combo style: an edit over a list that is always open.
class TSimpleComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit TSimpleComboBox(QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return FEdit; }
    QListWidget *listWidget() const { return FList; }
    QStringList items() const;
    void setItems(const QStringList &items);

Q_SIGNALS:
    // An item of the list was chosen (its text is now the edit's).
    void itemChosen(int index);

private:
    QLineEdit *FEdit;
    QListWidget *FList;
};

// "Combo": a combo box over PickList.
class TComboEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(tamzo::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(QStringList PickList READ GetPickList WRITE SetPickList)
    Q_PROPERTY(tamzo::TAutoCompleteMode AutoCompleteMode READ AutoCompleteMode WRITE SetAutoCompleteMode)
public:
    using TNotifyEvent = std::function<void(TComboEditLink *sender)>;

    Q_INVOKABLE explicit TComboEditLink(QObject *owner = nullptr);
    // The pick list from a comma text (or a list), with completion on.
    TComboEditLink(const QString &list, TComboBoxStyle style, bool sorted);
    TComboEditLink(const QStringList &pickList, TComboBoxStyle style, bool sorted);
    ~TComboEditLink() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value) { FStyle = value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value) { FSorted = value; }
    QStringList GetPickList() const { return FPickList; }
    void SetPickList(const QStringList &value) { FPickList = value; }
    TAutoCompleteMode AutoCompleteMode() const { return FAutoCompleteMode; }
    void SetAutoCompleteMode(TAutoCompleteMode value) { FAutoCompleteMode = value; }
    TNotifyEvent OnComboChange;
    TNotifyEvent OnComboClick;

    // The combo box of the running edit (nullptr for the simple style, whose
    // control is SimpleControl()).
    QComboBox *GetEditControl() const;
    TSimpleComboBox *SimpleControl() const;
    // Whether the drop-down list is open.
    bool IsDroppedDown() const;
    void SetBounds(const QRect &r) override;

    // Owner-draw styles: passed to the owner's IComboCustomDraw, if any.
    virtual void ComboDrawItem(QComboBox *control, QPainter *painter, int index, const QRect &rect,
                               QStyle::State state);
    virtual void ComboMeasureItem(QComboBox *control, int index, int &height);

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;
    bool EditEvent(QObject *watched, QEvent *event) override;
    bool KeyDown(QKeyEvent *event) override;

private:
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
    QLineEdit *EditLine() const;
    QStringList Items() const;
    void SetItems(const QStringList &items);
    bool Complete(QKeyEvent *event);
    void Change();

    TComboBoxStyle FStyle = csDropDown;
    bool FSorted = false;
    QStringList FPickList;
    TAutoCompleteMode FAutoCompleteMode = acNone;
};

// "Date": a date editor (QDateEdit) or a time editor (QTimeEdit) by Kind. DateFormat is in Qt's format syntax, with
// "/" standing for the date separator; DateSeparator (a null character for
// the process's own) replaces the process's separator for one read or
// write only.
class TDateEditLink : public TCustomEditLink
{
    Q_OBJECT
    Q_PROPERTY(QString DateFormat READ DateFormat WRITE SetDateFormat)
    Q_PROPERTY(QChar DateSeparator READ DateSeparator WRITE SetDateSeparator)
    Q_PROPERTY(tamzo::TDateTimeKind Kind READ Kind WRITE SetKind)
public:
    Q_INVOKABLE explicit TDateEditLink(QObject *owner = nullptr);
    TDateEditLink(TDateTimeKind kind, const QString &dateFormat, QChar dateSeparator);

    QString DateFormat() const { return FDateFormat; }
    void SetDateFormat(const QString &value) { FDateFormat = value; }
    QChar DateSeparator() const { return FDateSeparator; }
    void SetDateSeparator(QChar value) { FDateSeparator = value; }
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value) { FKind = value; }

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;

private:
    QDateTimeEdit *Picker() const;
    QString FDateFormat;
    QChar FDateSeparator;
    TDateTimeKind FKind = dtkDate;
};

class TExpandButtonEditLink;

// The expanding link's panel across the row.
class TVPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TVPanel(TExpandButtonEditLink *link);
    // Hands the merge form back to the window before the panel goes.
    ~TVPanel() override;
    TExpandButtonEditLink *Link() const { return FLink; }
    // Fits the panel's width to its caption (rows that are not multi-line).
    void FitToText();
    void Release() { deleteLater(); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool Multiline() const;
    // Enter and Escape: the focus back to the tree, and the edit ended.
    void BackToTree();
    QPointer<TExpandButtonEditLink> FLink;
    QString FCaption;
};

// "ExpandButton": a panel PanelHeight tall across the row, hosting
// MergeForm; the row is PanelHeight tall while it is open and 21 after.
class TExpandButtonEditLink : public TButtonEditLink
{
    Q_OBJECT
    Q_PROPERTY(int PanelHeight READ PanelHeight WRITE SetPanelHeight)
public:
    // The row's height after the panel closes.
    static constexpr int kClosedRowHeight = 21;

    Q_INVOKABLE explicit TExpandButtonEditLink(QObject *owner = nullptr);
    ~TExpandButtonEditLink() override;

    int PanelHeight() const { return FPanelHeight; }
    void SetPanelHeight(int value) { FPanelHeight = value; }
    // The application's form shown in the panel (not owned).
    QWidget *MergeForm() const { return FMergeForm; }
    void SetMergeForm(QWidget *form) { FMergeForm = form; }
    TVPanel *Panel() const;
    void SetBounds(const QRect &r) override;

protected:
    QWidget *CreateEditControl() override;
    QString GetEditText() override;
    void SetEditText(const QString &value) override;
    void PrepareEditControl() override;
    void StopEdit() override;
    // The focus leaving the panel is ignored: Enter and Escape in the
    // panel, the tree ending the edit or the window doing so end it.
    void ExitEdit() override;
    // Keys typed into the merge form's controls are the form's.
    bool WatchesChildKeys() const override { return false; }
    // The panel's own key handling comes first: Enter and Escape hand the
    // focus to the tree, which ends the edit.
    bool KeyDown(QKeyEvent *) override { return false; }

private:
    int FPanelHeight = 300;
    QPointer<QWidget> FMergeForm;
};

} // namespace tamzo
