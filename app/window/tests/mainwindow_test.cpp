// The main window offscreen: the ribbon's button sets, the status panel,
// the start-up with the docked project manager, the bundled sample run
// through the road, the progress and problem windows, and the pictures.

#include "mainwindowtestsupport.h"
#include "ribbongroups.h"

#include <QScreen>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;
using tamzo::projects::TMainProjectManagerForm;

namespace {

// ---- Ribbon ----

TEST_F(MainWindowTest, ButtonSetsEnableTheirToolbars)
{
    form->SetButtons(true, 0);
    form->SetButtons(false, 0);
    for (const char *toolbar : {"atbActions", "mStructureFilters", "mStructureComparisonFilters", "mStructureSelection",
                                "mFind", "atbDataAction", "atbUpdateFilters", "atbDataSelection", "mDFind", "atbStruc",
                                "atbDataRep", "atbCombined", "atbLegacy", "atbTools"}) {
        for (QWidget *control : form->Control(QLatin1String(toolbar))->findChildren<QWidget *>()) {
            // (A group's panel that holds its commands is not a control.)
            if (!qobject_cast<QLabel *>(control) && !control->property(TRibbonGroups::kGroupPart).toBool()) {
                EXPECT_FALSE(control->isEnabled()) << toolbar << " " << control->objectName().toStdString();
            }
        }
    }
    EXPECT_FALSE(enabled("bRefresh"));
    EXPECT_FALSE(enabled("bSnapShot"));
    for (const char *kept : {"bNewProject", "bDuplicateProject", "bDeleteProject", "bOptions", "ePFind", "bAbout"})
        EXPECT_TRUE(enabled(kept)) << kept;

    struct Row
    {
        bool on;
        int set;
        std::vector<const char *> enabledNow, disabledNow;
    } rows[] = {
        {true, 1, {"bStructureSnapshot", "bFilter3", "bMissing", "bSelectAll", "eFind", "cbDeepSearch"}, {"bView", "bDataExport"}},
        {true, 3, {"bStructureReport", "bRowComparisonLegacyReport", "bCombinedComparisonReport"}, {"bFixNames"}},
        // The data wizard follows the structure script button.
        {true, 2, {"bDataExport", "eDFind", "bDataWizard"}, {"bFixNames"}},
        {false, 5, {"bStructureSnapshot", "bFilter3"}, {"bStructureScript", "bStructureDirection", "bMissing",
                                                        "bSelectAll", "bStructureComparisonReport"}},
        {true, 10, {"bStructureScript", "bFilter3", "eFind"}, {"bMissing", "bSelectAll", "bView"}},
        {true, 4, {"bFixNames", "bQualifyNames", "bUpdateStarViews"}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.set);
        form->SetButtons(row.on, row.set);
        for (const char *name : row.enabledNow)
            EXPECT_TRUE(enabled(name)) << name;
        for (const char *name : row.disabledNow)
            EXPECT_FALSE(enabled(name)) << name;
    }
}

TEST_F(MainWindowTest, CompareButtonTakesItsCaptionAndHint)
{
    form->SetCompareButton(QStringLiteral("View Structure"), true);
    EXPECT_EQ(form->ui->bCompare->text(), QStringLiteral("View Structure"));
    EXPECT_EQ(form->CompareHintTitle(), QStringLiteral("Start the view (F9)"));
    EXPECT_EQ(form->CompareKeyTip(), QStringLiteral("V"));
}

TEST_F(MainWindowTest, ScriptsAreWrittenInTheirEncodingWithoutAPreamble)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    form->WriteScript(&buffer, QStringLiteral("-- caf\u00e9"));
    form->Encoding = QStringConverter::Utf16LE;
    form->WriteScript(&buffer, QStringLiteral("\u00e9"));
    form->WriteScript(&buffer, QString());
    form->WriteScript(nullptr, QStringLiteral("x"));
    EXPECT_EQ(buffer.data(), QByteArray("-- caf\xc3\xa9\xe9\x00", 10));
}

TEST_F(MainWindowTest, ARestoredPlacementTooNarrowTakesThreeQuartersOfTheScreen)
{
    TPlatformRegistryAccess access;
    const QString key = "Software\\SQL Tamzo V4\\Screens\\fCompare";
    ASSERT_TRUE(access.WriteInteger(hkCurrentUser, key, "ShowCmd", 1));
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, "MinMaxPos", "-1,-1,-1,-1"));
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, "NormPos", "10,10,410,700"));
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    const QRect area = form->screen()->availableGeometry();
    const int width = area.width() * 75 / 100;
    EXPECT_EQ(form->width(), width);
    EXPECT_EQ(form->geometry().x(), area.left() + (area.width() - width) / 2);
}

// ---- Status bar ----

TEST_F(MainWindowTest, StatusMessagesClearNineSecondsAfterTheFirst)
{
    qint64 now = 0;
    form->Clock = [&now] { return now; };
    for (int i = 0; i < 10; ++i) {
        now = 800 * i;
        form->ShowStatusText(QStringLiteral("Message %1").arg(i), 1);
    }
    EXPECT_EQ(form->StatusPanel(1)->text(), QStringLiteral("Message 9"));
    now = 8999;
    form->StatusTick();
    EXPECT_EQ(form->StatusPanel(1)->text(), QStringLiteral("Message 9"));
    now = 9000;
    form->StatusTick();
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
    EXPECT_FALSE(form->StatusTimerRunning());
    // Position 0 writes panel 0.
    form->ShowStatusText(QStringLiteral("Filters"), 0);
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("Filters"));
}

// ---- Start-up ----

TEST_F(MainWindowTest, StartUpDocksTheProjectManagerInAFolderItMakes)
{
    const QString gone = home.filePath(QStringLiteral("gone"));
    core.GlobalOptions->GeneralOptions()->SetProjectListLocation(gone);
    core.GlobalOptions->GeneralOptions()->SetProjLocationChanged(com::WordFalse);
    const QString documents = core.GlobalOptions->GetMyDocumentsFolder();
    QDir(documents + QStringLiteral("/SQL Tamzo")).removeRecursively();
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();

    startUp();
    TMainProjectManagerForm *manager = form->ProjectManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->parentWidget(), form->ui->pProjectBase);
    EXPECT_TRUE(manager->isVisible());
    const QString folder = documents + QStringLiteral("/SQL Tamzo/");
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(manager->FGeneralProjectPath, folder);
    EXPECT_EQ(core.DefaultProjectPath, folder);
    EXPECT_TRUE(core.GlobalOptions->GeneralOptions()->ProjLocationChanged());
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(ShellCore::OptionsKey));
    EXPECT_EQ(registry.readString(QStringLiteral("ProjectListLocation")), folder);
    // Loaded: the status no longer tells of the loading.
    EXPECT_EQ(form->StatusPanel(1)->text(), QString());
    // Every set disabled, the ribbon on its first page.
    EXPECT_FALSE(enabled("bRefresh"));
    EXPECT_FALSE(enabled("bStructureScript"));
    EXPECT_TRUE(enabled("bNewProject"));
    EXPECT_EQ(form->ui->pager->currentIndex(), 0);
    // No help pages here: the help command is off.
    EXPECT_FALSE(enabled("bHelp"));
    // Nothing filtered yet.
    form->ShowFilterText();
    EXPECT_EQ(form->FilterHint(), QStringLiteral("No Filters Applied."));

    // The project list's find box asks for text.
    quiet().clear();
    form->ePFindRightButtonClick(form->ui->ePFind);
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("Please enter text for searching the Project list")));
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, ANamedProjectNotInTheListIsReported)
{
    startUp();
    quiet().clear();
    form->ShowStartUpPM(QStringLiteral("/nowhere/orders.stp"));
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(
        QStringLiteral("Your project /nowhere/orders.stp is not in the project list.")));
    EXPECT_FALSE(road->ItsDblClick);
}

TEST_F(MainWindowTest, ANamedProjectInTheListRuns)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    form->DoSplash();
    form->ShowStartUpPM(sample->ProjectPath() + sample->ProjectFileName());
    EXPECT_EQ(form->SplashScreen()->lAction->text(), TfStartUp::RunningCompare);
    EXPECT_TRUE(road->ItsDblClick);
    EXPECT_TRUE(road->StructureCompared);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("SQL Tamzo - Comparison of: ")));
}

