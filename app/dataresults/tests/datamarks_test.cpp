// The row marks of the data row viewer against the index file: what the
// page commands and the check boxes write, read back record by record, and
// damaged index files (kept in fixtures/damagedindex, written by its
// make.py), which must give "Failure to read index", change no record and
// end.

#include "datacmp.h"
#include "tablefiles.h"

#include "dialogservice.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tamzo::dataresults {
namespace {

using namespace fixtures;

using DataRowMarks = tamzo::testing::WidgetTest;

const std::vector<std::pair<QString, QString>> MarkedColumns{{"Id", "Id"}, {"Name", "Title"}, {"Qty", "Qty"}};

QByteArray fileBytes(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every record's Selected flag, read back by a reader of its own.
std::vector<bool> storedMarks(const QString &Name)
{
    DataFileReader reader;
    reader.open(Name);
    std::vector<bool> marks;
    for (std::int64_t n = 0; n < reader.recordCount(); ++n) {
        TIndexData record;
        EXPECT_TRUE(reader.readRecord(std::uint32_t(n), record)) << n;
        marks.push_back(record.Selected);
    }
    return marks;
}

// The selected rows of a status (1 missing, 2 added, 3 modified A) by the marks.
int selectedOf(const std::vector<int> &Statuses, const std::vector<bool> &Marks, int Status)
{
    int n = 0;
    for (std::size_t i = 0; i < Statuses.size(); ++i)
        n += Statuses[i] == Status && Marks[i] ? 1 : 0;
    return n;
}

// Check all and uncheck all on every page of both views, from three
// starting states: afterwards every record of the page's kinds that has a
// mark (all but identical rows) holds the command's mark, every other
// record (identical rows, the other pages' rows) its own, and the counts
// agree with the file.
TEST_F(DataRowMarks, PageCommandsByPageMarkAndStartingState)
{
    const std::vector<int> statuses = mixedStatuses(400, 11, true);
    const struct
    {
        const char *name;
        std::function<bool(std::size_t)> selected;
    } starts[] = {
        {"all marked", [](std::size_t) { return true; }},
        {"none marked", [](std::size_t) { return false; }},
        {"every other marked", [](std::size_t n) { return n % 2 == 1; }},
    };
    const TCalcStyle pages[] = {csAll, csDiff, csMissing, csAdded};
    for (const auto &start : starts) {
        for (TViewMode view : {vmStandard, vmSideBySide}) {
            for (int page = 0; page < 4; ++page) {
                for (bool mark : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << start.name << ", page " << page << ", view " << view
                                                      << ", mark " << mark);
                    TableFiles files(statuses);
                    std::vector<bool> before;
                    {
                        DataFileReader writer;
                        writer.open(files.name, DataFileReader::Access::ReadWrite);
                        for (std::size_t n = 0; n < statuses.size(); ++n) {
                            TIndexData record;
                            ASSERT_TRUE(writer.readRecord(std::uint32_t(n), record));
                            record.Selected = start.selected(n);
                            ASSERT_TRUE(writer.writeRecord(std::uint32_t(n), record));
                            before.push_back(record.Selected);
                        }
                    }
                    Counters counters;
                    for (int s = 1; s <= 3; ++s)
                        counters.counts[std::size_t(s)] = selectedOf(statuses, before, s);

                    TfDataCmp window;
                    window.setFile(files.name, {true, true, true, true}, MarkedColumns);
                    window.setCounters(&counters);
                    if (view == vmSideBySide)
                        window.ChangeView();
                    window.DisplayDataPage(page);
                    ASSERT_EQ(window.viewMode(), view);
                    ASSERT_TRUE(window.CheckAll(mark));

                    const std::vector<bool> after = storedMarks(files.name);
                    ASSERT_EQ(after.size(), statuses.size());
                    const std::uint32_t kinds = WhatStyle(pages[page]) & ~1u;
                    for (std::size_t n = 0; n < statuses.size(); ++n) {
                        const bool onPage = (kinds >> statuses[n]) & 1u;
                        ASSERT_EQ(after[n], onPage ? mark : before[n]) << "record " << n << ", status " << statuses[n];
                    }
                    for (int s = 1; s <= 3; ++s)
                        EXPECT_EQ(counters.counts[std::size_t(s)], selectedOf(statuses, after, s)) << "status " << s;
                    // The grid shows what the file holds.
                    for (int r = 0; r < window.model()->rowCount(); ++r) {
                        const TIndexData record = window.model()->record(r);
                        const QVariant state = window.model()->index(r, 0).data(Qt::CheckStateRole);
                        if (record.Status == 0)
                            ASSERT_FALSE(state.isValid()) << r;
                        else
                            ASSERT_EQ(state.toInt(), after[record.ID] ? Qt::Checked : Qt::Unchecked) << r;
                    }
                }
            }
        }
    }
}

// ---- damaged index files ----------------------------------------------------------

QString fixture(const QString &Name)
{
    return QStringLiteral(TAMZO_DATARESULTS_FIXTURES "/damagedindex/") + Name;
}

// A copy of the fixture table with the index Kind ("" the sound one).
struct FixtureTable
{
    QTemporaryDir dir;
    QString name;

