/*
 * Shows a list of owners with check boxes and hands the checked ones to the results window as the
 * owners to hide. Prepare fills the list before a showing, the buttons change the checks or close
 * the popup, and closeEvent passes FilterString on and has the results filtered again. ApplyIt
 * tells Apply apart from the other ways out: changeEvent clears the checks on lost activation only
 * while it is false.
 */
#include "ownerfilter.h"

#include "compareresults.h"
#include "imgmgr.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamzo::results {

namespace {

// Becomes null by itself if the popup is deleted, so OwnerFilterForm then makes a new one.
QPointer<TfOwnerFilter> fOwnerFilter;
constexpr int kCheckedImage = 36;
constexpr int kUncheckedImage = 35;

} // namespace

TfOwnerFilter::TfOwnerFilter(QWidget *Parent) : QWidget(Parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fOwnerFilter"));
    setWindowTitle(QStringLiteral("Owner/Schema Filter"));
    resize(256, 284);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Check each Schema to hide from display. "), this);
    layout->addWidget(Label1);
    clbFilter = new QListWidget(this);
    clbFilter->setObjectName(QStringLiteral("clbFilter"));
    clbFilter->setUniformItemSizes(true);
    layout->addWidget(clbFilter, 1);
    auto *buttons = new QHBoxLayout;
    bSelectAll = new QToolButton(this);
    bSelectAll->setToolTip(QStringLiteral("Check All. "));
    bSelectAll->setIcon(ImgMgr()->PNGList16()->Picture(kCheckedImage));
    bClearAll = new QToolButton(this);
    bClearAll->setToolTip(QStringLiteral("De-check all "));
    bClearAll->setIcon(ImgMgr()->PNGList16()->Picture(kUncheckedImage));
    bOwnerApply = new QPushButton(QStringLiteral("Apply"), this);
    bOwnerApply->setToolTip(QStringLiteral("Apply the filter"));
    bClear = new QPushButton(QStringLiteral("Clear"), this);
    bClear->setToolTip(QStringLiteral("Clear the filter"));
    buttons->addWidget(bSelectAll);
    buttons->addWidget(bClearAll);
    buttons->addStretch();
    buttons->addWidget(bOwnerApply);
    buttons->addWidget(bClear);
    layout->addLayout(buttons);
    connect(bSelectAll, &QToolButton::clicked, this, &TfOwnerFilter::bSelectAllClick);
    connect(bClearAll, &QToolButton::clicked, this, &TfOwnerFilter::bClearAllClick);
    connect(bOwnerApply, &QPushButton::clicked, this, &TfOwnerFilter::bOwnerApplyClick);
    connect(bClear, &QPushButton::clicked, this, &TfOwnerFilter::bClearClick);
}

void TfOwnerFilter::Prepare(const QStringList &Owners, const QStringList &CurrentFilter, const QRect &Rect)
{
    // The popup is reused, so the mark of an earlier Apply must go, or leaving the popup would no
    // longer clear the checks.
    ApplyIt = false;
    clbFilter->clear();
    for (const QString &owner : Owners) {
        auto *item = new QListWidgetItem(owner, clbFilter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setSizeHint(QSize(0, 16));
        item->setCheckState(CurrentFilter.contains(owner, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    move(Rect.topLeft());
    // At least 271 wide: a 110 pixel column gives 271, a 400 pixel one gives 400. The height stays
    // as it was.
    resize(std::max(271, Rect.width()), height());
}

QStringList TfOwnerFilter::FilterString() const
{
    QStringList checked;
    for (int i = 0; i < clbFilter->count(); ++i)
        if (clbFilter->item(i)->checkState() == Qt::Checked)
            checked << clbFilter->item(i)->text();
    return checked;
}

void TfOwnerFilter::setAll(Qt::CheckState State)
{
    for (int i = 0; i < clbFilter->count(); ++i)
        clbFilter->item(i)->setCheckState(State);
}

void TfOwnerFilter::bSelectAllClick()
{
    setAll(Qt::Checked);
}

void TfOwnerFilter::bClearAllClick()
{
    // After Apply the checks must survive until closeEvent has read them.
    if (!ApplyIt)
        setAll(Qt::Unchecked);
}

void TfOwnerFilter::bOwnerApplyClick()
{
    // Set before closing, so a loss of activation during the close does not clear the checks.
    ApplyIt = true;
    close();
}

void TfOwnerFilter::bClearClick()
{
    bClearAllClick();
    close();
}

void TfOwnerFilter::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // Leaving the popup without "Apply" removes the filter.
    if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !ApplyIt)
        bClearClick();
}

void TfOwnerFilter::closeEvent(QCloseEvent *Event)
{
    QWidget::closeEvent(Event);
    // Apply, Clear and lost activation all end here, so the checks must be final before close is
    // called. With no results window they go nowhere.
    if (TfCompareResults *results = CompareResultsForm()) {
        results->CurrentOwnerFilter = FilterString();
        results->ApplyFilter();
    }
}

TfOwnerFilter *OwnerFilterForm()
{
    if (!fOwnerFilter)
        fOwnerFilter = new TfOwnerFilter();
    return fOwnerFilter;
}

} // namespace tamzo::results
