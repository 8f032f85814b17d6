// The report filters window's logic without a window: the detail and
// comparison boxes against the report filters of real options, and the
// output a report writer's Format names.

#include "reportfilterslogic.h"

#include "ioptions.h"
#include "options.h"

#include "com/server.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tamzo;
using namespace tamzo::reports;

namespace {

class ReportFiltersLogicTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }

    void SetUp() override
    {
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        filters = options->ReportFilters();
        ASSERT_TRUE(filters);
    }

    // Every one of the sixteen properties set to Value, read back by name.
    void setAll(bool Value)
    {
        ReportFilterChecks checks;
        checks.fill(Value);
        saveReportFilters(filters.get(), checks);
    }

    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    com::ComPtr<IReportFilters> filters;
};

// The window opens with the seven detail boxes ticked whatever was stored;
// Full-Text Indexes and the comparison boxes show what was stored.
TEST_F(ReportFiltersLogicTest, OpeningTicksTheSevenDetailBoxesAndLoadsTheRest)
{
    for (const bool value : {false, true}) {
        SCOPED_TRACE(value);
        setAll(value);
        const ReportFilterChecks checks = loadReportFilters(filters.get());
        for (int i = 0; i < kReportFilterBoxCount; ++i)
            EXPECT_EQ(checks[i], i < kAlwaysTickedBoxes ? true : value)
                << reportFilterBoxCaption(ReportFilterBox(i)).toStdString();
    }
    EXPECT_EQ(reportFilterBoxCaption(ReportFilterBox::FullTextIndexes), QStringLiteral("Full-Text Indexes"));
    EXPECT_EQ(reportFilterBoxCaption(ReportFilterBox::PrimaryKeysAndIndexes), QStringLiteral("Primary Keys && Indexes"));
}

// Saving writes each box into its own property and nothing else: one box
// cleared at a time, the property read back by name.
TEST_F(ReportFiltersLogicTest, SaveWritesEachBoxIntoItsOwnProperty)
{
    const char *const properties[kReportFilterBoxCount] = {
        "DisplayColumns",        "DisplayPrimaryKeysAndIndexes", "DisplayConstraints",   "DisplayForeignKeys",
        "DisplayPermissions",    "DisplayProperties",            "DisplayDefinitions",   "DisplayFullTextIndexes",
        "DisplayIdentical",      "DisplayMissing",               "DisplayAdditional",    "DisplayDifferent",
        "DisplayAddedObjects",   "DisplayDeletedObjects",        "DisplayModifiedObjects", "DisplayIgnoredObjects"};
    for (int cleared = 0; cleared < kReportFilterBoxCount; ++cleared) {
        SCOPED_TRACE(properties[cleared]);
        ASSERT_EQ(reportFilterBoxProperty(ReportFilterBox(cleared)), QLatin1String(properties[cleared]));
        ReportFilterChecks checks;
        checks.fill(true);
        checks[cleared] = false;
        saveReportFilters(filters.get(), checks);
        for (int i = 0; i < kReportFilterBoxCount; ++i)
            EXPECT_EQ(options->GetColumnBoolValue(QLatin1String(properties[i])) != com::WordFalse, i != cleared)
                << properties[i];
    }
    // A stored true is the options' true (-1), as every other writer stores it.
    setAll(true);
    EXPECT_EQ(filters->DisplayIgnoredObjects(), com::WordTrue);
}

// The writers' Format: the printer by name in any case, a PDF named
// exactly for "pdf" in any case, otherwise the name + ".pdf" (also when it
// already ends so).
TEST(ReportFormatOutput, PrinterPdfAndAnyOtherFormat)
{
    const struct
    {
        const char *format, *file;
        bool printer;
        const char *pdf;
    } rows[] = {
        {"printer", "/out/r", true, ""},
        {"Printer", "/out/r", true, ""},
        {"PRINTER", "/out/r.pdf", true, ""},
        {"pdf", "/out/r", false, "/out/r"},
        {"PDF", "/out/r.pdf", false, "/out/r.pdf"},
        {"Pdf", "/out/Report", false, "/out/Report"},
        {"html", "/out/r", false, "/out/r.pdf"},
        {"HTML", "/out/r.pdf", false, "/out/r.pdf.pdf"},
        {"", "/out/r", false, "/out/r.pdf"},
        {"printers", "/out/r", false, "/out/r.pdf"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.format) + " " + r.file);
        const ReportFormatOutput out = reportFormatOutput(QLatin1String(r.format), QLatin1String(r.file));
        EXPECT_EQ(out.printer, r.printer);
        EXPECT_EQ(out.fileName, QLatin1String(r.pdf));
    }
    EXPECT_EQ(suggestedReportFileName(true, QStringLiteral("SRV.Db")), QStringLiteral("Comparison Report.pdf"));
    EXPECT_EQ(suggestedReportFileName(false, QStringLiteral("SRV.Db")), QStringLiteral("SRV.Db.pdf"));
}

} // namespace
