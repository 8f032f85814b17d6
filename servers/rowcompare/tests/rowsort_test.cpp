// Sorting one side's rows by the key order: in memory, through run files
// and through more runs than one merge takes; equal keys keep the order
// they came in; the run files go with the sorted rows.

#include "rowsort.h"

#include "dataaccess/datatypes.h"
#include "testsupport/fulldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace tamzo::rowcompare {
namespace {

KeyOrder orderOfFirstField()
{
    KeyPart part;
    part.FieldIndex = 0;
    part.FieldType = data::adInteger;
    part.Kind = KeyKind::Number;
    part.Name = QStringLiteral("Key");
    return KeyOrder({part}, false);
}

TEST(RowSorter, SortsStablyInMemoryThroughRunsAndThroughMergePasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    const struct
    {
        const char *name;
        qint64 memory;
        int rows;
        int runsAtLeast;
    } cases[] = {
        {"in memory", qint64(1) << 30, 500, 0},
        {"a few runs", 20000, 2000, 2},
        {"more runs than one merge takes", 1, 3 * RowSorter::MergeFanIn + 5, RowSorter::MergeFanIn + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QRandomGenerator random(7);
        RowSorter sorter(orderOfFirstField(), folder, c.memory);
        for (int i = 0; i < c.rows; ++i) {
            // Keys with repeats, NULL among them; the second field is the
            // order the row came in.
            const int key = int(random.bounded(c.rows / 4 + 1));
            sorter.add({key == 0 ? QVariant() : QVariant(key), QVariant(i), QStringLiteral("text %1").arg(i)});
        }
        EXPECT_GE(sorter.runCount(), c.runsAtLeast);
        std::unique_ptr<RowSource> sorted = sorter.finish({FieldInfo{QStringLiteral("K"), data::adInteger, 10, 0},
                                                           FieldInfo{QStringLiteral("N"), data::adInteger, 10, 0},
                                                           FieldInfo{QStringLiteral("T"), data::adVarWChar, 255, 255}});
        ASSERT_EQ(sorted->fields().size(), 3u);
        int count = 0;
        QVariant previousKey;
        int previousArrival = -1;
        for (; !sorted->atEnd(); sorted->moveNext(), ++count) {
            const QVariant key = sorted->current().value(0);
            const int arrival = sorted->current().value(1).toInt();
            EXPECT_EQ(sorted->current().value(2).toString(), QStringLiteral("text %1").arg(arrival));
            if (count > 0) {
                const bool nullBefore = !previousKey.isValid();
                ASSERT_TRUE(nullBefore || (key.isValid() && previousKey.toInt() <= key.toInt()))
                    << "row " << count;
                if (nullBefore == !key.isValid() && previousKey.toInt() == key.toInt()) {
                    ASSERT_LT(previousArrival, arrival) << "equal keys keep their order";
                }
            }
            previousKey = key;
            previousArrival = arrival;
        }
        EXPECT_EQ(count, c.rows);
        sorted.reset();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "run files are removed";
    }
}

// A full disk under the run files: at their first byte, in the middle of
// a run larger than a write buffer, and in the last buffered piece. The
// sort raises with the system's words instead of reading a cut run as
// whole, and leaves no run file behind.
TEST(RowSorter, AFullDiskRaisesWithTheSystemsWords)
{
    const struct
    {
        const char *name;
        qint64 limit;
        qint64 memory; // a run is about this long
        int rows;      // of about 250 bytes each in a run
    } cases[] = {{"at the start", 0, 300000, 2000},
                 {"in the middle", 100000, 300000, 2000},
                 {"at the end", 4000, 8000, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString raised;
        {
            tamzo::testsupport::FileSizeLimit full(c.limit);
            try {
                RowSorter sorter(orderOfFirstField(), dir.path() + u'/', c.memory);
                for (int i = 0; i < c.rows; ++i)
                    sorter.add({QVariant(c.rows - i), QString(120, u'r')});
                sorter.finish({FieldInfo{QStringLiteral("K"), data::adInteger, 10, 0},
                               FieldInfo{QStringLiteral("T"), data::adVarWChar, 255, 255}});
            } catch (const DataFileError &e) {
                raised = e.message();
            }
        }
        EXPECT_TRUE(raised.startsWith(QStringLiteral("Cannot write the sorted rows to ")) &&
                    raised.endsWith(QStringLiteral(": File too large")))
            << raised.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "run files are removed";
    }
}

TEST(RowSorter, AKeyThatCannotBeOrderedNamesItsColumn)
{
    QTemporaryDir dir;
    RowSorter sorter(orderOfFirstField(), dir.path() + u'/', qint64(1) << 20);
    sorter.add({QVariant(1)});
    sorter.add({QStringLiteral("one")});
    EXPECT_THROW(sorter.finish({FieldInfo{QStringLiteral("K"), data::adInteger, 10, 0}}), ColumnCompareError);
}

} // namespace
} // namespace tamzo::rowcompare