TEST_F(MainWindowTest, TheUnicodeNoticeCanResetToAnsi)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(ShellCore::OptionsKey, true));
        registry.writeInteger(QStringLiteral("SaveFormat"), 1);
    }
    core.AlertUserSaveFormat = true;
    quiet().queueAnswer(IdFirstCustom + 1);
    startUp();
    EXPECT_FALSE(core.AlertUserSaveFormat);
    ASSERT_GE(quiet().records().size(), 1);
    EXPECT_EQ(quiet().records().last().Request.CustomButtons,
              QStringList({QStringLiteral("Continue"), QStringLiteral("Reset back to ANSI")}));
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(ShellCore::OptionsKey));
    EXPECT_EQ(registry.readInteger(QStringLiteral("SaveFormat")), 0);
}

TEST_F(MainWindowTest, TheProjectFindBoxFiltersTheList)
{
    startUp();
    ASSERT_NE(addSample(), nullptr);
    TMainProjectManagerForm *manager = form->ProjectManager();
    TTImgEdit *box = form->ui->ePFind;
    box->setText(QStringLiteral("sam"));
    form->ePFindRightButtonClick(box);
    EXPECT_TRUE(manager->IsFindActive());
    EXPECT_TRUE(box->Active());
    EXPECT_EQ(manager->eFind->text(), QStringLiteral("sam"));
    EXPECT_EQ(manager->Rows().VisibleCount(), 1);
    // The first keystroke removes the filter.
    tamzo::testing::KeyClicks(box, QStringLiteral("p"));
    EXPECT_FALSE(box->Active());
    EXPECT_FALSE(manager->IsFindActive());
    EXPECT_EQ(manager->Rows().VisibleCount(), 2);
    EXPECT_EQ(box->RightButton()->ImageIndex(), 54);
}

TEST_F(MainWindowTest, TheResultFindBoxesGoThroughTheResultViews)
{
    RecordingResults results;
    form->SetResultViews(&results);
    core.Options = options;
    // One database viewed: the structure grid, by type.
    road->LoadA = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);

    TTImgEdit *box = form->ui->eFind;
    box->setText(QStringLiteral("Orders"));
    form->ui->cbDeepSearch->setChecked(true);
    form->eFindRightButtonClick(box);
    EXPECT_TRUE(core.FindFilterActive);
    EXPECT_TRUE(box->Active());
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("<b>Find Active</b>"));
    EXPECT_TRUE(form->FilterHintNotes().endsWith(QStringLiteral("Show only Find Text")));
    // Enter removes the applied filter and applies it again with the
    // box's text; the right button removes it.
    tamzo::testing::KeyClick(box, Qt::Key_Return);
    EXPECT_TRUE(core.FindFilterActive);
    EXPECT_TRUE(box->Active());
    EXPECT_EQ(results.log, QStringList({QStringLiteral("ApplyCompareSearchFilter(Orders,1,0,1,0)"),
                                        QStringLiteral("CancelFilter"), QStringLiteral("ClearCompareFilters(1)"),
                                        QStringLiteral("ApplyCompareSearchFilter(Orders,1,0,1,0)")}));
    results.log.clear();
    form->eFindRightButtonClick(box);
    EXPECT_FALSE(core.FindFilterActive);
    EXPECT_FALSE(box->Active());
    EXPECT_EQ(form->FilterHint(), QStringLiteral("No Filters Applied."));
    EXPECT_EQ(results.log, QStringList({QStringLiteral("CancelFilter"), QStringLiteral("ClearCompareFilters(1)")}));

    // Search mode selects the next row instead.
    results.log.clear();
    form->FindMenu()->findChild<QAction *>(QStringLiteral("mSearch"))->setChecked(true);
    form->eFindRightButtonClick(box);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("Search(Orders,1,1,0)")});
    EXPECT_FALSE(core.FindFilterActive);

    // Re-applying the filters goes to the structure grid by type.
    results.log.clear();
    form->SetFilterButtons(true);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("ApplyCompareTypeFilter")});

    // The data box: a table found, then none further.
    quiet().clear();
    form->ui->eDFind->setText(QStringLiteral("Customers"));
    results.found = true;
    form->eDFindRightButtonClick(form->ui->eDFind);
    results.found = false;
    form->eDFindRightButtonClick(form->ui->eDFind);
    EXPECT_EQ(results.log.mid(1), QStringList({QStringLiteral("SearchData(Customers,0)"),
                                               QStringLiteral("SearchData(Customers,0)")}));
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("No further object contains your search text")));
    road->KillSchema(road->LoadA, true);
    form->SetResultViews(nullptr);
}

// The pixels of a find box's text area, as the screen last showed them,
// that are of the progress bar's red.
int redOnScreen(QWidget *Box)
{
    const QPoint at = Box->mapTo(Box->window(), QPoint(0, 0));
    const QImage shown = Box->screen()->grabWindow(Box->window()->winId(), at.x(), at.y(), Box->width(), Box->height())
                             .toImage();
    int red = 0;
    // From the end of the left button to before the right one.
    for (int y = 2; y < shown.height() - 2; ++y)
        for (int x = 18; x < shown.width() - 22; ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                ++red;
        }
    return red;
}

// Each find box over the sample's comparison: once its filter or search has
// run, the box shows no bar, while a filter it applied stays applied (the
// next press of its button removes it).
TEST_F(MainWindowTest, TheFindBoxesShowNoBarOnceTheirRunIsDone)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    struct Box
    {
        int page;
        TTImgEdit *edit;
        const char *text;
        bool staysActive;
    } boxes[] = {
        {1, form->ui->eFind, "Orders", true},
        {2, form->ui->eDFind, "Orders", false},
        {0, form->ui->ePFind, "sam", true},
    };
    for (const Box &box : boxes) {
        SCOPED_TRACE(box.edit->objectName().toStdString());
        form->ui->pager->setCurrentIndex(box.page);
        tamzo::testing::ProcessEvents();
        ASSERT_TRUE(box.edit->isVisible());
        box.edit->setFocus();
        tamzo::testing::KeyClicks(box.edit, QLatin1String(box.text));
        quiet().clear();
        box.edit->RightButton()->Action()->trigger();
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(box.edit->Active(), box.staysActive);
        EXPECT_EQ(redOnScreen(box.edit), 0);
        box.edit->repaint();
        EXPECT_EQ(redOnScreen(box.edit), 0) << "painted again";
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-findbox-done-") + box.edit->objectName());
    }
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

TEST_F(MainWindowTest, TheFilterCommandsApplyOnceAndRemoveTheSearchFilter)
{
    RecordingResults results;
    startCompared(results);
    ASSERT_NE(filters::fFilterMgr, nullptr);
    filters::fFilterMgr->UpdateActions(filters::FilterMode::fmMain, options->ViewFilters().get());
    const com::ComPtr<IViewFilters> view = options->ViewFilters();
    const auto statuses = [&view] {
        return QList<bool>{bool(view->ViewIdentical()), bool(view->ViewMissing()), bool(view->ViewAdditional()),
                           bool(view->ViewDifferent())};
    };
    QMenu *statusMenu = form->ui->bFilterComp->menu();
    QMenu *kindMenu = form->ui->bFilters->menu();
    ASSERT_NE(statusMenu, nullptr);
    ASSERT_NE(kindMenu, nullptr);

    // Without a sender, or while loading, nothing is applied.
    form->bApplyFilterClick(nullptr);
    core.loading = true;
    form->bApplyFilterClick(form.get());
    core.loading = false;
    EXPECT_TRUE(results.log.isEmpty());

    // "Hide All": the four status toggles hide, the view filters follow,
    // the filters are applied once and one save is queued.
    menuItem(statusMenu, "mComparisonFiltersSelectNone")->trigger();
    EXPECT_EQ(statuses(), QList<bool>({false, false, false, false}));
    EXPECT_TRUE(form->ui->bMissing->isChecked());
    EXPECT_TRUE(menuItem(statusMenu, "mDifferent")->isChecked());
    EXPECT_EQ(results.log, QStringList{QStringLiteral("ApplyCompareFilter")});
    EXPECT_TRUE(form->FilterHintNotes().contains(QStringLiteral("Hide Different")));
    EXPECT_TRUE(form->OptionSave().Busy());

    // "Show All" while a search filter is in force: the filters applied,
    // then the search filter removed.
    form->ui->eFind->setText(QStringLiteral("Orders"));
    form->eFindRightButtonClick(form->ui->eFind);
    results.log.clear();
    menuItem(statusMenu, "mComparisonFiltersSelectAll")->trigger();
    EXPECT_EQ(statuses(), QList<bool>({true, true, true, true}));
    EXPECT_EQ(results.log, QStringList({QStringLiteral("ApplyCompareFilter"), QStringLiteral("CancelFilter"),
                                        QStringLiteral("ClearCompareFilters(0)")}));
    EXPECT_FALSE(form->ui->eFind->Active());
    EXPECT_FALSE(core.FindFilterActive);

    // One status item hides its status alone.
    results.log.clear();
    menuItem(statusMenu, "mIdentical")->trigger();
    EXPECT_EQ(statuses(), QList<bool>({false, true, true, true}));
    EXPECT_TRUE(filters::fFilterMgr->afIdentical()->isChecked());
    EXPECT_EQ(results.log, QStringList{QStringLiteral("ApplyCompareFilter")});
    menuItem(statusMenu, "mIdentical")->trigger();

    // The object-filter menu: every kind at once, and one kind.
    results.log.clear();
    menuItem(kindMenu, "mSelectNone")->trigger();
    EXPECT_FALSE(view->ViewTables());
    EXPECT_FALSE(view->ViewXMLSchemaCollections());
    EXPECT_TRUE(view->ViewIdentical());
    menuItem(kindMenu, "mSelectAll")->trigger();
    EXPECT_TRUE(view->ViewTables());
    EXPECT_TRUE(view->ViewXMLSchemaCollections());
    EXPECT_EQ(results.log, QStringList(2, QStringLiteral("ApplyCompareFilter")));
    QAction *views = nullptr;
    for (QAction *action : kindMenu->actions())
        if (action->text() == QStringLiteral("Views"))
            views = action;
    ASSERT_NE(views, nullptr);
    views->trigger();
    EXPECT_FALSE(view->ViewViews());
    EXPECT_TRUE(view->ViewTables());
    views->trigger();
    EXPECT_TRUE(view->ViewViews());
    form->SetResultViews(nullptr);
}

