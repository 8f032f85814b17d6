// Writing compared rows to delimited files, over a data file pair the
// engine wrote from two SQLite databases: orders (id int, txt nvarchar)
// with row 1 identical, 2 modified, 3 only in A, 4 only in B, 5 a NULL
// text and 6 a text holding both qualifiers, identical on both sides; and
// on a full disk, with thousands of identical rows more.

#include "dataexport.h"
#include "definitiontestsupport.h"
#include "testsupport/damagedindex.h"
#include "testsupport/fulldisk.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tamzo::datatest {
namespace {

using dialogs::DataExportFormat;
using dialogs::DataExportOutcome;

class DataExportTest : public DefinitionTest
{
protected:
    void SetUp() override
    {
        DefinitionTest::SetUp();
        const QStringList common = QStringList{QStringLiteral("(1, 'one')"), QStringLiteral("(5, NULL)"),
                                               QStringLiteral("(6, 'say \"hi'' now')")} +
                                   moreIdenticalRows();
        loaderA = sqliteSide(events->asEvents(), options.get(), temp.filePath(QStringLiteral("a.db")),
                             common + QStringList{QStringLiteral("(2, 'two')"), QStringLiteral("(3, 'three')")});
        loaderB = sqliteSide(events->asEvents(), options.get(), temp.filePath(QStringLiteral("b.db")),
                             common + QStringList{QStringLiteral("(2, 'TWO')"), QStringLiteral("(4, 'vier ' || char(252))")});
        engine = newEngine(loaderA.get(), loaderB.get());
        offer({WizardTable{}});
        ASSERT_TRUE(dialogs::ExecuteRowComparison(events->asEvents(), options.get(), engine.get(), display.get(),
                                                  loaderA.get(), loaderB.get()))
            << reports().join(u'\n').toStdString();
        ComPtr<com::IDispatch> entry;
        engine->ComparisonList()->GetItem(0, entry);
        table = entry.query<IDataCompareItem>();
        ASSERT_TRUE(table);
        item = CoDataExportItem::Create<IDataExportItem>();
        item->Initialise();
        item->SetDataCompareItem(table.get());
        item->SetDisplayName(table->DisplayName());
        item->SetFilename(table->Filename());
    }
    void TearDown() override
    {
        item = {};
        table = {};
        engine = {};
        for (ComPtr<ILoad> *loader : {&loaderA, &loaderB}) {
            if (*loader)
                (*loader)->Initialise(nullptr, nullptr);
            *loader = {};
        }
        DefinitionTest::TearDown();
    }

    // Rows both databases hold, besides the six.
    virtual QStringList moreIdenticalRows() const { return {}; }

    QString path(const QString &Name) const { return temp.filePath(Name); }

    // The file written for Kind in Format, read back as text.
    std::string exported(int Kind, const DataExportFormat &Format = {})
    {
        const QString file = path(QStringLiteral("out.csv"));
        const DataExportOutcome done =
            dialogs::ExportData(events->asEvents(), engine.get(), item.get(), Kind, file, Format);
        EXPECT_EQ(done.result, DataExportOutcome::Written) << done.error.toStdString();
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        if (!Format.unicode)
            return bytes.toStdString();
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2)
            .toStdString();
    }

    ComPtr<ILoad> loaderA, loaderB;
    ComPtr<IDataCompare> engine;
    ComPtr<IDataCompareItem> table;
    ComPtr<IDataExportItem> item;
};

TEST(DataExportOptions, DelimitersAndQualifiersByOptionValue)
{
    const struct
    {
        int option;
        const char *row, *column;
        char16_t qualifier;
    } rows[] = {{0, "\r\n", ",", u'"'}, {1, "\r", ";", u'\''}, {2, "\n", "\t", u'\''}, {3, ";", "|", u'\''},
                {4, ",", "|", u'\''},   {5, "\t", "|", u'\''}, {6, "|", "|", u'\''},  {-1, "|", "|", u'\''}};
    for (const auto &r : rows) {
        EXPECT_EQ(dialogs::dataExportRowDelimiter(r.option), QString::fromLatin1(r.row)) << r.option;
        EXPECT_EQ(dialogs::dataExportColumnDelimiter(r.option), QString::fromLatin1(r.column)) << r.option;
        EXPECT_EQ(dialogs::dataExportQualifier(r.option), QChar(r.qualifier)) << r.option;
    }
}

