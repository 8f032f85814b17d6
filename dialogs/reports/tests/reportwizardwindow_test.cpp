// The report wizard window offscreen: the three reports' start states on
// the controls over the sample's structure and comparison and over data
// items made here, the buttons mirrored to their menu items and stored,
// Hide All, the Report column's tick, Save through the dialog service and
// the quick output menu of Save's right mouse button, and the screenshots.

#include "reportsamplefixture.h"

#include "datacompare.h"
#include "datacomparedisplay.h"
#include "reportwizardoutput.h"
#include "reportwizardwindow.h"
#include "ui_reportwizardwindow.h"

#include "filtermgr.h"
#include "helpcontext.h"

#include "displaycore/idisplaycore.h"
#include "uikit/editlinks.h"
#include "uikit/searchtree.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

// A data comparison display whose table rows are made here: an identical
// table, one with modified and missing rows, one with added rows.
class MadeDataDisplay final : public display::TDataCompareDisplay<IDataCompareDisplay>
{
public:
    bool DisplayDataCompare(IDisplayList *Items) override
    {
        if (fail)
            return false;
        struct Row
        {
            const char *name;
            int identical, modified, missing, added;
        };
        const Row rows[] = {{"dbo.Customers", 120, 0, 0, 0},
                            {"dbo.Orders", 1800, 12, 3, 0},
                            {"dbo.OrderLines", 5400, 0, 0, 25},
                            {"dbo.Products", 300, 4, 0, 1}};
        for (const Row &row : rows) {
            auto item = CoDataDisplayItem::Create<IDataDisplayItem>();
            item->Initialise();
            item->SetDisplayName(QLatin1String(row.name));
            item->SetDisplayNameA(QStringLiteral("WholesaleDev"));
            item->SetDisplayNameB(QStringLiteral("WholesaleLive"));
            item->SetIdenticalCount(row.identical);
            item->SetModifiedCount(row.modified);
            item->SetMissingCount(row.missing);
            item->SetAddedCount(row.added);
            item->SetUpdateModified(row.modified > 0 ? com::WordTrue : com::WordFalse);
            item->SetUpdateMissing(row.missing > 0 ? com::WordTrue : com::WordFalse);
            item->SetUpdateAdded(com::WordFalse);
            item->SetDirection(1);
            Items->Add(item.get());
        }
        return true;
    }
    bool SaveHTMLReport(IDisplayList *, const QString &FileName, const QString &StructureFileName) override
    {
        pages << QFileInfo(FileName).fileName() + QLatin1Char('>') + QFileInfo(StructureFileName).fileName();
        return true;
    }
    QStringList pages;
    bool fail = false;
};

class ReportWizardWindowTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        if (HasFatalFailure())
            return;
        filters::InitialiseFilterMgr(nullptr, events->asEvents());
        options->GeneralOptions()->SetSaveDirectory(temp.path());
        data = com::makeObject<MadeDataDisplay, IDataCompareDisplay>();
        data->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        SetHelpContextHandler({});
        filters::FreeFilterMgr();
        delete filters::fFilterMgr;
        DialogService::instance().quiet().clear();
        SampleReportTest::TearDown();
        tamzo::testing::ProcessEvents();
    }
    MadeDataDisplay *made() { return static_cast<MadeDataDisplay *>(data.get()); }

    int shownRows(TSearchTree *Tree)
    {
        int shown = 0;
        for (int r = 0; r < Tree->model()->rowCount(); ++r)
            shown += Tree->isRowHidden(r, QModelIndex()) ? 0 : 1;
        return shown;
    }
    QStringList opened() const
    {
        QStringList out;
        for (const auto &record : DialogService::instance().quiet().records())
            if (record.Request.Question == DialogQuestion::OpenDocument)
                out << QFileInfo(record.Request.Content).fileName();
        return out;
    }

    // The last message said that no program opens the saved File, naming
    // it.
    static void expectNotDisplayed(const QString &File)
    {
        const auto &records = DialogService::instance().quiet().records();
        ASSERT_FALSE(records.isEmpty());
        const DialogRequest &shown = records.last().Request;
        EXPECT_EQ(shown.Instruction, QStringLiteral("The file cannot be displayed"));
        EXPECT_TRUE(shown.Content.contains(QStringLiteral(".") + QFileInfo(File).suffix() + QStringLiteral(" files")))
            << shown.Content.toStdString();
        EXPECT_TRUE(shown.Content.contains(QDir::toNativeSeparators(File))) << shown.Content.toStdString();
        EXPECT_EQ(shown.Icon, TaskDialogIcon::Warning);
    }

    com::ComPtr<IDataCompareDisplay> data;
    std::unique_ptr<TfReportWizard> window;
};