TEST_F(MainWindowTest, FindModesCaseAndActionsGoThroughTheResultViews)
{
    RecordingResults results;
    startCompared(results);
    QAction *filter = menuItem(form->FindMenu(), "mFilter");
    QAction *search = menuItem(form->FindMenu(), "mSearch");

    // Choosing Search removes a search filter in force and turns the box
    // into a find box; Filter turns it back.
    TTImgEdit *box = form->ui->eFind;
    box->setText(QStringLiteral("Orders"));
    form->eFindRightButtonClick(box);
    ASSERT_TRUE(core.FindFilterActive);
    results.log.clear();
    search->trigger();
    EXPECT_EQ(results.log, QStringList({QStringLiteral("CancelFilter"), QStringLiteral("ClearCompareFilters(0)")}));
    EXPECT_FALSE(core.FindFilterActive);
    EXPECT_FALSE(box->Active());
    EXPECT_EQ(box->RightButton()->ImageIndex(), 54);
    EXPECT_TRUE(search->isChecked());
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(form->ui->mFind->title(), QStringLiteral("Search"));
    EXPECT_EQ(box->TextHint(), QStringLiteral("Search text"));
    EXPECT_FALSE(form->ui->cbDeepSearch->isEnabled());
    form->SetButtons(true, 1);
    EXPECT_FALSE(form->ui->cbDeepSearch->isEnabled());
    filter->trigger();
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(form->ui->mFind->title(), QStringLiteral("Filter"));
    EXPECT_EQ(box->TextHint(), QStringLiteral("Filter text"));
    EXPECT_TRUE(form->ui->cbDeepSearch->isEnabled());

    // "Case sensitive" toggles and reaches the result views.
    results.log.clear();
    QAction *caseSensitive = menuItem(form->FindMenu(), "mCaseSensitive");
    caseSensitive->trigger();
    caseSensitive->trigger();
    EXPECT_EQ(results.log, QStringList({QStringLiteral("SetCaseSensitive(1)"), QStringLiteral("SetCaseSensitive(0)")}));

    // The selection buttons and the direction menu's items.
    results.log.clear();
    form->bSelectAllClick();
    form->bSelectNoneClick();
    menuItem(form->ui->bStructureDirection->menu(), "mAddLeft")->trigger();
    menuItem(form->ui->bStructureDirection->menu(), "mIgnoreAll")->trigger();
    EXPECT_EQ(results.log, QStringList({QStringLiteral("RunStructureAction(%1)").arg(int(StructureAction::SelectAll)),
                                        QStringLiteral("RunStructureAction(%1)").arg(int(StructureAction::SelectNone)),
                                        QStringLiteral("RunStructureAction(%1)").arg(int(StructureAction::AddLeft)),
                                        QStringLiteral("RunStructureAction(%1)").arg(int(StructureAction::IgnoreAll))}));

    EXPECT_EQ(quiet().texts(), QStringList());
    form->SetResultViews(nullptr);
}

TEST_F(MainWindowTest, TheSampleResultsFollowTheRibbonCommands)
{
    results::CompareResultViews views;
    // "Case sensitive" chosen before the results window exists.
    results::TfCompareResults *shown =
        runSample(views, [this] { menuItem(form->FindMenu(), "mCaseSensitive")->trigger(); });
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->CaseSensitive);
    const int rows = shown->compareModel->rowCount();
    ASSERT_GT(rows, 0);
    const auto visibleRows = [shown] { return shown->VisibleRowCount(results::ResultGrid::Compare); };
    EXPECT_EQ(visibleRows(), rows);

    // "Hide All" of the comparison filters empties the grid and says so.
    QMenu *statusMenu = form->ui->bFilterComp->menu();
    menuItem(statusMenu, "mComparisonFiltersSelectNone")->trigger();
    EXPECT_EQ(visibleRows(), 0);
    EXPECT_EQ(shown->EmptyListText(results::ResultGrid::Compare), QStringLiteral("The filters have hidden all objects"));
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("<b>Filters Active</b>"));
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-all-hidden"));
    menuItem(statusMenu, "mComparisonFiltersSelectAll")->trigger();
    EXPECT_EQ(visibleRows(), rows);
    EXPECT_EQ(form->StatusPanel(0)->text(), QString());

    // A search filter, then the switch to Search mode brings every row back.
    form->ui->eFind->setText(QStringLiteral("Customers"));
    form->eFindRightButtonClick(form->ui->eFind);
    EXPECT_TRUE(shown->IsFindActive);
    EXPECT_GT(visibleRows(), 0);
    EXPECT_LT(visibleRows(), rows);
    EXPECT_EQ(form->StatusPanel(0)->text(), QStringLiteral("<b>Find Active</b>"));
    menuItem(form->FindMenu(), "mSearch")->trigger();
    EXPECT_FALSE(shown->IsFindActive);
    EXPECT_EQ(visibleRows(), rows);
    menuItem(form->FindMenu(), "mFilter")->trigger();

    // "None" ignores every row with an action, "All" gives each the
    // action that makes database B like database A.
    const auto fixes = [shown, rows] {
        QList<int> out;
        for (int r = 0; r < rows; ++r)
            out << shown->compareModel->Integer(r, "FixStatus");
        return out;
    };
    form->bSelectNoneClick();
    QList<int> expected;
    for (int r = 0; r < rows; ++r) {
        const int status = shown->compareModel->Integer(r, "Status");
        expected << (status == osSame ? int(fxSame) : int(fxIgnore));
    }
    EXPECT_EQ(fixes(), expected);
    form->bSelectAllClick();
    expected.clear();
    int added = -1;
    for (int r = 0; r < rows; ++r) {
        const int status = shown->compareModel->Integer(r, "Status");
        const int action = results::DirectionAction(status, results::Direction::BLikeA);
        expected << (status == osSame ? int(fxSame) : action >= 0 ? action : int(fxIgnore));
        if (status == osAdded && added < 0)
            added = r;
    }
    EXPECT_EQ(fixes(), expected);

    // The direction menu on one row found only in database B.
    ASSERT_GE(added, 0);
    shown->gridCompare->selectionModel()->select(shown->compareModel->index(added, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QMenu *direction = form->ui->bStructureDirection->menu();
    Q_EMIT direction->aboutToShow();
    QAction *addLeft = menuItem(direction, "mAddLeft");
    EXPECT_TRUE(addLeft->isVisible());
    EXPECT_EQ(addLeft->text(), QStringLiteral("Create on ") + road->LoadA->Schema()->DisplayName());
    addLeft->trigger();
    EXPECT_EQ(shown->compareModel->Integer(added, "FixStatus"), int(fxAddLeft));
    EXPECT_EQ(quiet().texts(), QStringList());

    views.SetCaseSensitive(false);
    results::CloseCompareResults(core.Events.get());
    results::SetResultsMainWindow(nullptr);
    form->SetResultViews(nullptr);
}

TEST_F(MainWindowTest, TheFocusedSampleRowShowsItsDetailAndSetsTheViewDataControls)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);

    // A procedure's row: its definitions side by side once the focus rests;
    // no data to view.
    const int procedure = sampleRow(shown, QStringLiteral("GetCustomerOrders"), otSP);
    ASSERT_GE(procedure, 0);
    focusSampleRow(shown, procedure);
    ASSERT_NE(results::DefinitionCompareForm(), nullptr);
    EXPECT_FALSE(results::DefinitionCompareForm()->defCompare->LeftText().isEmpty());
    EXPECT_FALSE(form->ui->bView->isEnabled());

    // A changed table between a live database A and snapshot B: the
    // definition view closed, only the Left data item, which queries A.
    road->LoadA->Schema()->SetOffline(false);
    const int table = sampleRow(shown, QStringLiteral("Customers"), otTable);
    ASSERT_GE(table, 0);
    focusSampleRow(shown, table);
    EXPECT_EQ(results::DefinitionCompareForm(), nullptr);
    EXPECT_TRUE(form->ui->bView->isEnabled());
    QMenu *view = form->ui->bView->menu();
    QAction *left = menuItem(view, "mLeftViewData");
    QAction *right = menuItem(view, "mRightViewData");
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    EXPECT_EQ(left->text(), road->LoadA->Schema()->DisplayName());
    EXPECT_EQ(right->text(), road->LoadB->Schema()->DisplayName());
    QStringList queries;
    results::resultUnitHooks().DataQuery = [&](com::IDispatch *, const QString &Query) { queries << Query; };
    menuItem(view, "mLeftSelectAll")->trigger();
    EXPECT_EQ(queries, QStringList{QStringLiteral("SELECT * FROM [Sales].[Customers]")});
    EXPECT_EQ(quiet().texts(), QStringList());

    results::resultUnitHooks() = {};
    results::CloseCompareResults(core.Events.get());
    results::SetResultsMainWindow(nullptr);
    form->SetResultViews(nullptr);
}