TEST(DataExportOptions, FileNamesModesAndBareFieldCodes)
{
    EXPECT_EQ(dialogs::dataExportFileName(QStringLiteral("/out/"), QStringLiteral("dbo.Orders"), utModified),
              QStringLiteral("/out/dbo.Orders_Modified.csv"));
    EXPECT_EQ(dialogs::dataExportFileName(QStringLiteral("/out/"), QStringLiteral("(dbo/sales).Orders"), utAll),
              QStringLiteral("/out/(dbo-sales).Orders_All.csv"));
    EXPECT_EQ(dialogs::dataExportSuffix(utMissing), QStringLiteral("_Missing.csv"));
    EXPECT_EQ(dialogs::dataExportSuffix(utAdded), QStringLiteral("_Added.csv"));
    EXPECT_EQ(dialogs::dataExportFileMode(utModified), 2);
    EXPECT_EQ(dialogs::dataExportFileMode(utMissing), 3);
    EXPECT_EQ(dialogs::dataExportFileMode(utAdded), 4);
    EXPECT_EQ(dialogs::dataExportFileMode(utAll), 0);
    EXPECT_EQ(dialogs::dataExportFileMode(utRight), 0);
    for (const int bare : {2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131})
        EXPECT_TRUE(dialogs::dataExportBareField(bare)) << bare;
    for (const int quoted : {7, 8, 11, 12, 72, 128, 129, 130, 135, 200, 202, 203, 204})
        EXPECT_FALSE(dialogs::dataExportBareField(quoted)) << quoted;
}

TEST_F(DataExportTest, EachKindOfFileHoldsItsRowsAModifiedRowOncePerDatabase)
{
    const struct
    {
        int kind;
        const char16_t *text;
    } rows[] = {
        {utModified, u"id,txt\r\n2,\"two\"\r\n2,\"TWO\"\r\n"},
        {utMissing, u"id,txt\r\n3,\"three\"\r\n"},
        {utAdded, u"id,txt\r\n4,\"vier ü\"\r\n"},
        {utAll, u"id,txt\r\n1,\"one\"\r\n2,\"two\"\r\n2,\"TWO\"\r\n3,\"three\"\r\n4,\"vier ü\"\r\n"
                u"5,\"(Null)\"\r\n6,\"say \"\"hi' now\"\r\n"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(exported(r.kind), QString::fromUtf16(r.text).toStdString()) << r.kind;
}

TEST_F(DataExportTest, OtherDelimitersAndTheSingleQuoteQualifierDoubledInsideValues)
{
    DataExportFormat format;
    format.rowDelimiter = dialogs::dataExportRowDelimiter(3);
    format.columnDelimiter = dialogs::dataExportColumnDelimiter(2);
    format.qualifier = dialogs::dataExportQualifier(1);
    EXPECT_EQ(exported(utAll, format), std::string("id\ttxt;1\t'one';2\t'two';2\t'TWO';3\t'three';4\t'vier ü';"
                                                   "5\t'(Null)';6\t'say \"hi'' now';"));
}

TEST_F(DataExportTest, BothEncodingsByteForByte)
{
    const QString file = path(QStringLiteral("added.csv"));
    DataExportFormat format;
    const QString text = QStringLiteral("id,txt\r\n4,\"vier \u00FC\"\r\n");
    for (const bool unicode : {true, false}) {
        format.unicode = unicode;
        ASSERT_EQ(dialogs::ExportData(events->asEvents(), engine.get(), item.get(), utAdded, file, format).result,
                  DataExportOutcome::Written);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray expected =
            unicode ? QByteArray("\xFF\xFE", 2) +
                          QByteArray(reinterpret_cast<const char *>(text.utf16()), 2 * text.size())
                    : QByteArray("id,txt\r\n4,\"vier ?\"\r\n");
        EXPECT_EQ(in.readAll().toHex(' ').toStdString(), expected.toHex(' ').toStdString()) << unicode;
    }
}

TEST_F(DataExportTest, AStopKeepsTheRowsWrittenSoFar)
{
    const QString file = path(QStringLiteral("stopped.csv"));
    int asked = 0;
    const DataExportOutcome done = dialogs::ExportData(events->asEvents(), engine.get(), item.get(), utAll, file,
                                                       DataExportFormat{},
                                                       [&] { return ++asked == 2; });
    EXPECT_EQ(done.result, DataExportOutcome::Stopped);
    EXPECT_EQ(done.rows, 2);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2),
              QStringLiteral("id,txt\r\n1,\"one\"\r\n2,\"two\"\r\n"));
}

