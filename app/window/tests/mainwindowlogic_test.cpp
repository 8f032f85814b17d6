// The main window's decisions without a screen.

#include "mainwindowlogic.h"

#include "faultyoptions.h"
#include "filterstrings.h"
#include "projecthandle.h"
#include "shelltestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace tamzo;
using namespace tamzo::shelltest;

namespace {

// The expected divider in a filter summary: 40 hyphens and a line break. Hidden kinds come above
// it, outcomes and the find filter below, and it stands first when no kind is hidden.
const QString kHyphens = QString(40, QLatin1Char('-')) + QStringLiteral("\r\n");

// Adds a project handle to the shell fixture. Tests hand it to core.Project as a raw pointer, so
// the unique_ptr they receive has to stay alive while the core uses it.
class MainWindowLogicTest : public ShellTest
{
protected:
    // A project with a document that saves to a file of the test's own.
    std::unique_ptr<BasicProjectHandle> project()
    {
        auto handle = std::make_unique<BasicProjectHandle>();
        // Setting the name creates no file. Later tests rely on that: once sales.stp exists in the
        // home folder, the project was written.
        handle->Document = std::make_unique<TXMLComponent>();
        handle->Document->FileName = QDir(homePath()).filePath(QStringLiteral("sales.stp"));
        return handle;
    }
};

// ---- Filter summary ----

TEST_F(MainWindowLogicTest, FilterSummaryListsWhatIsHidden)
{
    // The cleared names are compared with the flag table as text, so a misspelt name would hide
    // nothing and the row would then test something else.
    struct Row
    {
        const char *name;
        std::vector<const char *> cleared;
        bool find;
        QString summary;
    } rows[] = {
        {"nothing hidden", {}, false, QString()},
        {"only identical", {"ViewIdentical"}, false, kHyphens + QStringLiteral("Hide Identical\r\n")},
        {"only the find filter", {}, true, kHyphens + QStringLiteral("Show only Find Text")},
        {"kinds first, outcomes after the line",
         {"ViewDifferent", "ViewTables", "ViewBrokerPriorities"},
         false,
         QStringLiteral("Hide Tables\r\nHide Broker Priorities\r\n") + kHyphens + QStringLiteral("Hide Different\r\n")},
        // Sequences and packages have no line of their own.
        {"sequences and packages", {"ViewSequences", "ViewPackages"}, false, QString()},
        {"a kind and the find filter",
         {"ViewSchemas"},
         true,
         QStringLiteral("Hide Schemas\r\n") + kHyphens + QStringLiteral("Show only Find Text")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const com::ComPtr<IOptions> options = newOptions();
        const com::ComPtr<IViewFilters> view = options->ViewFilters();
        // Sets each flag in the table explicitly, on or off, so the expected summary does not
        // depend on the defaults of new options.
        for (const ViewFilterFlag &flag : ViewFilterCopyOrder()) {
            bool clear = false;
            for (const char *name : row.cleared)
                clear = clear || QLatin1String(name) == QLatin1String(flag.Name);
            flag.Set(view.get(), clear ? com::WordFalse : com::WordTrue);
        }
        // The summary also decides the hint's title: an empty one means no filters, even in the
        // row where sequences and packages are hidden.
        const QString summary = WhatFilter(view.get(), row.find);
        EXPECT_EQ(summary, row.summary);
        EXPECT_EQ(FilterHintTitle(summary),
                  row.summary.isEmpty() ? QStringLiteral("No Filters Applied.") : QStringLiteral("Currently Applied Filters"));
    }
    // Without view filters the result is empty even though the find filter is on.
    EXPECT_EQ(WhatFilter(nullptr, true), QString());
}

// ---- Placement ----

TEST_F(MainWindowLogicTest, ARestoredPlacementTooSmallTakesThreeQuartersOfTheWorkArea)
{
    // Three quarters of 1920 x 1040 is 1440 x 780, centred at (1920 - 1440) / 2 = 240 and (1040 -
    // 780) / 2 = 130. Each direction is judged alone: a stored 400 x 700 gets a new left and width
    // but keeps its top and height. A width of 500 or a height of 400 still counts as too small,
    // while 501 x 401 stays as it was.
    const QRect work(0, 0, 1920, 1040);
    struct Row
    {
        QRect stored, placed;
    } rows[] = {
        {QRect(10, 20, 400, 700), QRect(240, 20, 1440, 700)},
        {QRect(10, 20, 900, 300), QRect(10, 130, 900, 780)},
        {QRect(0, 0, 500, 400), QRect(240, 130, 1440, 780)},
        {QRect(50, 60, 501, 401), QRect(50, 60, 501, 401)},
        // The work area of a second monitor.
        {QRect(1920, 0, 300, 300), QRect(1920 + 240, 130, 1440, 780)},
    };
    for (const Row &row : rows) {
        // The row stored at left 1920 is measured against the second monitor's area, so its
        // centred left is 1920 + 240.
        const QRect area = row.stored.left() >= 1920 ? work.translated(1920, 0) : work;
        EXPECT_EQ(RestoredPlacement(row.stored, area), row.placed) << row.stored.width() << "x" << row.stored.height();
    }
    // Centring keeps the size and includes the monitor's offset: 1920 + (1920 - 1000) / 2 = 2380
    // across, and (1040 - 600) / 2 = 220 down.
    EXPECT_EQ(CentredIn(QRect(0, 0, 1000, 600), QRect(1920, 0, 1920, 1040)), QRect(2380, 220, 1000, 600));
}

TEST_F(MainWindowLogicTest, AWindowResizedToAlmostNothingGrowsOnItsMonitor)
{
    // Here three quarters is 1200 x 675. Centring gives a left of 1920 + (1600 - 1200) / 2 = 2120
    // and a top of (900 - 675) / 2, which is 112 after the half is dropped.
    const QRect work(1920, 0, 1600, 900);
    struct Row
    {
        // The limit is lower than for a restored placement: 49 is replaced and 50 is kept. Again
        // the width and the height are treated separately, each together with its own position.
        QRect window, placed;
    } rows[] = {
        {QRect(1950, 40, 30, 600), QRect(1920 + 200, 40, 1200, 600)},
        {QRect(1950, 40, 800, 49), QRect(1950, 112, 800, 675)},
        {QRect(1950, 40, 50, 50), QRect(1950, 40, 50, 50)},
    };
    // The case after this loop reaches the floor. Three quarters of 8 x 40 would be 6 x 30, so 10
    // x 50 is used instead, and centring that in the smaller area gives the negative position -1,
    // -5.
    for (const Row &row : rows)
        EXPECT_EQ(ResizedPlacement(row.window, work), row.placed) << row.window.width() << "x" << row.window.height();
    // A tiny work area still leaves the window a floor.
    EXPECT_EQ(ResizedPlacement(QRect(0, 0, 5, 5), QRect(0, 0, 8, 40)), QRect(-1, -5, 10, 50));
}

TEST_F(MainWindowLogicTest, StatusPanelsTakeTheirShareOfTheBar)
{
    // The filter panel takes 17 percent and the message panel 60 percent, both held between 2 and
    // 10000. A bar of 1000 gives 170 and 600; at 50000 the message share of 30000 is cut to 10000;
    // at 5 the filter share falls below 1 and is raised to 2.
    struct Row
    {
        int bar, filter, message;
    } rows[] = {{1000, 170, 600}, {50000, 8500, 10000}, {5, 2, 3}, {0, 2, 2}, {100000, 10000, 10000}};
    for (const Row &row : rows) {
        const StatusPanelWidths widths = StatusPanelWidthsFor(row.bar);
        EXPECT_EQ(widths.Filter, row.filter) << row.bar;
        EXPECT_EQ(widths.Message, row.message) << row.bar;
    }
}

// ---- Find tool bar ----

TEST_F(MainWindowLogicTest, FindToolbarWidthFollowsTheRibbon)
{
    // Up to a ribbon width of 805 the room is ignored and the current state decides: 140 when
    // compact, 97 when not. From 806 the tool bar takes the room it is given, as with 96 and 190,
    // but stops at 270 when offered 690.
    struct Row
    {
        int ribbon, room;
        bool compact;
        int width;
        bool compactAfter;
    } rows[] = {
        {805, 300, true, 140, true}, {805, 300, false, 97, false}, {806, 96, true, 96, false},
        {900, 190, false, 190, false}, {1400, 690, false, 270, false},
    };
    for (const Row &row : rows) {
        // The compact state goes in and comes back out. At 805 it is kept, while the step to 806
        // clears it.
        const FindToolbarWidth width = FindToolbarWidthFor(row.ribbon, row.room, row.compact);
        EXPECT_EQ(width.Width, row.width) << row.ribbon;
        EXPECT_EQ(width.Compact, row.compactAfter) << row.ribbon;
    }
}

// ---- Filter strings ----

TEST_F(MainWindowLogicTest, FilterStringsHoldOneCharacterAFlagInTheirOrder)
{
    // These sizes are asserted because the code below indexes both tables with fixed positions.
    ASSERT_EQ(DisplayFilterPositions().size(), 39u);
    ASSERT_EQ(ReportFilterPositions().size(), 37u);
    // Landmarks of both orders.
    EXPECT_STREQ(DisplayFilterPositions()[12].Name, "ViewDatabaseProperties");
    // The saved strings carry no names, so a flag's place in the table is its meaning. Moving an
    // entry would make an existing string's characters stand for other flags.
    EXPECT_STREQ(DisplayFilterPositions()[30].Name, "ViewIdentical");
    EXPECT_STREQ(DisplayFilterPositions()[34].Name, "ViewStoplists");
    EXPECT_STREQ(DisplayFilterPositions()[38].Name, "ViewPackages");
    EXPECT_STREQ(ReportFilterPositions()[12].Name, "DisplaySynonyms");
    EXPECT_STREQ(ReportFilterPositions()[29].Name, "DisplayIdentical");
    EXPECT_STREQ(ReportFilterPositions()[36].Name, "DisplayIgnoredObjects");

    auto handle = project();
    core.Project = handle.get();
    core.Options = newOptions();
    const com::ComPtr<IViewFilters> view = core.Options->ViewFilters();
    const com::ComPtr<IReportFilters> report = core.Options->ReportFilters();
    // Switches the flags through the objects taken from core.Options above, so the next save sees
    // the change without the options being set again.
    const auto setAll = [&](bool on) {
        for (const ViewFilterFlag &flag : DisplayFilterPositions())
            flag.Set(view.get(), on ? com::WordTrue : com::WordFalse);
        for (const ReportFilterFlag &flag : ReportFilterPositions())
            flag.Set(report.get(), on ? com::WordTrue : com::WordFalse);
    };
    int saves = 0;
    // Takes the place of the real project write. It counts the calls, while the strings are read
    // from the handle.
    const auto save = [&](ProjectHandle &) { ++saves; };

    setAll(true);
    SaveToProjectOptions(core, save);
    EXPECT_EQ(handle->DisplayFilter(), QString(39, QLatin1Char('1')));
    EXPECT_EQ(handle->ReportFilter(), QString(37, QLatin1Char('1')));
    setAll(false);
    SaveToProjectOptions(core, save);
    EXPECT_EQ(handle->DisplayFilter(), QString(39, QLatin1Char('0')));
    EXPECT_EQ(handle->ReportFilter(), QString(37, QLatin1Char('0')));
    EXPECT_EQ(saves, 2);

    // All on and all off cannot reveal two flags that changed places, so this clears one flag at a
    // time. With i = 12 ViewDatabaseProperties goes off and the thirteenth character alone must be
    // 0. The report string is shorter, so the last two rounds check the display string only.
    for (int i = 0; i < 39; ++i) {
        setAll(true);
        DisplayFilterPositions()[size_t(i)].Set(view.get(), com::WordFalse);
        if (i < 37)
            ReportFilterPositions()[size_t(i)].Set(report.get(), com::WordFalse);
        SaveToProjectOptions(core, save);
        QString display(39, QLatin1Char('1'));
        display[i] = QLatin1Char('0');
        EXPECT_EQ(handle->DisplayFilter(), display) << i;
        if (i < 37) {
            QString reportText(37, QLatin1Char('1'));
            reportText[i] = QLatin1Char('0');
            EXPECT_EQ(handle->ReportFilter(), reportText) << i;
        }
    }

    // Nothing without options or a project.
    core.Project = nullptr;
    // The options are still set, so the missing project alone stops this save. The count stays at
    // the two saves of the full strings plus the 39 of the loop.
    SaveToProjectOptions(core, save);
    EXPECT_EQ(saves, 2 + 39);
}

TEST_F(MainWindowLogicTest, AFailingProjectSaveIsReported)
{
    core.Events = com::ComPtr<IEvents>(recorder->asEvents());
    auto handle = project();
    core.Project = handle.get();
    // Wraps real options so that ViewTables fails. The failure comes while the filter strings are
    // being built, before the project is saved, which is why the save callback fails the test if
    // it is reached.
    core.Options = com::ComPtr<IOptions>(new FaultyOptions(newOptions(), Faults{{"ViewTables"}, {}}));
    SaveToProjectOptions(core, [](ProjectHandle &) { FAIL() << "saved"; });
    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1);
    // The recorder joins title and message with "##". Only the beginning and the end are compared,
    // which leaves the error detail between them open.
    EXPECT_TRUE(reports[0].startsWith("Cannot Save Project##Cannot save the project options at this time.")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith("-15"));
}

// ---- Saving the options of a run ----

TEST_F(MainWindowLogicTest, SaveToGlobalOptionsCopiesTheDisplayOptionsAndWritesTheProject)
{
    core.Events = com::ComPtr<IEvents>(recorder->asEvents());
    auto handle = project();
    core.Project = handle.get();
    core.GlobalOptions = newOptions();
    const com::ComPtr<IOptions> options = newOptions();
    // The source folder is empty and the global one is not, so the test shows that an empty value
    // is copied over as well and not skipped.
    options->GeneralOptions()->SetSaveDirectory(QString());
    core.GlobalOptions->GeneralOptions()->SetSaveDirectory(QStringLiteral("/srv/scripts/"));
    options->ViewFilters()->SetViewPackages(com::WordFalse);
    options->ReportFilters()->SetDisplayBrokerPriorities(com::WordFalse);
    options->GeneralOptions()->SetHideDataWarning(com::WordTrue);
    options->GeneralOptions()->SetADODriverID(2);
    // Not display-related: stays the program's.
    options->TableCompareOptions()->SetIgnoreCollationOrder(
        core.GlobalOptions->TableCompareOptions()->IgnoreCollationOrder() ? com::WordFalse : com::WordTrue);
    const com::WordBool collation = core.GlobalOptions->TableCompareOptions()->IgnoreCollationOrder();

    SaveToGlobalOptions(core, options.get());
    EXPECT_EQ(errorReports(), QStringList());
    // Fetched after the save, so the checks look at whatever object the core holds by then.
    IOptions *global = core.GlobalOptions.get();
    EXPECT_EQ(global->GeneralOptions()->SaveDirectory(), QString());
    EXPECT_FALSE(global->ViewFilters()->ViewPackages());
    EXPECT_FALSE(global->ReportFilters()->DisplayBrokerPriorities());
    EXPECT_TRUE(global->GeneralOptions()->HideDataWarning());
    EXPECT_EQ(global->GeneralOptions()->ADODriverID(), 2);
    EXPECT_EQ(global->TableCompareOptions()->IgnoreCollationOrder(), collation);
    EXPECT_TRUE(QFileInfo::exists(handle->Document->FileName));

    // Read back from the registry: the global options were stored.
    const com::ComPtr<IOptions> stored = newOptions();
    // A fresh options object loaded from the registry key shows that the values were stored, and
    // not just changed in memory.
    ASSERT_TRUE(stored->LoadOptions(ShellCore::OptionsKey, QString()));
    EXPECT_FALSE(stored->ViewFilters()->ViewPackages());
    EXPECT_EQ(stored->GeneralOptions()->ADODriverID(), 2);
}

TEST_F(MainWindowLogicTest, SaveToGlobalOptionsWritesNothingWhenItCannotSave)
{
    core.Events = com::ComPtr<IEvents>(recorder->asEvents());
    auto handle = project();
    core.Project = handle.get();
    const com::ComPtr<IOptions> options = newOptions();

    // An options argument or global options missing: nothing at all.
    core.GlobalOptions = newOptions();
    // The two calls leave out one side each, first the source and then the global options, with
    // the other side present.
    SaveToGlobalOptions(core, nullptr);
    core.GlobalOptions = nullptr;
    SaveToGlobalOptions(core, options.get());
    EXPECT_FALSE(QFileInfo::exists(handle->Document->FileName));
    EXPECT_EQ(errorReports(), QStringList());
    // The key's absence proves something only because the test has stored no options up to this
    // point.
    EXPECT_FALSE(platform::Registry().keyExists(ShellCore::OptionsKey));

    // A registry write that fails: reported, the project left unwritten.
    core.GlobalOptions = com::ComPtr<IOptions>(new FaultyOptions(newOptions(), Faults{{"SaveOptions"}, {}}));
    // The registry write comes before the project's. When it fails, the error is reported once and
    // sales.stp is still missing afterwards.
    SaveToGlobalOptions(core, options.get());
    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Cannot Save Options##There was a problem during the options save which may "
                                      "indicate a full disk or problem accessing the registry.| "))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith("-15"));
    EXPECT_FALSE(QFileInfo::exists(handle->Document->FileName));
}