// The information panels' view and layout go through the result views.
TEST_F(MainWindowTest, TheInformationPanelsGoThroughTheResultViews)
{
    RecordingResults results;
    form->SetResultViews(&results);
    form->SetDirection(false, true);
    form->SetDirection(true, false);
    form->SetSmallDisplay(false);
    EXPECT_FALSE(form->IsSmallDisplay());
    form->SetSmallDisplay(true);
    EXPECT_TRUE(form->IsSmallDisplay());
    EXPECT_EQ(results.log, QStringList({"SetInfoView(0,1)", "SetInfoView(1,0)", "SetInfoDisplaySize(0)",
                                        "SetInfoDisplaySize(1)"}));
    form->SetResultViews(nullptr);
}

TEST_F(MainWindowTest, HelpOpensTheShippedPagesByTopic)
{
    QDir(home.path()).mkpath(QStringLiteral("help"));
    for (const char *page : {"index.html", "2320.html"}) {
        QFile file(home.filePath(QStringLiteral("help/") + QLatin1String(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    form->HelpFolder = home.filePath(QStringLiteral("help"));
    startUp();
    EXPECT_TRUE(enabled("bHelp"));
    quiet().clear();
    // The Help page's button and the ribbon's open the main topic.
    form->ui->bHelp->click();
    auto *pagerHelp = form->findChild<QToolButton *>(QStringLiteral("pagerHelp"));
    ASSERT_NE(pagerHelp, nullptr);
    pagerHelp->click();
    ShowHelpContext(510);
    ASSERT_EQ(quiet().records().size(), 3);
    EXPECT_TRUE(quiet().records()[0].Request.Content.endsWith(QStringLiteral("/help/2320.html")));
    EXPECT_TRUE(quiet().records()[1].Request.Content.endsWith(QStringLiteral("/help/2320.html")));
    EXPECT_TRUE(quiet().records()[2].Request.Content.endsWith(QStringLiteral("/help/index.html")));
}

// The help pages the window opens (the index and the main topic), empty,
// in Home's "help" folder.
void writeHelpPages(const QTemporaryDir &Home)
{
    QDir(Home.path()).mkpath(QStringLiteral("help"));
    for (const char *page : {"index.html", "2320.html"}) {
        QFile file(Home.filePath(QStringLiteral("help/") + QLatin1String(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

// F1 from the main window: the main help topic where the help pages are
// installed; without them the status bar says that help is not installed.
TEST_F(MainWindowTest, F1OpensHelpOrSaysItIsNotInstalled)
{
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        if (installed) {
            reopenWindow();
            ASSERT_NO_FATAL_FAILURE(writeHelpPages(home));
        }
        form->HelpFolder = home.filePath(QStringLiteral("help"));
        startUp();
        quiet().clear();
        tamzo::testing::KeyClick(form.get(), Qt::Key_F1);
        const QList<QuietPresenter::Record> &asked = quiet().records();
        if (installed) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].Request.Question, DialogQuestion::OpenDocument);
            EXPECT_TRUE(asked[0].Request.Content.endsWith(QStringLiteral("/help/2320.html")));
            EXPECT_EQ(form->ui->sb->currentMessage(), QString());
        } else {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(form->ui->sb->currentMessage(), HelpNotInstalledText());
            EXPECT_TRUE(form->ui->sb->currentMessage().contains(QStringLiteral("Help is not installed")));
        }
    }
}

// F1 inside a dialog the ribbon opens (Set Options), from the control that
// has the focus there: the main help topic where the help pages are
// installed; without them the word that help is not installed, over that
// dialog (the status bar lies behind it).
TEST_F(MainWindowTest, F1InADialogAnswersAsTheMainWindowDoes)
{
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        if (installed) {
            reopenWindow();
            ASSERT_NO_FATAL_FAILURE(writeHelpPages(home));
        }
        form->HelpFolder = home.filePath(QStringLiteral("help"));
        startUp();
        const QObject *shown = nullptr;
        QList<QuietPresenter::Record> asked;
        whileModal([&] { tamzo::testing::MouseClick(form->ui->bOptions, form->ui->bOptions->rect().center()); },
                   [&](QDialog &Dialog) {
                       shown = &Dialog;
                       QWidget *focused = Dialog.focusWidget() ? Dialog.focusWidget() : &Dialog;
                       quiet().clear();
                       tamzo::testing::KeyClick(focused, Qt::Key_F1);
                       asked = quiet().records();
                       tamzo::testing::SaveScreenshot(&Dialog, QStringLiteral("options-f1"));
                       // The dialog goes on: F1 closed nothing.
                       EXPECT_TRUE(Dialog.isVisible());
                       Dialog.reject();
                   });
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, form.get());
        ASSERT_EQ(asked.size(), 1);
        if (installed) {
            EXPECT_EQ(asked[0].Request.Question, DialogQuestion::OpenDocument);
            EXPECT_TRUE(asked[0].Request.Content.endsWith(QStringLiteral("/help/2320.html")));
        } else {
            EXPECT_EQ(asked[0].Request.Content, HelpNotInstalledText());
            EXPECT_EQ(asked[0].Request.Parent, shown);
        }
        EXPECT_EQ(form->ui->sb->currentMessage(), QString());
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, AnAppliedFilterIsShownAndSavedOnce)
{
    startUp();
    core.Options = options;
    options->ViewFilters()->SetViewIdentical(com::WordTrue);
    form->SetFilterButtons(true);
    EXPECT_EQ(form->ui->bIdentical->toolTip(), QStringLiteral("Click to hide objects that are identical"));

    // The comparison filter hides identical objects: the project's
    // filters change, the hints follow and one save is queued.
    form->ui->bIdentical->click();
    EXPECT_FALSE(options->ViewFilters()->ViewIdentical());
    EXPECT_EQ(form->ui->bIdentical->toolTip(), QStringLiteral("Currently filtering objects that are identical"));
    EXPECT_TRUE(form->FilterHintNotes().contains(QStringLiteral("Hide Identical")));
    EXPECT_TRUE(form->OptionSave().Busy());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(form->OptionSave().Saves(), 1);
    const com::ComPtr<IOptions> stored = CoOptions::Create();
    ASSERT_TRUE(stored->Initialise(nullptr));
    ASSERT_TRUE(stored->LoadOptions(ShellCore::OptionsKey, QString()));
    EXPECT_FALSE(stored->ViewFilters()->ViewIdentical());
}

// ---- The sample through the road ----

TEST_F(MainWindowTest, TheSampleRunsThroughTheRoad)
{
    // A desktop's width: every tool bar of the Structure page at its size.
    form->resize(1440, 800);
    results::CompareResultViews views;
    form->SetResultViews(&views);
    results::SetResultsMainWindow(form.get());
    startUp();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->ProjectName(), QStringLiteral("sample"));
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-projects"));

    // The progress window while the run goes on.
    bool seen = false;
    QTimer::singleShot(0, form.get(), [&] {
        TfWait *wait = form->WaitWindow();
        ASSERT_NE(wait, nullptr);
        seen = wait->isVisible();
        EXPECT_EQ(wait->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(wait->lProcessing->text().isEmpty());
        tamzo::testing::SaveScreenshot(wait, QStringLiteral("progress"));
    });
    form->ProjectManager()->RunCurrentProject();
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form->WaitWindow(), nullptr);

    EXPECT_EQ(quiet().texts(), QStringList());
    EXPECT_TRUE(road->StructureCompared);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("SQL Tamzo - Comparison of: ")))
        << form->windowTitle().toStdString();
    EXPECT_TRUE(sample->Active());
    for (const char *on : {"bRefresh", "bStructureScript", "bStructureComparisonReport", "bDataWizard",
                           "bFixNames", "eFind"})
        EXPECT_TRUE(enabled(on)) << on;
    // Both sides are snapshots: nothing to save as one, so both Snapshot
    // buttons are off.
    for (const char *off : {"bRowComparisonReport", "bRowComparisonDetailedReport", "bView", "bDataExport",
                            "bSnapShot", "bStructureSnapshot"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_EQ(form->ui->pager->currentIndex(), 1);
    EXPECT_TRUE(form->ui->pStructureBase->isVisible());
    // A filter change saves in the background: two requests, one save
    // that puts the filter strings into the project list's record (here
    // identical objects hidden, where the sample shows every object).
    sample->SetDisplayFilter(QString());
    ASSERT_EQ(core.Options.get(), sample->Options());
    core.Options->ViewFilters()->SetViewIdentical(com::WordFalse);
    form->RequestOptionSave();
    form->RequestOptionSave();
    EXPECT_EQ(form->OptionSave().Saves(), 0);
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(form->OptionSave().Saves(), 1);
    QString hidingIdentical(39, QLatin1Char('1'));
    hidingIdentical[30] = QLatin1Char('0');
    EXPECT_EQ(sample->DisplayFilter(), hidingIdentical);
    EXPECT_EQ(sample->ReportFilter().size(), 37);
    EXPECT_EQ(reports.sent.size(), 0);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-compared"));
    results::CloseCompareResults(core.Events.get());
    results::SetResultsMainWindow(nullptr);
    form->SetResultViews(nullptr);
}

// ---- Options and project commands ----

TEST_F(MainWindowTest, SetOptionsEditsAFreshGlobalObject)
{
    startUp();
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed);
        platform::Registry().deleteKey(ShellCore::OptionsKey);
        QList<bool> globals;
        IOptions *edited = nullptr;
        form->OptionsDialog = [&](IOptions *Options, bool Global) {
            globals << Global;
            edited = Options;
            Options->GeneralOptions()->SetCommandTimeout(77);
            return confirmed;
        };
        form->bOptionsClick();
        EXPECT_EQ(globals, QList<bool>{true});
        EXPECT_NE(edited, core.GlobalOptions.get());
        EXPECT_NE(core.GlobalOptions->GeneralOptions()->CommandTimeout(), 77);
        const com::ComPtr<IOptions> stored = CoOptions::Create();
        ASSERT_TRUE(stored->Initialise(nullptr));
        ASSERT_TRUE(stored->LoadOptions(ShellCore::OptionsKey, QString()));
        EXPECT_EQ(stored->GeneralOptions()->CommandTimeout() == 77, confirmed);
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, ProjectOptionsAreWrittenIntoTheProject)
{
    startUp();
    int asked = 0;
    bool confirm = false;
    form->OptionsDialog = [&](IOptions *Options, bool Global) {
        ++asked;
        EXPECT_FALSE(Global);
        Options->DefinitionCompareOptions()->SetIgnoreCase(
            Options->DefinitionCompareOptions()->IgnoreCase() ? com::WordFalse : com::WordTrue);
        return confirm;
    };
    // No project compared: nothing opens.
    core.Project = nullptr;
    form->bProjOptionClick();
    EXPECT_EQ(asked, 0);

    projects::TTamzoProject *sample = addSample();
    ASSERT_TRUE(sample->InitOptions());
    core.Project = sample;
    ASSERT_NE(sample->XMLProject(), nullptr);
    QFile file(sample->XMLProject()->FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    form->bProjOptionClick();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
    confirm = true;
    form->bProjOptionClick();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), before);
    EXPECT_EQ(asked, 2);
    core.Project = nullptr;
}

TEST_F(MainWindowTest, TheProjectsPageCommandsReachTheProjectManager)
{
    startUp();
    addSample();
    TMainProjectManagerForm *manager = form->ProjectManager();
    const int count = manager->Rows().Count();
    form->ui->bDuplicateProject->click();
    EXPECT_EQ(manager->Rows().Count(), count + 1);
    for (const char *item : {"NewProject1", "LoadNewProjectfromFile1"})
        EXPECT_NE(menuItem(form->ui->bNewProject->menu(), item), nullptr);
    quiet().queueAnswer(IdOK);
    quiet().queueAnswer(IdYes);
    menuItem(form->ui->bDeleteProject->menu(), "mDeleteSelectedProject")->trigger();
    EXPECT_EQ(manager->Rows().Count(), count);
    EXPECT_NE(menuItem(form->ui->bDeleteProject->menu(), "mDeleteAllCheckedProjects"), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

// ---- Main actions ----

TEST_F(MainWindowTest, CompareAndRefreshRunOnlyWhatIsReady)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    RecordingResults results;
    form->SetResultViews(&results);
    TMainProjectManagerForm *manager = form->ProjectManager();
    int runs = 0;
    manager->OnRun = [&](projects::TProjectManager *, projects::TTamzoProject *) { ++runs; };
    for (const char *caption : {"Connection Required", "Both Databases"}) {
        form->SetCompareButton(QLatin1String(caption), true);
        form->aCompareExecute();
    }
    EXPECT_EQ(runs, 0);

    // Refresh on the Data page, or without a project: nothing.
    core.Project = nullptr;
    form->ui->pager->setCurrentIndex(1);
    form->aRefreshExecute();
    core.Project = sample;
    form->ui->pager->setCurrentIndex(2);
    form->aRefreshExecute();
    // (The page switches only move the focus.)
    EXPECT_FALSE(results.log.contains(QStringLiteral("CloseDataSummary")));
    EXPECT_FALSE(road->StructureCompared);
    core.Project = nullptr;
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, TheDataPanelClosesOnlyTheDataSide)
{
    RecordingResults results;
    startCompared(results);
    form->SetButtons(true, 0);
    form->SetButtons(true, 2);
    form->ShowPanels();
    form->ShowDataPanels();
    form->CloseActiveData();
    EXPECT_EQ(results.log, QStringList{QStringLiteral("CloseDataSummary")});
    EXPECT_TRUE(form->ui->pStructureBase->isVisible());
    EXPECT_FALSE(form->ui->pDataBase->isVisible());
    EXPECT_FALSE(enabled("bDataExport"));
    EXPECT_TRUE(enabled("eFind"));
    results.log.clear();
    form->CloseActive();
    EXPECT_EQ(results.log, (QStringList{QStringLiteral("CloseDataSummary"), QStringLiteral("CloseCompareResults")}));
    EXPECT_FALSE(form->ui->pStructureBase->isVisible());
}

// ---- Frame ----

TEST_F(MainWindowTest, LargeFontsWidenTheRibbonOnceOnly)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        form = std::make_unique<TfCompare>(core, *road);
        core.LargeFontsMode = large;
        QWidget *fix = form->Control(QStringLiteral("bFixNames"));
        ASSERT_NE(fix, nullptr);
        const int natural = fix->sizeHint().width();
        startUp();
        const int widened = form->LargeFontWidening();
        EXPECT_EQ(widened, large ? 260 : 0);
        EXPECT_EQ(fix->minimumWidth() >= natural + 10, large);
        const int minimum = fix->minimumWidth();
        // Shown again: nothing grows further.
        form->hide();
        ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
        EXPECT_EQ(form->LargeFontWidening(), widened);
        EXPECT_EQ(fix->minimumWidth(), minimum);
        EXPECT_TRUE(core.HasDoneFormShow);
    }
}