TEST_F(DataExportTest, AFailureKeepsTheEarlierFile)
{
    const QString file = path(QStringLiteral("kept.csv"));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    item->SetDataCompareItem(nullptr);
    const DataExportOutcome done =
        dialogs::ExportData(events->asEvents(), engine.get(), item.get(), utAll, file, DataExportFormat{});
    EXPECT_EQ(done.result, DataExportOutcome::Failed);
    EXPECT_FALSE(done.error.isEmpty());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("earlier"));
}

// A damaged index is no end of the rows: each kind of file fails naming
// itself, the rows read before the damage are not left as the whole
// table, and the file written earlier under that name stays as it was.
TEST_F(DataExportTest, ADamagedIndexFailsTheFileNamingItAndKeepsTheEarlierOne)
{
    const QString file = path(QStringLiteral("kept.csv"));
    for (const tamzo::testing::IndexDamage damage : tamzo::testing::kIndexDamages) {
        ASSERT_TRUE(tamzo::testing::damageLastIndexRecord(table->Filename(), damage));
        for (const int kind : {int(utModified), int(utMissing), int(utAdded), int(utAll)}) {
            SCOPED_TRACE(::testing::Message() << tamzo::testing::indexDamageName(damage) << ", kind " << kind);
            {
                QFile earlier(file);
                ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                earlier.write("earlier");
            }
            events->clearLog();
            const DataExportOutcome done =
                dialogs::ExportData(events->asEvents(), engine.get(), item.get(), kind, file, DataExportFormat{});
            EXPECT_EQ(done.result, DataExportOutcome::Failed);
            EXPECT_TRUE(done.error.contains(file)) << done.error.toStdString();
            EXPECT_TRUE(done.error.contains(QStringLiteral("could not all be read"))) << done.error.toStdString();
            EXPECT_TRUE(reports().join(u'\n').contains(QStringLiteral("100|Data read error##")))
                << reports().join(u'\n').toStdString();
            QFile in(file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), QByteArray("earlier"));
        }
    }
}


// A full disk stops the export at its first byte, in the middle of the
// large file of every row, or at commit, where only the last piece of the
// small file of the modified rows is written (the piece QSaveFile's commit
// let go unchecked). Each time the earlier file stays byte for byte and
// the failure names the file and the system's reason.
class DataExportFullDiskTest : public DataExportTest
{
protected:
    QStringList moreIdenticalRows() const override
    {
        QStringList rows;
        for (int i = 0; i < 3000; ++i)
            rows << QStringLiteral("(%1, '%2')").arg(100 + i).arg(QString(48, u'r'));
        return rows;
    }
};

TEST_F(DataExportFullDiskTest, KeepsTheEarlierFileAndSaysWhy)
{
    using namespace tamzo::testsupport;
    for (const FullDiskPoint &point : FullDiskPoints) {
        SCOPED_TRACE(point.Name);
        // All rows make a large file, the modified ones a small one.
        const bool large = point.At != FullDiskAt::Commit;
        const int kind = large ? utAll : utModified;
        QTemporaryDir roomy;
        const QString roomyFile = roomy.filePath(QStringLiteral("orders_All.csv"));
        ASSERT_EQ(dialogs::ExportData(events->asEvents(), engine.get(), item.get(), kind, roomyFile,
                                      DataExportFormat{})
                      .result,
                  DataExportOutcome::Written);
        const qint64 size = QFileInfo(roomyFile).size();
        ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("orders_All.csv"));
        const QByteArray earlier = QByteArray("earlier,export\r\n").repeated(2000);
        ASSERT_TRUE(WriteEarlierFile(file, earlier));
        DataExportOutcome done;
        {
            const FileSizeLimit full(FullDiskLimit(point.At, size));
            done = dialogs::ExportData(events->asEvents(), engine.get(), item.get(), kind, file, DataExportFormat{});
        }
        EXPECT_EQ(done.result, DataExportOutcome::Failed);
        EXPECT_EQ(done.error, QStringLiteral("Cannot write ") + file + QStringLiteral(": File too large"));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), earlier);
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("orders_All.csv")})
            << "no temporary file is left";
    }
}

} // namespace
} // namespace tamzo::datatest
