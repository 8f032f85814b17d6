// The report filters window offscreen over the bundled sample: what it
// loads and stores (the seven detail boxes ticked at every open, the kind
// boxes through the filter panel), Save through the save chooser of the
// dialog service (cancelled: nothing printed, no option changed; chosen:
// the PDF written and opened, the folder and encoding kept; unwritable:
// "Error Saving PDF Report"), Print through the printer set-up, the page
// focus and help, and the screenshots of both modes.

#include "reportsamplefixture.h"
#include "reportfilterswindow.h"
#include "reportlines.h"
#include "ui_reportfilterswindow.h"

#include "filtermgr.h"
#include "helpcontext.h"

#include "platform/registry/registry.h"
#include "uikit/htmlcheckbox.h"
#include "uikit/imgbutton.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QToolButton>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

class ReportFiltersWindowTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        if (HasFatalFailure())
            return;
        filters::InitialiseFilterMgr(nullptr, events->asEvents());
        options->GeneralOptions()->SetSaveDirectory(temp.path());
    }
    void TearDown() override
    {
        window.reset();
        filters::FreeFilterMgr();
        delete filters::fFilterMgr;
        SetHelpContextHandler({});
        DialogService::instance().quiet().clear();
        SampleReportTest::TearDown();
        tamzo::testing::ProcessEvents();
    }

    // The structure window over side A of the sample with its real display.
    bool openStructure()
    {
        ISchema *a = sampleSideA();
        if (!a)
            return false;
        a->SetDisplayName(QStringLiteral("WholesaleDev"));
        display = com::createObject<IDisplay>(versionedClass(VersionedComponent::Display, a).ClassId);
        display->Initialise(events->asEvents(), options.get());
        window = OpenStructureReportFilters(nullptr, events->asEvents(), options.get(), a, display.get());
        return true;
    }
    bool openComparison()
    {
        if (!compareSample())
            return false;
        window = OpenComparisonReportFilters(events->asEvents(), options.get(), road->LoadA->Schema().get(),
                                             road->LoadB->Schema().get(), road->SchemaCompare.get(),
                                             compareDisplay.get());
        return true;
    }
    QCheckBox *kindBox(int Tag) { return window->findChild<QCheckBox *>(QStringLiteral("cbFilter%1").arg(Tag)); }
    // The questions of the dialog service of one kind.
    QList<DialogRequest> asked(DialogQuestion Question) const
    {
        QList<DialogRequest> out;
        for (const QuietPresenter::Record &record : DialogService::instance().quiet().records())
            if (record.Request.Question == Question)
                out << record.Request;
        return out;
    }
    bool stored(const QString &Name) { return options->GetColumnBoolValue(Name) != com::WordFalse; }

    com::ComPtr<IDisplay> display;
    std::unique_ptr<TfReportFilters> window;
};

// Whatever was stored, the seven detail boxes open ticked; Full-Text
// Indexes, the comparison boxes and the kinds load. The structure window
// hides the comparison page, the comparison window the detail page.
TEST_F(ReportFiltersWindowTest, OpeningLoadsTheBoxesAndHidesThePageOfTheOtherMode)
{
    IReportFilters *stored = options->ReportFilters().get();
    saveReportFilters(stored, ReportFilterChecks{});
    stored->SetDisplayViews(com::WordFalse);
    ASSERT_TRUE(openStructure()) << events->callTexts().join(u'\n').toStdString();
    const ReportFilterChecks checks = window->Checks();
    for (int b = 0; b < kReportFilterBoxCount; ++b)
        EXPECT_EQ(checks[size_t(b)], b < kAlwaysTickedBoxes)
            << reportFilterBoxCaption(ReportFilterBox(b)).toStdString();
    EXPECT_FALSE(window->ComparisonMode());
    EXPECT_TRUE(window->Form().pager->isTabVisible(int(ReportFiltersPage::DetailFilters)));
    EXPECT_FALSE(window->Form().pager->isTabVisible(int(ReportFiltersPage::ComparisonFilters)));

    // The kind boxes: 33 bound, ticked unless their kind is filtered out.
    for (int tag = 1; tag <= 33; ++tag) {
        QCheckBox *box = kindBox(tag);
        ASSERT_TRUE(box) << tag;
        EXPECT_FALSE(box->isHidden()) << tag;
        EXPECT_EQ(box->isChecked(), tag != 2) << tag;
    }
    EXPECT_EQ(static_cast<THTMLAutoSizeCheckBox *>(kindBox(33))->Caption(),
              "<IMG src=\"IDX:59\">   Broker Priorities");

    window.reset();
    ASSERT_TRUE(openComparison()) << events->callTexts().join(u'\n').toStdString();
    EXPECT_TRUE(window->ComparisonMode());
    EXPECT_FALSE(window->Form().pager->isTabVisible(int(ReportFiltersPage::DetailFilters)));
    EXPECT_TRUE(window->Form().pager->isTabVisible(int(ReportFiltersPage::ComparisonFilters)));
    EXPECT_FALSE(window->FilterBox(ReportFilterBox::Missing)->isChecked());
    EXPECT_TRUE(window->FilterBox(ReportFilterBox::Definitions)->isChecked());
}

