// The report run: the text driver's format kept and put back, the
// delimiter the files are written and read with, the files deleted on
// every path, a line builder's failure reported with code 101 while the
// run goes on, and the data comparison report's missing inputs.

#include "reportfixture.h"
#include "reportrun.h"

#include "ioptions.h"
#include "options.h"

#include "catalogue/catalogue.h"
#include "com/server.h"
#include "dialogservice.h"
#include "registry/registry.h"
#include "reportfolder.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tamzo;
using namespace tamzo::reports;
using namespace tamzo::reports::testing;
using tamzo::platform::Registry;

namespace {

// jetFormat() and setJetFormat() both open this path under the local machine root, so the tests
// read back the same value that they set up.
const QString kJetKey = QStringLiteral("\\Software\\Microsoft\\Jet\\4.0\\Engines\\Text");

// The text driver's "Format" now; nullopt when the key is missing.
std::optional<QString> jetFormat()
{
    Registry machine(platform::RegRoot::LocalMachine);
    // A missing key gives nullopt and not an empty string, so the comparisons with an expected
    // format fail instead of matching an empty value.
    if (!machine.openKey(kJetKey, false))
        return std::nullopt;
    return machine.readString(QStringLiteral("Format"));
}

// A display standing in for the real ones: writes the comparison report
// file with the delimiter it is given (or fails), recording the delimiter,
// the text driver's format at that moment and its calls.
class DisplayDouble final : public ReportDataSource
{
public:
    explicit DisplayDouble(QString Location) : m_location(std::move(Location)) {}

    // Everything the test checks is recorded before the fail test, so the failing case can still
    // be checked for its delimiter, its cursor and the driver's format. No file exists yet when it
    // returns false.
    bool prepareFiles(const QString &DelimChar) override
    {
        calls << QStringLiteral("prepare");
        // overrideCursor() is null when no override is set, so the pointer is tested before its
        // shape is read.
        const QCursor *cursor = QGuiApplication::overrideCursor();
        hourglass = cursor && cursor->shape() == Qt::WaitCursor;
        delimiter = DelimChar;
        formatDuringRun = jetFormat().value_or(QStringLiteral("<none>"));
        if (fail)
            return false;
        // at(0) needs a delimiter of at least one character; only the first one separates the
        // columns.
        const QChar sep = DelimChar.at(0);
        const QString folder = privateReportFolder(m_location);
        // The first line names the columns, and the values of each row follow in the same order.
        // Values are joined as they are, so one that contains a separator must bring its own
        // quotes.
        QStringList lines{QStringList{"OID", "Type", "Owner", "Name", "Status", "FixStatus"}.join(sep)};
        for (const QStringList &row : rows)
            lines << row.join(sep);
        writeReportFile(folder, QStringLiteral("TamzoObjects.txt"), lines);
        return true;
    }
    void deleteFiles() override
    {
        calls << QStringLiteral("delete");
        removeReportFiles(m_location, {QStringLiteral("TamzoObjects.txt")});
    }
    QString location() override { return m_location; }

    // The first name contains both a semicolon and a comma, so it tests the quoting whichever of
    // the two is the delimiter. The last two values are Status and FixStatus: 3 and 5 print as
    // "Different" and "Update on A", 1 and 3 as "Added" and "Add to B".
    QList<QStringList> rows{{"0", "0", "\"dbo\"", "\"a;b,c\"", "3", "5"}, {"1", "1", "\"dbo\"", "\"V\"", "1", "3"}};
    bool fail = false;
    QStringList calls;
    QString delimiter;
    QString formatDuringRun;
    bool hourglass = false;

private:
    QString m_location;
};

// Registers the classes once for the suite and empties the dialog records before each test, so a
// test that expects one record sees only its own.
class ReportRunTest : public reports::testing::ReportOptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        registerSharedClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
    }

    void SetUp() override
    {
        ReportOptionsTest::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function only, so this check is
        // what stops the set-up here.
        if (HasFatalFailure())
            return;
        DialogService::instance().quiet().clear();
    }

    void setJetFormat(const QString &Format)
    {
        Registry machine(platform::RegRoot::LocalMachine);
        // A failure here leaves this helper, not the test that called it; ASSERT_TRUE also
        // requires the helper to return void.
        ASSERT_TRUE(machine.openKey(kJetKey, true));
        machine.writeString(QStringLiteral("Format"), Format);
    }

};

