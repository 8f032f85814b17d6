// The program on two screens side by side, 1024 x 768 and 1920 x 1080 (the
// offscreen platform given both before the application is made), started
// on one and then on the other over the same registry file, as a user who
// takes the program from one screen to another: the project list's
// columns fill the list in the proportions the user gave them, show every
// caption and the date whole, and what is stored stays as good.

#include "mainwindowtestsupport.h"

#include "projectmanagerform.h"
#include "projectrows.h"
#include "uikit/componentsizestorage.h"

#include <QHeaderView>
#include <QScreen>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;
using tamzo::projects::ColumnWidths;

namespace {

class ProjectColumnsTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // The screens, set before the first window test makes the
        // application (this program's tests all run on them).
        tamzo::testing::UseOffscreenScreens(TwoScreens);
        MainWindowTest::SetUpTestSuite();
    }

    // A start of the program with its window over the whole of the screen
    // Width pixels wide.
    void startOn(int Width)
    {
        QScreen *screen = screenOf(Width);
        ASSERT_NE(screen, nullptr) << Width;
        rememberMainWindowOn(screen);
        form->InitMainWindow();
        form->ShowStartUpPM(QString());
        ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
        tamzo::testing::ProcessEvents();
        ASSERT_EQ(form->screen(), screen);
        // The frame inside the screen, the window as wide as it can be.
        ASSERT_GT(form->width(), Width - 20);
        form->ui->pager->setCurrentIndex(0);
        tamzo::testing::ProcessEvents();
    }

    // The program closed and started again on the screen Width pixels wide.
    void restartOn(int Width)
    {
        reopenWindow();
        form->SetResultViews(&views);
        results::SetResultsMainWindow(form.get());
        startOn(Width);
    }

    QTreeView *grid() const { return form->ProjectManager()->VEd; }

    ColumnWidths widths() const
    {
        ColumnWidths out{};
        for (int c = 0; c < projects::ProjectColumnCount; ++c)
            out[std::size_t(c)] = grid()->columnWidth(c);
        return out;
    }

    // The widths stored for the list.
    static QString stored()
    {
        TComponentSizeStorage store;
        store.SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
        store.SetFormStorageKey(QStringLiteral("ProjectDesk"));
        return store.GetGridColWidths(QStringLiteral("PM"));
    }

    // The room a cell's text needs in the list: the text and the item
    // view's margins.
    int textRoom(const QString &Text) const { return grid()->fontMetrics().horizontalAdvance(Text) + 6; }

    // Every column fills the list, and shows its caption and (Last
    // Compared) the date whole.
    void expectFilledAndWhole(const QString &Date)
    {
        const ColumnWidths now = widths();
        int total = 0;
        for (int w : now)
            total += w;
        EXPECT_EQ(total, grid()->viewport()->width());
        const QFontMetrics captions(grid()->header()->font());
        for (int c = 0; c < projects::ProjectColumnCount; ++c) {
            const QString caption = grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GE(now[std::size_t(c)], captions.horizontalAdvance(caption) + 6) << caption.toStdString();
        }
        EXPECT_GE(now[projects::pcLastCompared], textRoom(Date)) << Date.toStdString();
    }

    results::CompareResultViews views;
};

// Widths given at 1024 x 768, the program started at 1920 x 1080 and at
// 1024 x 768 again: each time the columns fill the list in the given
// proportions, every caption and the date whole, and the widths stored
// keep those proportions (no start stores collapsed columns).
TEST_F(ProjectColumnsTest, TheColumnsKeepTheirProportionsFromOneScreenToTheOther)
{
    using namespace tamzo::projects;
    startOn(1024);
    TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    sample->LastCompared = QDateTime(QDate(2024, 12, 28), QTime(22, 58, 58));
    sample->Changed = true;
    form->ProjectManager()->SaveActualCurrentProject(sample);
    form->ProjectManager()->Model->RowChanged(-1);
    tamzo::testing::ProcessEvents();
    const QString date = CellText(*sample, pcLastCompared);

    // The designed widths show the date whole.
    expectFilledAndWhole(date);
    const ColumnWidths designed = widths();

    // Project Name 90 pixels wider: the others give it, the date whole.
    QHeaderView *header = grid()->header();
    const int divider = header->sectionViewportPosition(pcName) + header->sectionSize(pcName) - 1;
    const int y = header->height() / 2;
    tamzo::testing::MouseDrag(header->viewport(), QPoint(divider, y), QPoint(divider + 90, y));
    tamzo::testing::ProcessEvents();
    const ColumnWidths given = widths();
    EXPECT_EQ(given[pcName], designed[pcName] + 90);
    for (int c : {int(pcSource), int(pcTarget), int(pcLastCompared)})
        EXPECT_LT(given[std::size_t(c)], designed[std::size_t(c)]) << c;
    expectFilledAndWhole(date);
    const int givenRoom = grid()->viewport()->width() - 110;

    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("projectcolumns-1024-given"));
    int start = 0;
    for (const int screen : {1920, 1024, 1920, 1024}) {
        SCOPED_TRACE(screen);
        restartOn(screen);
        tamzo::testing::SaveScreenshot(form.get(),
                                       QStringLiteral("projectcolumns-%1-start%2").arg(screen).arg(++start));
        expectFilledAndWhole(date);
        const double scale = double(grid()->viewport()->width() - 110) / givenRoom;
        const ColumnWidths now = widths();
        for (int c : {int(pcName), int(pcSource), int(pcTarget), int(pcLastCompared)})
            EXPECT_NEAR(now[std::size_t(c)], given[std::size_t(c)] * scale, 1.5) << c;
        if (screen == 1024) {
            for (int c = 0; c < ProjectColumnCount; ++c)
                EXPECT_NEAR(now[std::size_t(c)], given[std::size_t(c)], 1) << c;
        }
    }
    // The last start's widths are what is stored.
    reopenWindow();
    const QStringList kept = stored().split(QLatin1Char('|'));
    ASSERT_EQ(kept.size(), ProjectColumnCount);
    int total = 0;
    for (int c = 0; c < ProjectColumnCount; ++c) {
        EXPECT_NEAR(kept[c].toInt(), given[std::size_t(c)], 1) << c;
        total += kept[c].toInt();
    }
    EXPECT_EQ(total, givenRoom + 110);
}

} // namespace
