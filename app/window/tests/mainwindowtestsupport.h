// The main window offscreen for its tests: recording report and result
// views, and the fixture that starts the window over the road's classes
// with the bundled sample in its project list.

#pragma once

#include "mainwindow.h"
#include "compareresults.h"
#include "datacompareresults.h"
#include "eventssink.h"
#include "irowcompare.h"
#include "projecthandle.h"
#include "project/projectrecords.h"
#include "project/xmlcomponent.h"
#include "definitioncompare.h"
#include "resultunits.h"
#include "filtermgr.h"
#include "schemacompare.h"
#include "shellforms.h"
#include "ui_mainwindow.h"
#include "zoom.h"

#include "roadtestsupport.h"

#include "catalogue/catalogue.h"
#include "events/ievents.h"
#include "eventhelpers.h"
#include "helpcontext.h"
#include "iload.h"
#include "projectmanagerform.h"
#include "projectrecord.h"
#include "registry/registry.h"
#include "reporthooks.h"
#include "shared/ishared.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "uikit/balloonhint.h"
#include "uikit/componentsizestorage.h"
#include "uikit/placementlogic.h"

#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>


namespace tamzo::mainwindowtest {

using namespace tamzo;
using namespace tamzo::roadtest;
using tamzo::projects::TMainProjectManagerForm;


// The error reports handed over.
class RecordingReports final : public ErrorReport
{
public:
    QList<ErrorReportRequest> sent;
    void StartErrorReport(const ErrorReportRequest &Request) override { sent << Request; }
};

// Result windows that answer what a test sets and log what they are asked.
class RecordingResults final : public NoResultViews
{
public:
    QStringList log;
    bool exists = true, filterActive = false, findActive = false, found = false;