// Each case sets the driver's format, runs the report down one path, and then compares what the
// display recorded during the run with the state left after it.
TEST_F(ReportRunTest, DelimiterFormatAndCleanUpOnEveryPath)
{
    enum Path { Printed, DisplayFails, PrintRaises, BuilderFails };
    struct Case
    {
        const char *name;
        QString format;
        Path path;
        // The delimiter the display must be handed, followed by the driver's format it must see
        // while it prepares the files.
        QString delimiter;
        QString during;
    };
    // FixedLength is switched to CSVDelimited for the run and put back afterwards. The delimited
    // formats stay as they are and decide the delimiter: Delimited(;) gives a semicolon,
    // TABDelimited a tab.
    const Case cases[] = {
        {"fixed length", "FixedLength", Printed, ",", "CSVDelimited"},
        {"fixed length, the display fails", "FixedLength", DisplayFails, ",", "CSVDelimited"},
        {"fixed length, printing raises", "FixedLength", PrintRaises, ",", "CSVDelimited"},
        {"semicolon", "Delimited(;)", Printed, ";", "Delimited(;)"},
        {"tab", "TABDelimited", Printed, "\t", "TABDelimited"},
        {"a builder fails", "CSVDelimited", BuilderFails, ",", "CSVDelimited"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setJetFormat(c.format);
        // The log is shared by all cases, so it is emptied here to keep one case's errors out of
        // the next.
        events->clearLog();
        DisplayDouble display(temp.path());
        display.fail = c.path == DisplayFails;
        if (c.path == BuilderFails)
            display.rows.insert(1, {"1", "0", "\"dbo\"", "\"Bad\"", "x", "5"});
        QStringList printed;
        const auto print = [&](const QString &Folder, QChar Separator, const ReportErrors &Errors) {
            // The files are there while the report prints, under the
            // normal cursor.
            EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("TamzoObjects.txt")));
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            const ReportDocument doc =
                comparisonReport(loadReportData(Folder + QStringLiteral("TamzoObjects.txt"), Separator),
                                 QStringLiteral("A"), QStringLiteral("B"), Errors);
            for (const ReportBlock &block : doc.blocks)
                for (const ReportLine &line : block.lines) {
                    // Each report line becomes one entry with its cells joined by a bar, so an
                    // index into printed is the line's position in the whole report.
                    QStringList cells;
                    for (const ReportCell &cell : line.cells)
                        cells << cell.text;
                    printed << cells.join(u'|');
                }
            // Raised only after the file was read and the lines were collected, so the checks on
            // the printed text hold for this case too.
            if (c.path == PrintRaises)
                throw std::runtime_error("printer on fire");
        };
        ReportRun run(options.get(), events->asEvents(), kReportFiltersErrorPrefix);
        // Stays false when run() throws, as no value is returned then; the check of the result
        // below counts on this.
        bool result = false;
        if (c.path == PrintRaises)
            EXPECT_THROW(run.run(display, print), std::runtime_error);
        else
            result = run.run(display, print);

        EXPECT_TRUE(display.hourglass);
        // The hourglass seen during preparation must be gone after the run, also when printing
        // raised.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(display.delimiter, c.delimiter);
        EXPECT_EQ(display.formatDuringRun, c.during);
        // The format the case began with must be back, whether the run succeeded, failed or threw.
        EXPECT_EQ(jetFormat(), std::optional<QString>(c.format));
        // Written files are always deleted; a display that wrote nothing
        // is not asked.
        EXPECT_EQ(display.calls, c.path == DisplayFails ? QStringList{"prepare"} : (QStringList{"prepare", "delete"}));
        // An empty path counts as deleted, as does a path with no file behind it.
        EXPECT_EQ(reportFilePath(temp.path(), QStringLiteral("TamzoObjects.txt")).isEmpty() ||
                      !QFile::exists(reportFilePath(temp.path(), QStringLiteral("TamzoObjects.txt"))),
                  true);
        // A builder's failure still counts as a successful run; only a failing display or a raised
        // exception leaves the result false.
        EXPECT_EQ(result, c.path == Printed || c.path == BuilderFails);

        if (c.path == DisplayFails) {
            EXPECT_TRUE(printed.isEmpty());
            continue;
        }
        // The separator inside the quoted name came through.
        ASSERT_FALSE(printed.isEmpty());
        // value() gives an empty string for an index out of range, so a report that is too short
        // fails the comparison without stopping the program.
        EXPECT_EQ(printed.value(1), QStringLiteral("dbo.a;b,c|Different|Update on A"));
        const QStringList errors = [&] {
            // The arguments of each call are joined with a slash, so the message and its code are
            // compared as one string.
            QStringList out;
            for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
                out << call.args.join(u'/');
            return out;
        }();
        if (c.path == BuilderFails) {
            // Reported with the window's prefix and code 101; the rows
            // after it still printed.
            EXPECT_EQ(errors, QStringList{"Report Exec Error: 'x' is not a valid integer value (field Status)/101"});
            // Only the cell whose value could not be read is empty; the name and the action of the
            // same row are still printed.
            EXPECT_EQ(printed.value(2), QStringLiteral("dbo.Bad||Update on A"));
            EXPECT_EQ(printed.value(4), QStringLiteral("dbo.V|Added|Add to B"));
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
    }
}

