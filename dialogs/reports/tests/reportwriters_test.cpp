// The unattended report writers over the bundled sample: side A (the
// project's source snapshot) for the structure report, and the sample's
// two snapshots compared through the road, unattended, for the comparison
// report; and displays standing in for the real ones that cannot write
// the report data files. The writers answer true only with the report
// written, and create no widget.

#include "reportfixture.h"
#include "reportfilters.h"
#include "reportlines.h"

#include "comparisonroad.h"
#include "converterclasses.h"
#include "comparedisplay.h"
#include "display.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "options.h"
#include "reportfolder.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shellcore.h"
#include "sql2005load.h"
#include "sql2008displayserver.h"
#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "dialogservice.h"
#include "displaycore/displaycoreserver.h"
#include "events/eventsserver.h"
#include "schemamodel/ischemamodel.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

// A structure display that cannot write the report data files.
class FailingDisplay final : public display::TDisplay<IDisplay>
{
public:
    bool PrepareSchemaReportFiles(ISchema *, const QString &) override
    {
        ++prepared;
        return false;
    }
    int prepared = 0;
};

// A comparison display that cannot write them either.
class FailingCompareDisplay final : public display::TCompareDisplay<ICompareDisplay>
{
public:
    bool PrepareSchemaDiffReportFiles(const QString &) override
    {
        ++prepared;
        return false;
    }
    int prepared = 0;
};

class ReportWritersTest : public reports::testing::ReportOptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        registerEventsClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        display::registerSql2008DisplayClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(settings::settingsClasses());
        com::registerClassesInProcess(schemaDiffClasses());
        for (const convert::ConverterClass &converter : convert::converterClasses())
            com::registerClassesInProcess(convert::converterServerClasses(converter.library));
    }

    void SetUp() override
    {
        ReportOptionsTest::SetUp();
        if (HasFatalFailure())
            return;
        DialogService::instance().quiet().clear();
        core.Events = com::ComPtr<IEvents>(events->asEvents());
        core.GlobalOptions = CoOptions::Create();
        ASSERT_TRUE(core.GlobalOptions->Initialise(events->asEvents()));
        core.Options = options;
        road = std::make_unique<ComparisonRoad>(core);
        widgetsBefore = QApplication::topLevelWidgets().size();
    }

    void TearDown() override
    {
        // No writer made a window, not even one it closed again.
        EXPECT_EQ(QApplication::topLevelWidgets().size(), widgetsBefore);
        compareDisplay = nullptr;
        if (road) {
            road->CompareDisplay = nullptr;
            road->KillSchema(road->LoadA, true);
            road->KillSchema(road->LoadB, true);
        }
        road.reset();
        core.Options = nullptr;
        core.GlobalOptions = nullptr;
        core.Events = nullptr;
    }

    com::ComPtr<ILoad> sampleLoader(const QString &File)
    {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(tamzo::testing::SamplePath(File));
        return load;
    }

    // Side A of the sample, loaded alone.
    ISchema *sampleSideA()
    {
        road->LoadA = sampleLoader(QStringLiteral("wholesale-v2.xml"));
        if (!road->LoadOfflineSchema(road->LoadA.get()))
            return nullptr;
        return road->LoadA->Schema().get();
    }

    // The sample's snapshots compared (v2 side A, v1 side B) and the
    // comparison display of the pair's version, as the result window
    // makes it.
    bool compareSample()
    {
        road->LoadA = sampleLoader(QStringLiteral("wholesale-v2.xml"));
        road->LoadB = sampleLoader(QStringLiteral("wholesale-v1.xml"));
        if (!road->RunStructureCompare(true))
            return false;
        ISchema *a = road->LoadA->Schema().get();
        ISchema *b = road->LoadB->Schema().get();
        compareDisplay = com::tryCreateObject<ICompareDisplay>(
            versionedClass(VersionedComponent::CompareDisplay, a, b).ClassId);
        if (!compareDisplay)
            return false;
        compareDisplay->Initialise(events->asEvents(), options.get(), road->CompareSettings.get(),
                                   road->SchemaCompare.get(), a, b, nullptr, nullptr);
        return true;
    }

    // The ErrorDetails calls.
    QStringList errors() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.text();
        return out;
    }
    QStringList leftFiles() const { return QDir(privateReportFolderPath(temp.path())).entryList(QDir::Files); }

    ShellCore core;
    std::unique_ptr<ComparisonRoad> road;
    com::ComPtr<ICompareDisplay> compareDisplay;
    qsizetype widgetsBefore = 0;
};

} // namespace

