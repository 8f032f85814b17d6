// The main window offscreen: the report commands, the snapshot and tool menus.

#include "mainwindowtestsupport.h"

#include "reportwizardwindow.h"

#include <stdexcept>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

// Result views whose grids and data summary a test sets; broken, each of
// those questions raises.
class SideMenuViews final : public NoResultViews
{
public:
    bool compare = false, structure = false, data = false, broken = false;
    bool IsCompareGridVisible() override { return answer(compare); }
    bool IsStructureGridVisible() override { return answer(structure); }
    bool IsDataSummaryActive() override { return answer(data); }

private:
    bool answer(bool Value) const
    {
        if (broken)
            throw std::runtime_error("views gone");
        return Value;
    }
};

// The report dialogs asked for, one line each with the objects by name
// ("-" for none) and the mode flags; each dialog turns off the views in
// the report filters of the options it was given, as a user would.
class RecordingReportDialogs final : public ReportFilterDialogs, public ReportWizardDialogs
{
public:
    QStringList log;
    QList<QObject *> owners;
    QMap<const void *, QString> names;

    QString name(const void *Object) const { return Object ? names.value(Object, QStringLiteral("?")) : QStringLiteral("-"); }
    static QString schema(ISchema *Schema) { return Schema ? Schema->DisplayName() : QStringLiteral("-"); }

    void ShowStructureReportFilters(QObject *Owner, IEvents *, IOptions *Options, quintptr, ISchema *Schema,
                                    IDisplay *) override
    {
        note(Owner, Options, QStringLiteral("Legacy.Structure(%1)").arg(schema(Schema)));
    }
    void ShowComparisonReportFilters(QObject *Owner, IEvents *, IOptions *Options, quintptr, ISchema *SchemaA,
                                     ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                                     ICompareDisplay *CompareDisplay) override
    {
        note(Owner, Options,
             QStringLiteral("Legacy.Comparison(%1,%2,%3,%4)")
                 .arg(schema(SchemaA), schema(SchemaB), name(SchemaCompare), name(CompareDisplay)));
    }
    bool SaveStructureComparisonReport(QObject *, IEvents *, IOptions *, ISchema *, ISchema *, ISchemaCompare *,
                                       ICompareDisplay *, const QString &, const QString &) override
    {
        return false;
    }
    bool SaveStructureReport(QObject *, IEvents *, IOptions *, ISchema *, IDisplay *, const QString &,
                             const QString &) override
    {
        return false;
    }
    void ShowStructureReportFilters(QObject *Owner, IEvents *, IOptions *Options, quintptr, ISchema *Schema,
                                    IDisplay *, bool Summary, bool Spare) override
    {
        note(Owner, Options, QStringLiteral("Wizard.Structure(%1,%2,%3)").arg(schema(Schema)).arg(Summary).arg(Spare));
    }
    void ShowComparisonReportFilters(QObject *Owner, IEvents *, IOptions *Options, quintptr, ISchema *SchemaA,
                                     ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                     ICompareDisplay *CompareDisplay, IDataCompareDisplay *DataCompareDisplay,
                                     bool Summary, bool Spare) override
    {
        note(Owner, Options,
             QStringLiteral("Wizard.Comparison(%1,%2,%3,%4,%5,%6,%7,%8)")
                 .arg(schema(SchemaA), schema(SchemaB), name(SchemaCompare), name(DataCompare), name(CompareDisplay),
                      name(DataCompareDisplay))
                 .arg(Summary)
                 .arg(Spare));
    }
    void ShowRowComparisonReportFilters(QObject *Owner, IEvents *, IOptions *Options, quintptr, ISchema *SchemaA,
                                        ISchema *SchemaB, ISchemaCompare *SchemaCompare, IDataCompare *DataCompare,
                                        IDataCompareDisplay *DataCompareDisplay, bool Detailed, bool Printed) override
    {
        note(Owner, Options,
             QStringLiteral("Wizard.Data(%1,%2,%3,%4,%5,%6,%7)")
                 .arg(schema(SchemaA), schema(SchemaB), name(SchemaCompare), name(DataCompare),
                      name(DataCompareDisplay))
                 .arg(Detailed)
                 .arg(Printed));
    }
    bool SaveRowComparisonReport(QObject *, IEvents *, IOptions *, ISchema *, ISchema *, ISchemaCompare *,
                                 IDataCompare *, IDataCompareDisplay *, IDisplayList *, const QString &,
                                 const QString &) override
    {
        return false;
    }

private:
    void note(QObject *Owner, IOptions *Options, const QString &Line)
    {
        owners << Owner;
        log << Line;
        Options->ReportFilters()->SetDisplayViews(com::WordFalse);
    }
};

class ReportCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        bindReportFilters(&dialogs);
        bindReportWizard(&dialogs);
    }

    void TearDown() override
    {
        bindReportFilters(nullptr);
        bindReportWizard(nullptr);
        MainWindowTest::TearDown();
    }

    // The window started over the test's views with a comparison's
    // objects, side A live and side B read from a snapshot.
    void startSides()
    {
        startUp();
        form->SetResultViews(&views);
        core.Options = options;
        road->SchemaCompare = CoSQLSchemaCompare::Create<ISQLSchemaCompare>();
        road->CompareDisplay = com::createObject<ICompareDisplay>(catalogue::CLASS_SQL2008CompareDisplay);
        road->DataCompare = CoDataCompare::Create<IDataCompare>();
        road->DataCompareDisplay = CoSQL2008DataCompareDisplay::Create<IDataCompareDisplay>();
        dialogs.names = {{road->SchemaCompare.get(), QStringLiteral("sc")},
                         {road->CompareDisplay.get(), QStringLiteral("cd")},
                         {road->DataCompare.get(), QStringLiteral("dc")},
                         {road->DataCompareDisplay.get(), QStringLiteral("dd")}};
        road->LoadA = side(QStringLiteral("MAIN.Sales"), QString());
        road->LoadB = side(QStringLiteral("SNAP.Archive"), QStringLiteral("archive.xml"));
        for (int set : {1, 3})
            form->SetButtons(true, set);
    }

    com::ComPtr<ILoad> side(const QString &Name, const QString &Snapshot)
    {
        const auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(core.Events.get(), options.get());
        load->Schema()->SetDisplayName(Name);
        load->Schema()->SetServerVersion(sv10);
        load->SetSnapshot(Snapshot);
        return load;
    }

    QMenu *menu(const char *Name) const { return form->findChild<QMenu *>(QLatin1String(Name)); }

    // The report filter the recording dialogs turn off, on in both options.
    void resetReportFilter()
    {
        options->ReportFilters()->SetDisplayViews(com::WordTrue);
        core.GlobalOptions->ReportFilters()->SetDisplayViews(com::WordTrue);
    }
    bool savedToGlobal() const { return !core.GlobalOptions->ReportFilters()->DisplayViews(); }

    SideMenuViews views;
    RecordingReportDialogs dialogs;
};