TEST_F(MainWindowTest, AMovedProjectListIsToldAtTheFirstShow)
{
    core.GlobalOptions->GeneralOptions()->SetProjLocationChanged(com::WordTrue);
    core.GlobalOptions->GeneralOptions()->SetProjectListLocation(home.filePath(QStringLiteral("projects")));
    quiet().clear();
    startUp();
    const QStringList told = quiet().texts();
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("Changed Project List Location"))) << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("and a new projects list created.")));
    form->hide();
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    EXPECT_EQ(quiet().texts().size(), 1);
}

TEST_F(MainWindowTest, KeysReachTheFindBoxOfThePage)
{
    RecordingResults results;
    startUp();
    form->SetResultViews(&results);
    struct Row
    {
        int page, key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        QWidget *focus;
    } rows[] = {
        {0, Qt::Key_F, Qt::ControlModifier, true, form->ui->ePFind},
        {2, Qt::Key_F, Qt::ControlModifier, true, form->ui->eDFind},
        {3, Qt::Key_F, Qt::ControlModifier, true, nullptr},
        {0, Qt::Key_F3, Qt::NoModifier, false, nullptr},
        {1, Qt::Key_F3, Qt::NoModifier, true, nullptr},
        {1, Qt::Key_F, Qt::NoModifier, false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page * 1000 + row.key);
        form->ui->pager->setCurrentIndex(row.page);
        for (QWidget *box : {form->ui->ePFind, form->ui->eDFind})
            box->setEnabled(true);
        form->ui->bAbout->setFocus();
        EXPECT_EQ(form->FormKeyDown(row.key, row.modifiers), row.taken);
        EXPECT_EQ(form->focusWidget(), row.focus ? row.focus : form->ui->bAbout);
    }
    // A disabled box is not focused, the key is still taken.
    form->ui->pager->setCurrentIndex(2);
    form->ui->eDFind->setEnabled(false);
    EXPECT_TRUE(form->FormKeyDown(Qt::Key_F, Qt::ControlModifier));
    EXPECT_EQ(form->focusWidget(), form->ui->bAbout);
}

