#pragma once
// The owner filter popup TfOwnerFilter: a check list of the owners of the
// structure results; the checked owners are hidden. "Apply" keeps the
// checks; "Clear", closing and clicking elsewhere remove the filter. On
// closing, the results window takes the checked owners and filters again.
// One popup is made on first use and kept.
//
// Main thread only.

#include <QWidget>

class QListWidget;
class QPushButton;
class QToolButton;
class QLabel;

namespace tamzo::results {

class TfOwnerFilter : public QWidget
{
    Q_OBJECT
public:
    explicit TfOwnerFilter(QWidget *Parent = nullptr);

    // The owners shown, with those of CurrentFilter (whole names, any
    // case) checked, at Rect's top left.
    void Prepare(const QStringList &Owners, const QStringList &CurrentFilter, const QRect &Rect);
    // The checked owners in list order.
    QStringList FilterString() const;

    bool ApplyIt = false;
    QListWidget *clbFilter;
    QLabel *Label1;
    QToolButton *bSelectAll, *bClearAll;
    QPushButton *bOwnerApply, *bClear;

    void bSelectAllClick();
    void bClearAllClick();
    void bOwnerApplyClick();
    void bClearClick();

protected:
    void closeEvent(QCloseEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void setAll(Qt::CheckState State);
};

// The popup (made on first use).
TfOwnerFilter *OwnerFilterForm();

} // namespace tamzo::results