// A kind box clicked reaches the report filters at once (the panel's
// report callback); Save stores the sixteen boxes first, and a cancelled
// chooser prints nothing and changes no other option.
TEST_F(ReportFiltersWindowTest, CancelledSaveStoresTheBoxesAndPrintsNothing)
{
    ISchema *a = sampleSideA();
    ASSERT_TRUE(a);
    const auto failing = com::makeObject<FailingDisplay, IDisplay>();
    window = OpenStructureReportFilters(nullptr, events->asEvents(), options.get(), a, failing.get());
    kindBox(1)->click();
    EXPECT_FALSE(stored(QStringLiteral("DisplayTables")));
    window->FilterBox(ReportFilterBox::Columns)->setChecked(false);
    window->FilterBox(ReportFilterBox::Identical)->setChecked(false);
    const int saveFormat = options->GeneralOptions()->SaveFormat();

    window->Form().bSave->click();
    EXPECT_FALSE(stored(QStringLiteral("DisplayColumns")));
    EXPECT_FALSE(stored(QStringLiteral("DisplayIdentical")));
    EXPECT_TRUE(stored(QStringLiteral("DisplayPermissions")));
    EXPECT_FALSE(stored(QStringLiteral("DisplayTables")));
    const QList<DialogRequest> chooser = asked(DialogQuestion::SaveFile);
    ASSERT_EQ(chooser.size(), 1);
    EXPECT_EQ(chooser.first().Title, "Save Report Data");
    EXPECT_TRUE(chooser.first().Content.endsWith(a->DisplayName() + QStringLiteral(".pdf")));
    EXPECT_EQ(static_cast<FailingDisplay *>(failing.get())->prepared, 0);
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), temp.path());
    EXPECT_EQ(options->GeneralOptions()->SaveFormat(), saveFormat);
    EXPECT_TRUE(asked(DialogQuestion::OpenDocument).isEmpty());
}

// Save with a chosen file: the PDF written and handed to the desktop, the
// chosen folder and encoding kept; a folder that does not exist shows
// "Error Saving PDF Report" and writes nothing.
TEST_F(ReportFiltersWindowTest, SaveWritesThePdfAndOpensIt)
{
    ASSERT_TRUE(openComparison()) << events->callTexts().join(u'\n').toStdString();
    QDir(temp.path()).mkdir(QStringLiteral("out"));
    const QString file = temp.filePath(QStringLiteral("out/comparison.pdf"));
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.queueSaveFile(file, 0);
    window->Form().bSave->click();

    const QList<DialogRequest> chooser = asked(DialogQuestion::SaveFile);
    ASSERT_EQ(chooser.size(), 1);
    EXPECT_TRUE(chooser.first().Content.endsWith(QStringLiteral("/Comparison Report.pdf")));
    const QStringList pages = pdfPages(file);
    ASSERT_FALSE(pages.isEmpty()) << quiet.texts().join(u'\n').toStdString();
    const QString heading =
        comparisonHeading(road->LoadA->Schema()->DisplayName(), road->LoadB->Schema()->DisplayName()).simplified();
    EXPECT_EQ(pageLines(pages.first()).value(0), heading);
    const QList<DialogRequest> opened = asked(DialogQuestion::OpenDocument);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().Content, file);
    // No program here opens it (the quiet desktop opens nothing): a
    // warning says so and names the file.
    const QList<DialogRequest> warned = asked(DialogQuestion::TaskDialog);
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned.first().Instruction, "The file cannot be displayed");
    EXPECT_TRUE(warned.first().Content.contains(QDir::toNativeSeparators(file))) << warned.first().Content.toStdString();
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), temp.filePath(QStringLiteral("out")));
    EXPECT_EQ(options->GeneralOptions()->SaveFormat(), 0);

    quiet.clear();
    const QString missing = temp.filePath(QStringLiteral("missing/comparison.pdf"));
    quiet.queueSaveFile(missing, 1);
    window->Form().bSave->click();
    EXPECT_FALSE(QFile::exists(missing));
    const QList<DialogRequest> shown = asked(DialogQuestion::MessageDialog);
    ASSERT_EQ(shown.size(), 1) << quiet.texts().join(u'\n').toStdString();
    EXPECT_EQ(shown.first().Instruction, "Error Saving PDF Report");
    EXPECT_TRUE(shown.first().Content.contains(QStringLiteral("Cannot write "))) << shown.first().Content.toStdString();
    EXPECT_EQ(shown.first().Icon, TaskDialogIcon::Error);
    EXPECT_TRUE(asked(DialogQuestion::OpenDocument).isEmpty());
}