    explicit FixtureTable(const QString &Kind)
    {
        name = dir.filePath(QStringLiteral("orders.Tmp"));
        EXPECT_TRUE(QFile::copy(fixture(QStringLiteral("orders.Tmp")), name));
        EXPECT_TRUE(QFile::copy(fixture(Kind.isEmpty() ? QStringLiteral("orders.dex")
                                                        : QStringLiteral("orders.%1.dex").arg(Kind)),
                                indexFileNameOf(name)));
        // Copies of read-only sources are read-only.
        for (const QString &file : {name, indexFileNameOf(name)})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// The statuses of the fixture table (make.py's STATUSES).
const std::vector<int> FixtureStatuses{0, 1, 0, 3, 4, 2, 1, 0, 3, 4, 2, 0};

// The sound fixture is what the data comparison's own writer writes for the
// same rows.
TEST(DamagedIndexFixtures, TheSoundOneIsTheWritersOwn)
{
    const auto row = [](std::size_t i, int status) {
        const std::size_t id = status == 4 ? i - 1 : i;
        const QString name = QStringLiteral("Name %1").arg(id) + (status == 4 ? QStringLiteral(" (B)") : QString()) +
                             (status == 3 || status == 4 ? QStringLiteral("\u00FD") : QString());
        return QStringLiteral("%1\u0001%2\u0001%3\u00FE").arg(id).arg(name).arg(i * 3);
    };
    TableFiles written(FixtureStatuses, row);
    EXPECT_EQ(fileBytes(written.name), fileBytes(fixture(QStringLiteral("orders.Tmp"))));
    EXPECT_EQ(fileBytes(indexFileNameOf(written.name)), fileBytes(fixture(QStringLiteral("orders.dex"))));
}

// Every damage the fixtures hold: each page of each view read cell by cell,
// every row's mark turned over and back, check all and uncheck all. A
// sound file ends as it began with no error; a damaged one reports
// "Failure to read index", ends as it began (no record changed, the file
// not grown), and every walk ends. (Every mark starts checked, so the
// commands, checking last, end where they began.)
TEST_F(DataRowMarks, DamagedIndexFilesChangeNoRecord)
{
    // A damaged link only misleads the walk of its page; the page commands
    // read the records in order and work on. A link back is followed only
    // by a walk back past the rows the page keeps (see the next test), so
    // the grid never meets it here.
    const struct
    {
        const char *kind;
        bool damaged;
        bool commandsWork;
    } cases[] = {
        {"", false, true},
        {"mismatched_id", true, false},
        {"huge_id", true, false},
        {"self_loop_id", true, false},
        {"self_loop_link", true, true},
        {"self_loop_back_link", false, true},
        {"huge_link", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        FixtureTable table(QString::fromLatin1(c.kind));
        const QByteArray before = fileBytes(indexFileNameOf(table.name));
        ASSERT_EQ(before.size(), DataHeaderSize + IndexDataSize * qsizetype(FixtureStatuses.size()));
        DialogService::instance().quiet().clear();
        {
            TfDataCmp window;
            window.setFile(table.name, {true, true, true, true}, MarkedColumns);
            DataRowsModel *model = window.model();
            for (TViewMode view : {vmStandard, vmSideBySide}) {
                if (window.viewMode() != view)
                    window.ChangeView();
                for (int page = 0; page < 4; ++page) {
                    window.DisplayDataPage(page);
                    for (int r = 0; r < model->rowCount(); ++r) {
                        for (int column = 0; column < model->columnCount(); ++column)
                            model->index(r, column).data();
                        const QVariant state = model->index(r, 0).data(Qt::CheckStateRole);
                        if (!state.isValid())
                            continue;
                        const bool checked = state.toInt() == Qt::Checked;
                        // Turned over and back: a mark written anywhere but
                        // its own record shows in the file.
                        model->setData(model->index(r, 0), checked ? Qt::Unchecked : Qt::Checked,
                                       Qt::CheckStateRole);
                        if (model->index(r, 0).data(Qt::CheckStateRole) != state)
                            model->setData(model->index(r, 0), state, Qt::CheckStateRole);
                    }
                    EXPECT_EQ(window.CheckAll(false), c.commandsWork) << "page " << page;
                    EXPECT_EQ(window.CheckAll(true), c.commandsWork) << "page " << page;
                }
            }
        }
        EXPECT_EQ(fileBytes(indexFileNameOf(table.name)), before);
        const QStringList texts = DialogService::instance().quiet().texts();
        if (c.damaged)
            EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("Failure to read index"))) << texts.join(u'\n').toStdString();
        else
            EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
        DialogService::instance().quiet().clear();
    }
}

// The row map of every page and view over each damaged index, keeping as
// few rows as it may so that it walks both ways: every walk ends, a damaged
// one with "Failure to read index".
TEST(DamagedIndexFixtures, EveryWalkEnds)
{
    for (const char *kind :
         {"", "mismatched_id", "huge_id", "self_loop_id", "self_loop_link", "self_loop_back_link", "huge_link"}) {
        SCOPED_TRACE(kind);
        FixtureTable table(QString::fromLatin1(kind));
        DataFileReader reader;
        reader.open(table.name);
        int failures = 0;
        for (TViewMode view : {vmStandard, vmSideBySide}) {
            for (TCalcStyle style : {csAll, csDiff, csMissing, csAdded}) {
                DataRowLookup lookup(reader, 1);
                lookup.reset({true, true, true, true}, view == vmSideBySide && style == csAll ? csSource : style,
                             view);
                for (bool backwards : {false, true}) {
                    try {
                        for (std::int64_t i = 0; i < lookup.rowCount(); ++i) {
                            const std::int64_t row = backwards ? lookup.rowCount() - 1 - i : i;
                            const TIndexData record = lookup.record(row);
                            EXPECT_EQ(std::size_t(record.ID) < FixtureStatuses.size(), true);
                        }
                    } catch (const DataFileError &e) {
                        EXPECT_EQ(e.message(), QStringLiteral("Failure to read index"));
                        ++failures;
                    }
                }
            }
        }
        EXPECT_EQ(failures > 0, *kind != 0);
    }
}

// The reader itself: a record whose ID is not its place is no record, and
// a record is written only over itself, never past the end of the file.
TEST(DamagedIndexFixtures, RecordsAreReadAndWrittenOnlyAtTheirOwnPlace)
{
    FixtureTable table(QStringLiteral("mismatched_id"));
    const QByteArray before = fileBytes(indexFileNameOf(table.name));
    DataFileReader reader;
    reader.open(table.name, DataFileReader::Access::ReadWrite);
    TIndexData record;
    EXPECT_FALSE(reader.readRecord(6, record)) << "the damaged record";
    ASSERT_TRUE(reader.readRecord(5, record));
    EXPECT_FALSE(reader.writeRecord(6, record)) << "another place";
    record.ID = 6;
    EXPECT_FALSE(reader.writeRecord(5, record)) << "another ID";
    record.ID = 12;
    EXPECT_FALSE(reader.writeRecord(12, record)) << "past the last record";
    record.ID = 0xFFFFFF00;
    EXPECT_FALSE(reader.writeRecord(0xFFFFFF00, record)) << "far past it";
    reader.close();
    EXPECT_EQ(fileBytes(indexFileNameOf(table.name)), before);
    // The data comparison's reading stops there too (GetFileRow reports the
    // damage instead of reading another row's values).
    reader.open(table.name);
    std::int64_t row = 0;
    TIndexData found;
    EXPECT_EQ(reader.nextRecord(1u << 1, 12, row, found), DataFileReader::Next::Found);
    EXPECT_EQ(found.ID, 1u);
    EXPECT_EQ(reader.nextRecord(1u << 1, 12, row, found), DataFileReader::Next::Unreadable);
}

} // namespace
} // namespace tamzo::dataresults
