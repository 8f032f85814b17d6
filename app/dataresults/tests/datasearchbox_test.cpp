// The viewer's search box over a table's files: search from the focused
// row, the filter of the page and what clears it.

#include "datacmp.h"
#include "datasearchbox.h"
#include "tablefiles.h"

#include "dialogservice.h"
#include "uikit/generalrescomps.h"
#include "uikit/searchtree.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QAction>

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

QString fruitRow(std::size_t i, int status)
{
    const QString names[] = {"Apple", "Banana", "Cherry", "apricot", "Damson", "Avocado"};
    return QStringLiteral("%1\u0001%2\u0001%3\u00FE").arg(status == 4 ? i - 1 : i).arg(names[i % 6]).arg(i * 10);
}

using SearchBoxWindow = tamzo::testing::WidgetTest;

TEST_F(SearchBoxWindow, SearchFilterAndScreenshot)
{
    const fixtures::TableFiles files({0, 1, 0, 3, 4, 2, 0, 0}, fruitRow);
    TfDataCmp window;
    window.setFile(files.name, {true, true, true, true}, {{"Id", "Id"}, {"Name", "Name"}, {"Qty", "Qty"}});
    window.resize(700, 300);
    tamzo::testing::ShowAndWait(&window);
    window.DisplayDataPage(0);
    DataSearchBox *box = window.searchBox();
    DataRowsModel *model = window.model();
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();

    // Search: "^a" case-insensitive from the row after the focused one.
    box->bFind()->setText(QStringLiteral("^a"));
    window.grid()->setCurrentIndex(model->index(0, 0));
    box->bFindRightButtonClick();
    EXPECT_EQ(window.grid()->currentIndex().row(), 3);
    EXPECT_EQ(window.highlightMode(), TfDataCmp::hmFind);
    // Case sensitive, from apricot on: Damson, then Avocado.
    box->mCaseSensitive->trigger();
    box->bFind()->setText(QStringLiteral("^A"));
    box->bFindRightButtonClick();
    EXPECT_EQ(window.grid()->currentIndex().row(), 5);
    // From the last row: not found.
    window.grid()->setCurrentIndex(model->index(7, 0));
    box->bFindRightButtonClick();
    ASSERT_EQ(quiet.records().size(), 1) << quiet.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogText(quiet.records()[0].Request).contains(QStringLiteral("^A not found")));
    box->mCaseSensitive->trigger();

    // Filter: only the rows whose stored text matches.
    box->mFilter->trigger();
    box->bFind()->setText(QStringLiteral("an"));
    box->bFindRightButtonClick();
    EXPECT_TRUE(box->FilterActive());
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 4).data().toString(), QStringLiteral("Banana"));
    box->bFind()->setText(QStringLiteral("a"));
    box->bFindRightButtonClick();
    EXPECT_EQ(model->rowCount(), 8) << "the right button removes the filter";
    EXPECT_FALSE(box->FilterActive());
    box->bFind()->setText(QStringLiteral("^[0-9]\\x{0001}a"));
    box->bFindRightButtonClick();
    EXPECT_EQ(model->rowCount(), 4) << "Apple twice, apricot, Avocado: the stored text's names after the id";
    tamzo::testing::SaveScreenshot(&window, QStringLiteral("datacmp-filtered"));
    // Typing in filter mode clears it.
    box->bFind()->textEdited(QStringLiteral("x"));
    EXPECT_FALSE(box->FilterActive());
    EXPECT_EQ(model->rowCount(), 8);
    // Switching the view clears it too.
    box->bFindRightButtonClick();
    EXPECT_EQ(model->rowCount(), 4);
    window.ChangeView();
    window.DisplayDataPage(0);
    EXPECT_FALSE(box->FilterActive());
    EXPECT_EQ(model->rowCount(), 7);
    quiet.clear();
}

} // namespace
} // namespace tamzo::dataresults