TEST_F(MainWindowTest, TheHideButtonAlternatesTheRibbon)
{
    startUp();
    const int expanded = form->ui->pager->height();
    for (int click = 0; click < 4; ++click) {
        form->bHideClick();
        tamzo::testing::ProcessEvents();
        const bool collapsed = click % 2 == 0;
        EXPECT_EQ(form->RibbonExpanded(), !collapsed);
        EXPECT_EQ(form->ui->bHide->toolTip(), collapsed
                                                  ? QStringLiteral("<b>Display Toolbar</b><br>Display the toolbar and icons")
                                                  : QStringLiteral("<b>Hide the Toolbar</b><br>Hide the toolbar and icons"));
        EXPECT_EQ(form->ui->pager->height() < expanded, collapsed) << click;
    }
}

TEST_F(MainWindowTest, AResizeSharesTheStatusBar)
{
    startUp();
    form->resize(1000, 700);
    tamzo::testing::ProcessEvents();
    const StatusPanelWidths widths = StatusPanelWidthsFor(form->ui->sb->width());
    EXPECT_EQ(form->StatusPanel(0)->maximumWidth(), widths.Filter);
    EXPECT_EQ(form->StatusPanel(1)->maximumWidth(), widths.Message);
    EXPECT_LE(form->StatusPanel(0)->width(), widths.Filter);
    EXPECT_EQ(core.GlobalOptions->GeneralOptions()->MonitorOvr(), com::WordTrue);
    EXPECT_FALSE(core.ImResizing);
}

// ---- Detail tabs and the zoom window ----

namespace {

// The visible tabs of a pager as "caption" or "caption*" (marked).
QStringList shownTabs(QTabWidget *Pager)
{
    QStringList tabs;
    for (int i = 0; i < Pager->count(); ++i) {
        if (Pager->isTabVisible(i))
            tabs << Pager->tabText(i) + (Pager->tabIcon(i).isNull() ? QString() : QStringLiteral("*"));
        else
            EXPECT_EQ(Pager->tabText(i), QString()) << i;
    }
    return tabs;
}

} // namespace

TEST_F(MainWindowTest, DetailTabsFollowTheViewsCaptions)
{
    RecordingResults results;
    form->SetResultViews(&results);
    QTabWidget *pager = form->ui->pagerStructure;
    struct Row
    {
        const char *Tabs;
        QStringList Shown;
    } rows[] = {
        {R"x("Summary","Columns  (3)","Indexes  (0)","Keys  (10)","Script (Diff)")x",
         {"Summary", "Columns  (3)*", "Indexes  (0)", "Keys  (10)*", "Script*"}},
        {R"x("Summary","Script")x", {"Summary", "Script"}},
        {"A,B,C,D,E,F,G,H,I,J,K", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        {R"x("Comma, inside","Quote "" inside")x", {"Comma, inside", "Quote \" inside"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Tabs);
        core.Events->UpdateStructureComparisonTabs(QString::fromUtf8(row.Tabs));
        EXPECT_FALSE(pager->isHidden());
        EXPECT_EQ(shownTabs(pager), row.Shown);
        EXPECT_TRUE(form->updatesEnabled());
        EXPECT_FALSE(core.LockingWindow);
    }
    core.Events->UpdateStructureComparisonTabs(QString());
    EXPECT_TRUE(pager->isHidden());
    EXPECT_TRUE(form->updatesEnabled());
    EXPECT_FALSE(core.LockingWindow);
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, TheChosenDetailTabStaysFromTableToTable)
{
    RecordingResults results;
    form->SetResultViews(&results);
    QTabWidget *pager = form->ui->pagerStructure;
    const QString table = QStringLiteral(R"x("Summary","Columns  (1)","Indexes  (0)","Script")x");
    core.Events->UpdateStructureComparisonTabs(table);
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(results.log.last(), QStringLiteral("DisplayPage(0,pPageBase1)"));

    pager->setCurrentIndex(2);
    EXPECT_EQ(results.log.last(), QStringLiteral("DisplayPage(2,pPageBase3)"));
    // The next table opens on the same page, shown once.
    results.log.clear();
    core.Events->UpdateStructureComparisonTabs(table);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayPage(2,pPageBase3)")});
    // A view of one page (a procedure) in between...
    core.Events->UpdateStructureComparisonTabs(QStringLiteral(R"x("Definition")x"));
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(shownTabs(pager), QStringList{QStringLiteral("Definition")});
    // ... and the next table is back on its page.
    results.log.clear();
    core.Events->UpdateStructureComparisonTabs(table);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("DisplayPage(2,pPageBase3)")});
    EXPECT_EQ(core.LastTablePage, 2);
}

TEST_F(MainWindowTest, TheZoomWindowTakesTheDetailTabsWhileActive)
{
    RecordingResults results;
    form->SetResultViews(&results);
    const QString table = QStringLiteral(R"x("Summary","Columns  (1)","Indexes  (0)","Script (Diff)")x");
    core.Events->UpdateStructureComparisonTabs(table);
    form->ui->pagerStructure->setCurrentIndex(1);
    results.log.clear();

    form->bZoomClick();
    TfZoom *zoom = form->Zoom();
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->windowTitle(), QStringLiteral("Zoom"));
    EXPECT_TRUE(core.ZoomActive);
    EXPECT_EQ(form->StatusPanel(3)->text(), QStringLiteral("  Zoom Active"));
    EXPECT_EQ(zoom->pagerStructure->currentIndex(), 1);
    EXPECT_EQ(results.log, (QStringList{QStringLiteral("DisplayPage(1,pPage2Base)"), QStringLiteral("RefocusDetail")}));

    // The view's captions now go to the zoom pager, which keeps its
    // "Script (Diff)"; the main pager stays as it was.
    core.Events->UpdateStructureComparisonTabs(QStringLiteral(R"x("Summary","Columns  (2)","Script (Diff)")x"));
    EXPECT_EQ(shownTabs(zoom->pagerStructure),
              (QStringList{QStringLiteral("Summary"), QStringLiteral("Columns  (2)*"),
                           QStringLiteral("Script (Diff)*")}));
    EXPECT_EQ(shownTabs(form->ui->pagerStructure),
              (QStringList{QStringLiteral("Summary"), QStringLiteral("Columns  (1)*"), QStringLiteral("Indexes  (0)"),
                           QStringLiteral("Script*")}));
    core.Events->UpdateStructureComparisonTabs(QString());
    EXPECT_TRUE(zoom->pagerStructure->isHidden());
    EXPECT_FALSE(form->ui->pagerStructure->isHidden());

    // Leaving the zoom window sends the tabs back to the main pager and
    // rebuilds the focused detail there.
    results.log.clear();
    zoom->FormDeactivate();
    EXPECT_FALSE(core.ZoomActive);
    EXPECT_EQ(results.log, QStringList{QStringLiteral("RefocusDetail")});
    core.Events->UpdateStructureComparisonTabs(QStringLiteral(R"x("Summary","Script")x"));
    EXPECT_EQ(shownTabs(form->ui->pagerStructure), (QStringList{QStringLiteral("Summary"), QStringLiteral("Script")}));

    // Closing hides the one window; the next zoom shows it again.
    zoom->FormActivate();
    EXPECT_TRUE(core.ZoomActive);
    zoom->close();
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_FALSE(core.ZoomActive);
    EXPECT_EQ(form->StatusPanel(3)->text(), QString());
    form->bZoomClick();
    EXPECT_EQ(form->Zoom(), zoom);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(reports.sent.size(), 0);
}

