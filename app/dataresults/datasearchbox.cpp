/*
 * Turns the text typed in the toolbar box into either a search that moves the grid's current row
 * or a filter that narrows the model's rows. Return, the right button and F3 all end in
 * bFindRightButtonClick, which starts a run or, if one is going or a filter is applied, stops or
 * removes it. The runs loop on the main thread and pump events as they go, so a press arrives in
 * the middle of a loop and is passed to it through m_stopped.
 */
#include "datasearchbox.h"
#include "datacmp.h"
#include "datasearch.h"

#include "dialogservice.h"
#include "uikit/generalrescomps.h"
#include "uikit/searchtree.h"

#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>

namespace tamzo::dataresults {

DataSearchBox::DataSearchBox(TfDataCmp *Viewer, QToolBar *Bar) : QObject(Viewer), m_viewer(Viewer)
{
    m_find = new TTImgEdit(Bar);
    m_find->setObjectName(QStringLiteral("bFind"));
    m_find->setMinimumWidth(180);
    m_find->SetTextHint(QStringLiteral("Search"));
    m_find->setToolTip(QStringLiteral("Search or Filter display by choosing from left button\r\n\r\nUse RegEx expressions "
                                      "or just enter plain text.\r\n\r\nPress F3 to search again, always searches from "
                                      "current row."));
    Bar->addWidget(m_find);
    m_pop = new QMenu(m_find);
    mSearch = m_pop->addAction(QStringLiteral("Search"));
    mSearch->setCheckable(true);
    mSearch->setChecked(true);
    mFilter = m_pop->addAction(QStringLiteral("Filter"));
    mFilter->setCheckable(true);
    m_pop->addSeparator();
    mCaseSensitive = m_pop->addAction(QStringLiteral("Case sensitive"));
    mCaseSensitive->setCheckable(true);
    // A click toggles a checkable action before triggered is emitted, so a click on the mode
    // already chosen would uncheck it. Setting both marks here makes the two act as a radio pair,
    // and setChecked does not emit triggered again.
    connect(mSearch, &QAction::triggered, this, [this] {
        mSearch->setChecked(true);
        mFilter->setChecked(false);
        ClearFilter();
        m_find->SetTextHint(QStringLiteral("Search text"));
        m_find->setFocus();
    });
    connect(mFilter, &QAction::triggered, this, [this] {
        mFilter->setChecked(true);
        mSearch->setChecked(false);
        m_find->SetTextHint(QStringLiteral("Filter"));
        m_find->setFocus();
    });
    // The matcher is built anew for each run, so a changed case setting counts from the next run
    // and leaves an applied filter as it is.
    connect(mCaseSensitive, &QAction::triggered, m_find, qOverload<>(&QWidget::setFocus));
    m_find->OnLeftButtonClick = [this](QObject *) { m_pop->popup(m_find->mapToGlobal(QPoint(0, 16))); };
    m_find->OnRightButtonClick = [this](QObject *) { bFindRightButtonClick(); };
    connect(m_find, &QLineEdit::returnPressed, this, &DataSearchBox::bFindRightButtonClick);
    // textEdited comes from the user's typing, not from setText. Editing drops the applied filter,
    // so the next Return filters by the new text instead of just removing the old filter.
    connect(m_find, &QLineEdit::textEdited, this, [this] {
        if (!searchMode() && m_filterActive)
            ClearFilter();
    });
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), m_viewer->grid(), nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, this, [this] {
        if (searchMode() && !m_find->text().isEmpty())
            bFindRightButtonClick();
    });
}

bool DataSearchBox::searchMode() const
{
    return mSearch->isChecked();
}

void DataSearchBox::report(const QString &Step, const QString &Message)
{
    m_viewer->GeneralErrorHandler(QStringLiteral("Data Display Error in ") + Step + QStringLiteral(": ") + Message);
}

// Leaves m_stopped alone on purpose: a press handled inside a running loop calls this before the
// loop has looked at the flag, and resetting it here would let the loop carry on.
void DataSearchBox::idle()
{
    m_running = false;
    m_find->StopProgress();
}