    bool StructureResultsExist() override { return exists; }
    bool IsFilterActive() override { return filterActive; }
    bool IsFindActive() override { return findActive; }
    int GridRowCount() override { return 12; }
    void CancelFilter() override { log << QStringLiteral("CancelFilter"); }
    void ApplyCompareFilter() override { log << QStringLiteral("ApplyCompareFilter"); }
    void ApplyCompareTypeFilter() override { log << QStringLiteral("ApplyCompareTypeFilter"); }
    void ApplyCompareSearchFilter(const QString &Filter, bool TypeOnly, bool OverrideFilters, bool DeepSearch,
                                  bool IgnoreOwner) override
    {
        log << QStringLiteral("ApplyCompareSearchFilter(%1,%2,%3,%4,%5)")
                   .arg(Filter)
                   .arg(TypeOnly)
                   .arg(OverrideFilters)
                   .arg(DeepSearch)
                   .arg(IgnoreOwner);
        findActive = true;
    }
    void ClearCompareFilters(bool TypeOnly) override
    {
        log << QStringLiteral("ClearCompareFilters(%1)").arg(TypeOnly);
        findActive = false;
    }
    void Search(const QString &Filter, bool TypeOnly, bool DeepSearch, bool IgnoreOwner) override
    {
        log << QStringLiteral("Search(%1,%2,%3,%4)").arg(Filter).arg(TypeOnly).arg(DeepSearch).arg(IgnoreOwner);
    }
    bool SearchData(const QString &Value, bool IgnoreOwner) override
    {
        log << QStringLiteral("SearchData(%1,%2)").arg(Value).arg(IgnoreOwner);
        return found;
    }
    void SetCaseSensitive(bool On) override { log << QStringLiteral("SetCaseSensitive(%1)").arg(On); }
    void RunStructureAction(StructureAction Action) override
    {
        log << QStringLiteral("RunStructureAction(%1)").arg(int(Action));
    }
    int CompareSelectedCount() override { return selected; }
    int SelectedCompareStatus() override { return selectedStatus; }
    void DisplayPage(int PageIndex, QWidget *Parent) override
    {
        log << QStringLiteral("DisplayPage(%1,%2)").arg(PageIndex).arg(Parent ? Parent->objectName() : QString());
    }
    void RefocusDetail() override { log << QStringLiteral("RefocusDetail"); }
    void CloseDataSummary(IEvents *) override { log << QStringLiteral("CloseDataSummary"); }
    void CloseCompareResults(IEvents *) override { log << QStringLiteral("CloseCompareResults"); }
    int selected = 0, selectedStatus = 0;
    void SetInfoView(bool Direction, bool Data) override
    {
        log << QStringLiteral("SetInfoView(%1,%2)").arg(Direction).arg(Data);
    }
    void SetInfoDisplaySize(bool Small) override
    {
        log << QStringLiteral("SetInfoDisplaySize(%1)").arg(Small);
        small = Small;
    }
    bool IsSmallDisplay() override { return small; }
    bool small = false;
    // The frame commands.
    bool IsCompareGridVisible() override { return gridVisible; }
    void ShowCompareScriptMgr(IOptions *) override { log << QStringLiteral("ShowCompareScriptMgr"); }
    void ShowDataScriptMgr() override { log << QStringLiteral("ShowDataScriptMgr"); }
    void SelectAllData(bool Selected) override { log << QStringLiteral("SelectAllData(%1)").arg(Selected); }
    void DisplayDataPage(int PageIndex, QWidget *Parent) override
    {
        log << QStringLiteral("DisplayDataPage(%1,%2)").arg(PageIndex).arg(Parent ? Parent->objectName() : QString());
    }
    bool gridVisible = false;
    // The grids, the data summary and its selected table.
    bool structureGrid = false, summary = false;
    bool IsStructureGridVisible() override { return structureGrid; }
    bool IsDataSummaryActive() override { return summary; }
    struct
    {
        bool identical = false, modified = false, missing = false, added = false;
    } counts;
    bool SelectedDataCounts(bool &Identical, bool &Modified, bool &Missing, bool &Added) override
    {
        Identical = counts.identical;
        Modified = counts.modified;
        Missing = counts.missing;
        Added = counts.added;
        return Modified || Missing || Added;
    }
    void RunDataAction(DataAction Action) override { log << QStringLiteral("RunDataAction(%1)").arg(int(Action)); }
    void ViewData(bool SideB, bool Top, bool Compared) override
    {
        log << QStringLiteral("ViewData(%1,%2,%3)").arg(SideB).arg(Top).arg(Compared);
    }
    void FocusCompareResults() override { log << QStringLiteral("FocusCompareResults"); }
};

inline QAction *menuItem(QMenu *Menu, const char *Name)
{
    QAction *item = Menu ? Menu->findChild<QAction *>(QLatin1String(Name)) : nullptr;
    EXPECT_NE(item, nullptr) << Name;
    return item;
}

// The names of a menu's visible items, in menu order.
inline QStringList shownItems(QMenu *Menu)
{
    QStringList names;
    for (QAction *action : Menu->actions())
        if (action->isVisible())
            names << action->objectName();
    return names;
}

// Where a tool button draws the arrow of its menu: the separate arrow of
// a split button, the corner of another.
inline QRect menuArrowRect(QToolButton *Button)
{
    if (Button->popupMode() != QToolButton::MenuButtonPopup) {
        const int side = Button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, Button);
        return QRect(Button->width() - side, Button->height() - side, side, side);
    }
    QStyleOptionToolButton option;
    option.initFrom(Button);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    option.toolButtonStyle = Button->toolButtonStyle();
    option.icon = Button->icon();
    option.iconSize = Button->iconSize();
    option.text = Button->text();
    return Button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, Button);
}

// Two offscreen screens side by side, 1024 x 768 and 1920 x 1080, for
// UseOffscreenScreens before the first window test makes the application.
inline constexpr char TwoScreens[] = R"([
    {"name": "Screen1024", "x": 0, "y": 0, "width": 1024, "height": 768,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Screen1920", "x": 1024, "y": 0, "width": 1920, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}])";

// The screen Width pixels wide, or null.
inline QScreen *screenOf(int Width)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().width() == Width)
            return screen;
    return nullptr;
}