// ---- Background save ----

TEST_F(MainWindowLogicTest, SaveRequestsMergeIntoTheWaitingOrRunningSave)
{
    std::vector<std::function<void()>> posted;
    OptionSaver saver;
    int saves = 0;
    // Keeps the posted call instead of running it, so the test decides when the background save
    // takes place.
    saver.Post = [&](std::function<void()> Run) { posted.push_back(std::move(Run)); };
    saver.Save = [&] {
        ++saves;
        // A request while the save runs merges into it.
        EXPECT_FALSE(saver.Request());
    };

    // The first request posts a call and returns true. The second finds that one waiting, returns
    // false and posts nothing, hence the single entry in the list.
    EXPECT_TRUE(saver.Request());
    EXPECT_FALSE(saver.Request());
    EXPECT_TRUE(saver.Busy());
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(saver.Busy());

    // The next request saves again; the close runs a waiting save at once
    // and its queued call then does nothing.
    EXPECT_TRUE(saver.Request());
    // Finish saves without the queued call, which stays in the list. Running that call afterwards
    // must not save again, so the count remains 2.
    saver.Finish();
    EXPECT_EQ(saves, 2);
    posted.back()();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(saver.Saves(), 2);
}

// ---- Project list folder ----

TEST_F(MainWindowLogicTest, TheProjectFolderIsChosenInItsOrder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString documents = root.filePath(QStringLiteral("Documents"));
    const QString current = root.filePath(QStringLiteral("work"));
    const QString own = documents + QStringLiteral("/SQL Tamzo/");
    ASSERT_TRUE(QDir().mkpath(current));
    // An empty file is enough, as the choice goes by the file's presence. The two calls spell the
    // name with a different first letter and both are found. A failed assertion in here leaves
    // just this lambda, not the test.
    const auto touch = [](const QString &folder, const QString &name) {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };

    // Nowhere: the documents folder's own folder, to be made.
    ProjectFolderChoice choice = ChooseProjectFolder(root.filePath(QStringLiteral("gone")), documents, current);
    EXPECT_EQ(choice.Folder, own);
    EXPECT_TRUE(choice.Changed);
    EXPECT_TRUE(choice.Create);

    // In the current folder.
    touch(current, QStringLiteral("Projectlist.xml"));
    choice = ChooseProjectFolder(QString(), documents, current);
    // The chosen folder comes back with a closing slash although the current folder was passed
    // without one.
    EXPECT_EQ(choice.Folder, current + QLatin1Char('/'));
    EXPECT_TRUE(choice.Changed);
    EXPECT_FALSE(choice.Create);

    // In the documents folder, before the current folder.
    touch(own, QStringLiteral("projectlist.xml"));
    // The list in the current folder is still there, so this call has both to choose from and the
    // documents folder wins.
    choice = ChooseProjectFolder(QString(), documents, current);
    EXPECT_EQ(choice.Folder, own);
    EXPECT_TRUE(choice.Changed);
    EXPECT_FALSE(choice.Create);

    // A stored folder that exists stays.
    choice = ChooseProjectFolder(current + QLatin1Char('/'), documents, current);
    // The documents folder holds a list too, yet the stored folder is kept and reported as
    // unchanged.
    EXPECT_EQ(choice.Folder, current + QLatin1Char('/'));
    EXPECT_FALSE(choice.Changed);
}