// The combined report: both tabs and grids, identical tables hidden at
// the start, a comparison button mirrored to its menu item and stored,
// Hide All, Save without ticks (the warning) and with ticks (both linked
// pages, the comparison page opened).
TEST_F(ReportWizardWindowTest, CombinedComparisonReport)
{
    ASSERT_TRUE(compareSample()) << events->callTexts().join(u'\n').toStdString();
    ASSERT_TRUE(attachSideDisplays());
    ISchema *a = road->LoadA->Schema().get();
    ISchema *b = road->LoadB->Schema().get();
    b->SetDisplayName(QStringLiteral("WholesaleLive"));
    // The data comparison object is only held: a fresh one does.
    const auto dataCompare = com::makeObject<rowcompare::TDataCompare, IDataCompare>();
    window = wizard::OpenComparisonReportWizard(events->asEvents(), options.get(), a, b, road->SchemaCompare.get(),
                                                dataCompare.get(), compareDisplay.get(), data.get(), true);
    ASSERT_TRUE(window) << events->callTexts().join(u'\n').toStdString();
    Ui::TfReportWizard &form = window->Form();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Comparison Report"));
    EXPECT_EQ(form.pager->tabText(0), QStringLiteral("Structure Comparison Settings"));
    EXPECT_TRUE(form.pager->isTabVisible(0) && form.pager->isTabVisible(1));
    EXPECT_FALSE(form.tbComparisonFilters->isHidden());
    EXPECT_FALSE(form.tbRecordFilters->isHidden());
    EXPECT_TRUE(form.pnlPrint->isHidden());
    EXPECT_FALSE(form.gridSchema->isColumnHidden(3) || form.gridSchema->isColumnHidden(4));
    EXPECT_EQ(window->RecordMenuItem(RecordFilter::Missing)->text(),
              QStringLiteral("Records missing from WholesaleLive"));
    EXPECT_EQ(shownRows(form.gridData), 3); // the identical table hidden
    EXPECT_FALSE(options->GetColumnBoolValue(QStringLiteral("DisplayIdenticalRecords")));

    const int all = form.gridSchema->model()->rowCount();
    ASSERT_GT(all, 5);
    QToolButton *different = window->CompareButton(CompareFilter::Different);
    different->click();
    EXPECT_TRUE(window->CompareMenuItem(CompareFilter::Different)->isChecked());
    EXPECT_FALSE(options->GetColumnBoolValue(QStringLiteral("DisplayDifferent")));
    EXPECT_EQ(different->toolTip(), QStringLiteral("Currently filtering objects that are Different"));
    EXPECT_LT(shownRows(form.gridSchema), all);
    window->CompareFiltersAll(true);
    EXPECT_EQ(shownRows(form.gridSchema), 0);
    window->CompareFiltersAll(false);
    EXPECT_EQ(shownRows(form.gridSchema), all);

    tamzo::testing::ShowAndWait(window.get());
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("wizard-comparison"));

    // Nothing ticked (the display ticks what differs: None clears it): the
    // warning, nothing written.
    form.bSelectNone->click();
    form.bDataSelectNone->click();
    EXPECT_FALSE(window->Lists().SchemaItemsSelected() || window->Lists().DataItemsSelected());
    DialogService::instance().quiet().clear();
    form.bSave->click();
    EXPECT_TRUE(DialogService::instance().quiet().texts().join(u'\n').contains(QStringLiteral("No Objects Selected")));
    EXPECT_TRUE(made()->pages.isEmpty());

    // The Report column's click ticks one table; All ticks every object.
    const QModelIndex report = form.gridData->model()->index(1, 6);
    ASSERT_FALSE(form.gridData->isRowHidden(1, QModelIndex()));
    Q_EMIT form.gridData->clicked(report);
    EXPECT_TRUE(window->Lists().DataItemsSelected());
    form.bSelectAll->click();
    EXPECT_TRUE(window->Lists().SchemaItemsSelected());
    DialogService::instance().quiet().clear();
    DialogService::instance().quiet().queueSaveFile(temp.filePath(QStringLiteral("Both.html")));
    form.bSave->click();
    EXPECT_EQ(made()->pages, QStringList{QStringLiteral("Both_Data.html>Both.html")});
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Both.html"))));
    EXPECT_EQ(opened(), QStringList{QStringLiteral("Both.html")});
    // No program here opens the page (the quiet desktop opens nothing): a
    // warning says so and names the saved file.
    expectNotDisplayed(temp.filePath(QStringLiteral("Both.html")));
}