// With every input null, a single dialog is recorded: the missing display is reported ahead of the
// missing item list. The output file must not appear, and the driver's format must be the one set
// at the start.
TEST_F(ReportRunTest, DataComparisonWithoutDisplayShowsTheResponseDialog)
{
    setJetFormat(QStringLiteral("FixedLength"));
    const QString pdf = temp.filePath(QStringLiteral("data.pdf"));
    ReportOutput output;
    output.device = ReportDevice::PDFFile;
    output.fileName = pdf;
    EXPECT_FALSE(runRowComparisonReport(options.get(), events->asEvents(), kReportWizardErrorPrefix, nullptr, nullptr,
                                        nullptr, nullptr, output));
    const auto &records = DialogService::instance().quiet().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].Request.Question, DialogQuestion::ResponseDialog);
    EXPECT_EQ(records[0].Request.Title, QStringLiteral("Missing Display Unit"));
    EXPECT_EQ(records[0].Request.Icon, TaskDialogIcon::Error);
    EXPECT_EQ(records[0].Request.Content,
              QStringLiteral("There has been an internal problem and the display functionality for the report is "
                             "unavailable. Please check for updates to correct this problem"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(jetFormat(), std::optional<QString>(QStringLiteral("FixedLength")));
}

// The printer goes through the dialog service's set-up: refused, nothing
// is printed; the device names the callers pass.
TEST_F(ReportRunTest, PrinterThroughTheSetUpAndDeviceNames)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Comparison Report");
    // The document has a title and no blocks; the title is what the set-up request must carry.
    EXPECT_FALSE(printReport(doc, ReportDevice::Printer, QString(), true, nullptr));
    const auto &records = DialogService::instance().quiet().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].Request.Question, DialogQuestion::PrinterSetup);
    EXPECT_EQ(records[0].Request.Title, QStringLiteral("Comparison Report"));

    // "PDF" and "PDFFile" name the same device, the lower-case spelling is accepted as well, and
    // "HTMLFile" yields the screen.
    const std::pair<const char *, ReportDevice> names[] = {
        {"Screen", ReportDevice::Screen}, {"Printer", ReportDevice::Printer}, {"PDF", ReportDevice::PDFFile},
        {"PDFFile", ReportDevice::PDFFile}, {"pdffile", ReportDevice::PDFFile}, {"HTMLFile", ReportDevice::Screen}};
    for (const auto &[name, device] : names)
        EXPECT_EQ(reportDeviceFromName(QLatin1String(name)), device) << name;
}

} // namespace