// The sample's comparison as a PDF: true, the file where FileName says,
// its every page headed with both sides' names; nothing left in the
// private folder.
TEST_F(ReportWritersTest, ComparisonOfTheSampleWritesThePdf)
{
    ASSERT_TRUE(compareSample()) << events->callTexts().join(u'\n').toStdString();
    ISchema *a = road->LoadA->Schema().get();
    ISchema *b = road->LoadB->Schema().get();
    const QString file = temp.filePath(QStringLiteral("comparison.pdf"));
    events->clearLog();
    ASSERT_TRUE(SaveStructureComparisonReport(nullptr, events->asEvents(), options.get(), a, b,
                                              road->SchemaCompare.get(), compareDisplay.get(), QStringLiteral("PDF"),
                                              file))
        << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 0)
        << events->callTexts().join(u'\n').toStdString();
    EXPECT_EQ(leftFiles(), QStringList());
    const QStringList pages = pdfPages(file);
    ASSERT_FALSE(pages.isEmpty());
    const QString heading = comparisonHeading(a->DisplayName(), b->DisplayName()).simplified();
    for (const QString &page : pages)
        EXPECT_EQ(pageLines(page).value(0), heading);
    // The sample's changed procedure is in the report.
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("GetCustomerOrders")));
}

// A display that cannot write the report data files: false, no PDF, and
// nothing reported beyond what the display said (the doubles say nothing).
TEST_F(ReportWritersTest, FalseWithNothingWrittenWhenTheDisplayFails)
{
    ISchema *a = sampleSideA();
    ASSERT_TRUE(a) << events->callTexts().join(u'\n').toStdString();
    const auto structure = com::makeObject<FailingDisplay, IDisplay>();
    const auto comparison = com::makeObject<FailingCompareDisplay, ICompareDisplay>();
    const QString file = temp.filePath(QStringLiteral("report"));
    events->clearLog();
    EXPECT_FALSE(SaveStructureReport(nullptr, events->asEvents(), options.get(), a, structure.get(),
                                     QStringLiteral("pdf"), file));
    EXPECT_FALSE(SaveStructureComparisonReport(nullptr, events->asEvents(), options.get(), a, a, nullptr,
                                               comparison.get(), QStringLiteral("pdf"), file));
    EXPECT_EQ(static_cast<FailingDisplay *>(structure.get())->prepared, 1);
    EXPECT_EQ(static_cast<FailingCompareDisplay *>(comparison.get())->prepared, 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".pdf")));
    EXPECT_EQ(errors(), QStringList());
}

// The structure report by Format: "html" writes FileName + ".pdf"; a PDF
// in a missing folder answers false with the writer's error text, and the
// report data files are gone either way.
TEST_F(ReportWritersTest, StructureReportByFormatAndAnUnwritablePdf)
{
    ISchema *a = sampleSideA();
    ASSERT_TRUE(a) << events->callTexts().join(u'\n').toStdString();
    a->SetDisplayName(QStringLiteral("WholesaleDev"));
    const auto display = com::createObject<IDisplay>(versionedClass(VersionedComponent::Display, a).ClassId);
    display->Initialise(events->asEvents(), options.get());

    const QString base = temp.filePath(QStringLiteral("structure"));
    events->clearLog();
    ASSERT_TRUE(SaveStructureReport(nullptr, events->asEvents(), options.get(), a, display.get(),
                                    QStringLiteral("html"), base))
        << events->callTexts().join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(base));
    const QStringList pages = pdfPages(base + QStringLiteral(".pdf"));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pageLines(pages.first()).value(0), QStringLiteral("Database Structure of WholesaleDev"));
    EXPECT_EQ(leftFiles(), QStringList());

    const QString missing = temp.filePath(QStringLiteral("no-such-folder/structure.pdf"));
    events->clearLog();
    EXPECT_FALSE(SaveStructureReport(nullptr, events->asEvents(), options.get(), a, display.get(),
                                     QStringLiteral("Pdf"), missing));
    EXPECT_FALSE(QFile::exists(missing));
    const QStringList reported = errors();
    ASSERT_EQ(reported.size(), 1) << reported.join(u'\n').toStdString();
    EXPECT_TRUE(reported.first().contains(QStringLiteral("Error in SaveStructureReport: Cannot write ")))
        << reported.first().toStdString();
    EXPECT_EQ(leftFiles(), QStringList());
}
