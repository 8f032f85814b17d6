// The unattended report writers over the bundled sample (side A for the
// structure report, the sample's comparison for the comparison report)
// and over displays that cannot write the report data files. The writers
// answer true only with the report written, and create no widget.

#include "reportsamplefixture.h"
#include "reportfilters.h"
#include "reportlines.h"

#include <QApplication>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;

namespace {

class ReportWritersTest : public SampleReportTest
{
protected:
    void SetUp() override
    {
        SampleReportTest::SetUp();
        widgetsBefore = QApplication::topLevelWidgets().size();
    }
    void TearDown() override
    {
        // No writer made a window, not even one it closed again.
        EXPECT_EQ(QApplication::topLevelWidgets().size(), widgetsBefore);
        SampleReportTest::TearDown();
    }
    qsizetype widgetsBefore = 0;
};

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

} // namespace