// The main window's placement stored over the whole of Screen, as a user
// leaves the window there (the next start opens it so).
inline void rememberMainWindowOn(QScreen *Screen)
{
    const QRect area = Screen->availableGeometry();
    TComponentSizeStorage store;
    store.SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    store.WriteInteger(QStringLiteral("fCompare\\PixelsPerInch"), TComponentSizeStorage::ScreenMetrics().PixelsPerInch);
    store.WritePosStr(QStringLiteral("fCompare\\MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    store.WritePosStr(QStringLiteral("fCompare\\NormPos"), QStringLiteral("%1,%2,%3,%4")
                                                               .arg(area.left())
                                                               .arg(area.top())
                                                               .arg(area.right() + 1)
                                                               .arg(area.bottom() + 1));
    store.WriteInteger(QStringLiteral("fCompare\\ShowCmd"), 1);
}

// The order of the result grids' text columns: without regard to case,
// then texts that differ only in case by their exact code order; the sign
// of A's place against B's.
inline int textOrder(const QString &A, const QString &B)
{
    const QString a = A.toLower(), b = B.toLower();
    if (a != b)
        return a < b ? -1 : 1;
    return A == B ? 0 : (A < B ? -1 : 1);
}

// The row of a structure results window's list naming an object of this
// kind, or -1.
inline int sampleRow(results::TfCompareResults *Shown, const QString &Name, int Kind)
{
    for (int r = 0; r < Shown->compareModel->rowCount(); ++r)
        if (Shown->compareModel->Text(r, "Name") == Name && Shown->compareModel->Integer(r, "ObjectType") == Kind)
            return r;
    return -1;
}

// The row focused alone, and the time for its detail to follow.
inline void focusSampleRow(results::TfCompareResults *Shown, int Row)
{
    Shown->gridCompare->selectionModel()->setCurrentIndex(Shown->compareModel->index(Row, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tamzo::testing::WaitForTimer(Shown->FocusTimer);
}

class MainWindowTest : public RoadTest
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        RoadTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_TRUE(home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME"})
            savedEnv.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        // The sample names its snapshots from the tree's root.
        previous = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(TAMZO_SOURCE_DIR));
        // A sample that names its snapshots beside itself finds them beside
        // the copy addSample makes.
        if (QFile sample(tamzo::testing::SamplePath(QStringLiteral("sample.stp")));
            sample.open(QIODevice::ReadOnly) && !sample.readAll().contains("<Offline>samples/"))
            QDir::setCurrent(home.path());

        // The program's events object, its sink on the core.
        core.Events = nullptr;
        core.ConnectEvents(CoTEvents::Create<IEvents>().get());
        core.GlobalOptions = CoOptions::Create();
        ASSERT_TRUE(core.GlobalOptions->Initialise(core.Events.get()));
        ASSERT_TRUE(core.GlobalOptions->LoadOptions(ShellCore::OptionsKey, QString()));
        core.Options = nullptr;
        core.ErrorReports = &reports;
        form = std::make_unique<TfCompare>(core, *road);
        form->resize(1180, 760);
    }

    void TearDown() override
    {
        form.reset();
        tamzo::testing::ProcessEvents();
        core.ErrorReports = nullptr;
        core.DisconnectEvents();
        QDir::setCurrent(previous);
        for (const auto &[name, value] : savedEnv) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        RoadTest::TearDown();
    }

    // The window closed from its close box (unsaved projects discarded),
    // the program's objects made again as a new start makes them, and a
    // fresh window made over the same registry file (not yet started).
    void reopenWindow()
    {
        quiet().clear();
        quiet().queueAnswer(IdFirstCustom + 1);
        form->close();
        quiet().clear();
        form.reset();
        tamzo::testing::ProcessEvents();
        // The project records went with the window's project list.
        core.Project = nullptr;
        core.DisconnectEvents();
        core.ConnectEvents(CoTEvents::Create<IEvents>().get());
        core.GlobalOptions = CoOptions::Create();
        ASSERT_TRUE(core.GlobalOptions->Initialise(core.Events.get()));
        ASSERT_TRUE(core.GlobalOptions->LoadOptions(ShellCore::OptionsKey, QString()));
        core.Options = nullptr;
        form = std::make_unique<TfCompare>(core, *road);
    }

    // Runs Open, which opens a modal window, and Check on that window once
    // its own loop runs; the window is rejected afterwards unless Check
    // closed it. Whether a modal window came.
    static bool whileModal(const std::function<void()> &Open, const std::function<void(QDialog &)> &Check)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            ran = true;
            tamzo::testing::ProcessEvents();
            Check(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        Open();
        poll.stop();
        tamzo::testing::ProcessEvents();
        return ran;
    }

    // A modal window closed as its close box closes it, the question a
    // script manager asks first answered Continue.
    static void closeAnswered(QDialog &Dialog)
    {
        quiet().queueAnswer(IdFirstCustom);
        Dialog.reject();
        quiet().clear();
    }

    // The window's start-up steps and its first show.
    void startUp()
    {
        form->InitMainWindow();
        form->ShowStartUpPM(QString());
        ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    }

    // The bundled sample (a copy) added to the project list and focused.
    projects::TTamzoProject *addSample()
    {
        TMainProjectManagerForm *manager = form->ProjectManager();
        const QString copy = home.filePath(QStringLiteral("sample.stp"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(tamzo::testing::SamplePath(QStringLiteral("sample.stp")), copy));
        // Its snapshots lie beside it.
        for (const QString &snapshot : {QStringLiteral("wholesale-v1.xml"), QStringLiteral("wholesale-v2.xml")}) {
            if (!QFile::exists(home.filePath(snapshot))) {
                EXPECT_TRUE(QFile::copy(tamzo::testing::SamplePath(snapshot), home.filePath(snapshot)));
            }
        }
        manager->ChooseProjectFile = [copy](const QString &) { return copy; };
        EXPECT_TRUE(manager->FindProject(false));
        manager->CloseProjectEditor();
        manager->SaveProjectList();
        EXPECT_EQ(manager->Rows().Record(manager->Rows().Focused()), manager->WorkProject);
        return manager->WorkProject;
    }

    // The bundled sample, already in the project list, compared again.
    void runListedSample()
    {
        TMainProjectManagerForm *manager = form->ProjectManager();
        ASSERT_NE(manager, nullptr);
        int row = -1;
        for (int r = 0; r < manager->Rows().Count(); ++r)
            if (const auto *project = manager->Rows().Record(r);
                project && project->ProjectFileName().compare(QStringLiteral("sample.stp"), Qt::CaseInsensitive) == 0)
                row = r;
        ASSERT_GE(row, 0);
        manager->FocusChanged(row);
        manager->RunCurrentProject();
        tamzo::testing::ProcessEvents();
    }

    // The window started with the structure result views over the bundled
    // sample's comparison; Chosen runs before the comparison.
    results::TfCompareResults *runSample(results::CompareResultViews &Views, const std::function<void()> &Chosen = {})
    {
        form->SetResultViews(&Views);
        results::SetResultsMainWindow(form.get());
        startUp();
        if (Chosen)
            Chosen();
        if (!addSample())
            return nullptr;
        form->ProjectManager()->RunCurrentProject();
        tamzo::testing::ProcessEvents();
        return results::CompareResultsForm();
    }

    // The structure results closed and let go by the window.
    void closeResults()
    {
        results::CloseCompareResults(core.Events.get());
        results::SetResultsMainWindow(nullptr);
        form->SetResultViews(nullptr);
    }

    // The window started over a comparison, its result views recording.
    void startCompared(RecordingResults &Results)
    {
        startUp();
        form->SetResultViews(&Results);
        core.Options = options;
        road->SchemaCompare = CoSQLSchemaCompare::Create<ISQLSchemaCompare>();
    }

    // The window started with the data summary's views bound and a data
    // comparison whose list holds one table pair, dbo.Orders against
    // OwnerB.Orders (key "PK_Orders"), which the test fills further.
    com::ComPtr<IDataCompareItem> startDataComparison(dataresults::DataSummaryViews &Views, const QString &OwnerB)
    {
        startUp();
        form->SetResultViews(&Views);
        dataresults::BindDataSummaryHost(form.get());
        core.Options = options;
        road->DataCompare = CoDataCompare::Create<IDataCompare>();
        road->DataCompare->Initialise(core.Events.get(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
        road->DataCompareDisplay = CoSQL2008DataCompareDisplay::Create<IDataCompareDisplay>();
        road->DataCompareDisplay->Initialise(core.Events.get(), options.get(), nullptr, nullptr, nullptr,
                                             road->DataCompare.get());
        const auto table = [&](const QString &Owner) {
            const com::ComPtr<ITable> t = CoSQLTable::Create<ITable>();
            t->Initialise(core.Events.get(), options.get());
            t->SetOwner(Owner);
            t->SetName(QStringLiteral("Orders"));
            return t;
        };
        const auto item = CoDataCompareItem::Create<IDataCompareItem>();
        item->Initialise(core.Events.get());
        item->SetDisplayName(QStringLiteral("dbo.Orders"));
        item->SetLeftItem(table(QStringLiteral("dbo")).get());
        item->SetRightItem(table(OwnerB).get());
        item->SetIndexName(QStringLiteral("PK_Orders"));
        int index = -1;
        road->DataCompare->ComparisonList()->Add(item.get(), index);
        return item;
    }

    // startDataComparison against "sales", then its results shown for
    // Project (given a document) as the run shows them: the data results
    // form, null when none came.
    dataresults::TfDataCompareResults *showDataResults(dataresults::DataSummaryViews &Views,
                                                       BasicProjectHandle &Project)
    {
        startDataComparison(Views, QStringLiteral("sales"));
        Project.Document = std::make_unique<TXMLComponent>();
        core.Project = &Project;
        core.Events->DisplayRowComparisonResults();
        tamzo::testing::ProcessEvents();
        return dataresults::DataCompareResultsForm();
    }

    // startDataComparison against "dbo", its rows in the data and index
    // files named RowFiles (the columns OrderId and Customer compared; 4
    // rows identical, 2 modified, 1 missing and 1 added), then its results
    // shown for Project (given a document) as the run shows them, with the
    // first table taken: the data results form, null when none came.
    dataresults::TfDataCompareResults *showOrdersRows(dataresults::DataSummaryViews &Views,
                                                      BasicProjectHandle &Project, const QString &RowFiles)
    {
        const com::ComPtr<IDataCompareItem> item = startDataComparison(Views, QStringLiteral("dbo"));
        item->SetFilename(RowFiles);
        for (const char *name : {"OrderId", "Customer"}) {
            const auto column = [&] {
                const com::ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
                c->Initialise(core.Events.get());
                c->SetColName(QLatin1String(name));
                return c;
            };
            const com::ComPtr<IColumnListItem> pair = CoColumnListItem::Create<IColumnListItem>();
            pair->Initialise();
            pair->SetLeftColumn(column().get());
            pair->SetRightColumn(column().get());
            item->SelectCols()->Add(pair.get());
        }
        item->SetIdenticalCount(4);
        item->SetModifiedCount(2);
        item->SetMissingCount(1);
        item->SetAddedCount(1);
        Project.Document = std::make_unique<TXMLComponent>();
        core.Project = &Project;
        core.Events->DisplayRowComparisonResults();
        dataresults::TfDataCompareResults *summary = dataresults::DataCompareResultsForm();
        if (!summary)
            return nullptr;
        summary->SelectRow(0);
        summary->ChangeDataCompareFocus();
        tamzo::testing::ProcessEvents();
        return summary;
    }

    // The data results closed and the window let go of the project and of
    // the data summary.
    void closeDataResults()
    {
        core.Events->CloseRowComparisonResults();
        core.Project = nullptr;
        core.EventsLink->ClearHandlers();
        dataresults::SetDataSummaryHost({});
    }

    // A loader over the snapshot File with its schema read back, or null
    // when it cannot be read.
    com::ComPtr<ILoad> loadSnapshot(const QString &File)
    {
        const auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(core.Events.get(), options.get());
        load->SetSnapshot(File);
        return road->LoadOfflineSchema(load.get()) ? load : nullptr;
    }

    // The errors stored while Run runs, as "code|text".
    QStringList errorsOf(const std::function<void()> &Run)
    {
        QStringList errors;
        auto previous = core.EventsLink->OnErrorDetails;
        core.EventsLink->OnErrorDetails = [&errors](const QString &Message, int Code) {
            errors << QStringLiteral("%1|%2").arg(Code).arg(Message);
        };
        Run();
        core.EventsLink->OnErrorDetails = previous;
        return errors;
    }

    bool enabled(const char *name) const
    {
        QWidget *control = form->Control(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control && control->isEnabled();
    }

    QTemporaryDir home;
    QString previous;
    std::vector<std::pair<const char *, std::optional<QByteArray>>> savedEnv;
    RecordingReports reports;
    std::unique_ptr<TfCompare> form;
};

} // namespace tamzo::mainwindowtest