// Each side menu by the results shown and the sides loaded: the items
// shown ("A", "B") and their captions, the databases' names.
TEST_F(ReportCommandsTest, SideMenusOfferTheLoadedSidesByName)
{
    startSides();
    const com::ComPtr<ILoad> a = road->LoadA, b = road->LoadB;
    struct Menu
    {
        const char *name, *itemA, *itemB;
    } menus[] = {{"mStructureReports", "mStructureDatabaseA", "mStructureDatabaseB"},
                 {"mStructureComparisonReports", "mComparisonResultsSummary", "mComparisonResultsDetail"},
                 {"mStructureLegacyReports", "mStructureDatabaseALegacy", "mStructureDatabaseBLegacy"},
                 {"mSnapshot", "mSnapshotDatabaseA", "mSnapshotDatabaseB"},
                 {"mQualifyNames", "mQualifyNamesDatabaseA", "mQualifyNamesDatabaseB"},
                 {"mUpdateStarViews", "mUpdateStarViewsDatabaseA", "mUpdateStarViewsDatabaseB"}};
    struct Row
    {
        const char *what;
        bool compare, structure, hasA, hasB;
        // Shown per menu, in the order above (B is read from a snapshot).
        std::array<const char *, 6> shown;
    } rows[] = {
        {"comparison", true, false, true, true, {"AB", "AB", "AB", "A", "AB", "AB"}},
        {"one database on side B", false, true, false, true, {"B", "", "B", "", "B", "B"}},
        {"one database, side A first", false, true, true, true, {"A", "", "A", "A", "A", "A"}},
        {"no results", false, false, true, true, {"", "", "", "", "", ""}},
        {"comparison without side A", true, false, false, true, {"AB", "AB", "", "", "", ""}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        views.compare = row.compare;
        views.structure = row.structure;
        road->LoadA = row.hasA ? a : nullptr;
        road->LoadB = row.hasB ? b : nullptr;
        for (std::size_t m = 0; m < std::size(menus); ++m) {
            SCOPED_TRACE(menus[m].name);
            QMenu *shown = menu(menus[m].name);
            ASSERT_NE(shown, nullptr);
            Q_EMIT shown->aboutToShow();
            QString sides;
            for (const auto &[side, item, name] : {std::tuple{'A', menus[m].itemA, QStringLiteral("MAIN.Sales")},
                                                   std::tuple{'B', menus[m].itemB, QStringLiteral("SNAP.Archive")}}) {
                QAction *action = menuItem(shown, item);
                if (!action || !action->isVisible())
                    continue;
                sides += QLatin1Char(side);
                const bool named = m != 1 && (side == 'A' ? row.hasA : row.hasB);
                if (named) {
                    EXPECT_EQ(action->text(), name);
                }
            }
            EXPECT_EQ(sides, QLatin1String(row.shown[m]));
        }
    }
    // A side read from a snapshot is named though not offered.
    views.compare = true;
    road->LoadA = a;
    road->LoadB = b;
    form->mSnapshotPopup();
    EXPECT_EQ(menuItem(menu("mSnapshot"), "mSnapshotDatabaseB")->text(), QStringLiteral("SNAP.Archive"));
    EXPECT_FALSE(menuItem(menu("mSnapshot"), "mSnapshotDatabaseB")->isVisible());
    EXPECT_EQ(reports.sent.size(), 0);
}

// Each report command: the dialog it opens with its objects and modes, and
// whether the report filters it changed reach the global options.
TEST_F(ReportCommandsTest, ReportCommandsOpenTheirDialogAndKeepTheFilters)
{
    startSides();
    views.compare = true;
    views.data = true;
    const QString ab = QStringLiteral("MAIN.Sales,SNAP.Archive");
    struct Row
    {
        void (TfCompare::*run)();
        QString call;
        bool saved;
    } rows[] = {
        {&TfCompare::mStructureDatabaseASummaryClick, QStringLiteral("Wizard.Structure(MAIN.Sales,1,0)"), true},
        {&TfCompare::mStructureDatabaseADetailClick, QStringLiteral("Wizard.Structure(MAIN.Sales,0,0)"), true},
        {&TfCompare::mStructureDatabaseALegacyClick, QStringLiteral("Legacy.Structure(MAIN.Sales)"), true},
        {&TfCompare::mStructureDatabaseBSummaryClick, QStringLiteral("Wizard.Structure(SNAP.Archive,1,0)"), true},
        {&TfCompare::mStructureDatabaseBDetailClick, QStringLiteral("Wizard.Structure(SNAP.Archive,0,0)"), true},
        {&TfCompare::mStructureDatabaseBLegacyClick, QStringLiteral("Legacy.Structure(SNAP.Archive)"), true},
        {&TfCompare::mComparisonResultsSummaryClick, QStringLiteral("Wizard.Comparison(%1,sc,-,cd,-,1,0)").arg(ab), false},
        {&TfCompare::mComparisonResultsDetailClick, QStringLiteral("Wizard.Comparison(%1,sc,-,cd,-,0,0)").arg(ab), false},
        {&TfCompare::bStructureComparisonLegacyReportClick, QStringLiteral("Legacy.Comparison(%1,sc,cd)").arg(ab), false},
        {&TfCompare::bRowComparisonReportClick, QStringLiteral("Wizard.Data(%1,sc,dc,dd,0,0)").arg(ab), true},
        {&TfCompare::bRowComparisonDetailedReportClick, QStringLiteral("Wizard.Data(%1,sc,dc,dd,1,0)").arg(ab), true},
        {&TfCompare::bRowComparisonLegacyReportClick, QStringLiteral("Wizard.Data(%1,sc,dc,dd,0,1)").arg(ab), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.call.toStdString());
        resetReportFilter();
        dialogs.log.clear();
        (form.get()->*row.run)();
        EXPECT_EQ(dialogs.log, QStringList{row.call});
        EXPECT_EQ(savedToGlobal(), row.saved);
    }
    EXPECT_EQ(dialogs.owners, QList<QObject *>(std::size(rows), form.get()));

    // The menus and buttons reach the same commands.
    dialogs.log.clear();
    menuItem(menu("mStructureReports"), "mStructureDatabaseBDetail")->trigger();
    menuItem(menu("mStructureComparisonReports"), "mComparisonResultsSummary")->trigger();
    form->ui->bRowComparisonDetailedReport->click();
    EXPECT_EQ(dialogs.log, (QStringList{QStringLiteral("Wizard.Structure(SNAP.Archive,0,0)"),
                                        QStringLiteral("Wizard.Comparison(%1,sc,-,cd,-,1,0)").arg(ab),
                                        QStringLiteral("Wizard.Data(%1,sc,dc,dd,1,0)").arg(ab)}));
    EXPECT_EQ(reports.sent.size(), 0);
}

// Without the sides or the data summary a report needs, nothing opens and
// nothing is saved.
TEST_F(ReportCommandsTest, ReportsNeedTheirSidesAndTheDataSummary)
{
    startSides();
    views.compare = true;
    road->LoadB = nullptr;
    resetReportFilter();
    for (auto run : {&TfCompare::mStructureDatabaseBSummaryClick, &TfCompare::mStructureDatabaseBDetailClick,
                     &TfCompare::mStructureDatabaseBLegacyClick, &TfCompare::mComparisonResultsSummaryClick,
                     &TfCompare::mComparisonResultsDetailClick, &TfCompare::bStructureComparisonLegacyReportClick,
                     &TfCompare::bCombinedComparisonReportClick})
        (form.get()->*run)();
    road->LoadB = side(QStringLiteral("SNAP.Archive"), QString());
    views.data = false;
    for (auto run : {&TfCompare::bRowComparisonReportClick, &TfCompare::bRowComparisonDetailedReportClick,
                     &TfCompare::bRowComparisonLegacyReportClick})
        (form.get()->*run)();
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_FALSE(savedToGlobal());
    EXPECT_EQ(reports.sent.size(), 0);
}

// "All": structure and data together, the structure alone, or the data
// report with its record filters; the filters kept in each case.
TEST_F(ReportCommandsTest, TheCombinedReportTakesWhatIsShown)
{
    startSides();
    const QString ab = QStringLiteral("MAIN.Sales,SNAP.Archive");
    struct Row
    {
        bool compare, data;
        QStringList calls;
    } rows[] = {
        {true, true, {QStringLiteral("Wizard.Comparison(%1,sc,dc,cd,dd,0,0)").arg(ab)}},
        {true, false, {QStringLiteral("Wizard.Comparison(%1,sc,-,cd,-,0,0)").arg(ab)}},
        {false, true, {QStringLiteral("Wizard.Data(%1,sc,dc,dd,1,0)").arg(ab)}},
        {false, false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.compare << row.data);
        views.compare = row.compare;
        views.data = row.data;
        resetReportFilter();
        dialogs.log.clear();
        form->ui->bCombinedComparisonReport->click();
        EXPECT_EQ(dialogs.log, row.calls);
        EXPECT_EQ(savedToGlobal(), !row.calls.isEmpty());
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

// A failure in a menu or a report command is stored with the command's
// own words and code 0.
TEST_F(ReportCommandsTest, FailuresAreStoredUnderTheCommandsNames)
{
    startSides();
    views.broken = true;
    struct Row
    {
        void (TfCompare::*run)();
        const char *prefix;
    } rows[] = {
        {&TfCompare::mStructureReportsPopup, "Error in Reports Pop: "},
        {&TfCompare::mStructureLegacyReportsPopup, "Error in Structure Legacy Reports Popup: "},
        {&TfCompare::mSnapshotPopup, "Error in snapshot pop: "},
        {&TfCompare::mQualifyNamesPopup, "Error in Qual Pop: "},
        {&TfCompare::mUpdateStarViewsPopup, "Error in SVP: "},
        {&TfCompare::bRowComparisonReportClick, "Error in comp rep click: "},
        {&TfCompare::bRowComparisonDetailedReportClick, "Error in det rep click: "},
        {&TfCompare::bRowComparisonLegacyReportClick, "Error in comp rep click: "},
        {&TfCompare::bCombinedComparisonReportClick, "Error in comp rep click: "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.prefix);
        EXPECT_EQ(errorsOf([&] { (form.get()->*row.run)(); }),
                  QStringList{QStringLiteral("0|") + QLatin1String(row.prefix) + QStringLiteral("views gone")});
    }
    EXPECT_TRUE(dialogs.log.isEmpty());
}

// A side loaded live: the snapshot menu offers it under its database's
// name, the Structure page's button saves it, and the file loads back as
// the same schema.
TEST_F(ReportCommandsTest, ALiveSideSavesASnapshotThatLoadsBack)
{
    startSides();
    // The fixture's own load notices (a foreign key to a table it does not
    // hold) stay with the loader's events.
    const auto loaderEvents = tamzo::testing::RecordingEvents::create();
    road->LoadA = liveFixtureLoad("db2005", loaderEvents->asEvents(), options.get());
    road->LoadB = nullptr;
    ISchema *live = road->LoadA->Schema().get();
    views.structure = true;

    QMenu *snapshots = menu("mSnapshot");
    EXPECT_EQ(form->ui->bStructureSnapshot->menu(), snapshots);
    {
        // Only the page: without a project its switch would disable the
        // buttons.
        const QSignalBlocker still(form->ui->pager);
        form->ui->pager->setCurrentIndex(1);
    }
    snapshots->popup(form->ui->bStructureSnapshot->mapToGlobal(QPoint(0, form->ui->bStructureSnapshot->height())));
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(shownItems(snapshots), QStringList{QStringLiteral("mSnapshotDatabaseA")});
    EXPECT_EQ(menuItem(snapshots, "mSnapshotDatabaseA")->text(), QStringLiteral("MAIN.Sales2005"));
    tamzo::testing::SaveScreenshot(form.get(), {snapshots}, QStringLiteral("mainwindow-snapshot-menu-open"));
    snapshots->hide();

    // The button's arrow opens that menu (a press there saves nothing);
    // the button itself saves the side the menu offers.
    QToolButton *button = form->ui->bStructureSnapshot;
    ASSERT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    const QRect arrow = menuArrowRect(button);
    ASSERT_TRUE(arrow.isValid());
    quiet().clear();
    QWidget *opened = nullptr;
    QTimer::singleShot(0, form.get(), [&] {
        opened = QApplication::activePopupWidget();
        if (opened)
            opened->close();
    });
    tamzo::testing::MouseClick(button, arrow.center());
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(opened, snapshots);
    EXPECT_TRUE(quiet().records().isEmpty());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("live.xml"));
    quiet().queueSaveFile(file);
    form->ui->bStructureSnapshot->click();
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(quiet().records().size(), 2);
    EXPECT_TRUE(quiet().records().first().Request.Content.endsWith(QStringLiteral("MAIN.Sales2005.xml")));
    EXPECT_TRUE(quiet().texts().last().contains(QStringLiteral("Snapshot Saved")));
    EXPECT_EQ(core.GlobalOptions->GetColumnValue(QStringLiteral("SaveDirectory")), QFileInfo(file).absolutePath());

    const com::ComPtr<ILoad> load = loadSnapshot(file);
    ASSERT_TRUE(load);
    ISchema *back = load->Schema().get();
    EXPECT_EQ(back->DisplayName(), live->DisplayName());
    EXPECT_GT(live->Tables()->Count(), 0);
    for (const auto &[kind, list] :
         {std::pair{"tables", &ISchema::Tables}, std::pair{"views", &ISchema::Views},
          std::pair{"procedures", &ISchema::Procedures}, std::pair{"functions", &ISchema::Functions}}) {
        SCOPED_TRACE(kind);
        const auto saved = (live->*list)(), read = (back->*list)();
        EXPECT_EQ(read->Count(), saved->Count());
    }
    // Side B alone: the button saves side B.
    road->LoadB = road->LoadA;
    road->LoadA = nullptr;
    quiet().clear();
    form->bStructureSnapshotClick();
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().records().first().Request.Content.endsWith(QStringLiteral("MAIN.Sales2005.xml")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

namespace {

// The program's report wizard for the window's structure reports.
class ReportWizardWindows final : public ReportWizardDialogs
{
public:
    void ShowStructureReportFilters(QObject *Owner, IEvents *Events, IOptions *Options, quintptr ParentHandle,
                                    ISchema *Schema, IDisplay *Display, bool Summary, bool Spare) override
    {
        reports::wizard::ShowStructureReportFilters(Owner, Events, Options, WId(ParentHandle), Schema, Display,
                                                    Summary, Spare);
    }
    void ShowComparisonReportFilters(QObject *, IEvents *, IOptions *, quintptr, ISchema *, ISchema *,
                                     ISchemaCompare *, IDataCompare *, ICompareDisplay *, IDataCompareDisplay *, bool,
                                     bool) override
    {
        ADD_FAILURE() << "comparison report";
    }
    void ShowRowComparisonReportFilters(QObject *, IEvents *, IOptions *, quintptr, ISchema *, ISchema *,
                                        ISchemaCompare *, IDataCompare *, IDataCompareDisplay *, bool, bool) override
    {
        ADD_FAILURE() << "data report";
    }
    bool SaveRowComparisonReport(QObject *, IEvents *, IOptions *, ISchema *, ISchema *, ISchemaCompare *,
                                 IDataCompare *, IDataCompareDisplay *, IDisplayList *, const QString &,
                                 const QString &) override
    {
        return false;
    }
};

} // namespace

// The sample compares two snapshots: neither side is saved as a snapshot
// again, so the Snapshot buttons of the Projects and the Structure pages
// are off on every page, their menu offering nothing.
TEST_F(ReportCommandsTest, WithBothSidesSnapshotsTheSnapshotButtonsAreOff)
{
    results::CompareResultViews sampleViews;
    ASSERT_NE(runSample(sampleViews), nullptr);
    ASSERT_FALSE(road->LoadA->Snapshot().isEmpty());
    ASSERT_FALSE(road->LoadB->Snapshot().isEmpty());
    for (int page : {1, 0, 1}) {
        SCOPED_TRACE(page);
        form->ui->pager->setCurrentIndex(page);
        tamzo::testing::ProcessEvents();
        EXPECT_FALSE(enabled("bSnapShot"));
        EXPECT_FALSE(enabled("bStructureSnapshot"));
        EXPECT_TRUE(enabled(page == 0 ? "bCompare" : "bStructureScript"));
    }
    form->mSnapshotPopup();
    EXPECT_TRUE(shownItems(menu("mSnapshot")).isEmpty());
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

// The sample's comparison: the structure report menu names both
// databases, and the source's summary opens the report wizard in summary
// mode over that schema.
TEST_F(ReportCommandsTest, TheSamplesStructureSummaryOpensTheReportWizard)
{
    form->resize(1440, 800);
    results::CompareResultViews sampleViews;
    ASSERT_NE(runSample(sampleViews), nullptr);
    ASSERT_TRUE(road->LoadA && road->LoadB);
    core.Options = options;
    for (int set : {1, 3})
        form->SetButtons(true, set);
    form->ui->pager->setCurrentWidget(form->ui->apReports);
    QToolButton *button = form->ui->bStructureReport;
    QMenu *reportMenu = menu("mStructureReports");
    reportMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
    tamzo::testing::ProcessEvents();
    EXPECT_EQ(shownItems(reportMenu), (QStringList{QStringLiteral("mStructureDatabaseA"), QStringLiteral("mStructureDatabaseB")}));
    EXPECT_EQ(menuItem(reportMenu, "mStructureDatabaseA")->text(), road->LoadA->Schema()->DisplayName());
    EXPECT_EQ(menuItem(reportMenu, "mStructureDatabaseB")->text(), road->LoadB->Schema()->DisplayName());
    tamzo::testing::SaveScreenshot(form.get(), {reportMenu}, QStringLiteral("mainwindow-report-menu-open"));
    reportMenu->hide();

    ReportWizardWindows wizards;
    bindReportWizard(&wizards);
    bool opened = false, summary = false;
    QString title;
    QTimer::singleShot(0, form.get(), [&] {
        auto *wizard = qobject_cast<reports::TfReportWizard *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        opened = true;
        summary = wizard->SummaryMode;
        title = wizard->windowTitle();
        tamzo::testing::SaveScreenshot(wizard, QStringLiteral("mainwindow-structure-summary-report"));
        wizard->reject();
    });
    menuItem(reportMenu, "mStructureDatabaseASummary")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(summary);
    EXPECT_EQ(title, QStringLiteral("Structure Report"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

// Schemas holding nothing the name tools look for: each tool says so with
// its own words and opens no window.
TEST_F(ReportCommandsTest, NameToolsWithNothingFoundSaySo)
{
    startSides();
    struct Row
    {
        void (TfCompare::*run)();
        const char *instruction, *text;
    } rows[] = {
        {&TfCompare::mQualifyNamesDatabaseAClick, "No Non-Qualifed Names Found",
         "No non-qualified names were found in the selected database."},
        {&TfCompare::mQualifyNamesDatabaseBClick, "No Non-Qualifed Names Found",
         "No non-qualified names were found in the selected database."},
        {&TfCompare::mUpdateStarViewsDatabaseAClick, "No * Views Found", "No * views were found in the selected database."},
        {&TfCompare::mUpdateStarViewsDatabaseBClick, "No * Views Found", "No * views were found in the selected database."},
        {&TfCompare::bFixNamesClick, "No Internal Name Mismatches Found", "No internal name mismatches names were found."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.instruction);
        quiet().clear();
        // An unbound tool window would be a stored error.
        EXPECT_TRUE(errorsOf([&] { (form.get()->*row.run)(); }).isEmpty());
        ASSERT_EQ(quiet().records().size(), 1);
        const DialogRequest &asked = quiet().records().first().Request;
        EXPECT_EQ(asked.Instruction, QLatin1String(row.instruction));
        EXPECT_EQ(asked.Content, QLatin1String(row.text));
        EXPECT_EQ(asked.Icon, TaskDialogIcon::Warning);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(reports.sent.size(), 0);
}

} // namespace