// Preview stores the boxes and shows the report's preview modally; the
// report data files are gone afterwards.
TEST_F(ReportFiltersWindowTest, PreviewShowsTheReportModally)
{
    ASSERT_TRUE(openStructure());
    window->FilterBox(ReportFilterBox::Permissions)->setChecked(false);
    bool previewed = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&previewed] {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            previewed = true;
            preview->reject();
        }
    });
    closer.start();
    window->Form().bPreview->click();
    closer.stop();
    EXPECT_TRUE(previewed);
    EXPECT_FALSE(stored(QStringLiteral("DisplayPermissions")));
    EXPECT_TRUE(asked(DialogQuestion::MessageDialog).isEmpty());
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0) << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(leftFiles(), QStringList());
}

// Print asks for the printer's set-up through the dialog service; refused,
// nothing is printed and nothing is reported as failed.
TEST_F(ReportFiltersWindowTest, PrintGoesThroughThePrinterSetUp)
{
    ASSERT_TRUE(openStructure());
    window->Form().bPrint->click();
    EXPECT_EQ(asked(DialogQuestion::PrinterSetup).size(), 1);
    EXPECT_TRUE(asked(DialogQuestion::MessageDialog).isEmpty());
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0) << events->callTexts().join(u'\n').toStdString();
}

// The exported routines open the window modally and return when it
// closes, nothing reported.
TEST_F(ReportFiltersWindowTest, ShowRoutinesOpenTheWindowModally)
{
    ASSERT_TRUE(compareSample()) << events->callTexts().join(u'\n').toStdString();
    QStringList seen;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
        if (auto *shown = qobject_cast<TfReportFilters *>(QApplication::activeModalWidget())) {
            seen << (shown->ComparisonMode() ? QStringLiteral("comparison") : QStringLiteral("structure"));
            shown->Form().bCancel->click();
        }
    });
    closer.start();
    ISchema *a = road->LoadA->Schema().get();
    ShowStructureReportFilters(nullptr, events->asEvents(), options.get(), 0, a, nullptr);
    ShowComparisonReportFilters(nullptr, events->asEvents(), options.get(), 0, a, road->LoadB->Schema().get(),
                                road->SchemaCompare.get(), compareDisplay.get());
    closer.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("structure"), QStringLiteral("comparison")}));
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0) << events->callTexts().join(u'\n').toStdString();
}

// Once shown, a page change focuses the page's first box; the help button
// opens topic 5500.
TEST_F(ReportFiltersWindowTest, PageFocusAndHelp)
{
    // The help pages are there (their handler installed before the window
    // opens, as the program does at its start).
    int topic = 0;
    SetHelpContextHandler([&topic](int Context) { topic = Context; });
    ASSERT_TRUE(openStructure());
    EXPECT_TRUE(window->StartUp());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
    EXPECT_FALSE(window->StartUp());
    EXPECT_EQ(window->Form().pager->currentIndex(), int(ReportFiltersPage::ObjectFilters));
    window->Form().pager->setCurrentIndex(int(ReportFiltersPage::DetailFilters));
    EXPECT_EQ(QApplication::focusWidget(), window->FilterBox(ReportFilterBox::Columns));
    window->Form().pager->setCurrentIndex(int(ReportFiltersPage::ObjectFilters));
    EXPECT_EQ(QApplication::focusWidget(), kindBox(1));

    window->findChild<QToolButton *>(QStringLiteral("bHelp"))->click();
    SetHelpContextHandler(nullptr);
    EXPECT_EQ(topic, 5500);
}

// The location only, under the window's own key; the restore moves the
// window by MonitorOvr and stores the flag back (cleared once it moved).
TEST_F(ReportFiltersWindowTest, PlacementKeepsTheLocationUnderItsKey)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(&owner));
    ISchema *a = sampleSideA();
    ASSERT_TRUE(a);
    window = OpenStructureReportFilters(&owner, events->asEvents(), options.get(), a, nullptr);
    EXPECT_NE(options->GeneralOptions()->MonitorOvr(), com::WordFalse);
    ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
    EXPECT_EQ(options->GeneralOptions()->MonitorOvr(), com::WordFalse);
    window->move(170, 145);
    tamzo::testing::ProcessEvents();
    const QRect placed = window->geometry();
    window->Form().bCancel->click();
    EXPECT_FALSE(window->isVisible());
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(QStringLiteral("\\Software\\SQL Tamzo V4\\Screens\\fReportFilters")));
    const QStringList normal = registry.tryString(QStringLiteral("NormPos")).value_or(QString()).split(u',');
    ASSERT_EQ(normal.size(), 4);
    EXPECT_EQ(normal.value(0).toInt(), placed.left());
    EXPECT_EQ(normal.value(1).toInt(), placed.top());
    window.reset();
}

TEST_F(ReportFiltersWindowTest, Screenshots)
{
    options->ReportFilters()->SetDisplayDiagrams(com::WordFalse);
    ASSERT_TRUE(openStructure());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("reportfilters-structure"));
    window.reset();
    ASSERT_TRUE(openComparison());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(window.get()));
    window->Form().pager->setCurrentIndex(int(ReportFiltersPage::ComparisonFilters));
    tamzo::testing::SaveScreenshot(window.get(), QStringLiteral("reportfilters-comparison"));
}

} // namespace