void DataSearchBox::bFindRightButtonClick()
{
    // With a filter applied, presses alternate: the first filters, the second removes the filter,
    // the third filters again. During a run the press only raises the flag, and the loop ends once
    // control returns to it.
    if (m_running || m_filterActive) {
        m_stopped = true;
        const bool filtered = m_filterActive;
        idle();
        m_filterActive = false;
        if (filtered && !searchMode())
            ClearFilter();
        return;
    }
    if (m_find->text().isEmpty()) {
        DialogService::instance().ShowMsgDialog(QStringLiteral("Search"), QStringLiteral("Please enter text"), ebOk,
                                                itInformation);
        return;
    }
    if (searchMode())
        RunSearch();
    else
        RunFilter();
}

void DataSearchBox::RunSearch()
{
    DataRowsModel *model = m_viewer->model();
    TSearchTree *grid = m_viewer->grid();
    const int rows = model->rowCount();
    m_running = true;
    m_stopped = false;
    m_find->SetProgess(1, std::max(rows, 1));
    try {
        const RowMatcher matcher(m_find->text(), mCaseSensitive->isChecked(),
                                 [this](const QString &Msg) { m_viewer->GeneralErrorHandler(Msg); });
        // Starts below the current row so that a repeated search moves on: from row 4 it starts at
        // 5, and without a current row at -1 + 1 = 0.
        const int focused = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
        const int columns = model->columnCount();
        const SearchHit hit = searchRows(
            focused + 1, rows, fixedColumns(model->viewMode()), matcher,
            [&](int Row, FieldList &Values) {
                for (int c = 0; c < columns; ++c)
                    Values.push_back({model->index(Row, c).data().toString(), false});
                return true;
            },
            [&](int Row) {
                if (m_stopped)
                    return false;
                m_find->DrawProgress(Row + 1, rows);
                // Delivers the press that sets m_stopped, which is why the flag is read again
                // straight afterwards.
                QApplication::processEvents();
                return !m_stopped;
            });
        if (hit.Row >= 0) {
            grid->clearSelection();
            grid->setCurrentIndex(model->index(hit.Row, 0));
            grid->selectionModel()->select(model->index(hit.Row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Comes after setCurrentIndex, because moving the current row ends a highlight.
            m_viewer->HighlightRow(hit.Row, TfDataCmp::hmFind, 3000, hit.Column);
        } else if (!hit.Stopped && matcher.valid()) {
            DialogService::instance().ShowMsgDialog(QStringLiteral("Search"), m_find->text() + QStringLiteral(" not found"),
                                                    ebOk, itInformation);
        }
    } catch (const std::exception &e) {
        report(QStringLiteral("RunSearch"), QString::fromUtf8(e.what()));
    }
    // Reached after a hit, a miss, a stop or an exception. Focus goes back to the grid because the
    // F3 shortcut works only there.
    idle();
    grid->setFocus();
}

void DataSearchBox::RunFilter()
{
    DataRowsModel *model = m_viewer->model();
    m_filterActive = true;
    m_running = true;
    m_stopped = false;
    try {
        // An earlier filter has to go first, or rowCount() would give the filtered count as the
        // progress range.
        model->clearRowFilter();
        const int rows = std::max(model->rowCount(), 1);
        m_find->SetProgess(1, rows);
        const RowMatcher matcher(m_find->text(), mCaseSensitive->isChecked(),
                                 [this](const QString &Msg) { m_viewer->GeneralErrorHandler(Msg); });
        FilterResult kept = filterPage(model->reader(), m_viewer->compareFilter(), model->displayStyle(),
                                       model->viewMode(), matcher, [&](std::int64_t Row, std::int64_t) {
                                           m_find->DrawProgress(int(Row) + 1, rows);
                                           QApplication::processEvents();
                                           return !m_stopped;
                                       });
        // ClearFilter resets the running state itself, so this early return skips nothing that the
        // end of the method does.
        if (m_stopped) {
            ClearFilter();
            return;
        }
        model->setRowFilter(std::move(kept.Rows));
    } catch (const std::exception &e) {
        report(QStringLiteral("RunFilter"), QString::fromUtf8(e.what()));
    }
    // The box stays running while the filter is applied: the next press removes it.
    m_running = false;
    m_find->StopProgress();
}

void DataSearchBox::ClearFilter()
{
    try {
        idle();
        m_filterActive = false;
        if (m_viewer->model()->rowFiltered())
            m_viewer->model()->clearRowFilter();
    } catch (const std::exception &e) {
        report(QStringLiteral("Clear Filter"), QString::fromUtf8(e.what()));
    }
}

void DataSearchBox::viewChanged()
{
    m_filterActive = false;
    idle();
}

} // namespace tamzo::dataresults