// ---- Problem window ----

TEST_F(MainWindowTest, TheProblemWindowSendsNothingUntilSend)
{
    startUp();
    struct Row
    {
        const char *button;
        bool sends;
    } rows[] = {{"bClose", false}, {"bSend", true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button);
        reports.sent.clear();
        bool shown = false;
        QTimer::singleShot(0, form.get(), [&] {
            auto *problem = qobject_cast<TfError *>(QApplication::activeModalWidget());
            ASSERT_NE(problem, nullptr);
            shown = true;
            EXPECT_EQ(reports.sent.size(), 0);
            EXPECT_TRUE(problem->lTop->text().endsWith(
                QStringLiteral("you can send this message to us to help improve the software.")));
            EXPECT_TRUE(problem->lError->toPlainText().contains(QStringLiteral("Something broke")));
            problem->eEmail->setText(QStringLiteral("dba@example.com"));
            problem->mComment->setPlainText(QStringLiteral("While comparing"));
            if (row.sends)
                tamzo::testing::SaveScreenshot(problem, QStringLiteral("problem"));
            problem->findChild<QPushButton *>(QLatin1String(row.button))->click();
        });
        StoreErrorDetails(core.Events.get(), QStringLiteral("Something broke<br>in the middle"), 0);
        EXPECT_TRUE(shown);
        if (!row.sends) {
            EXPECT_EQ(reports.sent.size(), 0);
            continue;
        }
        ASSERT_EQ(reports.sent.size(), 1);
        const ErrorReportRequest &sent = reports.sent.first();
        EXPECT_FALSE(sent.Silent);
        EXPECT_EQ(sent.Email, QStringLiteral("dba@example.com"));
        EXPECT_EQ(sent.Comment, QStringLiteral("While comparing"));
        EXPECT_EQ(sent.ErrorMsg, QStringLiteral("Something broke\nin the middle"));
    }
}

TEST_F(MainWindowTest, TheProgressWindowRefusesACloseUntilCancelled)
{
    startUp();
    core.ShowWaitWindow();
    TfWait *wait = form->WaitWindow();
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(core.UpdateWaitWindow(QStringLiteral("Processing..."), 0, 0, -9));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SQL Tamzo: Processing 0%"));
    EXPECT_FALSE(wait->close());
    wait->bCancel->click();
    EXPECT_TRUE(core.UpdateWaitWindow(QStringLiteral("Done"), 0, 0, 50));
    EXPECT_EQ(wait->pb->value(), 100);
    core.SetWaitCloseCaption();
    EXPECT_EQ(wait->bStop->text(), QStringLiteral("&Close"));
    const QPointer<TfWait> closed = wait;
    wait->bStop->click();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(form->WaitWindow(), nullptr);
    EXPECT_TRUE(!closed || !closed->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SQL Tamzo"));

    // Closed by the program, it leaves the screen too.
    core.ShowWaitWindow();
    const QPointer<TfWait> again = form->WaitWindow();
    ASSERT_TRUE(again && again->isVisible());
    core.CloseWaitWindow();
    EXPECT_TRUE(!again || !again->isVisible());
}

// ---- Pictures ----

TEST_F(MainWindowTest, SplashAndAboutPictures)
{
    const QString version = AppVersion, release = RelVersion;
    AppVersion = QStringLiteral("5.0");
    RelVersion = QStringLiteral("Release 1");
    form->DoSplash();
    TfStartUp *splash = form->SplashScreen();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->lAppVersion->text(), QStringLiteral("Version 5.0"));
    EXPECT_NEAR(splash->windowOpacity(), 230.0 / 255.0, 0.01);
    tamzo::testing::ProcessEvents();
    tamzo::testing::SaveScreenshot(splash, QStringLiteral("splash"));
    core.Events->CloseSplash();
    EXPECT_FALSE(splash->isVisible());
    EXPECT_LE(splash->width(), 1);

    auto *about = new TfAbout(form.get());
    about->show();
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(about->bOK->text(), QStringLiteral("&Close"));
    EXPECT_EQ(about->lVersion->text(), QStringLiteral("Version 5.0  Release 1"));
    // As high as its text: the button right under it.
    EXPECT_EQ(about->width(), 400);
    EXPECT_LT(about->height(), 200);
    EXPECT_GE(about->height() - about->bOK->geometry().bottom(), 0);
    tamzo::testing::SaveScreenshot(about, QStringLiteral("about"));
    about->bOK->click();
    AppVersion = version;
    RelVersion = release;
}

} // namespace

TEST_F(MainWindowTest, TheUpdatePromptAnswersItsButtons)
{
    for (const bool ok : {true, false}) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *prompt = qobject_cast<TfAutoUpdate *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            seen = true;
            EXPECT_EQ(prompt->windowTitle(), QStringLiteral("SQL Tamzo"));
            EXPECT_EQ(prompt->lHeading->text(), QStringLiteral("SQL Tamzo Auto Update Check"));
            EXPECT_TRUE(prompt->lText->text().startsWith(
                QStringLiteral("SQL Tamzo is about to automatically check for updates.<BR><BR>")));
            // The design's width, as high as its text: no empty band.
            EXPECT_EQ(prompt->width(), 486);
            EXPECT_LT(prompt->height(), 348);
            EXPECT_GE(prompt->lText->height(), prompt->lText->heightForWidth(prompt->lText->width()));
            EXPECT_LE(prompt->bOK->geometry().bottom(), prompt->height());
            if (ok) {
                tamzo::testing::SaveScreenshot(prompt, QStringLiteral("autoupdate"));
                prompt->bOK->click();
            } else {
                prompt->close();
            }
        });
        EXPECT_EQ(AskAutoUpdate(form.get()), ok);
        EXPECT_TRUE(seen);
    }
}

// ---- Data results ----

TEST_F(MainWindowTest, DataResultRequestsShowStoreAndClose)
{
    dataresults::DataSummaryViews views;
    BasicProjectHandle project;
    ASSERT_NE(showDataResults(views, project), nullptr);
    EXPECT_EQ(form->ui->pager->currentIndex(), 2);
    TData *record = nullptr;
    ASSERT_TRUE(project.Document->GetRowComparison(record));
    ASSERT_EQ(record->Selected.size(), 1u);
    EXPECT_EQ(record->Selected[0]->LeftItemName, QStringLiteral("dbo.Orders"));
    EXPECT_EQ(record->Selected[0]->RightItemName, QStringLiteral("sales.Orders"));
    EXPECT_EQ(record->Selected[0]->Key, QStringLiteral("PK_Orders"));
    EXPECT_FALSE(form->ui->pDataBase->isHidden());
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-data"));

    core.Events->CloseRowComparisonResults();
    EXPECT_EQ(dataresults::DataCompareResultsForm(), nullptr);
    EXPECT_TRUE(form->ui->pDataBase->isHidden());
    core.Project = nullptr;
    core.EventsLink->ClearHandlers();
    dataresults::SetDataSummaryHost({});
}