// ---- Status panel ----

TEST_F(MainWindowLogicTest, StatusMessagesClearTogetherNineSecondsAfterTheFirst)
{
    StatusClearing clearing;
    // Times are passed in as milliseconds, so no waiting is needed. True means this message starts
    // the nine seconds: 1000 + 9000 = 10000. The later ones, up to 9600, return false and do not
    // move that moment.
    EXPECT_TRUE(clearing.Message(1000));
    for (qint64 at = 1500; at < 10000; at += 900)
        EXPECT_FALSE(clearing.Message(at)) << at;
    EXPECT_FALSE(clearing.Due(9999));
    EXPECT_EQ(clearing.Remaining(9000), 1000);
    EXPECT_TRUE(clearing.Due(10000));
    clearing.Cleared();
    EXPECT_FALSE(clearing.Running());
    // After clearing, the next message starts a new period, due at 10500 + 9000 = 19500.
    EXPECT_TRUE(clearing.Message(10500));
    EXPECT_TRUE(clearing.Due(19500));
}

// ---- Compare button ----

TEST_F(MainWindowLogicTest, CompareButtonHintsByCaption)
{
    EXPECT_EQ(CompareButtonHintFor(QStringLiteral("Compare Databases")).KeyTip, QStringLiteral("C"));
    EXPECT_EQ(CompareButtonHintFor(QStringLiteral("View Structure")).Title, QStringLiteral("Start the view (F9)"));
    // A caption that names no action gets the hint about missing connection details.
    const CompareButtonHint other = CompareButtonHintFor(QStringLiteral("Required"));
    EXPECT_EQ(other.Title, QStringLiteral("Connection details incomplete"));
    EXPECT_EQ(other.KeyTip, QStringLiteral("V"));
}