// The structure report over side A: no status or action columns, no
// comparison filters, the schema page written under the chosen name.
TEST_F(ReportWizardWindowTest, StructureReport)
{
    ISchema *a = sampleSideA();
    ASSERT_TRUE(a);
    a->SetDisplayName(QStringLiteral("SRV\\DEV.Wholesale"));
    const auto display = com::createObject<IDisplay>(versionedClass(VersionedComponent::Display, a).ClassId);
    display->Initialise(events->asEvents(), options.get());
    window = wizard::OpenStructureReportWizard(events->asEvents(), options.get(), a, display.get(), false);
    ASSERT_TRUE(window) << events->callTexts().join(u'\n').toStdString();
    Ui::TfReportWizard &form = window->Form();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Structure Report"));
    EXPECT_EQ(form.pager->tabText(0), QStringLiteral("Structure Settings"));
    EXPECT_FALSE(form.pager->isTabVisible(1));
    EXPECT_TRUE(form.tbComparisonFilters->isHidden());
    EXPECT_TRUE(form.gridSchema->isColumnHidden(3) && form.gridSchema->isColumnHidden(4));
    EXPECT_GT(shownRows(form.gridSchema), 5);

    tamzo::testing::ShowAndWait(window.get());
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("wizard-structure"));

    // The Tables button reaches the filter through the panel: the tables
    // hidden and DisplayTables stored false; Copy takes the main window's
    // view filters (tables shown there) back.
    const int before = shownRows(form.gridSchema);
    auto *tables = window->findChild<QToolButton *>(QStringLiteral("bFilter1"));
    ASSERT_TRUE(tables && tables->defaultAction());
    tables->click();
    EXPECT_FALSE(options->GetColumnBoolValue(QStringLiteral("DisplayTables")));
    const int withoutTables = shownRows(form.gridSchema);
    EXPECT_LT(withoutTables, before);
    for (int r = 0; r < form.gridSchema->model()->rowCount(); ++r) {
        if (!form.gridSchema->isRowHidden(r, QModelIndex())) {
            EXPECT_NE(window->Lists().row(WizardGrid::Schema, r).objectType, 0) << r;
        }
    }
    options->ViewFilters()->SetViewTables(com::WordTrue);
    form.bCopy->click();
    EXPECT_TRUE(options->GetColumnBoolValue(QStringLiteral("DisplayTables")));
    EXPECT_EQ(shownRows(form.gridSchema), before);

    form.bSelectAll->click();
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    quiet.queueSaveFile(temp.filePath(QStringLiteral("Dev.html")));
    form.bSave->click();
    bool suggested = false;
    for (const auto &record : quiet.records())
        suggested |= record.Request.Question == DialogQuestion::SaveFile &&
                     record.Request.Content.endsWith(QStringLiteral("SRV_DEV.Wholesale.html"));
    EXPECT_TRUE(suggested);
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Dev.html"))))
        << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(opened(), QStringList{QStringLiteral("Dev.html")});
}