// The sample's comparison with a table focused: its detail tabs filled
// below the list, then the same table's pages in the zoom window.
TEST_F(MainWindowTest, StructureAndZoomScreenshots)
{
    form->resize(1440, 800);
    results::CompareResultViews views;
    results::TfCompareResults *shown = runSample(views);
    ASSERT_NE(shown, nullptr);
    const int table = sampleRow(shown, QStringLiteral("Customers"), otTable);
    ASSERT_GE(table, 0);
    focusSampleRow(shown, table);
    EXPECT_FALSE(form->ui->pagerStructure->isHidden());
    EXPECT_GT(shownTabs(form->ui->pagerStructure).size(), 1);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-structure"));

    form->bZoomClick();
    TfZoom *zoom = form->Zoom();
    ASSERT_NE(zoom, nullptr);
    zoom->resize(1000, 600);
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(core.ZoomActive);
    // The focused table's detail rebuilt while the zoom window is active
    // announces its tabs there.
    form->Results().RefocusDetail();
    QTest::qWait(250);
    EXPECT_EQ(zoom->pagerStructure->tabText(0), QStringLiteral("Summary"));
    EXPECT_FALSE(zoom->pagerStructure->isHidden());
    tamzo::testing::SaveScreenshot(zoom, QStringLiteral("zoom"));
    zoom->close();
    EXPECT_EQ(reports.sent.size(), 0);
}

// ---- Name tools, snapshots and balloon messages ----

TEST_F(MainWindowTest, NameToolsWithoutStructureSayNothingIsLoaded)
{
    startUp();
    road->LoadA = nullptr;
    road->LoadB = nullptr;
    quiet().clear();
    form->bFixNamesClick();
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("No Structure Loaded")));
    EXPECT_TRUE(quiet().texts().first().contains(
        QStringLiteral("A database structure needs to be loaded for this tool to be used.")));
    // A side without a loader: nothing at all.
    quiet().clear();
    form->mQualifyNamesDatabaseAClick();
    form->mUpdateStarViewsDatabaseBClick();
    form->mSnapshotDatabaseAClick();
    EXPECT_EQ(quiet().records().size(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, PopUpMsgBreaksLinesAndKeepsFiveSeconds)
{
    startUp();
    form->PopUpMsg(nullptr, 6, QStringLiteral("Data"), QStringLiteral("one|two"), 0, QPoint());
    TBalloonHintN *balloon = form->PopUp();
    EXPECT_EQ(balloon->Data().RVisibleTime, 5000);
    EXPECT_EQ(balloon->Data().RHint.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(balloon->Data().RAnchorWindow.data() != nullptr, true);
    balloon->CancelHint();
    form->PopUpMsg(nullptr, 2, QStringLiteral("None"), QStringLiteral("nothing"), 100, QPoint());
    EXPECT_FALSE(balloon->Active());
}

// The "Filters" button itself opens the filter panel under the "Object
// Filters" tool bar, in the main mode.
TEST_F(MainWindowTest, TheFiltersButtonShowsThePanelUnderTheObjectFilters)
{
    RecordingResults results;
    startCompared(results);
    ASSERT_NE(filters::fFilterMgr, nullptr);
    filters::fFilterMgr->hide();
    // The button's own part (its arrow opens the kinds' menu).
    Q_EMIT form->ui->bFilters->clicked();
    EXPECT_TRUE(filters::fFilterMgr->isVisible());
    EXPECT_EQ(filters::fFilterMgr->DisplayMode(), filters::FilterMode::fmMain);
    QWidget *bar = form->ui->mStructureFilters;
    EXPECT_EQ(filters::fFilterMgr->pos(), bar->mapToGlobal(QPoint(0, bar->height())));
    filters::fFilterMgr->hide();
    form->SetResultViews(nullptr);
}

namespace {

// The name-fixing windows asked for: "window: schemas: found names".
class RecordingNameTools final : public NameFixWindows
{
public:
    QStringList log;

    static QString names(IToolList *List)
    {
        QStringList found;
        for (int i = 0; List && i < List->Count(); ++i) {
            com::ComPtr<com::IDispatch> entry;
            List->GetItem(i, entry);
            const auto item = com::queryAs<IToolListItem>(entry.get());
            found << com::queryAs<IBaseObject>(item->Item().get())->Name();
        }
        return found.join(QLatin1Char(','));
    }
    static QString schema(ISchema *Schema) { return Schema ? Schema->DisplayName() : QStringLiteral("-"); }

    void ShowIncorrectNames(QObject *, IEvents *, IOptions *, ISchema *SchemaA, ISchema *SchemaB, IToolList *ListA,
                            IToolList *ListB, IScripter *, IScripter *) override
    {
        log << QStringLiteral("Incorrect: %1/%2: %3/%4").arg(schema(SchemaA), schema(SchemaB), names(ListA), names(ListB));
    }
    void ShowUnqualifiedNames(QObject *, IEvents *, IOptions *, ISchema *Schema, IToolList *List, IScripter *) override
    {
        log << QStringLiteral("Qualify: %1: %2").arg(schema(Schema), names(List));
    }
    void ShowStarViews(QObject *, IEvents *, IOptions *, ISchema *Schema, IToolList *List, IScripter *) override
    {
        log << QStringLiteral("StarViews: %1: %2").arg(schema(Schema), names(List));
    }
};

} // namespace

TEST_F(MainWindowTest, TheNameToolsOpenWithTheSampleObjects)
{
    registerStructureScriptClasses();
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    ASSERT_TRUE(road->LoadA && road->LoadB);
    const QString a = road->LoadA->Schema()->DisplayName(), b = road->LoadB->Schema()->DisplayName();
    RecordingNameTools tools;
    bindNameFixWindows(&tools, form.get());
    quiet().clear();
    form->mQualifyNamesDatabaseAClick();
    form->mUpdateStarViewsDatabaseBClick();
    form->bFixNamesClick();
    EXPECT_EQ(tools.log, (QStringList{QStringLiteral("Qualify: %1: ActiveProducts").arg(a),
                                      QStringLiteral("StarViews: %1: AllCustomers").arg(b),
                                      QStringLiteral("Incorrect: %1/%2: ListProducts/ListProducts").arg(a, b)}));
    // One side only: the other gets no schema and an empty list.
    tools.log.clear();
    const com::ComPtr<ILoad> loadB = road->LoadB;
    road->LoadB = nullptr;
    form->bFixNamesClick();
    road->LoadB = loadB;
    EXPECT_EQ(tools.log, QStringList{QStringLiteral("Incorrect: %1/-: ListProducts/").arg(a)});
    EXPECT_TRUE(quiet().records().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    bindNameFixWindows(nullptr, nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

TEST_F(MainWindowTest, ASnapshotSaveWritesTheSchemaAndRemembersItsFolder)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    IOptions *global = core.GlobalOptions.get();
    const QString before = global->GetColumnValue(QStringLiteral("SaveDirectory"));

    // The sample's sides were read from snapshots: the menu offers neither,
    // and names both.
    form->mSnapshotPopup();
    QMenu *snapshots = form->ui->bSnapShot->menu();
    EXPECT_TRUE(shownItems(snapshots).isEmpty());
    EXPECT_EQ(menuItem(snapshots, "mSnapshotDatabaseB")->text(), road->LoadB->Schema()->DisplayName());
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-snapshot-menu"));
    // Cancelled: no option changes, nothing written.
    quiet().clear();
    form->mSnapshotDatabaseAClick();
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().records().first().Request.Content.endsWith(
        FixFileName(road->LoadA->Schema()->DisplayName(), QString()) + QStringLiteral(".xml")));
    EXPECT_EQ(global->GetColumnValue(QStringLiteral("SaveDirectory")), before);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("saved.xml"));
    quiet().clear();
    quiet().queueSaveFile(file);
    form->mSnapshotDatabaseBClick();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(global->GetColumnValue(QStringLiteral("SaveDirectory")), QFileInfo(file).absolutePath());
    ASSERT_EQ(quiet().records().size(), 2);
    EXPECT_TRUE(quiet().texts().last().contains(QStringLiteral("Snapshot Saved")));
    EXPECT_TRUE(quiet().texts().last().contains(QStringLiteral("Your snapshot file ") + file + QStringLiteral(" has been saved")));

    // The file loads back as the schema it was saved from.
    const com::ComPtr<ILoad> load = loadSnapshot(file);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->Schema()->DisplayName(), road->LoadB->Schema()->DisplayName());
    EXPECT_EQ(load->Schema()->Views()->Count(), road->LoadB->Schema()->Views()->Count());
    EXPECT_EQ(load->Schema()->Tables()->Count(), road->LoadB->Schema()->Tables()->Count());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}