// ---- The first-run update prompt ----

TEST_F(MainWindowLogicTest, TheUpdatePromptAsksOnceOnTheFirstStart)
{
    const QDate today(2026, 12, 17);
    const QDateTime now(today, QTime(9, 30));
    // A last check 300 days back at midnight counts as never having checked. One day later, at 299
    // days, the prompt already stays away.
    const QDateTime never(today.addDays(-300), QTime(0, 0));
    enum class Answer { Ok, Cancel, NotAsked };
    struct Row
    {
        const char *name;
        bool checking;
        QDateTime last;
        Answer answer;
        bool asked, stillChecking, saved;
    } rows[] = {
        {"first start, OK", true, never, Answer::Ok, true, true, false},
        {"first start, cancelled or closed", true, never, Answer::Cancel, true, false, true},
        {"checked before", true, never.addDays(1), Answer::NotAsked, false, true, false},
        {"checks off", false, never, Answer::NotAsked, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The registry outlasts a round of the loop. Without this, a key saved by the cancelled
        // row would make the following rows look saved too.
        platform::Registry().deleteKey(ShellCore::OptionsKey);
        const com::ComPtr<IOptions> global = newOptions();
        global->GeneralOptions()->SetAutoUpdateCheck(row.checking ? com::WordTrue : com::WordFalse);
        global->GeneralOptions()->SetLastUpdateCheck(row.last);
        int asks = 0;
        // The callback plays the user's answer. It returns false for NotAsked as well, so the
        // count is what shows that those rows never reached it.
        const bool asked = RunAutoUpdatePrompt(global.get(), today, now, [&] {
            ++asks;
            return row.answer == Answer::Ok;
        });
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(asks, row.asked ? 1 : 0);
        EXPECT_EQ(global->GeneralOptions()->AutoUpdateCheck() != com::WordFalse, row.stillChecking);
        // Either answer moves the last check to now, and that keeps the question from coming
        // again. When nothing was asked, the old time stays.
        EXPECT_EQ(global->GeneralOptions()->LastUpdateCheck(), row.asked ? now : row.last);
        // The prompt itself stores the options only when it was cancelled. After OK the new time
        // is in the options object, but no key has been written.
        EXPECT_EQ(platform::Registry().keyExists(ShellCore::OptionsKey), row.saved);
        if (row.saved) {
            const com::ComPtr<IOptions> stored = newOptions();
            ASSERT_TRUE(stored->LoadOptions(ShellCore::OptionsKey, QString()));
            EXPECT_EQ(stored->GeneralOptions()->AutoUpdateCheck(), com::WordFalse);
            EXPECT_EQ(stored->GeneralOptions()->LastUpdateCheck(), now);
        }
    }
    // No options: nothing asked.
    EXPECT_FALSE(RunAutoUpdatePrompt(nullptr, today, now, [] { return true; }));
}

} // namespace