// The data comparison report: printed (Print and Preview, no record
// filters), summary (neither) and detailed (record filters); the quick
// output menu on Save's right button; a display that fails: no window.
TEST_F(ReportWizardWindowTest, DataComparisonReports)
{
    window = wizard::OpenRowComparisonReportWizard(events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                                   nullptr, data.get(), false, true);
    ASSERT_TRUE(window);
    Ui::TfReportWizard &form = window->Form();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Data Comparison Report"));
    EXPECT_FALSE(form.pager->isTabVisible(0));
    EXPECT_EQ(form.gridPages->currentIndex(), 1);
    EXPECT_FALSE(form.pnlPrint->isHidden());
    EXPECT_TRUE(form.tbRecordFilters->isHidden());
    EXPECT_EQ(shownRows(form.gridData), 4);
    form.bDataSelectAll->click();
    tamzo::testing::ShowAndWait(window.get());
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("wizard-data"));

    tamzo::testing::MouseClick(form.bSave, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(window->QuickOutputMenu()->isVisible());
    window->QuickOutputMenu()->close();
    DialogService::instance().quiet().queueSaveFile(temp.filePath(QStringLiteral("Data Comparison Report.rtf")));
    window->QuickOutputClick(int(QuickOutput::RTF));
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Data Comparison Report.rtf"))))
        << events->callTexts().join(u'\n').toStdString();

    DialogService::instance().quiet().queueSaveFile(temp.filePath(QStringLiteral("Saved.pdf")));
    form.bSave->click();
    EXPECT_FALSE(pdfPages(temp.filePath(QStringLiteral("Saved.pdf"))).isEmpty());
    EXPECT_TRUE(opened().contains(QStringLiteral("Saved.pdf")));
    expectNotDisplayed(temp.filePath(QStringLiteral("Saved.pdf")));

    window = wizard::OpenRowComparisonReportWizard(events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                                   nullptr, data.get(), false, false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Form().pnlPrint->isHidden());
    EXPECT_TRUE(window->Form().tbRecordFilters->isHidden());
    for (const char *name :
         {"DisplayIdenticalRecords", "DisplayMissingRecords", "DisplayAddedRecords", "DisplayModifiedRecords"})
        EXPECT_FALSE(options->GetColumnBoolValue(QLatin1String(name))) << name;

    window = wizard::OpenRowComparisonReportWizard(events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                                   nullptr, data.get(), true, true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Form().pnlPrint->isHidden());
    EXPECT_FALSE(window->Form().tbRecordFilters->isHidden());
    EXPECT_EQ(shownRows(window->Form().gridData), 3);

    made()->fail = true;
    EXPECT_FALSE(wizard::OpenRowComparisonReportWizard(events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                                       nullptr, data.get(), true, false));
}

// The pictures of the grids' codes: kinds 32 to 34 move to 57 to 59, the
// statuses and actions to their outcome pictures.
TEST(WizardGridPictures, Codes)
{
    const int kinds[][2] = {{0, 0}, {29, 29}, {31, 31}, {32, 57}, {33, 58}, {34, 59}};
    for (const auto &k : kinds)
        EXPECT_EQ(WizardGridModel::kindImage(k[0]), k[1]) << k[0];
    const int statuses[][2] = {{0, 30}, {1, 32}, {2, 31}, {3, 33}, {4, 34}, {5, -1}};
    for (const auto &st : statuses)
        EXPECT_EQ(WizardGridModel::statusImage(st[0]), st[1]) << st[0];
    const int actions[][2] = {{0, -1}, {1, 37}, {2, 38}, {3, 37}, {4, 38}, {5, 42}, {6, 42}, {7, -1}};
    for (const auto &a : actions)
        EXPECT_EQ(WizardGridModel::actionImage(a[0]), a[1]) << a[0];
}

// Help opens topic 2370; "Find" of either grid opens the structure grid's
// find dialog; Print asks for the printer set-up (refused here: nothing
// printed); a quick output that cannot be written shows its own message.
TEST_F(ReportWizardWindowTest, HelpFindPrintAndAFailedQuickOutput)
{
    // The help pages are there (the program installs their handler at its
    // start, before any window opens).
    int topic = 0;
    SetHelpContextHandler([&topic](int Context) { topic = Context; });
    window = wizard::OpenRowComparisonReportWizard(events->asEvents(), options.get(), nullptr, nullptr, nullptr,
                                                   nullptr, data.get(), false, true);
    ASSERT_TRUE(window);
    window->findChild<QToolButton *>(QStringLiteral("bHelp"))->click();
    SetHelpContextHandler(nullptr);
    EXPECT_EQ(topic, kReportWizardHelpContext);

    ASSERT_FALSE(window->Form().gridData->actions().isEmpty());
    window->Form().gridData->actions().first()->trigger();
    EXPECT_TRUE(window->Form().gridSchema->FindDialog());

    window->Form().bDataSelectAll->click();
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    window->Form().bPrint->click();
    ASSERT_EQ(quiet.records().size(), 1);
    EXPECT_EQ(quiet.records().first().Request.Question, DialogQuestion::PrinterSetup);

    quiet.clear();
    quiet.queueSaveFile(temp.filePath(QStringLiteral("missing/Data Comparison Report.xlsx")));
    window->QuickOutputClick(int(QuickOutput::Excel));
    EXPECT_TRUE(quiet.texts().join(u'\n').contains(QStringLiteral("Error Saving Excel Report")))
        << quiet.texts().join(u'\n').toStdString();
}

} // namespace
